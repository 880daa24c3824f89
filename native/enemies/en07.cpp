// Family 07's records, init, per-tick routine, brains and flight states, and
// the geometry they share: the body point, wall and ceiling probes, the floor
// under a falling body and the world position of the root object.
#include <cstring>

#include "enemies/en07_support.h"

namespace en07 {
namespace {

// Runs a family 07 work from its init through hanging, waking, flying and grabbing the player.
// Each tick gkEne07 dispatches on mode0, then plays the motion, resolves pushes, floor and walls,
// and builds the model from the settled position. While moving, mode2 picks the flight state and
// mode3 its step, and the brain chosen by type runs after the state when mode1 is 1. Private data
// sits behind exp0; exp1 is a record shared by the swarm, holding its leader, the number of
// holders and a cool-down. States and brains therefore affect each other through modes, goals and
// these two records.
constexpr std::int32_t kHitPoints[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::uint8_t kJointList[6] = {1, 2, 3, 8, 13, 0xFF};
constexpr std::int16_t kParameters[16] = {1, 2, 5, 1, 1, 4, 0, -5, 0, 2, 3, 5, 0, 0, 0, 0};
constexpr std::uint8_t kShadow[4] = {1, 3, 0xFF, 0};

// Leaves mode1 at 0, so gkEne07_Move runs no brain during the take-off; gkEne07_MV01 switches it
// on again when it hands over.
void wake(ORVEK_ENEMY_WORK* w) {
  w->mode1 = 0;
  w->mode2 = 1;
  w->mode3 = 0;
}

// Mind the argument order: mode2 comes before mode1. Resetting mode3 is what makes the new state
// run its setup.
void go_state(ORVEK_ENEMY_WORK* w, std::uint8_t mode2, std::uint8_t mode1) {
  w->mode1 = mode1;
  w->mode2 = mode2;
  w->mode3 = 0;
}

// Gives 300 to 599 ticks. Only gkEne07_MV04 counts them down, so time spent in other states does
// not bring the next hanging closer.
std::int32_t rest_time(ORVEK_ENEMY_WORK* w) { return 300 + rnd_int(w, 300.0f); }

// The ground height under the work; false after "gkGetGroundPosition".
bool ground_under(ORVEK_ENEMY_WORK* w, float& y) {
  const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
  if (!ground) {
    report(w, "gkGetGroundPosition");
    return false;
  }
  const NJS_VECTOR at = pos(w);
  y = ground(&at);
  return true;
}

// Sound 0x13301 every ct2 ticks of flight.
void wing_noise(ORVEK_ENEMY_WORK* w) {
  // The counter is lowered before the test, so a value of 60 sounds on the 60th call, unlike
  // count_down, which needs one call more.
  w->ct2 = wrap32(std::int64_t{w->ct2} - 1);
  if (w->ct2 > 0) return;
  sound(w, 0x13301);
  w->ct2 = 60 + rnd_int(w, 30.0f);
}

void allocate_records(ORVEK_ENEMY_WORK* w) {
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) {
    report(w, "gkEne_CallocWork(0x44, 8)");
  } else {
    w->exp0 = alloc(sizeof(ORVEK_EN07));
    if (!w->exp0) report(w, "gkEne_CallocWork(0x44, 8) lieferte NULL");
  }
  // The swarm's shared record: the first live work of the family's, when it has one.
  ORVEK_ENEMY_WORK* first = nullptr;
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) {
    report(w, "gkEne07_Init:ene/sys->ewk_n (exp1-Uebernahme)");
  } else {
    const std::int32_t n = std::min(count(), 128);
    // The search stops at the first live member even if it has no shared record. In that case,
    // which includes the work finding itself, a new record is allocated below.
    for (std::int32_t i = 0; i < n && !first; ++i) {
      ORVEK_ENEMY_WORK* o = at(i);
      if (o && o->id == 7 && (o->flg & 0x1)) first = o;
    }
  }
  if (first && first->exp1) {
    w->exp1 = first->exp1;
    return;
  }
  if (!alloc)
    report(w, "gkEne_CallocWork(0x8, 8)");
  else
    w->exp1 = alloc(sizeof(ORVEK_EN07_SHARED));
}

// Lifts the work onto the ceiling above it (up to 999); unchanged without a hit.
void lift_to_ceiling(ORVEK_ENEMY_WORK* w) {
  // The line service shortens the end point to the hit, so to.y is the ceiling height.
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (!line_slot(w, "gkCollisionCheckLine", line)) return;
  const NJS_VECTOR from = pos(w);
  NJS_VECTOR to{w->px, w->py + 999.0f, w->pz}, normal{};
  if (!line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) return;
  w->py = to.y;
  // gkEne07_FloorCollision tests the path from the old position to the present one. Moving both
  // keeps the lift from being read as a flight through whatever lay between.
  family_work::old_px(*w) = w->px;
  family_work::old_py(*w) = w->py;
  family_work::old_pz(*w) = w->pz;
}

void event_step(ORVEK_ENEMY_WORK* w) {
  if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(w);
  else
    report(w, "gkEne_Event");
}

// Indexed by mode0. The bound of 6 in gkEne07 has to change together with this table.
constexpr void (*kMode0[6])(ORVEK_ENEMY_WORK*) = {&gkEne07_Init, &gkEne07_Move,   &gkEne07_Nage,
                                                  &gkEne07_Damage, &gkEne07_Die, &event_step};
void empty_state(ORVEK_ENEMY_WORK*) {}
// Indexed by mode2 and bounded by 9 in gkEne07_Move. Entries 6 and 7 do nothing, yet a brain still
// runs after them when mode1 is 1.
constexpr void (*kMoveMode2[9])(ORVEK_ENEMY_WORK*) = {
    &gkEne07_MV00, &gkEne07_MV01, &gkEne07_MV02, &gkEne07_MV03, &gkEne07_MV04,
    &gkEne07_MV05, &empty_state,  &empty_state,  &gkEne07_MV08};
constexpr void (*kBrainType[2])(ORVEK_ENEMY_WORK*) = {&gkEne07_BR00, &gkEne07_BR01};

// Tick step 10: the leading holder drives the held player and counts the
// swarm's cool-down.
void grip_follow_up(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN07_SHARED* s = shared(w);
  if (!s) {
    report(w, "gkEne07:exp1 fehlt (Griffnachlauf)");
    return;
  }
  const auto now = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!now) {
    report(w, "gkEne07:sys->enow");
    return;
  }
  // Only the member whose table index is the leader's gets past this line, so the shared cool-down
  // drops by one a tick however large the swarm is.
  if (now() != s->leader) return;
  Player p{};
  if (read_player(w, p) && p.mode0 == 4) gkEne07_PlayerControl(w);
  if (s->cool_down > 0) --s->cool_down;
}

}  // namespace
}  // namespace en07

std::int32_t gkEne07_TurnStep(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t limit) {
  using namespace en07;
  // Passing work minus target yields the heading toward the target. The signed 16-bit difference
  // takes the shorter way: from 0xF000 to 0x1000 it is 8192, not -57344, and a limit of 910 then
  // returns 910. The limit must not be negative.
  const std::int32_t facing = gkEne_GetVectorAngle(w->px - x, w->pz - z);
  return std::clamp(s16(std::int64_t{facing} - w->ay), -limit, limit);
}

// The order matters: pushes move the position, the floor test corrects it before and after the
// wall pass, and the model is built once it is final. A missing service is reported and its step
// skipped, while the rest of the tick goes on.
void gkEne07(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  if (!w) return;
  if (w->mode0 >= 6) {
    report(w, "gkEne07_Mode0 ausserhalb der Tabelle");
    return;
  }
  kMode0[w->mode0](w);
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    report(w, "gkSetMotion");
  if (ORVEK_EN07* e = ext(w)) {
    // The radii close an eighth of the gap each tick, so going from 1.5 to 3.5 starts with 0.25.
    // States change the goals and leave the easing to this place.
    family_work::ar(*w) += (e->ar_goal - family_work::ar(*w)) * 0.125f;
    w->car += (e->car_goal - w->car) * 0.125f;
  } else {
    report(w, "gkEne07:exp0 fehlt (ar/car-Nachlauf)");
  }
  if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
    push(w);
  else
    report(w, "gkCheckPlayer");
  if (const auto apart = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
    apart(w);
  else
    report(w, "gkCheckEnemies");
  gkEne07_FloorCollision(w);
  NJS_VECTOR offset{};
  // The offset is computed once and the same value is taken off again, so what remains is purely
  // the push from the walls. Recomputing it in between could shift the root.
  if (gkEne07_CalcAtariOffset(w, &offset)) {
    // The walls push the body, not the root.
    w->px += offset.x, w->py += offset.y, w->pz += offset.z;
    if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision))
      walls(w);
    else
      report(w, "gkEne03_Collision");
    w->px -= offset.x, w->py -= offset.y, w->pz -= offset.z;
  }
  gkEne07_FloorCollision(w);
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    report(w, "gkCalcModel");
  if (const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr))
    weapon(w, 6, 11, 2.0f);
  else
    report(w, "gkEne_SetWeponAtr");
  grip_follow_up(w);
}

void gkEne07_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  w->flg = (w->flg | 0x68u) & ~0x9006u;
  w->flg2 |= 0x40u;
  if (const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide))
    hide(w, 1, 0);
  else
    report(w, "gkEne07:mlwP->objP[1].evalflags");
  family_work::ar(*w) = 1.5f;
  family_work::ar_h(*w) = 1.5f;
  w->car = 3.0f;
  car_h(*w) = 2.0f;
  // The cap keeps the index inside the table should the random fraction reach 1.
  w->hp = kHitPoints[std::min(rnd_int(w, 16.0f), 15)];
  // Read now because the switch below rewrites type to a brain index.
  const bool flying = w->type == 2;
  w->mode0 = 1;
  w->mode1 = 1;
  w->mode2 = flying ? 4 : 0;
  w->mode3 = 0;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = flying ? 0 : 3;
  family_work::mtn_flg(*w) = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  // A work that already has its record keeps both exp0 and exp1 when it is initialised again.
  if (!w->exp0) allocate_records(w);
  if (ORVEK_EN07_SHARED* s = shared(w)) {
    // The record may be one that other members already use, so these resets apply to the whole
    // swarm.
    s->holders = 0;
    s->grab_active = 0;
    s->cool_down = 0;
  } else {
    report(w, "gkEne07_Init:exp1 fehlt");
  }
  // The flag is set even when starting the shadow failed, so a later init does not try again.
  if (!(w->flg & kShadowMade)) {
    if (const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start)) {
      const std::int32_t slot = shadow(kShadow, w, 1, 5.0f, 2.0f, 4.0f);
      if (slot < 0) {
        report(w, "en07.c:216 eff[-1].mdlver bei erschoepftem Effektpool");
      } else if (const auto version = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_model_version)) {
        version(slot, 1);
      } else {
        report(w, "eff[sdw].mdlver");
      }
    } else {
      report(w, "gkSetShadow");
    }
    w->flg |= kShadowMade;
  }
  w->stflg &= ~0x8u;
  std::memcpy(family_work::joint_list(*w), kJointList, sizeof kJointList);
  // The placement type decides the start and is then turned into a brain index: 2 flies at once
  // with brain 0, 3 and 4 hang where they were placed with brains 0 and 1, and the others are
  // lifted to the ceiling.
  switch (w->type) {
    case 2:
      w->flg &= ~kHanging;
      family_work::ar(*w) = 3.5f;
      if (ORVEK_EN07* e = ext(w)) e->rest_timer = rest_time(w);
      w->type = 0;
      break;
    case 3:
    case 4:
      w->flg |= kKeyTilt | kHanging;
      w->type = w->type == 3 ? 0 : 1;
      break;
    default:
      lift_to_ceiling(w);
      w->flg |= kKeyTilt | kHanging;
      break;
  }
  // Catches the types that came through the default case above 1, which would otherwise miss the
  // two-entry brain table.
  if (w->type > 1) w->type = 0;
  family_work::capsule_tbl(*w) = kParameters;
  if (ORVEK_EN07* e = ext(w)) {
    // Goals equal to the current radii keep the easing in gkEne07 still until a state asks for a
    // change.
    e->ar_goal = family_work::ar(*w);
    e->car_goal = w->car;
  } else {
    report(w, "gkEne07_Init:exp0 fehlt (EXP0_F(0x3C)/0x40)");
  }
}

void gkEne07_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  if (w->mode2 >= 9) {
    report(w, "gkEne07_MoveMode2 ausserhalb der Tabelle");
    return;
  }
  // The state runs before the hit test and the brain, so a hand-over made here already decides,
  // through mode1, whether a brain runs in this same tick.
  kMoveMode2[w->mode2](w);
  // A pending hit is used up here and takes the place of the brain for this tick; a dead work
  // leaves the flag alone.
  if ((w->flg & kHitPending) && !(w->flg & kDead)) {
    w->flg &= ~kHitPending;
    gkEne07_Damage(w);
    return;
  }
  if (w->mode1 != 1) return;
  if (w->type >= 2) {
    report(w, "gkEne07_BrainType ausserhalb der Tabelle");
    return;
  }
  kBrainType[w->type](w);
}

// ---- Brains ----

void gkEne07_SearchPlayer(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) {
    report(w, "gkEne07_SearchPlayer:exp0 fehlt");
    return;
  }
  // Sight is assumed and withdrawn only when the line meets something, so a failed player read or
  // a missing line service leaves it at 1.
  e->sight = 1;
  Player p{};
  if (!read_player(w, p)) return;
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (line_slot(w, "gkCollisionCheckLine", line)) {
    const NJS_VECTOR from = pos(w);
    NJS_VECTOR to{p.px, p.py, p.pz}, normal{};
    if (line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) e->sight = 0;
  }
  // The distance is horizontal. Height has to be tested separately, as gkEne07_BR00 does before a
  // grab.
  e->player_distance = family_steps::hdist(w->px, w->pz, p.px, p.pz);
}

// Decides in three stages: disturbances wake a hanging work or lengthen the flight of a flying
// one, then conditions rule out an attack, then position and heading must fit for a grab. The
// searching comes first because sight and distance are used right after.
void gkEne07_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  gkEne07_SearchPlayer(w);
  ORVEK_EN07* e = ext(w);
  ORVEK_EN07_SHARED* s = shared(w);
  if (!e || !s) {
    report(w, "gkEne07_BR00:exp0/exp1 fehlt");
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  const bool hanging = (w->flg & kHanging) != 0;
  const float distance = e->player_distance;
  const std::uint32_t weapon = family_work::player_weapon(p);
  if (distance < 15.0f && weapon == 1) {
    if (hanging) return wake(w);
    // Topping up only below 300 keeps the timer from growing without end: 299 can become at most
    // 398, and then nothing is added until it has fallen below 300 again.
    if (e->rest_timer < 300) e->rest_timer += rnd_int(w, 100.0f);
  }
  if ((p.stflg & 0x200u) && p.mode2 >= 6 && p.mode2 <= 8 && distance < 40.0f) {
    if (hanging) return wake(w);
    if (e->rest_timer < 300) e->rest_timer += rnd_int(w, 100.0f);
  }
  if (p.stflg & 0x100u) {
    if (hanging) return wake(w);
    e->rest_timer = rest_time(w);
  }
  if (weapon == 1 || (p.stflg & 0x80000000u) || !e->sight || s->cool_down > 0 || family_work::attacks_off(p))
    return;
  const auto flags = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags);
  if (!flags) {
    report(w, "sys->cb_flg");
    return;
  }
  if (flags(0) & 0x4u) return;
  // The grab needs the work less than 10 away horizontally and between 10 and 23 above the
  // player's position.
  if (distance >= 10.0f || w->py <= p.py + 10.0f || w->py >= p.py + 23.0f) return;
  // The step is clamped to 3640, so reaching that value means the player lies 20 degrees or more
  // off the heading.
  if (std::abs(gkEne07_TurnStep(w, p.px, p.pz, 3640)) >= 3640) return;
  const auto now = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  // Makes this work the leader and marks the player as seized. The index stored here is the one
  // grip_follow_up compares with.
  const auto lead = [&] {
    if (now)
      s->leader = static_cast<std::uint8_t>(now());
    else
      report(w, "sys->enow");
    p.flg |= 0x10004u;
    p.stflg |= 0x10000u;
    write_player(w, p);
  };
  // The work already faces the player, so headings more than 160 degrees apart mean the two are
  // nearly face to face. The random draw comes last and happens only when nobody is holding yet.
  const std::int32_t d = s16(std::int64_t{w->ay} - p.ay);
  if (std::abs(d) > 29127 && s->holders == 0 && rnd(w) < 0.5f) {
    lead();
    set_modes(w, 2, 0, 1, 0);
    // A value of 99 is above the limit of 4 tested below, so other members that would grab turn
    // away instead.
    s->holders = 99;
    return;
  }
  if (s->holders >= 4) {
    go_state(w, 4, 0);
    return;
  }
  if (s->holders == 0) lead();
  // The position is the count before this work joins: the first holder gets 0 and the fourth gets
  // 3.
  e->attack_position = s->holders;
  set_modes(w, 2, 0, 0, 0);
  ++s->holders;
}

void gkEne07_BR01(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  Player p{};
  if (!read_player(w, p)) return;
  ORVEK_EN07* e = ext(w);
  if (!e) {
    report(w, "gkEne07_BR01:exp0 fehlt");
    return;
  }
  // Nothing happens until the player's 0x100 status appears. Setting type to 0 then hands the work
  // to gkEne07_BR00 from the next tick on, for good as far as this brain is concerned.
  if (!(p.stflg & 0x100u)) return;
  if (w->flg & kHanging)
    wake(w);
  else
    e->rest_timer = rest_time(w);
  w->type = 0;
  if (const auto flags = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags_or))
    flags(1, 0x1);
  else
    report(w, "sys->rm_flg");
}

// ---- Flight states ----

void gkEne07_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  switch (w->mode3) {
    case 0: {
      const std::int32_t n = frames(w, 3);
      w->mtn_no = 3;
      // Starts at a random frame in the first half of the motion, because frm_no holds the whole
      // frame in its upper 16 bits.
      w->frm_no = float_word(static_cast<float>(n) * rnd(w) * 32768.0f);
      w->hokan_count = 0;
      w->flg |= kKeyTilt | kHanging;
      w->ct0 = 20 + rnd_int(w, 63.0f);
      w->mode3 = 1;
      return;
    }
    case 1:
      if (!count_down(w->ct0)) return;
      // The draw gives 0 in about one case in eight; then motion 25 plays once and the rest begins
      // anew with mode3 at 0.
      if (rnd_int(w, 8.0f) != 0) {
        // A chirp: the work stays idle (the counter goes on below zero)
        // until a brain wakes it.
        sound(w, 0x2303);
        return;
      }
      start_motion(w, 25, 5);
      sound(w, 0x12304);
      w->ct0 = frames(w, 25) - 1;
      w->mode3 = 2;
      return;
    default:
      if (count_down(w->ct0)) w->mode3 = 0;
      return;
  }
}

void gkEne07_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  switch (w->mode3) {
    case 0:
      if (!e) return report(w, "gkEne07_MV01:exp0 fehlt");
      // The delay of 0 to 19 ticks spreads the take-offs of members woken together.
      w->ct0 = rnd_int(w, 20.0f);
      w->mode3 = 1;
      return;
    case 1:
      if (!e) return report(w, "gkEne07_MV01:exp0 fehlt");
      if (!count_down(w->ct0)) return;
      start_motion(w, 1, 5);
      w->flg = (w->flg & ~kHanging) | kKeyTilt;
      w->ct0 = frames(w, 1) - 1;
      sound(w, 0x12300);
      w->mode3 = 2;
      return;
    default: {
      if (!count_down(w->ct0)) return;
      NJS_VECTOR at{};
      // The root takes the place where the last pose shows it, and this has to happen before
      // motion 0 replaces that pose, or the work would jump. If the point cannot be found the
      // position stays as it is.
      if (gkEne_GetPartsPos(w, &at)) set_pos(w, at);
      if (e) {
        e->ar_goal = 3.5f;
        e->car_goal = 3.5f;
      } else {
        report(w, "gkEne07_MV01:exp0 fehlt");
      }
      w->flg &= ~kKeyTilt;
      w->mtn_no = 0;
      w->frm_no = 0;
      w->hokan_count = 0;
      if (e) e->rest_timer = rest_time(w);
      // Enters the approach with mode1 at 1, which lets the brain run again.
      go_state(w, 2, 1);
      return;
    }
  }
}

void gkEne07_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  ORVEK_EN07_SHARED* s = shared(w);
  if (!e || !s) return report(w, "gkEne07_MV02:exp0/exp1 fehlt");
  Player p{};
  if (!read_player(w, p)) return;
  if (w->mode3 == 0) {
    if (w->mtn_no != 0) start_motion(w, 0, 5);
    w->flg |= kKeyTilt;
    w->spd = 0.7f;
    w->ct0 = family_work::player_weapon(p) == 1 ? 20 : 40 + rnd_int(w, 63.0f);
    // The side is drawn once per approach, so turns away from walls keep one direction and do not
    // cancel out.
    w->ct1 = rnd(w) > 0.5f ? 1 : -1;
    w->ct3 = 0;
    w->ct2 = 30 + rnd_int(w, 20.0f);
    tgt_y(*w) = p.py + 10.0f + rnd(w) * 10.0f;
    w->mode3 = 1;
    return;
  }
  ease_height(w);
  add_speed(w);
  if (gkEne07_AvoidWall(w, w->ct1)) {
    // Ten ticks without homing follow a turn away from a wall, otherwise the work would steer
    // straight back. The count is started only from 0, so a wall that stays in the way does not
    // restart it.
    if (w->ct3 == 0) w->ct3 = 10;
  } else if (w->ct3 < 1) {
    w->ay = add_angle(w->ay, gkEne07_TurnStep(w, p.px, p.pz, 910));
  } else {
    --w->ct3;
  }
  // Coming after the wall check, this height replaces any it set. Sight and distance are from an
  // earlier tick, since the brain that measures them runs after the state.
  if (e->sight && e->player_distance < 20.0f) tgt_y(*w) = p.py + 15.0f;
  wing_noise(w);
  // count_down also lowers ct0, so it has to stay on the left of the test to run on each tick.
  if (count_down(w->ct0) || (s->cool_down > 0 && e->player_distance < 10.0f)) go_state(w, 4, 1);
}

void gkEne07_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  Player p{};
  if (!read_player(w, p)) return;
  if (w->mode3 == 0) {
    if (w->mtn_no != 4) start_motion(w, 4, 10);
    w->flg |= kKeyTilt;
    w->ct0 = 40 + rnd_int(w, 63.0f);
    w->mode3 = 1;
    return;
  }
  // Hovers in place and turns toward the player by at most 10 degrees a tick, without any forward
  // step.
  w->ay = add_angle(w->ay, gkEne07_TurnStep(w, p.px, p.pz, 1820));
  if (count_down(w->ct0)) go_state(w, 2, 1);
}

void gkEne07_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) return report(w, "gkEne07_MV04:exp0 fehlt");
  Player p{};
  if (!read_player(w, p)) return;
  // Player minus work gives the heading away from the player; a quarter turn from it leads past
  // the player, which makes the work circle.
  const std::int32_t bearing = gkEne_GetVectorAngle(p.px - w->px, p.pz - w->pz);
  if (w->mode3 == 0) {
    if (w->mtn_no != 0) start_motion(w, 0, 5);
    w->flg |= kKeyTilt;
    w->spd = 0.7f;
    w->ct0 = 60 + rnd_int(w, 60.0f);
    w->ct2 = 10 + rnd_int(w, 40.0f);
    w->ct3 = 0;
    // Takes the circling side nearer to the present heading. With a bearing of 0, a heading of
    // 12288 is 4096 off the positive quarter and gives 1; -12288 is 28672 off and gives -1.
    w->ct1 = std::abs(s16(std::int64_t{w->ay} - bearing - 16384)) < 16384 ? 1 : -1;
    float ground = 0;
    if (ground_under(w, ground)) tgt_y(*w) = ground + 10.0f + rnd(w) * 10.0f;
    w->mode3 = 1;
    return;
  }
  ease_height(w);
  add_speed(w);
  // In sight and within 30 the height goal is drawn anew on each tick, 20 to 25 above the player.
  if (e->player_distance < 30.0f && e->sight) tgt_y(*w) = p.py + 20.0f + rnd(w) * 5.0f;
  const std::int32_t goal = add_angle(bearing, std::int64_t{w->ct1} * 16384);
  const bool turned = gkEne07_AvoidWall(w, w->ct1) != 0;
  if (!turned && w->ct3 < 1)
    w->ay = add_angle(w->ay, s16(std::int64_t{goal} - w->ay) / 8);
  else if (!turned)
    --w->ct3;
  else if (w->ct3 == 0)
    w->ct3 = 10;
  wing_noise(w);
  if (e->rest_timer > 0) --e->rest_timer;
  // The end of the circling goes first: on that tick no ceiling spot is looked for, even with the
  // rest timer at 0.
  if (count_down(w->ct0)) return go_state(w, 2, 1);
  if (e->rest_timer == 0 && gkEne07_CheckHangingWall(w)) go_state(w, 8, 0);
}

void gkEne07_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) return report(w, "gkEne07_MV05:exp0 fehlt");
  std::int32_t& goal = family_work::dir_ay(*w);
  if (w->mode3 == 0) {
    start_motion(w, 4, 10);
    w->ct0 = 14 + rnd_int(w, 8.0f);
    float ground = 0;
    if (ground_under(w, ground)) tgt_y(*w) = ground + 15.0f + rnd(w) * 10.0f;
    goal = float_word(static_cast<float>(w->ay) + 7281.0f - rnd(w) * 3640.0f);
    // Plus sine and cosine point backward, since forward motion subtracts them. Taking off 0.1 a
    // tick slows the drift from 0.9 to a stop after about nine ticks and then turns it forward,
    // unless a collision clears the velocity earlier.
    e->fall_vx = sin_a(goal) * 0.9f;
    e->fall_vz = cos_a(goal) * 0.9f;
    w->mode3 = 1;
    return;
  }
  w->ax -= s16(w->ax) / 16;
  w->ay = add_angle(w->ay, s16(std::int64_t{goal} - w->ay) / 16);
  w->px += e->fall_vx;
  w->pz += e->fall_vz;
  e->fall_vx -= sin_a(goal) * 0.1f;
  e->fall_vz -= cos_a(goal) * 0.1f;
  ease_height(w);
  if (count_down(w->ct0)) {
    w->flg |= 0x40u;
    go_state(w, 4, 0);
  }
}

void gkEne07_MV08(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) return report(w, "gkEne07_MV08:exp0 fehlt");
  if (w->mode3 == 0) {
    w->flg |= kKeyTilt | kHanging;
    // Sets radii and goals together, so the body shrinks at once and the easing in gkEne07 has
    // nothing left to do.
    family_work::ar(*w) = w->car = e->ar_goal = e->car_goal = 1.5f;
    start_motion(w, 2, 5);
    w->ct0 = frames(w, 2);
    w->mode3 = 1;
    return;
  }
  // Covers an eighth of the remaining way each tick: 16 away moves 2, then 1.75. It closes in on
  // the spot without an exact arrival, so the end of the motion decides when the state is over.
  w->px += (e->hang_x - w->px) / 8.0f;
  w->py += (e->hang_y - w->py) / 8.0f;
  w->pz += (e->hang_z - w->pz) / 8.0f;
  // A plain difference, not wrapped to the shorter way.
  w->ay = static_cast<std::int32_t>(w->ay + (std::int64_t{family_work::dir_ay(*w)} - w->ay) / 8);
  if (!count_down(w->ct0)) return;
  NJS_VECTOR at{};
  // Moves the root to where the landing motion ended, before motion 3 takes over.
  if (gkEne_GetPartsPos(w, &at)) set_pos(w, at);
  w->flg |= kKeyTilt;
  w->mtn_no = 3;
  w->frm_no = 0;
  go_state(w, 0, 1);
}

// ---- Geometry ----

std::int32_t gkEne07_AvoidWall(ORVEK_ENEMY_WORK* w, std::int32_t side) {
  using namespace en07;
  // Spacing: away in height from the nearest fellow.
  ORVEK_ENEMY_WORK* nearest = nullptr;
  float best = 0;
  const bool listed = each_fellow(w, "gkEne07_AvoidWall:ene/sys->ewk_n", [&](ORVEK_ENEMY_WORK* o) {
    if (o->flg & kDead) return;
    const float d = std::sqrt((o->px - w->px) * (o->px - w->px) + (o->py - w->py) * (o->py - w->py) +
                              (o->pz - w->pz) * (o->pz - w->pz));
    if (!nearest || d < best) nearest = o, best = d;
  });
  if (!listed) return 0;
  // Compares this work's height with the height the fellow is heading for, not with its present
  // one.
  if (nearest && best < 20.0f && std::abs(w->py - nearest->py) < 10.0f)
    tgt_y(*w) += w->py > tgt_y(*nearest) ? 3.5f : -3.5f;
  const std::int32_t turn = side * 1820;
  // While circling, a point 10 ahead that comes within 10 of the player turns the work aside. This
  // turn does not make the function return 1, and a wall may add a second one.
  if (w->mode2 == 4) {
    Player p{};
    if (read_player(w, p) && w->py > p.py && w->py < p.py + 20.0f &&
        family_steps::hdist(w->px - 10.0f * sin_a(w->ay), w->pz - 10.0f * cos_a(w->ay), p.px, p.pz) < 10.0f)
      w->ay = add_angle(w->ay, turn);
  }
  NJS_VECTOR offset{};
  if (!body_offset(w, (w->flg & kHanging) ? 1.5f : 3.5f, offset, "gkEne07_AvoidWall:mnwP[mtn_no].md2P->p[1]",
                   "gkEne07_AvoidWall:mlwP->objP[0].pos"))
    return 0;
  const NJS_VECTOR b{w->px + offset.x, w->py + offset.y, w->pz + offset.z};
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (!line_slot(w, "gkCollisionCheckLine", line)) return 0;
  const NJS_VECTOR ahead{b.x - 10.0f * sin_a(w->ay), b.y, b.z - 10.0f * cos_a(w->ay)};
  // A probe straight up or down by 4.5, then slanting from there to 10 ahead.
  const auto probe = [&](float dy, ORVEK_WALL& face) {
    NJS_VECTOR to{b.x, b.y + dy, b.z}, normal{};
    if (line(1, &b, &to, &normal, 0, 0, &face, nullptr)) return true;
    const NJS_VECTOR from{b.x, b.y + dy, b.z};
    to = ahead;
    return line(1, &from, &to, &normal, 0, 0, &face, nullptr) != 0;
  };
  ORVEK_WALL low{}, high{};
  const bool below = probe(-4.5f, low), above = probe(4.5f, high);
  if (below && above) {
    w->ay = add_angle(w->ay, turn);
    return 1;
  }
  // The 4.5 is clearance for the body point, while tgt_y steers the root, hence the minus
  // offset.y. Height changes alone still return 0; callers see 1 only after a turn caused by
  // walls.
  if (below) tgt_y(*w) = (low.shape == 7 ? low.y : low.y + low.height) + 4.5f - offset.y;
  if (above) tgt_y(*w) = (high.shape == 7 ? high.y + high.height : high.y) - 4.5f - offset.y;
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType");
    return 0;
  }
  const NJS_VECTOR front{b.x - 2.0f * sin_a(w->ay), b.y, b.z - 2.0f * cos_a(w->ay)};
  if (!wall(&front, 0, 2.0f, 1.0f)) return 0;
  w->ay = add_angle(w->ay, turn);
  return 1;
}

// Looks for a ceiling 10 up and 10 ahead, and on success stores the place, the face and the
// heading for gkEne07_MV08. Every refusal returns before anything is stored.
std::int32_t gkEne07_CheckHangingWall(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) {
    report(w, "gkEne07_CheckHangingWall:exp0 fehlt");
    return 0;
  }
  const NJS_VECTOR lift = turned({0, 10.0f, -10.0f}, w->ay);
  NJS_VECTOR probe{w->px + lift.x, w->py + lift.y, w->pz + lift.z};
  bool taken = false;
  if (!each_fellow(w, "gkEne07_CheckHangingWall:ene/sys->ewk_n", [&](ORVEK_ENEMY_WORK* o) {
        const float dx = o->px - probe.x, dy = o->py - probe.y, dz = o->pz - probe.z;
        // The squared distance is compared with 9, so a fellow within 3 of the probe point blocks
        // it. The test uses the unshortened point, before the line moves it to the hit.
        if (dx * dx + dy * dy + dz * dz < 9.0f) taken = true;
      }))
    return 0;
  if (taken) return 0;
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (!line_slot(w, "gkCollisionCheckLine", line)) return 0;
  const NJS_VECTOR from = pos(w);
  NJS_VECTOR normal{};
  ORVEK_WALL face{};
  std::int32_t index = 0;
  if (!line(1, &from, &probe, &normal, 0, 0, &face, &index)) return 0;
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // The length test stands before the division, so a zero normal is refused. The face has to look
  // down to within about 26 degrees of vertical.
  if (face.shape != 7 || (face.attribute & 0x8u) || !(length > 0) || normal.y / length >= -0.9f) return 0;
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType");
    return 0;
  }
  const NJS_VECTOR below{probe.x, probe.y - 5.1f, probe.z};
  if (wall(&below, 0, 5.0f, 5.0f)) return 0;
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  NJS_VECTOR k{};
  if (!key || !key(w, 2, frames(w, 2) - 1, &k)) {
    report(w, "mnwP[2].md2P->p[0] (letzter Frame)");
    return 0;
  }
  // The root is placed so that the last key of motion 2 ends on the ceiling: with the ceiling at
  // 60 and a key height of 4, hang_y is 56.
  const NJS_VECTOR t = turned(k, w->ay);
  e->hang_x = probe.x - t.x;
  e->hang_y = probe.y - t.y;
  e->hang_z = probe.z - t.z;
  e->face_index = index;
  e->face = face;
  e->face_valid = 1;
  family_work::dir_ay(*w) = w->ay;
  return 1;
}

// Traces the path from the old position to the present one and stops the work at the first hit. A
// floor ends the fall and is remembered, an upright wall clears the whole velocity, and other
// slopes and ceilings clear just the vertical part. gkEne07_MV05 uses the same horizontal
// velocity, so a wall also stops its drift.
void gkEne07_FloorCollision(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) return report(w, "gkEne07_FloorCollision:exp0 fehlt");
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (!line_slot(w, "gkCollisionCheckLine2", line)) return;
  const NJS_VECTOR from{family_work::old_px(*w), family_work::old_py(*w), family_work::old_pz(*w)};
  NJS_VECTOR to = pos(w), normal{};
  ORVEK_WALL face{};
  std::int32_t index = 0;
  if (!line(2, &from, &to, &normal, 0x4000u, -1, &face, &index)) return;
  set_pos(w, to);
  if (normal.y > 0.9f) {
    w->flg &= ~kFalling;
    e->face_index = index;
    e->face = face;
    e->face_valid = 1;
  } else if (normal.y == 0.0f) {
    e->fall_vx = e->fall_vy = e->fall_vz = 0;
  } else if (normal.y < 0.9f) {
    e->fall_vy = 0;
  }
}

std::int32_t gkEne07_CalcAtariOffset(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* out) {
  using namespace en07;
  NJS_VECTOR offset{};
  // Uses the radius as it is being eased, whereas gkEne07_AvoidWall works with fixed values. out
  // is written only on success and must not be null.
  if (!body_offset(w, family_work::ar(*w), offset, "gkEne07_CalcAtariOffset:mnwP[mtn_no].md2P->p[1]",
                   "gkEne07_CalcAtariOffset:mlwP->objP[0].pos"))
    return 0;
  *out = offset;
  return 1;
}

std::int32_t gkEne_GetPartsPos(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* out) {
  using namespace en07;
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  NJS_VECTOR object{};
  if (!node || !node(w, &object)) {
    report(w, "gkEne_GetPartsPos:mlwP->objP[0].pos");
    return 0;
  }
  float m[16];
  // The node position is local to the model, so the pose matrix carries it into the world. On
  // failure out stays untouched, and the callers here keep their old position.
  orvek_enemy_pose_matrix(w, m);
  orvek::njCalcPoint(m, object, *out);
  return 1;
}
