// The body sphere against a room's walls: one gkEne03_Collision call over
// 10, 100 and 1,000 walls of every shape, a sphere that touches a few of
// them. The walls come from a shared table whose read copies a prepared
// record, as the bridge's wall cache does. Reported: time per call (target
// at most 25 us at 1,000 walls, growing linearly with the walls) and heap
// allocations per call (target 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bridge/zonzon_services.h"
#include "enemies/en03.h"
#include "enemies/enemy_work.h"
#include "enemies/module_bindings.h"
#include "fixtures/allocation_count.h"

namespace {

using orvek::CompactWall;

std::vector<CompactWall> collision_bench_walls;

// A grid of walls 20 units apart cycling through the eight shapes; the
// sphere stands among the first ones.
void collision_bench_room(std::size_t count) {
  collision_bench_walls.clear();
  for (std::size_t i = 0; i < count; ++i) {
    CompactWall w{};
    w.flags = 1;
    w.shape = static_cast<std::uint8_t>(i % 8);
    w.direction = static_cast<std::uint8_t>(i % 4);
    w.x = static_cast<float>(i % 32) * 20.0f - 6.0f;
    w.z = static_cast<float>(i / 32) * 20.0f - 6.0f;
    w.y = w.shape == 7 ? 30.0f : 0.0f;
    w.width = w.shape == 2 || w.shape == 3 ? 4.0f : 10.0f;
    w.depth = 10.0f;
    w.height = w.shape == 7 ? -5.0f : w.shape == 4 || w.shape == 5 ? 12.0f : 0.0f;
    collision_bench_walls.push_back(w);
  }
}

void BM_En03Collision(benchmark::State& state) {
  const auto walls = static_cast<std::size_t>(state.range(0));
  collision_bench_room(walls);
  ORVEK_ZONZON_SERVICES shared{};
  shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(collision_bench_walls.size()); };
  shared.wall_cache_read = [](std::int32_t i, CompactWall* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= collision_bench_walls.size()) return 0;
    *out = collision_bench_walls[static_cast<std::size_t>(i)];
    return 1;
  };
  shared.default_wall_height = [] { return 40.0f; };
  orvek_zonzon_set_services(&shared);
  ORVEK_ENEMY_WORK work{};
  work.wall_r = 3.0f;
  std::int32_t touched = 0;
  const std::uint64_t allocations_before = fixtures::allocation_count();
  for (auto _ : state) {
    // The same start each call: a sphere overlapping the first walls.
    work.px = 5.0f, work.py = 2.0f, work.pz = 5.0f;
    std::int32_t index = -1;
    touched += gkEne03_Collision(&work, &index);
    benchmark::DoNotOptimize(index);
    benchmark::DoNotOptimize(work.px);
  }
  const std::uint64_t allocations = fixtures::allocation_count() - allocations_before;
  orvek_zonzon_set_services(nullptr);
  state.counters["walls"] = static_cast<double>(walls);
  state.counters["touched"] = static_cast<double>(touched) / static_cast<double>(state.iterations());
  state.counters["allocations_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_En03Collision)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
