// Enemy family 15's strikes and grab: the swept boxes and capsules of the
// three strike motions against the player's body, the hit that flings the
// player into the creature's control, the spat effect of two strikes, and
// the grab's catch, bite and throw.
#include <cmath>
#include <cstring>

#include "enemies/en15_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "world/box_capsule_tests.h"

namespace en15 {
namespace {

// Runs the creature's strikes and its grab. For motions 2 to 4 gkEne15_Attack builds one shape per
// joint pair with gkEne15_StrikeShape, and the first one to touch the player goes through
// gkEne15_HitPlayer, which takes hp and sets the push, to knock_down, which starts the flight.
// gkEne15_Grab steps motion 5 through catch, bite and throw at fixed frames. Both edit a local
// copy of the player that has to be written back. The joint positions kept in the creature's pt
// array come from the previous call and must be refreshed only after the swept boxes have used
// them.
struct StrikeRow {
  std::int32_t motion;
  std::int32_t joints[6];  // ends with -1
  std::int32_t hit_from, hit_to;  // whole frames, end exclusive
  std::int32_t damage;
  // An angle with 65536 to the full turn: 8192 is 45 degrees, 5461 about 30 and 7281 about 40.
  std::int32_t lift;
  // The width is the full height of the swept box in rows 0 and 2, but the capsule's radius in row
  // 1.
  float speed, width;
  // The end is exclusive, so 0, 0 stands for no effect at all.
  std::int32_t special_from, special_to;
};
// Indexed by mtn_no - 2, so the order must follow the motion numbers. Each joint list needs its
// -1, which both ends the loop and asks for the tip as the last partner.
constexpr StrikeRow kStrikes[3] = {
    {2, {7, 8, 9, 10, -1}, 31, 56, 50, 8192, 6.05f, 4.3f, 41, 52},
    {3, {8, 9, 10, -1}, 29, 40, 50, 5461, 4.0f, 3.3f, 0, 0},
    {4, {6, 7, 8, 9, 10, -1}, 24, 32, 30, 7281, 4.5f, 5.0f, 24, 30},
};

constexpr const char* kPointText = "gkEne15_Attack: exp0-Punkt ausserhalb";

bool point(ORVEK_ENEMY_WORK* w, std::int32_t joint, float x, float y, float z, orvek::NJS_VECTOR& out) {
  return gkEne15_GetJointPoint(w, joint, x, y, z, &out) != 0;
}

orvek::NJS_VECTOR minus(const orvek::NJS_VECTOR& a, const orvek::NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The creature's end of a strike: back to walking with an attack cooldown.
void strike_done(ORVEK_ENEMY_WORK* w) {
  std::int32_t r = 0;
  random_word(w, r);
  w->mode0 = 1;
  w->mode1 = 3;
  family_work::turn_add(*w) = 145;
  // The cast to unsigned keeps the remainder from being negative, giving 30 to 179. A random word
  // of -1 becomes 4294967295, leaves 45 and results in 75.
  w->ct0 = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 150u) + 30;
  ext(w)->next_mtn = 1;
}

// The player is flung: it becomes this creature's, in flight.
void knock_down(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t row) {
  // Stores the hp loss from gkEne15_HitPlayer before the blood effect runs, then reads the player
  // again so that the last write does not put back older values.
  write_player(w, p);
  gkEne_SetHitBloodEffectLocal(ORVEK_ENEMY_REF{nullptr, 1, 0}, 1);
  if (!read_player(w, p)) return;
  play_sound(w, NJS_VECTOR{w->dpx, w->dpy, w->dpz}, row == 1 ? 74501 : 74499);
  vibrate(w, 1, 11);
  p.flg &= ~0x110u;
  Push push{};
  if (!read_push(w, push)) return;
  const NJS_VECTOR velocity{push.dvx, push.dvy, push.dvz};
  const bool facing = gkEne_IsInFront(&velocity, p.ay) != 0;
  // A player struck from the front is flung against its own heading, so the heading it turns to is
  // moved by half a turn.
  if (facing) push.day = wrap(static_cast<std::int64_t>(push.day) + 32768);
  // State 0 is the flight; this call also stores the changed push.day.
  gkEne15_PlySeq(w, &p, &push, 1, 0, 0.0f, facing ? kKnockFacing : kKnockBack, kPlayerKnocked);
  write_player(w, p);
}

void special_effect(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR tip{}, mouth{};
  if (!point(w, 10, 0, 9.8f, 0, tip) || !point(w, 10, 0, 8.0f, 0, mouth)) return;
  const auto request = module_slot<EffectRequest>(12);
  const auto parameters = module_slot<EffectParameters>(13);
  if (!request || !parameters) return en15_report(w, "gkSetEffectTb (en15 SpecialAttack)");
  if (w->ct3 != 0) return;
  std::uint32_t words[12] = {1, 397, 4, 0};
  std::memcpy(words + 4, &mouth, sizeof mouth);
  const std::int32_t slot = request(1071, words, nullptr, nullptr, 0);
  if (slot < 0) return;
  // Still the previous call's tip, because gkEne15_Attack calls store_points after this effect;
  // the difference is how far the tip has moved.
  const float* last = ext(w)->pt[6];
  std::uint32_t record[14] = {63, 6, 0};
  const float moved[3] = {tip.x - last[0], tip.y - last[1], tip.z - last[2]};
  std::memcpy(record + 3, moved, sizeof moved);
  parameters(slot, w, record);
}

bool store_points(ORVEK_ENEMY_WORK* w, const StrikeRow& row) {
  ORVEK_EN15* e = ext(w);
  for (const std::int32_t j : row.joints) {
    if (j < 0) break;
    NJS_VECTOR at{};
    if (!point(w, j, 0, 0, 0, at)) return false;
    // Joints 5 to 10 go to entries 0 to 5 and the tip to entry 6, the layout gkEne15_StrikeShape
    // reads.
    e->pt[j - 5][0] = at.x, e->pt[j - 5][1] = at.y, e->pt[j - 5][2] = at.z;
  }
  NJS_VECTOR tip{};
  if (!point(w, 10, 0, 9.8f, 0, tip)) return false;
  e->pt[6][0] = tip.x, e->pt[6][1] = tip.y, e->pt[6][2] = tip.z;
  return true;
}

// The catch test of the grab.
bool catchable(ORVEK_ENEMY_WORK* w, const Player& p, bool& failed) {
  // Separates a distance that could not be measured from a player out of reach; gkEne15_Grab gives
  // up only on the latter.
  failed = false;
  // Mode 6 is the one the player gets when it dies after a fall or a slide, so a dying player is
  // not caught.
  if (p.mode0 == 3 || p.mode0 == 6 || p.hp < 0) return false;
  const std::int32_t a = gkEne15_GetAngle(w, &p);
  // About 15 degrees to either side, with 65536 units to the turn.
  if (a < -2730 || a > 2729) return false;
  float d = 0;
  if (!gkEne15_GetJointDist(w, &p, &d)) return failed = true, false;
  return d <= 9.0f;
}

// Same return to walking as strike_done, but ct0 is left as it is.
void grab_give_up(ORVEK_ENEMY_WORK* w) {
  w->mode0 = 1;
  w->mode1 = 3;
  family_work::turn_add(*w) = 145;
  ext(w)->next_mtn = 1;
}

void catch_player(ORVEK_ENEMY_WORK* w, Player& p) {
  Push push{};
  if (!read_push(w, push)) return;
  const bool from_behind = gkEne_InFrontArc(p.ay, w->ay) != 0;
  // State 5 with speed 1.0 makes gkEne15_PullPlayer draw the player in by at most one unit per
  // call.
  gkEne15_PlySeq(w, &p, &push, 1, 5, 1.0f, from_behind ? kPinnedBack : kPinnedFace, kPlayerPinned);
  write_player(w, p);
  play_sound(w, NJS_VECTOR{w->px, w->py, w->pz}, 74502);
  vibrate(w, 1, 9);
  // Stays cleared while the player is held; throw_player sets it again.
  w->flg &= ~kShown;
}

void bite(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR mouth{};
  if (!point(w, 10, 0, 8.0f, 0, mouth)) return;
  // The reach test decides only about the blood. The player passes to the carried state, mode3 =
  // 6, either way.
  if (gkEne_HitCheckPlayer(&mouth, 3.0f)) gkEne_SetHitBloodEffectLocal(ORVEK_ENEMY_REF{nullptr, 1, 0}, 1);
  play_sound(w, mouth, 74503);
  Player p{};
  if (!read_player(w, p)) return;
  p.flg &= ~0x118u;
  ext(w)->ctl |= 1;
  w->mode3 = 6;
  Push push{};
  if (!read_push(w, push)) return;
  push.spd = 0;
  write_push(w, push);
  write_player(w, p);
}

void throw_player(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  Push push{};
  if (!read_push(w, push)) return;
  push.dvx = 3.0f * sin_a(w->ay);
  push.dvy = 0;
  push.dvz = 3.0f * cos_a(w->ay);
  // Must follow the three velocity lines, from which the angles are derived.
  set_push_angles(push);
  play_sound(w, NJS_VECTOR{p.px, p.py, p.pz}, 74504);
  p.flg &= ~0x100u;
  ext(w)->ctl |= 1;
  // Back to the flight state without changing the player's motion; gkEne15_KnockFlight recognises
  // the pinned motion on landing.
  w->mode3 = 0;
  push.spd = 0;
  write_push(w, push);
  write_player(w, p);
  w->flg |= kShown;
}

}  // namespace
}  // namespace en15


// Builds the shape between joint j and joint n, or between j and the tip when n is negative,
// together with the contact point and the knock velocity. Returns 0 when a joint cannot be read,
// and out may then be partly filled.
std::int32_t gkEne15_StrikeShape(ORVEK_ENEMY_WORK* w, std::int32_t row, std::int32_t j, std::int32_t n,
                                 ORVEK_EN15_STRIKE_SHAPE* out) {
  using namespace en15;
  if (row < 0 || row > 2 || !out || !w || !w->exp0) return 0;
  const StrikeRow& r = kStrikes[row];
  const bool tip = n < 0;
  if (j < 5 || j > 11 || (tip ? j < 4 || j > 10 : n < 5 || n > 11)) return en15_report(w, kPointText), 0;
  ORVEK_EN15* e = ext(w);
  if (row == 1) {
    NJS_VECTOR a{}, b{};
    // Row 1 is a capsule between the present positions only, so it needs no stored points.
    if (!point(w, j, 0, 0, 0, a) || !(tip ? point(w, 10, 0, 8.0f, 0, b) : point(w, n, 0, 0, 0, b))) return 0;
    out->box = 0;
    out->p0 = a;
    out->p1 = b;
    out->radius = r.width;
    out->contact = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    out->knock = {-sin_a(w->ay), 0, -cos_a(w->ay)};
  } else {
    const float u = row == 0 ? 2.0f : -2.0f, h = r.width / 2.0f;
    NJS_VECTOR cj{}, cn{};
    if (!point(w, j, u, 0, 0, cj) || !(tip ? point(w, 10, u, 9.8f, 0, cn) : point(w, n, u, 0, 0, cn))) return 0;
    const float* lj = e->pt[j - 5];
    const float* ln = e->pt[tip ? 6 : n - 5];
    const NJS_VECTOR last_j{lj[0], lj[1], lj[2]}, last_n{ln[0], ln[1], ln[2]};
    // The box spans the area swept since the last call. The order is reversed between rows 0 and 2
    // so that the edge from corner 1 to 2 changes direction, and the knock with it.
    const NJS_VECTOR face[4] = {row == 0 ? last_j : last_n, row == 0 ? cj : cn, row == 0 ? cn : cj,
                                row == 0 ? last_n : last_j};
    out->box = 1;
    for (int k = 0; k < 4; ++k) {
      out->corners[k] = {face[k].x, face[k].y + h, face[k].z};
      out->corners[k + 4] = {face[k].x, face[k].y - h, face[k].z};
    }
    const NJS_VECTOR edge = minus(out->corners[2], out->corners[1]);
    // Horizontal and at right angles to the present edge: an edge of (0, 0, 2) gives (2, 0, 0).
    out->knock = {edge.z, 0, -edge.x};  // (0, 1, 0) x edge
    const NJS_VECTOR* c = out->corners;
    // Corners 1, 2, 5 and 6 belong to the present position, so this is the centre of the leading
    // face.
    out->contact = {(c[1].x + c[2].x + c[5].x + c[6].x) / 4.0f, (c[1].y + c[2].y + c[5].y + c[6].y) / 4.0f,
                    (c[1].z + c[2].z + c[5].z + c[6].z) / 4.0f};
  }
  // The knock: the direction at the row's speed, lifted by its angle.
  NJS_VECTOR d = out->knock;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // An edge without horizontal length leaves a zero direction, and the knock is then only the
  // lift.
  d = length > 0 ? NJS_VECTOR{d.x / length, d.y / length, d.z / length} : NJS_VECTOR{};
  const float c = cos_a(r.lift), s = sin_a(r.lift);
  // Row 1 with speed 4.0 and about 30 degrees gives roughly 3.46 sideways and 2.0 upwards.
  out->knock = {r.speed * c * d.x, r.speed * (c * d.y + s), r.speed * c * d.z};
  return 1;
}

void gkEne15_Attack(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  // Counted down on every call, before the motion test, so it also runs between strikes.
  if (w->ct3 != 0) --w->ct3;
  if (w->mtn_no < 2 || w->mtn_no > 4) return;
  const std::int32_t row = w->mtn_no - 2;
  const StrikeRow& r = kStrikes[row];
  Player p{};
  if (!read_player(w, p)) return;
  const NJS_VECTOR at{p.px, p.py, p.pz};
  gkEne_TurnToward(w, &at, family_work::turn_add(*w));
  const std::int32_t f = whole_frame(w);
  // Fixes the aim before the earliest hit window, which opens at frame 24.
  if (f == 20) family_work::turn_add(*w) = 0;
  // Bit 0 of ctl is set by gkEne15_PlySeq in knock_down, so a strike that has landed cannot hit
  // again on its later frames.
  if (f >= r.hit_from && f < r.hit_to && !(ext(w)->ctl & 1)) {
    // The player's capsule, read once for all the strike's joints; each joint
    // reports its absence.
    const auto body = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
    ORVEK_ENEMY_CAPSULE watr{};
    const bool have_body = body && body(&watr);
    const orvek::Capsule player{watr.p0, watr.p1, watr.r};
    for (int k = 0; r.joints[k] >= 0; ++k) {
      ORVEK_EN15_STRIKE_SHAPE shape{};
      // At the last joint the next entry is -1, which extends the shape to the tip. Row 0 tests
      // 7-8, 8-9, 9-10 and 10 to the tip.
      if (!gkEne15_StrikeShape(w, row, r.joints[k], r.joints[k + 1], &shape)) return;
      if (!have_body) {
        en15_report(w, "plp->watr (en15)");
        continue;
      }
      const bool touches =
          shape.box ? orvek::box_capsule_test(orvek::BoxCorners{shape.corners[0], shape.corners[1], shape.corners[2],
                                                                shape.corners[3], shape.corners[4], shape.corners[5],
                                                                shape.corners[6], shape.corners[7]},
                                              player)
                    : orvek::segment_segment_test(orvek::Capsule{shape.p0, shape.p1, shape.radius}, player);
      if (touches && gkEne15_HitPlayer(w, &p, &shape.contact, &shape.knock, r.damage)) {
        knock_down(w, p, row);
        break;
      }
    }
  }
  if (f >= r.special_from && f < r.special_to && w->mode2 == 1) special_effect(w);
  // Runs on every frame of motions 2 and 4, not just in the hit window, so that the first swept
  // box already has a recent position to start from.
  if (row != 1 && !store_points(w, r)) return;
  if (last_frame(w)) strike_done(w);
}

std::int32_t gkEne15_HitPlayer(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, const orvek::NJS_VECTOR* contact,
                               const orvek::NJS_VECTOR* knock, std::int32_t damage) {
  using namespace en15;
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_count);
  const auto hit = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set);
  if (!count || !hit) return en15_report(w, "plp->mlwP->obj_num/djnt_no (en15)"), 0;
  const std::int32_t joints = std::min(count(), 128);
  std::int32_t nearest = 0;
  float best = INFINITY;
  // Finds the player joint nearest to the contact for the hit service; on a tie the lower number
  // stays.
  for (std::int32_t n = 0; n < joints; ++n) {
    NJS_VECTOR at{};
    if (!player_joint(w, n, at)) return 0;
    const float d = std::hypot(at.x - contact->x, at.y - contact->y, at.z - contact->z);
    if (d < best) best = d, nearest = n;
  }
  Push push{};
  if (!read_push(w, push)) return 0;
  push.dvx = knock->x, push.dvy = knock->y, push.dvz = knock->z;
  set_push_angles(push);
  write_push(w, push);
  const NJS_VECTOR velocity{push.dvx, push.dvy, push.dvz};
  hit(nearest, &velocity, contact);
  // Changes the caller's copy only; knock_down writes it out first thing.
  p->hp = wrap(static_cast<std::int64_t>(p->hp) - damage);
  p->flg |= 0x4;
  return 1;
}

void gkEne15_Grab(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  Player p{};
  if (!read_player(w, p)) return;
  const std::int32_t f = whole_frame(w);
  // Tracks the player only until the catch at frame 22, and not while the motion runs backwards.
  if (w->mode2 == 0 && f < 22) {
    const NJS_VECTOR at{p.px, p.py, p.pz};
    gkEne_TurnToward(w, &at, family_work::turn_add(*w));
  }
  if (w->mtn_no != 5) return;
  // After a miss the motion plays in reverse, and reaching frame 0 again ends the grab.
  if (w->mode2 != 0) {
    if (f == 0) grab_give_up(w);
    return;
  }
  bool failed = false;
  if (f == 0) {
    // A first test at frame 0 drops the grab before it starts; the same test at frame 22 decides
    // the catch itself.
    if (!catchable(w, p, failed)) {
      if (!failed) grab_give_up(w);
      return;
    }
  } else if (f == 22) {
    if (catchable(w, p, failed)) {
      catch_player(w, p);
    } else if (!failed) {
      w->mode2 = 1;
      // A negative step plays the motion back from here; the return skips the last-frame test.
      w->mtn_add = -0x10000;
      return;
    }
  } else if (f == 55) {
    bite(w);
  } else if (f == 78) {
    throw_player(w);
  }
  if (last_frame(w)) {
    std::int32_t r = 0;
    random_word(w, r);
    w->mode0 = 1;
    w->mode1 = 0;
    // Gives 15 to 195 in steps of 20: a random word of 7 yields 20 * 7 + 15 = 155.
    w->ct2 = 20 * static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 10u) + 15;
    family_work::turn_add(*w) = 0;
    ext(w)->next_mtn = 0;
  }
}
