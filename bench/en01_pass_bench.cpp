// The enemy pass over standing enemy-01 groups (main work, upper body, head,
// arms, legs and, for the first, the room's parent): eighteen groups with
// constant service doubles (the enemy code alone, its services answering at
// once), and the sample disc's RM_1070 on a real World (the bridge's pass
// with its services and posing). Reported per pass over 10,000 passes:
// median, p99 and max time, the passes over 500 µs, and the heap allocations
// per pass (counted with the shared replaced global operator new). The
// damage storm hits every group on six objects each pass with a spread
// weapon's row, as shotgun blasts and explosions do, and counts the effect
// requests the hits make.
// The chase scenarios have the eighteen groups notice and chase a player
// walking a circle around them, with the enemy code alone (counting its line
// tests and route queries per pass) and on RM_1070's real World. Then the
// joint blood of one hit on a 42-object model: its ranking of the joints by
// distance, and the whole call. Last, grab and parts: one group holds and
// bites the player while every group's head, arms, legs and cap fly and a
// worm rides the player (the enemy code alone, counting joint writes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_services.h"
#include "bridge/zonzon_services.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_children.h"
#include "enemies/en01_data.h"
#include "enemies/en01_subparts.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_registration.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_players.h"
#include "sample_disc_support.h"
#include "world/world.h"

namespace {

using orvek::NJS_VECTOR;

constexpr int kGroups = 18;
constexpr int kPasses = 10000;

void unit_at(float* m, float x, float y, float z) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

struct StandingGroups {
  static inline StandingGroups* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<EN01_EXP0> records;

  StandingGroups() {
    current = this;
    services.report = [](const char*) {};
    services.random = [] { return 0x2345; };
    services.gkSetMotion = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    services.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 18; };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      unit_at(m, w->px, w->py + static_cast<float>(joint), w->pz);
      return 1;
    };
    services.control_point = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, const NJS_VECTOR* p, NJS_VECTOR* out) {
      *out = {w->px + p->x, w->py + static_cast<float>(joint) + p->y, w->pz + p->z};
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->pz = 40.0f;
      return 1;
    };
    services.player_set = [](const ORVEK_ENEMY_PLAYER*) {};
    services.player_node_matrix = [](std::int32_t, float* m) {
      unit_at(m, 0.0f, 8.0f, 40.0f);
      return 1;
    };
    services.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.system_flags = [](std::int32_t) -> std::uint32_t { return 0x140; };
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                       std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) {
      return i >= 0 && i < 128 ? current->table.ene[i] : nullptr;
    };
    services.world_alloc = [](std::uint32_t) -> void* { return &current->records.emplace_back(); };
    services.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
    services.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t,
                                      ORVEK_ENEMY_SERVICES*) {};
    services.choose_target = [](ORVEK_ENEMY_WORK*) {};
    services.gkControlMask = [](ORVEK_ENEMY_WORK*) {};

    callbacks.create_child = [](ORVEK_ENEMY_WORK* owner, std::int32_t id, std::int32_t) -> ORVEK_ENEMY_WORK* {
      StandingGroups& g = *current;
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 0x81;
      spawn.id = static_cast<std::uint16_t>(id);
      spawn.px = owner->px;
      spawn.pz = owner->pz;
      return orvek_enemy_register(&g.table, &g.works.emplace_back(), &spawn, 0, -1, &g.services);
    };
    callbacks.gkEne_SetCallFunc = [](std::int32_t id) {
      static constexpr ORVEK_ENEMY_ROUTINE kChildren[] = {&gkEne01Head, &gkEne01Arm,  &gkEne01Leg,   &gkEne01Cap,
                                                          &gkEne01Worm, &gkEne01Bom, &gkEne01Scope, &gkEne01Parent};
      if (id >= 31 && id <= 38) orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id),
                                                              kChildren[id - 31]);
    };
    callbacks.enemy_bind_model_slot = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t) {};
    callbacks.object_window_shift = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = {0.0f, node == 0 ? 8.0f : 1.0f, 0.0f};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    };
    callbacks.floor_find_shape3 = [](std::int32_t, float, float, ORVEK_WALL*) { return 0; };
    callbacks.gkCheckWater = [](const NJS_VECTOR*) -> std::uint8_t { return 0; };
    context.table = &table;
    context.services = &services;
    context.callbacks = &callbacks;
    orvek_en01_fill_data(&data);
    orvek_enemy_fill_dispatch(&dispatch);

    for (int i = 0; i < kGroups; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 1;
      spawn.px = static_cast<float>(i % 6) * 12.0f;
      spawn.pz = static_cast<float>(i / 6) * 12.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, i, &services);
    }
  }
  ~StandingGroups() { current = nullptr; }

  // The chase: the player walks a circle of radius 30 around the groups,
  // one degree per pass; every body sees it, plans its route and walks.
  static inline float player_x = 0.0f, player_z = 40.0f;
  static inline std::uint64_t line_tests = 0, route_queries = 0;
  void chase() {
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->px = player_x;
      p->pz = player_z;
      p->hp = 100;
      return 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      unit_at(m, player_x, 8.0f, player_z);
      return 1;
    };
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                       std::int32_t, ORVEK_WALL*, std::int32_t*) {
      ++line_tests;
      return 0;
    };
    services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 60; };
    services.wall_in_way = [](const NJS_VECTOR*, std::uint32_t, float, float) { return 0; };
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    services.enemy_se_playing = [](std::int32_t, std::int32_t) { return 0; };
    callbacks.view_cone_angle = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                   std::int32_t* out) {
      *out = 0;
      return 1;
    };
    callbacks.zone_of_point = [](const NJS_VECTOR* p) {
      ++route_queries;
      return static_cast<std::int32_t>(p->x / 50.0f) & 7;
    };
    callbacks.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
      ++route_queries;
      *out = *to;
      return 255;
    };
    callbacks.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
    callbacks.node_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    callbacks.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {};
    callbacks.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = {0.0f, 0.0f, 0.05f};
    };
    callbacks.map_motion_frame = [](std::int32_t, std::int32_t n, std::int32_t frame) { return (frame >> 16) % n; };
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.node_clear_xz = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.gkEne_GetTranslateMtn = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
  }
  static void walk_player(int step) {
    const double a = step * 3.14159265358979323846 / 180.0;
    player_x = 30.0f + static_cast<float>(std::sin(a) * 30.0);
    player_z = 12.0f + static_cast<float>(std::cos(a) * 30.0);
  }

  void pass() {
    orvek_en01_set_context(&context);
    orvek_en01_set_data(&data);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
};

// Times kPasses runs of `pass` and sets the counters.
template <typename Pass>
void time_passes(benchmark::State& state, Pass&& pass) {
  std::vector<double> micros(kPasses);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kPasses; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    allocations = fixtures::allocation_count() - before;
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[kPasses / 2];
  state.counters["p99_us"] = micros[kPasses * 99 / 100];
  state.counters["max_us"] = micros.back();
  // The passes over the family's 500 µs budget: on a loaded machine the max
  // is a preempted pass, the count says how often that happened.
  state.counters["over_500us"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 500.0));
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
}

void BM_En01PassStandingGroupsEnemyCodeAlone(benchmark::State& state) {
  StandingGroups groups;
  for (int warm = 0; warm < 4; ++warm) groups.pass();  // initialisation and the children's first frames
  time_passes(state, [&groups] { groups.pass(); });
  state.counters["works"] = static_cast<double>(groups.table.ene_n);
}
BENCHMARK(BM_En01PassStandingGroupsEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The groups under fire: the family's damage services answer at once and
// count the effect requests.
struct DamageStorm : StandingGroups {
  static inline std::uint64_t effects = 0;
  ORVEK_ZONZON_SERVICES shared{};
  DamageStorm() {
    callbacks.gkEne_CalcDamage = &gkEne_CalcDamage;
    callbacks.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      return static_cast<std::int32_t>(effects++ & 0x1FF);
    };
    callbacks.effect_slot_write2 = [](std::int32_t, std::uint32_t, const void*) {};
    // The blood and flesh go through the shared enemy routines, as the
    // bridge forwards them; their effect starts are the requests counted.
    callbacks.link_blood = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float) {};
    callbacks.gkEne_SetBlood = [](ORVEK_ENEMY_WORK* w, std::int32_t type, const void* table) {
      gkEne_SetBlood(w, static_cast<std::uint8_t>(type), table);
    };
    callbacks.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK* w, std::int32_t type, const NJS_VECTOR* at, std::int32_t angle) {
      NJS_VECTOR copy = at ? *at : NJS_VECTOR{};
      gkEne_SetBlood2(w, static_cast<std::uint8_t>(type), &copy, static_cast<std::int16_t>(angle));
    };
    callbacks.gkEne_SetBlood4 = &gkEne_SetBlood4;
    callbacks.gkEne_SetBlood3 = &gkEne_SetBlood3;
    callbacks.gkEne_SetNikuhenEffect = &gkEne_SetNikuhenEffect;
    callbacks.gkEne_SetNikuhenEffect2 = &gkEne_SetNikuhenEffect2;
    callbacks.gkEne_SetSanEffect = &gkEne_SetSanEffect;
    callbacks.blood_pool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*, std::int32_t) {
      ++effects;
      return 1;
    };
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) {
      return static_cast<std::int32_t>(effects++ & 0x1FF);
    };
    shared.effect_slot_write = [](std::int32_t, const void*) {};
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) { w->pz += w->spd; };
    callbacks.stair_area_ahead = [](ORVEK_ENEMY_WORK*, float, ORVEK_WALL*, std::int32_t*) { return 0; };
    callbacks.floor_find_shape2 = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL*) {
      return 0;
    };
    callbacks.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
  }
  void storm_pass() {
    orvek_zonzon_set_services(&shared);
    pass();
    orvek_zonzon_set_services(nullptr);
  }
  // Every group's main work takes six hits; its hit points stay up so the
  // storm goes on for the whole run.
  void hit(std::int32_t weapon) {
    for (int i = 0; i < kGroups; ++i) {
      ORVEK_ENEMY_WORK& w = works[static_cast<std::size_t>(i)];
      w.flg |= 0x4u;
      w.wpnr_no = weapon;
      for (int node = 1; node <= 6; ++node) w.dam[node] = 4;
      w.dmflg |= 0x70u;
      w.dvz = -1.0f;
      w.hp = 1000;
    }
  }
};

void BM_En01PassDamageStormEnemyCodeAlone(benchmark::State& state) {
  DamageStorm storm;
  for (int warm = 0; warm < 4; ++warm) storm.storm_pass();
  DamageStorm::effects = 0;
  const auto weapon = static_cast<std::int32_t>(state.range(0));
  time_passes(state, [&storm, weapon] {
    storm.hit(weapon);
    storm.storm_pass();
  });
  state.counters["effect_requests_per_pass"] = static_cast<double>(DamageStorm::effects) / kPasses;
  int hurt = 0;
  for (int i = 0; i < kGroups; ++i) hurt += storm.works[static_cast<std::size_t>(i)].mode0 >= 3 ? 1 : 0;
  state.counters["groups_hurt_or_dead"] = hurt;
  state.counters["works"] = static_cast<double>(storm.table.ene_n);
}
// Weapon 8: the spread row with the strongest bands; weapon 12: the other
// row that reaches far (a flame row such as 16 has no combat row and sums
// no damage).
BENCHMARK(BM_En01PassDamageStormEnemyCodeAlone)->Arg(8)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_1070 as the sample disc holds it: the groups stand on the family's
// textured body with its split-pair library, built the way a room entry
// builds its World (which sets the enemies up).
struct DiscRoom : benchsupport::DiscRoomWorld {
  DiscRoom() : DiscRoomWorld(fixtures::kSampleEnemy01FullRoom) {}
};

void BM_En01PassRealWorld(benchmark::State& state) {
  DiscRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
  state.counters["posed_actors"] = static_cast<double>(world.room_actors.size());
}
BENCHMARK(BM_En01PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_En01PassChaseEnemyCodeAlone(benchmark::State& state) {
  StandingGroups groups;
  groups.chase();
  for (int warm = 0; warm < 4; ++warm) groups.pass();
  int step = 0;
  StandingGroups::line_tests = StandingGroups::route_queries = 0;
  time_passes(state, [&groups, &step] {
    StandingGroups::walk_player(step++);
    groups.pass();
  });
  int chasing = 0;
  for (const ORVEK_ENEMY_WORK& w : groups.works) chasing += w.id == 1 && !(w.flg & 0x80u) && w.mode2 != 0;
  state.counters["works"] = static_cast<double>(groups.table.ene_n);
  state.counters["bodies_off_standing"] = chasing;
  state.counters["line_tests_per_pass"] = static_cast<double>(StandingGroups::line_tests) / kPasses;
  state.counters["route_queries_per_pass"] = static_cast<double>(StandingGroups::route_queries) / kPasses;
}
BENCHMARK(BM_En01PassChaseEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The chase on the disc room's real World: the player walks a circle of
// radius 30 around its spawn, one degree per pass.
void BM_En01PassChaseRealWorld(benchmark::State& state) {
  DiscRoom room;
  orvek::World& world = *room.world;
  // The player's body, so that the bodies can see it, and its joints where
  // the player's own pass would pose them: upright over its position.
  static const orvek::PlayerAsset player(fixtures::sample_player_record(0), false);
  world.bind_player_asset(&player);
  world.player_matrices.assign(player.rest_poses.size(), orvek::BoneMatrix{});
  const auto place_player = [&] {
    for (std::size_t n = 0; n < world.player_matrices.size(); ++n)
      unit_at(world.player_matrices[n].m, room.pose.x, room.pose.y + 9.0f + 0.5f * static_cast<float>(n), room.pose.z);
  };
  place_player();
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  const float cx = room.pose.x, cz = room.pose.z;
  int step = 0;
  time_passes(state, [&] {
    const double a = step++ * 3.14159265358979323846 / 180.0;
    room.pose.x = cx + static_cast<float>(std::sin(a) * 30.0);
    room.pose.z = cz + static_cast<float>(std::cos(a) * 30.0);
    place_player();
    world.enemy_pass();
  });
  int chasing = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    chasing += w && w->id == 1 && !(w->flg & 0x80u) && w->mode2 != 0;
  }
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
  state.counters["bodies_off_standing"] = chasing;
}
BENCHMARK(BM_En01PassChaseRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

// The joint blood of one hit on a 42-object model: the ranking of the other
// joints by their distance to the hit joint, and the whole blood call that
// ranks them and sprays at the hit joint and its three nearest, with the
// family's joint table and effect services that answer at once.
struct RankedJoints {
  static inline std::uint64_t effects = 0;
  static inline std::uint32_t seed = 1;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_ENEMY_WORK work{};
  ~RankedJoints() { orvek_zonzon_set_services(nullptr); }
  RankedJoints() {
    services.report = [](const char*) {};
    services.random = [] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<std::int32_t>(seed & 0x7fffffff);
    };
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 42; };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      // Joints scattered over the body, none coinciding.
      const float j = static_cast<float>(joint);
      unit_at(m, w->px + std::sin(j * 1.7f) * 3.0f, w->py + j * 0.4f, w->pz + std::cos(j * 2.3f) * 3.0f);
      return 1;
    };
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) {
      return static_cast<std::int32_t>(effects++ & 0x1FF);
    };
    orvek_zonzon_set_services(&shared);
    work.svc = &services;
    work.djnt_no = 9;
    work.dvz = -1.0f;
  }
};

template <typename Call>
void time_calls(benchmark::State& state, Call&& call) {
  std::vector<double> nanos(kPasses);
  for (auto _ : state) {
    for (int i = 0; i < kPasses; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      call(i);
      nanos[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  std::sort(nanos.begin(), nanos.end());
  state.counters["median_us"] = nanos[kPasses / 2] / 1000.0;
  state.counters["p99_us"] = nanos[kPasses * 99 / 100] / 1000.0;
  state.counters["max_us"] = nanos.back() / 1000.0;
}

void BM_SanEffectJointRanking42(benchmark::State& state) {
  RankedJoints r;
  std::int32_t ranking[42];
  std::int64_t first = 0;
  time_calls(state, [&](int i) {
    const std::int32_t n = gkEne_SortJointsByDistance(&r.work, 1 + i % 17, ranking);
    first += n > 1 ? ranking[1] : 0;
  });
  benchmark::DoNotOptimize(first);
  state.counters["joints"] = 42;
}
BENCHMARK(BM_SanEffectJointRanking42)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SanEffectWholeCall42(benchmark::State& state) {
  RankedJoints r;
  RankedJoints::effects = 0;
  time_calls(state, [&](int i) { gkEne_SetSanEffect(&r.work, 1 + i % 17, en01prt_blood_tbl); });
  state.counters["effect_requests_per_call"] = static_cast<double>(RankedJoints::effects) / kPasses;
}
BENCHMARK(BM_SanEffectWholeCall42)->Iterations(1)->Unit(benchmark::kMillisecond);

// The grab and parts scenario (enemy code alone): group 0 holds and bites the
// player, the other groups wear a cap (sub-kind 22 also carries a worm), and
// once every child has its record the parts are cut loose: every group's
// head, arms, legs and cap in flight and a worm riding the player, each
// started again whenever it comes to rest. The groups' works and children
// fill the enemy table's 128 slots: the children that find no free slot are
// never created, the counters give those in flight at the end.
struct GrabAndParts : StandingGroups {
  static inline ORVEK_ENEMY_PLAYER held{};
  static inline std::uint64_t joint_writes = 0;
  GrabAndParts() {
    chase();
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = held;
      return 1;
    };
    services.player_set = [](const ORVEK_ENEMY_PLAYER* p) { held = *p; };
    services.player_node_matrix = [](std::int32_t, float* m) {
      unit_at(m, held.px, 8.0f, held.pz);
      return 1;
    };
    // The motions step a frame a call and wrap at 60 frames.
    services.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      const std::int64_t next = std::int64_t{w->frm_no} + step;
      w->frm_no = static_cast<std::int32_t>(next % (60 << 16));
      return next >= (60 << 16) ? -1 : 0;
    };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 60; };
    services.player_status_code = [] { return 0; };
    services.voice = [](std::int32_t) {};
    services.floor_height = [](std::int32_t) { return 0.0f; };
    services.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    services.last_line_normal = [](NJS_VECTOR* out) {
      *out = {0.0f, 0.0f, 1.0f};
      return 1;
    };
    callbacks.joint_matrix_copy = [](ORVEK_ENEMY_WORK*, std::int32_t, const float*) {
      ++joint_writes;
      return 1;
    };
    callbacks.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
    callbacks.wall_hit_reflect = [](NJS_VECTOR* p, std::uint32_t, float, float, std::int32_t*, ORVEK_WALL* out) {
      if (!(p->y < 0.0f)) return 0;
      p->y = 0.0f;
      out->attribute = 7;
      return 1;
    };
    callbacks.wall_hit_compact = [](const NJS_VECTOR*, std::uint32_t, float, float, ORVEK_WALL*) { return 0; };
    callbacks.player_push_offset = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const float*,
                                      NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    callbacks.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) { return code; };
    callbacks.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    callbacks.gkEne_SetBlood3 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                   std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
    callbacks.gkEne_SetNikuhenEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                          std::int32_t) {};
    callbacks.link_to_player = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    callbacks.player_matrix = [](float* m) {
      unit_at(m, held.px, 0.0f, held.pz);
      return 1;
    };
    callbacks.player_extension_float = [](std::uint32_t, float) {};
    callbacks.player_control_node_clear = [](std::int32_t) {};
    callbacks.player_set_motion = [](ORVEK_ENEMY_PLAYER*, std::int32_t) { return 0; };
    callbacks.floor_find_shape2 = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL*) {
      return 0;
    };
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) { w->pz += w->spd * 0.01f; };
    for (int i = 1; i < kGroups; ++i) works[static_cast<std::size_t>(i)].stype = i == 1 ? 22 : 5;
    held = {};
    held.px = works[0].px;
    held.pz = works[0].pz - 6.0f;
    held.hp = 1 << 20;
  }
  // Starts again what came to rest: the grab of group 0, the parts of every
  // group and the worm on the player's back.
  void keep_busy() {
    ORVEK_ENEMY_WORK& holder = works[0];
    if (holder.mode0 != 2) {
      holder.mode0 = 2;
      holder.mode2 = 0;
      holder.mode3 = 0;
      held.mode0 = 4;
      held.mode2 = 0;
      held.mode3 = 0;
      held.hp = 1 << 20;
    }
    for (ORVEK_ENEMY_WORK& w : works) {
      auto* r = static_cast<EN01_SUBPART*>(w.exp0);
      if (w.id < 31 || w.id > 35 || !r || w.mode0 == 0) continue;
      if (w.id == 35) {
        if (w.mode0 == 1 && (w.mode2 != 2 || w.mode3 >= 3)) {
          w.mode2 = 2;
          w.mode3 = 0;
          w.lkwkp = nullptr;
        }
        continue;
      }
      const bool resting = w.mode0 != 3 || (w.id == 34 && w.mode3 >= 2) || (w.id != 34 && w.mode3 >= 2);
      if (!resting) continue;
      r->obj_work = r->ow_work = w.lkwkp;
      r->obj_no = r->ow_no = w.id == 31 ? 11 : w.id == 32 ? 12 : w.id == 33 ? 2 : 0;
      r->jnt_n = w.id == 32 || w.id == 33 ? 2 : 0;
      w.mode0 = 3;
      w.mode2 = 0;
      w.mode3 = 0;
      w.dpx = 0.5f;
      w.family_652[2] = 7168;
      w.family_652[0] = 2048;
      w.family_652[3] = 1;
    }
  }
};

void BM_En01PassGrabAndPartsEnemyCodeAlone(benchmark::State& state) {
  GrabAndParts scene;
  for (int warm = 0; warm < 4; ++warm) scene.pass();
  GrabAndParts::joint_writes = 0;
  int step = 0;
  time_passes(state, [&scene, &step] {
    StandingGroups::walk_player(step++);
    scene.keep_busy();
    scene.pass();
  });
  int in_flight[4] = {}, worms = 0;
  for (const ORVEK_ENEMY_WORK& w : scene.works) {
    if (w.id >= 31 && w.id <= 34 && w.mode0 == 3) ++in_flight[w.id - 31];
    worms += w.id == 35 && w.mode2 == 2;
  }
  state.counters["works"] = static_cast<double>(scene.table.ene_n);
  state.counters["heads"] = in_flight[0];
  state.counters["arms"] = in_flight[1];
  state.counters["legs"] = in_flight[2];
  state.counters["caps"] = in_flight[3];
  state.counters["worms_riding"] = worms;
  state.counters["holding"] = scene.works[0].mode0 == 2;
  state.counters["joint_writes_per_pass"] = static_cast<double>(GrabAndParts::joint_writes) / kPasses;
}
BENCHMARK(BM_En01PassGrabAndPartsEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
