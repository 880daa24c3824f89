// Probe operations of the collision walls: the ground search, wall hits,
// reflection, swept movement, ray distance and segment tests. Walls carry
// their list index in their first tag, so a hit names the winner.
#include <array>
#include <vector>

#include "assets/angles.h"
#include "world/ray_distance.h"
#include "world/segment_tests.h"
#include "world/sweep_move.h"
#include "world/wall_queries.h"
#include "world/wall_set.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

void put_hit(Words& w, const WallHit& hit) {
  w.put(std::uint32_t(hit.valid));
  w.put(hit.valid ? hit.wall.tags[0] : 0xFFFFFFFFu);
}

// default height, point, walls -> ground, index
void ground_height(Words& w) {
  const float height = w.f();
  const NJS_VECTOR p = w.vec();
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  std::int64_t index = 0;
  w.put(wall_ground_height(walls, height, p, &index));
  w.put(static_cast<std::int32_t>(index));
}

// default height, point, room walls, other walls -> ground, valid, list, index
void ground_position(Words& w) {
  const float height = w.f();
  const NJS_VECTOR p = w.vec();
  const std::vector<CollisionWall> room = world_probe::read_walls(w);
  const std::vector<CollisionWall> other = world_probe::read_walls(w);
  CollisionWallSet set;
  set.rebuild(room, height, other);
  w.put(set.ground_position(p));
  const auto selected = set.selected_wall();
  w.put(std::uint32_t(selected.has_value()));
  w.put(selected ? selected->list : 0u);
  w.put(selected ? static_cast<std::uint32_t>(selected->index) : 0u);
}

// default height, point, flags, radius, step, walls -> valid, tag
template <bool ex>
void wall_hit(Words& w) {
  const float height = w.f();
  const NJS_VECTOR p = w.vec();
  const std::uint32_t flags = w.word();
  const float radius = w.f(), step = w.f();
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  put_hit(w, ex ? find_wall_hit_ex(walls, height, p, flags, radius, step)
                : find_wall_hit(walls, height, p, flags, radius, step));
}

// default height, point, radius, step, heading, one wall -> point, heading
void reflect(Words& w) {
  const float height = w.f();
  NJS_VECTOR p = w.vec();
  const float radius = w.f(), step = w.f();
  std::int32_t heading = w.i();
  const CollisionWall wall = world_probe::read_wall(w);
  wall.reflect(height, p, radius, step, heading);
  w.put(p);
  w.put(heading);
}

// default height, 32 floor heights, start, target, radius, step, flags,
// second flags, walls -> position
void walls_sweep(Words& w) {
  const float height = w.f();
  std::array<float, 32> floors;
  for (float& f : floors) f = w.f();
  const NJS_VECTOR start = w.vec(), target = w.vec();
  const float radius = w.f(), step = w.f();
  const std::uint32_t flags = w.word(), flags2 = w.word();
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  w.put(collision_sweep_move(walls, height, floors, start, target, radius, step, flags, flags2));
}

// default height, origin, direction, maximum, floor, flags, walls -> t
void ray(Words& w) {
  const float height = w.f();
  const NJS_VECTOR origin = w.vec(), direction = w.vec();
  const float maximum = w.f();
  const std::int32_t floor = w.i();
  const std::uint32_t flags = w.word();
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  w.put(collision_ray_distance(walls, height, origin, direction, maximum, floor, flags));
}

// default height, start, end, [flags, floor, skip switch,] walls ->
// valid, tag, end, normal
template <bool filtered>
void line(Words& w) {
  const float height = w.f();
  const NJS_VECTOR start = w.vec();
  NJS_VECTOR end = w.vec(), normal{0, 0, 0};
  std::uint32_t flags = 0, skip = 0;
  std::int32_t floor = 0;
  if (filtered) {
    flags = w.word();
    floor = w.i();
    skip = w.word();
  }
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  const WallHit hit = filtered ? collision_check_line2(walls, height, start, end, normal, flags, floor, skip != 0)
                               : collision_check_line(walls, height, start, end, normal);
  put_hit(w, hit);
  w.put(end);
  w.put(normal);
}

// start, end, count, points -> hit, end
void polygon(Words& w) {
  const NJS_VECTOR start = w.vec();
  NJS_VECTOR end = w.vec();
  const std::uint32_t count = w.word();
  std::vector<NJS_VECTOR> points;
  for (std::uint32_t k = 0; k < count && k < 64; ++k) points.push_back(w.vec());
  const bool hit = segment_polygon_hit(start, end, points.data(), static_cast<int>(points.size()));
  w.put(std::uint32_t(hit));
  w.put(end);
}

// point, origin, direction -> distance, walls_nearest
void walls_nearest(Words& w) {
  const NJS_VECTOR p = w.vec(), origin = w.vec(), direction = w.vec();
  NJS_VECTOR out{};
  w.put(nearest_point_on_line(p, origin, direction, out));
  w.put(out);
}

// origin, direction, plane point, plane normal -> result, point
void plane(Words& w) {
  const NJS_VECTOR origin = w.vec(), direction = w.vec(), point = w.vec(), normal = w.vec();
  NJS_VECTOR out{};
  w.put(line_plane_intersect(origin, direction, point, normal, out));
  w.put(out);
}

// -> the 16384 entries of the sine table
void sine_table(Words& w) {
  for (float v : orvek::sine_table) w.put(v);
}

const world_probe::Register walls_ops[] = {
    {"sine_table", &sine_table},
    {"wall_ground_height", &ground_height},
    {"ground_position", &ground_position},
    {"find_wall_hit", &wall_hit<false>},
    {"find_wall_hit_ex", &wall_hit<true>},
    {"reflect", &reflect},
    {"collision_sweep_move", &walls_sweep},
    {"collision_ray_distance", &ray},
    {"collision_check_line", &line<false>},
    {"collision_check_line2", &line<true>},
    {"segment_polygon_hit", &polygon},
    {"nearest_point_on_line", &walls_nearest},
    {"line_plane_intersect", &plane},
};

}  // namespace
