// The weapon side of the bridge: one explosion against a full enemy table in
// a walled room, building one weapon table set, and one back-colour lookup.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bridge/back_color_rule.h"
#include "bridge/bomb_hit.h"
#include "bridge/enemy_services.h"
#include "bridge/weapon_callbacks.h"
#include "player/weapon_tables.h"
#include "fixtures/bare_world.h"

namespace {

constexpr int kJoints = 20;

std::int32_t joint_count(ORVEK_ENEMY_WORK*) { return kJoints; }

// Writes an identity rotation, since indices 0, 5, 10 and 15 are the diagonal, then puts the
// translation in elements 12 to 14. Joints stack upwards 0.1 apart from the work's own position,
// so joint 19 sits 1.9 above py, under the capsule top at 2.0.
std::int32_t joint_matrix(ORVEK_ENEMY_WORK* work, std::int32_t joint, float* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  m[12] = work->px;
  m[13] = work->py + 0.1f * float(joint);
  m[14] = work->pz;
  return 1;
}

void BM_BombOverEnemies(benchmark::State& state) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  ORVEK_ENEMY_SERVICES services{};
  services.object_count = joint_count;
  services.control_matrix = joint_matrix;
  // 300 boxes on a ring around the blast, none between it and the works.
  for (int i = 0; i < 300; ++i) {
    orvek::CollisionWall wall;
    wall.flags = orvek::kWallActive;
    wall.shape = orvek::kWallBox;
    // 300 steps of 0.0209 radians make 6.27, just short of a full turn, so the boxes go round once
    // without overlapping: neighbours stand about 1.25 apart and are 1 wide.
    const float angle = 0.0209f * float(i);
    wall.x = 60.0f * std::cos(angle);
    wall.z = 60.0f * std::sin(angle);
    wall.width = wall.depth = 1.0f;
    wall.height = 4.0f;
    world.room_walls.push_back(wall);
  }
  std::vector<ORVEK_ENEMY_WORK> works(128);
  for (std::size_t i = 0; i < works.size(); ++i) {
    ORVEK_ENEMY_WORK& w = works[i];
    w.flg = 0x21;
    // Sixteen columns by eight rows: px runs from -2.0 to 2.5 and pz from -1.0 to 1.1, far inside
    // the ring of radius 60.
    w.px = 0.3f * float(i % 16) - 2.0f;
    w.pz = 0.3f * float(i / 16) - 1.0f;
    w.cap_p0[0] = w.cap_p1[0] = w.px;
    w.cap_p0[2] = w.cap_p1[2] = w.pz;
    w.cap_p1[1] = 2.0f;
    w.cap_r = 0.5f;
    w.svc = &services;
    // The table keeps bare pointers into the vector, so works must not grow or go away while the
    // world still uses them.
    world.enemy_table.ene[i] = &w;
  }
  world.enemy_table.ene_n = 128;
  const orvek::EffectBlast blast{0, 1, 0, 12.0f, 50, 20};
  for (auto _ : state) {
    orvek::gkCheckBombAtari(world, blast);
    benchmark::ClobberMemory();
  }
  // Work 127 stands at (2.5, 1.1), the grid's farthest point from the origin. Its flags start as
  // 0x21, so bit 0x4 can only have been set during the run.
  state.counters["hit"] = (works[127].flg & 0x4) ? 1 : 0;
}
BENCHMARK(BM_BombOverEnemies)->Unit(benchmark::kMicrosecond);

void BM_WeaponTableSet(benchmark::State& state) {
  fixtures::BareWorld bare;
  for (auto _ : state) {
    orvek::WeaponTableBlock data = orvek::weapon_table_block();
    ORVEK_COMBAT_SERVICES table = orvek::world_context_table(bare.world);
    ORVEK_COMBAT_SYS view;
    // Passing the addresses keeps the compiler from dropping the otherwise unread objects.
    benchmark::DoNotOptimize(&data);
    benchmark::DoNotOptimize(&table);
    benchmark::DoNotOptimize(&view);
  }
}
BENCHMARK(BM_WeaponTableSet);

void BM_BackColorEvt(benchmark::State& state) {
  std::uint32_t w9 = 0x00400000u | 0x08000000u;
  for (auto _ : state) {
    // Makes the compiler treat w9 as changed on each pass, so the lookups can't be folded into
    // constants.
    benchmark::DoNotOptimize(w9);
    benchmark::DoNotOptimize(orvek::gkChangeBackColorEvt(6, 6, 0, 2, false, 0, 0, w9, 0));
    benchmark::DoNotOptimize(orvek::gkChangeBackColorEvt(9, 35, 0, 45, true, 0, 0, w9, 0));
  }
}
BENCHMARK(BM_BackColorEvt);

}  // namespace

BENCHMARK_MAIN();
