// The owner control command's placement selectors: they move, turn, pose,
// key-frame and flag the entity an event task acts for (its owner, kept in
// the task's record). Positions are hundredths with per-axis sign flags,
// angles whole degrees turned into units of 65536 per turn.
#include <array>
#include <cstdint>
#include <stdexcept>

#include "bridge/enemy_model_pass.h"
#include "events/event_owner.h"
#include "world/world.h"

namespace orvek {

namespace {

// Selectors 2, 4 (step) and 7 (absolute).
void set_position(EventCommandContext& c, const Owner& o, bool absolute) {
  const EventTaskWorld& t = c.task;
  NJS_VECTOR p = owner_position(o);
  NJS_VECTOR step{};
  if (absolute) {
    p = {c.in.centi(2, t.pos_sign[0] != 0), c.in.centi(4, t.pos_sign[1] != 0), c.in.centi(6, t.pos_sign[2] != 0)};
  } else {
    step = signed_steps(t);
    vector_add(p, step);
  }
  store_owner_position(o, p);
  World& w = c.world;
  if (o.player()) {
    if (absolute) {
      w.player_state.position = p;
      w.player_cells.floor = w.floor_level(p);
    }
    return;
  }
  const std::int32_t floor = absolute ? w.floor_level(p) : 0;
  if (o.kind == kEntityEffect) {
    copy_to_effect(o, p);
    if (EffectSprite* s = o.effect(); absolute && s) s->flr_no = floor;
  }
  if (absolute && (o.kind == kEntityObject || o.kind == kEntityItem)) o.entity().floor_level = floor;
  if (ORVEK_ENEMY_WORK* work = o.work()) {
    if (absolute) {
      work->px = work->opx = p.x;
      work->py = work->opy = p.y;
      work->pz = work->opz = p.z;
      work->flr_no = static_cast<std::int8_t>(floor);
      o.entity().floor_level = floor;
    } else {
      work->px += step.x;
      work->py += step.y;
      work->pz += step.z;
    }
  }
}

// Selectors 3 and 4: the rotation steps by the signed angle step; the
// player's entity takes its y from the player's own y word and gives it back.
void step_angles(EventCommandContext& c, const Owner& o) {
  const EventTaskWorld& t = c.task;
  WorldEntity& e = o.entity();
  if (o.player() && o.world.player_pose) e.angle[1] = static_cast<std::int32_t>(o.world.player_pose->word);
  std::array<std::int32_t, 3> a{};
  for (int k = 0; k < 3; ++k) a[k] = wrap_add(e.angle[k], signed_angle(t.ang_step[k], t.ang_sign[k]));
  e.angle[0] = a[0];
  e.angle[1] = a[1];
  e.angle[2] = a[2];
  if (o.player()) {
    if (o.world.player_pose) o.world.player_pose->word = static_cast<std::uint32_t>(a[1]);
    return;
  }
  e.draw_yaw = a[1];
  copy_angles_to_effect(o, a);
}

// Selector 10: one position component; an axis above 2 does nothing.
void set_position_component(EventCommandContext& c, const Owner& o) {
  const std::uint8_t axis = c.in.b(2);
  if (axis > 2) return;
  const float value = c.in.centi(4, c.task.pos_sign[axis] != 0);
  NJS_VECTOR p = owner_position(o);
  component(p, axis) = value;
  store_owner_position(o, p);
  copy_to_effect(o, p);
  if (ORVEK_ENEMY_WORK* work = o.work()) work_position(*work, axis) = value;
}

// Selector 11: absolute angles.
void set_angles(EventCommandContext& c, const Owner& o) {
  const EventTaskWorld& t = c.task;
  const std::array<std::int32_t, 3> a{signed_angle(event_degrees(c.in.b(2)), t.ang_sign[0]),
                                      signed_angle(event_degrees(c.in.b(3)), t.ang_sign[1]),
                                      signed_angle(event_degrees(c.in.b(4)), t.ang_sign[2])};
  store_owner_angles(o, a);
  copy_angles_to_effect(o, a);
  copy_angles_to_work(o.work(), a, true);
}

// Selector 23: b2 0 clears 0x118, 1 sets it, 2 clears 0x18, 3 sets it.
void set_owner_flag_bits(EventCommandContext& c, const Owner& o) {
  const std::uint8_t operation = c.in.b(2);
  if (operation > 3) return;
  const std::uint32_t bits = operation < 2 ? 0x118u : 0x18u;
  const bool on = (operation & 1) != 0;
  if (o.player()) {
    set_bits(player_flag_word(o.world), bits, on);
    publish_player_flags(o.world);
  } else if (ORVEK_ENEMY_WORK* work = o.work()) {
    set_bits(work->flg, bits, on);
  }
}

// Selectors 41 (flag 0x40000) and 46 (flag 0x20): the entity's mirror byte,
// the player's flag word or the enemy work's flg.
void set_owner_flag(EventCommandContext& c, const Owner& o, std::uint32_t bit) {
  const bool on = c.in.u16(2) != 0;
  WorldEntity& e = o.entity();
  (bit == 0x40000u ? e.flg_40000_mirror : e.flg_20_mirror) = on ? 1 : 0;
  if (o.player()) {
    set_bits(player_flag_word(o.world), bit, on);
    publish_player_flags(o.world);
  } else if (ORVEK_ENEMY_WORK* work = o.work()) {
    set_bits(work->flg, bit, on);
  }
}

// Selector 50: the low byte of the variant word (bits above 15 cleared).
void set_variant_byte(EventCommandContext& c, const Owner& o) {
  const std::uint8_t value = c.in.b(2);
  WorldEntity& e = o.entity();
  e.variant = (e.variant & 0xFF00) | value;
  if (ORVEK_ENEMY_WORK* work = o.work()) work->type = static_cast<std::uint16_t>((work->type & 0xFF00u) | value);
  if (EffectSprite* s = o.effect()) s->type = e.variant;
}

}  // namespace

bool run_owner_placement(EventCommandContext& c) {
  const EventOperands& in = c.in;
  EventTaskWorld& t = c.task;
  const std::uint8_t selector = in.b(1);
  const Owner o = owner_of(c);
  switch (selector) {
    case 0:
      return true;
    case 2:
      set_position(c, o, false);
      return true;
    case 3:
      step_angles(c, o);
      return true;
    case 4:
      step_angles(c, o);
      set_position(c, o, false);
      return true;
    case 5:
      for (int k = 0; k < 3; ++k) t.pos_step[k] = static_cast<float>(in.b(2 + k)) * 0.1f;
      return true;
    case 6:
      for (int k = 0; k < 3; ++k) t.ang_step[k] = event_degrees(in.b(2 + k)) >> 1;
      return true;
    case 7:
      set_position(c, o, true);
      return true;
    case 12:
      for (int k = 0; k < 3; ++k) t.pos_sign[k] = in.b(2 + k);
      return true;
    case 10:
      set_position_component(c, o);
      return true;
    case 11:
      set_angles(c, o);
      return true;
    case 13:
      for (int k = 0; k < 3; ++k) t.ang_sign[k] = in.b(2 + k);
      return true;
    case 14:
    case 21: {
      // Only an npc whose motions the world plays itself takes a counter word.
      const std::uint8_t value = in.b(2);
      if (o.kind != kEntityCharacter) return false;
      WorldEntity& e = o.entity();
      if (!e.native_enemy) return false;
      (selector == 14 ? e.enemy_work.ct3 : e.enemy_work.ct1) = value;
      return true;
    }
    case 23:
      set_owner_flag_bits(c, o);
      return true;
    case 41:
      set_owner_flag(c, o, 0x40000u);
      return true;
    case 46:
      set_owner_flag(c, o, 0x20u);
      return true;
    case 50:
      set_variant_byte(c, o);
      return true;
    default:
      return run_owner_keys(c, selector);
  }
}

}  // namespace orvek
