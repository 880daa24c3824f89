// The enemy pass over family-12 works walking at the player in the sample
// disc's RM_2020 on a real World (the bridge's pass with its services,
// module table binding and posing): the room's two works, and the same room
// with more works added beside the first (children sharing its model and
// motions) to 4 and 8 in all, all awake and walking, so that the cost per
// work shows whether the pass is linear in works. Reported per pass over
// 3,000 passes after 60 warm passes (the inits and the first motion
// decodes): median, p99 and max time in wall and thread CPU time, the time
// per work, and the heap allocations per pass (counted with the shared
// replaced global operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "enemies/en12.h"
#include "enemies/enemy_records.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_enemy12_room.h"
#include "sample_disc_support.h"
#include "world/world.h"

namespace {

constexpr int kEn12Passes = 3000;
constexpr int kEn12WarmPasses = 60;

double en12_cpu_micros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void en12_report(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
  std::sort(micros.begin(), micros.end());
  state.counters[prefix + "median_us"] = micros[micros.size() / 2];
  state.counters[prefix + "p99_us"] = micros[micros.size() * 99 / 100];
  state.counters[prefix + "max_us"] = micros.back();
}

// RM_2020 with `works` family-12 works in all: the room's two, and the rest
// made beside the first, all awake and walking.
void BM_En12PassRealWorld(benchmark::State& state) {
  const auto works = static_cast<std::int32_t>(state.range(0));
  benchsupport::DiscRoomWorld room(fixtures::kSampleEnemy12Room);
  orvek::World& world = *room.world;
  ORVEK_ENEMY_WORK* first = nullptr;
  std::int32_t count = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    if (w && w->id == 12) {
      if (!first) first = w;
      ++count;
    }
  }
  for (std::int32_t k = 0; first && count < works; ++k, ++count) {
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 0x1;
    spawn.id = 12;
    spawn.px = first->px - 40.0f + 6.0f * static_cast<float>(k % 8);
    spawn.pz = first->pz - 10.0f - 8.0f * static_cast<float>(k / 8);
    spawn.ay = static_cast<std::int32_t>(0x8000);
    if (!world.create_child_enemy(first, spawn, -1, first)) break;
  }
  for (int warm = 0; warm < kEn12WarmPasses; ++warm) world.enemy_pass();
  // Every work walks from here on.
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    if (!w || w->id != 12 || w->mode0 != 1) continue;
    w->type = 0;
    w->mode1 = 1;
    w->mode2 = 1;
    w->mode3 = 0;
  }
  std::vector<double> micros(kEn12Passes), cpu(kEn12Passes);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kEn12Passes; ++i) {
      const double c0 = en12_cpu_micros();
      const auto t0 = std::chrono::steady_clock::now();
      world.enemy_pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      cpu[static_cast<std::size_t>(i)] = en12_cpu_micros() - c0;
    }
    allocations = fixtures::allocation_count() - before;
  }
  std::int32_t live = 0, walking = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    if (!w || w->id != 12) continue;
    ++live;
    if (w->mode0 == 1) ++walking;
  }
  en12_report(state, micros, "");
  state.counters["per_work_us"] = micros[micros.size() / 2] / std::max(live, 1);
  en12_report(state, cpu, "cpu_");
  state.counters["works"] = live;
  state.counters["moving_at_end"] = walking;
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kEn12Passes;
}
BENCHMARK(BM_En12PassRealWorld)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
