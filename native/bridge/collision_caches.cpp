// The wall, floor and area caches of the shared enemy routines: a refresh
// replaces a cache with the world's current list and answers its length; a
// read converts entry i (walls to the packed form, floors and areas to
// ORVEK_WALL) and answers 1, or answers 0 and leaves the output alone when i
// lies outside the cache. The caches are only as fresh as their last refresh.
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "world/world.h"

namespace orvek {
namespace {

std::int32_t refresh(std::vector<CollisionWall>& cache, std::vector<CollisionWall> walls) {
  cache = std::move(walls);
  return static_cast<std::int32_t>(cache.size());
}

const CollisionWall* entry(const std::vector<CollisionWall>& cache, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= cache.size()) return nullptr;
  return &cache[static_cast<std::size_t>(i)];
}

template <typename Out, typename Convert>
std::int32_t read(const std::vector<CollisionWall>& cache, std::int32_t i, Out* out, Convert convert) {
  const CollisionWall* wall = entry(cache, i);
  if (!wall) return 0;
  if (out) *out = convert(*wall);
  return 1;
}

ORVEK_WALL as_orvek_wall(const CollisionWall& wall) { return to_orvek_wall(wall); }

}  // namespace

std::int32_t wall_cache_refresh_entry() {
  World* world = served_world();
  return world ? refresh(world->wall_cache, world->collision_walls()) : 0;
}

std::int32_t wall_cache_read_entry(std::int32_t i, CompactWall* out) {
  World* world = served_world();
  return world ? read(world->wall_cache, i, out, &CompactWall::from_wall) : 0;
}

std::int32_t floor_cache_refresh_entry() {
  World* world = served_world();
  return world ? refresh(world->floor_cache, world->collision_floors()) : 0;
}

std::int32_t floor_cache_read_entry(std::int32_t i, ORVEK_WALL* out) {
  World* world = served_world();
  return world ? read(world->floor_cache, i, out, &as_orvek_wall) : 0;
}

std::int32_t area_cache_refresh_entry() {
  World* world = served_world();
  return world ? refresh(world->area_cache, world->collision_areas()) : 0;
}

std::int32_t area_cache_read_entry(std::int32_t i, ORVEK_WALL* out) {
  World* world = served_world();
  return world ? read(world->area_cache, i, out, &as_orvek_wall) : 0;
}

std::int32_t en04_floor_cache_refresh_entry() {
  World* world = served_world();
  if (!world || !world->zonzon_services.floor_cache_refresh) return 0;
  return world->zonzon_services.floor_cache_refresh();
}

std::int32_t en04_floor_cache_read_entry(std::int32_t i, ORVEK_WALL* out) {
  World* world = served_world();
  if (!world || !world->zonzon_services.floor_cache_read) return 0;
  return world->zonzon_services.floor_cache_read(i, out);
}

}  // namespace orvek
