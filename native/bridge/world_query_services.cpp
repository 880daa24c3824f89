// The entries that ask the world for ground heights, floor levels, the last
// line hit, explosions and the enemy's target.
#include <cstring>
#include <vector>

#include "bridge/current_world.h"
#include "bridge/bind_scope.h"
#include "bridge/service_entries.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

float ground_position_entry(const NJS_VECTOR* point) {
  World* world = served_world();
  return world && point ? world->ground_position(*point) : 0.0f;
}

std::int32_t floor_level_entry(float height) {
  World* world = served_world();
  return world ? world->floor_level(NJS_VECTOR{0.0f, height, 0.0f}) : 0;
}

float floor_height_entry(std::int32_t j) {
  World* world = served_world();
  if (!world || j < 0 || j >= static_cast<std::int32_t>(world->floor_heights.size())) return 0.0f;
  return world->floor_heights[static_cast<std::size_t>(j)];
}

std::int32_t last_line_normal_entry(NJS_VECTOR* out) {
  World* world = served_world();
  if (!world) return 0;
  if (out) *out = world->last_line_normal;
  return 1;
}

std::int32_t collision_check_line_entry(std::int32_t variant, const NJS_VECTOR* from, NJS_VECTOR* to,
                                        NJS_VECTOR* normal_out, std::uint32_t flags, std::int32_t floor,
                                        ORVEK_WALL* wall, std::int32_t* wall_number) {
  World* world = served_world();
  if (!world || !from || !to) return 0;
  NJS_VECTOR end = *to, normal{};
  WallHit found;
  if (variant == 1) {
    found = world->collision_check_line(*from, end, normal);
  } else if (variant == 2 || variant == 3) {
    found = world->collision_check_line2(*from, end, normal, flags, floor, variant == 3);
  } else {
    enemy_report("gkCollisionCheckLine: unbekannte Variante");
    return 0;
  }
  if (!found.valid) return 0;
  // The shortened end goes back into `to`; the families read the third
  // output as the face normal (floors face up), not as a second hit point.
  *to = end;
  if (normal_out) *normal_out = normal;
  if (wall) *wall = to_orvek_wall(found.wall);
  if (wall_number) {
    // The wall's number is its 1-based place in the whole wall list; 0 when
    // no record there is the same in every field. The line query has just
    // rebuilt the world's query walls, which are that list in order, so the
    // search reads them instead of copying the list again.
    const std::vector<CollisionWall>& walls = world->query_wall_storage;
    *wall_number = 0;
    for (std::size_t i = 0; i < walls.size(); ++i) {
      if (std::memcmp(&walls[i], &found.wall, sizeof found.wall) == 0) {
        *wall_number = static_cast<std::int32_t>(i + 1);
        break;
      }
    }
  }
  return 1;
}

std::int32_t sphere_hits_capsule_entry(const NJS_VECTOR* centre, float radius, const NJS_VECTOR* p1,
                                       const NJS_VECTOR* p2, float radius2) {
  // A pure test: it needs no world.
  if (!centre || !p1 || !p2) return 0;
  return sphere_hits_capsule(Sphere{*centre, radius}, Capsule{*p1, *p2, radius2}) ? 1 : 0;
}

std::int32_t spawn_explosion_entry(const NJS_VECTOR* point) {
  World* world = served_world();
  return world && point ? world->spawn_explosion_at(*point) : 0;
}

void choose_target_entry(ORVEK_ENEMY_WORK* work) {
  if (World* world = served_world()) world->choose_enemy_target(work);
}

float default_wall_height_entry() {
  World* world = served_world();
  return world ? world->room_height : 0.0f;
}

}  // namespace orvek
