// The title screen: TitleMenu::render of the menu under the white flash, the
// black fade and the dimming at once on the 640 x 480 canvas (presents run
// at up to 120 Hz, so a frame of it must stay far below 8 ms); one tick of
// TitleMenu::on_input_frame on the menu with the allocations it makes; and
// load_title_textures from a cold start (the member read, three pictures
// decoded, the overrides looked up).
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/title_menu.h"

namespace {

using namespace orvek;

struct TitleBench {
  fixtures::TempDir dir;
  MenuResources resources;
  InputConfig config;
  TitleMenu menu{config, ""};
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, 0);
  MenuCanvas canvas{640, 480, pixels.data()};
  TitleBench() {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
    resources.load_title_textures();
    // To the menu: the picture, the press-start row, OK.
    for (int i = 0; i < 40; ++i) menu.on_input_frame(InputFrame{});
    InputFrame ok;
    ok.pressed[input_action::confirm] = 1;
    menu.on_input_frame(ok);
    for (int i = 0; i < 40; ++i) menu.on_input_frame(InputFrame{});
  }
};

TitleBench& title_bench() {
  static TitleBench bench;
  return bench;
}

void RenderMenuWithEveryFade(benchmark::State& state) {
  TitleBench& b = title_bench();
  if (b.menu.title_mode != 9) return state.SkipWithError("the title did not reach its menu");
  b.menu.draw.flash = 120;
  b.menu.draw.black = true;
  b.menu.draw.black_level = 0.4f;
  b.menu.draw.dimming = 0.3f;
  for (auto _ : state) {
    b.menu.render(b.canvas, b.resources, 0);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(RenderMenuWithEveryFade)->Unit(benchmark::kMillisecond);

// The same menu without the three fades, to show what they cost.
void RenderMenu(benchmark::State& state) {
  TitleBench& b = title_bench();
  if (b.menu.title_mode != 9) return state.SkipWithError("the title did not reach its menu");
  b.menu.draw.flash = 0;
  b.menu.draw.black = false;
  b.menu.draw.dimming = 0;
  for (auto _ : state) {
    b.menu.render(b.canvas, b.resources, 0);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(RenderMenu)->Unit(benchmark::kMillisecond);

void InputFrameOnTheMenu(benchmark::State& state) {
  TitleBench& b = title_bench();
  InputFrame frames[2];
  frames[1].repeat[input_action::down] = 1;
  frames[1].held[input_action::down] = 1;
  std::uint64_t allocations = 0, tick = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    benchmark::DoNotOptimize(b.menu.on_input_frame(frames[++tick % 2]));
    allocations += fixtures::allocation_count() - before;
  }
  state.counters["allocations_per_tick"] = double(allocations) / double(state.iterations());
}
BENCHMARK(InputFrameOnTheMenu)->Unit(benchmark::kMicrosecond);

void LoadTitleTexturesCold(benchmark::State& state) {
  TitleBench& b = title_bench();
  for (auto _ : state) {
    b.resources.title_textures.clear();
    b.resources.load_title_textures();
    benchmark::DoNotOptimize(b.resources.title_textures.data());
  }
}
BENCHMARK(LoadTitleTexturesCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
