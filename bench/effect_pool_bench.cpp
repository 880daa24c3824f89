// The effect walk of the object link pass over the effect table: N live
// works of effect 197 (the effect-id table's last entry), half of them
// linked to a room object's node, with the outbox drained after every index
// (the whole pass is timed, so the figures include its other steps on an
// empty room). Targets: 512 works within 400 us and no allocation per tick;
// an empty table within 25 us; 64 to 512 works in proportion; 512 queued
// requests drained within 200 us. Then the particle pool and spark bursts
// of gun fire, and the world-side spawners, ground marks and light channels.
// Then the bow's bolts: 16 in flight with every projectile hook
// bound within 40 us a tick, a homing projectile within 5 us, no allocation
// per tick after each work's first frame. Then the ambient sprites: 60
// flipbooks and 20 emitters within 60 us a tick, no allocation per tick
// after each work's first frame. Then 64 live blood splats and a
// spray of 448 droplets and a full claw trail. Then the creature effects: 32 works with
// particle works (sand grains, scale clouds, fire sparks) within 40 us a
// tick, no allocation per tick after each work's first frame. Then the
// weather: snow of 850 flakes within 30 us a tick and of 2000 within 70 us
// (step and parts), rain within 10 us, a water ring of radius 64 within 15 us
// and a fan of 225 pieces within 120 us while they fall, no allocation per
// tick after set-up.
// Last, the
// whole pool mixed: pools of 128, 256 and 512 in a table of 512 slots holding
// the effects of the gun range, the ambient, weather, blood, creature and
// spawner rooms, each started again where it ends, particle emitters and
// blood pools, and the children the spawners start, ticked and drained by
// the object link pass (the pass alone timed; the fixture's restarts between
// passes are not). Targets: 1,000 us a tick on one core for 512, no
// allocation per tick after the first two, cost in proportion to the live
// count (us_per_live, the median tick over the works live at a pass's end,
// within 15 % across the three sizes). The machine's CPU model and
// processor count go into the label.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/single_effect_hooks.h"
#include "bridge/projectile_hooks.h"
#include "bridge/world_passes.h"
#include "assets/console_rand.h"
#include "effects/effect_hooks.h"
#include "effects/effect_id_table.h"
#include "effects/effect_claw.h"
#include "assets/matrix.h"
#include "effects/effect_native_records.h"
#include "effects/effect_particles.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "effects/effect_water_ring.h"
#include "effects/effect_weather.h"
#include "effects/effect_wind.h"
#include "enemies/enemy_work.h"
#include "player/water_wave.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"
#include "effects/particle_bursts.h"
#include "effects/world_effect_programs.h"
#include "world/light_pass.h"
#include "fixtures/bare_world.h"
#include "fixtures/mixed_effect_pool.h"
#include "step_timing.h"

namespace {

using namespace orvek;

constexpr std::int32_t kLongestSearch = 197;
constexpr std::uint32_t kLinkedObjects = 8;

// A bare room whose object entities the linked works hang from.
struct Pool {
  fixtures::BareWorld bare;
  World& world = bare.world;

  explicit Pool(std::uint32_t works) {
    world.effect_run = 1;  // effects run whatever the room's flags say
    for (std::uint32_t k = 0; k < kLinkedObjects; ++k)
      world.entity(kEntityObject, k).position = {float(k), 0.0f, float(2 * k)};
    world.eff.resize(works);
    for (std::uint32_t i = 0; i < works; ++i) {
      EffectSlot& slot = world.eff[i];
      slot.sprite.id = kLongestSearch;
      slot.sprite.flg = 1;
      if (i % 2 == 0) {
        slot.sprite.flg |= kEffectLinked;
        slot.lkflg = kEntityObject + 1;
        slot.lkno = i % kLinkedObjects;
        slot.sprite.lox = 0.5f;
      }
    }
    take_effect_outbox();
  }
};

void BM_FullPool(benchmark::State& state) {
  Pool pool(static_cast<std::uint32_t>(state.range(0)));
  for (int i = 0; i < 4; ++i) gkObjLinkSetObjPly(pool.world);  // maps and lists take their sizes
  bench::time_steps(state, "allocs_per_tick", [&] { gkObjLinkSetObjPly(pool.world); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullPool)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_FullPoolEmptyTable(benchmark::State& state) {
  Pool pool(0);
  for (int i = 0; i < 4; ++i) gkObjLinkSetObjPly(pool.world);
  bench::time_steps(state, "allocs_per_tick", [&] { gkObjLinkSetObjPly(pool.world); });
}
BENCHMARK(BM_FullPoolEmptyTable)->Unit(benchmark::kMicrosecond);

// 512 requests of effect 197 queued into an empty table, drained at once.
void BM_FullPoolDrain512Queued(benchmark::State& state) {
  Pool pool(0);
  EF r;
  r.id = kLongestSearch;
  for (auto _ : state) {
    state.PauseTiming();
    pool.world.eff.clear();
    for (std::uint32_t n = 0; n < kEffectSlots; ++n) {
      r.link_slot = n % 2 == 0 ? std::int32_t(kEntityObject) : -1;
      r.link_node = std::int32_t(n % kLinkedObjects);
      queue_effect_request(r);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(pool.world.flush_effect_requests());
  }
  state.SetItemsProcessed(state.iterations() * kEffectSlots);
}
BENCHMARK(BM_FullPoolDrain512Queued)->Unit(benchmark::kMicrosecond);


// The particle pool under load: 85 sets of type 12 (two emitters of
// program 14 each, so 170 emitters on 510 indices) with all six stages
// live, 16,320 points. Targets: one tick of all of them within 350 us, their
// draw records within 0.15 us a billboard, no allocation per tick.
struct LoadedParticles {
  std::unique_ptr<orvek::EffectParticles> pool = orvek::make_effect_particles();
  std::shared_ptr<const orvek::EffectParticles::State> full;
  LoadedParticles() {
    orvek::console_srand(3);
    for (int k = 0; k < 85; ++k)
      pool->set_particle(12, {}, {float(k), 0, 0}, {0, 1, 0}, 0xffc08040u);
    for (int frame = 0; frame < 7; ++frame) tick();
    full = pool->save();
  }
  void tick() {
    for (std::uint32_t i = 0; i < orvek::kParticleIndices; ++i)
      if (pool->particle(i).live) pool->dispatch(i, {}, {}, 0);
  }
};

void BM_ParticleEmittersTick(benchmark::State& state) {
  LoadedParticles loaded;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    loaded.pool->restore(loaded.full);
    const std::uint64_t before = fixtures::allocation_count();
    state.ResumeTiming();
    loaded.tick();
    allocations += fixtures::allocation_count() - before;
  }
  state.counters["points"] = loaded.pool->live_points();
  state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ParticleEmittersTick)->Unit(benchmark::kMicrosecond);

void BM_ParticleBillboards(benchmark::State& state) {
  LoadedParticles loaded;
  loaded.pool->restore(loaded.full);
  loaded.tick();
  std::vector<orvek::ParticleBillboard> billboards;
  std::vector<orvek::SceneLine> lines;
  loaded.pool->draw(billboards, lines, 0, 1.0f);  // the lists take their sizes
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    billboards.clear();
    lines.clear();
    const std::uint64_t before = fixtures::allocation_count();
    loaded.pool->draw(billboards, lines, 0, 1.0f);
    allocations += fixtures::allocation_count() - before;
    benchmark::DoNotOptimize(billboards.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(billboards.size()));
  state.counters["billboards"] = double(billboards.size());
  // Seconds per billboard.
  state.counters["per_billboard"] = benchmark::Counter(
      double(billboards.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ParticleBillboards)->Unit(benchmark::kMicrosecond);

// 64 blood pools spreading: within 20 us a tick.
void BM_ParticleBloodPools(benchmark::State& state) {
  auto pool = orvek::make_effect_particles();
  orvek::BloodPoolParams p;
  p.radius = 1.0f;
  p.drift_scale = 0.07f;
  for (float& s : p.spd) s = 0.5f;
  for (int k = 0; k < 5; ++k) p.srt_dir[k] = 3 * k;
  for (int k = 0; k < 64; ++k) pool->set_blood_pool(&p, {float(k), 0, 0}, k * 1000, 0, {});
  const orvek::EffectParticles::WallTestHook open = [](orvek::NJS_VECTOR) { return false; };
  const auto tick = [&] {
    for (std::uint32_t i = 0; i < 128; ++i) pool->dispatch(i, {}, open, 2);
  };
  tick();  // laid out
  bench::time_steps(state, "allocs_per_tick", tick);
}
BENCHMARK(BM_ParticleBloodPools)->Unit(benchmark::kMicrosecond);

// 50 spark bursts of 16 streaks each, stepped with their lines: within 30 us.
void BM_ParticleSparkBursts(benchmark::State& state) {
  std::vector<orvek::EffectSprite> works(50);
  for (orvek::EffectSprite& w : works) {
    orvek::gkSetEffGunSpark(w, {0, 1, 0}, {0, 0, -1}, 0xffffffffu, 0x00ffffffu, 3);
    w.spark308->params.vtx_num = 16;
    w.spark308->floor = 0;
    w.lines.reserve(16);
  }
  for (orvek::EffectSprite& w : works) orvek::gkEff308(w);  // seeded
  std::vector<orvek::EffectSpark308> seeded;
  for (const orvek::EffectSprite& w : works) seeded.push_back(*w.spark308);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t k = 0; k < works.size(); ++k) *works[k].spark308 = seeded[k], works[k].flg = 1;
    const std::uint64_t before = fixtures::allocation_count();
    state.ResumeTiming();
    for (orvek::EffectSprite& w : works) {
      w.lines.clear();
      orvek::gkEff308(w);
    }
    allocations += fixtures::allocation_count() - before;
  }
  state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ParticleSparkBursts)->Unit(benchmark::kMicrosecond);

// A snapshot of the whole pool and its restore: within 150 us.
void BM_ParticleSaveRestore(benchmark::State& state) {
  LoadedParticles loaded;
  for (auto _ : state) {
    const auto saved = loaded.pool->save();
    loaded.pool->restore(saved);
    benchmark::DoNotOptimize(saved.get());
  }
}
BENCHMARK(BM_ParticleSaveRestore)->Unit(benchmark::kMicrosecond);

// The world-side spawners and placements. A burst of 40 falling drops
// (gkEff_SetPtcl1, one effect work and its extra work): within 5 us. Twenty
// ground marks under twenty actors placed in a tick: within 40 us. The
// light pass over 32 lights of the animation channels 7 to 12: within 15 us.
// Steady ticks allocate nothing; a spawner's one extra work a call is its
// only allocation.
struct PlacedMarks {
  fixtures::BareWorld bare;
  World& world = bare.world;
  static constexpr std::uint32_t kMarks = 20;
  PlacedMarks() {
    bind_effect_world_hooks(world);
    world.eff.resize(kMarks);
    for (std::uint32_t k = 0; k < kMarks; ++k) {
      WorldEntity& actor = world.entity(kEntityCharacter, k);
      actor.has_enemy_work = 1;
      actor.enemy_work.flg = 1;
      actor.node_matrices.resize(4);
      for (BoneMatrix& m : actor.node_matrices) {
        m = {};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        m.m[12] = float(10 * k), m.m[13] = 5.0f, m.m[14] = float(k);
      }
      EffectSprite& w = world.eff[k].sprite;
      w.id = 1;
      w.flg = 0x240081;
      w.type = 1;
      w.lkono = 1;
      w.lkwkp = &actor.enemy_work;
    }
  }
};

void BM_WorldSpawnerBurst(benchmark::State& state) {
  PlacedMarks marks;
  World& world = marks.world;
  std::uint64_t calls = 0, allocations = 0;
  for (auto _ : state) {
    if (++calls % 200 == 0) {
      state.PauseTiming();
      for (EffectSlot& slot : world.eff) slot.sprite.flg = 0;
      state.ResumeTiming();
    }
    const std::uint64_t before = fixtures::allocation_count();
    benchmark::DoNotOptimize(gkEff_SetPtcl1(world, nullptr, {1, 2, 3}, 4, 0));
    allocations += fixtures::allocation_count() - before;
  }
  state.counters["allocs_per_call"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_WorldSpawnerBurst)->Unit(benchmark::kMicrosecond);

void BM_WorldGroundMarksTick(benchmark::State& state) {
  PlacedMarks marks;
  for (std::uint32_t k = 0; k < PlacedMarks::kMarks; ++k) gkEff001(marks.world, k);  // started
  bench::time_steps(state, "allocs_per_tick", [&] {
    for (std::uint32_t k = 0; k < PlacedMarks::kMarks; ++k) gkEff001(marks.world, k);
  });
}
BENCHMARK(BM_WorldGroundMarksTick)->Unit(benchmark::kMicrosecond);

void BM_WorldLightChannels(benchmark::State& state) {
  fixtures::BareWorld bare;
  World& world = bare.world;
  for (std::uint32_t k = 0; k < 32; ++k) {
    RoomLight light;
    light.flags = 3;
    light.words[0] = 7 + k % 6;
    light.words[1] = 8 + k;
    light.values_b[0] = light.values_b[1] = light.values_b[2] = 0.8f;
    world.room_lights.push_back(light);
  }
  bench::time_steps(state, "allocs_per_tick", [&] {
    for (RoomLight& light : world.room_lights) gkControlLight(world, light, true);
  });
}
BENCHMARK(BM_WorldLightChannels)->Unit(benchmark::kMicrosecond);
// One frame of a bolt or projectile as the effect update runs it.
void bench_projectile_frame(EffectSprite& w, const PlayerView& view, void (*routine)(EffectSprite&, const PlayerView&,
                                                                                   std::uint8_t&)) {
  w.opx = w.px, w.opy = w.py, w.opz = w.pz;
  std::uint8_t shown = 0;
  routine(w, view, shown);
}

// 16 bolts of kinds 0 to 3 through a room of 32 walls (beside their way,
// so every sweep tests them all) with the world's hook set; a bolt that
// reaches its impact is launched again. The outbox's requests are dropped
// every tick, as the world's drain would.
void BM_BoltsInFlight(benchmark::State& state) {
  Pool pool(0);
  for (int k = 0; k < 32; ++k) {
    CollisionWall wall;
    wall.flags = kWallActive;
    wall.shape = kWallBox;
    wall.attribute = 0x400;
    wall.x = 200.0f + 10.0f * float(k), wall.z = -50.0f;
    wall.width = 5.0f, wall.height = 20.0f, wall.depth = 100.0f;
    pool.world.room_walls.push_back(wall);
  }
  bind_eff130_hook(make_world_hook_set(pool.world), &pool.world);
  std::vector<EffectSprite> bolts(16);
  const auto launch = [](EffectSprite& b, std::uint32_t k) {
    b = EffectSprite{};
    b.id = 130;
    b.type = static_cast<std::int32_t>(k % 4);
    b.flg = 1;
    b.px = float(k), b.py = 5.0f;
    b.lox = 0.2f, b.loy = 0.1f, b.loz = 1.0f;
  };
  for (std::uint32_t k = 0; k < bolts.size(); ++k) launch(bolts[k], k);
  PlayerView view;
  const auto tick = [&] {
    for (std::uint32_t k = 0; k < bolts.size(); ++k) {
      if (bolts[k].mode0 == 2) launch(bolts[k], k);
      bench_projectile_frame(bolts[k], view, gkEff130);
    }
    effect_outbox().requests.clear();
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  unbind_effect_hooks_of(&pool.world);
}
BENCHMARK(BM_BoltsInFlight)->Unit(benchmark::kMicrosecond);

// One projectile homing on a target that circles ahead of it, relaunched
// when its life ends.
void BM_ProjectileHoming(benchmark::State& state) {
  Pool pool(0);
  ORVEK_ENEMY_WORK target{};
  target.flg = 0x21;
  target.id = 1;
  ProjectileHooks hooks = make_world_hook_set(pool.world);
  hooks.search_near_enemy = [](NJS_VECTOR, int, int&, float&, int& index) {
    index = 0;
    return true;
  };
  hooks.enemy_work = [&target](int) { return &target; };
  bind_eff130_hook(std::move(hooks), &pool.world);
  EffectSprite shot;
  PlayerView view;
  std::uint32_t frame = 0;
  const auto tick = [&] {
    if (shot.flg == 0) {
      shot = EffectSprite{};
      shot.id = 13;
      shot.flg = 1;
      shot.py = 5.0f;
      shot.loz = 3.0f;
    }
    const float a = 0.05f * float(frame++);
    target.cap_p0[0] = target.cap_p1[0] = shot.px + 20.0f * std::sin(a);
    target.cap_p0[1] = 4.0f, target.cap_p1[1] = 6.0f;
    target.cap_p0[2] = target.cap_p1[2] = shot.pz + 40.0f;
    bench_projectile_frame(shot, view, gkEff013);
    effect_outbox().requests.clear();
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  unbind_effect_hooks_of(&pool.world);
}
BENCHMARK(BM_ProjectileHoming)->Unit(benchmark::kMicrosecond);

// 64 live blood splats (301) thrown at a wall of boxes and relaunched when
// they have faded: each frame throws, flies, lands or grows, runs down and
// fades some of them. Target: 20 us a tick, no allocation.
void BM_BloodSplats(benchmark::State& state) {
  std::vector<CollisionWall> walls;
  for (int k = 0; k < 8; ++k) {
    CollisionWall wall;
    wall.flags = kWallActive;
    wall.shape = kWallBox;
    wall.x = -80.0f + 20.0f * float(k), wall.z = -62.0f;
    wall.width = 20.0f, wall.height = 100.0f, wall.depth = 2.0f;
    walls.push_back(wall);
  }
  int owner = 0;
  bind_effect_wall_set(&walls, 100.0f, &owner);
  std::vector<EffectSprite> splats(64);
  const auto launch = [](EffectSprite& w, std::uint32_t k) {
    w = EffectSprite{};
    w.id = 301;
    w.type = static_cast<std::int32_t>(k % 3);
    w.flg = 1;
    w.px = float(k % 16) * 4.0f - 32.0f, w.py = 30.0f, w.pz = -10.0f;
    w.bsx = w.bsy = 0.3f;
  };
  for (std::uint32_t k = 0; k < splats.size(); ++k) launch(splats[k], k);
  PlayerView view;
  const auto tick = [&] {
    for (std::uint32_t k = 0; k < splats.size(); ++k) {
      if (splats[k].flg == 0) launch(splats[k], k);
      std::uint8_t shown = 0;
      gkEff301(splats[k], view, shown);
    }
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  unbind_effect_hooks_of(&owner);
}
BENCHMARK(BM_BloodSplats)->Unit(benchmark::kMicrosecond);

// A spray of row 2 (311): 448 droplets in 16 blocks from a joint, 448 parts
// a tick; started again when it has faded. Target: 40 us a tick, no
// allocation after the first frame.
void BM_BloodSpray311(benchmark::State& state) {
  int owner = 0;
  BoneMatrix joint;
  matrix_unit(joint.m);
  bind_effect_node_matrix_hook(
      [&joint](std::uint32_t, std::uint32_t, std::uint32_t, BoneMatrix& m) {
        m = joint;
        return true;
      },
      &owner);
  std::int32_t next = 0;
  bind_extra_effect_work_hooks([&next] { return next++ & 511; }, [](std::int32_t) {}, &owner);
  EffectSprite spray;
  const auto start = [&] { wnSetEffBlood2(spray, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 2); };
  start();
  const auto tick = [&] {
    if (!gkEff30b(spray)) {
      spray.parts.clear();
      start();
      gkEff30b(spray);  // a fresh spray's first frame reserves its blocks
    }
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  state.counters["parts"] = static_cast<double>(spray.parts.size());
  unbind_effect_hooks_of(&owner);
}
BENCHMARK(BM_BloodSpray311)->Unit(benchmark::kMicrosecond);

// A full claw trail (307): 17 samples, 15 segments of 8 sub-steps, 120
// ribbon parts a tick; the trail is frozen after sampling so that it never
// fades. Target: 15 us a tick, no allocation.
void BM_ClawTrail(benchmark::State& state) {
  int owner = 0;
  BoneMatrix node;
  matrix_unit(node.m);
  bind_effect_node_matrix_hook(
      [&node](std::uint32_t, std::uint32_t, std::uint32_t, BoneMatrix& m) {
        matrix_rotate_y(node.m, 0x400);
        m = node;
        return true;
      },
      &owner);
  EffectSprite trail;
  const std::int32_t link[5] = {0, 1, 0, 0, -1};
  set_native_effect_307(trail, link, static_cast<std::int32_t>(0x80FF4020u), 17, std::bit_cast<std::int32_t>(1.0f),
                        std::bit_cast<std::int32_t>(4.0f));
  PlayerView view;
  view.world_flg = 0x10;
  for (int i = 0; i < 17; ++i) gkEff307(trail, view);
  EffectClawPlane307 sampled = *trail.claw_plane307;
  const auto tick = [&] {
    *trail.claw_plane307 = sampled;  // a copy of the record: no allocation
    gkEff307(trail, view);
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  state.counters["parts"] = static_cast<double>(trail.parts.size());
  unbind_effect_hooks_of(&owner);
}
BENCHMARK(BM_ClawTrail)->Unit(benchmark::kMicrosecond);

}  // namespace


namespace {

// 60 flipbook sprites (looping flames, glows and steam, and strips that end
// and start again) and 20 emitters that request their children, each run
// through the effect-id table as the effect pass does; the children queued
// are dropped after the tick.
void BM_AmbientSprites(benchmark::State& state) {
  struct Kind {
    std::int32_t id, type;
  };
  constexpr Kind kSprites[] = {{121, 0}, {8, 1},  {8, 2},   {117, 1}, {173, 68}, {185, 2}, {200, 1}, {201, 1},
                               {176, 0}, {163, 1}, {10, 0}, {151, 0}, {155, 1}, {157, 0}, {159, 1}, {161, 2},
                               {167, 0}, {169, 2}, {171, 3}, {180, 1}, {188, 0}, {191, 0}, {195, 2}, {196, 3},
                               {128, 1}, {131, 0}, {132, 2}, {11, 1},  {14, 0},  {15, 5}};
  constexpr Kind kEmitters[] = {{152, 2}, {154, 1}, {166, 1}, {179, 2}, {183, 1}, {187, 3}, {190, 1},
                                {206, 2}, {222, 1}, {231, 1}, {103, 1}, {101, 0}, {164, 5}, {150, 3},
                                {156, 2}, {158, 2}, {192, 1}, {194, 2}, {214, 1}, {215, 3}};
  std::vector<EffectSprite> works;
  std::vector<EffectRoutine> routines;
  const auto start = [](EffectSprite& w, const Kind& k, std::uint32_t n) {
    w = EffectSprite{};
    w.id = k.id;
    w.type = k.type;
    w.flg = 1;
    w.px = float(n % 10) * 10.0f, w.py = 50.0f, w.pz = float(n / 10) * 10.0f;
    w.sx = w.sy = w.sz = 4.0f;
    w.lkono = 4;
  };
  std::vector<Kind> kinds;
  for (std::uint32_t n = 0; n < 60; ++n) kinds.push_back(kSprites[n % std::size(kSprites)]);
  for (const Kind& k : kEmitters) kinds.push_back(k);
  works.resize(kinds.size());
  for (std::uint32_t n = 0; n < kinds.size(); ++n) {
    start(works[n], kinds[n], n);
    routines.push_back(find_effect_routine(static_cast<std::uint32_t>(kinds[n].id))->routine);
  }
  PlayerView view;
  const auto tick = [&] {
    for (std::uint32_t n = 0; n < works.size(); ++n) {
      EffectSprite& w = works[n];
      // An ended work, or a one-shot emitter gone idle, starts again.
      if (w.flg == 0 || (n >= 60 && w.id != 101 && w.type == 0 && w.mode1 == 0)) start(w, kinds[n], n);
      std::uint8_t shown = 0;
      routines[n](w, view, shown);
    }
    effect_outbox().requests.clear();
  };
  for (int i = 0; i < 64; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  take_effect_outbox();
}
BENCHMARK(BM_AmbientSprites)->Unit(benchmark::kMicrosecond);

// 32 creature effects that keep particle works in their extra works: sand
// grains (254), scale clouds (260) and fire sparks (264), each started again
// when it ends, against a player that stands among them. A work's first
// frame takes its extra work; the allocations of the other frames are
// counted apart.
void BM_CreatureEffects(benchmark::State& state) {
  const void* owner = &state;
  EffectCallbacks cb;
  ORVEK_ENEMY_PLAYER player{};
  player.hp = 1000000;
  cb.read_player = [&player](ORVEK_ENEMY_PLAYER& out) {
    out = player;
    return true;
  };
  cb.write_player = [&player](const ORVEK_ENEMY_PLAYER& in) { player = in; };
  cb.player_capsule = [](ORVEK_ENEMY_CAPSULE& c) {
    c.p0 = {0, 0, 0}, c.p1 = {0, 15, 0}, c.r = 2.0f;
    return true;
  };
  bind_effect_callbacks(std::move(cb), owner);
  std::int32_t next = 0;
  bind_extra_effect_work_hooks([&next] { return next++ & 511; }, [](std::int32_t) {}, owner);
  constexpr std::int32_t kIds[] = {254, 260, 264};
  std::vector<EffectSprite> works(32);
  std::vector<EffectRoutine> routines;
  for (std::uint32_t n = 0; n < works.size(); ++n)
    routines.push_back(find_effect_routine(static_cast<std::uint32_t>(kIds[n % 3]))->routine);
  const auto start = [&](std::uint32_t n) {
    EffectSprite& w = works[n];
    std::vector<CustomEffectPart> parts = std::move(w.parts);
    w = EffectSprite{};
    w.parts = std::move(parts);
    w.id = kIds[n % 3];
    w.type = static_cast<std::int32_t>(n % 2);
    w.flg = 1;
    w.px = float(n % 8) * 2.0f, w.py = 2.0f, w.pz = float(n / 8) * 2.0f;
    w.sx = w.sy = w.sz = 0.5f;
    w.bsx = w.bsy = w.bsz = 0.2f;
  };
  for (std::uint32_t n = 0; n < works.size(); ++n) start(n);
  PlayerView view;
  view.world_flg = 0x10;
  std::uint64_t first_frames = 0, all = 0;
  const auto tick = [&] {
    const std::uint64_t tick_before = fixtures::allocation_count();
    for (std::uint32_t n = 0; n < works.size(); ++n) {
      EffectSprite& w = works[n];
      const bool first = w.flg == 0 || w.mode0 == 0;
      const std::uint64_t before = fixtures::allocation_count();
      if (w.flg == 0) start(n);
      w.parts.clear();
      std::uint8_t shown = 0;
      routines[n](w, view, shown);
      if (first) first_frames += fixtures::allocation_count() - before;
    }
    effect_outbox().requests.clear();
    all += fixtures::allocation_count() - tick_before;
  };
  for (int i = 0; i < 64; ++i) tick();
  first_frames = all = 0;
  const std::uint64_t steps = bench::time_steps(state, "allocs_per_tick", tick);
  if (steps) state.counters["allocs_after_first_frame"] = double(all - first_frames) / double(steps);
  unbind_effect_hooks_of(owner);
  take_effect_outbox();
}
BENCHMARK(BM_CreatureEffects)->Unit(benchmark::kMicrosecond);

// The weather's works beside a pool of numbered slots.
void bind_weather_slots(std::vector<std::uint8_t>& taken) {
  taken.assign(512, 0);
  bind_extra_effect_work_hooks(
      [&taken]() -> std::int32_t {
        for (std::int32_t i = 0; i < 512; ++i)
          if (!taken[i]) return taken[i] = 1, i;
        return -1;
      },
      [&taken](std::int32_t slot) { taken[static_cast<std::size_t>(slot)] = 0; }, &taken);
}

void BM_WeatherSnow(benchmark::State& state) {
  std::vector<std::uint8_t> taken;
  bind_weather_slots(taken);
  effect_wind_state() = EffectWind{};
  effect_wind_state().strength = 1.5f;
  effect_wind_state().direction = 0x1800;
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite w;
  w.id = 219, w.flg = 1, w.type = 1, w.sx = w.sy = 10.0f;
  w.ax = 32760;
  std::uint8_t shown = 0;
  gkEff219(w, view, shown);
  if (state.range(0) != 850) {
    // A larger record in place of the routine's 850 flakes.
    auto big = make_effect_snow(static_cast<std::int32_t>(state.range(0)));
    set_effect_snow_box(*big, 0, 0, 0, 65, 65, 65);
    w.snow = big;
  }
  const auto tick = [&] {
    w.parts.clear();
    ExecEff5SnowRect(*w.snow);
    DrawEff5SnowRect(w, *w.snow);
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  state.counters["flakes"] = static_cast<double>(w.parts.size());
  w = EffectSprite{};
  unbind_effect_hooks_of(&taken);
  effect_wind_state() = EffectWind{};
}
BENCHMARK(BM_WeatherSnow)->Arg(850)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_WeatherRain(benchmark::State& state) {
  std::vector<std::uint8_t> taken;
  bind_weather_slots(taken);
  effect_wind_state() = EffectWind{};
  effect_wind_state().strength = 1.0f;
  PlayerView view;
  view.world_flg = 0x10;
  view.draw_st = 8;
  EffectSprite w;
  w.id = 100, w.flg = 1;
  std::uint8_t shown = 0;
  gkEff100(w, view, shown);
  const auto tick = [&] {
    w.lines.clear();
    gkEff100(w, view, shown);
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  w = EffectSprite{};
  unbind_effect_hooks_of(&taken);
  effect_wind_state() = EffectWind{};
}
BENCHMARK(BM_WeatherRain)->Unit(benchmark::kMicrosecond);

void BM_FanPiecesFalling(benchmark::State& state) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite fan;
  fan.id = 113, fan.flg = 1, fan.type = 1;
  fan.py = 200.0f;
  std::uint8_t shown = 0;
  take_effect_outbox();
  gkEff113(fan, view, shown);
  const std::vector<EF> requests = take_effect_outbox().requests;
  std::vector<EffectSprite> pieces(requests.size());
  const auto start = [&] {
    for (std::size_t k = 0; k < requests.size(); ++k) {
      EffectSprite& p = pieces[k];
      p = EffectSprite{};
      const EF& r = requests[k];
      p.id = 114, p.flg = 1, p.mdlver = r.mdlver;
      p.px = r.px, p.py = r.py, p.pz = r.pz, p.ax = r.ax, p.ay = r.ay;
      p.bsx = p.bsy = p.bsz = r.sx;
      p.lox = r.lox, p.loy = r.loy, p.loz = r.loz;
      p.parts.reserve(2);
    }
  };
  start();
  std::int32_t frames = 0;
  const auto tick = [&] {
    // Lifted back before any piece falls below its end, so all 225 keep falling.
    if (++frames % 120 == 0)
      for (std::size_t k = 0; k < pieces.size(); ++k) pieces[k].py = requests[k].py, pieces[k].vy = requests[k].loy;
    for (EffectSprite& p : pieces) {
      p.parts.clear();
      gkEff114(p, view, shown);
    }
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
  state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_FanPiecesFalling)->Unit(benchmark::kMicrosecond);

// A water ring of radius 64 written into a 256 x 256 wave grid, every frame
// at that radius (its growth held at 0), its height kept above 0.
void BM_WaterRingRadius64(benchmark::State& state) {
  WaveGrid grid;
  grid.width = grid.depth = 256;
  grid.heights.assign(256 * 256, 0.0f);
  grid.built = true;
  const WaterRingView view{0x40, 0};
  EffectSprite ring;
  ring.id = 108, ring.flg = 1, ring.lkono = 10;
  ring.px = ring.pz = 128.0f;
  step_water_ring(ring, view, grid);
  set_water_ring_radius(ring, 64.0f);
  const auto tick = [&] {
    set_water_ring_growth(ring, 0.0f);
    ring.sy = 1.0f;
    step_water_ring(ring, view, grid);
  };
  for (int i = 0; i < 4; ++i) tick();
  bench::time_steps(state, "allocs_per_tick", tick);
}
BENCHMARK(BM_WaterRingRadius64)->Unit(benchmark::kMicrosecond);

// ---- The whole pool mixed ----

std::string pool_machine_label() {
  std::ifstream cpu("/proc/cpuinfo");
  std::string line, model = "unknown CPU";
  while (std::getline(cpu, line))
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  return model + ", nproc " + std::to_string(std::thread::hardware_concurrency());
}

void BM_FullPoolMix(benchmark::State& state) {
  fixtures::MixedEffectPool pool(static_cast<std::uint32_t>(state.range(0)));
  for (int i = 0; i < 2; ++i) pool.tick();  // the first frames and the lists' sizes
  // The pass alone is timed: the restarts of the mix and the particle sets
  // are the fixture's, though what they allocate counts.
  bench::time_steps(
      state, "allocs_per_tick", [&] { gkObjLinkSetObjPly(pool.world); }, [&] { pool.settle(); });
  state.counters["emitters"] = pool.world.particles->live_emitters();
  state.counters["blood_pools"] = pool.world.particles->live_blood_pools();
  // The works live at the end of a pass and the children among them, over
  // 64 more ticks, and the median tick's cost per live work.
  constexpr int kCounted = 64;
  double live = 0, children = 0;
  for (int i = 0; i < kCounted; ++i) {
    gkObjLinkSetObjPly(pool.world);
    live += pool.live(), children += pool.children();
    pool.settle();
  }
  live /= kCounted, children /= kCounted;
  state.counters["live"] = live;
  state.counters["children"] = children;
  if (state.counters.count("median_us")) state.counters["us_per_live"] = state.counters["median_us"] / live;
  state.counters["mix_works"] = pool.works;
  state.counters["mix_size"] = double(pool.mix.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(pool_machine_label());
  take_effect_outbox();
}
BENCHMARK(BM_FullPoolMix)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
