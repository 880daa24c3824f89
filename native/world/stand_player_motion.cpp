// The world's side of the stand routine: it binds the player's flag words,
// hp and position for the player routine and gives it the owner callbacks
// that reset the player work's mode and motion.
#include "events/event_flags.h"
#include "assets/player_asset.h"
#include "events/event_vm.h"
#include "player/stand_player_motion.h"
#include "world/world.h"

namespace orvek {

namespace {

World& world_of(void* context) { return *static_cast<World*>(context); }

void enter_standing_mode(void* context) {
  World& world = world_of(context);
  world.player_control[0] = 1;
  for (int i = 1; i < 4; ++i) world.player_control[i] = 0;
}

bool set_stand_motion(void* context, std::uint32_t motion) {
  World& world = world_of(context);
  if (!world.player_asset || !world.player_asset->has_motion(motion)) return false;
  if (world.player_motion) *world.player_motion = motion;
  if (world.player_motion_clock) *world.player_motion_clock = 0;
  return true;
}

void file_report(void* context, const char* text) { world_of(context).report(text); }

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
  bind.mode_entry = &enter_standing_mode;
  bind.motion_set = &set_stand_motion;
  bind.report = &file_report;
  // Grabs by an enemy are not part of the world yet: the library reset has no
  // owner and says so.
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
