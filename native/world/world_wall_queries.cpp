// The World's forms of the wall module's queries over the room's current
// wall list.

#include "player/player_push.h"
#include "world/collision_primitives.h"
#include "world/segment_tests.h"
#include "world/wall_capsule_query.h"
#include "world/wall_queries.h"
#include "world/wall_segment_cast.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kRoundShape = kWallCylinderWall;
constexpr std::uint32_t kRoundWallKind = 1;

// A wall counts only when it is active and carries both the round shape and the round kind. The
// crossing goes into a local first, so a miss leaves the caller's point untouched; point may be
// null when only the answer matters.
bool round_top_crossed(const CollisionWall& w, const NJS_VECTOR& origin, const NJS_VECTOR& vector, NJS_VECTOR* point) {
  if (!w.active() || w.shape != kRoundShape || w.tags[0] != kRoundWallKind) return false;
  NJS_VECTOR crossing;
  if (!box_top_crossing(origin, vector, {w.x, w.y, w.z}, {w.width, w.height, w.depth}, crossing)) return false;
  if (point) *point = crossing;
  return true;
}

}  // namespace

std::vector<CollisionWall> World::collision_walls() const {
  std::vector<CollisionWall> walls;
  collect_collision_walls(walls);
  return walls;
}

// Refills the caller's vector in a fixed order: room walls, wall_list, push-block walls, moving
// walls. Indices handed out by sweep_walls count through this joined list, so with 10 room walls
// index 12 means wall_list[2]. Changing the order changes what such an index refers to.
void World::collect_collision_walls(std::vector<CollisionWall>& walls) const {
  const std::vector<CollisionWall> block_walls = push_blocks ? push_blocks->block_walls() : std::vector<CollisionWall>{};
  walls.clear();
  walls.reserve(room_walls.size() + wall_list.size() + block_walls.size() + moving_walls.size());
  walls.insert(walls.end(), room_walls.begin(), room_walls.end());
  walls.insert(walls.end(), wall_list.begin(), wall_list.end());
  walls.insert(walls.end(), block_walls.begin(), block_walls.end());
  walls.insert(walls.end(), moving_walls.begin(), moving_walls.end());
}

// Rebuilds one shared buffer on each call, which reuses its memory between queries. The returned
// reference shows new contents after the next query, so copy out any wall that must be kept.
const std::vector<CollisionWall>& World::query_walls() const {
  collect_collision_walls(query_wall_storage);
  return query_wall_storage;
}

bool World::sweep_walls(const NJS_VECTOR& origin, const NJS_VECTOR& displacement, std::uint32_t flags, float* distance,
                        NJS_VECTOR* point, CollisionWall* wall, std::int32_t* index) const {
  const std::vector<CollisionWall>& walls = query_walls();
  std::int32_t hit_index = -1;
  const bool hit = walls_sweep_sphere(walls, room_height, {origin, displacement}, flags, distance, point, &hit_index);
  // The hit wall is copied because it lives in the shared query buffer. On a miss wall keeps its
  // old value, while index is still written, as -1.
  if (wall && hit_index >= 0) *wall = walls[static_cast<std::size_t>(hit_index)];
  if (index) *index = hit_index;
  return hit;
}

float World::ground_position(const NJS_VECTOR& point) {
  // The push blocks and the walls they and the room objects move are brought
  // up to date first, so the answer sees this frame's walls.
  sync_push_blocks();
  sync_push_block_walls();
  return wall_set->ground_position(point);
}

WallHit World::find_wall_hit(const NJS_VECTOR& point, std::uint32_t flags, float radius, float step) const {
  return orvek::find_wall_hit(query_walls(), room_height, point, flags, radius, step);
}

WallHit World::collision_check_line(const NJS_VECTOR& start, NJS_VECTOR& end, NJS_VECTOR& normal) {
  const WallHit hit = orvek::collision_check_line(query_walls(), room_height, start, end, normal);
  if (hit.valid) {
    // The query takes end and normal by reference, so they are saved after it returns. A miss
    // leaves the last recorded hit in place, so these two fields describe the latest valid hit and
    // not necessarily the latest call.
    last_line_hit = end;
    last_line_normal = normal;
  }
  return hit;
}

WallHit World::collision_check_line2(const NJS_VECTOR& start, NJS_VECTOR& end, NJS_VECTOR& normal,
                                     std::uint32_t flags, std::int32_t floor, bool skip_switch) {
  const WallHit hit =
      orvek::collision_check_line2(query_walls(), room_height, start, end, normal, flags, floor, skip_switch);
  if (hit.valid) {
    last_line_hit = end;
    last_line_normal = normal;
  }
  return hit;
}

bool World::check_wall_sphere(const Capsule& capsule, std::uint32_t flags) const {
  return walls_hit_sphere(query_walls(), room_height, capsule, flags);
}

std::vector<FloorAreaRecord> World::floor_area_records() const {
  std::vector<FloorAreaRecord> records;
  records.reserve(sound_floors.size());
  for (const CollisionWall& area : sound_floors) records.push_back(FloorAreaRecord::from_wall(area));
  return records;
}

bool World::line_hits_round_walls(const NJS_VECTOR& origin, const NJS_VECTOR& vector, NJS_VECTOR* point) const {
  // Sound floors are tried before push areas, and the first crossing in list order wins, even if a
  // later one lies nearer to origin. Without push blocks the sound floors alone decide.
  for (const CollisionWall& w : sound_floors) {
    if (round_top_crossed(w, origin, vector, point)) return true;
  }
  if (!push_blocks) return false;
  for (const CompactWall& area : push_blocks->push_areas()) {
    if (round_top_crossed(area.to_wall(), origin, vector, point)) return true;
  }
  return false;
}

}  // namespace orvek
