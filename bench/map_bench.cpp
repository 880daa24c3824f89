// The map screen: a browse tick of the sample floor with the task pool full
// (at most 200 us), the floor code of 2000 instructions (at most 50 us) and
// its 131072-instruction worst case (at most 5 ms), and a whole map frame
// through build_overlay_scene (at most 8 ms).
#include <benchmark/benchmark.h>

#include "events/map_scene.h"
#include "fixtures/allocation_count.h"
#include "menus/map_screen.h"
#include "menus/map_screen_support.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

// The sample floor 0 in browse mode, its pool filled up with sprite tasks.
struct MapBenchScreen {
  MapScreenState map;
  maptest::MapScreenHost host;
  MapScreenRequest request;

  MapBenchScreen() {
    host.bind(map);
    request.x = -750.0f;
    map.reset(0, request);
    for (int k = 0; k < 10; ++k) host.tick(map, request);
    while (map.spawn_task(9, 0) >= 0) {
    }
  }
};

void BM_MapBrowseTick(benchmark::State& st) {
  MapBenchScreen s;
  const std::uint64_t before = fixtures::allocation_count();
  std::int64_t ticks = 0;
  for (auto _ : st) {
    s.host.tick(s.map, s.request);
    ++ticks;
  }
  st.counters["allocations_per_tick"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(ticks);
  st.counters["items"] = static_cast<double>(s.map.draw_list.size());
  st.counters["state"] = s.map.status;
}
BENCHMARK(BM_MapBrowseTick)->Unit(benchmark::kMicrosecond);

// A floor code stream of `count` instructions: node selections, node draws,
// flag tests, translations and room tests in turn.
MapScreenState map_bench_code(std::uint32_t count) {
  MapScreenState map;
  map.nodes.resize(4);
  for (MapNode& n : map.nodes) n.has_model = 1;
  map.hooks.test_flag = [](std::uint32_t, std::uint32_t bit) { return bit % 2 != 0; };
  const std::vector<std::vector<std::uint16_t>> kinds = {{3, 1}, {4, 2}, {12, 8, 5}, {6, 32, 0, 64}, {0x4000 | 11, 3}};
  map.stage_data.assign(8, 0);
  for (std::uint32_t k = 0; k < count; ++k)
    for (const std::uint16_t w : kinds[k % kinds.size()]) {
      map.stage_data.push_back(static_cast<std::uint8_t>(w));
      map.stage_data.push_back(static_cast<std::uint8_t>(w >> 8));
    }
  map.stage_data.push_back(2);
  map.stage_data.push_back(0);
  map.stream = 8;
  map.draw_list.reserve(count);
  return map;
}

void BM_RunFloorCode(benchmark::State& st) {
  MapScreenState map = map_bench_code(static_cast<std::uint32_t>(st.range(0)));
  for (auto _ : st) {
    map.draw_list.clear();
    map.run_floor_code();
    benchmark::DoNotOptimize(map.draw_list.data());
  }
  st.counters["draws"] = static_cast<double>(map.draw_list.size());
}
BENCHMARK(BM_RunFloorCode)->Arg(2000)->Arg(0x20000)->Unit(benchmark::kMicrosecond);

// At the raster's supersampling of 1 and 2 per axis, on the raster's
// automatic thread count (threads 0) and on one thread, whose processor
// time is the whole frame's.
void BM_MapFrame(benchmark::State& st) {
  MapBenchScreen s;
  MapRenderer renderer;
  SceneRaster frame(640, 480);
  frame.supersampling = static_cast<std::int32_t>(st.range(0));
  frame.render_threads = static_cast<std::int32_t>(st.range(1));
  for (auto _ : st) {
    s.host.tick(s.map, s.request);
    build_overlay_scene(renderer, frame, s.map);
    benchmark::DoNotOptimize(frame.color.data());
  }
  st.counters["triangles"] = renderer.counters.triangles;
  st.counters["lines"] = renderer.counters.lines;
}
BENCHMARK(BM_MapFrame)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"ss", "threads"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
