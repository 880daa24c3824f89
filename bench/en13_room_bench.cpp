// The hatch creature's room on constant service doubles (the families' code
// alone, its services answering at once): the enemy pass of one family-13
// creature with its eleven children (body, three hatches, six parts, the
// tentacle striking again and again with its walls on), its family-14 part
// and three family-30 works; the per-tick rescale of every model object of the
// creature, its body and its hatches in the death state; and one
// UpdateWalls with fifteen walls following the nodes. Reported per tick:
// mean time (Google Benchmark) and the heap allocations per tick (counted
// with the shared replaced global operator new).
// The attackers' pass runs every family of the room on the same doubles:
// the creature with twelve family-30 attackers (four of them kept grown and
// striking), eight family-18 hatches opening again and again (its three and
// five more on it) and a family-53 core that fades and bursts over and over.
// Reported per pass over 10,000 passes: median, p99 and max time and the
// passes over 500 µs, each in wall time and in the thread's CPU time, the
// allocations per pass and the reports per pass.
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
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "bridge/zonzon_services.h"
#include "enemies/en13.h"
#include "enemies/en14.h"
#include "enemies/en53.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_state.h"
#include "enemies/module_bindings.h"
#include "fixtures/allocation_count.h"

namespace {

using orvek::NJS_VECTOR;

template <typename F>
void (*bench13_slot(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

constexpr std::int32_t kBench13Objects = 21;

struct Bench13Room {
  static inline Bench13Room* current = nullptr;
  ORVEK_ENEMY_SERVICES svc{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN13_SERVICES t13{};
  ORVEK_EN14_SERVICES t14{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::vector<ORVEK_ENEMY_WORK*> table;
  std::deque<std::array<std::uint8_t, 1024>> records;
  std::array<ORVEK_WALL, 64> walls{};
  std::int32_t wall_count = 0;
  std::uint32_t seed = 1;
  ORVEK_ENEMY_PLAYER player{};
  ORVEK_ENEMY_WORK* creature = nullptr;
  // With every_family the pass also runs families 18, 30 and 53 on these.
  ORVEK_EN18_SERVICES t18{};
  ORVEK_EN30_SERVICES t30{};
  ORVEK_EN53_SERVICES t53{};
  bool every_family = false;
  std::uint64_t reports = 0;
  std::array<int, 3> part_handles{};

  static Bench13Room& r() { return *current; }

  ORVEK_ENEMY_WORK* add(std::uint16_t id, std::uint16_t type) {
    ORVEK_ENEMY_WORK* w = &works.emplace_back();
    w->id = id;
    w->type = type;
    w->flg = 0x1;
    w->svc = &svc;
    table.push_back(w);
    return w;
  }

  // `attackers` family-30 works; with every_family they start uninitialised
  // and the room also holds `extra_hatches` family-18 works on the creature
  // and one family-53 core.
  explicit Bench13Room(int attackers = 3, bool every = false, int extra_hatches = 0) : every_family(every) {
    current = this;
    svc.random = [] {
      r().seed = r().seed * 1103515245u + 12345u;
      return static_cast<std::int32_t>(r().seed >> 1);
    };
    svc.object_count = [](ORVEK_ENEMY_WORK*) { return kBench13Objects; };
    svc.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 70; };
    svc.motion_frame_count = [](std::int32_t, std::int32_t) { return 70; };
    svc.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no = (w->frm_no + step) % (70 * 65536);
      return 0;
    };
    svc.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
    svc.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t n, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[13] = 10.0f + static_cast<float>(n);
      return 1;
    };
    svc.table_count = [] { return static_cast<std::int32_t>(r().table.size()); };
    svc.table_work = [](std::int32_t i) {
      return i >= 0 && static_cast<std::size_t>(i) < r().table.size() ? r().table[static_cast<std::size_t>(i)] : nullptr;
    };
    svc.table_current = [] { return 0; };
    svc.world_alloc = [](std::uint32_t) -> void* { return r().records.emplace_back().data(); };
    svc.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = r().player;
      return 1;
    };
    svc.player_set = [](const ORVEK_ENEMY_PLAYER* p) { r().player = *p; };
    svc.player_node_point = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = {0, 10, -30};
      return 1;
    };
    svc.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    svc.vibration = [](std::int32_t, std::int32_t) { return 1; };
    svc.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    svc.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    svc.mwal_add = [] { return r().wall_count++; };
    svc.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      *out = r().walls[static_cast<std::size_t>(i)];
      return 1;
    };
    svc.mwal_write = [](std::int32_t i, const ORVEK_WALL* in) { r().walls[static_cast<std::size_t>(i)] = *in; };
    shared.set_dispatch_slot = [](std::int32_t, ORVEK_ENEMY_ROUTINE) {};
    shared.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    shared.voice = [](std::int32_t) {};
    shared.player_get = svc.player_get;
    shared.player_set = svc.player_set;
    t13.slot[0] = bench13_slot(+[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s, std::int32_t,
                                   ORVEK_ENEMY_WORK*) -> ORVEK_ENEMY_WORK* { return r().add(s->id, 0); });
    t13.slot[1] = bench13_slot(+[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*) {});
    t13.slot[2] = bench13_slot(+[](ORVEK_ENEMY_WORK*) { return 1; });
    t13.slot[3] = bench13_slot(+[](ORVEK_ENEMY_WORK*) { return 1; });
    t13.slot[4] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) { return 1; });
    t13.slot[5] = bench13_slot(+[](float, float, float) {});
    t13.slot[6] = bench13_slot(+[](std::int32_t* out) {
      *out = 0;
      return 1;
    });
    t13.slot[7] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    t13.slot[8] = bench13_slot(+[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, float) { return 0; });
    t13.slot[9] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* out) {
      *out = {0, 40, -2.0f * static_cast<float>(n)};
      return 1;
    });
    t14.slot[0] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t* a) {
      a[0] = a[1] = a[2] = 0;
      return 1;
    });
    t14.slot[1] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*) { return 1; });
    t14.slot[2] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    });
    t14.slot[3] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) { return 1; });
    t14.slot[4] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, const float*) { return 1; });
    t14.slot[5] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
    t14.slot[7] = bench13_slot(+[](std::int32_t* out) {
      *out = 0;
      return 1;
    });
    t14.slot[11] = t13.slot[6];
    if (every_family) serve_every_family();
    orvek_zonzon_set_services(&shared);
    orvek_en13_set_services(&t13);
    orvek_en14_set_services(+[]() -> const ORVEK_EN14_SERVICES* { return &r().t14; });
    creature = add(13, 0);
    add(14, 0);
    for (int i = 0; i < attackers; ++i) add(30, 0)->mode0 = every_family ? 0 : 1;
    for (int i = 0; i < extra_hatches; ++i) add(18, static_cast<std::uint16_t>(1 + i % 3))->lkwkp = creature;
    if (every_family) add(53, 0);
    player.pz = -30.0f;
    player.hp = 1 << 30;
    pass();  // the inits
    pass();
  }
  ~Bench13Room() {
    orvek_zonzon_set_services(nullptr);
    orvek_en13_set_services(nullptr);
    orvek_en14_set_services(nullptr);
    orvek_en18_set_services(nullptr);
    orvek_en30_set_services(nullptr);
    orvek_en53_set_services(nullptr);
    current = nullptr;
  }

  // The services families 18, 30 and 53 use beyond the creature's: reports
  // counted, effects started in slot 0, model parts and morphs that always
  // take, a route straight at the player and no walls in the way.
  void serve_every_family() {
    svc.report = [](const char*) { ++r().reports; };
    shared.report = svc.report;
    svc.object_count = [](ORVEK_ENEMY_WORK* w) { return w->id == 30 ? 20 : w->id == 18 ? 14 : kBench13Objects; };
    svc.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 0; };
    svc.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    svc.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    svc.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    svc.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                  std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    svc.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) {};
    svc.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*,
                                       std::int32_t) {};
    svc.gkEne_SetMinceEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    svc.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float, std::int32_t) {};
    svc.gkEne_SetAcidEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float) {};
    svc.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    // The player's capsule stands where the attackers strike: every strike window hits.
    shared.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
      *out = {{0, 0, -12.0f}, {0, 16.0f, -12.0f}, 4.0f};
      return 1;
    };
    shared.sphere_hits_capsule = [](const NJS_VECTOR*, float, const NJS_VECTOR*, const NJS_VECTOR*, float) {
      return 1;
    };
    shared.player_joint_count = [] { return 20; };
    shared.player_node_matrix = [](std::int32_t j, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[13] = static_cast<float>(j), m[14] = -12.0f;
      return 1;
    };
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) { return 0; };
    shared.effect_slot_write = [](std::int32_t, const void*) {};
    shared.gkSetEffParticleMk2 = [](ORVEK_ENEMY_REF, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::uint32_t,
                                    std::uint32_t, std::int32_t) { return 0; };
    t18.slot[0] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t i) -> const orvek::PlayerAsset* {
      return reinterpret_cast<const orvek::PlayerAsset*>(&r().part_handles[static_cast<std::size_t>(i)]);
    });
    t18.slot[1] = bench13_slot(+[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset*) { return 1; });
    t18.slot[2] = bench13_slot(+[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset*, const orvek::PlayerAsset*) { return 1; });
    t18.slot[3] = bench13_slot(&gkEne13_GetHatchNo);
    t18.slot[4] = bench13_slot(&gkEne13_GetTentaNo);
    t18.slot[5] = bench13_slot(&gkEne13_PutAttacker);
    t18.slot[6] = bench13_slot(&gkEne13_Tentacle);
    t18.slot[7] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*) {});
    t30.slot[0] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, float* out, std::int32_t n) {
      for (std::int32_t i = 0; i < n; ++i) out[3 * i] = 0, out[3 * i + 1] = 2.0f + static_cast<float>(i), out[3 * i + 2] = 0;
      return n;
    });
    t30.slot[1] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) { return 1; });
    t30.slot[2] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) { return 1; });
    t30.slot[3] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, float) { return 1; });
    t30.slot[4] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 1; });
    t30.slot[5] = bench13_slot(+[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
      *out = *to;
      return 0xFF;
    });
    t53.slot[0] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 1; });
    t53.slot[1] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; });
    t53.slot[2] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 1; });
    t53.slot[3] = bench13_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t* a, std::int32_t* b) {
      *a = 0, *b = 1;
      return 1;
    });
    t53.slot[4] = bench13_slot(+[](ORVEK_ENEMY_WORK*) -> const void* { return &r().part_handles; });
    orvek_en18_set_services(&t18);
    orvek_en30_set_services(&t30);
    orvek_en53_set_services(&t53);
  }

  // Keeps the scenario going between passes: a closed hatch opens again as
  // an attacker hatch, the first four attackers out grow again whenever
  // they leave their strike, and a burst core starts its death again.
  void keep_going() {
    int grown = 0;
    auto* e = static_cast<ORVEK_EN13_WORK*>(creature->exp0);
    for (ORVEK_ENEMY_WORK* w : table) {
      // The hatch asks the creature for its number on its first tick; the
      // creature's own choice waits meanwhile.
      if (w->id == 18 && w->type >= 1 && w->type <= 3 && w->mode0 == 1 && w->mode2 == 0) {
        w->mode2 = 2, w->mode3 = 0;
        e->hatch_no = w->type - 1;
        e->release_pause = 15;
      }
      if (w->id == 30 && w->mode0 == 1 && w->mode2 != 0 && w->mode2 != 6 && grown < 4) {
        ++grown;
        if (w->mode2 != 2 && w->mode2 != 5) w->mode1 = 0, w->mode2 = 2, w->mode3 = 0;
      }
      if (w->id == 53 && (w->mode0 != 3 || (w->mdflg & 0x1u))) {
        w->mdflg &= ~0x1u;
        w->mode0 = 3, w->mode1 = 0, w->mode2 = 2, w->mode3 = 0;
      }
    }
  }

  // One enemy pass: every work of the table by its routine; the tentacle
  // starts a new strike whenever it rests.
  void pass() {
    ORVEK_ENEMY_WORK* t = creature->exp0 ? static_cast<ORVEK_EN13_WORK*>(creature->exp0)->tentacle : nullptr;
    if (t && t->mode0 == 1 && t->mode2 == 0) gkEne13_Tentacle(creature, 4);
    for (std::size_t i = 0; i < table.size(); ++i) {
      ORVEK_ENEMY_WORK* w = table[i];
      if (w->id == 13) gkEne13(w);
      else if (w->id == 14) gkEne14(w);
      else if (w->id == 31) gkEne13B(w);
      else if (!every_family) continue;
      else if (w->id == 18) gkEne18(w);
      else if (w->id == 30) gkEne30(w);
      else if (w->id == 53 || w->id == 15) gkEne53(w);
    }
  }
};

void BM_En13RoomPass(benchmark::State& state) {
  Bench13Room room;
  std::uint64_t ticks = 0, allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    room.pass();
    allocations += fixtures::allocation_count() - before;
    ++ticks;
  }
  state.counters["works"] = static_cast<double>(room.table.size());
  state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_En13RoomPass)->Unit(benchmark::kMicrosecond);

void BM_En13AttackersPass(benchmark::State& state) {
  constexpr int kPasses = 10000;
  Bench13Room room(12, true, 5);
  // The player stands close, so that the attackers out leap and strike.
  room.player.pz = -12.0f;
  for (int warm = 0; warm < 200; ++warm) room.keep_going(), room.pass();
  // Wall time, and the thread's CPU time, which keeps a pass's own cost when
  // the scheduler interrupts it on a loaded machine.
  const auto cpu_micros = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  std::vector<double> micros(kPasses), cpu(kPasses);
  std::uint64_t allocations = 0;
  const std::uint64_t reports_before = room.reports;
  for (auto _ : state) {
    for (int i = 0; i < kPasses; ++i) {
      room.keep_going();
      const std::uint64_t before = fixtures::allocation_count();
      const double c0 = cpu_micros();
      const auto t0 = std::chrono::steady_clock::now();
      room.pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      cpu[static_cast<std::size_t>(i)] = cpu_micros() - c0;
      allocations += fixtures::allocation_count() - before;
    }
  }
  for (auto [times, prefix] : {std::pair{&micros, ""}, std::pair{&cpu, "cpu_"}}) {
    std::sort(times->begin(), times->end());
    const std::string p = prefix;
    state.counters[p + "median_us"] = (*times)[kPasses / 2];
    state.counters[p + "p99_us"] = (*times)[kPasses * 99 / 100];
    state.counters[p + "max_us"] = times->back();
    state.counters[p + "over_500us"] =
        static_cast<double>(times->end() - std::upper_bound(times->begin(), times->end(), 500.0));
  }
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
  state.counters["reports_per_pass"] = static_cast<double>(room.reports - reports_before) / kPasses;
  int attackers_out = 0, grown = 0, opening = 0;
  for (const ORVEK_ENEMY_WORK* w : room.table) {
    attackers_out += w->id == 30 && w->mode2 != 0;
    grown += w->id == 30 && (w->mode2 == 2 || w->mode2 == 5);
    opening += w->id == 18 && (w->mode2 == 2 || w->mode2 == 4 || w->mode2 == 5);
  }
  state.counters["works"] = static_cast<double>(room.table.size());
  state.counters["attackers_out"] = attackers_out;
  state.counters["attackers_grown"] = grown;
  state.counters["hatches_opening"] = opening;
}
BENCHMARK(BM_En13AttackersPass)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_En13DeathRescale(benchmark::State& state) {
  Bench13Room room;
  room.creature->mode0 = 4;
  room.creature->mode3 = 1;
  std::uint64_t ticks = 0, allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    room.creature->spd = 0.97f;
    gkEne13_Finish(room.creature);
    allocations += fixtures::allocation_count() - before;
    ++ticks;
  }
  state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_En13DeathRescale)->Unit(benchmark::kMicrosecond);

void BM_En13UpdateWalls(benchmark::State& state) {
  Bench13Room room;
  ORVEK_ENEMY_WORK* t = static_cast<ORVEK_EN13_WORK*>(room.creature->exp0)->tentacle;
  t->flg |= 0x80000;
  const std::int32_t nodes = gkEne13_GetObjCount(t);
  for (int i = 0; i < 15; ++i) gkEne13B_UpdateWalls(t, nodes);
  std::uint64_t ticks = 0, allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    gkEne13B_UpdateWalls(t, nodes);
    allocations += fixtures::allocation_count() - before;
    ++ticks;
  }
  state.counters["walls_on"] = static_cast<double>(static_cast<ORVEK_EN13B_WORK*>(t->exp0)->wall_count);
  state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_En13UpdateWalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
