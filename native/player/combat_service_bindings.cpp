// The combat state's 22 services bound to this tick's item state, world,
// event machine, sound sink and partner.
#include <cstring>

#include "assets/player_asset.h"
#include "bridge/weapon_callbacks.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "menus/item_edit.h"
#include "menus/item_work.h"
#include "player/combat_controller.h"
#include "player/combat_original.h"
#include "player/gun_splash.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kInfiniteItem = 0x8000000u;
constexpr std::uint32_t kLoudWeapon = 0x1000000u;
constexpr std::int32_t kFootstepSlot = 1;

// Without an event machine the answer is false, so sounds play at the ordinary setting.
bool loud(EventVm* vm) { return vm && (vm->flags.word0(kGmFlg) & kLoudWeapon); }

// Where the footsteps are played: at the listener.
NJS_VECTOR listener_at(const GameSound& sound) {
  return {sound.listener.eye_x, sound.listener.eye_y, sound.listener.eye_z};
}

}  // namespace

// Refills the callables of the existing combat state, which must not be null here. The lambdas
// hold plain pointers to the arguments, so they may be called only while those objects live; a new
// tick with other objects needs a new binding first.
void CombatController::bind_services(ItemWork& items, World* world, GameSound* sound, EventVm* vm,
                                     const CombatPartnerHooks* partner) {
  CombatOriginal& s = *combat_state;
  ItemWork* item = &items;
  s.rounds_left = [item]() -> std::int32_t {
    const std::uint32_t* bank = item->current_bank();
    // The bank's first word is the 1-based index of the current weapon's cell among the 11 words
    // after it. 0 means no cell is selected and counts as no rounds.
    const std::uint32_t cell = bank[0];
    if (cell < 1 || cell > 11) return 0;
    const std::uint32_t word = bank[cell];
    // Tested before the count is read, because an infinite weapon answers -1 whatever its low bits
    // hold.
    if ((word & kInfiniteItem) || item->infinite_ammo) return -1;
    // The count is the low half of the word: 0x0002000F gives 15.
    return static_cast<std::int16_t>(word & 0xFFFFu);
  };
  s.use_round = [item] { return item_use_round(*item) ? 1 : 0; };
  s.reload = [item] { return item_reload_weapon(*item) ? 1 : 0; };
  s.test_flag = [vm](std::uint32_t n) -> std::int32_t { return vm && vm->test_flag(kEvFlg, n) ? 1 : 0; };
  s.set_flag = [vm](std::uint32_t n) {
    if (vm) event_flag_apply(vm->flags, kEvFlg, n, 0);
  };
  // A partner has its own status word, so hiding its weapon leaves the player's draw bit alone. If
  // that pointer is null, both status calls do nothing.
  std::uint32_t* status = partner ? partner->weapon_status : (world ? &world->ts_flg : nullptr);
  s.status_set = [status](std::uint32_t bits) {
    if (status) *status |= bits;
  };
  s.status_clear = [status](std::uint32_t bits) {
    if (status) *status &= ~bits;
  };
  s.enemy_table = [world]() -> ORVEK_ENEMY_TABLE* { return world ? &world->enemy_table : nullptr; };
  if (world) {
    s.sweep_walls = [world](const ORVEK_CB_LINE& line, std::uint32_t flags, float* distance, ORVEK_CB_WALL_HIT* hit) {
      return world_sweep_walls(world, &line, flags, distance, hit);
    };
    s.wall_capsule = [world](const ORVEK_CB_CAPSULE& capsule, std::uint32_t flags) {
      return world_check_wall_capsule(world, &capsule, flags);
    };
    s.line_water = [world](const ORVEK_CB_LINE& line, ORVEK_CB_VEC& out) { return world_line_water(world, &line, &out); };
    s.point_water = [world](const ORVEK_CB_VEC& point) { return world_point_water(world, &point); };
  } else {
    // The combat state outlives a tick, so these are emptied explicitly; otherwise a lambda
    // holding an earlier world would remain. An empty callable gives the slot's unbound result, 0.
    s.sweep_walls = nullptr;
    s.wall_capsule = nullptr;
    s.line_water = nullptr;
    s.point_water = nullptr;
  }
  CombatOriginal* state = &s;
  const bool is_partner = partner != nullptr;
  s.set_effect = [world, state, is_partner](const ORVEK_CB_EFFECT& request) -> std::int32_t {
    if (!world) return -1;
    // Brings the world's copy of the case ring up to date before the effect starts, since the
    // weapon code advances only its own record.
    world->weapon_word = state->sys.case_ring;
    if (is_partner && request.linked != 0) {
      // The gaps are a set, so a request repeated every tick leaves a single entry.
      state->gaps.insert("Player 2 linked weapon effect not bound");
      return -1;
    }
    // The flash is passed on whole rather than converted to an EF. The request is const, so the
    // link is forced on a copy.
    if (request.id == kWeaponFlashEffect) {
      ORVEK_CB_EFFECT linked = request;
      linked.linked = 1;
      return world->set_linked_weapon_effect(linked, 1, 0);
    }
    EF ef = weapon_request_ef(request);
    apply_weapon_global_mode(request, ef);
    return world->set_effect(ef, request.linked != 0 ? 1 : 0, 0);
  };
  s.gun_spark = [world](const ORVEK_CB_VEC& point, const ORVEK_CB_VEC& direction, std::uint32_t colour,
                        std::uint32_t colour2, std::int32_t kind) {
    if (world)
      world->spawn_gun_spark(point, direction, static_cast<std::int32_t>(colour), static_cast<std::int32_t>(colour2),
                             kind);
  };
  s.gun_splash = [world, state](const ORVEK_CB_VEC& dir, const ORVEK_CB_VEC& pos, std::int32_t type,
                                std::int32_t weapon_number, std::int32_t angle) {
    // gkSetGunSplash decides which effects are needed and calls the first lambda with a number and
    // an optional direction; the second lambda collects its report texts.
    gkSetGunSplash(
        dir, pos, type, weapon_number, angle,
        [world](std::int32_t n, const float* direction) {
          if (!world) return;
          EF ef;
          init_ef(ef);
          // Only the first 13 words (52 bytes) come from the global request; the rest keeps what
          // init_ef set. The number and the vector are written afterwards so that the copy cannot
          // replace them.
          std::memcpy(static_cast<void*>(&ef), &global_ef(), 13 * 4);
          ef.lkono = n;
          if (direction) {
            ef.lo_set = 1;
            ef.lox = direction[0], ef.loy = direction[1], ef.loz = direction[2];
          }
          world->set_effect(ef, 0, 0);
        },
        [state](const char* text) { state->gaps.insert(text); });
  };
  s.water_splash = [world](const ORVEK_CB_VEC& point, std::int32_t angle, std::int32_t size_class, float sx, float sy,
                           float sz) {
    if (world) world->set_effect_011_pair(point, angle, size_class, sx, sy, sz);
  };
  s.muzzle_light = [world](const ORVEK_CB_LIGHT& light) {
    if (world) world->set_weapon_light(light);
  };
  // Copied at binding time, so a weapon change is heard only after the next binding.
  const std::int32_t weapon_number = weapon;
  s.weapon_sound = [sound, vm, weapon_number](const ORVEK_CB_VEC& at, std::int32_t number, std::int32_t variant) {
    // The range check also guards the WpnTab index below.
    if (!sound || weapon_number < 0 || weapon_number >= kWeaponCount) return;
    // The sound set is chosen by the table's mdl_no, not by the weapon number, so weapons with the
    // same mdl_no share their sounds.
    const auto set = static_cast<std::uint32_t>(static_cast<std::int32_t>(WpnTab[weapon_number].mdl_no));
    sound_play_arms_se(*sound, set, number, at, variant, loud(vm));
  };
  s.vibration = [world, is_partner](std::int32_t kind, std::int32_t pattern) {
    // Only the player's weapon reaches the host's vibration; a partner's request is dropped.
    if (world && !is_partner) world->queue_host_request(kind, pattern);
  };
  s.footstep = [world, sound, vm](float x, float z) {
    if (!world || !sound) return;
    // The point only selects the floor; the sound itself is placed at the listener. The attribute
    // doubles as the sound number, and only 0 to 4 have a footstep: 5 or more stays silent.
    const std::uint32_t floor = world->floor_attribute_at_point({x, 0.0f, z}, false);
    if (floor <= 4)
      sound_play_object_se(*sound, static_cast<std::int32_t>(floor), 0, kFootstepSlot, true, listener_at(*sound),
                           loud(vm));
  };
  if (partner && partner->set_motion) {
    s.set_motion = partner->set_motion;
  } else {
    s.set_motion = [world](std::uint32_t motion, std::int32_t frame, std::uint32_t mode, std::uint32_t hokan,
                           std::int32_t rate) {
      if (world) world->set_player_motion(motion, frame, mode, hokan, rate);
    };
  }
  // Points into the controller's own weapon asset, so replacing that asset calls for a new binding
  // before weapon_matrix is used again.
  const WeaponAsset* asset = weapon_asset ? &*weapon_asset : nullptr;
  s.weapon_matrix = [asset, state](const ORVEK_CB_WEAPON_OBJECT& object, std::uint32_t node, float* out) -> std::int32_t {
    // The joint indexes the player's 64 node matrices, hence the limit of 63.
    if (!asset || object.joint < 0 || object.joint > 63) return 0;
    std::map<std::uint32_t, ModelPose> poses;
    // Node 2 is the drum. Its pose keeps the model's position and outer angles, and only the
    // middle angle comes from the object: drum 0x2000 gives (a0, 0x2000, a2). A model with fewer
    // than three nodes gets no replacement pose.
    if (asset->nodes.size() >= 3) {
      const WeaponNode& drum = asset->nodes[2];
      ModelPose pose;
      std::memcpy(pose.position, drum.position, sizeof pose.position);
      pose.angle[0] = drum.angle[0];
      pose.angle[1] = object.drum;
      pose.angle[2] = drum.angle[2];
      poses[2] = pose;
    }
    // Starts from the joint matrix that publish_pose stored, so the result is only as current as
    // the last published pose.
    const auto m = weapon_node_matrix(*asset, state->player().matrix[object.joint], object.angle[0], object.angle[1],
                                      object.angle[2], node, poses);
    // On failure out is left untouched; the caller has to check the result before using the 16
    // floats.
    if (!m) return 0;
    std::memcpy(out, m->data(), 64);
    return 1;
  };
}

}  // namespace orvek
