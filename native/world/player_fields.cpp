// The player's body as the collision routine reaches it: the flag words of
// the event interpreter (or the World's substitutes), the World's own player
// cells, the heading, and the wall contact callback.
#include "world/world.h"

#include "bridge/single_effect_hooks.h"
#include "events/event_vm.h"

namespace orvek {

WallCheckContext World::player_fields() {
  WallCheckContext body = player_cells.bind();
  if (event_vm) {
    EventFlags& flags = event_vm->flags;
    body.flg = &flags.word0(13);
    body.stflg = &flags.word0(14);
    body.flags_c = &flags.word0(15);
    body.cb_flg = &flags.word0(10);
    body.st_flg = &flags.word0(5);
  } else {
    // Signed and unsigned words of one width may be reached through each
    // other's pointers.
    body.flg = reinterpret_cast<std::uint32_t*>(&flag_substitutes.bank13);
    body.stflg = &flag_substitutes.bank14;
    body.flags_c = reinterpret_cast<std::uint32_t*>(&flag_substitutes.bank15);
    body.cb_flg = &flag_substitutes.bank10;
    body.st_flg = &flag_substitutes.bank5;
  }
  body.heading = player_pose ? static_cast<std::int32_t>(player_pose->word) : 0;
  body.pushing_allowed = 1;
  // Touching a wall that reports contacts starts the push-wall effect,
  // which then follows that wall.
  body.on_wall_contact = [this](const CollisionWall&, std::int32_t index) {
    return index >= 0 && start_push_wall_effect(*this, static_cast<std::size_t>(index));
  };
  return body;
}

}  // namespace orvek
