// Family 09's motion step with its root handling, pulse, head shake and
// frame events, and the arm: stretching, measuring, pulling back, pushing
// bodies out of its way, and the two measures of how far it can reach.
#include <cstring>

#include "enemies/en09_support.h"

namespace en09 {
namespace {

constexpr const char* kArmMissing = "gkEne09: objP Arm fehlt";

// The event arm curve of motions 2 to 5: the length of the first key whose
// frame is not below the current frame.
float en09_curve_length(const ArmKey* keys, float f) {
  // Values are stepped, not interpolated: with keys at 0, 10 and 20, frame 12 takes the length of
  // key 20. Keys must ascend, a negative frame ends the list, and a frame past the last key yields
  // 0.
  for (const ArmKey* k = keys; k->frame >= 0.0f; ++k)
    if (k->frame >= f) return k->length;
  return 0.0f;
}

void en09_event_arm(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  // Motion 2 uses table 18 and motion 5 table 21; the caller admits no motion outside that range.
  const ArmKey* keys = table<ArmKey>(18 + (w->mtn_no - 2));
  if (!keys) return;
  if (!module_slot<NodePose>(3) || !module_slot<NodeSetPosition>(4)) {
    report(w, "gkEne09_SetMtn: Armknoten");
    return;
  }
  const float f = static_cast<float>(w->frm_no) / 65536.0f;
  const float length = en09_curve_length(keys, f);
  // Node 10 is itself moved by the loop below, so its x has to be read first.
  float tip = 0.0f;
  if (!node_x(w, 10, tip, "gkEne09_SetMtn: Armknoten fehlt")) return;
  for (std::int32_t i = 0; i < 4; ++i) {
    float x = 0.0f;
    if (!node_x(w, 7 + i, x, "gkEne09_SetMtn: Armknoten fehlt")) return;
    // The missing length is shared equally by nodes 7 to 10: for length 30 and tip 10, each node
    // gains 5. Up to frame 1 the rest positions are used instead.
    set_node_x(w, 7 + i, f > 1.0f ? (length - tip) / 4.0f + x : e->rest[i], "gkEne09_SetMtn: Armknoten");
  }
}

void en09_root(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  if (!(e->state & st::kRootBits)) return;
  const auto set = module_slot<NodeSetPosition>(4);
  if (!set) {
    report(w, "gkEne09_SetMtn: Wurzelknoten");
    return;
  }
  // The offset is applied before the root node is zeroed below; the order matters if the step is
  // to reach the work and not be lost.
  if (e->state & (st::kRootHeight | st::kRootFlat))
    gkEne_ApplyRootOffset(w, whole_frame(w), (e->state & st::kRootHeight) ? 1 : 0);
  for (std::int32_t c = 0; c < 3; ++c) set(w, 0, c, 0.0f);
}

// ct3 counts the calls and should be 0 when kHeadShake is set. Left at a value above 9, it would
// end the shake at once without any movement.
void en09_head_shake(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  const auto pose = module_slot<NodePose>(3);
  const auto set = module_slot<NodeSetAngle>(5);
  NJS_VECTOR p{};
  std::int32_t a[3]{};
  if (!pose || !set || !pose(w, 2, &p, a)) {
    report(w, "gkEne09_SetMtn: Kopfknoten");
    return;
  }
  if (w->mtn_no == 0) {
    // For a rotation order with y in the middle, adding half a turn to x and z and mirroring y
    // describes the same orientation with other angles. The shake added to x below then acts on
    // that form.
    a[0] = s16(std::int64_t{a[0]} + 0x8000);
    a[2] = s16(std::int64_t{a[2]} + 0x8000);
    a[1] = s16(0x8000 - std::int64_t{a[1]});
  }
  static constexpr std::int32_t kShake[4] = {2048, 5632, 6144, 6144};
  if (w->ct3 >= 0 && w->ct3 < 4) {
    const std::int32_t d = (e->state & st::kOtherWay) ? kShake[w->ct3] : -kShake[w->ct3];
    a[0] = s16(std::int64_t{a[0]} + d);
  }
  for (std::int32_t c = 0; c < 3; ++c) set(w, 2, c, a[c]);
  if (w->ct3 == 3) w->hokan_count = 7;
  // The bit falls on the call with ct3 at 10, although the angle is offset only for 0 to 3.
  if (w->ct3 > 9) e->state &= ~st::kHeadShake;
  ++w->ct3;
}

// Column 0 holds the motion number and -1 ends the table; limit bounds the search as well. Null
// means the motion has no row, which callers take as nothing to do.
template <std::size_t N>
const std::int32_t* en09_row(const std::int32_t (*rows)[N], std::int32_t limit, std::int32_t motion) {
  if (!rows) return nullptr;
  for (std::int32_t i = 0; i < limit && rows[i][0] != -1; ++i)
    if (rows[i][0] == motion) return rows[i];
  return nullptr;
}

}  // namespace
}  // namespace en09

std::int32_t gkEne09_SetMtn(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (!bound(w)) return 0;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) {
    report(w, "gkEne09_CollCheck:exp0 fehlt");
    return 0;
  }
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    report(w, "gkSetMotion");
    return 0;
  }
  // The motion has to run first, because the arm, root and head corrections below overwrite nodes
  // that it has posed.
  const std::int32_t r = motion(w, w->mtn_add, w->mtn_md);
  if (r != 0)
    w->flg |= kMotionEnd;
  else
    w->flg &= ~kMotionEnd;
  if (event_byte(w) && w->mtn_no >= 2 && w->mtn_no <= 5) en09_event_arm(w, e);
  en09_root(w, e);
  w->mdflg |= kStepped;
  ++e->pulse_step;
  pulse(w) = table<float>(13)[e->pulse_step % kPulseSteps];
  if (e->state & st::kHeadShake) en09_head_shake(w, e);
  // For the first 12 frames of motion 15 the root node's height is held at 0, whatever the root
  // bits say.
  if (w->mode0 < 5 && w->mtn_no == 15 && whole_frame(w) < 12) {
    if (const auto set = module_slot<NodeSetPosition>(4)) set(w, 0, 1, 0.0f);
  }
  // Events come after all node changes of this step, so the chain fix is asked for with the
  // corrected pose in place.
  gkEne09_MotionEvents(w, whole_frame(w));
  return r;
}

// With the event byte set nothing here runs: no root fix, sound or vibration.
void gkEne09_MotionEvents(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  using namespace en09;
  if (event_byte(w)) return;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !bound(w)) return;
  if (w->flg & kRootMotion) {
    if (const std::int32_t* row = en09_row(table<std::int32_t[10]>(1), kRootRows, w->mtn_no)) {
      for (std::int32_t t = 0; t < 3; ++t) {
        // A row is the motion number followed by three triples of kind, first and last frame, both
        // ends included. The first triple that fits is the only one used.
        const std::int32_t kind = row[1 + 3 * t], first = row[2 + 3 * t], last = row[3 + 3 * t];
        if (kind < 0 || f < first || f > last) continue;
        const auto fix = module_slot<FixOffset>(6);
        if (!fix) {
          report(w, "gkCalcFixOffset");
          break;
        }
        const bool chain_b = (e->state & st::kChainB) != 0;
        std::int32_t chain = -1;
        NJS_VECTOR off{};
        // Kinds 0 and 7 hold chain 0, kinds 1 and 8 chain 1, exchanged under kChainB. Kinds 7 and
        // 8 also shift the point by -1.5 in y. Kind 6 holds chain 2 and is the only one that moves
        // the body in height; other kinds move nothing.
        if (kind == 0 || kind == 7) chain = chain_b ? 1 : 0;
        if (kind == 1 || kind == 8) chain = chain_b ? 0 : 1;
        if (kind == 6) chain = 2;
        if (kind == 7 || kind == 8) off = {0, -1.5f, 0};
        if (chain < 0) break;
        NJS_VECTOR moved{};
        // The offset is how far the chain's end drifted: the body moves the
        // other way, so that the end stays where it stood.
        fix(w, table<std::uint8_t[16]>(14)[chain], &off, &moved);
        w->px -= moved.x;
        w->pz -= moved.z;
        if (kind == 6) w->py -= moved.y;
        break;
      }
    }
  }
  if (const std::int32_t* row = en09_row(table<std::int32_t[11]>(2), kSoundRows, w->mtn_no)) {
    // Up to five pairs of frame and code; a frame of -1 ends them early.
    for (std::int32_t k = 0; k < 5 && row[1 + 2 * k] != -1; ++k)
      if (row[1 + 2 * k] == f) gkEne09_PlaySE(w, row[2 + 2 * k]);
  }
  if (w->mode0 < 5) {
    if (const std::int32_t* row = en09_row(table<std::int32_t[11]>(3), kVibrationRows, w->mtn_no)) {
      for (std::int32_t k = 0; k < 5 && row[1 + 2 * k] != -1; ++k)
        if (row[1 + 2 * k] == f) vibrate(w, row[2 + 2 * k]);
    }
  }
}

void gkEne09_PlaySE(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  using namespace en09;
  if (w->flg & kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !current) {
    report(w, "RequestEnemySe");
    return;
  }
  const NJS_VECTOR at = pos(w);
  se(current(), &at, code);
}

// Each of the four nodes moves by d, so the arm grows by four times d: 4.2 gives 16.8. A failure
// midway leaves the earlier nodes already moved.
bool gkEne09_ArmExtend(ORVEK_ENEMY_WORK* w, float d) {
  using namespace en09;
  for (std::int32_t i = 0; i < 4; ++i) {
    float x = 0.0f;
    if (!node_x(w, 7 + i, x, kArmMissing) || !set_node_x(w, 7 + i, x + d, kArmMissing)) return false;
  }
  return true;
}

// Records how far each node stands beyond its rest position, which gkEne09_ArmRetract then takes
// back in parts. Call it while the arm is still stretched.
bool gkEne09_ArmMeasure(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return false;
  for (std::int32_t i = 0; i < 4; ++i) {
    float x = 0.0f;
    if (!node_x(w, 7 + i, x, kArmMissing)) return false;
    e->extension[i] = x - e->rest[i];
  }
  // The first node stands for all four, as gkEne09_ArmExtend moves them by equal amounts.
  e->arm_len = e->extension[0];
  return true;
}

// Each call takes off one n-th of the measured extension, not of what is left. An extension of 8
// with n = 4 shrinks by 2 a call and is gone after four calls, provided n stays the same and
// nothing else moves the nodes.
bool gkEne09_ArmRetract(ORVEK_ENEMY_WORK* w, std::int32_t n) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || n <= 0) return false;
  for (std::int32_t i = 0; i < 4; ++i) {
    float x = 0.0f;
    if (!node_x(w, 7 + i, x, kArmMissing) ||
        !set_node_x(w, 7 + i, x - e->extension[i] / static_cast<float>(n), kArmMissing))
      return false;
  }
  return true;
}

bool gkEne09_ArmRest(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return false;
  for (std::int32_t i = 0; i < 4; ++i)
    if (!set_node_x(w, 7 + i, e->rest[i], kArmMissing)) return false;
  // With the extension cleared, a later gkEne09_ArmRetract changes nothing until the arm is
  // measured again.
  std::memset(e->extension, 0, sizeof e->extension);
  return true;
}

// Works in the ground plane and moves point in place. Returns 1 for the first segment touched,
// even if the point needed no shift; later segments are then not tested.
std::int32_t gkEne09_ArmPush(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* point, float radius) {
  using namespace en09;
  const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
  if (!touches || !point) {
    report(w, "EN09 arm owP[6..10]");
    return 0;
  }
  static constexpr std::int32_t kSegments[4][2] = {{6, 7}, {7, 8}, {8, 9}, {9, 10}};
  for (const auto& s : kSegments) {
    NJS_VECTOR a{}, b{};
    if (!joint(w, s[0], a, "EN09 arm owP[6..10]") || !joint(w, s[1], b, "EN09 arm owP[6..10]")) return 0;
    // Arm and point are put at the work's height, so a raised arm pushes just like a low one.
    a.y = b.y = w->py;
    const NJS_VECTOR at{point->x, w->py, point->z};
    if (!touches(&at, radius, &a, &b, 0.0f)) continue;
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    // t is the nearest place along the segment, clamped to its ends. A segment without length
    // gives 0 and avoids the division.
    float t = len2 > 0.0f ? ((point->x - a.x) * dx + (point->z - a.z) * dz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float nx = a.x + t * dx, nz = a.z + t * dz;
    const float ox = point->x - nx, oz = point->z - nz;
    const float d = std::hypot(ox, oz);
    // One unit of clearance is kept beyond the radius: with radius 3, a point 2 away is moved out
    // to 4.
    const float want = radius + 1.0f;
    if (d < want) {
      if (d > 1e-6f) {
        point->x = nx + ox / d * want;
        point->z = nz + oz / d * want;
      } else {
        // On the segment itself: out along the arm's side.
        const float l = std::sqrt(len2);
        if (l > 0.0f) {
          point->x = nx - dz / l * want;
          point->z = nz + dx / l * want;
        }
      }
    }
    return 1;
  }
  return 0;
}

// Stores the angles of all 24 nodes but positions only for the root and, in x, for nodes 7 to 10.
// If it returns false the pose may be half filled and must not be restored.
bool gkEne09_SavePose(ORVEK_ENEMY_WORK* w, En09Pose* pose) {
  using namespace en09;
  const auto read = module_slot<NodePose>(3);
  if (!read || !pose) {
    report(w, kArmMissing);
    return false;
  }
  pose->mtn_no = w->mtn_no;
  pose->frm_no = w->frm_no;
  pose->hokan_count = w->hokan_count;
  pose->hokan_rate = w->hokan_rate;
  pose->mtn_add = w->mtn_add;
  for (std::int32_t n = 0; n < 24; ++n) {
    NJS_VECTOR p{};
    if (!read(w, n, &p, pose->angles[n])) {
      report(w, kArmMissing);
      return false;
    }
    if (n == 0) pose->root = p;
    if (n >= 7 && n <= 10) pose->arm_x[n - 7] = p.x;
  }
  return true;
}

bool gkEne09_RestorePose(ORVEK_ENEMY_WORK* w, const En09Pose* pose, bool arm) {
  using namespace en09;
  const auto set_pos = module_slot<NodeSetPosition>(4);
  const auto set_ang = module_slot<NodeSetAngle>(5);
  if (!set_pos || !set_ang || !pose) {
    report(w, kArmMissing);
    return false;
  }
  w->mtn_no = pose->mtn_no;
  w->frm_no = pose->frm_no;
  w->hokan_count = pose->hokan_count;
  w->hokan_rate = pose->hokan_rate;
  w->mtn_add = pose->mtn_add;
  set_pos(w, 0, 0, pose->root.x);
  set_pos(w, 0, 1, pose->root.y);
  set_pos(w, 0, 2, pose->root.z);
  for (std::int32_t n = 0; n < 24; ++n)
    for (std::int32_t c = 0; c < 3; ++c) set_ang(w, n, c, pose->angles[n][c]);
  // With arm false the body returns to the stored pose while the arm nodes keep their current
  // stretch.
  if (arm)
    for (std::int32_t i = 0; i < 4; ++i) set_pos(w, 7 + i, 0, pose->arm_x[i]);
  return true;
}

// Tries the reach on the live work: it poses the arm, measures, and puts the pose back. Length,
// hit and wall are filled as soon as a wall is met, so they can be set even when the result is 0.
std::int32_t gkEne09_ChkArmLen(ORVEK_ENEMY_WORK* w, float* length, orvek::NJS_VECTOR* hit, ORVEK_WALL* wall) {
  using namespace en09;
  En09Pose pose{};
  if (!bound(w)) return 0;
  if (!gkEne09_SavePose(w, &pose)) {
    report(w, "gkEne09_ChkArmLen: 24 Knoten");
    return 0;
  }
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    report(w, "gkSetMotion");
    return 0;
  }
  // Fields are altered only from here on; the returns above need no restore.
  w->mtn_no = 7;
  w->frm_no = frame(18);
  w->mtn_add = 0;
  w->hokan_count = 0;
  motion(w, 0, w->mtn_md);
  NJS_VECTOR first{}, second{};
  std::int32_t result = 0;
  // The line tested runs from the tip's posed position to where it lies after stretching.
  if (chain_end(w, 2, first) && gkEne09_ArmExtend(w, 4.2f) && chain_end(w, 2, second)) {
    NJS_VECTOR to = second;
    ORVEK_WALL line_wall{};
    const std::int32_t r = line(w, first, to, &line_wall);
    if (r > 0) {
      if (hit) *hit = to;
      if (wall) *wall = line_wall;
      const NJS_VECTOR root{w->px + w->aox, w->py, w->pz + w->aoz};
      bool other_wall = false;
      // Ten probes from the body to the stretched tip look for a second wall. One that differs in
      // x, z or attribute from the wall on the line rules the reach out.
      for (std::int32_t k = 1; k <= 10 && !other_wall; ++k) {
        const float t = static_cast<float>(k) / 10.0f;
        const NJS_VECTOR probe{root.x + (second.x - root.x) * t, root.y + (second.y - root.y) * t,
                               root.z + (second.z - root.z) * t};
        ORVEK_WALL found{};
        other_wall = wall_at(w, probe, 1.0f, 1.0f, &found) > 0 &&
                     (found.x != line_wall.x || found.z != line_wall.z || found.attribute != line_wall.attribute);
      }
      // The length handed back ignores height, while d below is the full distance in space.
      if (length) *length = std::sqrt((to.x - first.x) * (to.x - first.x) + (to.z - first.z) * (to.z - first.z));
      const float d = std::sqrt((second.x - first.x) * (second.x - first.x) + (second.y - first.y) * (second.y - first.y) +
                                (second.z - first.z) * (second.z - first.z));
      result = !other_wall && d < 30.0f ? 1 : 0;
    }
  }
  // Reached on every path after the pose was changed, including those where a joint could not be
  // read.
  gkEne09_RestorePose(w, &pose, true);
  return result;
}

// Returns the extra length the arm needs to reach the edge of the floor above. It is negative if
// the resting arm is already long enough, and 0 also stands for failure.
float gkEne09_ChkArmLen2(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  En09Pose pose{};
  if (!bound(w)) return 0.0f;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !gkEne09_SavePose(w, &pose)) {
    report(w, "gkEne09_ChkArmLen2: 24 Knoten");
    return 0.0f;
  }
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  float need = 0.0f;
  if (motion) {
    w->mtn_no = 21;
    w->frm_no = 0;
    w->mtn_add = 0;
    w->hokan_count = 0;
    motion(w, 0, w->mtn_md);
    const std::uint8_t* arm = table<std::uint8_t[16]>(14)[2];
    // The first six entries of chain 2, closed with 255, give the point the arm starts from.
    const std::uint8_t root_chain[] = {arm[0], arm[1], arm[2], arm[3], arm[4], arm[5], 255};
    NJS_VECTOR base{}, hand{};
    float edge = 0.0f;
    if (gkEne_CalcChainPos(w, root_chain, &base) && chain_end(w, 2, hand) && floor_height(w, w->flr_no + 1, edge)) {
      edge -= 2.5f;
      const float dy = hand.y - base.y;
      // The line from base to hand is extended to the edge's height: base 10, hand 20 and edge 40
      // give t = 3. A level arm would divide by nearly 0, so the hand itself is used.
      const float t = std::fabs(dy) > 1e-6f ? (edge - base.y) / dy : 1.0f;
      const NJS_VECTOR at{base.x + (hand.x - base.x) * t, edge, base.z + (hand.z - base.z) * t};
      const float d = std::sqrt((at.x - base.x) * (at.x - base.x) + (at.y - base.y) * (at.y - base.y) +
                                (at.z - base.z) * (at.z - base.z));
      float rest_sum = 0.0f;
      for (float r : e->rest) rest_sum += std::fabs(r);
      // A distance of 30 with four rest lengths of 5 leaves 10 to be stretched.
      need = d - rest_sum;
    }
  } else {
    report(w, "gkSetMotion");
  }
  gkEne09_RestorePose(w, &pose, true);
  return need;
}
