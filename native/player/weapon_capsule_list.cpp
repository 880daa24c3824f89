// A shot capsule against an enemy's capsule list: the nearest entry it
// touches. In a crowd this is most of a shot's work, and most lists lie far
// from the shot, so one box around a whole list is tried first: a list the
// shot cannot reach is refused before any exact test runs, with the answer
// the exact tests would give.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bridge/enemy_services.h"
#include "enemies/enemy_work.h"
#include "player/weapon_hits.h"
#include "player/weapon_support.h"
#include "world/collision_bounds.h"
#include "world/collision_primitives.h"

namespace orvek {

namespace {

constexpr std::int32_t kMaxCapsuleEntries = 256;

// Shots and boxes beyond this take no part in the box test, so that no sum in
// it can overflow; no room comes near it.
constexpr float kBoxLimit = 1e30f;

// The joint matrices one list test reads, each fetched once: a list names few
// joints and many entries share them.
class JointReader {
 public:
  explicit JointReader(ORVEK_ENEMY_WORK* e) : enemy_(e) {}

  // The joint's matrix, or null when it cannot be read.
  const float* matrix(std::int32_t joint) {
    for (std::int32_t k = 0; k < count_; ++k)
      if (joints_[k] == joint) return matrices_[k];
    // Past the kept joints the two spares take turns, so that both ends of a
    // capsule stay readable together.
    float* m = count_ < kKept ? matrices_[count_] : spare_[spare_turn_ ^= 1];
    if (!enemy_joint(enemy_, joint, m)) return nullptr;
    if (count_ < kKept) joints_[count_++] = joint;
    return m;
  }

 private:
  static constexpr std::int32_t kKept = 8;
  ORVEK_ENEMY_WORK* enemy_;
  std::int32_t count_ = 0;
  std::int32_t spare_turn_ = 0;
  std::int32_t joints_[kKept];
  float matrices_[kKept][16];
  float spare_[2][16];
};

// Inlined by force: a call here would spill the box at every sphere.
[[gnu::always_inline]] inline NJS_VECTOR sphere_centre(const float* m, const std::int16_t* entry) {
  return through(m, {entry[3] * 0.1f, entry[4] * 0.1f, entry[5] * 0.1f});
}

NJS_VECTOR translation(const float* m) { return {m[12], m[13], m[14]}; }

// The box around list entries, each point widened by its entry's radius
// (below 3277). `sum` adds every coordinate, so that a NaN or an infinity,
// which min and max would drop, still shows.
struct EntryBox {
  static constexpr float kFar = std::numeric_limits<float>::max();
  float lo[3] = {kFar, kFar, kFar};
  float hi[3] = {-kFar, -kFar, -kFar};
  float widest = 0.0f;
  float sum = 0.0f;

  void add(const NJS_VECTOR& p, float radius) {
    const float r = std::fabs(radius);
    sum += p.x + p.y + p.z;
    lo[0] = std::min(lo[0], p.x - r), hi[0] = std::max(hi[0], p.x + r);
    lo[1] = std::min(lo[1], p.y - r), hi[1] = std::max(hi[1], p.y + r);
    lo[2] = std::min(lo[2], p.z - r), hi[2] = std::max(hi[2], p.z + r);
    widest = std::max(widest, r);
  }
};

// Whether the box around the shot segment and the box around list entries
// lie apart on some axis by more than the shot's radius and the bounds slack.
// "Apart" is certain to be the exact tests' answer too:
// - the capsule test begins with the box test of the two segments against
//   |shot radius + entry radius|, which an entry inside a box apart by more
//   than |shot radius| + |entry radius| always fails;
// - the sphere test compares the centre with a point of the shot segment (to
//   rounding), which lies farther than |shot radius + entry radius|.
// The slack (at least 1e-3 and 1e-5 of the largest coordinate or radius) is
// far beyond the rounding of either test or of this one.
bool shot_misses(const Capsule& ray, const EntryBox& box) {
  const float r = std::fabs(ray.radius);
  const float lo[3] = {std::min(ray.p0.x, ray.p1.x), std::min(ray.p0.y, ray.p1.y), std::min(ray.p0.z, ray.p1.z)};
  const float hi[3] = {std::max(ray.p0.x, ray.p1.x), std::max(ray.p0.y, ray.p1.y), std::max(ray.p0.z, ray.p1.z)};
  float magnitude = r + box.widest;
  for (int k = 0; k < 3; ++k)
    magnitude = std::max({magnitude, std::fabs(lo[k]), std::fabs(hi[k]), std::fabs(box.lo[k]), std::fabs(box.hi[k])});
  const float shot_sum = ray.p0.x + ray.p0.y + ray.p0.z + ray.p1.x + ray.p1.y + ray.p1.z;
  if (!std::isfinite(box.sum + shot_sum) || !(magnitude <= kBoxLimit)) return false;
  const float reach = r + bounds_slack(magnitude);
  for (int k = 0; k < 3; ++k)
    if (intervals_apart(lo[k], hi[k], box.lo[k], box.hi[k], reach)) return true;
  return false;
}

// Whether the shot can reach no entry of the list. False whenever that is not
// certain, among others for an empty list or a joint that cannot be read:
// the exact tests then run and report as they go.
bool list_out_of_reach(const std::int16_t* entry, JointReader& joints, const Capsule& ray) {
  EntryBox box;
  std::int32_t n = 0;
  for (; n < kMaxCapsuleEntries; ++n) {
    const std::int16_t a = entry[0], b = entry[1], r10 = entry[2];
    if (r10 == 0) break;
    const float radius = static_cast<float>(r10) * 0.1f;
    const float* ma = joints.matrix(a);
    if (!ma) return false;
    if (a == b) {
      box.add(sphere_centre(ma, entry), radius);
      entry += 6;
    } else {
      const float* mb = joints.matrix(b);
      if (!mb) return false;
      box.add(translation(ma), radius);
      box.add(translation(mb), radius);
      entry += 3;
    }
  }
  return n > 0 && shot_misses(ray, box);
}

}  // namespace

std::int32_t gkCheckCapCol2Capsule(ORVEK_COMBAT_WORK* w, ORVEK_ENEMY_WORK* e, const ORVEK_CB_CAPSULE& shot,
                                   NJS_VECTOR& point) {
  if (!e || !e->cap_list) return -1;
  if (!e->svc || !e->svc->control_matrix) {
    report(w, "gkCheckCapCol2Capsule: mlwP->owP des Gegners (joint_matrix)");
    return -1;
  }
  const auto* list = static_cast<const std::int16_t*>(e->cap_list);
  const Capsule ray{shot.p0, shot.p1, shot.radius};
  JointReader joints(e);
  if (list_out_of_reach(list, joints, ray)) return -1;

  const Line line{ray.p0, sub(ray.p1, ray.p0)};
  const std::int16_t* entry = list;
  float best = 10000.0f;
  std::int32_t best_entry = -1, best_joint = -1;
  for (std::int32_t n = 0; n < kMaxCapsuleEntries; ++n) {
    const std::int16_t a = entry[0], b = entry[1], r10 = entry[2];
    if (r10 == 0) break;
    const float radius = static_cast<float>(r10) * 0.1f;
    NJS_VECTOR hit;
    bool touched = false;
    if (a == b) {
      const float* ma = joints.matrix(a);
      if (!ma) {
        report(w, "gkCheckCapCol2Capsule: owP[jnt_a]");
        return -1;
      }
      const Sphere sphere{sphere_centre(ma, entry), radius};
      entry += 6;
      EntryBox box;
      box.add(sphere.centre, radius);
      if (shot_misses(ray, box)) continue;
      touched = sphere_hits_capsule(sphere, ray);
      if (touched) point_line_distance(sphere.centre, line, &hit);
    } else {
      const float* ma = joints.matrix(a);
      const float* mb = ma ? joints.matrix(b) : nullptr;
      if (!mb) {
        report(w, "gkCheckCapCol2Capsule: owP[jnt_a/jnt_b]");
        return -1;
      }
      const Capsule body{translation(ma), translation(mb), radius};
      entry += 3;
      touched = capsules_overlap_at(ray, body, hit);
    }
    if (!touched) continue;
    const float d = distance(hit, ray.p0);
    if (d < best) {
      best = d;
      best_entry = n;
      best_joint = a;
      point = hit;
    }
  }
  if (best_entry < 0) return -1;
  e->cap_hit = best_entry;
  return best_joint;
}

}  // namespace orvek
