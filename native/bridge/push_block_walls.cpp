// The bridge's wall part: World::refresh_collision_walls folds the walls that
// carried-over code and the room objects add into the collision query set;
// World::sync_push_block_walls hands the push blocks' positions and the room
// walls to the push-block module first. Beside them the player's push step
// and the water boxes, which the push areas take part in.
#include <vector>

#include "assets/player_asset.h"
#include "events/event_vm.h"
#include "player/player_push.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kWaterShape = 3;
constexpr std::uint32_t kWaterKind = 1;
constexpr float kWallsPushRadius = 3.5f;
constexpr float kPushLowStep = 16.5f;
constexpr float kPushHighStep = 17.5f;

// A water box: active, shape 3, kind 1; the box holds its bounds.
template <typename Wall>
bool in_water_box(const Wall& r, const NJS_VECTOR& p) {
  if (!(r.flags & kWallActive) || r.shape != kWaterShape || r.tags[0] != kWaterKind) return false;
  // Bounds are inclusive on all sides: a box with y 2 and height 3 holds heights from 2 to 5.
  return p.x >= r.x && p.x <= r.x + r.width && p.z >= r.z && p.z <= r.z + r.depth && p.y >= r.y &&
         p.y <= r.y + r.height;
}

}  // namespace

// Rebuilds the query set from current data, so it has to run again after wall_list, moving_walls
// or a block changes. The push areas go to extra_walls and stay out of the wall set.
void World::refresh_collision_walls() {
  std::vector<CollisionWall> other = wall_list;
  if (push_blocks) {
    const std::vector<CollisionWall> blocks = push_blocks->block_walls();
    other.insert(other.end(), blocks.begin(), blocks.end());
  }
  other.insert(other.end(), moving_walls.begin(), moving_walls.end());
  wall_set->rebuild(room_walls, room_height, other);
  // Cleared even without push blocks, so areas from an earlier call do not linger.
  extra_walls.clear();
  if (push_blocks)
    for (const CompactWall& area : push_blocks->push_areas()) extra_walls.push_back(area.to_wall());
}

void World::sync_push_block_walls() {
  if (push_blocks) {
    push_blocks->set_mode(static_cast<std::uint32_t>(sp_flags));
    // The module gets the room's walls and wall_list, but neither its own blocks nor moving_walls.
    std::vector<CollisionWall> walls = room_walls;
    walls.insert(walls.end(), wall_list.begin(), wall_list.end());
    push_blocks->set_room_walls(walls);
    for (std::size_t i = 0; i < push_blocks->block_count(); ++i) {
      const WorldEntity* block = find_entity(kEntityObject, push_blocks->block_object(i));
      // A block without an entity gets a default position, so no index keeps an outdated one.
      push_blocks->set_block_position(i, block ? block->position : NJS_VECTOR{});
    }
  }
  // Comes last because it reads block_walls, which should reflect the positions just set. It runs
  // without push blocks too.
  refresh_collision_walls();
}

// Runs one tick of a push: sync the walls, let the module step, take over its heading and motion,
// then move the player through collision. Returns false before changing anything when no push is
// under way.
bool World::player_push_step(std::uint8_t input) {
  if (!push_blocks || !push_blocks->has_push_work() || !player_pose || !player_motion || !player_motion_clock)
    return false;
  sync_push_block_walls();
  const NJS_VECTOR start{player_pose->x, player_pose->y, player_pose->z};
  // Receives the position the module wants; the pose changes only after move_player has checked
  // the way there.
  NJS_VECTOR after = start;
  std::uint32_t& flg2 = event_vm ? event_vm->flags.word0(kPlayerFlg2)
                                 : reinterpret_cast<std::uint32_t&>(flag_substitutes.bank15);
  push_blocks->step(input, player_fields(), flg2, after, *player_motion, *player_motion_clock);
  // Only the low 16 bits are replaced: word 0x00011234 with heading 0x4000 becomes 0x00014000.
  if (const std::optional<std::int32_t> heading = push_blocks->push_heading())
    player_pose->word = (player_pose->word & 0xFFFF0000u) | (static_cast<std::uint32_t>(*heading) & 0xFFFFu);

  const std::uint64_t motion = push_blocks->push_motion();
  if (player_asset && player_asset->has_motion(motion)) {
    const std::array<std::int32_t, 4> words = push_blocks->motion_words();
    set_player_motion(motion, words[0], static_cast<std::uint32_t>(words[1]), static_cast<std::uint32_t>(words[2]),
                      words[3]);
  }
  push_state = 0;
  if (event_vm) event_vm->bank13_copy = event_vm->flags.word0(kPlayerFlg);

  const float step = player_exchange.step_mode ? kPushHighStep : kPushLowStep;
  const NJS_VECTOR end = move_player(start, after, kWallsPushRadius, step, 0.0f);
  player_pose->x = end.x;
  player_pose->y = end.y;
  player_pose->z = end.z;
  push_moved = 1;
  // Asked again because the step above may have ended the push.
  push_active = push_blocks->has_push_work() ? 1 : 0;
  return true;
}

// The first box that holds the point wins, sound_floors before push areas. `top` and `height` are
// written only on success.
bool World::water_box_at(const NJS_VECTOR& point, float& top, float& height) const {
  for (const CollisionWall& r : sound_floors) {
    if (!in_water_box(r, point)) continue;
    top = r.y + r.height;
    height = r.height;
    return true;
  }
  if (push_blocks) {
    for (const CompactWall& r : push_blocks->push_areas()) {
      if (!in_water_box(r, point)) continue;
      top = r.y + r.height;
      height = r.height;
      return true;
    }
  }
  return false;
}

bool World::check_water(const NJS_VECTOR& point, float& top) const {
  float height = 0;
  return water_box_at(point, top, height);
}

}  // namespace orvek
