// The player's moves through the room: every move of the player's body goes
// through World::move_player, which walks an offset probe ahead of the body
// and then the body itself against the room's walls, runs the floor-trigger
// pass, writes the walls' touch marks back and tells the interpreter which
// trigger the player entered.
#include <algorithm>

#include "assets/angles.h"
#include "events/event_vm.h"
#include "player/player_push.h"
#include "world/body_wall_pass.h"
#include "world/floor_trigger_pass.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// The offset probe walks this far above the target, clear of low walls.
constexpr float kProbeLift = 12.5f;
// The probe's own body height.
constexpr float kProbeHeight = 1.0f;
// A body whose routine word's low byte is this mode keeps its probe on the
// target's height.
constexpr std::uint32_t kProbeOnGroundMode = 3;

// The player's flg bit that lets walls stop it; without it only the
// triggers see the move.
constexpr std::uint32_t kMovementBodyHitsWalls = 0x10;
// stflg: the player is held in place; no move runs.
constexpr std::uint32_t kBodyHeld = 0x1000000;
// stflg bits the probe's move must not see or leave behind.
constexpr std::uint32_t kProbeClearsStflg = 0x20001;
// sp_flg (bank 6): the player may move.
constexpr std::uint32_t kMovementPlayerMayMove = 0x1;

// Script value the interpreter keeps the player's trigger index in.
constexpr std::size_t kPlayerTriggerValue = 16;

constexpr float kPlayerRadius = 3.5f;
constexpr float kLowBodyHeight = 16.5f;
constexpr float kHighBodyHeight = 17.5f;

// Puts the body's flag words back as they were when it leaves before the
// probe's move is finished (the wall routine threw).
struct FlagRestore {
  std::uint32_t* flg;
  std::uint32_t* stflg;
  std::uint32_t saved_flg;
  std::uint32_t saved_stflg;
  bool armed = true;
  ~FlagRestore() {
    if (!armed) return;
    *flg = saved_flg;
    *stflg = saved_stflg;
  }
};

}  // namespace

std::uint32_t World::pressed_block_wall(std::int32_t pressed) const {
  // Only a push block's own walls ask for a push; they follow the room walls
  // and the first native list in the combined list.
  if (!push_blocks || pressed < 0) return 0;
  const std::size_t first = room_walls.size() + wall_list.size();
  const std::size_t index = static_cast<std::size_t>(pressed);
  return index >= first && index - first < push_blocks->block_walls().size() ? static_cast<std::uint32_t>(index) : 0u;
}

NJS_VECTOR World::move_player(const NJS_VECTOR& start, NJS_VECTOR target, float radius, float height,
                              float offset_distance, std::optional<std::int32_t> heading) {
  sync_push_blocks();
  sync_push_block_walls();
  std::vector<CollisionWall> walls = collision_walls();
  const std::vector<CollisionWall> areas = collision_areas();
  const std::vector<CollisionWall> floors = collision_floors();
  WallCheckContext body = player_fields();
  if (heading) body.heading = *heading;

  if (!player_present) return target;
  if (event_vm && !(event_vm->flags.word0(kSpFlg) & kMovementPlayerMayMove)) return target;
  if (*body.stflg & kBodyHeld) return target;

  PlayerStateBlock& state = player_state;
  if (!state.position_valid) {
    state.safe = start;
    state.raised_probe = {start.x, start.y + kProbeLift, start.z};
    state.position_valid = 1;
  }
  state.arp = offset_distance;
  state.body = 1;
  if (state.arn != offset_distance) state.arn = state.arn + (offset_distance - state.arn) * 0.5f;
  const float s = state.arn;

  const float sn = angle_sin(body.heading), cs = angle_cos(body.heading);
  const float lift = (*body.mode & 0xFFu) == kProbeOnGroundMode ? 0.0f : kProbeLift;
  const float probe_x = target.x - s * sn, probe_z = target.z - s * cs;
  NJS_VECTOR probe{probe_x, target.y + lift, probe_z};
  state.offset_probe = {probe.x, target.y, probe.z};

  const CollisionContext context{walls, areas, floors, floor_heights, room_height};
  auto trigger_pass = [&] {
    hitchk_floor_wall_pass(context, body, target, state.safe, s, radius, state.trigger_index);
    if (event_vm) {
      event_vm->values[kPlayerTriggerValue] = static_cast<std::uint32_t>(state.trigger_index);
      event_vm->bank13_copy = *body.flg;
    }
  };

  // The wall this move presses against, for the push request.
  *body.pressed_wall = -1;
  if (!(*body.flg & kMovementBodyHitsWalls)) {
    state.raised_probe = probe;
    trigger_pass();
    push_state = 0;
    return target;
  }

  // The probe first, on its own flags: no floor snapping, no touch left over.
  FlagRestore restore{body.flg, body.stflg, *body.flg, *body.stflg};
  *body.flg &= ~kBodyOnFloorLevels;
  *body.stflg &= ~kProbeClearsStflg;
  const bool probe_touched = hitchk_move_work(context, body, probe, state.raised_probe, radius, kProbeHeight);
  if (probe_touched) state.safe = {probe.x, target.y, probe.z};
  // The body follows what the walls did to its probe.
  target.x += probe.x - probe_x;
  target.z += probe.z - probe_z;
  state.raised_probe = probe;
  *body.flg = restore.saved_flg;
  *body.stflg = restore.saved_stflg & ~kBodyTouchedWall;
  restore.armed = false;

  hitchk_move_work(context, body, target, start, radius, height);
  if (!probe_touched) state.safe = {probe.x, target.y, probe.z};

  // The touch marks of this move stay on the room's walls and the blocks'.
  keep_wall_touch_marks(walls);
  push_state = pressed_block_wall(*body.pressed_wall);

  trigger_pass();
  return target;
}

void World::keep_wall_touch_marks(const std::vector<CollisionWall>& walls) {
  const std::size_t room_count = std::min(room_walls.size(), walls.size());
  for (std::size_t i = 0; i < room_count; ++i) room_walls[i].attribute = walls[i].attribute;
  if (push_blocks) push_blocks->take_wall_flags(walls, room_walls.size() + wall_list.size());
}

float World::player_body_height() const { return player_character == 0 ? kLowBodyHeight : kHighBodyHeight; }

void World::apply_player_step(NJS_VECTOR& position, std::int32_t heading) {
  position = move_player(player_state.position, position, kPlayerRadius, player_body_height(), player_state.arp,
                         heading);
}

void World::apply_pending_player_move(NJS_VECTOR& position, std::int32_t heading) {
  const bool pending = player_state.pending_step != 0;
  player_state.pending_step = 0;
  if (!pending || !(sp_flags & 0x1) || player_state.step_done) return;
  if (event_vm && !(event_vm->flags.word0(kSpFlg) & kMovementPlayerMayMove)) return;
  player_state.step_word = 0;
  apply_player_step(position, heading);
  player_state.step_done = 1;
}

}  // namespace orvek
