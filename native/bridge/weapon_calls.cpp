// The world's calls into the weapon code that run on a temporary combat
// work: each builds its service block, table block and system record on the
// stack, makes the one call and lets them go.
#include <algorithm>
#include <cstring>
#include <string>

#include "bridge/weapon_callbacks.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/cartridge_cases.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_targets.h"
#include "world/world.h"

namespace orvek {

namespace {

// set_weapon_light overwrites a RoomLight with 44 raw 32-bit words, 176 bytes, so a change in the
// record's size has to stop the build.
static_assert(sizeof(RoomLight) == 44 * 4);

// The system record of a flying shot: the room value and gm_flg and st_flg
// of the room's event machine, when it has one.
ORVEK_COMBAT_SYS shot_sys(World& world) {
  ORVEK_COMBAT_SYS sys;
  // The flag fields are pointers into the event machine, so the shot code works on the room's live
  // flags and not on a copy. Without an event machine the three fields keep their defaults.
  if (world.event_vm) {
    sys.room_value = world.event_vm->values[2];
    sys.gm_flg = &world.event_vm->flags.word0(kGmFlg);
    sys.st_flg = &world.event_vm->flags.word0(kStFlg);
  }
  sys.weapon_object = world.weapon_object_word;
  sys.case_ring = world.weapon_word;
  return sys;
}

}  // namespace

// Converts the fly record to a shot record, resolves it and converts it back. `fly` is rewritten
// whether or not something was hit, so the caller sees the shot's updated state either way.
std::int32_t World::check_gun_atari(ORVEK_FLY_SHOT& fly) {
  const WeaponTableBlock tables = weapon_table_block();
  const ORVEK_COMBAT_SERVICES services = world_context_table(*this);
  ORVEK_COMBAT_SYS sys = shot_sys(*this);
  ORVEK_GA_WORK shot = shot_from_fly(fly);
  const std::int32_t hit = resolve_shot_record(&tables, &services, &sys, &shot);
  fly = fly_from_shot(shot);
  return hit;
}

bool World::search_near_enemy(const NJS_VECTOR& point, std::int32_t facing, std::int32_t& yaw, float& height,
                              std::int32_t& index) {
  const ORVEK_COMBAT_SERVICES services = world_context_table(*this);
  ORVEK_COMBAT_SYS sys;
  // The search gets copies seeded with the caller's values. They are written back even when
  // nothing is found, so an output the search does not touch keeps its old value.
  std::int32_t yaw_copy = yaw, index_copy = index;
  float height_copy = height;
  const std::int32_t found =
      search_near_target_at(&services, &sys, point.x, point.y, point.z, facing, &yaw_copy, &height_copy, &index_copy);
  yaw = yaw_copy;
  height = height_copy;
  index = index_copy;
  return found != 0;
}

void World::event_shell_casing(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix,
                               const BoneMatrix& root, std::int32_t weapon, std::int32_t joint, std::int32_t right,
                               std::int32_t) {
  const WeaponTableBlock tables = weapon_table_block();
  // `kind` stays in the context's numbering here; adapt_world_request adds the one when a request
  // is linked.
  WeaponRequestContext context{this, static_cast<std::int32_t>(kind), index};
  const ORVEK_COMBAT_SERVICES services = shell_casing_table(context);
  ORVEK_COMBAT_SYS sys;
  sys.case_ring = weapon_word;
  // The weapon routine takes the hand switch the other way round: right 0 is passed as 1, anything
  // else as 0.
  set_yakkyou_from_nodes(&tables, &services, &sys, matrix.m, root.m, weapon, joint, right == 0 ? 1 : 0);
  // Carries the ring position over to the next call, since `sys` ends with this one; without it
  // every casing would start from the same position.
  weapon_word = sys.case_ring;
}

void World::event_gun_fire(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix, std::int32_t type,
                           std::int32_t joint, std::int32_t right, std::int32_t angle) {
  const WeaponTableBlock tables = weapon_table_block();
  WeaponRequestContext context{this, static_cast<std::int32_t>(kind), index};
  const ORVEK_COMBAT_SERVICES services = request_context_table(context);
  ORVEK_COMBAT_SYS sys;
  if (event_vm) {
    sys.room_value = event_vm->values[2];
    sys.st_flg = &event_vm->flags.word0(kStFlg);
  }
  sys.case_ring = weapon_word;
  GunFireRecord gun;
  // Only the player's shot carries this bit; for other kinds the flag word is 0.
  gun.act_flg = kind == kEntityPlayer ? 0x40000000u : 0u;
  gun.lgt_no = static_cast<std::uint32_t>(index);
  // The size comes from the destination, so BoneMatrix::m must hold at least that many bytes.
  std::memcpy(gun.matrix, matrix.m, sizeof gun.matrix);
  set_gun_fire_from_nodes(&tables, &services, &sys, &gun, type, joint, right == 0 ? 1 : 0, angle);
}

// Replaces room light 0 completely, creating it if the list is empty. Words of the entry not
// filled below become zero, so nothing of the previous light survives.
void World::set_weapon_light(const ORVEK_CB_LIGHT& light) {
  if (room_lights.empty()) room_lights.emplace_back();
  std::uint32_t entry[44] = {};
  const std::uint32_t* w = light.words;
  // Reorders the head: word 7 moves to place 1, words 1 to 4 shift up to places 2 to 5, and words
  // 0 and 6 keep their places.
  const std::uint32_t head[7] = {w[0], w[7], w[1], w[2], w[3], w[4], w[6]};
  std::memcpy(entry, head, sizeof head);
  entry[11] = w[13], entry[12] = w[14], entry[13] = w[15];
  entry[17] = w[8], entry[18] = w[9], entry[19] = w[10];
  // These two arrive as integers and are stored as floats: 300 becomes 300.0f, whose bits
  // 0x43960000 are then copied into the word array.
  const float ranges[2] = {static_cast<float>(w[11]), static_cast<float>(w[12])};
  std::memcpy(&entry[20], ranges, sizeof ranges);
  std::memcpy(&room_lights[0], entry, sizeof entry);
}

// Every call reuses the same scratch work, so the returned pointer shows this request only until
// the next call, and the caller must not free it.
ORVEK_ENEMY_WORK* World::model_work_of(const ORVEK_CB_EFFECT& request) {
  if (model_scratch.empty()) model_scratch.emplace_back();
  ORVEK_ENEMY_WORK& work = model_scratch.front();
  work = ORVEK_ENEMY_WORK{};
  work.flg = request.flg;
  work.id = request.id;
  work.type = request.type;
  work.px = request.position[0], work.py = request.position[1], work.pz = request.position[2];
  work.ax = request.ax;
  work.ay = request.ay;
  work.scl[0] = request.scale[0], work.scl[1] = request.scale[1], work.scl[2] = request.scale[2];
  return &work;
}

std::int32_t World::set_linked_weapon_effect(const ORVEK_CB_EFFECT& request, std::uint32_t link_kind,
                                             std::uint32_t link_index) {
  if (request.id != kWeaponFlashEffect) {
    report("gkEff" + std::to_string(request.id));
    return -1;
  }
  // The slot is taken before anything is written, so a failed allocation changes no effect data
  // here.
  const std::int32_t n = alloc_effect_slot(0);
  if (n < 0) return -1;
  EffectSlot& slot = eff[static_cast<std::size_t>(n)];
  EffectWeaponFlash& flash = slot.weapon_flash;
  // Clears what an earlier use of the slot left behind; the offset and matrix below are copied
  // only if the request sets them, and otherwise stay at their defaults.
  flash = EffectWeaponFlash{};
  flash.flags = request.flg | (request.linked ? kFlashLinked : 0u);
  flash.type = request.type;
  // The first parameter is the flash's frame count, the second its variant.
  flash.frames = static_cast<std::uint16_t>(request.flr_no);
  flash.variant = request.mdlver;
  std::copy(request.position, request.position + 3, flash.pos);
  std::copy(request.scale, request.scale + 3, flash.scale);
  flash.ang[0] = request.ax;
  flash.ang[1] = request.ay;
  if (request.offset_set) std::copy(request.offset, request.offset + 3, flash.local);
  if (request.matrix_set) std::copy(request.matrix, request.matrix + 16, flash.matrix);
  slot.weapon_flash_slot = 1;
  // The sprite part gets the same flag word, including the linked bit added above, so the two must
  // be kept equal.
  slot.sprite.flg = flash.flags;
  if (request.linked) {
    // `link_kind` is already in the world's numbering, 1 for the player and 2 for a character,
    // when it comes from adapt_world_request.
    slot.lkflg = link_kind;
    slot.lkno = link_index;
    slot.lkono_link = static_cast<std::uint32_t>(request.lkono);
  }
  // The placement entity holds a position of its own, so it is set from the flash's position as
  // the last step.
  effect_placement_entity(static_cast<std::uint32_t>(n)).position = {flash.pos[0], flash.pos[1], flash.pos[2]};
  return n;
}

}  // namespace orvek
