// The enemy pass over 8 works of family 09 in the sample disc's RM_2011 and
// over 8 of family 12 in RM_2020, on a real World (the bridge's pass with its
// services, module table binding and posing): each room's works and more made
// beside the first (children sharing its model and motions), all walking.
// Reported per pass over 3,000 passes after 60 warm passes (the inits and the
// first motion decodes): median, p99 and max wall time, the time per work,
// and the heap allocations per pass (counted with the shared replaced global
// operator new). Besides, the arm measure gkEne09_ChkArmLen and the head turn
// gkEne12_LookPlayaer of one work, each inside a bound pass's services,
// timed per call over 20,000 calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bridge/current_world.h"
#include "bridge/module_service_tables.h"
#include "bridge/module_tables.h"
#include "enemies/module_bindings.h"
#include "enemies/en09.h"
#include "enemies/en12.h"
#include "enemies/enemy_records.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_enemy09_room.h"
#include "fixtures/sample_enemy12_room.h"
#include "sample_disc_support.h"
#include "world/world.h"

namespace {

constexpr int kPasses = 3000;
constexpr int kWarmPasses = 60;
constexpr int kCalls = 20000;

void percentiles(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
  std::sort(micros.begin(), micros.end());
  state.counters[prefix + "median_us"] = micros[micros.size() / 2];
  state.counters[prefix + "p99_us"] = micros[micros.size() * 99 / 100];
  state.counters[prefix + "max_us"] = micros.back();
}

// The room's works of `id` and more beside the first, `works` in all, warmed
// up and set walking; the first work.
ORVEK_ENEMY_WORK* fill_room(orvek::World& world, std::uint16_t id, std::int32_t works) {
  ORVEK_ENEMY_WORK* first = nullptr;
  std::int32_t count = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    if (w && w->id == id) {
      if (!first) first = w;
      ++count;
    }
  }
  for (std::int32_t k = 0; first && count < works; ++k, ++count) {
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 0x1;
    spawn.id = id;
    spawn.px = first->px - 40.0f + 10.0f * static_cast<float>(k % 8);
    spawn.pz = first->pz - 10.0f - 10.0f * static_cast<float>(k / 8);
    spawn.ay = static_cast<std::int32_t>(0x8000);
    if (!world.create_child_enemy(first, spawn, -1, first)) break;
  }
  for (int warm = 0; warm < kWarmPasses; ++warm) world.enemy_pass();
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    if (!w || w->id != id || w->mode0 != 1) continue;
    w->type = 0;
    w->mode1 = 1;
    w->mode2 = 1;
    w->mode3 = 0;
  }
  return first;
}

std::int32_t live_works(orvek::World& world, std::uint16_t id) {
  std::int32_t live = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i)
    if (world.enemy_table.ene[i] && world.enemy_table.ene[i]->id == id) ++live;
  return live;
}

void pass_bench(benchmark::State& state, std::uint32_t room_index, std::uint16_t id) {
  benchsupport::DiscRoomWorld room(room_index);
  orvek::World& world = *room.world;
  fill_room(world, id, static_cast<std::int32_t>(state.range(0)));
  std::vector<double> micros(kPasses);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kPasses; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      world.enemy_pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    allocations = fixtures::allocation_count() - before;
  }
  const std::int32_t live = live_works(world, id);
  percentiles(state, micros, "");
  state.counters["per_work_us"] = micros[micros.size() / 2] / std::max(live, 1);
  state.counters["works"] = live;
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
}

void BM_En09Pass(benchmark::State& state) { pass_bench(state, fixtures::kSampleEnemy09Room, 9); }
void BM_En12Pass(benchmark::State& state) { pass_bench(state, fixtures::kSampleEnemy12Room, 12); }
BENCHMARK(BM_En09Pass)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_En12Pass)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

// The services of an enemy pass bound for a routine called on its own: the
// world current, the shared table, family 09's table and data record, and
// family 12's table in its works.
class PassServices {
 public:
  explicit PassServices(orvek::World& world) : saved_(orvek::current_world) {
    orvek::current_world = &world;
    orvek_zonzon_set_services(&world.zonzon_services);
    const orvek::ModuleTableSources sources = orvek::current_module_table_sources(world.zonzon_services);
    en09_ = orvek::build_en09_table(sources);
    orvek_en09_fill_data(&data_);
    orvek_en09_set_data(&data_);
    orvek_en09_set_services(&en09_);
    const orvek::OneTimeModuleTables& once = orvek::one_time_module_tables(sources);
    for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i)
      if (ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i]; w && w->id == 12) orvek_en12_set_services(w, &once.en12);
  }
  ~PassServices() {
    orvek_en09_set_services(nullptr);
    orvek_en09_set_data(nullptr);
    orvek_zonzon_set_services(nullptr);
    orvek::current_world = saved_;
  }
  PassServices(const PassServices&) = delete;
  PassServices& operator=(const PassServices&) = delete;

 private:
  orvek::World* saved_;
  ORVEK_EN09_SERVICES en09_{};
  ORVEK_EN09_DATA data_{};
};

// One routine of one work, `kCalls` times inside the bound services of a pass.
template <typename Call>
void call_bench(benchmark::State& state, std::uint32_t room_index, std::uint16_t id, Call call) {
  benchsupport::DiscRoomWorld room(room_index);
  orvek::World& world = *room.world;
  ORVEK_ENEMY_WORK* w = fill_room(world, id, 1);
  std::vector<double> micros(kCalls);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    PassServices bound(world);
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kCalls; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      call(w);
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    allocations = fixtures::allocation_count() - before;
  }
  percentiles(state, micros, "");
  state.counters["allocations_per_call"] = static_cast<double>(allocations) / kCalls;
}

void BM_En09ChkArmLen(benchmark::State& state) {
  call_bench(state, fixtures::kSampleEnemy09Room, 9, [](ORVEK_ENEMY_WORK* w) {
    float length = 0;
    orvek::NJS_VECTOR hit{};
    ORVEK_WALL wall{};
    benchmark::DoNotOptimize(gkEne09_ChkArmLen(w, &length, &hit, &wall));
  });
}
void BM_En12LookPlayaer(benchmark::State& state) {
  call_bench(state, fixtures::kSampleEnemy12Room, 12, [](ORVEK_ENEMY_WORK* w) { gkEne12_LookPlayaer(w); });
}
BENCHMARK(BM_En09ChkArmLen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_En12LookPlayaer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
