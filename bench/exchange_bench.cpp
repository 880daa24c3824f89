// The item exchange between two bags (copies, a move, the tally compared and
// the bags restored on refusal), the exchange screen's picture on a 640 x 480
// canvas (every frame while it is open) and player 1's auto-fight deciding
// among 16 visible enemies, every tick while it is on.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/bare_world.h"
#include "fixtures/bytes.h"
#include "fixtures/crowded_room.h"
#include "fixtures/menu_data.h"
#include "menus/item_exchange.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "player/item_exchange_drawing.h"
#include "player/player_ai.h"
#include "world/world.h"

namespace {

using namespace orvek;

constexpr std::uint32_t word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

ItemWork bag(std::uint32_t player, std::initializer_list<std::uint32_t> cells) {
  ItemWork items;
  items.player = player;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) bank[cell++] = w;
  return items;
}

void BM_ExchangeMoveSwap(benchmark::State& state) {
  ItemWork a = bag(0, {word(12, 5), word(21, 1), word(4, 7), word(13, 3), word(3, 7)});
  ItemWork b = bag(1, {word(14, 2), word(22, 1), word(8, 0)});
  for (auto _ : state) benchmark::DoNotOptimize(item_exchange_move(a, b, 2, 2, 1, 1, true, false));
}
BENCHMARK(BM_ExchangeMoveSwap)->Unit(benchmark::kMicrosecond);

void BM_ExchangeMoveRefused(benchmark::State& state) {
  // Handing one item over for a two-cell item the full bag cannot take back.
  ItemWork a = bag(0, {word(12, 1), word(13, 1), word(14, 1), word(15, 1), word(16, 1), word(17, 1), word(18, 1),
                       word(21, 1)});
  ItemWork b = bag(1, {word(3, 7)});
  for (auto _ : state) benchmark::DoNotOptimize(item_exchange_move(a, b, 2, 2, 1, 1, false, false));
}
BENCHMARK(BM_ExchangeMoveRefused)->Unit(benchmark::kMicrosecond);

void BM_ExchangeRender(benchmark::State& state) {
  // Both bags full, an item held and the three-entry action menu open: every
  // piece of the screen is drawn.
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  MenuResources resources;
  resources.load(dir.path(), "");
  ItemWork a = bag(0, {word(3, 7), word(5, 15), word(12, 30), word(21, 1), word(13, 3), word(14, 2), word(4, 7)});
  a.current_bank()[0] = 3;
  ItemWork b = bag(1, {word(8, 0), word(21, 2), word(12, 9), word(22, 1), word(5, 10), word(13, 1), word(14, 1),
                       word(15, 1), word(16, 1), word(17, 1)});
  b.side_pack = 1;
  b.current_bank()[0] = 6;
  std::vector<std::uint32_t> pixels(640 * 480);
  MenuCanvas canvas(640, 480, pixels.data());
  ItemExchangeView view;
  view.bags[0] = &a;
  view.bags[1] = &b;
  view.npc_partner = true;
  view.pane = 1;
  view.cells = {2, 4};
  view.holding = true;
  view.pick_cell = 2;
  view.bottom_text = "Items transferred.";
  view.entries = {"UNEQUIP", "RELOAD", "BACK"};
  for (auto _ : state) {
    item_exchange_render(resources, canvas, view);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ExchangeRender)->Unit(benchmark::kMicrosecond);

void BM_PlayerAiSixteenEnemies(benchmark::State& state) {
  fixtures::BareWorld bare;
  World& world = bare.world;
  std::int32_t hp = 160;
  world.player_life.hp = &hp;
  fixtures::add_grid_walls(world);
  fixtures::add_visible_enemies(world, 16);
  ItemWork items = bag(0, {word(4, 7)});
  items.current_bank()[0] = 2;
  items.weapon = 3;
  PlayerAiContext c;
  c.enabled = c.player_free = c.live_target = true;
  c.world = &world;
  c.bag = &items;
  PlayerAiDecision decision;
  PlayerAiOutput output;
  for (auto _ : state) {
    player_ai_step(c, decision, output);
    benchmark::DoNotOptimize(output);
  }
  state.counters["active"] = output.active;
}
BENCHMARK(BM_PlayerAiSixteenEnemies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
