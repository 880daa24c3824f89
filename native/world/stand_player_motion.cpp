// The world's side of the stand routine: it binds the player's flag words,
// hp and position for the player routine and gives it the owner callbacks
// that reset the player work's mode and motion.
#include <string>

#include "assets/player_asset.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/stand_player_motion.h"
#include "world/world.h"

namespace orvek {

namespace {

World& world_of(void* context) { return *static_cast<World*>(context); }

// The player work's mode word becomes 1 (mode0 1, the others 0); the holds of
// an enemy, the motion lock and the special move end, and neither the
// scripted control request nor a push of the control routine stays running.
void reset_player_hold_state(void* context) {
  World& world = world_of(context);
  world.player_control[0] = 1;
  for (int i = 1; i < 4; ++i) world.player_control[i] = 0;
  world.player_model.grab.held = 0;
  world.player_exchange.player_motion_locked = 0;
  world.player_exchange.player_special_move = 0;
  world.player_control_request.active = 0;
  world.push_active = 0;
}

// The player's motions come from its own motion library again.
void clear_player_motion_latch(void* context) {
  World& world = world_of(context);
  world.native_player_motions = 0;
  world.player_model.grab.pose_from_library = 0;
}

// Sets motion n at frame 0; false only when a loaded player body lacks it.
bool select_player_motion(void* context, std::uint32_t motion) {
  World& world = world_of(context);
  if (world.player_motion) *world.player_motion = motion;
  if (world.player_motion_clock) *world.player_motion_clock = 0;
  return !world.player_asset || world.player_asset->has_motion(motion);
}

void report_stand_player_motion(void* context, const char* text) {
  if (text) world_of(context).report(std::string("gkStandPlayerMotion: ") + text);
}

}  // namespace

bool World::stand_player_motion() {
  if (!player_action) {
    report("gkStandPlayerMotion (player:1114): kein Spielerwerk gebunden (bind_player_action)");
    return false;
  }
  ORVEK_PLAYER_ACTION& action = *player_action;
  if (player_pose) {
    action.x = player_pose->x;
    action.z = player_pose->z;
  }
  auto own_flg = static_cast<std::uint32_t>(flag_substitutes.bank13);
  ORVEK_STAND_BIND bind;
  bind.flg = event_vm ? &event_vm->flags.word0(kPlayerFlg) : &own_flg;
  bind.stflg = event_vm ? &event_vm->flags.word0(kPlayerStFlg) : &flag_substitutes.bank14;
  bind.hp = player_entity.hp;
  // The inventory record is not part of the world: its status bits read as 0.
  report("gkStandPlayerMotion: plp->stflg 0x280000 (Inventar) nicht gebunden");
  bind.inventory_status = 0;
  bind.context = this;
  bind.mode_entry = &reset_player_hold_state;
  bind.library_reset = &clear_player_motion_latch;
  bind.motion_set = &select_player_motion;
  bind.report = &report_stand_player_motion;
  gkStandPlayerMotion(action, bind);
  if (!event_vm) flag_substitutes.bank13 = static_cast<std::int32_t>(own_flg);
  if (player_pose) {
    player_pose->x = action.stand_x;
    player_pose->z = action.stand_z;
  }
  ++player_stands;
  return true;
}

}  // namespace orvek
