// The enemy control over a full table of 128 walking sub-players (move mode,
// the walk action toward a point) with a motion service that does nothing:
// the time per work and per pass, and the heap allocations of a steady pass
// (counted with the shared replaced global operator new).
#include <benchmark/benchmark.h>

#include <vector>

#include "bridge/enemy_services.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "enemies/module_bindings.h"
#include "fixtures/allocation_count.h"

namespace {

constexpr int kWorks = 128;

struct WalkingRoom {
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::vector<ORVEK_ENEMY_WORK> works = std::vector<ORVEK_ENEMY_WORK>(kWorks);

  WalkingRoom() {
    services.report = [](const char*) {};
    services.gkSetMotion = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    services.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 20; };
    services.floor_height = [](std::int32_t) { return 0.0f; };
    services.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t,
                                      ORVEK_ENEMY_SERVICES*) {};
    services.choose_target = [](ORVEK_ENEMY_WORK*) {};
    services.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
    orvek_enemy_fill_dispatch(&dispatch);
    for (int i = 0; i < kWorks; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = static_cast<std::uint16_t>(57 + i % 14);
      spawn.px = static_cast<float>(i % 16) * 10.0f;
      spawn.pz = static_cast<float>(i / 16) * 10.0f;
      spawn.ay = i * 512;
      ORVEK_ENEMY_WORK* w = orvek_enemy_register(&table, &works[i], &spawn, 0, i, &services);
      w->mode0 = 1;
      w->ct2 = 1;  // walk to the point in ct0
      w->ct3 = 3;
      w->ct0 = static_cast<std::int32_t>((static_cast<std::uint32_t>(5000 - 80 * i) << 16) | 0x1388u);
    }
  }
};

void BM_EnemyControlWalkingSubplayers(benchmark::State& state) {
  WalkingRoom room;
  for (int warm = 0; warm < 4; ++warm) orvek_enemy_control(&room.table, &room.dispatch, 0x2, &room.services);
  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t passes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvek_enemy_control(&room.table, &room.dispatch, 0x2, &room.services));
    ++passes;
  }
  state.counters["allocations_per_pass"] =
      benchmark::Counter(static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(passes ? passes : 1));
  state.counters["ns_per_work"] =
      benchmark::Counter(static_cast<double>(kWorks) * static_cast<double>(passes),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(passes) * kWorks);
}
BENCHMARK(BM_EnemyControlWalkingSubplayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
