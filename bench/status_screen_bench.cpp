// The status screen: StatusScreen::render of a full bag with the command menu
// open and the condition trace running on the 640 x 480 canvas (a present
// at up to 120 Hz must stay far below 8 ms; the target is 3 ms), the same
// with the examined item's model, and one tick of update_input with one key
// press (target 20 us). Each reports the allocations per iteration, which
// must be 0 once the caches are filled.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/mdl.h"
#include "fixtures/menu_data.h"
#include "fixtures/sample_item_models.h"
#include "menus/item_work.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/status_screen.h"

namespace {

using namespace orvek;

struct StatusBench {
  fixtures::TempDir dir;
  MenuResources resources;
  ItemWork items;
  StatusScreen screen;
  MessageWindow world;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, 0);
  MenuCanvas canvas{640, 480, pixels.data()};
  StatusBench() {
    fixtures::write_menu_tree(dir.path());
    fixtures::write_file(dir.path() / "archives/ITEM1/0004.bin",
                         fixtures::build_item_file(fixtures::sample_item_model(5), fixtures::stage_bundle({}), true));
    resources.load(dir.path(), "");
    item_work_init(items, 0);
    items.side_pack = 1;
    std::uint32_t* bank = items.current_bank();
    const std::uint32_t words[11] = {1u << 16 | 7,  5u << 16 | 15, 21u << 16 | 1, 2u << 16 | 150,
                                     12u << 16 | 30, 22u << 16 | 1, 10u << 16 | 20, 23u << 16 | 1,
                                     24u << 16 | 1, 25u << 16 | 1, 26u << 16 | 1};
    for (std::size_t n = 0; n < 11; ++n) bank[n + 1] = words[n];
    bank[0] = 2;
    items.hp = 100;
    screen.message_source = [this](std::uint32_t n) { return resources.message(n); };
    screen.press(MenuInput::Inventory, items);
    for (int k = 0; k < 16; ++k) screen.update_input(items);
    screen.press(MenuInput::Confirm, items);
    for (int k = 0; k < 4; ++k) screen.update_input(items);
  }
};

StatusBench& status_bench() {
  static StatusBench bench;
  return bench;
}

void RenderGridWithMenuAndTrace(benchmark::State& state) {
  StatusBench& b = status_bench();
  if (!b.screen.menu_open || b.screen.monitor.quads.empty())
    return state.SkipWithError("the menu is not open or the trace does not run");
  b.screen.render(b.resources, b.canvas, b.items, b.world);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    b.screen.render(b.resources, b.canvas, b.items, b.world);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.counters["allocs/frame"] =
      double(fixtures::allocation_count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(RenderGridWithMenuAndTrace)->Unit(benchmark::kMillisecond);

// The handgun of cell 2 examined: the same screen with its model posed,
// rendered in software and copied in every frame (target 8 ms).
void RenderExaminedItemModel(benchmark::State& state) {
  StatusBench& b = status_bench();
  StatusScreen screen = b.screen;
  ItemWork items = b.items;
  screen.press(MenuInput::Down, items);
  screen.press(MenuInput::Confirm, items);
  for (int k = 0; k < 6; ++k) screen.update_input(items);
  if (!screen.examining) return state.SkipWithError("the handgun is not examined");
  screen.render(b.resources, b.canvas, items, b.world);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    screen.render(b.resources, b.canvas, items, b.world);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.counters["allocs/frame"] =
      double(fixtures::allocation_count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(RenderExaminedItemModel)->Unit(benchmark::kMillisecond);

// A tick of the screen and a cursor move, on the grid with the menu closed.
void UpdateAndPress(benchmark::State& state) {
  StatusBench& b = status_bench();
  StatusScreen screen = b.screen;
  ItemWork items = b.items;
  screen.press(MenuInput::Cancel, items);
  for (int k = 0; k < 5; ++k) screen.update_input(items);
  const MenuInput keys[2] = {MenuInput::Right, MenuInput::Left};
  std::size_t k = 0;
  screen.update_input(items);
  screen.press(keys[0], items);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    screen.update_input(items);
    screen.press(keys[k++ & 1], items);
    benchmark::DoNotOptimize(screen.cursor);
  }
  state.counters["allocs/tick"] =
      double(fixtures::allocation_count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(UpdateAndPress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
