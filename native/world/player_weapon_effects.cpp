// The held light of weapon 1: while the player has it drawn, a muzzle flash
// sprite hangs from the weapon hand and room light 1 follows it as an effect
// light; bit 0x1000000 of the player's flg marks that both are set up.
#include "effects/effect_defaults.h"
#include "events/event_vm.h"
#include "player/weapon_tables.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::int32_t kLightWeapon = 1;
constexpr std::uint32_t kEffectsPlayerAway = 0x1000000;     // bank 14: the player is not in the room
constexpr std::uint32_t kLightSetUp = 0x1000000;     // flg: the sprite and light are set up
constexpr std::uint32_t kKeepsLight = 0x20000000;    // st_flg: a scripted light keeps light 1
constexpr std::uint32_t kEffectsLightRunning = 0x2;         // the light's flags
constexpr std::uint32_t kHandNode = 9;               // the weapon hand
constexpr std::size_t kHeldLight = 1;

}  // namespace

void World::player_weapon_effects() {
  const std::uint32_t stflg = event_vm ? event_vm->flags.word0(kPlayerStFlg) : flag_substitutes.bank14;
  std::uint32_t& flg = event_vm ? event_vm->flags.word0(kPlayerFlg)
                                : reinterpret_cast<std::uint32_t&>(flag_substitutes.bank13);
  const auto light_off = [this] {
    if (room_lights.size() > kHeldLight) room_lights[kHeldLight].flags &= ~kEffectsLightRunning;
  };

  if (stflg & kEffectsPlayerAway) {
    const std::uint32_t st_flg = event_vm ? event_vm->flags.word0(kStFlg) : flag_substitutes.bank5;
    if (current_weapon == kLightWeapon && !(st_flg & kKeepsLight)) light_off();
    return;
  }
  if (!(sp_flags & 1)) return;

  if (current_weapon == kLightWeapon && player_asset) {
    if (room_lights.size() <= kHeldLight) room_lights.resize(kHeldLight + 1);
    RoomLight& light = room_lights[kHeldLight];
    if (!(flg & kLightSetUp)) {
      flg |= kLightSetUp;
      EF request = effect_009_request();
      request.lkono = static_cast<std::int32_t>(kHandNode);
      const NJS_VECTOR muzzle = wpn_tab_muzzle_point(kLightWeapon);
      request.lo_set = 1;
      request.lox = muzzle.x;
      request.loy = muzzle.y;
      request.loz = muzzle.z;
      const std::int32_t slot = set_effect(request, kEntityPlayer + 1, 0);
      if (slot >= 0) eff[static_cast<std::size_t>(slot)].slot_bytes[0] = 1;
      light = effect_light_defaults();
      light.flags |= kEffectsLightRunning;
    } else if (!(light.flags & kEffectsLightRunning)) {
      light.flags |= kEffectsLightRunning;
      light.words[2] = 1;
      light.words[3] = 0;
      light.words[4] = kHandNode;
    }
  } else if (flg & kLightSetUp) {
    flg &= ~kLightSetUp;
    light_off();
  }
  if (event_vm) event_vm->bank13_copy = flg;
}

}  // namespace orvek
