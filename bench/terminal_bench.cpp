// The scripted screens that run every frame while they are shown: the
// computer terminal's draw of a full 800-item list into a 640 x 480 frame and
// one step of its script machine with every window open and a full text grid,
// and the map's conversion of a 2,000-item draw list into a Scene (raster
// excluded).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "assets/console_rand.h"
#include "events/computer_terminal.h"
#include "events/event_vm.h"
#include "events/map_scene.h"
#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/export_sample.h"
#include "fixtures/mdl.h"
#include "fixtures/terminal_textures.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

// The terminal of script 0 with its three windows open, the grid full of
// text fading in and `flashes` flash slots lit (all 128 is more than a running
// machine ever has: a flash lives 8 ticks and at most one starts per tick).
void busy_terminal(int flashes = kTerminalFlashes) {
  console_srand(1);
  terminal_start(0, nullptr);
  auto out = std::make_unique<TerminalOutput>();
  terminal_step(nullptr, out.get());
  TerminalMachine& m = terminal_machine_mut();
  m.md1 = 10;
  m.flg |= kTerminalMainWindow | kTerminalInputWindow | kTerminalCharacterWindow | kTerminalCharacterShown |
           kTerminalMessageShown;
  m.state.main_alpha = m.state.input_alpha = m.state.character_alpha = 255;
  m.state.txflg = kTerminalWaitConfirm | kTerminalWaitInput;
  for (std::size_t i = 0; i < m.state.grid.size(); ++i) m.state.grid[i] = (33 + i % 58) | 0xFFFF00u;
  for (int k = 0; k < flashes; ++k) terminal_add_flash(float(k * 4), float(k * 3), 200, 120);
}

void BM_TerminalStep(benchmark::State& state) {
  busy_terminal();
  auto out = std::make_unique<TerminalOutput>();
  const TerminalInput in{};
  for (auto _ : state) {
    terminal_step(&in, out.get());
    // Keep the screen as busy as it started: cells fade in again, flashes stay lit.
    TerminalMachine& m = terminal_machine_mut();
    for (std::uint32_t& cell : m.state.grid) cell &= 0x00FFFFFFu;
    for (TerminalFlash& f : m.state.flashes) f.alpha = 240, f.active = 1;
    benchmark::DoNotOptimize(out->draw_count);
  }
  state.counters["items"] = static_cast<double>(out->draw_count);
}
BENCHMARK(BM_TerminalStep)->Unit(benchmark::kMicrosecond);

struct NoMessages final : MessageDrawing {
  void draw_message(SceneRaster&, const GameMessage&, std::int32_t, std::int32_t, float, std::uint32_t) override {}
};

// state.range(0): the lit flash slots.
void BM_TerminalDraw(benchmark::State& state) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "archives/SYSTEM/0002.bin", fixtures::terminal_texture_bundle());
  ItemWork game;
  MessageWindow window;
  fixtures::EventRoomDesc room;
  room.program.start.yield();
  EventVm events(fixtures::event_room(room), &game, &window);
  ComputerTerminal terminal(dir.path(), {});
  terminal.output = std::make_unique<TerminalOutput>();
  terminal.active = true;
  terminal.monitor = kMonitorShown;
  busy_terminal(static_cast<int>(state.range(0)));
  terminal_step(nullptr, terminal.output.get());
  // Fill the list up to 800 with further text cells and half-transparent fills.
  TerminalOutput& out = *terminal.output;
  std::mt19937 random(3);
  while (out.draw_count < kTerminalMaxItems) {
    const float x = float(random() % 600), y = float(random() % 440);
    if (out.draw_count % 4 == 0) {
      out.items[out.draw_count++] = {1, 1, -1, x, y, x + 64, y + 48, 0, 0, 0, 0, -0.85f, 0x80404040u};
    } else {
      out.items[out.draw_count++] = {0, 1, 1, x, y, x + 16, y + 20, 0.5f, 0.0f, 0.53125f, 0.0390625f, 0.21f,
                                     0xFFF8FCF8u};
    }
  }
  out.message_on = 0;
  SceneRaster frame(640, 480);
  NoMessages messages;
  terminal.draw(frame, messages, events);  // loads the textures
  for (auto _ : state) {
    terminal.draw(frame, messages, events);
    benchmark::DoNotOptimize(frame.color.data());
  }
  state.counters["items"] = static_cast<double>(out.draw_count);
}
BENCHMARK(BM_TerminalDraw)->Arg(8)->Arg(kTerminalFlashes)->Unit(benchmark::kMicrosecond);

void BM_BuildOverlayScene(benchmark::State& state) {
  MapScreenState map;
  map.map_generation = map.object_generation = 1;
  const fixtures::MdlLayout marker = fixtures::build_chunk_mdl(
      {fixtures::MdlObject{0, 0}}, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0, 64)});
  map.map_data = marker.bytes;
  map.marker_models = {0};
  while (map.map_data.size() % 32) map.map_data.push_back(0);
  map.map_textures = map.map_data.size();
  map.has_map_textures = true;
  const fixtures::Bytes bundle = fixtures::stage_bundle({fixtures::pattern_image(8, 8, 2)});
  map.map_data.insert(map.map_data.end(), bundle.begin(), bundle.end());
  std::mt19937 random(9);
  for (int i = 0; i < 2000; ++i) {
    MapDrawItem item;
    item.kind = std::array<std::uint32_t, 5>{kMapFill, kMapSprite, kMapLine, kMapSprite, kMapMarker}[i % 5];
    for (float& p : item.points) p = float(random() % 640);
    item.depth = -float(10 + random() % 1000);
    item.color = 0x80FFFFFFu;
    item.sprite = static_cast<std::int32_t>(random() % 18);
    item.model = 0;
    item.components = {1, 1, 1, 1};
    item.matrix = kIdentityMatrix16;
    map.draw_list.push_back(item);
  }
  MapRenderer renderer;
  renderer.convert(map);
  for (auto _ : state) {
    renderer.convert(map);
    benchmark::DoNotOptimize(renderer.scene.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(renderer.scene.triangles.size());
}
BENCHMARK(BM_BuildOverlayScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
