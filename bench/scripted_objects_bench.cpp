// The enemy pass over the room's scripted objects: the explosive barrier,
// three flip-book signs, the lifting machine and two stationary creatures.
// On constant service doubles (the families' code alone): the machine in
// mode 2, testing its four feet against the ground every pass, or in mode 6
// with the crate falling and settling (dropped again once it rests). On the
// sample disc's rooms as real Worlds (the bridge's pass with its services
// and posing): RM_7160 with its barrier and signs beside its two characters,
// and RM_7170 with the machine's fields at mode 2. Reported per pass over
// 10,000 passes: median, p99 and max time in wall time and in the thread's
// CPU time, and the heap allocations per pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "bridge/enemy_services.h"
#include "enemies/en56.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_scripted_rooms.h"
#include "sample_disc_support.h"
#include "world/world.h"

namespace {

using orvek::NJS_VECTOR;

constexpr int kPasses = 10000;

double scripted_cpu_micros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void scripted_report(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
  std::sort(micros.begin(), micros.end());
  state.counters[prefix + "median_us"] = micros[kPasses / 2];
  state.counters[prefix + "p99_us"] = micros[kPasses * 99 / 100];
  state.counters[prefix + "max_us"] = micros.back();
}

template <typename Pass>
void scripted_time_passes(benchmark::State& state, Pass&& pass) {
  std::vector<double> micros(kPasses), cpu(kPasses);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kPasses; ++i) {
      const double c0 = scripted_cpu_micros();
      const auto t0 = std::chrono::steady_clock::now();
      pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      cpu[static_cast<std::size_t>(i)] = scripted_cpu_micros() - c0;
    }
    allocations = fixtures::allocation_count() - before;
  }
  scripted_report(state, micros, "");
  scripted_report(state, cpu, "cpu_");
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
}

// The seven works on doubles that answer at once: two mobile walls, the
// crate as room object 4, joints at the work's place, the machine's fields.
struct ScriptedWorks {
  static inline ScriptedWorks* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::array<std::array<std::uint8_t, 64>, 16> records{};
  std::size_t records_used = 0;
  std::array<ORVEK_WALL, 2> walls{};
  std::int32_t walls_used = 0;
  ORVEK_EN56_OBJECT crate{};
  NJS_VECTOR pos{47.0f, -15.0f, 60.0f};
  std::int32_t md = 2;

  explicit ScriptedWorks(std::int32_t mode) : md(mode) {
    current = this;
    services.report = [](const char*) {};
    services.random = [] { return 0x2345; };
    services.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no = (w->frm_no + step) % (80 * 65536);
      return 0;
    };
    services.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
    services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return 12 + m; };
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = w->px + static_cast<float>(joint);
      m[13] = w->py + 20.0f;
      m[14] = w->pz;
      return 1;
    };
    services.wall_in_way = [](const NJS_VECTOR*, std::uint32_t, float, float) { return 0; };
    services.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
    services.gkSetEffect = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      return 2;
    };
    services.CallSystemSeBasic = [](std::uint32_t) {};
    services.table_current = [] { return 0; };
    services.floor_height = [](std::int32_t) { return 0.0f; };
    services.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    services.gkCkFlg = [](std::int32_t) { return 0; };
    services.world_alloc = [](std::uint32_t) -> void* {
      ScriptedWorks& s = *current;
      return s.records_used < s.records.size() ? s.records[s.records_used++].data() : nullptr;
    };
    services.mwal_add = [] { return current->walls_used < 2 ? current->walls_used++ : -1; };
    services.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || i >= current->walls_used) return 0;
      *out = current->walls[static_cast<std::size_t>(i)];
      return 1;
    };
    services.mwal_write = [](std::int32_t i, const ORVEK_WALL* w) {
      if (i >= 0 && i < 2) current->walls[static_cast<std::size_t>(i)] = *w;
    };
    services.room_object_read_link = [](std::int32_t i, void* out) {
      if (i != 4) return 0;
      std::memcpy(out, &current->crate, sizeof current->crate);
      return 1;
    };
    services.room_object_write_link = [](std::int32_t i, const void* in, ORVEK_ENEMY_WORK*) {
      if (i == 4) std::memcpy(&current->crate, in, sizeof current->crate);
    };
    services.ufo_read = [](NJS_VECTOR* p, std::int32_t* m, std::int32_t* f, std::int32_t* o) {
      if (p) *p = current->pos;
      if (m) *m = current->md;
      if (f) *f = 1;
      if (o) *o = 4;
      return 1;
    };
    services.ufo_pos_write = [](const NJS_VECTOR* p) { current->pos = *p; };
    services.ufo_md_write = [](std::int32_t) {};  // the mode stays as the scenario sets it
    services.ufo_oidx_write = [](std::int32_t) {};
    services.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t,
                                      ORVEK_ENEMY_SERVICES*) {};
    services.choose_target = [](ORVEK_ENEMY_WORK*) {};
    orvek_enemy_fill_dispatch(&dispatch);
    crate.y = 30.0f;
    const std::uint16_t ids[7] = {0, 71, 71, 71, 56, 20, 20};
    const std::uint16_t types[7] = {0, 0, 3, 4, 0, 0, 1};
    for (int k = 0; k < 7; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = ids[k];
      spawn.type = types[k];
      spawn.px = 10.0f * static_cast<float>(k);
      spawn.pz = 50.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, static_cast<std::uint32_t>(k), k, &services);
    }
  }
  ~ScriptedWorks() { current = nullptr; }

  void pass() {
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    if (crate.fall_state == 2) crate = ORVEK_EN56_OBJECT{0, {}, 0, 0, 64.0f, 30.0f, 60.0f, 0, 0, 64.0f, 0, 60.0f};
  }
};

void BM_ScriptedObjectsEnemyCodeAlone(benchmark::State& state) {
  ScriptedWorks works(static_cast<std::int32_t>(state.range(0)));
  for (int warm = 0; warm < 4; ++warm) works.pass();
  scripted_time_passes(state, [&works] { works.pass(); });
  state.counters["works"] = static_cast<double>(works.table.ene_n);
}
BENCHMARK(BM_ScriptedObjectsEnemyCodeAlone)->Arg(2)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScriptedObjectsRealWorld(benchmark::State& state) {
  const std::uint32_t index = static_cast<std::uint32_t>(state.range(0));
  benchsupport::DiscRoomWorld room(index);
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  world.lift_machine.ufo_md = 2;
  world.lift_machine.ufo_flg = 1;
  scripted_time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_ScriptedObjectsRealWorld)
    ->Arg(fixtures::kSampleBarrierRoom)
    ->Arg(fixtures::kSampleMachineRoom)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
