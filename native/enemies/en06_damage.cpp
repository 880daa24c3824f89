// Family 06 hit: the damage sum, the hit marks, the knock-down and the crawl
// on the floor where the player can stomp it, the death falls, the burst into
// twelve parts and the broken-part works of id 31 with their own physics.
#include <cmath>
#include <cstring>

#include "enemies/en06.h"
#include "enemies/en06_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_sound.h"

namespace en06 {

// Joints 11 to 14 are the rows with no_fire 0, so flames can start there and nowhere else; their
// offsets mirror in x pairwise. Rows 1 to 10 scatter around the joint itself, while row 0 and rows
// 15 to 22 put the mark exactly on it.
const BloodRow kBloodTbl[23] = {
    {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},
    {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},
    {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},
    {1, {0, 0, 0}, {1, 1, 1}},          {1, {0, 0, 0}, {1, 1, 1}},          {0, {2, 0, -1}, {1, 0, 1}},
    {0, {-2, 0, -1}, {1, 0, 1}},        {0, {1, 0, 1}, {1, 0, 1}},          {0, {-1, 0, 1}, {1, 0, 1}},
    {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {0, 0, 0}},
    {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {0, 0, 0}},
    {1, {0, 0, 0}, {0, 0, 0}},          {1, {0, 0, 0}, {0, 0, 0}},
};

namespace {

constexpr DamageRow kPistol{{0, 1, 0}, {0, 0, 0}, 0};
constexpr DamageRow kPlain{{0, 0, 0}, {0, 0, 0}, 0};
constexpr DamageRow kShot{{1, 1, 0}, {0, 0, 0}, 0};
constexpr DamageRow kNone{{-1, -1, -1}, {0, 0, 0}, 0};

}  // namespace

// Indexed by wpnr_no, so the row order is part of the data. Row 18, for example, bursts kind 2 in
// each column, adds joint blood and carries 0x5, which is fire plus the burn colour.
const DamageRow kDmgReact[21] = {
    kPistol,  // 0
    kPistol,  // 1
    kPlain,   // 2
    kShot,    // 3
    kShot,    // 4
    kShot,    // 5
    kShot,    // 6
    kShot,    // 7
    kPlain,   // 8
    kShot,    // 9
    kPlain,   // 10
    {{2, 1, 0}, {1, 0, 0}, 0},  // 11
    kPlain,                     // 12
    kShot,                      // 13
    {{2, 1, 0}, {1, 1, 1}, 0x1},     // 14
    {{-1, -1, -1}, {0, 0, 0}, 0x2},  // 15
    {{-1, -1, -1}, {0, 0, 0}, 0x1},  // 16
    kNone,                           // 17
    {{2, 2, 2}, {1, 1, 1}, 0x5},     // 18
    {{2, 2, 2}, {0, 0, 0}, 0x1},     // 19
    {{2, 2, 2}, {1, 1, 1}, 0x5},     // 20
};

namespace {

// The blood pool's parameters.
struct BloodPoolRecord {
  float f[12];
  std::int32_t w[4];
};
// The service receives the bare address of this record, so the layout is the contract: twelve
// floats and four words, 48 + 16 bytes.
static_assert(sizeof(BloodPoolRecord) == 64);
constexpr BloodPoolRecord kBpWork{{0, 0.01f, 0, 0, 0, 0.05f, 0.3f, 0.7f, 0.5f, 0.7f, 0.4f, 0}, {3, 6, 9, 12}};

void blood_pool(ORVEK_ENEMY_WORK* w) {
  const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
  if (!pool) {
    report(w, "gkEne_BloodPool (en06)");
    return;
  }
  const NJS_VECTOR at = pos(w);
  pool(w, &at, w->ay, &kBpWork);
}

// The unit hit direction with its y halved.
void fall_velocity(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN06* e = ext(w);
  // A hit direction of (0.6, -0.8, 0) gives vx 0.6 and vy -0.4. fall_steps then takes 0.2 off vy
  // each tick of the drop.
  const NJS_VECTOR v = unit({w->dvx, w->dvy, w->dvz});
  e->vx = v.x;
  e->vy = v.y * 0.5f;
  e->vz = v.z;
}

// A mark offset: the row's offset and (r - 0.5) of its spread per axis.
NJS_VECTOR mark_offset(ORVEK_ENEMY_WORK* w, const BloodRow& q) {
  // Three random draws are taken even where the spread is zero, so the row in use does not change
  // how many numbers are consumed. With offset 2, spread 1 and a draw of 0.9, x becomes 2.4.
  NJS_VECTOR o{};
  o.x = q.offset[0] + (rnd(w) - 0.5f) * q.spread[0];
  o.y = q.offset[1] + (rnd(w) - 0.5f) * q.spread[1];
  o.z = q.offset[2] + (rnd(w) - 0.5f) * q.spread[2];
  return o;
}

// Activates broken part i for the move state `mode2`.
void activate(ORVEK_ENEMY_WORK* w, std::int32_t i, std::uint8_t mode2, const char* missing) {
  ORVEK_ENEMY_WORK* part = ext(w)->frag[i];
  if (!part) {
    report(w, missing);
    return;
  }
  // mode0 1 wakes the part from its parked state 2. mode3 is left as it is: a part still in flight
  // simply carries on, and a big part that has finished its landing parks again on its next tick.
  part->mode0 = 1;
  part->mode2 = mode2;
}

// The fall of a knock-down or a death: the landing with motion c once the
// fall motion ends, the ballistic drop, then motion d on the floor.
// Returns false while the landing waits (no pitch easing this tick).
bool fall_steps(ORVEK_ENEMY_WORK* w, std::int32_t c, std::int32_t d) {
  // Runs steps 1 and 2 of mode3 for both the knock-down and the deaths; the callers own step 0 and
  // everything from step 3. Step 1 can pass into step 2 within the same tick.
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 1) {
    if (w->ct0 > 0) {
      --w->ct0;
      return true;
    }
    // A zero result leaves mode3 at 1 with ct0 used up, so the landing is tried again on each
    // following tick.
    if (!gkEne06_SetLandPos(w, c)) return false;
    w->mode3 = 2;
    w->flg |= kBallistic;
  }
  if (w->mode3 == 2) {
    // This routine sets kBallistic but does not clear it; the drop lasts until the flag is found
    // cleared from outside. The position moves before gravity is applied, so the first tick uses
    // the unreduced launch speed.
    if (w->flg & kBallistic) {
      w->px += e->vx;
      w->py += e->vy;
      w->pz += e->vz;
      e->vy -= 0.2f;
    } else {
      w->mtn_no = d;
      w->frm_no = 0;
      w->hokan_count = 0;
      w->ct0 = frames(w, d) - 2;
      w->mode3 = 3;
    }
  }
  return true;
}

// Motion a is the fall, c the landing and b the one played on the floor; mind that b comes after c
// in the list. When b has run, control goes to move state `next`.
void knock_down(ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t c, std::int32_t b, std::uint8_t next, bool turn) {
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    start_motion(w, a, 5);
    w->flg = (w->flg | kBallistic) & ~(kFlying | kRootTurn | kRootHeight);
    fall_velocity(w);
    e->car_goal = 1.0f;
    // The clamp to 3 covers a draw that reaches the upper end, keeping pno on the four big parts,
    // whose joints are 11 to 14.
    const std::int32_t pno = std::min(rnd_int(w, 4.0f), 3);
    const auto flags = module_slot<PartFlagsOr>(3);
    if (!flags || !flags(w, 11 + pno, 3)) report(w, "owk[parts[pno]].flg |= 3 (en06)");
    activate(w, pno, 1, "exp0 + 0x34 Fragment fehlt (en06 DG)");
    play(w, 8964);
    w->ct0 = frames(w, a);
    w->mode3 = 1;
  }
  if (w->mode3 <= 2) {
    if (!fall_steps(w, c, b)) return;
  } else if (w->mode3 == 3) {
    if (count_down(w->ct0)) {
      // Leaves the damage state for mode0 1 with mode3 0, so the next move routine begins at its
      // own first step.
      set_modes(w, 1, 1, next, 0);
      if (turn) {
        // 0x8000 is half a turn in 16-bit angle units. Motion 15 starts at frame 0 with no blend,
        // so heading and pose switch together.
        w->ay = add_angle(w->ay, 0x8000);
        w->mtn_no = 15;
        w->frm_no = 0;
        w->hokan_count = 0;
      }
      w->flg &= ~0x40u;
    }
  }
  w->ax = eased(w->ax, 0, 8);
}

// The lethal counterpart of knock_down: no part comes loose and there is no way back to a move
// state. `clear` names the flags dropped at the start, and `reset` makes the radius start from
// zero with a goal of 5.
void dying_fall(ORVEK_ENEMY_WORK* w, std::int32_t a, std::uint32_t clear, std::int32_t c, std::int32_t d, bool reset) {
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    start_motion(w, a, 5);
    w->flg = (w->flg | kBallistic) & ~clear;
    fall_velocity(w);
    w->ct0 = frames(w, a);
    if (reset) {
      ar(w) = 0;
      e->ar_goal = 5.0f;
    }
    play(w, 8964);
    w->mode3 = 1;
  }
  if (w->mode3 <= 2) {
    if (!fall_steps(w, c, d)) return;
  } else if (w->mode3 == 3) {
    if (count_down(w->ct0)) {
      // Step 4 has no branch of its own, so the pool is laid once, the motion stays stopped and
      // further calls just ease the pitch.
      w->flg &= ~0x78u;
      w->mtn_add = 0;
      w->mode3 = 4;
      blood_pool(w);
    }
  }
  w->ax = eased(w->ax, 0, 8);
}

void burst(ORVEK_ENEMY_WORK* w) {
  // The whole burst happens in one tick; mode3 1 turns later calls into no-ops.
  if (w->mode3 != 0) return;
  const auto flags = module_slot<PartFlagsOr>(3);
  for (std::int32_t i = 0; i < 12; ++i) {
    if (!flags || !flags(w, kBrokenParts[i], 3)) report(w, "owk[BrokenParts[i]].flg |= 3 (en06)");
    // Parts 0 to 3 get mode2 1, the tumbling physics with three collision points; 4 to 11 get
    // mode2 0, the simple fall. The split must match the four rows of kCollisionOffset.
    activate(w, i, i < 4 ? 1 : 0, "exp0 + 0x34 Fragment fehlt (en06 DD03)");
  }
  const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide);
  for (std::int32_t n = 1; n <= 2; ++n) {
    if (hide)
      hide(w, n, 1);
    else
      report(w, "mlwP->objP[n].evalflags (en06)");
  }
  w->flg = (w->flg & ~0x78u) | 0x8000u;
  w->stflg |= 0x8;
  w->mtn_add = 0;
  play(w, 8960);
  w->mode3 = 1;
}

// Shared by the stomp in the crawl and by a lethal hit on an enemy already down. It stops the
// motion and sets kDead but leaves mode0 and mode3 to the caller.
void crushed(ORVEK_ENEMY_WORK* w) {
  w->flg = (w->flg | kDead) & ~(kPush | 0x20u);
  w->frm_no = 0;
  w->mtn_add = 0;
  w->hokan_count = 5;
  w->hokan_rate = 0x8000;
}

}  // namespace

}  // namespace en06


// Drains the damage slots on each call, then on the first tick (mode3 0) picks between a
// knock-down and a death. Later ticks just advance the chosen knock-down, although fresh damage is
// still taken off hp.
void gkEne06_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  std::int32_t n = 0;
  if (const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_channels))
    n = count(w, 0);
  else
    report(w, "mnwP->obj_num (en06)");
  // Summing in 64 bits keeps many large entries from overflowing before wrap32 brings the result
  // back to 32. Slots are zeroed as they are read so that no hit counts twice.
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n && i < 64; ++i) {
    if (w->dam[i] == 0) continue;
    sum += w->dam[i];
    w->dam[i] = 0;
  }
  w->hp = wrap32(std::int64_t{w->hp} - sum);
  if (w->mode3 == 0) {
    gkEne06_HitMark(w);
    gkEne06_Rinpun(w, 8, 1);
    const bool behind = gkEne_IsTargetBehind(w) != 0;
    bool down = false;
    // Survival depends on this test and not on hp: the hit must total under 31, the enemy must be
    // flying and the draw must fall below 0.4. A hit of 12 on a resting enemy therefore kills it.
    if (sum < 31 && (w->flg & kFlying) && rnd(w) < 0.4f) {
      w->mode2 = behind ? 0 : 1;
      down = true;
    }
    if (!down) {
      w->mode0 = 4;
      w->mode1 = 0;
      w->mode3 = 0;
      // Being down is tested before the size of the hit, so a sum of 40 on the floor crushes the
      // body, while the same sum in the air bursts it.
      if (w->flg & kDown) {
        w->mode2 = 4;
      } else if (sum >= 31) {
        w->mode2 = 3;
        w->dpx = w->px;
        w->dpy = w->py;
        w->dpz = w->pz;
        gkEne_SetMinceEffect2(w, 2, 0.3f, 6);
        gkEne_SetMinceEffect2(w, 259, 0.3f, 8);
      } else if (w->flg & kFlying) {
        // The death modes are numbered differently from the knock-down modes, yet the motions
        // agree: a target behind gives the 10, 12, 14 set in both, otherwise 9, 11, 13.
        w->mode2 = behind ? 1 : 2;
      } else {
        w->mode2 = 0;
      }
      w->flg = (w->flg | kDead) & ~(kPush | 0x20u);
      // Called here so that the death begins in the same tick; the return keeps the new mode2 from
      // being read as a knock-down mode below.
      gkEne06_Dead(w);
      return;
    }
  }
  switch (w->mode2) {
    case 0: knock_down(w, 10, 12, 14, 10, false); break;
    case 1: knock_down(w, 9, 11, 13, 9, true); break;
    default: report(w, "gkEne06_DamageMode2[mode2] ausserhalb der Tabelle"); break;
  }
}

void gkEne06_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w) return;
  // The cast to unsigned turns a negative index into a huge one, so a single comparison rejects
  // both ends of the range.
  if (static_cast<std::uint32_t>(w->djnt_no) > 22) {
    report(w, "BloodTbl[djnt_no] ausserhalb der Tabelle (en06)");
    return;
  }
  if (static_cast<std::uint32_t>(w->wpnr_no) > 20) {
    report(w, "DmgReact[wpnr_no] ausserhalb der Tabelle (en06)");
    return;
  }
  const BloodRow& q = kBloodTbl[w->djnt_no];
  const DamageRow& d = kDmgReact[w->wpnr_no];
  const std::uint32_t comb = family_work::comb_flg(*w);
  // 0x40 takes precedence over 0x20 when both are set. Weapon 11 with 0x20 alone reads column 1:
  // burst kind 1 and no extra blood.
  const int c = (comb & 0x40) ? 2 : (comb & 0x20) ? 1 : 0;
  if (d.kind[c] >= 0) {
    const NJS_VECTOR o = mark_offset(w, q);
    gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 0, 0}, d.kind[c], w->djnt_no, &o, 0);
    if (d.extra[c] != 0) gkEne_SetBloodEffect(w, 0, w->djnt_no, &o);
  }
  if ((d.bits & 0x1) && q.no_fire == 0) {
    for (int i = 0; i < 4; ++i) {
      // A new offset for each of the four flames spreads them over the joint instead of stacking
      // them on the blood mark.
      const NJS_VECTOR o = mark_offset(w, q);
      const float scale = 0.5f + 0.5f * rnd(w);
      gkEne_SetFireEffect(w, w->djnt_no, &o, scale, 20 + rnd_int(w, 40.0f));
    }
  }
  if (d.bits & 0x2) {
    const NJS_VECTOR o = mark_offset(w, q);
    gkEne_SetAcidEffect(w, w->djnt_no, &o, 2.0f);
  }
  if (d.bits & 0x4) {
    if (const auto colour = module_slot<MatColor>(10))
      colour(w, 0xff201010u);
    else
      report(w, "npSetAllMatColor (en06)");
    w->mdflg |= 0x400;
  }
}

// Each case keeps its progress in mode3, so whoever selects a death mode must also set mode3 to 0.
void gkEne06_Dead(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  switch (w->mode2) {
    case 0: dying_fall(w, 8, 0x180000, 11, 13, true); break;
    case 1: dying_fall(w, 10, 0x580000, 12, 14, false); break;
    case 2: dying_fall(w, 9, 0x580000, 11, 13, false); break;
    case 3: burst(w); break;
    case 4:
      if (w->mode3 == 0) {
        crushed(w);
        blood_pool(w);
        w->mode3 = 1;
      }
      break;
    default: report(w, "gkEne06_DeadMode2[mode2] ausserhalb der Tabelle"); break;
  }
}

void gkEne06_MV09(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    // A motion already running is not restarted, so a pose set by the knock-down carries on
    // without a jump.
    if (w->mtn_no != motion) start_motion(w, motion, 5);
    // kDown is what makes gkEne06_Damage choose the crushed death for a later hit.
    w->flg = (w->flg & ~(kRootTurn | kRootHeight)) | kDown;
    e->vx = e->vy = e->vz = 0;
    w->flg |= kBallistic;
    w->ct2 = 10 + rnd_int(w, 20.0f);
    w->mode3 = 1;
  }
  if (w->mode3 != 1) return;
  w->ax = eased(w->ax, 0, 8);
  // The heading wanders by up to 910 units either way each tick, about 5 degrees, and the speed is
  // drawn anew, which gives the crawl its jerky path.
  w->ay = add_angle(w->ay, rnd_int(w, 1820.0f) - 910);
  w->spd = 0.2f * rnd(w);
  add_speed(w);
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  constexpr std::int32_t kFeet[2] = {17, 21};
  for (int i = 0; i < 2; ++i) {
    float m[16];
    if (!joint || !joint(kFeet[i], m)) {
      report(w, i == 0 ? "plp->mlwP->owP[17].mtx (en06)" : "plp->mlwP->owP[21].mtx (en06)");
      break;
    }
    const NJS_VECTOR p = translation(m);
    const std::int32_t h = gkEne_GetVectorAngle(m[8], m[10]);
    const NJS_VECTOR last{e->foot_pos[i][0], e->foot_pos[i][1], e->foot_pos[i][2]};
    // A foot counts as moving when it shifted more than 0.1 or turned more than 182 units, about
    // one degree. The 16-bit wrap matters at the seam: from 65500 to 10 is a turn of 46, not
    // 65490.
    const bool moved = length(sub(last, p)) > 0.1f || std::abs(s16(std::int64_t{h} - e->foot_ay[i])) > 182;
    // The stored foot is refreshed before the stomp test and whether or not it moved, so the
    // comparison spans one tick and slow drift does not add up.
    e->foot_pos[i][0] = p.x;
    e->foot_pos[i][1] = p.y;
    e->foot_pos[i][2] = p.z;
    e->foot_ay[i] = h;
    // A foot standing still does no harm even when the enemy crawls against it; it must be moving
    // and lie within 2 units.
    if (moved && length(sub(p, pos(w))) < 2.0f) {
      crushed(w);
      w->dvx = 0;
      w->dvy = -1.0f;
      w->dvz = 0;
      gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 0, 0}, 3, 1, nullptr, 0);
      blood_pool(w);
      play(w, 8965);
      // Step 2 has no code here, so the stomped body stays put and the routine returns early from
      // then on.
      w->mode3 = 2;
      return;
    }
  }
  // Floor contact has ended the drop. Speed is cleared and kBallistic set again so that the fall
  // resumes next tick and the crawl follows the ground. The return also skips the sound timer for
  // this tick.
  if (!(w->flg & kBallistic)) {
    e->vx = e->vy = e->vz = 0;
    w->flg |= kBallistic;
    return;
  }
  w->px += e->vx;
  w->py += e->vy;
  w->pz += e->vz;
  e->vy -= 0.2f;
  if (count_down(w->ct2)) {
    play(w, 74498);
    w->ct2 = 10 + rnd_int(w, 20.0f);
  }
}

// ---- The broken parts ----

namespace en06 {
namespace {

// The part has no model of its own: its pose is the matrix of a joint in the owner lkwkp, with
// lkono as the part index from 0 to 11. On false, m must not be used.
bool part_matrix(ORVEK_ENEMY_WORK* w, float* m) {
  if (!w->lkwkp || w->lkono < 0 || w->lkono > 11) {
    report(w, "gkEne06s: epw->mtx ausserhalb BrokenParts[12] (en06.c:358)");
    return false;
  }
  const auto get = module_slot<PartMatrix>(4);
  if (!get || !get(w->lkwkp, kBrokenParts[w->lkono], m)) {
    report(w, "gkEne06s: lkwkp->mlwP->owP[n].mtx");
    return false;
  }
  return true;
}

bool set_part_matrix(ORVEK_ENEMY_WORK* w, const float* m) {
  if (!w->lkwkp || w->lkono < 0 || w->lkono > 11) {
    report(w, "gkEne06s: epw->mtx ausserhalb BrokenParts[12] (en06.c:358)");
    return false;
  }
  const auto set = module_slot<SetPartMatrix>(5);
  if (!set || !set(w->lkwkp, kBrokenParts[w->lkono], m)) {
    report(w, "gkEne06s: lkwkp->mlwP->owP[n].mtx schreiben");
    return false;
  }
  return true;
}

void set_parts_pos(ORVEK_ENEMY_WORK* w) {
  float m[16];
  if (!part_matrix(w, m)) return;
  // Elements 12 to 14 hold the translation; the rotation read from the joint is written back
  // unchanged.
  m[12] = w->px;
  m[13] = w->py;
  m[14] = w->pz;
  set_part_matrix(w, m);
}

// The rotation rows of m turned in world space by the rotation r.
void turn_world(float* m, const float* r) {
  for (int row = 0; row < 3; ++row) {
    // The row is copied first because the product overwrites it in place. The translation row is
    // not touched, so callers place the part themselves.
    const float a = m[4 * row], b = m[4 * row + 1], c = m[4 * row + 2];
    for (int col = 0; col < 3; ++col) m[4 * row + col] = a * r[col] + b * r[4 + col] + c * r[8 + col];
  }
}

// The rotation rows of m turned in world space about the axis by the angle.
void turn_world(float* m, const NJS_VECTOR& axis, std::int32_t angle) {
  // A zero axis means the directions are already parallel; there is nothing to turn and no axis to
  // build a rotation from.
  if (length(axis) <= 0) return;
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_axis(r, axis, static_cast<orvek::Angle>(angle));
  turn_world(m, r);
}

// The angle units of asin(s).
std::int32_t asin_units(float s) { return orvek::angle_asin(std::clamp(s, -1.0f, 1.0f)); }

void start_flight(ORVEK_ENEMY_WORK* w, const float* m) {
  ORVEK_EN06S* e = part_ext(w);
  // The old position is set to the same point, so the first line test of a small part starts at
  // the joint and not at a stale place.
  w->px = w->opx = m[12];
  w->py = w->opy = m[13];
  w->pz = w->opz = m[14];
  e->vx = rnd(w) - 0.5f;
  e->vy = rnd(w) - 0.2f;
  e->vz = rnd(w) - 0.5f;
  e->fflg |= 0x1;
  // Opens common_step for this part; the landing code clears the flag to close it again.
  w->flg |= kBodyWalls;
}

void keep_points(ORVEK_ENEMY_WORK* w, const float* m) {
  ORVEK_EN06S* e = part_ext(w);
  for (int i = 0; i < 3; ++i) {
    // The table has four rows, so lkono must be 0 to 3 here.
    const float* c = kCollisionOffset[w->lkono][i];
    NJS_VECTOR p{};
    orvek::njCalcPoint(m, {c[0], c[1], c[2]}, p);
    e->pt[i][0] = p.x;
    e->pt[i][1] = p.y;
    e->pt[i][2] = p.z;
  }
}

// A line hit of a part: the position moves to the hit and the flight and
// velocity follow the normal. Returns the normal's y sign: 1 up, -1 down, 0 side, 2 no hit.
int part_hit(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from) {
  ORVEK_EN06S* e = part_ext(w);
  NJS_VECTOR to = pos(w), n{};
  bool hit = false;
  line(w, from, to, n, nullptr, hit);
  if (!hit) return 2;
  set_pos(w, to);
  n = unit(n);
  e->nx = n.x;
  e->ny = n.y;
  e->nz = n.z;
  // Any upward normal ends the flight, even a steep slope such as (0.99, 0.1, 0). The kept normal
  // is what the part later lies flat against.
  if (n.y > 0) {
    e->fflg &= ~0x1;
    return 1;
  }
  if (n.y < 0) {
    e->vy = 0;
    return -1;
  }
  e->vx = e->vz = 0;
  return 0;
}

void part_walls(ORVEK_ENEMY_WORK* w) {
  if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision))
    walls(w);
  else
    report(w, "gkEne03_Collision (en06s)");
}

void part_collision(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN06S* e = part_ext(w);
  float m[16];
  if (!part_matrix(w, m)) return;
  for (int i = 0; i < 3; ++i) {
    const float* c = kCollisionOffset[w->lkono][i];
    const NJS_VECTOR o = rotated(m, {c[0], c[1], c[2]});
    set_pos(w, add(pos(w), o));
    // If several points land in one tick, the last one becomes the pivot.
    if (part_hit(w, {e->pt[i][0], e->pt[i][1], e->pt[i][2]}) == 1) e->touch_pt = i;
    part_walls(w);
    set_pos(w, sub(pos(w), o));
  }
  m[12] = w->px;
  m[13] = w->py;
  m[14] = w->pz;
  set_part_matrix(w, m);
  // Must follow the correction: these points are the start of the next traces, and after landing
  // they supply the fixed pivot.
  keep_points(w, m);
}

// Runs after the move step, so a landing found here is acted on in the next tick. Parts that are
// parked have kBodyWalls clear and drop out at once.
void common_step(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN06S* e = part_ext(w);
  if (!e || !(w->flg & kBodyWalls)) return;
  if (w->lkono >= 0 && w->lkono <= 3) {
    if (e->fflg & 0x1) part_collision(w);
    return;
  }
  if (e->fflg & 0x1) {
    part_hit(w, {w->opx, w->opy, w->opz});
    set_parts_pos(w);
  }
  part_walls(w);
}

// Parts 4 to 11: fall under 0.1 gravity, land and lie flat within eight ticks.
void small_part(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN06S* e = part_ext(w);
  float m[16];
  if (w->mode3 == 0) {
    if (!part_matrix(w, m)) return;
    start_flight(w, m);
    w->ct3 = 8;
    w->mode3 = 1;
  }
  if (w->mode3 == 1) {
    if (e->fflg & 0x1) {
      e->vy -= 0.1f;
      w->px += e->vx;
      w->py += e->vy;
      w->pz += e->vz;
    } else {
      w->mode3 = 2;
    }
    set_parts_pos(w);
    return;
  }
  if (w->mode3 != 2) return;
  if (!part_matrix(w, m)) return;
  // Guards the division by ct3 below.
  if (w->ct3 != 0) {
    const NJS_VECTOR n{e->nx, e->ny, e->nz};
    NJS_VECTOR v = rotated(m, n);
    // Flipping the direction upward lets the part settle on whichever side is nearer instead of
    // turning right over.
    if (v.y < 0) v = scaled(v, -1.0f);
    const NJS_VECTOR axis = cross(v, n);
    const float s = length(axis);
    const std::int32_t angle = asin_units(s);
    // Dividing what remains by the ticks left gives an even turn: 8000 units with ct3 8 turns
    // 1000, then 7000 with ct3 7 turns 1000 again.
    turn_world(m, unit(axis), angle / w->ct3);
    // Under 18 units, about a tenth of a degree, the part counts as flat and parks.
    if (angle < 18) {
      w->flg &= ~kBodyWalls;
      w->mode0 = 2;
    }
    w->ct3 = wrap32(std::int64_t{w->ct3} - 1);
  }
  m[12] = w->px;
  m[13] = w->py;
  m[14] = w->pz;
  set_part_matrix(w, m);
}

// Parts 0 to 3: tumble in flight, then pivot on the point that landed
// within ten ticks.
void big_part(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN06S* e = part_ext(w);
  float m[16];
  if (!part_matrix(w, m)) return;
  if (w->mode3 == 0) {
    start_flight(w, m);
    keep_points(w, m);
    w->mode3 = 1;
  }
  if (w->mode3 == 1) {
    if (e->fflg & 0x1) {
      // The fall depends on attitude. Just the downward share of the joint's turned -z axis is
      // kept, so vy loses 0.11 per tick when that axis points straight down and 0.01 when it is
      // level or points up.
      NJS_VECTOR d = rotated(m, {0, 0, -0.1f});
      d.y = std::min(d.y, 0.0f);
      // The tumble per tick is about 5, 2 and 3 degrees about x, z and y. It changes m after d was
      // taken, so it affects the fall from the next tick on.
      orvek::matrix_rotate_x(m, 910);
      orvek::matrix_rotate_z(m, 364);
      orvek::matrix_rotate_y(m, 546);
      e->vy += d.y - 0.01f;
      w->px += e->vx;
      w->py += e->vy;
      w->pz += e->vz;
    } else {
      w->ct3 = 10;
      w->mode3 = 2;
    }
  } else if (w->mode3 == 2) {
    if (w->ct3 < 1) {
      w->flg &= ~kBodyWalls;
      w->mode0 = 2;
    } else {
      if (static_cast<std::uint32_t>(e->touch_pt) > 2) {
        report(w, "gkEne06s: exp0[EXP0_I(64) * 12 + 28] ausserhalb");
        return;
      }
      const float(*c)[3] = kCollisionOffset[w->lkono];
      const NJS_VECTOR a{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
      const NJS_VECTOR b{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
      // The cross product of the two edges is the normal of the part's plane. For part 2 in an
      // unturned joint it is (-1.9, -14, -0.65), which points down and is flipped to (1.9, 14,
      // 0.65).
      NJS_VECTOR nn = rotated(m, cross(a, b));
      if (nn.y < 0) nn = scaled(nn, -1.0f);
      nn = unit(nn);
      const NJS_VECTOR axis = cross(nn, {e->nx, e->ny, e->nz});
      const float s = length(axis);
      const std::int32_t angle = asin_units(s) / w->ct3;
      const NJS_VECTOR pivot{e->pt[e->touch_pt][0], e->pt[e->touch_pt][1], e->pt[e->touch_pt][2]};
      // The part turns about the landed point and not its origin: the arm from pivot to origin
      // gets the same rotation as the matrix, which keeps that point in place on the floor.
      NJS_VECTOR rel = sub(translation(m), pivot);
      float r[16];
      orvek::matrix_unit(r);
      // With no tilt left r stays the unit matrix, so the arm below comes out unchanged.
      if (s > 0) {
        orvek::matrix_rotate_axis(r, unit(axis), static_cast<orvek::Angle>(angle));
        turn_world(m, r);
      }
      rel = rotated(r, rel);
      set_pos(w, add(pivot, rel));
      w->ct3 = wrap32(std::int64_t{w->ct3} - 1);
    }
  }
  m[12] = w->px;
  m[13] = w->py;
  m[14] = w->pz;
  set_part_matrix(w, m);
}

}  // namespace
}  // namespace en06

// State 0 sets the part up and parks it, 1 moves it once activate has released it, and 2 is rest,
// both before release and after landing.
void gkEne06s(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w) return;
  switch (w->mode0) {
    case 0:
      w->flg &= ~kBodyWalls;
      ar(w) = 0.5f;
      family_work::ar_h(*w) = 0.3f;
      w->car = 0.5f;
      family_work::car_h(*w) = 0.3f;
      set_modes(w, 2, 0, 0, 0);
      if (!w->exp0) {
        const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
        // The record must start zeroed, since fflg is only or-ed into at launch. A failed
        // allocation leaves the part parked, and state 1 checks exp0 again.
        w->exp0 = alloc ? alloc(sizeof(ORVEK_EN06S)) : nullptr;
        if (!w->exp0) {
          report(w, "gkEne_CallocWork(68, 8) (en06s)");
          return;
        }
      }
      break;
    case 1:
      if (!w->exp0) {
        report(w, "gkEne06s: exp0 fehlt");
        return;
      }
      if (w->mode2 == 0) {
        small_part(w);
      } else if (w->mode2 == 1) {
        if (w->lkono < 0 || w->lkono > 3) {
          report(w, "CollisionOffset[lkono] ausserhalb (en06sub.c:191)");
          return;
        }
        big_part(w);
      } else {
        report(w, "gkEne06s_MoveMode2[mode2] ausserhalb der Tabelle");
        return;
      }
      break;
    case 2: break;
    default: report(w, "gkEne06s_Mode0[mode0] ausserhalb der Tabelle"); return;
  }
  common_step(w);
}
