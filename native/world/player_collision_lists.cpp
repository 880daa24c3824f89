// The lists the player's moves run over besides the walls: the interaction
// records (floor areas, motion floors, stairs) and the floor triggers, with
// the push blocks' own areas; and the creation of the push-block module.
#include <span>

#include "events/event_vm.h"
#include "world/room_tables.h"
#include "world/world.h"

namespace orvek {
namespace {

// Room objects of this type are push blocks.
constexpr std::int32_t kPushBlockObjectType = 1;
// An object without this bit gets no push block in sync_push_blocks.
constexpr std::uint32_t kObjectActive = 0x1;
constexpr std::uint32_t kListsMovingWallFlag = 0x100000;

// The area's corner and sizes carry over as they are, so x0 = 100 with size_x = 50 gives a wall
// from x = 100 to 150. match becomes the floor number and param the tags, both of which
// update_player_floor tests.
CollisionWall area_wall(const EventArea& area) {
  CollisionWall w;
  w.flags = area.flags;
  w.shape = area.kind;
  w.direction = area.direction;
  w.floor = area.match;
  w.attribute = area.attr;
  w.x = area.x0;
  w.y = area.y0;
  w.z = area.z0;
  w.width = area.size_x;
  w.height = area.size_y;
  w.depth = area.size_z;
  w.tags = area.param;
  return w;
}

void append_areas(std::vector<CollisionWall>& out, std::span<const EventArea> areas) {
  out.reserve(out.size() + areas.size());
  for (const EventArea& area : areas) out.push_back(area_wall(area));
}

void append_compact(std::vector<CollisionWall>& out, const std::vector<CompactWall>& walls) {
  out.reserve(out.size() + walls.size());
  for (const CompactWall& w : walls) out.push_back(w.to_wall());
}

}  // namespace

// An existing interpreter is the sole source: if its area list is empty the result is empty too,
// with no fall back to the room's own table.
void World::interaction_records_into(std::vector<CollisionWall>& records) const {
  records.clear();
  if (event_vm) {
    append_areas(records, event_vm->areas);
    return;
  }
  // A world before its room has no records.
  if (room_bytes.empty()) return;
  const AssetView room(room_bytes);
  // The interaction records are the first area table.
  const std::uint32_t table = room.u32(room_header_offset + kFirstAreaTableField);
  const std::uint32_t count = room.u32(room_header_offset + kFirstAreaCountField);
  // The whole table is checked before any record is read.
  room.check(table, kCompactWallBytes * count);
  records.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) records.push_back(read_compact_wall(room, table + kCompactWallBytes * i).to_wall());
}

// Order matters to update_player_floor, which stops at the first area that fits: the interpreter's
// or the room's floors come before the push blocks' areas.
void World::collision_floors_into(std::vector<CollisionWall>& floors) const {
  floors.clear();
  if (event_vm) append_areas(floors, event_vm->floor_areas);
  else floors.insert(floors.end(), sound_floors.begin(), sound_floors.end());
  if (push_blocks) append_compact(floors, push_blocks->push_areas());
}

void World::collision_areas_into(std::vector<CollisionWall>& areas) const {
  // This call clears the vector, so it must run before the stair areas are appended.
  interaction_records_into(areas);
  if (push_blocks) append_compact(areas, push_blocks->stair_areas());
}

std::vector<CollisionWall> World::interaction_records() const {
  std::vector<CollisionWall> records;
  interaction_records_into(records);
  return records;
}

std::vector<CollisionWall> World::collision_floors() const {
  std::vector<CollisionWall> floors;
  collision_floors_into(floors);
  return floors;
}

std::vector<CollisionWall> World::collision_areas() const {
  std::vector<CollisionWall> areas;
  collision_areas_into(areas);
  return areas;
}

namespace {

void push_room_se(World* world, std::int32_t number) {
  if (world) world->request_room_se(number);
}

void push_host_request(World* world, std::int32_t kind, std::int32_t value) {
  if (world) world->queue_host_request(kind, value);
}

}  // namespace

// Builds the module at most once. Without a player asset nothing happens, and if the factory is
// unset or gives null, push_blocks stays null and the next call tries again.
void World::sync_push_blocks() {
  if (push_blocks || !player_asset) return;
  PushBlockSetup setup;
  setup.default_height = room_height;
  setup.floor_heights = floor_heights;
  setup.asset = player_asset;
  setup.world = this;
  setup.host.world = this;
  setup.host.request_room_se = &push_room_se;
  setup.host.queue_host_request = &push_host_request;
  setup.host.character_word = static_cast<std::uint32_t>(player_character);
  // A repeated attempt would otherwise list the same objects twice.
  push_block_objects.clear();
  for (const auto& [key, entity] : entities) {
    if (key.kind != kEntityObject || entity.variant != kPushBlockObjectType) continue;
    // Flags 0x1 pass; 0x0 is skipped as inactive and 0x100001 is skipped despite being active.
    if (!(entity.object_flags & kObjectActive) || (entity.object_flags & kListsMovingWallFlag)) continue;
    PushBlockEntry block;
    block.object = key.index;
    block.flags = entity.object_flags;
    for (int k = 0; k < 3; ++k) block.parameters[k] = entity.parameter_bytes[k];
    block.x = entity.position.x;
    block.y = entity.position.y;
    block.z = entity.position.z;
    setup.blocks.push_back(block);
    // Runs in step with setup.blocks, so entry i here is the object index of block i: objects 4
    // and 7 give blocks 0 and 1.
    push_block_objects.push_back(key.index);
  }
  // The factory runs last because it needs the finished block list.
  push_blocks = push_block_factory ? push_block_factory(setup) : nullptr;
}

}  // namespace orvek
