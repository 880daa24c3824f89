// The player's wall pass on behalf of the event interpreter: its search for
// the floor trigger the player stands in runs through the World's floor and
// wall pass over the room's current lists, so that the push blocks' areas and
// the floor-bound triggers take part.
#include "world/floor_trigger_pass.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPassPlayerAway = 0x1000000;     // bank 14: the player is not in the room
constexpr std::uint32_t kSavePosition = 0x200000;    // flg: the cut tracking follows the stored position
constexpr float kPassRadius = 3.5f;

// The script value the interpreter keeps the player's trigger index in.
constexpr std::size_t kPassPlayerTriggerValue = 16;

}  // namespace

void World::player_wall_pass(const NJS_VECTOR& target, std::int32_t angle, std::int32_t /*match*/) {
  // The floor the triggers are matched against is the World's own player
  // floor, which the interpreter keeps through the floor hook.
  if (!(sp_flags & 1) || player_hidden) return;
  if (event_vm) {
    const EventFlags& flags = event_vm->flags;
    if (!(flags.word0(kSpFlg) & 1) || (flags.word0(kPlayerStFlg) & kPassPlayerAway)) return;
  }
  PlayerStateBlock& state = player_state;
  if (!state.position_valid) state.position = target;
  state.pass_result = 0;

  std::vector<CollisionWall> walls = collision_walls();
  const std::vector<CollisionWall> areas = collision_areas();
  const std::vector<CollisionWall> floors = collision_floors();
  WallCheckContext body = player_fields();
  body.heading = angle;
  if ((*body.flg & kSavePosition) && !(*body.stflg & kPassPlayerAway)) camera_flags.saved_position = state.position;

  const CollisionContext context{walls, areas, floors, floor_heights, room_height};
  hitchk_floor_wall_pass(context, body, target, state.position, state.arn, kPassRadius, state.trigger_index);
  if (event_vm) {
    event_vm->values[kPassPlayerTriggerValue] = static_cast<std::uint32_t>(state.trigger_index);
    event_vm->bank13_copy = *body.flg;
  }
}

}  // namespace orvek
