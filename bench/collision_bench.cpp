// Collision queries over a synthetic room of 4096 room walls and 512 other
// walls of every shape: the ground under a point, the first wall touched, a
// 200-unit segment, the camera ray, the wall set's rebuild, and a swept move of
// ten radii (40 sub-steps) through a room of 512 walls. Allocations are counted
// with a replaced global operator new; queries and rebuilds after the first
// must make none.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "world/ray_distance.h"
#include "world/segment_tests.h"
#include "world/sweep_move.h"
#include "world/wall_queries.h"
#include "world/wall_set.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

void* counted_alloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* counted_aligned_alloc(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_aligned_alloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_aligned_alloc(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
  const std::uint64_t before = allocations.load(std::memory_order_relaxed);
  std::uint64_t calls = 0;
  for (auto _ : state) {
    query();
    ++calls;
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.load(std::memory_order_relaxed) - before) / static_cast<double>(calls);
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

}  // namespace

BENCHMARK_MAIN();
