// Collision queries over a synthetic room of 4096 room walls and 512 other
// walls of every shape: the ground under a point, the first wall touched, a
// 200-unit segment, the camera ray, the wall set's rebuild, and a swept move of
// ten radii (40 sub-steps) through a room of 512 walls; the wall module's
// segment cast and capsule test and the moving-body wall pass over 100, 1000
// and 4096 mixed walls, and a segment against a model collision mesh.
// Allocations are counted
// with a replaced global operator new; queries and rebuilds after the first
// must make none.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "world/body_wall_pass.h"
#include "world/model_collision_mesh.h"
#include "world/ray_distance.h"
#include "world/segment_tests.h"
#include "world/sweep_move.h"
#include "world/wall_queries.h"
#include "world/wall_capsule_query.h"
#include "world/wall_segment_cast.h"
#include "world/wall_set.h"
#include "fixtures/allocation_count.h"

namespace {

using namespace orvek;

// Walls on a grid of cells of the given pitch, cycling through every shape and
// direction: boxes and box walls, cylinders, triangle prisms with signed
// extents, ramps and slabs, a few inactive or floor-bound.
std::vector<CollisionWall> grid_walls(std::uint32_t count, std::uint32_t side, float pitch, float size,
                                      float offset = 0) {
  std::vector<CollisionWall> walls;
  const float half = float(side / 2) * pitch - offset;
  for (std::uint32_t k = 0; k < count; ++k) {
    CollisionWall w;
    w.flags = k % 29 == 0 ? 0u : 1u;
    w.shape = k % 8;
    w.direction = (k / 8) % 4;
    w.attribute = k % 13 == 0 ? 1u : 0u;
    w.floor = 0;
    w.x = float(k % side) * pitch - half;
    w.z = float(k / side % side) * pitch - half;
    w.y = float(k % 3) * 10.0f;
    w.width = size;
    w.depth = size;
    w.height = k % 5 == 0 ? 0.0f : 40.0f + float(k % 7) * 10.0f;
    if (w.shape == kWallCylinder || w.shape == kWallCylinderWall) w.width = size / 2;
    if (w.shape == kWallTriangle || w.shape == kWallTriangleWall) {
      if (w.direction & 2) w.width = -size;
      if (w.direction & 1) w.depth = -size;
    }
    if (w.shape == kWallSlab) w.height = -20.0f;
    walls.push_back(w);
  }
  return walls;
}

struct Room {
  std::vector<CollisionWall> room = grid_walls(4096, 64, 50.0f, 30.0f);
  std::vector<CollisionWall> other = grid_walls(512, 23, 50.0f, 10.0f, 25.0f);
  std::vector<CollisionWall> all;
  CollisionWallSet set;
  Room() {
    all = room;
    all.insert(all.end(), other.begin(), other.end());
    set.rebuild(room, 120.0f, other);
  }
};

const Room& room() {
  static const Room r;
  return r;
}

// Runs a query in the timed loop and reports the allocations it made.
template <typename Query>
void run(benchmark::State& state, Query&& query) {
  query();  // the first call may warm up whatever it likes
  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t calls = 0;
  for (auto _ : state) {
    query();
    ++calls;
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(calls);
}

// A point in a gap between the cells of both grids, where nothing is touched:
// every query scans the whole list.
constexpr NJS_VECTOR kGap{42, 5, 42};

void BM_GroundPosition(benchmark::State& state) {
  CollisionWallSet set = room().set;
  run(state, [&] { benchmark::DoNotOptimize(set.ground_position(kGap)); });
}
BENCHMARK(BM_GroundPosition)->Unit(benchmark::kMicrosecond);

void BM_FindWallHit(benchmark::State& state) {
  const Room& r = room();
  run(state, [&] { benchmark::DoNotOptimize(find_wall_hit(r.all, 120.0f, kGap, 0, 3.5f, 16.5f)); });
  state.counters["touched"] = find_wall_hit(r.all, 120.0f, kGap, 0, 3.5f, 16.5f).valid;
}
BENCHMARK(BM_FindWallHit)->Unit(benchmark::kMicrosecond);

void BM_CheckLineWalls200(benchmark::State& state) {
  const Room& r = room();
  run(state, [&] {
    NJS_VECTOR end{kGap.x + 160, 30, kGap.z + 120}, normal{};
    benchmark::DoNotOptimize(
        check_line_walls(r.all, 120.0f, {kGap.x, 30, kGap.z}, end, normal, true, 0x400, 0, true));
    benchmark::DoNotOptimize(end);
  });
}
BENCHMARK(BM_CheckLineWalls200)->Unit(benchmark::kMicrosecond);

void BM_CollisionRayDistance(benchmark::State& state) {
  const Room& r = room();
  run(state, [&] {
    benchmark::DoNotOptimize(
        collision_ray_distance(r.all, 120.0f, {kGap.x, 30, kGap.z}, {0.8f, -0.05f, 0.6f}, 200.0f, kAnyFloor, 0));
  });
}
BENCHMARK(BM_CollisionRayDistance)->Unit(benchmark::kMicrosecond);

void BM_WallSetRebuild(benchmark::State& state) {
  const Room& r = room();
  CollisionWallSet set;
  run(state, [&] {
    set.rebuild(r.room, 120.0f, r.other);
    benchmark::DoNotOptimize(set.room_walls.data());
  });
}
BENCHMARK(BM_WallSetRebuild)->Unit(benchmark::kMicrosecond);

void BM_SweepTenRadii(benchmark::State& state) {
  // 512 walls of the room kind on a 50-unit grid; the body walks 35 units
  // (ten radii of 3.5, 40 sub-steps) diagonally into a box and slides along it.
  const std::vector<CollisionWall> walls = grid_walls(512, 23, 50.0f, 30.0f);
  std::array<float, 32> floors{};
  floors[3] = 300;
  const NJS_VECTOR start{-20, 5, -20}, target{-20 + 28, 5, -20 + 21};
  run(state, [&] {
    benchmark::DoNotOptimize(collision_sweep_move(walls, 120.0f, floors, start, target, 3.5f, 16.5f, 0, 0));
  });
  const NJS_VECTOR end = collision_sweep_move(walls, 120.0f, floors, start, target, 3.5f, 16.5f, 0, 0);
  state.counters["held_back"] = std::hypot(end.x - target.x, end.z - target.z);
}
BENCHMARK(BM_SweepTenRadii)->Unit(benchmark::kMicrosecond);

// A square grid of n mixed walls on a 50-unit pitch.
std::vector<CollisionWall> mixed_walls(std::int64_t n) {
  const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(double(n))));
  return grid_walls(static_cast<std::uint32_t>(n), side, 50.0f, 30.0f);
}

void BM_WallsSweepSphere(benchmark::State& state) {
  const std::vector<CollisionWall> walls = mixed_walls(state.range(0));
  // 200 units through the grid's gaps and over some of its walls.
  const SegmentCast query{{kGap.x, 30, kGap.z}, {160, -10, 120}};
  run(state, [&] {
    float distance;
    NJS_VECTOR point;
    std::int32_t index;
    benchmark::DoNotOptimize(walls_sweep_sphere(walls, 120.0f, query, 0, &distance, &point, &index));
    benchmark::DoNotOptimize(point);
  });
  std::int32_t index = -1;
  walls_sweep_sphere(walls, 120.0f, query, 0, nullptr, nullptr, &index);
  state.counters["hit_wall"] = index;
}
BENCHMARK(BM_WallsSweepSphere)->Arg(100)->Arg(1000)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_WallsHitSphere(benchmark::State& state) {
  const std::vector<CollisionWall> walls = mixed_walls(state.range(0));
  // A body's capsule in a gap: nothing is touched, every wall is visited.
  const Capsule capsule{{kGap.x, 5, kGap.z}, {kGap.x + 3, 20, kGap.z + 2}, 3.5f};
  run(state, [&] { benchmark::DoNotOptimize(walls_hit_sphere(walls, 120.0f, capsule, 0)); });
  state.counters["touched"] = walls_hit_sphere(walls, 120.0f, capsule, 0);
}
BENCHMARK(BM_WallsHitSphere)->Arg(100)->Arg(1000)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_HitchkMoveWork(benchmark::State& state) {
  std::vector<CollisionWall> walls = mixed_walls(state.range(0));
  const std::array<float, 32> heights{};
  const CollisionContext context{walls, {}, {}, heights, 120.0f};
  BodyCells cells;
  const WallCheckContext body = cells.bind();
  // A step of one radius from a gap into the wall beside it.
  const NJS_VECTOR start{kGap.x, 5, kGap.z}, step{kGap.x + 3.5f, 5, kGap.z};
  run(state, [&] {
    NJS_VECTOR target = step;
    benchmark::DoNotOptimize(hitchk_move_work(context, body, target, start, 3.5f, 16.5f));
    benchmark::DoNotOptimize(target);
  });
  NJS_VECTOR target = step;
  state.counters["touched"] = hitchk_move_work(context, body, target, start, 3.5f, 16.5f);
}
BENCHMARK(BM_HitchkMoveWork)->Arg(100)->Arg(1000)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_ModelSegment(benchmark::State& state) {
  // A mesh of 200 triangles over a 10 x 10 grid of quads, a segment through it.
  ModelCollisionMesh mesh;
  mesh.present = 1;
  mesh.centre = {5, 0, 5};
  mesh.radius = 10;
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10; ++i) mesh.vertices.push_back({float(i), 0.0f, float(j)});
  for (int j = 0; j < 10; ++j) {
    for (int i = 0; i < 10; ++i) {
      const auto v = static_cast<std::int16_t>(j * 11 + i);
      for (std::int16_t k : {v, std::int16_t(v + 11), std::int16_t(v + 1), std::int16_t(v + 1), std::int16_t(v + 11),
                             std::int16_t(v + 12)})
        mesh.indices.push_back(k);
    }
  }
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 3, 1};
  run(state, [&] {
    NJS_VECTOR end{7.3f, -5, 8.1f};
    benchmark::DoNotOptimize(collision_check_model_segment({7.3f, 5, 8.1f}, end, mesh, matrix));
    benchmark::DoNotOptimize(end);
  });
}
BENCHMARK(BM_ModelSegment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
