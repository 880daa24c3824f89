// Event scripts starting effects by id, with a place, a table or a link,
// burning enemies, blood pools, smoke and explosions, shaking the camera,
// clearing and stopping effects, and editing one effect slot: shown or
// hidden, its texture rectangle, counter, type, scale and link offset.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "effects/effect_defaults.h"
#include "effects/effect_request.h"
#include "effects/effect_id_table.h"
#include "events/event_owner.h"
#include "events/event_vm.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEffectHidden = 0x1000000;  // the effect's status word: not drawn

// The slot of codes that edit one: b1, inside eff[].
EffectSlot& script_effect(World& w, std::uint8_t slot) {
  if (slot >= w.eff.size()) throw std::runtime_error("script effect outside original room table");
  return w.eff[slot];
}

NJS_VECTOR signed_centi(const EventOperands& in, std::uint8_t signs, std::size_t at) {
  return {in.centi(at, signs, 1), in.centi(at + 2, signs, 2), in.centi(at + 4, signs, 4)};
}

constexpr std::uint32_t kEnemyBurning = 0x800;  // enemy work flg: a burning effect hangs on it
constexpr std::int32_t kLinkNone = 0;
constexpr std::int32_t kLinkCharacter = 1 + static_cast<std::int32_t>(kEntityCharacter);

// Places a request in a free slot: a full table is reported with the
// command's text, an effect id the dispatcher does not know as "gkEff" + id
// (the slot stays taken). The slot, or -1.
std::int32_t add_event_effect(World& w, const EF& request, std::int32_t link_kind, std::uint32_t link_index,
                              const char* full_text) {
  const std::int32_t slot = w.add_effect_work(request, static_cast<std::uint32_t>(link_kind), link_index);
  if (slot < 0) {
    w.report(full_text);
    return slot;
  }
  if (!effect_id_known(static_cast<std::uint32_t>(request.id))) w.report("gkEff" + std::to_string(request.id));
  WorldEntity& entity = w.effect_placement_entity(static_cast<std::uint32_t>(slot));
  entity.identity = request.id;
  entity.variant = request.type;
  return slot;
}

std::int32_t signed_degrees(std::uint8_t degrees, bool negate) {
  const std::int32_t a = event_degrees(degrees);
  return negate ? -a : a;
}

// The place and angles shared by the event and table effects.
void place_request(const EventOperands& in, EF& request) {
  const NJS_VECTOR p = signed_centi(in, in.b(3), 4);
  request.px = p.x;
  request.py = p.y;
  request.pz = p.z;
  const std::uint8_t signs = in.b(10);
  request.ax = signed_degrees(in.b(11), (signs & 1) != 0);
  request.ay = signed_degrees(in.b(12), (signs & 2) != 0);
}

// Code 110: an event effect with a place, angles and a link offset.
void event_effect(EventCommandContext& c) {
  const EventOperands& in = c.in;
  EF request;
  init_ef(request);
  request.type = in.b(2);
  place_request(in, request);
  request.lo_set = 1;
  const NJS_VECTOR offset = signed_centi(in, in.b(13), 14);
  request.lox = offset.x;
  request.loy = offset.y;
  request.loz = offset.z;
  request.id = in.u16(20);
  request.bs_set = 1;
  add_event_effect(c.world, request, kLinkNone, 0, "gkSetEffectEvt: kein freier eff[512]-Platz");
}

// Code 176: a table effect. The shared request block keeps what the command
// writes into it; the request added is a copy with its link words back at
// their defaults.
void table_effect(EventCommandContext& c) {
  const EventOperands& in = c.in;
  const std::uint8_t word = in.b(1);
  EF& block = global_ef();
  block.type = in.b(2);
  place_request(in, block);
  block.ax = static_cast<std::int16_t>(block.ax);
  block.ay = static_cast<std::int16_t>(block.ay);
  const NJS_VECTOR scale = signed_centi(in, in.b(13), 14);
  block.sx = scale.x;
  block.sy = scale.y;
  block.sz = scale.z;
  block.id = in.u16(20);
  block.flg = 1;
  block.flr_no = 0;
  block.mdlver = 0;
  EF request = block;
  request.lkono = word;
  request.lo_set = 0;
  request.lox = request.loy = request.loz = 0;
  request.lkwkp = nullptr;
  EF defaults;
  init_ef(defaults);
  constexpr std::size_t kLinkWordsFrom = 80, kLinkWordsTo = 172;
  static_assert(std::is_trivially_copyable_v<EF>);
  std::memcpy(reinterpret_cast<unsigned char*>(&request) + kLinkWordsFrom,
              reinterpret_cast<const unsigned char*>(&defaults) + kLinkWordsFrom, kLinkWordsTo - kLinkWordsFrom);
  add_event_effect(c.world, request, kLinkNone, 0, "gkSetEffectTb: kein freier eff[512]-Platz");
}

// Code 150: effect 120 hung on the task owner's enemy work.
bool owner_work_effect(EventCommandContext& c) {
  const EventTaskWorld& t = c.task;
  if (!t.owner_bound || t.owner_kind != static_cast<std::int32_t>(kEntityCharacter)) return false;
  WorldEntity* e = c.world.find_entity(kEntityCharacter, static_cast<std::uint32_t>(t.owner_index));
  if (!e || !e->has_enemy_work) return false;
  EF request;
  init_ef(request);
  request.id = 120;
  request.lkwkp = &e->enemy_work;
  c.task.sensya_slot = add_event_effect(c.world, request, kLinkCharacter, static_cast<std::uint32_t>(t.owner_index),
                                        "gkEffectSensyaSet: kein freier eff[512]-Platz");
  return true;
}

// Code 151: smoke beside the root node of another task's owner.
void smoke_at_task_owner(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const EventTaskWorld& other = w.task_worlds.at(in.b(1));
  const std::uint16_t dx = in.u16(2), dy = in.u16(4), dz = in.u16(6);
  if (!other.owner_bound) {
    w.report("gkEffectKokuenSet: Eventtask ohne Work");
    return;
  }
  ModelPose node;
  try {
    node = w.model_control(static_cast<std::uint32_t>(other.owner_kind), static_cast<std::uint32_t>(other.owner_index),
                           0);
  } catch (const std::exception&) {
    w.report("gkEffectKokuenSet: gkEtask[v0].work ohne objP");
    return;
  }
  const auto hundredths = [&](std::uint16_t v, int axis) {
    const float value = static_cast<float>(v) / 100.0f;
    return c.task.pos_sign[axis] != 0 ? -value : value;
  };
  EF request;
  init_ef(request);
  request.id = 2;
  request.type = 1;
  request.sx = request.sy = request.sz = 4.0f;
  request.ay = 0;
  request.px = node.position[0] + hundredths(dx, 0);
  request.py = hundredths(dy, 1);
  request.pz = node.position[2] + hundredths(dz, 2);
  add_event_effect(w, request, kLinkNone, 0, "gkEffectKokuenSet: kein freier eff[512]-Platz");
}

// Code 47: one burning effect on an enemy, sized by b2.
bool burn_enemy(EventCommandContext& c) {
  World& w = c.world;
  WorldEntity* e = w.find_entity(kEntityCharacter, c.in.b(1));
  if (!e || !e->has_enemy_work) return false;
  const std::uint8_t size = c.in.b(2);
  ORVEK_ENEMY_WORK& work = e->enemy_work;
  if (work.flg & kEnemyBurning) return true;
  work.flg |= kEnemyBurning;
  std::array<float, 3> scale{};
  if (size <= 3) scale = {4.5f, 4.0f, 3.5f};
  else if (size == 4) scale = {6.5f, 4.0f, 4.5f};
  else return true;
  w.alloc_linked_effect(std::nullopt, &work, 1, scale);
  return true;
}

// The blood-pool parameter tables: sixteen words each, floats where the
// pool reads a float.
using BloodPoolTable = std::array<std::uint32_t, 16>;
constexpr std::uint32_t f32(float value) { return std::bit_cast<std::uint32_t>(value); }
constexpr BloodPoolTable kPoolA = {0,         f32(0.1f), 0,         0,  0,  f32(0.07f), f32(1.0f), f32(0.2f),
                                   f32(0.5f), f32(0.8f), 0,         1,  4,  12,         15,        0};
constexpr BloodPoolTable kPoolB = {0,         f32(0.1f), 0,         0,  0,  f32(0.08f), f32(1.0f), f32(0.8f),
                                   f32(1.0f), f32(0.8f), 0,         0,  4,  8,          12,        0};

// The pool lies one unit behind the point along the angle and hangs on no
// work.
void blood_pool_at(World& w, const BloodPoolTable& table, const NJS_VECTOR& p, std::int32_t angle, std::int32_t size) {
  const NJS_VECTOR at{p.x - angle_sin(angle), p.y, p.z - angle_cos(angle)};
  const auto params = std::bit_cast<BloodPoolParams>(table);
  if (w.particles) w.particles->set_blood_pool(&params, at, angle, size, {});
}

// Code 86: a pool under an enemy's root node, facing away from it.
bool enemy_blood_pool(EventCommandContext& c) {
  World& w = c.world;
  const std::uint8_t npc = c.in.b(1), kind = c.in.b(2);
  const std::uint16_t size = c.in.u16(4);
  WorldEntity* e = w.find_entity(kEntityCharacter, npc);
  if (!e || !e->has_enemy_work) return false;
  const EntityMatrix root = w.entity_matrix(kEntityCharacter, npc, 0, 0);
  if (!root.valid || e->node_poses.size() < 2) return false;
  e->blood_word = kind;
  const NJS_VECTOR p{root.matrix.m[12], root.matrix.m[13], root.matrix.m[14]};
  std::int32_t angle = wrap_add(e->node_poses[1].angle[1], e->enemy_work.ay);
  const BloodPoolTable* table = &kPoolA;
  if (kind == 0) angle = static_cast<std::uint16_t>(angle + 0x8000);
  else if (kind == 2) table = &kPoolB;
  blood_pool_at(w, *table, p, angle, size);
  return true;
}

// Code 88: a pool at a given place and direction.
bool placed_blood_pool(EventCommandContext& c) {
  const EventOperands& in = c.in;
  const NJS_VECTOR p = signed_centi(in, in.b(1), 2);
  const std::uint8_t flags = in.b(9);
  const std::uint8_t degrees = in.b(10);
  const std::uint16_t size = in.u16(12);
  std::int16_t d16 = static_cast<std::int16_t>(degrees);
  if (flags & 2) d16 = static_cast<std::int16_t>(-d16);
  const std::int32_t d = static_cast<std::int32_t>(static_cast<float>(d16) * (65536.0f / 360.0f));
  std::int32_t angle = 0;
  const BloodPoolTable* table = &kPoolA;
  if (flags != 0) {
    angle = static_cast<std::int16_t>(d);
    if (flags == 2) table = &kPoolB;
  } else {
    angle = static_cast<std::uint16_t>(d + 0x8000);
  }
  blood_pool_at(c.world, *table, p, angle, size);
  return true;
}

// Code 90: the camera shake offset, random within an amplitude, or still.
bool camera_shake(EventCommandContext& c) {
  NJS_VECTOR* offset = c.world.camera_offset;
  const std::uint8_t still = c.in.b(1);
  if (!offset) return false;
  if (still != 0) {
    *offset = {0, 0, 0};
    return true;
  }
  const float amplitude = static_cast<float>(c.in.u16(2)) * 0.01f;
  constexpr float kUnit = 1.0f / 2147483648.0f;
  offset->x = static_cast<float>(console_rand()) * kUnit * amplitude;
  offset->y = static_cast<float>(console_rand()) * kUnit * amplitude;
  offset->z = static_cast<float>(console_rand()) * kUnit * amplitude;
  return true;
}

// Code 73: the weapon sound and the gun fire of the player (modes 0, 2) or
// of an npc (1, 3) at a node of its model; modes 0 and 1 also sound the
// player's weapon there.
bool weapon_fire(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const std::uint8_t mode = in.b(1);
  if (mode > 3) throw std::runtime_error("gkWeaponSeCall mode outside original switch");
  const std::uint8_t npc = in.b(2), npc_node = in.b(3), grip = in.b(4), npc_weapon = in.b(5), signs = in.b(6);
  const std::uint8_t degrees = in.b(7), slot = in.b(8);
  const std::int32_t angle = signed_degrees(degrees, (signs & 2) != 0);
  const bool enemy = mode == 1 || mode == 3;
  const std::uint32_t kind = enemy ? kEntityCharacter : kEntityPlayer;
  const std::uint32_t index = enemy ? npc : 0;
  const std::uint32_t node = enemy ? npc_node : grip != 0 ? 9u : 13u;
  const std::int32_t weapon = enemy ? npc_weapon : w.current_weapon;
  const EntityMatrix m = w.entity_matrix(kind, index, node, 0);
  if (!m.valid) {
    w.report("gkWeaponSeCall owP[" + std::to_string(node) + "]");
    return true;
  }
  std::uint32_t attachment = 0, second = 0;
  if (mode < 2 && w.sound && wpn_tab_attachment(w.current_weapon, attachment, second)) {
    const bool muffled = w.event_vm && (w.event_vm->flags.word0(11) & 0x1000000u);
    sound_play_arms_se(*w.sound, attachment, static_cast<std::int32_t>(second),
                       {m.matrix.m[12], m.matrix.m[13], m.matrix.m[14]}, slot, muffled);
  }
  w.event_gun_fire(kind, static_cast<std::int32_t>(index), m.matrix, weapon, static_cast<std::int32_t>(node), grip,
                   angle);
  return true;
}

// Code 162: a flame on room object b1 lit by room light 1 (b2 0), or that
// light let go (b2 != 0).
bool object_flame(EventCommandContext& c) {
  World& w = c.world;
  const std::uint8_t object = c.in.b(1);
  const bool out = c.in.b(2) != 0;
  constexpr std::uint32_t kLightRunning = 0x2;
  constexpr std::uint32_t kFlameLit = 0x20000000;  // st_flg: an object's flame lights the room
  std::uint32_t& st_flg = w.event_vm ? w.event_vm->flags.word0(5) : w.flag_substitutes.bank5;
  if (out) {
    if (w.room_lights.size() > 1) w.room_lights[1].flags &= ~kLightRunning;
    st_flg &= ~kFlameLit;
    return true;
  }
  const WorldEntity* e = w.find_entity(kEntityObject, object);
  if (!e) return false;
  EF request;
  init_ef(request);
  request.flg = 0x4100001;
  request.id = 9;
  request.type = 3;
  request.px = e->position.x;
  request.py = e->position.y;
  request.pz = e->position.z;
  request.sx = request.sy = request.sz = 0.5f;
  request.lo_set = 1;
  const NJS_VECTOR muzzle = wpn_tab_muzzle_point(1);
  request.lox = muzzle.x;
  request.loy = muzzle.y;
  request.loz = muzzle.z;
  w.set_effect(request, 1 + kEntityObject, object);
  if (w.room_lights.size() < 2) w.room_lights.resize(2);
  RoomLight light = effect_light_defaults();
  light.flags |= kLightRunning;
  light.words[2] = 1 + kEntityObject;  // light links count kinds from 1
  light.words[3] = object;
  w.room_lights[1] = light;
  st_flg |= kFlameLit;
  return true;
}

// Codes 109 and 192: bullet impact particles of the weapon in b12 (109) or
// b16 (192), with one colour (109) or two, 192 optionally from a node of an
// npc (b24 1) or room object (b24 2). Instructions shorter than their
// operands are refused before any read.
bool bullet_impact(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const bool from_node = c.command.code == 192;
  if (in.size() < (from_node ? 28u : 22u)) return false;
  const std::uint8_t weapon = in.b(from_node ? 16 : 12);
  if (weapon >= kWeaponCount)
    throw std::runtime_error(from_node ? "gkCyodanSetEx: WpnTab index outside table"
                                       : "gkCyodanSet: WpnTab index outside table");
  const auto colour = [&in](std::size_t at) {
    return std::uint32_t(in.b(at)) << 24 | std::uint32_t(in.b(at + 1)) << 16 | std::uint32_t(in.b(at + 2)) << 8 |
           in.b(at + 3);
  };
  const std::uint16_t type = static_cast<std::uint16_t>(wpn_tab_particle_type(weapon));
  if (!from_node) {
    if (type > kLastParticleType) {
      w.report("gkSetEffParticle: typ_no ausserhalb PtclTbl");
      return true;
    }
    const NJS_VECTOR position = signed_centi(in, in.b(5), 6);
    const NJS_VECTOR second = signed_centi(in, in.b(13), 14);
    if (w.particles) w.particles->set_particle(type, {}, position, second, colour(1));
    return true;
  }
  NJS_VECTOR first = signed_centi(in, in.b(9), 10);
  const NJS_VECTOR second = signed_centi(in, in.b(17), 18);
  const std::uint8_t holder = in.b(24), index = in.b(25), node = in.b(26);
  if (holder == 1 || holder == 2) {
    const EntityMatrix m = w.entity_matrix(holder == 1 ? kEntityCharacter : kEntityObject, index, node, 0);
    if (!m.valid) {
      w.report("gkCyodanSetEx owP[" + std::to_string(node) + "]");
      return true;
    }
    first.x += m.matrix.m[12];
    first.y += m.matrix.m[13];
    first.z += m.matrix.m[14];
  }
  if (type > kLastParticleType) {
    w.report("gkSetEffParticleMk2: typ_no ausserhalb PtclTbl");
    return true;
  }
  if (w.particles) w.particles->set_particle_mk2(type, {}, first, second, colour(1), colour(5));
  return true;
}

// Code 74: a shell casing thrown from the player's (b1 0) or an npc's (b1 1)
// firing node, placed from the node's matrix and the body's root.
bool shell_casing(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const std::uint8_t mode = in.b(1);
  if (mode > 1) return true;
  const std::uint8_t npc = in.b(2), npc_node = in.b(3), hand = in.b(4), npc_weapon = in.b(5), signs = in.b(6);
  const std::int32_t angle = signed_degrees(in.b(7), (signs & 2) != 0);
  const bool enemy = mode == 1;
  const std::uint32_t kind = enemy ? kEntityCharacter : kEntityPlayer;
  const std::uint32_t index = enemy ? npc : 0;
  const std::uint32_t node = enemy ? npc_node : hand != 0 ? 9u : 13u;
  const std::int32_t weapon = enemy ? npc_weapon : w.current_weapon;
  const EntityMatrix at_node = w.entity_matrix(kind, index, node, 0);
  const EntityMatrix root = w.entity_matrix(kind, index, 0, 0);
  if (!at_node.valid || !root.valid) {
    w.report("gkYakkyouSet owP[" + std::to_string(at_node.valid ? 0u : node) + "]");
    return true;
  }
  w.event_shell_casing(kind, static_cast<std::int32_t>(index), at_node.matrix, root.matrix, weapon,
                       static_cast<std::int32_t>(node), hand, angle);
  return true;
}

constexpr std::uint32_t kLinkedToPlayer = 1;  // slot link kinds: 1 the player, 2 to 4 npc, object, item

// Whether a restored slot still has what it hangs from: the entity its link
// names and the work its link pointer names.
bool restored_slot_owned(World& w, const EffectSlot& slot) {
  if (slot.lkflg > kLinkedToPlayer && slot.lkflg <= 1 + kEntityItem &&
      !w.find_entity(slot.lkflg - 1, slot.lkno))
    return false;
  const void* work = slot.sprite.lkwkp;
  if (!work) return true;
  for (const ORVEK_ENEMY_WORK* live : w.enemy_list)
    if (live == work) return true;
  for (const auto& [key, e] : w.entities)
    if (e.has_enemy_work && &e.enemy_work == work) return true;
  for (const WorldEntity& e : w.enemy_children)
    if (e.has_enemy_work && &e.enemy_work == work) return true;
  return false;
}

// Code 113: the effect table and the particle pool as code 112 kept them.
// A kept slot whose owner or linked work has gone since comes back free,
// so no slot points at a work that no longer exists.
void restore_effects(World& w) {
  if (!w.effect_snapshot) return;
  const EffectSnapshot& kept = *w.effect_snapshot;
  w.eff = kept.slots;
  w.eff.resize(kEffectSlots);
  for (EffectSlot& slot : w.eff) {
    if (!(slot.sprite.flg & kEffectInUse) || restored_slot_owned(w, slot)) continue;
    slot = EffectSlot{};
    slot.sprite.flg = 0;
    slot.slot_flag = 1;
    slot.slot_bytes[kSlotRanThisTick] = 0;
    w.report("effect restore: a kept effect's owner is gone, its slot comes back free");
  }
  if (w.particles) w.particles->restore(kept.particles);
}

// The effects that a command in mode1 switches on or starts from their
// first frame: the screen image and letterbox switches and the world's
// panel programs. (The screen warp and the monitor take their commands
// once running, after their set-up.)
bool event_commanded_effect(std::int32_t id) {
  switch (id) {
    case 20: case 21: case 133: case 134: case 137: case 138: return true;
    default: return false;
  }
}

// Codes 136 (1/256 units) and 170 (1/512 units): the texture rectangle of
// an effect's quad. Code 170 writes the rectangle upside down into every
// effect but three whose quads keep the plain corner order.
void texture_rectangle(EventCommandContext& c) {
  const EventOperands& in = c.in;
  EffectSlot& slot = script_effect(c.world, in.b(1));
  const float unit = c.command.code == 136 ? 256.0f : 512.0f;
  const float umin = in.u16(2) / unit, vmin = in.u16(4) / unit, umax = in.u16(6) / unit, vmax = in.u16(8) / unit;
  EffectVertex* q = slot.sprite.vtx;
  const std::int32_t id = slot.sprite.id;
  const bool plain = c.command.code == 136 || id == 111 || id == 114 || id == 221;
  const int top = plain ? 0 : 2, bottom = plain ? 2 : 0;
  q[top].u = umin, q[top].v = vmin;
  q[top + 1].u = umax, q[top + 1].v = vmin;
  q[bottom].u = umin, q[bottom].v = vmax;
  q[bottom + 1].u = umax, q[bottom + 1].v = vmax;
}

}  // namespace

bool run_effect_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  switch (c.command.code) {
    case 44: {
      EF request;
      init_ef(request);
      request.id = in.u16(2);
      // The effects that wait for a command from the room's events take
      // b1 as their first one; 0 leaves them idle.
      if (event_commanded_effect(request.id)) request.mode1 = in.b(1);
      add_event_effect(w, request, kLinkNone, 0, "gkSetEffect: kein freier eff[512]-Platz");
      return true;
    }
    case 110:
      event_effect(c);
      return true;
    case 176:
      table_effect(c);
      return true;
    case 150:
      return owner_work_effect(c);
    case 151:
      smoke_at_task_owner(c);
      return true;
    case 47:
      return burn_enemy(c);
    case 78: {
      const std::uint8_t npc = in.b(1), joint = in.b(2), signs = in.b(3);
      NJS_VECTOR point = signed_centi(in, signs, 4);
      const std::uint8_t kind = in.b(10), flags = in.b(11), degrees = in.b(12);
      return w.event_enemy_blood(npc, joint, kind, flags, degrees, point);
    }
    case 73:
      return weapon_fire(c);
    case 162:
      return object_flame(c);
    case 86:
      return enemy_blood_pool(c);
    case 88:
      return placed_blood_pool(c);
    case 90:
      return camera_shake(c);
    case 200: {
      const NJS_VECTOR point = signed_centi(in, in.b(1), 2);
      gkSetExplosionEffect(w, point);
      return true;
    }
    case 136:
    case 170:
      texture_rectangle(c);
      return true;
    case 107:
      w.clear_effect_works();
      return true;
    case 109:
    case 192:
      return bullet_impact(c);
    case 74:
      return shell_casing(c);
    case 112:
      w.effect_snapshot = EffectSnapshot{w.eff, w.particles ? w.particles->save() : nullptr};
      return true;
    case 113:
      restore_effects(w);
      return true;
    case 202:
      w.stop_room_effects();
      return true;
    case 67: {
      EffectSlot& slot = script_effect(w, in.b(1));
      const bool hide = in.b(2) == 0;
      slot.slot_tail[kSlotHiddenByte] = hide ? 1 : 0;
      set_bits(slot.sprite.flg2, kEffectHidden, hide);
      return true;
    }
    case 145: {
      EffectSlot& slot = script_effect(w, in.b(1));
      slot.sprite.ct0 = in.b(2);
      return true;
    }
    case 173: {
      const std::uint8_t index = in.b(1);
      EffectSlot& slot = script_effect(w, index);
      const std::uint8_t type = in.b(2);
      slot.sprite.type = type;
      w.entity(kEntityEffect, index).variant = type;
      return true;
    }
    case 209:
    case 210: {
      EffectSlot& slot = script_effect(w, in.b(1));
      const NJS_VECTOR v = signed_centi(in, in.b(3), 4);
      const float values[3] = {v.x, v.y, v.z};
      EffectSprite& s = slot.sprite;
      if (c.command.code == 209) {
        for (int k = 0; k < 3; ++k) slot.slot_scale[k] = values[k];
        s.sx = s.bsx = v.x, s.sy = s.bsy = v.y, s.sz = s.bsz = v.z;
      } else {
        for (int k = 0; k < 3; ++k) slot.link_offset[k] = values[k];
        s.lox = v.x, s.loy = v.y, s.loz = v.z;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace orvek
