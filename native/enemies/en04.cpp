// Family 04's per-tick routine, its mode switch and init, the motion step
// with its sound, vibration and blood frames, collision, sight, the head
// turn, the wire shake and the small routines every state uses.
#include <algorithm>
#include <cmath>

#include "enemies/en04_support.h"
#include "enemies/zonzon_motion.h"

namespace en04 {

namespace {
// Both words belong to the module, not to one work: every family 04 work reads and changes the
// same values, and gkEne04_Init sets them back to zero for all of them.
std::uint32_t en04_stair_mask = 0;
std::uint32_t en04_module_flags = 0;
}  // namespace

std::uint32_t& stair_used_mask() { return en04_stair_mask; }
std::uint32_t& module_flags() { return en04_module_flags; }

// The result has three values: 1 for a hit, 0 for a free line and -1 when the slot is missing.
// Callers must test for a negative result before they use it as a yes or no. The end point is
// copied so that the check cannot alter the caller's b, and local records stand in for outputs the
// caller passed as null.
std::int32_t line_check(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& a, const NJS_VECTOR& b, NJS_VECTOR* normal,
                        ORVEK_WALL* wall) {
  const auto check = work_slot(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!check) {
    report(w, "gkCollisionCheckLine");
    return -1;
  }
  NJS_VECTOR to = b, n{};
  ORVEK_WALL hit{};
  const std::int32_t r = check(1, &a, &to, normal ? normal : &n, 0, 0, wall ? wall : &hit, nullptr);
  return r ? 1 : 0;
}

// Returns -1 when the slot is missing, so a negative value must not be stored as a wall type. The
// probe has the radius and height that gkEne04_Init put in chk_r and chk_h.
std::int32_t wall_type_at(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at) {
  const auto type = work_slot(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!type) {
    report(w, "gkCheckWallType");
    return -1;
  }
  return type(&at, w->flg, chk_r(w), chk_h(w));
}

// The subtraction runs in 64 bits, so it cannot overflow before wrap narrows it. The result is not
// held at zero: en04_contacts relies on the sign and stops pushing the player once hp is negative.
void hurt_player(ORVEK_ENEMY_WORK* w, std::int32_t n) {
  Player p{};
  if (!read_player(w, p)) return;
  p.hp = wrap(std::int64_t{p.hp} - n);
  write_player(w, p);
}

bool clear_root_angle(ORVEK_ENEMY_WORK* w) {
  const auto set = module(&ORVEK_EN04_SERVICES::node_set_angle);
  if (!set) {
    report(w, "mlwP->objP[0].ang");
    return false;
  }
  set(w, 0, 1, 0);
  return true;
}

// False means the slot was missing and the root did not move. Callers chain several axes with &&
// so that a missing slot is reported once and the remaining axes are skipped.
bool set_root(ORVEK_ENEMY_WORK* w, std::int32_t axis, float value) {
  const auto set = module(&ORVEK_EN04_SERVICES::node_set_position);
  if (!set) {
    report(w, "mlwP->objP[0].pos");
    return false;
  }
  set(w, 0, axis, value);
  return true;
}

bool read_object(ORVEK_ENEMY_WORK* w, std::int32_t index, ORVEK_EN04_OBJECT& o, const char* text) {
  const auto read = module(&ORVEK_EN04_SERVICES::room_object_read);
  if (!read) {
    report(w, "sys->obwp");
    return false;
  }
  // The write slot is required before the read, so a caller never works out a change it cannot
  // store. That is why write_object can skip a missing slot without a report.
  if (!module(&ORVEK_EN04_SERVICES::room_object_write)) {
    report(w, "sys->obwp write");
    return false;
  }
  if (!read(index, &o)) {
    report(w, text);
    return false;
  }
  return true;
}

void write_object(std::int32_t index, const ORVEK_EN04_OBJECT& o) {
  if (const auto write = module(&ORVEK_EN04_SERVICES::room_object_write)) write(index, &o);
}

void vibrate(ORVEK_ENEMY_WORK* w, std::int32_t strength) {
  const auto start = work_slot(w, &ORVEK_ENEMY_SERVICES::vibration);
  if (!start) {
    report(w, "gkEne_SetVibration/StartVibrationEx");
    return;
  }
  start(1, strength);
}

namespace {

// Motion 4 to 39's hand-kept root: the translation the clip must not apply.
void en04_root_fixups(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  // Used for the airborne part of a clip: the work loses kGrounded while the root's y is held at
  // zero.
  const auto drop = [w] {
    w->flg &= ~kGrounded;
    return set_root(w, 1, 0.0f);
  };
  const auto flat = [w] { return set_root(w, 0, 0.0f) && set_root(w, 2, 0.0f); };
  switch (w->mtn_no) {
    case 4:
      if (f >= 11) drop();
      break;
    case 5:
      set_root(w, 1, 0.0f);
      break;
    case 6:
      if (f > 9)
        w->flg |= kGrounded;
      else
        drop();
      break;
    case 8:
    case 9:
    case 20: {
      // Without the position slot the grounded flag also keeps its old value.
      if (!flat()) break;
      // Each clip touches down on its own frame. Motion 9, for example, still drops on frame 24
      // and is grounded from frame 25 on.
      const std::int32_t land_frame = w->mtn_no == 8 ? 18 : w->mtn_no == 9 ? 25 : 17;
      if (f >= land_frame)
        w->flg |= kGrounded;
      else
        drop();
      break;
    }
    case 10:
    case 11:
      flat();
      break;
    case 12:
      set_root(w, 1, -3.8800149f);
      break;
    case 39:
      if (flat() && set_root(w, 1, 0.0f)) set_root(w, 1, -3.7822671f);
      break;
    default:
      break;
  }
}

// Frames are compared for equality, so a frame that the playback speed jumps over gives no blood.
bool en04_blood_frame(std::int32_t motion, std::int32_t f) {
  switch (motion) {
    case 16:
      return f == 5 || f == 70;
    case 25:
      return f == 4 || f == 22 || f == 33;
    case 43:
      return f == 4 || f == 26 || f == 37;
    default:
      return false;
  }
}

void en04_frame_blood(ORVEK_ENEMY_WORK* w) {
  w->djnt_no = 5;
  const auto blood = module(&ORVEK_EN04_SERVICES::gkEne_SetBlood2);
  if (!blood) {
    report(w, "gkEne_SetBlood2");
    return;
  }
  NJS_VECTOR dir{0, 0, -1};
  blood(w, 1, &dir, 0);
  // The direction is set afresh so that the second burst does not depend on what the first call
  // left in it. That burst is turned by 0x8000, half of the 16-bit circle, from the work's
  // heading.
  dir = {0, 0, -1};
  blood(w, 4, &dir, add_angle(w->ay, 0x8000));
}

// Calls `hit` with the value of every pair of every row of `motion` whose frame is f.
template <typename Hit>
void en04_scan_events(const EventRow* rows, std::int32_t limit, std::int32_t motion, std::int32_t f, Hit hit) {
  for (std::int32_t i = 0; i < limit && rows[i].motion != -1; ++i) {
    // The scan goes on after a matching row, so a motion that needs more than four events can be
    // spread over several rows. The table ends at a motion of -1 or at the limit, whichever comes
    // first.
    if (rows[i].motion != motion) continue;
    for (const auto& pair : rows[i].pairs) {
      if (pair[0] == -1) break;
      if (pair[0] == f) hit(pair[1]);
    }
  }
}

// Step 6 of the tick: the held player stands at the hold offset and faces hold_ang + ay.
void en04_drag_player(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  Player p{};
  if (!read_player(w, p)) return;
  // The hold offset is taken from the work's present pose, so the player follows each move of the
  // work. Only x, z and the heading are replaced; the player's height is left as it was read.
  const NJS_VECTOR at = pose_point(w, {e->hold[0], e->hold[1], e->hold[2]});
  p.px = at.x;
  p.pz = at.z;
  // The mask keeps the heading in 0 to 0xFFFF, also for a negative sum. With hold_ang 0x8000 and
  // ay 0xC000 the sum 0x14000 becomes 0x4000.
  p.ay = static_cast<std::int32_t>((std::int64_t{hold_ang(w)} + w->ay) & 0xFFFF);
  write_player(w, p);
}

// The capsule runs from joint 1 to joint 4. Both must be readable, otherwise the capsule of the
// tick before stays whole instead of getting one new end.
void en04_body_capsule(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR a{}, b{};
  if (!joint(w, 1, a) || !joint(w, 4, b)) return;
  w->cap_p0[0] = a.x;
  w->cap_p0[1] = a.y;
  w->cap_p0[2] = a.z;
  w->cap_p1[0] = b.x;
  w->cap_p1[1] = b.y;
  w->cap_p1[2] = b.z;
  w->cap_r = 2.0f;
  // aox and aoz are offsets from the work's position, not world coordinates, hence the
  // subtraction.
  const NJS_VECTOR c = pose_point(w, {0, 0, -3});
  w->aox = c.x - w->px;
  w->aoz = c.z - w->pz;
}

// Step 9: every live wire fence asked to shake is shaken; true when the loop completed.
bool en04_wire_objects(ORVEK_ENEMY_WORK* w) {
  const auto count = module(&ORVEK_EN04_SERVICES::room_object_count);
  if (!count) {
    report(w, "rom->obj_n");
    return false;
  }
  const auto read = module(&ORVEK_EN04_SERVICES::room_object_read);
  if (!read) {
    report(w, "sys->obwp");
    return false;
  }
  const std::int32_t n = count();
  // The loop covers index 4 up to n - 2: with a count of 8 it visits 4, 5 and 6, and with 5 or
  // fewer it visits nothing and still counts as completed.
  for (std::int32_t i = 4; i + 1 < n; ++i) {
    ORVEK_EN04_OBJECT o{};
    if (!read(i, &o)) {
      report(w, "sys->obwp[index]");
      return false;
    }
    if ((o.flags & 1) && o.kind == 52 && (o.flags2 & 1)) gkEne04_ShakeWire(w, i);
  }
  return true;
}

// Step 5: the body against the player, the other works and the walls.
void en04_contacts(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  // A dead body no longer pushes the player or the other works, but it still has to stay out of
  // the walls.
  if (w->flg & kDead) {
    gkEne04_Collision(w);
    return;
  }
  if (e->state & kCheckPlayer) {
    Player p{};
    if (!read_player(w, p)) return;
    if (p.hp >= 0) {
      if (const auto push = work_slot(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
        push(w);
      else
        report(w, "gkCheckPlayer");
    }
  }
  // A missing push slot for the player only skips that push, while a missing slot here ends the
  // step before the wall collision.
  const auto apart = work_slot(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart);
  if (!apart) {
    report(w, "gkCheckEnemies");
    return;
  }
  apart(w);
  gkEne04_Collision(w);
}

void en04_head_turn(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  std::int32_t h = e->head;
  if (!(e->state & kLook)) {
    if (h == 0) return;
    // Without kLook the head returns to the centre by at most 256 a tick and stops exactly on
    // zero: 600 goes to 344, 88 and then 0.
    if (h > 0 && h < 0x8000)
      h = h > 256 ? h - 256 : 0;
    else if (h < 0)
      h = h < -256 ? h + 256 : 0;
    e->head = h;
    gkEne04_SetHeadAngle(w, h);
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  // The angle shown is the one worked out on the previous tick; the new value is only stored
  // below.
  gkEne04_SetHeadAngle(w, h);
  // Adding 0x200 turns the dead band of plus or minus 0x200 into the range 0 to 0x400, so one
  // unsigned comparison covers both sides. An error of 0x100 gives 0x300 and the head rests;
  // 0x1000 gives 0x1200 and adds 256; -0x1000 gives 0xF200, above 0x8000, and subtracts 256.
  const std::uint32_t u =
      static_cast<std::uint32_t>(std::int64_t{gkEne_Atan2(w->px, w->pz, p.px, p.pz)} - w->ay - h + 0x200) & 0xFFFFu;
  std::int64_t next = h;
  if (u > 0x400) next += u <= 0x8000 ? 256 : -256;
  e->head = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, -4096, 4096));
}

// The common start of the Nage, Damage and Die handlers: the extension
// must exist, the head stops looking and the type must index the handler's
// table; null after the report.
ORVEK_EN04* en04_mode_entry(ORVEK_ENEMY_WORK* w, const char* type_text) {
  ORVEK_EN04* e = ext(w);
  if (!e) {
    report(w, "EN04 exp0");
    return nullptr;
  }
  e->state &= ~kLook;
  if (w->type >= 3) {
    report(w, type_text);
    return nullptr;
  }
  return e;
}

// The mode handlers of mode0 2 to 5; false when a report ends the tick.
bool en04_nage(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN04* e = en04_mode_entry(w, "gkEne04_NageType index");
  if (!e) return false;
  // The side is decided only while mode3 is 0. Later steps of the grab keep the stored flag even
  // if one of the two turns meanwhile.
  if (w->mode3 == 0) {
    Player p{};
    if (!read_player(w, p)) return false;
    if (gkEne_InFrontArc(w->ay, p.ay))
      e->state &= ~kFacedAway;
    else
      e->state |= kFacedAway;
  }
  switch (w->mode2) {
    case 0:
      gkEne04_NG00(w);
      return true;
    case 1:
      gkEne04_NG01(w);
      return true;
    default:
      report(w, "gkEne04_NageMode2 index");
      return false;
  }
}

bool en04_damage_mode(ORVEK_ENEMY_WORK* w) {
  if (!en04_mode_entry(w, "gkEne04_DamageType index")) return false;
  switch (w->mode2) {
    case 0:
    case 2:
      gkEne04_DG00(w);
      return true;
    case 1:
      gkEne04_DG01(w);
      return true;
    default:
      report(w, "gkEne04_DamageMode2 index");
      return false;
  }
}

bool en04_die_mode(ORVEK_ENEMY_WORK* w) {
  if (!en04_mode_entry(w, "gkEne04_DieType index")) return false;
  if (w->mode2 != 0) {
    report(w, "gkEne04_DieMode2 index");
    return false;
  }
  gkEne04_DD00(w);
  return true;
}

bool en04_mode0(ORVEK_ENEMY_WORK* w) {
  switch (w->mode0) {
    case 0:
      gkEne04_Init(w);
      // After a successful init the same tick goes on to the motion step and contacts, but
      // gkEne04_Move first runs on the next tick.
      return w->mode0 != 0;
    case 1:
      gkEne04_Move(w);
      return true;
    case 2:
      return en04_nage(w);
    case 3:
      return en04_damage_mode(w);
    case 4:
      return en04_die_mode(w);
    case 5:
      if (const auto event = work_slot(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event");
      return true;
    default:
      report(w, "gkEne04_Mode0 index");
      return false;
  }
}

// gkEne04_Main; false when the tick ends inside it.
bool en04_main(ORVEK_ENEMY_WORK* w) {
  if (!en04_mode0(w)) return false;
  ORVEK_EN04* e = ext(w);
  if (!e) {
    report(w, "EN04 exp0");
    return false;
  }
  if (e->state & kPlayerSide) {
    Player p{};
    // The player's side of a grab is driven from here, and only while the player is in mode 4 or
    // 6; mode1 then picks the routine.
    if (read_player(w, p) && (p.mode0 == 4 || p.mode0 == 6)) {
      if (p.mode1 == 0)
        gkEne04_PlyDG00(w, &p);
      else if (p.mode1 == 1)
        gkEne04_PlyDG01(w, &p);
      else
        report(w, "gkEne04_PlyDmgMode index");
    }
  }
  gkEne04_MotionStep(w);
  // The mode is read again after the handlers, so a switch to 5 made in this tick counts at once.
  // The motion has advanced by then, but the false result makes gkEne04 skip the contacts and the
  // model calculation.
  if (w->mode0 == 5) return false;
  en04_head_turn(w, e);
  return true;
}

}  // namespace
}  // namespace en04

std::uint32_t orvek_en04_stair_used_mask() { return en04::stair_used_mask(); }
std::uint32_t orvek_en04_module_flags() { return en04::module_flags(); }

void gkEne04(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  if (!w || !w->svc) return;
  gkEne04_DamageCheck(w);
  const bool go_on = en04_main(w);
  // The tick's damage is spent whatever the mode did with it.
  if (w->flg & kHit) {
    std::fill(std::begin(w->dam), std::end(w->dam), 0);
    w->flg &= ~kHit;
  }
  // The record is fetched after en04_main because on a work's first tick gkEne04_Init allocates it
  // in there.
  ORVEK_EN04* e = ext(w);
  if (!go_on || !e) return;
  en04_contacts(w, e);
  // This must follow the contacts: they may push the work, and the held player is placed relative
  // to where it ended up.
  if (e->state & kHolding) en04_drag_player(w, e);
  const auto calc = work_slot(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    report(w, "gkCalcModel");
    return;
  }
  // The model is calculated once all moves are done, so that the capsule below is built from
  // joints at the final position.
  calc(w);
  en04_body_capsule(w);
  // The cool-down stops at zero and stands still on a tick in which the object loop could not
  // finish.
  if (en04_wire_objects(w) && e->cool_down > 0) --e->cool_down;
}

// Runs the mode, motion and head steps alone: no damage check, no clearing of dam, no contacts and
// no model calculation.
void gkEne04_Main(ORVEK_ENEMY_WORK* w) {
  if (w && w->svc) en04::en04_main(w);
}

void gkEne04_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  if (!w) return;
  stair_used_mask() = 0;
  module_flags() = 0;
  chk_r(w) = 3.0f;
  chk_h(w) = 4.0f;
  body_h(w) = 3.5f;
  body_top(w) = 4.0f;
  w->stflg = 0;
  if (!w->svc) return;
  const std::int32_t* hp_table = orvek_en04_bound_hp_table();
  if (!hp_table) {
    report(w, "en04_hp_tbl");
    return;
  }
  std::int32_t r = 0;
  if (!rand_number(w, r)) return;
  const ORVEK_EN04_SERVICE_PAIR* pair = orvek_en04_get_services();
  const int row = pair && pair->gm_mode == 2 ? 1 : 0;
  // The table holds rows of 16, and row 1 is used when gm_mode is 2. The unsigned remainder keeps
  // the column in 0 to 15 even for a negative number: r = 37 gives column 5, so entry 21 in row 1,
  // and r = -1 gives column 15.
  w->hp = hp_table[row * 16 + static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 16u)];
  std::fill(std::begin(w->dam), std::end(w->dam), 0);
  mtn_blend(w) = 0;
  w->hokan_count = 0;
  w->mtn_no = 0;
  w->mtn_md = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  family_work::mirror_tbl(*w) = kNodeOrder;
  // A work that already has its record keeps it and only has it cleared, so a repeated init does
  // not allocate again.
  if (w->exp0) {
    std::memset(w->exp0, 0, kEn04RecordSize);
  } else {
    const auto alloc = work_slot(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      report(w, "gkEne_CallocWork");
      return;
    }
    w->exp0 = alloc(kEn04RecordSize);
    if (!w->exp0) {
      report(w, "gkEne_CallocWork exhausted (EN04)");
      return;
    }
  }
  ORVEK_EN04* e = ext(w);
  e->state |= 0x21;
  const std::uint32_t before = w->flg;
  w->flg = (w->flg & ~kDead) | 0x178;
  family_work::capsule_tbl(*w) = kPartTable;
  // The test uses the flags as they were on entry. A work that already has its shadow does not
  // start a second one when init runs again.
  if (!(before & kShadowMade)) {
    const auto shadow = work_slot(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) {
      report(w, "gkSetShadow");
      return;
    }
    shadow(kShadowNodes, w, 1, 3.0f, 3.0f, 6.0f);
    w->flg |= kShadowMade;
  }
  w->mdflg &= ~0x400u;
  const auto colour = module(&ORVEK_EN04_SERVICES::model_colour);
  if (!colour) {
    report(w, "npSetAllMatColor");
    return;
  }
  colour(w, 0xFFB2B2B2u);
  std::memcpy(family_work::joint_list(*w), kNodeBytes, sizeof kNodeBytes);
  // The modes are set only after the steps that can fail. An early return leaves mode0 at 0 on a
  // new work, so the tick ends and the whole init is tried again on the next one.
  set_modes(w, 1, 0, 0, 0);
  family_work::joint_count(*w) = 4;
}

// Returns -1 and leaves the frame alone when the motion is already playing, so it can be called
// every tick without restarting the clip; only the speed is set back to one frame a tick.
// Otherwise it returns 0.
std::int32_t gkEne04_StartMotion(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame, std::int32_t blend) {
  using namespace en04;
  w->mtn_add = 0x10000;
  if (w->mtn_no == motion) return -1;
  start_motion(w, motion, blend);
  // Frames are 16.16 fixed point, so frame 3 is stored as 196608. This comes after start_motion so
  // that the requested frame is the one that stays.
  w->frm_no = frame * 65536;
  return 0;
}

// True only while the whole frame is exactly the last one, frame 39 of a 40-frame clip. A missing
// or zero frame count is reported and reads as not ended, so a state waiting for the end keeps
// waiting.
bool gkEne04_MotionEnd(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  const auto frames = work_slot(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(w, "mnwP[mtn].frm_num");
    return false;
  }
  const std::int32_t n = frames(w, w->mtn_no);
  if (n == 0) {
    report(w, "mnwP[mtn] (EN04)");
    return false;
  }
  return whole_frame(w) == std::int64_t{n} - 1;
}

void gkEne04_MotionStep(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  // The frame is taken before gkSetMotion advances it. Blood, root fixes, sounds and vibration
  // below all use this value, so events on the starting frame of a clip are not lost.
  const std::int32_t f = whole_frame(w);
  const auto set_motion = work_slot(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!set_motion) {
    report(w, "gkSetMotion");
    return;
  }
  const bool ended = set_motion(w, w->mtn_add, w->mtn_md) != 0;
  ORVEK_EN04* e = ext(w);
  if (e && (e->state & kRootLock)) {
    if (set_root(w, 0, 0.0f)) set_root(w, 2, 0.0f);
    gkEne_ApplyRootOffset(w, f, 0);
  }
  if (ended)
    w->flg |= kMotionEnded;
  else
    w->flg &= ~kMotionEnded;
  // In mode 5 blood, root fixes and vibration are left out, while sounds still play.
  if (w->mode0 <= 4) {
    if (en04_blood_frame(w->mtn_no, f)) en04_frame_blood(w);
    en04_root_fixups(w, f);
  }
  // This switch silences only the sound and vibration events; the blood and root fixes above have
  // already run.
  if (mtn_evt_off(w) != 0) return;
  en04_scan_events(kSoundEvents, 30, w->mtn_no, f, [w](std::int32_t code) { gkEne04_PlaySE(w, code); });
  if (w->mode0 < 5)
    en04_scan_events(kVibrationEvents, 6, w->mtn_no, f, [w](std::int32_t s) {
      // Table strengths 0, 1 and 2 become 9, 10 and 11; values from 3 up are ignored.
      if (s < 3) vibrate(w, s + 9);
    });
}

void gkEne04_Collision(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  if (!e || (e->state & kOnStairs) || !(w->flg & kCollisionOn)) return;
  Player p{};
  if (!read_player(w, p)) return;
  w->stflg &= ~1u;
  ORVEK_WALL hit{};
  const std::int32_t between = line_check(w, pos(w), player_pos(p), nullptr, &hit);
  if (between < 0) return;
  // These results outlive the call: gkEne04_Sight uses wall_between and wall_attr to decide
  // whether the view to the player is open.
  e->wall_between = between;
  e->wall_seen = between != 0 ? 1 : 0;
  e->wall_attr = static_cast<std::uint8_t>(hit.attribute);
  // The mask drops the oldest of the four ticks before the shift makes room for this one. A
  // history of binary 1011 becomes 0110, and a wall on this tick makes it 0111.
  e->wall_history = static_cast<std::uint16_t>((e->wall_history & 7u) << 1);
  const std::int32_t now = wall_type_at(w, pos(w));
  if (now < 0) return;
  e->wall_now = now;
  if (now) e->wall_history |= 1;
  switch (e->state & kCollisionMode) {
    case 1: {
      const auto move = work_slot(w, &ORVEK_ENEMY_SERVICES::work_move_to);
      if (!move) {
        report(w, "gkCheckWallEx");
        return;
      }
      // The slot moves a copy, which is written back afterwards, and is also given the previous
      // position so that the whole step can be tested.
      NJS_VECTOR probe = pos(w);
      const NJS_VECTOR before{w->opx, w->opy, w->opz};
      move(w, &probe, &before, chk_r(w), chk_h(w), 0);
      w->px = probe.x;
      w->py = probe.y;
      w->pz = probe.z;
      NJS_VECTOR a{}, b{};
      if (!gkEne04_CalcPartsPos(w, &a) || !joint(w, 5, b)) return;
      // Only x and z come from the two body points. The heights are replaced by the present and
      // the previous y of the work.
      a.y = w->py;
      b.y = w->opy;
      const auto push = module(&ORVEK_EN04_SERVICES::gkEne_CheckStepWallType);
      if (!push) {
        report(w, "gkEne_CollisionCheckWall2");
        return;
      }
      NJS_VECTOR out{};
      const std::int32_t type = push(w, &a, &b, &out, chk_h(w), 2.5f);
      if (type) {
        // A hit here replaces the wall type of this tick, but the history bit set above stays as
        // it was.
        e->wall_now = type;
        w->px += out.x;
        w->py += out.y;
        w->pz += out.z;
      }
      break;
    }
    // The walls are tested against two node pairs of the player, yet it is the work that moves.
    // While kHolding is set, en04_drag_player then carries the player along. Only x and z are
    // applied.
    case 2: {
      const auto push = module(&ORVEK_EN04_SERVICES::player_node_push_offset);
      if (!push) {
        report(w, "gkEne_CollisionCheckWall2(plp)");
        return;
      }
      NJS_VECTOR out{};
      if (!push(1, 0, &out)) {
        report(w, "player CollisionCheckWall2 root");
        return;
      }
      w->px += out.x;
      w->pz += out.z;
      // Cleared so that the first offset cannot be added a second time.
      out = {};
      if (!push(6, 5, &out)) {
        report(w, "player CollisionCheckWall2 head");
        return;
      }
      w->px += out.x;
      w->pz += out.z;
      break;
    }
    default:
      break;
  }
}

void gkEne04_Sight(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  if (!e) return;
  const std::uint8_t s = e->sight;
  std::uint8_t out = s | 0x80;
  // The view is tested only on counts 0 to 3 of the 16-tick cycle. Since out starts from the
  // stored byte, 0x20 gathers over these ticks and one sighting among the four is enough.
  if (!(s & 0x1C)) {
    Player p{};
    if (read_player(w, p)) {
      float vx = w->px - p.px, vy = w->py - p.py, vz = w->pz - p.pz;
      const float len = std::sqrt(vx * vx + vy * vy + vz * vz);
      if (len > 0) {
        vx /= len;
        vy /= len;
        vz /= len;
      }
      const float ax = -sin_a(w->ay), az = -cos_a(w->ay);
      // 0x471C is about 100 degrees, which makes the right side of the test about 0.17. The vector
      // v points from the player to the work, so a player straight along a gives -1 and is in
      // view, while one directly behind gives 1 and is not. Two equal positions give 0 and count
      // as in view.
      const std::int32_t edge = add_angle(w->ay, 0x471C);
      const float bx = -sin_a(edge), bz = -cos_a(edge);
      const bool in_view = ax * vx + az * vz < -(ax * bx + az * bz);
      // A wall with attribute 1, 3 or 5 does not block the view.
      const bool clear = !e->wall_between || e->wall_attr == 1 || e->wall_attr == 3 || e->wall_attr == 5;
      if (in_view && clear) out |= 0x20;
      if ((s & 0x1F) == 3) {
        // Count 3 closes the window: 0x40 takes over the gathered result, then 0x20 and 0x80 are
        // cleared. A stored 0xA3 with no sighting on this tick becomes 0x43, and with the counter
        // advanced 0x44. If the player cannot be read, the old 0x40 stays.
        out = static_cast<std::uint8_t>((out & ~0x40) | ((out & 0x20) ? 0x40 : 0));
        out &= static_cast<std::uint8_t>(~0xA0);
      }
    }
  }
  const std::uint8_t counter = static_cast<std::uint8_t>((out & 0x1F) + 1);
  out = static_cast<std::uint8_t>((out & 0xE0) | (counter > 15 ? 0 : counter));
  e->sight = out;
}

// The turn is spread over nodes 2, 3 and 4 with growing shares: an angle of 4096 gives 4096, 5120
// and 6144.
void gkEne04_SetHeadAngle(ORVEK_ENEMY_WORK* w, std::int32_t a) {
  using namespace en04;
  const auto set = module(&ORVEK_EN04_SERVICES::node_set_angle);
  if (!set) {
    report(w, "mlwP->objP[n].ang");
    return;
  }
  set(w, 2, 1, a);
  set(w, 3, 1, wrap(std::int64_t{a} + a / 4));
  set(w, 4, 1, wrap(std::int64_t{a} + a / 2));
}

void gkEne04_ShakeWire(ORVEK_ENEMY_WORK* w, std::int32_t i) {
  using namespace en04;
  ORVEK_EN04_OBJECT o{};
  if (!read_object(w, i, o, "sys->obwp[index]")) return;
  // Uses o.step as the table index, so it must be 0 to 9 on entry; state 0 resets it and state 1
  // checks it. The row is added to the present position, so the moves add up. After row 9 the
  // request bit is cleared, which takes the fence out of the loop in en04_wire_objects.
  const auto step = [&o] {
    const ShakeRow& row = kShakeTable[o.step];
    o.y += row.y;
    const std::int32_t dir = add_angle(o.angle, o.angle2);
    o.x -= sin_a(dir) * row.distance;
    o.z -= cos_a(dir) * row.distance;
    if (++o.step > 9) {
      o.state = 2;
      o.flags2 &= ~1u;
    }
  };
  switch (o.state) {
    case 0:
      o.active = 1;
      o.state = 1;
      o.step = 0;
      // The first row is applied on the tick that starts the shake, so the ten rows take ten
      // ticks.
      step();
      break;
    case 1:
      if (o.step > 9 || o.step < 0) {
        report(w, "gkEne04_ShakeWire ct0");
        return;
      }
      step();
      break;
    case 2:
      o.active = 0;
      break;
    default:
      break;
  }
  write_object(i, o);
}

// The position is the translation held in elements 12 to 14 of the node's matrix. On failure the
// result is 0 and out is left untouched, so callers must check before using it.
std::int32_t gkEne04_GetJointPos(ORVEK_ENEMY_WORK* w, std::int32_t node, orvek::NJS_VECTOR* out) {
  using namespace en04;
  const auto matrix = work_slot(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, node, m)) {
    report(w, "mlwP->owP[n].mtx (EN04)");
    return 0;
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}

std::int32_t gkEne04_GetPlayerJointPos(ORVEK_ENEMY_WORK* w, std::int32_t node, orvek::NJS_VECTOR* out) {
  using namespace en04;
  const auto matrix = work_slot(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!matrix || !matrix(node, m)) {
    report(w, "plp->mlwP->owP[n].mtx (EN04)");
    return 0;
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}

void gkEne04_PlaySE(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  using namespace en04;
  if (w->flg & kMuted) return;
  const auto se = work_slot(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) {
    report(w, "RequestEnemySe");
    return;
  }
  const auto now = work_slot(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!now) {
    report(w, "sys->enow");
    return;
  }
  const NJS_VECTOR at = pos(w);
  se(now(), &at, code);
}

// Without the slot the work's present floor is returned, so a caller sees no change of floor.
std::int32_t gkEne04_CheckFloorNum(ORVEK_ENEMY_WORK* w, float height) {
  using namespace en04;
  const auto level = work_slot(w, &ORVEK_ENEMY_SERVICES::floor_level);
  if (!level) {
    report(w, "gkCheckFloorNum");
    return w->flr_no;
  }
  return level(height);
}

// Clears the flag of the stair kept in the record; a work without a record clears index 0.
void gkEne04_ClrUseKaidan(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  const auto flag = work_slot(w, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag);
  if (!flag) {
    report(w, "gkClrUseKaidanFlag");
    return;
  }
  flag(ext(w) ? ext(w)->stair_index : 0, 0);
}
