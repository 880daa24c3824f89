// World services that the bridge's tables call and that the world's
// collision, floor, effect and event-hook parts provide. Until those parts
// are in the program, each does the least its contract allows and files
// "<routine>: not built yet" among the world's gaps.
#include "bridge/room_enemy_setup.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

float World::ground_position(const NJS_VECTOR& point) {
  // Without the push-block and moving-wall sync: the wall set as it stands.
  report("World::ground_position: not built yet");
  return wall_set ? wall_set->ground_position(point) : -1000.0f;
}

std::int32_t World::spawn_explosion_at(const NJS_VECTOR&) {
  report("World::spawn_explosion_at: not built yet");
  return 1;  // the one explosion request failed
}

void World::bind_event_vm(EventVm* vm) {
  // Keeps the interpreter, publishes its player flag word and binds the room
  // start: the world takes the interpreter's sp_flg word (the enemy pass runs
  // the works by its bit 1), hatches what the player carries and runs one
  // enemy pass before the room's scripts first run. The floor, event-end and
  // floor-trigger hooks are not bound yet.
  event_vm = vm;
  publish_player_flag_word();
  if (vm) {
    vm->on_room_started = [this, vm] {
      sp_flags = static_cast<std::int32_t>(vm->flags.word0(kSpFlg));
      gkCheckMothEgg(*this);
      enemy_pass();
    };
  }
  report("World::bind_event_vm: not built yet");
}

}  // namespace orvek
