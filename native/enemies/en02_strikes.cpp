// Family 02 out of the sand: the swallow, the burst and bite with the
// falling rocks, the dive back, the ways its strikes hurt the player, the
// player's reaction motions while the creature holds them, the hits it
// takes, the stagger and the two deaths (the long one leaves the body as a
// mobile wall).
#include "enemies/en02.h"

#include <algorithm>

#include "enemies/en02_support.h"
#include "enemies/en03.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en02 {
namespace {

// Names no creature work and sets the second field to 1, unlike the creature's own bursts in
// gkEne02_HitMark, which pass {w, 0, 0}.
constexpr ORVEK_ENEMY_REF kStruckPlayer{nullptr, 1, 0};

// gkEne_CalcDamage's rows by weapon and by model object.
constexpr ORVEK_COMBAT_WEAPON_ROW kWeapons[21] = {
    {0, {0, 0, 0}, 0, 0},        {0, {0, 0, 0}, 0, 0},        {40, {10, 10, 10}, 20, 0},   {50, {15, 10, 8}, 60, 0},
    {50, {15, 10, 8}, 60, 0},    {50, {15, 10, 8}, 60, 0},    {50, {15, 10, 8}, 60, 0},    {50, {15, 10, 8}, 60, 0},
    {250, {10, 10, 10}, 30, 0},  {0, {10, 10, 10}, 60, 0},    {30, {10, 10, 10}, 60, 0},   {0, {10, 10, 10}, 60, 0},
    {120, {10, 10, 10}, 30, 0},  {0, {10, 10, 10}, 60, 0},    {0, {10, 10, 10}, 60, 0},    {0, {10, 10, 10}, 60, 0},
    {15, {1, 1, 1}, 5, 0},       {0, {10, 10, 10}, 60, 0},    {0, {10, 10, 10}, 60, 0},    {0, {10, 10, 10}, 60, 0},
    {0, {10, 10, 10}, 60, 0},
};
// Row 1 carries 30 and rows 11 to 23 carry 20; row 0 and rows 2 to 10 keep zero. The 24 rows cover
// joints 0 to 23, the range gkEne02_HitMark accepts.
constexpr auto kObjects = [] {
  std::array<ORVEK_COMBAT_OBJECT_ROW, 24> rows{};
  rows[1].percent = 30;
  for (int i = 11; i < 24; ++i) rows[static_cast<std::size_t>(i)].percent = 20;
  return rows;
}();

// By weapon: bursts for hit class 0-2, blood-effect switches, effect bits.
struct DmgReactRow {
  // An entry of -1 means no burst and also skips the blood effect, which is tested inside the
  // burst branch; 0 is a valid burst value.
  std::int8_t burst[3];
  std::int8_t blood[3];
  // Bit 0x1 asks for fire, bit 0x2 for acid; both work even when the burst entry is -1.
  std::int8_t bits;
};
// Indexed directly by weapon number, so the row count must stay in step with the 0 to 20 check in
// gkEne02_HitMark.
constexpr DmgReactRow kDmgReact[21] = {
    {{0, 1, 0}, {0, 0, 0}, 0},       {{0, 1, 0}, {0, 0, 0}, 0},       {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},       {{1, 1, 0}, {0, 0, 0}, 0},       {{1, 1, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},       {{1, 1, 0}, {0, 0, 0}, 0},       {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {1, 1, 0}, 0},       {{1, 1, 1}, {0, 0, 0}, 0},       {{2, 1, 0}, {1, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},       {{1, 1, 0}, {0, 0, 0}, 0},       {{1, 1, 0}, {1, 1, 1}, 0x1},
    {{-1, -1, -1}, {0, 0, 0}, 0x2},  {{-1, -1, -1}, {0, 0, 0}, 0x1},  {{-1, -1, -1}, {0, 0, 0}, 0},
    {{2, 2, 2}, {1, 1, 1}, 0},       {{1, 1, 1}, {0, 0, 0}, 0x1},     {{2, 2, 2}, {1, 1, 1}, 0x1},
};

// By hit joint: no fire, offset, spread.
struct BloodRow {
  std::int32_t no_fire;
  // The spreads are full widths centred on the offset: sx 5 scatters x by 2.5 either way. The sign
  // of y is flipped at use when damage flag 0x8 is clear.
  float x, y, z, sx, sy, sz;
};
// Row 0 stays all zero, so joint 0 marks sit right at the joint and may still burn; from joint 11
// on, fire is off.
constexpr auto kBloodTbl = [] {
  std::array<BloodRow, 24> rows{};
  for (int j = 1; j <= 10; ++j) rows[static_cast<std::size_t>(j)] = {0, 0, 6, 0, 5, 0, 5};
  rows[11] = {1, 0, 6, 0, 5, 0, 5};
  rows[12] = {1, 0, 4, -3, 5, 0, 5};
  for (int j = 13; j < 24; ++j) rows[static_cast<std::size_t>(j)] = {1, 0, 0, -3, 2, 3, 2};
  return rows;
}();

// Distances along local z from the creature to the point where a swallowed player is held, chosen
// by the side found in swallow.
constexpr float kHoldFront = -10.182848f, kHoldBehind = -10.064862f;

// frm_no is fixed point with 65536 to the frame, and both ends are excluded: between(w, 158, 186)
// is false at exactly 158.0 and true just after it.
inline bool between(const ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t b) {
  return w->frm_no > a * 65536 && w->frm_no < b * 65536;
}
inline bool at_frame(const ORVEK_ENEMY_WORK* w, std::int32_t f) { return whole_frame(w) == f; }

// v runs from the player to the strike's reference. For side 1 it is reversed first, so the angle
// is taken the opposite way.
std::int32_t hit_way(const NJS_VECTOR& v, std::int32_t side) {
  return side == 0 ? gkEne_GetVectorAngle(v.x, v.z) : gkEne_GetVectorAngle(-v.x, -v.z);
}

// The knock-down; false when the side could not be found (nothing written).
bool knock_down(ORVEK_ENEMY_WORK* w, Player& p, const NJS_VECTOR& reference) {
  // p is the caller's local copy, so nothing here reaches the player until en02_write_player. Bit
  // 0x4 is the one callers test before striking; once written, it holds off further strikes while
  // it stays set.
  p.flg |= 0x10004u;
  p.stflg |= 0x10000u;
  // The floor of 0 means a knock-down cannot leave life below zero: 7 becomes 0, not -3. Death
  // comes from sweep's heavy branch or from swallow.
  p.hp = std::max(wrap(std::int64_t{p.hp} - 10), 0);
  p.mode0 = 4;
  p.mode1 = 0;
  p.mode3 = 0;
  NJS_VECTOR v{};
  const std::int32_t s = gkEne02_GetHitSide(w, &p, &reference, &v);
  if (s < 0) return false;
  p.mode2 = static_cast<std::uint8_t>(s);
  p.wk2 = hit_way(v, s);
  strike_mark(w) = 1;
  en02_write_player(w, p);
  return true;
}

// The sweep of the light joints (heavy false) or of joint 11.
bool sweep(ORVEK_ENEMY_WORK* w, Player& p, bool heavy, const NJS_VECTOR& reference) {
  if (!heavy) return knock_down(w, p, reference);
  // No floor here, because a negative result is what selects death below: 30 becomes 0 and lives,
  // 29 becomes -1 and dies.
  p.hp = wrap(std::int64_t{p.hp} - 30);
  std::int32_t joint = 0;
  NJS_VECTOR dir{}, at{};
  if (!gkEne_GetPlayerHit(&joint, &dir, &at)) {
    en02_report(w, "plp->djnt_no (en02)");
    return false;
  }
  // Fired before the side is known, so the burst shows even if gkEne02_GetHitSide then fails and
  // the damage is dropped.
  gkEne_SetBloodEffectBurst({w, 1, 0}, 3, joint, nullptr, 0);
  p.mode1 = 0;
  p.mode3 = 0;
  p.flg |= 0x10004u;
  const bool dying = p.hp < 0;
  p.stflg |= dying ? 0x50000u : 0x10000u;
  p.mode0 = dying ? 6 : 4;
  NJS_VECTOR v{};
  const std::int32_t s = gkEne02_GetHitSide(w, &p, &reference, &v);
  if (s < 0) return false;
  p.wk2 = hit_way(v, s);
  // The dying reactions sit two places after the knock-down ones: sides 0 and 1 become 2 and 3.
  p.mode2 = static_cast<std::uint8_t>(dying ? s + 2 : s);
  strike_mark(w) = 1;
  en02_write_player(w, p);
  return true;
}

// The joints first..last tried in order against the player for a sweep;
// false when a read or the sweep ended the tick.
bool sweep_joints(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t first, std::int32_t last,
                  const NJS_VECTOR& reference, const char* missing, const char* unreadable) {
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix)) {
    en02_report(w, missing);
    return false;
  }
  for (std::int32_t j = first; j <= last; ++j) {
    NJS_VECTOR at{};
    if (!en02_joint(w, j, at, unreadable)) return false;
    // The player must be within 12 units and at least 6 below the joint. The first joint that
    // qualifies ends the search, so one call strikes at most once; joint 11 comes last and is the
    // heavy one.
    if (p.py <= at.y - 6.0f && gkEne_HitCheckPlayer(&at, 12.0f)) return sweep(w, p, j == 11, reference);
  }
  return true;
}

// The point nearest to the player on the line from `from` along forward(ay).
NJS_VECTOR nearest_on_line(const ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, const Player& p) {
  // A line here is a point followed by a direction; the heading ay points along (-sin, 0, -cos).
  const NJS_VECTOR line[2] = {from, {-sin_a(w->ay), 0.0f, -cos_a(w->ay)}};
  // Taking the height from the line's start makes the search purely horizontal, whatever the
  // player's own height.
  const NJS_VECTOR at{p.px, from.y, p.pz};
  NJS_VECTOR n = from;
  gkEne03_LineDistance(&at, line, &n);
  return n;
}

float distance(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return orvek::vector_length({a.x - b.x, a.y - b.y, a.z - b.z});
}

bool player_behind(const ORVEK_ENEMY_WORK* w, const Player& p) {
  const NJS_VECTOR v{w->px - p.px, w->py - p.py, w->pz - p.pz};
  return gkEne_IsBehind(w->ay, &v) != 0;
}

// The point a bite's strike is measured from: the point nearest to the
// player on the line from `from` along the work's heading, or 30 units along
// it when that lies over 30 from the work, or `from` itself when the player
// is behind the work.
NJS_VECTOR strike_reference(const ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, const Player& p) {
  const NJS_VECTOR n = nearest_on_line(w, from, p);
  // The distance is measured from the work, not from `from`, and is tested first; the behind test
  // counts just for points within 30 units.
  if (distance(n, pos(w)) > 30.0f) return ahead(from, w->ay, 30.0f);
  if (player_behind(w, p)) return from;
  return n;
}

// The burst on the player's joint j.
void player_burst(std::int32_t j) { gkEne_SetBloodEffectBurst(kStruckPlayer, 3, j, nullptr, 0); }

// Kills the player outright and starts the hold that gkEne02_MV02 carries on in mode3 3. The
// caller has already set mode3 2 and motion 16, so they stand as the fallback if this returns
// early.
void swallow(ORVEK_ENEMY_WORK* w, ORVEK_EN02* e, Player& p) {
  p.flg = (p.flg | 0x10004u) & ~0x8u;
  p.stflg |= 0x50000u;
  p.hp = -1;
  p.mode0 = 6;
  p.mode1 = 0;
  p.mode3 = 0;
  const NJS_VECTOR reference = pos(w);
  NJS_VECTOR v{};
  const std::int32_t s = gkEne02_GetHitSide(w, &p, &reference, &v);
  // The changes to the local player copy are dropped here, and the creature goes on with the dive
  // set up by the caller.
  if (s < 0) return;
  p.mode2 = static_cast<std::uint8_t>(s);
  // The player is turned to the creature's heading, or half a turn (0x8000) from it when struck
  // from behind.
  p.wk2 = s == 1 ? s16(std::int64_t{w->ay} + 0x8000) : s16(w->ay);
  const NJS_VECTOR hold = turned(0.0f, 0.0f, s == 1 ? kHoldBehind : kHoldFront, w->ay);
  p.stflg |= 0x8u;
  w->mtn_no = 17;
  w->mode3 = 3;
  e->hold_x = w->px + hold.x;
  e->hold_z = w->pz + hold.z;
  // Number of ticks over which mode3 3 draws the player to the hold point; it divides by this
  // count, so the two belong together.
  w->ct0 = 8;
  player_burst(1);
  strike_mark(w) = 1;
  en02_write_player(w, p);
  gkEne02_SetVibration(w, 1, 11);
}

}  // namespace
}  // namespace en02


// Returns 0 when the reference lies in front of the player, 1 when behind, judged by the player's
// own heading, and -1 after a failed read or write. On success v holds the vector from player to
// reference, which hit_way needs, and the player's hit record has taken it as its direction while
// keeping its joint and point.
std::int32_t gkEne02_GetHitSide(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p, const orvek::NJS_VECTOR* reference,
                                orvek::NJS_VECTOR* v) {
  using namespace en02;
  std::int32_t joint = 0;
  NJS_VECTOR dir{}, at{};
  if (!gkEne_GetPlayerHit(&joint, &dir, &at)) {
    en02_report(w, "plp->djnt_no/dpx (en02)");
    return -1;
  }
  *v = {reference->x - p->px, reference->y - p->py, reference->z - p->pz};
  if (!gkEne_PutPlayerHit(joint, v, &at)) {
    en02_report(w, "plp->dvx (en02)");
    return -1;
  }
  return gkEne_IsBehind(p->ay, v) ? 1 : 0;
}

// Runs on mode3: 0 starts the rise, 1 rises and tries to swallow, 2 dives back while striking, 3
// draws in and holds the swallowed player, 4 stays put. A frm_no of 0 is read as the end of a
// motion, so the frame must have moved off 0 before the step after a start is run.
void gkEne02_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    // Looked up before any state changes, so without it the step stays at 0 and is tried again on
    // the next call.
    const auto room = en02_slot<RoomFlag>(4);
    if (!room) return en02_report(w, "sys->rm_flg (en02 MV02)");
    room(1, 0);
    w->mode3 = 1;
    w->mtn_no = 14;
    w->frm_no = 0;
    w->mtn_add = 0x10000;
    w->flg = (w->flg | 0x80060u) & ~(kBuried | kBuriedMark);
    gkEne02_SetVibration(w, 1, 11);
    return;
  }
  Player p{};
  switch (w->mode3) {
    case 1: {
      if (at_frame(w, 3)) child_state(e->maul, 1);
      if (!en02_read_player(w, p)) return;
      if (w->frm_no != 0) {
        e->shake = whole_frame(w) <= 4 ? 4.2f : 2.2f;
        return;
      }
      // Set before the joint is read: the dive back is the default, and swallow overrides mode3
      // and the motion when it succeeds.
      w->mode3 = 2;
      w->mtn_no = 16;
      NJS_VECTOR mouth{};
      if (!en02_joint(w, 11, mouth, "mlwP->owP[n].mtx (en02)")) return;
      // Just a weakened player is swallowed: 59 life qualifies, 60 does not. Joint 11 must also be
      // within 17 units and bit 0x4 clear.
      if (p.hp < 60 && !(p.flg & 0x4) && gkEne_HitCheckPlayer(&mouth, 17.0f)) return swallow(w, e, p);
      e->shake = 4.2f;
      en02_write_player(w, p);
      return;
    }
    case 2: {
      // The dive has run out: the creature is buried again, with its motion stopped and its modes
      // below mode0 back at the start.
      if (w->frm_no == 0) {
        w->flg |= kBuried;
        w->mode1 = w->mode2 = w->mode3 = 0;
        w->mtn_no = 1;
        w->mtn_add = 0;
        return;
      }
      if (at_frame(w, 15)) child_state(e->maul, 2);
      if (w->frm_no > 15 * 65536) w->flg &= ~kShakeHeld;
      if (!en02_read_player(w, p)) return;
      if (w->frm_no < 44 * 65536 && !(p.flg & 0x4)) {
        NJS_VECTOR n = nearest_on_line(w, pos(w), p);
        const float d = distance(n, pos(w));
        // Keeps the strike's reference off the creature's centre and not too far out: 40 units
        // away becomes 30 ahead, 3 becomes 5 ahead, 12 is used as found.
        if (d > 30.0f) n = ahead(w, 30.0f);
        else if (d < 5.0f) n = ahead(w, 5.0f);
        sweep_joints(w, p, 3, 11, n, "mlwP->owP[n].mtx (en02 MV02)", "mlwP->owP[3+i].mtx (en02 MV02)");
      }
      return;
    }
    case 3: {
      if (!en02_read_player(w, p)) return;
      if (w->ct0 > 0) {
        // Dividing the remaining way by the remaining ticks gives even steps that end exactly on
        // the point: 16 units over 8 ticks is 2 at once, then 14/7 is 2 again. The last tick
        // divides by 1 and takes up what the integer division of the angle left over.
        const float k = 1.0f / static_cast<float>(w->ct0);
        p.px += (e->hold_x - p.px) * k;
        p.pz += (e->hold_z - p.pz) * k;
        p.ay = s16(std::int64_t{p.ay} + s16(std::int64_t{p.wk2} - p.ay) / w->ct0);
        --w->ct0;
      }
      if (w->frm_no == 0) {
        p.stflg |= 0x1000000u;
        w->mode3 = 4;
        w->mtn_no = 20;
      }
      // Written before the bursts, since a failed vibration returns early and would otherwise lose
      // this tick's movement.
      en02_write_player(w, p);
      const std::int32_t f = whole_frame(w);
      if (f == 51 || f == 65 || f == 92) {
        player_burst(4);
        if (!gkEne02_SetVibration(w, 1, 11)) return;
      }
      if (between(w, 31, 59)) hold_shake(w, true, 2.2f);
      else if (w->frm_no >= 71 * 65536) hold_shake(w, true, 1.2f);
      else hold_shake(w, false, 0.0f);
      return;
    }
    default: return;  // eating: the creature stays here
  }
}

// Runs on mode3: 0 opens with a vibration, 1 waits, 2 breaks out, 3 rises and strikes, 4 bites and
// may bring down rocks, 5 bites on without rocks. It leaves through en02_modes when the bite count
// runs out.
void gkEne02_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (!e) return;
  Player p{};
  switch (w->mode3) {
    case 0: {
      const auto room = en02_slot<RoomFlag>(4);
      if (!room) return en02_report(w, "sys->rm_flg (en02 MV03)");
      room(1, 0);
      child_state(e->ring, 4);
      w->ct0 = 35;
      // If the vibration call fails, mode3 stays 0 and this whole step, including the count of 35,
      // is set up again next time.
      if (gkEne02_SetVibration(w, 1, 12)) w->mode3 = 1;
      return;
    }
    case 1:
      if (en02_count_down(w->ct0)) w->mode3 = 2;
      return;
    case 2:
      w->flg = (w->flg & ~(kBuried | kBuriedMark)) | 0x400020u;
      w->mtn_no = 1;
      w->frm_no = 0;
      w->mtn_add = 0x10000;
      w->mode3 = 3;
      return;
    case 3: {
      if (at_frame(w, 15)) child_state(e->maul, 1);
      if (!en02_read_player(w, p)) return;
      if (w->frm_no == 0) {
        w->flg |= kShown;
        w->mode3 = 4;
        w->mtn_no = 2;
        float u = 0.0f;
        if (!en02_draw(w, u)) return;
        // Picks one of 16 bite lengths: a draw of 0.5 gives entry 8. The cap matters for a draw of
        // 1.0, which would give 16, one past the last index used.
        const auto i = std::min(static_cast<std::int32_t>(16.0f * u), 15);
        w->ct0 = reach(w, p, 30.0f) < 30.0f ? kBiteNear[i] : kBiteFar[i];
        family_work::dir_ay(*w) = gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz);
        w->ct1 = 16;
      }
      // Also reached on the tick the motion comes round to 0, after mode3 has already moved to 4.
      if (w->frm_no < 10 * 65536 && !(p.flg & 0x4)) {
        for (std::int32_t j = 3; j <= 11; ++j) {
          NJS_VECTOR at{};
          if (!en02_joint(w, j, at, "mlwP->owP[n].mtx (en02)")) return;
          if (!gkEne_HitCheckPlayer(&at, 12.0f)) continue;
          // A point 5 units to one side of the creature, at right angles to its heading;
          // strike_reference starts its line there.
          const NJS_VECTOR s{w->px - 5.0f * cos_a(w->ay), w->py, w->pz + 5.0f * sin_a(w->ay)};
          if (!knock_down(w, p, strike_reference(w, s, p))) return;
          // One knock-down is enough; going on would strike the same player again through the next
          // joint.
          break;
        }
      }
      if (const std::int32_t f = whole_frame(w); f >= 1 && f <= 14) hold_shake(w, true, f <= 4 ? 2.2f : 0.6f);
      else hold_shake(w, false, 0.0f);
      return;
    }
    case 4:
      // Just type 1 brings down rocks. The first of joints 7 to 11 to touch a wall moves mode3 to
      // 5, so this happens once per bite. The turn and countdown below run on the same tick either
      // way.
      if (w->type == 1) {
        const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
        if (!wall) return en02_report(w, "gkCheckWallType (en02 MV03)");
        for (std::int32_t j = 7; j <= 11; ++j) {
          NJS_VECTOR at{};
          if (!en02_joint(w, j, at, "mlwP->owP[n].mtx (en02)")) return;
          if (!wall(&at, 0, 15.0f, 15.0f)) continue;
          gkEne02_FallingRock(w);
          w->flg |= kShakeHeld;
          e->shake = 2.2f;
          const NJS_VECTOR here = pos(w);
          gkEne_CallEffectSE(&here, 0x11312);
          w->mode3 = 5;
          break;
        }
      }
      [[fallthrough]];
    case 5: {
      if (w->ct1 > 0) {
        if (w->stflg & 0x1) {
          w->ct1 = 0;
        } else {
          // The 16-bit wrap makes the turn take the short way round: from 0x7000 to -0x7000 the
          // difference -0xE000 wraps to 0x2000, so with 16 ticks left the first step is 0x200. The
          // shrinking divisor lands it on the goal at the last tick.
          w->ay = s16(std::int64_t{w->ay} + s16(std::int64_t{family_work::dir_ay(*w)} - w->ay) / w->ct1);
          --w->ct1;
        }
      }
      const std::int32_t f = whole_frame(w);
      if (f == 26 || f == 46) {
        // At these two frames a player out of reach cuts the remaining bite time to 0.
        if (en02_read_player(w, p) && reach(w, p, 30.0f) > 30.0f) w->ct0 = 0;
      }
      if (en02_count_down(w->ct0)) en02_modes(w, w->mode0, w->mode1, 4, 0);
      return;
    }
    default: return;
  }
}

void gkEne02_FallingRock(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  const auto model = en02_slot<ChildModel>(1);
  if (!model) return en02_report(w, "gkEne02_FallingRock: epp->mlwP = &epw->mdl[k]");
  if (!e) return;
  float u = 0.0f;
  if (!en02_draw(w, u)) return;
  // Gives 12 to 15 rocks for draws below 1: 0.5 gives 14. Fewer fall if not enough are idle.
  const std::int32_t n = 12 + static_cast<std::int32_t>(4.0f * u);
  std::int32_t dropped = 0;
  for (ORVEK_ENEMY_WORK* rock : e->felsen) {
    if (dropped >= n) break;
    // A mode2 other than 0 marks a rock already in use; it is passed over without counting.
    if (!rock || rock->mode2 != 0) continue;
    // All three draws come before the rock is touched, so a failed draw leaves it idle and not
    // half set up.
    float ux = 0.0f, uz = 0.0f, uk = 0.0f;
    if (!en02_draw(w, ux) || !en02_draw(w, uz) || !en02_draw(w, uk)) return;
    child_state(rock, 3);
    rock->py = w->py + 60.0f;
    // Scatters the rocks over an 80 by 80 square centred 30 units ahead of the creature: a draw of
    // 0 gives -40, 0.5 the centre.
    rock->px = w->px - 30.0f * sin_a(w->ay) + 80.0f * ux - 40.0f;
    rock->pz = w->pz - 30.0f * cos_a(w->ay) + 80.0f * uz - 40.0f;
    if (!model(rock, w, 1 + static_cast<std::int32_t>(3.0f * uk))) en02_report(w, "gkEne02_FallingRock: mdl[k] fehlt");
    ++dropped;
  }
}

// Plays motion 3 with strikes on the way, then moves the work 40 units along its heading and
// clears the modes below mode0. The setup step runs on into the rest of the same call.
void gkEne02_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (w->mode3 == 0) {
    w->flg |= kOut | kShown;
    w->mtn_no = 3;
    w->frm_no = 0;
    w->hokan_count = 10;
    w->hokan_rate = 0;
    std::int32_t c = 0;
    // mode3 is still 0 here, so a failed frame count means the setup is repeated on the next call.
    if (!gkEne02_GetFrameCount(w, 3, &c)) return;
    w->mode3 = 1;
    w->ct0 = c - 1;
  }
  const std::int32_t b = whole_frame(w);
  if (b == 20) {
    if (e) child_state(e->maul, 2);
    w->flg &= ~kShown;
  }
  if (en02_count_down(w->ct0)) {
    w->mode1 = w->mode2 = w->mode3 = 0;
    w->mtn_add = 0;
    const NJS_VECTOR at = ahead(w, 40.0f);
    w->px = at.x;
    w->pz = at.z;
  }
  // From this frame gkEne02_HitCheck still takes life and shows marks, but starts neither death
  // nor stagger.
  if (b == 14) w->flg &= ~kVulnerable;
  Player p{};
  if (!en02_read_player(w, p)) return;
  // Works with the position as it stands now, which on the last tick is already the shifted one.
  if (b > 14 && !(p.flg & 0x4)) {
    const NJS_VECTOR reference = strike_reference(w, pos(w), p);
    if (!sweep_joints(w, p, 1, 11, reference, "mlwP->owP[n].mtx (en02 MV04)", "mlwP->owP[1+i].mtx (en02 MV04)"))
      return;
  }
  if (b >= 22) hold_shake(w, true, b < 30 ? 2.2f : 1.2f);
}

// Returns true when the hits took life below zero and the death modes are set. With move false, as
// gkEne02_Damage calls it, the first death step runs at once and no new stagger is started.
bool gkEne02_HitCheck(ORVEK_ENEMY_WORK* w, bool move) {
  using namespace en02;
  w->flg &= ~kHit;
  gkEne_CalcDamage(w, kWeapons, kObjects.data());
  const std::int32_t damage = w->dm_sum;
  if (w->wpnr_no == 16 && !(w->flg2 & 0x4) && w->dm_acc != 1) return false;
  w->hp = wrap(std::int64_t{w->hp} - damage);
  // Weapon 17 without flg2 bit 0x4 has taken its life by now but shows no mark, and a life below
  // zero waits for a later hit to start the death. Weapon 16 above can leave before any life is
  // taken.
  if (w->wpnr_no == 17 && !(w->flg2 & 0x4)) return false;
  gkEne02_HitMark(w);
  if (!(w->flg & kVulnerable)) return false;
  // Life of exactly 0 survives; death needs -1 or less.
  if (w->hp < 0) {
    w->flg = (w->flg | kDead) & ~kOut;
    w->mode0 = 4;
    w->mode1 = 0;
    w->mode3 = 0;
    w->mode2 = w->type == 0 ? 0 : 1;
    ORVEK_EN02* e = ext(w);
    if (move && w->type == 1 && e && e->maul) {
      e->maul->mdflg |= kHidden;
      e->maul->flg &= ~0x48u;
    }
    if (!move) gkEne02_Dead(w);
    return true;
  }
  // Damage of 51 staggers, 50 does not.
  if (move && damage > 50) en02_modes(w, 3, 0, 1, 0);
  return false;
}

void gkEne02_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if (w->djnt_no < 0 || w->djnt_no > 23) return en02_report(w, "gkEne02_HitMark: BloodTbl[djnt_no] ausserhalb");
  if (w->wpnr_no < 0 || w->wpnr_no > 20) return en02_report(w, "gkEne02_HitMark: DmgReact[wpnr_no] ausserhalb");
  const DmgReactRow& d = kDmgReact[w->wpnr_no];
  const BloodRow& b = kBloodTbl[static_cast<std::size_t>(w->djnt_no)];
  const std::uint32_t flags = w->dmflg;
  // Class 2 wins when both bits are set.
  const int cls = (flags & 0x40) ? 2 : (flags & 0x20) ? 1 : 0;
  // The flag picks the side of the body: joint 1 is marked at y 6 with it and at -6 without.
  const float y = (flags & 0x8) ? b.y : -b.y;
  const auto offset = [&](NJS_VECTOR& o) {
    float u[3]{};
    for (float& v : u)
      if (!en02_draw(w, v)) return false;
    // Each draw from 0 to 1 is shifted to the middle of the spread: for joint 1, x runs from -2.5
    // to 2.5 while y does not scatter.
    o = {b.x + b.sx * u[0] - b.sx / 2, y + b.sy * u[1] - b.sy / 2, b.z + b.sz * u[2] - b.sz / 2};
    return true;
  };
  const std::int32_t joint = w->djnt_no;
  if (d.burst[cls] != -1) {
    NJS_VECTOR o{};
    if (!offset(o)) return;
    gkEne_SetBloodEffectBurst({w, 0, 0}, d.burst[cls], joint, &o, 0);
    const bool at_hit = w->wpnr_no == 10 || (w->wpnr_no >= 13 && w->wpnr_no <= 20);
    const NJS_VECTOR hit{w->dpx, w->dpy, w->dpz};
    // A second burst follows the first. Weapons 10 and 13 to 20 place it at the recorded hit
    // point, with the last argument 1; the others reuse the offset.
    gkEne_SetBloodEffectBurst({w, 0, 0}, d.burst[cls], joint, at_hit ? &hit : &o, at_hit ? 1 : 0);
    if (d.blood[cls]) gkEne_SetBloodEffect(w, 0, joint, &o);
  }
  if ((d.bits & 0x1) && b.no_fire == 0) {
    for (int i = 0; i < 4; ++i) {
      NJS_VECTOR o{};
      float s = 0.0f, life = 0.0f;
      if (!offset(o) || !en02_draw(w, s) || !en02_draw(w, life)) return;
      // Four flames, each with its own offset, a size of 1 to 2 and a last argument of 20 to 60: a
      // draw of 0.5 gives 40.
      gkEne_SetFireEffect(w, joint, &o, 1.0f + s, 20 + static_cast<std::int32_t>(40.0f * life));
    }
  }
  if (d.bits & 0x2) {
    NJS_VECTOR o{};
    if (!offset(o)) return;
    gkEne_SetAcidEffect(w, joint, &o, 2.0f);
  }
}

// Hits are handled first; if they kill, the death has already begun and the stagger below must not
// overwrite its modes. mode2 1 plays motion 6 with kWalls off, then puts the flag back and returns
// to mode0 1.
void gkEne02_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if ((w->flg & kHit) && gkEne02_HitCheck(w, false)) return;
  switch (w->mode2) {
    case 0: return;
    case 1:
      if (w->mode3 == 0) {
        w->flg &= ~kWalls;
        w->frm_no = 0;
        w->hokan_rate = 0;
        w->mtn_no = 6;
        w->hokan_count = 20;
        std::int32_t c = 0;
        if (!gkEne02_GetFrameCount(w, 6, &c)) return;
        w->mode3 = 1;
        w->ct0 = c - 2;
        return;
      }
      if (en02_count_down(w->ct0)) {
        w->flg = (w->flg & ~kHit) | kWalls;
        en02_modes(w, 1, 0, 4, 0);
      }
      return;
    default: en02_report(w, "gkEne02_DamageMode2 index"); return;
  }
}

void gkEne02_Dead(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  switch (w->mode2) {
    case 0: gkEne02_DD00(w); return;
    case 1: gkEne02_DD01(w); return;
    default: en02_report(w, "gkEne02_DeadMode2 index"); return;
  }
}

void gkEne02_DD01(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (w->mode3 == 0) {
    w->flg &= ~kWalls;
    w->frm_no = 0;
    w->hokan_rate = 0;
    w->mtn_no = 8;
    w->hokan_count = 20;
    std::int32_t c = 0;
    if (!gkEne02_GetFrameCount(w, 8, &c)) return;
    w->ct0 = c - 2;
    // Placed after the frame count, so a retry of the setup does not signal the child again.
    if (e) child_state(e->maul, 2);
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) return;
  const std::int32_t f = whole_frame(w);
  if (f == 86) hold_shake(w, true, 5.0f);
  else if (f == 117) hold_shake(w, true, 4.2f);
  else hold_shake(w, false, 0.0f);
  if (en02_count_down(w->ct0)) {
    // Stops the motion so the body keeps its last pose; with mode3 2 later calls do nothing.
    w->mtn_add = 0;
    w->mode3 = 2;
  }
}

namespace en02 {
namespace {

// The long death's turn away from the walls while the body falls;
// false after a report.
bool turn_from_walls(ORVEK_ENEMY_WORK* w) {
  // Up to frame 120 the probe looks about 125 degrees off the heading (22755 of 65536 to the
  // turn), afterwards straight ahead, 20 units out in both cases.
  const bool early = w->frm_no <= 120 * 65536;
  const std::int32_t a = early ? s16(std::int64_t{w->ay} + 22755) : w->ay;
  NJS_VECTOR probe = ahead(pos(w), a, 20.0f);
  const auto check = en02_slot<DummyWall>(13);
  if (!check) {
    en02_report(w, "gkCheckWall(&dmy_ene) (en02.c:1962)");
    return false;
  }
  const NJS_VECTOR before = probe;
  std::uint32_t out = 0;
  check(25, &out, &probe, 20.0f, 1.0f);
  if (!(out & 0x1)) return true;
  // How far the wall check moved the probe, turned back into the body's own frame; the sign of x
  // tells to which side it was pushed.
  const float x = turned(before.x - probe.x, 0.0f, before.z - probe.z, s16(-std::int64_t{w->ay})).x;
  // Each phase remembers its own turning direction. Once set, the opposite turn is refused, so the
  // body does not swing back and forth between two walls. gkEne02_DD00 must zero both counters
  // first.
  std::int32_t& side = early ? w->ct2 : w->ct1;
  const float sign = early ? 1.0f : -1.0f;
  if (x * sign < 0 && side != -1) {
    // About 3 degrees per tick.
    w->ay = s16(std::int64_t{w->ay} + 546);
    side = 1;
  } else if (x * sign > 0 && side != 1) {
    w->ay = s16(std::int64_t{w->ay} - 546);
    side = -1;
  }
  return true;
}

// Reads the wall record, changes it and writes it back; a null `at` keeps the old place. The
// services are not tested here, so the caller must have checked both, as gkEne02_DD00 does.
bool set_wall(ORVEK_ENEMY_WORK* w, ORVEK_EN02* e, bool on, const NJS_VECTOR* at) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  // An init that stopped before its wall was made leaves no wall to move.
  if (e->mwal_no < 0) return true;
  ORVEK_WALL wall{};
  if (!read(e->mwal_no, &wall)) {
    en02_report(w, "sys->mwalp[n] lesen (en02 DD00)");
    return false;
  }
  wall.flags = on ? 1 : 0;
  if (at) {
    wall.x = at->x;
    wall.y = w->py;
    wall.z = at->z;
  }
  write(e->mwal_no, &wall);
  return true;
}

}  // namespace
}  // namespace en02

// Everything is timed by the frame of motion 11: turning away from walls, placing the wall, two
// kinds of strikes, then the burial. The wall steps depend on their order within the call.
void gkEne02_DD00(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    w->mtn_no = 11;
    w->frm_no = 0;
    w->flg = (w->flg & ~kWalls) | kShown;
    w->hokan_count = 20;
    w->hokan_rate = 0;
    std::int32_t c = 0;
    if (!gkEne02_GetFrameCount(w, 11, &c)) return;
    w->ct1 = w->ct2 = 0;
    w->mode3 = 1;
    w->ct0 = c - 2;
    return;
  }
  if (w->mode3 != 1) return;
  // No return follows, so the rest of this tick still runs once; later calls stop at the mode3
  // test.
  if (en02_count_down(w->ct0)) {
    w->flg &= ~0x48u;
    w->mtn_add = 0;
    w->mode3 = 2;
  }
  if (w->frm_no < 160 * 65536 && !turn_from_walls(w)) return;
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read) ||
      !orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write))
    return en02_report(w, "sys->mwalp[n] (en02 DD00)");
  // From here the wall follows joint 10 on each tick that gets this far, at the work's own height.
  if (w->frm_no > 158 * 65536) {
    NJS_VECTOR head{};
    if (!en02_joint(w, 10, head, "mlwP->owP[n].mtx (en02)")) return;
    if (!set_wall(w, e, true, &head)) return;
  }
  Player p{};
  if (!en02_read_player(w, p)) return;
  // While the body comes down, a circle of 20 units centred 10 from the work along the offset
  // knocks the player down; the same offset is kept in aox to aoz.
  if (between(w, 158, 186)) {
    e->ene_r_goal = 18.0f;
    const NJS_VECTOR o = turned(0.0f, 0.0f, -10.0f, w->ay);
    w->aox = o.x;
    w->aoy = o.y;
    w->aoz = o.z;
    const NJS_VECTOR c{w->px + o.x, w->py + o.y, w->pz + o.z};
    if (!(p.flg & 0x4) && gkEne_HitCheckPlayer(&c, 20.0f)) {
      knock_down(w, p, c);
      return;
    }
  }
  // Later movements strike through joints 5 to 7 instead, measured from a point 10 units ahead.
  if ((between(w, 168, 200) || between(w, 230, 250) || between(w, 266, 290) || w->frm_no > 296 * 65536) &&
      !(p.flg & 0x4)) {
    for (std::int32_t j = 5; j <= 7; ++j) {
      NJS_VECTOR at{};
      if (!en02_joint(w, j, at, "mlwP->owP[n].mtx (en02)")) return;
      if (!gkEne_HitCheckPlayer(&at, 12.0f)) continue;
      if (!knock_down(w, p, ahead(w, 10.0f))) return;
      break;
    }
  }
  if (w->frm_no > 330 * 65536) {
    e->ene_r_goal = 10.0f;
    // The offset shrinks by a factor each tick and does not jump to zero: 10, 7, 4.9 and so on.
    w->aox *= 0.7f;
    w->aoy *= 0.7f;
    w->aoz *= 0.7f;
  }
  if (whole_frame(w) == 330) child_state(e->maul, 2);
  if (w->frm_no > 350 * 65536) {
    w->flg |= kBuried;
    // Must stay after the wall step above, which has just switched the wall on in this same tick;
    // the later write wins and leaves it off at that place.
    if (!set_wall(w, e, false, nullptr)) return;
  }
  if (between(w, 166, 180)) hold_shake(w, true, w->frm_no < 170 * 65536 ? 2.2f : 0.6f);
  else if (between(w, 260, 273)) hold_shake(w, true, 0.6f);
  else if (between(w, 282, 300)) hold_shake(w, true, 0.7f);
  else if (between(w, 320, 353)) hold_shake(w, true, 0.5f);
  else hold_shake(w, false, 0.0f);
}
