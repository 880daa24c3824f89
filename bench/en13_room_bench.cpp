// The hatch creature's room on constant service doubles (the families' code
// alone, its services answering at once): the enemy pass of one family-13
// creature with its eleven children (body, three hatches, six parts, the
// tentacle striking again and again with its walls on), its family-14 part
// and three family-30 works; the per-tick rescale of every model object of the
// creature, its body and its hatches in the death state; and one
// UpdateWalls with fifteen walls following the nodes. Reported per tick:
// mean time (Google Benchmark) and the heap allocations per tick (counted
// with the shared replaced global operator new).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "bridge/zonzon_services.h"
#include "enemies/en13.h"
#include "enemies/en14.h"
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

  Bench13Room() {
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
    orvek_zonzon_set_services(&shared);
    orvek_en13_set_services(&t13);
    orvek_en14_set_services(+[]() -> const ORVEK_EN14_SERVICES* { return &r().t14; });
    creature = add(13, 0);
    add(14, 0);
    for (int i = 0; i < 3; ++i) add(30, 0)->mode0 = 1;
    player.pz = -30.0f;
    player.hp = 1 << 30;
    pass();  // the inits
    pass();
  }
  ~Bench13Room() {
    orvek_zonzon_set_services(nullptr);
    orvek_en13_set_services(nullptr);
    orvek_en14_set_services(nullptr);
    current = nullptr;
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
