// The enemy-01 family's damage check (see en01_damage_check.h).
#include "enemies/en01_damage_check.h"

#include <cmath>

#include "assets/angles.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_states.h"
#include "enemies/en01_damage_support.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_search.h"

using orvek::NJS_VECTOR;
using namespace en01_damage;

// Indexed by the work's wpnr_no. Row 11, for example, has w0 0x39, whose bits 0x8 and 0x10 allow
// the loss of a leg or the head; its hits choose reaction 2 below the threshold and 3 at it. Row
// 10 has w1 7, for which apply_reaction() has no case, so a hit below the threshold leaves the
// modes alone.
const EN01_WPN_DAMAGE_ROW En01_WpnDamageTbl[kEn01WeaponRows] = {
    {{0, 0, 0, 0, 0}},         {{0, 0, 0, 0, 0}},        {{0xC02, 0, 3, 6, 3}},    {{0xFC2, 0, 7, 3, 3}},
    {{0xFC2, 0, 7, 3, 3}},     {{0xFC2, 0, 7, 3, 3}},    {{0x112, 0, 7, 3, 3}},    {{0x112, 0, 7, 3, 3}},
    {{0xEC2, 0, 7, 6, 3}},     {{0xFC2, 0, 7, 3, 3}},    {{0xFC2, 7, 7, 3, 3}},    {{0x39, 2, 9, 3, 9}},
    {{0xEC2, 0, 7, 6, 3}},     {{0x11D, 0, 3, 3, 3}},    {{0x111C, 0, 1, 3, 8}},   {{0xC100, 0, 1, 3, 3}},
    {{0x511C, 0, 1, 3, 8}},    {{0x4000, 6, 1, 5, 3}},   {{0x6000, 4, 3, 4, 3}},   {{0x111C, 0, 1, 3, 8}},
    {{0x6000, 4, 3, 4, 3}},    {{0xFC2, 0, 1, 3, 3}},
};

const ORVEK_COMBAT_WEAPON_ROW CombWepTbl[21] = {
    {},
    {},
    {90, {10, 0, 0}, 90, 5},
    {25, {9, 5, 4}, 60, 0},
    {25, {9, 5, 4}, 60, 0},
    {25, {9, 5, 4}, 60, 0},
    {},
    {25, {9, 5, 4}, 60, 0},
    {180, {10, 8, 5}, 40, 0},
    {25, {9, 5, 4}, 0, 0},
    {50, {7, 5, 2}, 40, 0},
    {},
    {100, {10, 8, 5}, 80, 0},
    {}, {}, {}, {}, {}, {}, {}, {},
};

// All zero, yet it has to be bound: gkEne01_DmgCheck gives up before any damage is worked out when
// table 6 is null.
const ORVEK_COMBAT_OBJECT_ROW CombJointTbl[18] = {};

namespace {

// As an and-mask this leaves every flag bit as it was.
constexpr std::uint32_t kKeep = 0xFFFFFFFFu;
// Changes no mode, flag or motion, but a matching row still makes gkEne01_DmgModeJumpCheck return
// 1. The hit's reaction is thus swallowed, unlike a motion without a row, which goes on to the
// normal choice.
constexpr EN01_CHG_GROUP kIgnore{-1, kKeep, 0, -1, -1, 0, 0, 0, 0x10000};
// Mode0 3 with mode2 10. Motion -1 lets the running motion go on.
constexpr EN01_CHG_GROUP kStand{0xA0003, ~0x8000u, 0, -1, -1, 0, 0, 0, 0x10000};
// The masks clear the low four flag bits and then set 0x2 and 0x4. The start is frame 18 in 16.16,
// and the upper body gets motion 211 beside the body's 11.
constexpr EN01_CHG_GROUP kBackFall18{0x1030003, ~0xFu, 0x6, 11, 211, 0, 18 << 16, 10, 0x10000};
constexpr EN01_CHG_GROUP kFrontFall(std::int32_t frame) {
  return {0x1040003, ~0xFu, 0x6, 12, 212, 0, frame << 16, 10, 0x10000};
}
constexpr EN01_CHG_GROUP kBackFall(std::int32_t frame) {
  return {0x1030003, ~0xFu, 0x6, 11, 211, 0, frame << 16, 10, 0x10000};
}
constexpr EN01_CHG_ROW same(std::int32_t motion, std::int32_t first, std::int32_t last, EN01_CHG_GROUP g) {
  return {motion, first, last, g, g};
}

}  // namespace

// The first row whose motion and window fit wins, so order matters: motion 14 at frame 8 takes the
// 0 to 10 row, and the 0 to 42 row after it in effect serves frames 11 to 42. The row of motion -1
// must stay last, since the search has no other end.
const EN01_CHG_ROW chg_mtn_tbl[28] = {
    same(86, 0, 59, kStand),
    same(15, 0, 46, kStand),
    same(13, 0, 5, kStand),
    same(13, 6, 35, {0x6030003, kKeep, 0, 13, 213, 0, 0, 0, -0x8000}),
    same(13, 36, 59, kBackFall18),
    {13, 60, 80, kFrontFall(0), kBackFall18},
    same(14, 0, 10, {0xA0003, kKeep, 0x8000, -1, -1, 0, 0, 0, 0x10000}),
    {14, 0, 42, kFrontFall(14), {0x5040003, ~0xFu, 0x6, -1, -1, 0, 0, 0, 0x10000}},
    {14, 43, 80, kFrontFall(2), kBackFall(10)},
    same(51, 0, 39, kIgnore),
    same(52, 0, 51, {0x3040003, kKeep, 0, 50, 250, 0, 16 << 16, 5, 0x10000}),
    {52, 52, 70, kFrontFall(2), kBackFall(5)},
    same(54, 0, 39, kIgnore),
    same(55, 0, 65, {0x2030003, kKeep, 0, 53, 253, 0, 5 << 16, 10, 0x10000}),
    same(97, 0, 43, kIgnore),
    same(98, 0, 90, kIgnore),
    same(11, 0, 57, kIgnore),
    same(12, 0, 36, kIgnore),
    same(116, 0, 45, kIgnore),
    same(27, 0, 70, kIgnore),
    same(28, 0, 72, kIgnore),
    same(25, 0, 65, kIgnore),
    same(95, 0, 38, kIgnore),
    same(96, 0, 38, kIgnore),
    same(50, 0, 34, kIgnore),
    same(53, 0, 51, kIgnore),
    same(98, 0, 90, kIgnore),
    same(-1, 0, 0, kIgnore),
};

const EN01_WPN_DAMAGE_ROW& orvek_en01_weapon_row(const EN01_WPN_DAMAGE_ROW* table, std::int32_t n) {
  // Static because a reference to it is returned.
  static constexpr EN01_WPN_DAMAGE_ROW kZero{};
  return table && n >= 0 && n < kEn01WeaponRows ? table[n] : kZero;
}

namespace {

// A missing service and a failed read give the same report and the same false; callers then stop
// or skip the part that needs the player.
bool read_player(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER& player, const char* text) {
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  if (get && get(&player)) return true;
  report(work, text);
  return false;
}

// Stagger: from behind 3, from the front 4 (or, with w0 0x200, 3 one time
// in three).
std::uint8_t stagger(ORVEK_ENEMY_WORK* work, std::int32_t w0) {
  if (!(work->dmflg & 0x4u)) return 3;
  if (w0 & 0x200) return draw(work) % 3 == 0 ? 3 : 4;
  return 4;
}

// c is the row's w1, or its w3 once the threshold path has run. acc_before is dm_acc as it was
// before that path zeroed it.
void apply_reaction(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::int32_t c, std::int32_t w0, std::int32_t acc_before) {
  switch (c) {
    case 0:
      // Leaves the mode bytes alone. dmg_react restarts only when the flag was clear, so hits in
      // quick succession do not keep resetting it.
      if (!(e->flag & kEn01FlagNoReaction)) {
        e->dmg_react = 0;
        e->flag |= kEn01FlagNoReaction;
      }
      return;
    case 1: set_mode_word(work, 0x10003); return;
    case 2: set_mode_word(work, 0x20003); return;
    case 3:
      work->mode0 = 3;
      work->mode1 = 0;
      work->mode3 = 0;
      // Remainders 7, 8 and 9 pass, so about three hits in ten take state 2 instead of a stagger,
      // and only while hp is above 0.
      if ((w0 & 0x100) && work->hp > 0 && draw(work) % 10 > 6) {
        work->mode2 = 2;
        // Undoes the reset of the threshold path, so the damage gathered so far still counts
        // toward the next threshold.
        work->dm_acc = acc_before;
        return;
      }
      work->mode2 = stagger(work, w0);
      return;
    case 4: set_mode_word(work, 0x100003); return;
    case 5:
      work->mode0 = 3;
      work->mode1 = 0;
      work->mode3 = 0;
      work->mode2 = (work->flg2 & 0x4u) ? stagger(work, w0) : 3;
      return;
    case 6: set_mode_word(work, 0x30003); return;
    // Other values, such as the 7 in some weapon rows, leave the modes as they stand.
    default: return;
  }
}

// The stair fall at the threshold: a stair area behind (or ahead of) the
// body starts the tumble; true when it decided the reaction.
bool stair_fall(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  const auto ahead = en01_callback(&ORVEK_EN01_CALLBACKS::stair_area_ahead);
  if (!ahead) {
    report(work, "gkKaidanAtrCheck (zonzon:310)");
    // False lets the caller go on to the ordinary threshold reaction.
    return false;
  }
  ORVEK_WALL record{};
  std::int32_t number = 0;
  const bool front = (work->dmflg & 0x4u) != 0;
  // The probe lies on the side the body is knocked to: 2 units back for a hit from the front, 2
  // units forward for one from behind.
  if (!ahead(work, front ? -2.0f : 2.0f, &record, &number) || record.kind == 0) return false;
  // The fall's states release the flag by this number.
  e->kaidan_no = number;
  // Without the service only the reservation is left out; the fall still goes on.
  if (const auto reserve = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
    reserve(number, 1);
  else
    report(work, "gkSetUseKaidanFlag (hitchk:4965)");
  // The place where the fall begins. gkEne01_DmgModeJumpCheck keeps its wall slide in the same
  // three fields, so they hold one or the other.
  e->link_ofs[0] = work->px;
  e->link_ofs[1] = work->py;
  e->link_ofs[2] = work->pz;
  const std::uint8_t k = record.group1;
  if (k >= 4) {
    report(work, "kaidan_ang[prm1] ausserhalb (en01:3551)");
    return true;
  }
  std::int32_t u;
  if (front) {
    e->flag |= kEn01FlagStairFloorDown;
    e->stair_flr = static_cast<std::uint8_t>(work->flr_no - 1);
    // The extra half turn lines up the back instead of the face, since a hit from the front sends
    // the body down backward.
    u = wrap_add(kaidan_ang[k], -std::int64_t{work->ay} - 0x8000);
  } else {
    e->flag &= ~kEn01FlagStairFloorDown;
    e->stair_flr = static_cast<std::uint8_t>(work->flr_no);
    // Each step counts 2 units of height: 6 steps put the stair height 12 below the body.
    set_stair_height(work, work->py - 2.0f * static_cast<float>(record.group2));
    u = wrap_add(kaidan_ang[k], -std::int64_t{work->ay});
  }
  e->stair_step = record.group2;
  // The cast picks the shorter way round before the split into five: a difference of 0xE000
  // becomes -8192, which gives -1638 per step.
  set_turn_word(work, static_cast<std::int16_t>(u) / 5);
  e->flag |= kEn01FlagStairFall;
  work->dmflg &= ~0x1u;
  work->mode2 = e->stair_step < 5 ? 7 : 8;
  return true;
}

}  // namespace

// The order is fixed: work out the damage, drop hits that must not count, book them, then choose
// the reaction, mirror it to the upper body and bleed. Every callback and table the calculation
// needs is checked before it runs.
void gkEne01_DmgCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (!(work->flg & 0x4u) || (work->flg & 0x82u) || work->type == 10) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DmgCheck: exp0");
    return;
  }
  const auto calc = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_CalcDamage);
  if (!calc) {
    report(work, "gkEne_CalcDamage (zonzon1:725)");
    return;
  }
  const void* weapons = data_table(5);
  const void* objects = data_table(6);
  if (!weapons || !objects) {
    report(work, "CombWepTbl/CombJointTbl (en01:960/985)");
    return;
  }
  calc(work, weapons, objects);
  if (work->dm_sum == 0) return;

  // With this flag, a player on the same or a higher floor whose hold_word has 0x2 does no harm
  // unless the weapon's flags contain 0x20 or 0x20000000. The return comes before
  // gkEne01_DamageAdd, so such a hit costs no hp.
  if (e->flag2 & kEn01Flag2FloorTest) {
    ORVEK_ENEMY_PLAYER player{};
    if (!read_player(work, player, "plp (en01:3210)")) return;
    if (player.flr_no >= work->flr_no) {
      const auto word = en01_callback(&ORVEK_EN01_CALLBACKS::weapon_word);
      std::uint32_t flags = 0;
      if (!word || !word(work->wpnr_no, &flags)) {
        report(work, "WpnTab[wpnr_no].flg (en01:3211)");
        return;
      }
      if (!(flags & 0x20000020u) && (player.hold_word & 0x2u)) return;
    }
  }

  // The hp before this hit, passed to gkEne01_SetBlood as its switch: a body that was already
  // below 0 bleeds without flesh pieces.
  const std::int32_t h0 = work->hp;
  gkEne01_DamageAdd(work);

  // These types only bleed once mode0 is 3 or more. The others can still be given a new reaction
  // in mode0 3 while mode2 is 0 to 2. The damage has been booked by now in both cases.
  const std::uint16_t t = work->type;
  const bool crawler_class = t == 2 || t == 3 || t == 6 || t == 7 || t == 9;
  if (crawler_class) {
    if (work->mode0 >= 3) {
      gkEne01_SetBlood(work, h0);
      return;
    }
  } else if (work->mode0 > 3 || (work->mode0 == 3 && work->mode2 >= 3) ||
             ((e->flag & kEn01FlagBackToMove) && work->mode0 == 1 && work->mode3 == 0)) {
    gkEne01_SetBlood(work, h0);
    return;
  }

  // Taken before the flag writes below, which include the release of the grab.
  const bool held = (e->flag & kEn01FlagHoldsPlayer) != 0;
  work->flg |= 0x40u;
  e->rising = 0;
  e->flag |= 0x200400u;
  if (work->dmflg & 0x4u)
    e->flag |= kEn01FlagHitFront;
  else
    e->flag &= ~kEn01FlagHitFront;
  const std::int32_t hit = orvek::saturate_cast<std::int32_t>(
      static_cast<float>(std::atan2(work->dvx, work->dvz)) * orvek::kRadiansToAngle);
  // The masked difference is 0 to 32768 for one half turn: a hit direction of 0x1000 on a body
  // facing 0xF000 gives 0x2000, so the right-side flag is set.
  if ((static_cast<std::uint32_t>(wrap_add(hit, -std::int64_t{work->ay})) & 0xFFFFu) <= 32768u)
    e->flag2 |= kEn01Flag2HitRight;
  else
    e->flag2 &= ~kEn01Flag2HitRight;

  if (held) {
    e->flag &= ~0xA4080u;
    ORVEK_ENEMY_PLAYER player{};
    if (read_player(work, player, "plp (en01:3278)")) {
      // Tells the player's side that the grab was broken, passing bit 9 of word_36 as 0 or 1.
      if (const auto state = en01_callback(&ORVEK_EN01_CALLBACKS::player_event_state))
        state(work, static_cast<std::int32_t>((player.word_36 >> 9) & 1u));
      else
        report(work, "en01:Spieler-Trefferzustand (en01:3278-3308)");
    }
  }

  ORVEK_ENEMY_WORK* upper = upper_of(work);
  // The flag tables are indexed by type, so larger types are turned away first. A type marked for
  // no reaction leaves the empty branch with its modes unchanged.
  if (t >= 16) {
    report(work, "gkEne01_DmgCheckType[type]");
  } else if (en01_no_reaction_flag[t]) {
  } else if (en01_type02_flag[t]) {
    if (e->flag & kEn01FlagUpperBody) {
      set_mode_word(work, 0x20003);
    } else {
      e->flag &= ~kEn01FlagWormBurst;
      set_mode_word(work, 3);
    }
  } else {
    gkEne01_DmgCheckType00(work);
  }
  // After the choice, so both halves of the body enter the same state in the same frame.
  if (upper) set_modes(upper, work->mode0, work->mode1, work->mode2, work->mode3);

  // head_dam is set to -1 when the head bursts, and from then on the hit voice stays silent.
  if (e->head_dam != -1) gkEne01_SePlay(work, work->hp < 0 ? 0x1002315 : 0x1002314);
  gkEne01_SetBlood(work, h0);
}

// The choices run from strongest to weakest: a lost leg, the head, the threshold, the bite, the
// counter and last the table's reaction. Most of them return at once, so moving one changes which
// reaction wins.
void gkEne01_DmgCheckType00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DmgCheckType00: exp0");
    return;
  }
  const auto* table = static_cast<const EN01_WPN_DAMAGE_ROW*>(data_table(4));
  if (!table) {
    report(work, "En01_WpnDamageTbl (en01:934)");
    return;
  }
  const EN01_WPN_DAMAGE_ROW& row = orvek_en01_weapon_row(table, work->wpnr_no);
  const std::int32_t w0 = row.w[0];
  std::int32_t c = row.w[1];
  // Must be read before the threshold path zeroes dm_acc; apply_reaction() may put it back.
  const std::int32_t acc_before = work->dm_acc;

  if (work->mode0 == 1 && work->stype != 31 && work->stype != 42 && work->type != 4 && work->type != 5) {
    if ((w0 & 0x8) && !(e->flag2 & kEn01Flag2NoLegLoss)) {
      std::int32_t joint = -1;
      // At most one leg goes per hit, because the second is looked at only while the first is
      // below 50. The -1 keeps the spent total from passing this test again.
      if (e->leg_dam[0] >= 50) {
        e->leg_dam[0] = -1;
        joint = 6;
      } else if (e->leg_dam[1] >= 50) {
        e->leg_dam[1] = -1;
        joint = 3;
      }
      if (joint >= 0) {
        gkEne01_LimbChunks(work, joint);
        gkEne01_SePlay(work, 0x1305);
        gkEne01_SePlay(work, 0x1305);
        set_mode_word(work, 0x30003);
        if (work->type == 12) work->hp = -1;
        return;
      }
    }
    // Does not return. The hp of -1 makes `forced` true below whatever the weapon's bits, so a
    // burst head runs through the threshold path.
    if ((w0 & 0x10) && !(e->flag & 0x440000u) && gkEne01_CheckExpHead(work)) {
      work->hp = -1;
      if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->hp = -1;
      gkEne01_HeadBurst(work, 0);
      e->head_dam = -1;
      gkEne01_SePlay(work, 0x1305);
    }
  }

  if ((e->flag & kEn01FlagBackToMove) && (w0 & 0x400)) work->dmflg &= ~0x1u;

  // With w0 0x800 a running stair fall does not force the threshold; only hp below 0 does. An hp
  // of exactly 0 does not count here.
  const bool forced = work->mode2 == 5 || work->mode0 == 2 || (!(w0 & 0x400) && (e->flag & kEn01FlagBackToMove)) ||
                      ((w0 & 0x800) ? work->hp < 0 : ((e->flag & kEn01FlagStairFall) || work->hp < 0));
  if (forced) {
    // Sets the same bit that the path below tests, so a forced hit and a reached threshold are
    // handled alike.
    work->dmflg |= 0x1u;
    work->dm_acc = 0;
    work->dm_time = 0;
  }

  if (work->dmflg & 0x1u) {
    work->dm_acc = 0;
    // The running motion has the first say. Clearing the bit marks the threshold as used up.
    if (gkEne01_DmgModeJumpCheck(work) == 1) {
      work->dmflg &= ~0x1u;
      return;
    }
    work->mode0 = 3;
    work->mode1 = 0;
    work->mode3 = 0;
    if (const auto find = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape2)) {
      const NJS_VECTOR at{work->px, work->py, work->pz};
      ORVEK_WALL out{};
      if (find(&at, work->flr_no, work->id, 2, &out)) {
        const std::uint8_t k = out.group2;
        if (k >= 4) {
          report(work, "kaidan_ang[prm2] ausserhalb (en01:11572)");
        } else {
          // A hit from the front throws the body backward, so the direction of the fall is the
          // facing plus half a turn.
          const std::int32_t facing = (work->dmflg & 0x4u) ? wrap_add(work->ay, 0x8000) : work->ay;
          const std::uint32_t b = static_cast<std::uint32_t>(wrap_add(facing, -kaidan_ang[k])) & 0xFFFFu;
          // Accepts less than 45 degrees to either side of the stair's direction: a fall toward
          // 0x7000 at a stair angle of 0x8000 gives 0xF000 and passes, while exactly 0xE000 or
          // 0x2000 does not.
          if ((b & 0xE000u) == 0 || b > 0xE000u) {
            work->dmflg &= ~0x1u;
            work->mode2 = 14;
            return;
          }
        }
      }
    } else {
      report(work, "gkEne_EnemyAtariCheck: ATR-Satz (en01:11570)");
    }
    // A body already on its way down keeps its stored step count and is not turned again.
    if (e->flag & kEn01FlagStairFall) {
      set_turn_word(work, 0);
      work->dmflg &= ~0x1u;
      work->mode2 = e->stair_step < 5 ? 7 : 8;
      return;
    }
    if (stair_fall(work, e)) return;
    // Reached only when neither a motion row nor a stair decided the reaction.
    c = row.w[3];
  }

  // The bite needs an hp of 2 to 24 and a player whose flag 0x4 is clear. It can replace a
  // reaction the threshold path has begun, because that path has only set the modes so far.
  if ((w0 & 0x40) && work->mode0 != 2 && !(e->flag & 0x440000u)) {
    ORVEK_ENEMY_PLAYER player{};
    if (!read_player(work, player, "plp (en01:3591)")) return;
    if (!(player.flg & 0x4u) && work->hp >= 2 && work->hp <= 24 && work->type != 12 &&
        gkEne01_EatCheck(work, 5461, 10.0f, 0)) {
      // 0x4 is the bit tested above, so once the record is written back another enemy's bite is
      // refused.
      player.flg |= 0x10004u;
      set_mode_word(work, 0x60003);
      if (const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set))
        set(&player);
      else
        report(work, "plp->flg |= 0x10004 (en01:3599)");
      e->flag |= kEn01FlagHoldsPlayer;
      return;
    }
  }

  if ((w0 & 0x80) && work->mode0 != 2 && !(e->flag & 0x440000u) && (e->flag2 & kEn01Flag2Counter) && work->hp > 0) {
    bool drawn = false;
    std::int32_t r = 0;
    if (work->svc) {
      if (work->svc->random) {
        r = work->svc->random();
        drawn = true;
      } else {
        report(work, "rand");
      }
    }
    // A remainder of 3 to 9 leaves the modes alone; 0 to 2, or no random number at all, starts
    // state 1. Both ways return, so the row's own reaction is not used.
    if (!(drawn && r % 10 > 2)) {
      work->dmflg &= ~0x1u;
      set_mode_word(work, 0x10003);
    }
    return;
  }

  apply_reaction(work, e, c, w0, acc_before);
}

// 1 means the table has settled the hit, even if its group changed nothing; 0 sends the caller on
// to the other reactions.
std::int32_t gkEne01_DmgModeJumpCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DmgModeJumpCheck: exp0");
    return 0;
  }
  const auto* table = static_cast<const EN01_CHG_ROW*>(data_table(9));
  if (!table) {
    report(work, "chg_mtn_tbl (en01:1145)");
    return 0;
  }
  // Drops the fraction: 0x5C000 is frame 5.75 and counts as 5, still inside a window that ends at
  // 5.
  const std::int32_t frame = work->frm_no / 65536;
  const EN01_CHG_ROW* row = table;
  for (; row->motion != -1; ++row)
    if (row->motion == work->mtn_no && frame >= row->first && frame <= row->last) break;
  if (row->motion == -1) return 0;
  const EN01_CHG_GROUP& g = (work->dmflg & 0x4u) ? row->front : row->back;
  ORVEK_ENEMY_WORK* upper = upper_of(work);
  if (g.mode != -1) {
    // Saves the facing; the wall check for motion 50 below starts from it.
    set_turn_word(work, work->ay);
    set_mode_word(work, static_cast<std::uint32_t>(g.mode));
    if (upper) set_modes(upper, work->mode0, work->mode1, work->mode2, work->mode3);
  }
  e->flag = (e->flag & g.and_mask) | g.or_mask;
  if (g.motion == -1) return 1;

  // A motion that already runs keeps its frame and blend and only gets a new step. A fresh start
  // clears the wrap flag 0x2000000, so that the new state does not take the old motion's wrap for
  // its own.
  auto start = [&](ORVEK_ENEMY_WORK* w, std::int32_t motion) {
    w->mtn_add = 0x10000;
    if (w->mtn_no != motion) {
      w->flg &= ~0x2040000u;
      w->mtn_no = motion;
      w->frm_no = g.start;
      w->hokan_count = g.blend;
      w->hokan_rate = 0;
      w->mtn_md = 0x20;
    }
  };
  auto root = [&](EN01_EXP0* r) {
    if (g.root)
      r->flag = (r->flag & ~0x2000000u) | 0x1000000u;
    else
      r->flag &= ~kEn01FlagRootMove;
  };
  start(work, g.motion);
  root(e);
  // After start(), which writes a step of one whole frame. Motion 13 hit at frame 20 gets -0x8000
  // and so runs back from frame 20 by half a frame per tick.
  work->mtn_add = g.mtn_add;
  if (g.mtn_add == -0x8000) work->mtn_md |= 0x8;
  if (upper) {
    start(upper, g.upper_motion);
    if (EN01_EXP0* ue = gkEne01_GetExp0(upper))
      root(ue);
    else
      report(work, "gkEne01_DmgModeJumpCheck: cepw exp0");
    // Copied from the body so that both halves play at the same pace and in the same direction.
    upper->mtn_add = work->mtn_add;
    upper->mtn_md = work->mtn_md;
  }
  // start() may have cleared this bit, so it is set after both starts.
  if (!g.root) work->flg |= 0x40000u;
  if (work->mtn_no == 50) {
    // gkEne01_HitWallNormal writes these only when a wall lies within reach behind the body, so
    // they need starting values; without a wall the slide stays zero.
    NJS_VECTOR slide{};
    std::int32_t turn = turn_word(work);
    gkEne01_HitWallNormal(work, 0x8000, 10.0f, &slide, &turn);
    e->link_ofs[0] = slide.x;
    e->link_ofs[1] = slide.y;
    e->link_ofs[2] = slide.z;
    set_turn_word(work, turn);
    // The count of 5 and the division by 5 belong together: change one and the other must follow.
    work->ct0 = 5;
    set_turn_word(work, turn_word(work) / 5);
  }
  return 1;
}

// Asked only for weapons with w0 bit 0x10. Damage on the head is enough for any of them; without
// it, only the weapons listed below can burst it. Weapon 7 has the bit but no case, so it depends
// on head_dam.
std::int32_t gkEne01_CheckExpHead(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_CheckExpHead: exp0");
    return 0;
  }
  if (e->head_dam > 0) return 1;
  ORVEK_ENEMY_PLAYER player{};
  switch (work->wpnr_no) {
    case 6: {
      if (!read_player(work, player, "plp (en01:3728)")) return 0;
      const std::int32_t j = work->djnt_no;
      // Needs the same floor, the hit bit 0x10, a hold_word with 0x2 or 0x4, and a hit on joint 1
      // or 8 to 11.
      return player.flr_no == work->flr_no && (work->dmflg & 0x10u) && (player.hold_word & 0x6u) &&
                     (j == 1 || (j >= 8 && j <= 11))
                 ? 1
                 : 0;
    }
    case 11:
    case 14:
      if (!read_player(work, player, "plp (en01:3721)")) return 0;
      // The hit joint does not matter here: the same floor, a distance under 10 and hold_word 0x4
      // decide.
      return player.flr_no == work->flr_no && e->pl_dist < 10.0f && (player.hold_word & 0x4u) ? 1 : 0;
    case 19:
      // Takes joints up to 17 and does not read the player, so floor and distance play no part.
      return work->djnt_no == 1 || (work->djnt_no >= 8 && work->djnt_no <= 17) ? 1 : 0;
    default:
      return 0;
  }
}
