// The enemy services that carried-over code calls dozens of times per enemy
// per tick, each through its table slot and, for comparison, as the World
// call (or the plain lookup) it wraps: the difference is the bridge's own
// share (slot, current world, entity, conversions). set_motion also counts
// the heap allocations of a steady call (the scratch lists are reused).
//
// This file is one of the sources of the bridge_services_bench program
// (bench/CMakeLists.txt); the program's main comes from the benchmark
// library, so no file of it defines one.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_services.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "world/world.h"

namespace {

using orvek::NJS_VECTOR;

// A bare world, current while the benchmark runs, with one enemy work on an
// entity of `nodes` nodes that plays a motion of as many channels.
struct ServedEnemy {
  fixtures::BareWorld b;
  orvek::World& world = b.world;
  orvek::WorldEntity& e = world.entity(orvek::kEntityCharacter, 1);
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  orvek::BindScope scope{world};

  explicit ServedEnemy(std::size_t nodes = fixtures::kSampleNodes) {
    static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
    e.has_enemy_work = 1;
    work.handle = reinterpret_cast<std::uint64_t>(&e);
    e.model = &asset;
    e.node_poses.assign(nodes, orvek::ModelPose{});
    e.node_flags.assign(nodes, 0);
    e.node_words.assign(nodes, 0);
    e.node_matrices.assign(nodes, orvek::BoneMatrix{});
    e.motion_source = 1;
    world.room_motions.resize(512);
    orvek::DecodedMotion& clip = world.room_motions[3];
    clip.frames = 30;
    clip.positions.assign(1, std::vector<NJS_VECTOR>(30, NJS_VECTOR{1.0f, 2.0f, 3.0f}));
    clip.angles.assign(nodes, std::vector<orvek::MotionAngleKey>(30, orvek::MotionAngleKey{0x1000, 0x2000, 0}));
    work.mtn_no = 3;
    world.install_services();
    work.svc = &world.enemy_services;
  }
};

void BM_NodePoseThroughSlot(benchmark::State& state) {
  ServedEnemy s;
  NJS_VECTOR position{};
  std::int32_t angles[3] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvek_en01_callbacks.node_pose(&s.work, 5, &position, angles));
    benchmark::DoNotOptimize(position);
  }
}
BENCHMARK(BM_NodePoseThroughSlot);

// The same read straight from the entity's node list.
void BM_NodePoseDirect(benchmark::State& state) {
  ServedEnemy s;
  for (auto _ : state) {
    const orvek::ModelPose& pose = s.e.node_poses[static_cast<std::size_t>(s.e.node_base) + 5];
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_NodePoseDirect);

template <bool kThroughSlot>
void BM_SetMotion(benchmark::State& state) {
  ServedEnemy s(static_cast<std::size_t>(state.range(0)));
  for (int warm = 0; warm < 4; ++warm) s.world.set_motion(s.work, 0x8000, 0);
  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t calls = 0;
  for (auto _ : state) {
    if constexpr (kThroughSlot)
      benchmark::DoNotOptimize(s.work.svc->gkSetMotion(&s.work, 0x8000, 0));
    else
      benchmark::DoNotOptimize(s.world.set_motion(s.work, 0x8000, 0));
    ++calls;
  }
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(calls ? calls : 1));
}
BENCHMARK_TEMPLATE(BM_SetMotion, true)->Name("BM_SetMotionThroughSlot")->Arg(13)->Arg(60);
BENCHMARK_TEMPLATE(BM_SetMotion, false)->Name("BM_WorldSetMotion")->Arg(13)->Arg(60);

// A room of 300 boxes in a grid 40 apart; the line runs across a row of
// them and hits the first.
struct WalledRoom : ServedEnemy {
  WalledRoom() {
    for (int i = 0; i < 300; ++i) {
      orvek::CollisionWall w;
      w.flags = orvek::kWallActive;
      w.shape = orvek::kWallBox;
      w.x = static_cast<float>(i % 20) * 40.0f;
      w.z = static_cast<float>(i / 20) * 40.0f;
      w.width = w.depth = 10.0f;
      w.height = 50.0f;
      world.room_walls.push_back(w);
    }
  }
  const NJS_VECTOR from{-20.0f, 5.0f, 5.0f};
  const NJS_VECTOR to{900.0f, 5.0f, 5.0f};
};

void BM_CollisionCheckLineThroughSlot(benchmark::State& state) {
  WalledRoom r;
  NJS_VECTOR hit{};
  ORVEK_WALL wall{};
  std::int32_t number = 0;
  for (auto _ : state) {
    NJS_VECTOR end = r.to;
    benchmark::DoNotOptimize(r.work.svc->gkCollisionCheckLine(1, &r.from, &end, &hit, 0, 0, &wall, &number));
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_CollisionCheckLineThroughSlot);

void BM_WorldCollisionCheckLine(benchmark::State& state) {
  WalledRoom r;
  NJS_VECTOR normal{};
  for (auto _ : state) {
    NJS_VECTOR end = r.to;
    benchmark::DoNotOptimize(r.world.collision_check_line(r.from, end, normal));
  }
}
BENCHMARK(BM_WorldCollisionCheckLine);

// 64 route zones in a row along x, 10 wide, with the table of the path
// through them; from zone 3 toward zone 60.
struct RoutedRoom : ServedEnemy {
  static constexpr std::size_t kZones = 64;
  RoutedRoom() {
    for (std::size_t k = 0; k < kZones; ++k) {
      orvek::CollisionWall z;
      z.x = 10.0f * static_cast<float>(k);
      z.width = z.height = z.depth = 10.0f;
      world.zone_list.push_back(z);
    }
    world.route_table.resize(kZones * kZones);
    for (std::size_t to = 0; to < kZones; ++to)
      for (std::size_t from = 0; from < kZones; ++from)
        world.route_table[to * kZones + from] =
            static_cast<std::uint8_t>(from == to ? from : from < to ? from + 1 : from - 1);
  }
  const NJS_VECTOR from{35.0f, 5.0f, 5.0f};
  const NJS_VECTOR to{605.0f, 5.0f, 5.0f};
};

void BM_RouteNextZoneThroughSlot(benchmark::State& state) {
  RoutedRoom r;
  NJS_VECTOR out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvek_en01_callbacks.route_next_zone(&r.from, &r.to, &out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RouteNextZoneThroughSlot);

// The same walk written out over the world's lists: two zone searches and
// one table entry.
void BM_RouteNextZoneDirect(benchmark::State& state) {
  RoutedRoom r;
  const auto zone_of = [&](const NJS_VECTOR& p) {
    const std::vector<orvek::CollisionWall>& zones = r.world.zone_list;
    for (std::size_t i = 0; i < zones.size(); ++i) {
      const orvek::CollisionWall& z = zones[i];
      if (p.x >= z.x && p.x <= z.x + z.width && p.y >= z.y && p.y <= z.y + z.height && p.z >= z.z &&
          p.z <= z.z + z.depth)
        return i;
    }
    return zones.size();
  };
  for (auto _ : state) {
    const std::size_t a = zone_of(r.from), b = zone_of(r.to);
    const std::uint8_t next = r.world.route_table[b * r.world.zone_list.size() + a];
    const orvek::CollisionWall& z = r.world.zone_list[next];
    NJS_VECTOR out{z.x + z.width / 2, z.y + z.height / 2, z.z + z.depth / 2};
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RouteNextZoneDirect);

}  // namespace
