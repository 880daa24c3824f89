// The weapon code's hot paths in a crowded fake combat world: one shot
// against 128 enemies whose hits go through 8-entry capsule lists in a room
// of 400 box walls, the same shot resolved on a temporary combat work (as
// the player pass does per flying shot per tick), and one weapon pass of a
// handgun held aimed and firing. Allocations per call are counted with a
// replaced global operator new.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"

namespace {

using orvek::NJS_VECTOR;

// Weapon 13 resolves its hits through the enemies' capsule lists.
constexpr std::int32_t kCapsuleWeapon = 13;

// 128 enemies on a 16 x 8 grid ahead of the player (-z), one unit apart
// across the line of fire (the shot leaves the right hand at x -5.2), and
// 400 thin walls beside it, so that every wall is swept and none blocks.
void crowd(fixtures::CombatWorld& world) {
  for (std::uint32_t k = 0; k < 128; ++k) {
    const float x = static_cast<float>(k % 16) - 13.0f;
    const float z = -20.0f - static_cast<float>(k / 16) * 8.0f;
    fixtures::CombatEnemy& e = world.add_enemy({x, 0, z}, static_cast<std::uint16_t>(k + 1));
    // Eight entries: four capsules between the joints and four spheres
    // around them (jnt_a, jnt_b, radius x 10[, offset x 10]), then the end.
    e.capsules = {0, 1, 15, 1, 2, 12, 0, 2, 10, 1, 2, 8,
                  0, 0, 12, 0, 10, 0,  1, 1, 10, 5, 0, 0, 2, 2, 10, 0, -5, 0, 2, 2, 8, 0, 20, 0,
                  0, 0, 0};
    e.work.cap_list = e.capsules.data();
  }
  for (std::uint32_t k = 0; k < 400; ++k) {
    const float x = static_cast<float>(k % 20) * 10.0f + 60.0f;
    const float z = -static_cast<float>(k / 20) * 10.0f;
    world.add_wall({x, -10, z - 1}, {x + 1, 50, z});
  }
}

struct Rig {
  fixtures::CombatWorld world;
  ORVEK_COMBAT_SERVICES services{};
  ORVEK_COMBAT_WORK* work = nullptr;

  explicit Rig(std::int32_t weapon) {
    crowd(world);
    services = world.services();
    work = orvek::weapon_work_create(&world.tables, &services);
    orvek::reset_weapon_run_state();
    world.bind_motions(work->plp);
    orvek::gkInitPlayer(work);
    work->plp.mtn_no = 42;
    orvek::gkSetWeapon(work, weapon);
    world.pose(work->plp);
  }
  ~Rig() { orvek::weapon_work_destroy(work); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
};

void BM_CheckShotAtari(benchmark::State& state) {
  Rig rig(kCapsuleWeapon);
  ORVEK_GA_WORK shot{};
  orvek::gkSetShot(rig.work, &shot, kCapsuleWeapon);
  // The damage a hit leaves in an enemy's work is put back after each shot,
  // so that every shot meets the same crowd.
  std::vector<ORVEK_ENEMY_WORK> fresh;
  for (const fixtures::CombatEnemy& e : rig.world.enemies) fresh.push_back(e.work);
  std::int64_t hits = 0;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    ORVEK_GA_WORK copy = shot;
    hits += orvek::gkCheckShotAtari(rig.work, &copy);
    state.PauseTiming();
    std::size_t k = 0;
    for (fixtures::CombatEnemy& e : rig.world.enemies) e.work = fresh[k++];
    rig.world.sparks.clear();
    rig.world.effects.clear();
    state.ResumeTiming();
  }
  state.counters["allocs_per_shot"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CheckShotAtari)->Unit(benchmark::kMicrosecond);

// allocs_per_call counts operator new only: the 9328-byte temporary itself is
// one calloc and one free per call on top of it.
void BM_ResolveShotRecord(benchmark::State& state) {
  Rig rig(kCapsuleWeapon);
  ORVEK_GA_WORK shot{};
  orvek::gkSetShot(rig.work, &shot, kCapsuleWeapon);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    ORVEK_GA_WORK copy = shot;
    benchmark::DoNotOptimize(orvek::resolve_shot_record(&rig.world.tables, &rig.services, &rig.world.sys, &copy));
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResolveShotRecord)->Unit(benchmark::kMicrosecond);

// The temporary's own cost: the same call with the table and room empty.
void BM_ResolveShotRecordEmptyRoom(benchmark::State& state) {
  fixtures::CombatWorld world;
  const ORVEK_COMBAT_SERVICES services = world.services();
  ORVEK_GA_WORK shot{};
  shot.wpn_no = kCapsuleWeapon;
  shot.mzl[1] = shot.start[1] = 13;
  shot.dir[2] = -1000;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    ORVEK_GA_WORK copy = shot;
    benchmark::DoNotOptimize(orvek::resolve_shot_record(&world.tables, &services, &world.sys, &copy));
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResolveShotRecordEmptyRoom)->Unit(benchmark::kMicrosecond);

// Handgun aimed with fire held and released in turns, the body posed before
// each pass as the controller does; enemies are revived when the shots kill
// them so that the pass keeps finding targets.
void BM_WeaponPass(benchmark::State& state) {
  Rig rig(3);
  rig.world.infinite = true;
  ORVEK_COMBAT_OUTPUT out{};
  std::uint32_t previous = 0, tick = 0;
  // Raise the weapon before measuring.
  for (int t = 0; t < 20; ++t) {
    rig.world.sys.held = 0x10;
    rig.world.sys.pressed = t == 0 ? 0x10 : 0;
    rig.world.pose(rig.work->plp);
    orvek::weapon_work_tick(rig.work, &rig.world.sys, &out);
  }
  previous = 0x10;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    const std::uint32_t held = 0x10 | ((++tick / 4) % 2 ? 0x100u : 0u);
    rig.world.sys.held = held;
    rig.world.sys.pressed = held & ~previous;
    previous = held;
    rig.world.pose(rig.work->plp);
    orvek::weapon_work_tick(rig.work, &rig.world.sys, &out);
    state.PauseTiming();
    for (fixtures::CombatEnemy& e : rig.world.enemies) e.work.hp = 100;
    rig.world.effects.clear();
    rig.world.sounds.clear();
    rig.world.sparks.clear();
    rig.world.lights.clear();
    rig.world.motions.clear();
    state.ResumeTiming();
  }
  state.counters["allocs_per_pass"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
  state.counters["fires"] = out.fires;
}
BENCHMARK(BM_WeaponPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
