// Family 12's head: it turns toward the player's head while the creature
// tracks it and blends back to the motion's own pose afterwards.
#include "enemies/en12.h"
#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::report;

namespace {

// A full turn is 65536 units, so this is 65536 / 2π; a quarter turn of π/2 radians comes to 16384.
constexpr float kEn12AngleUnits = 10430.381f;  // angle units per radian

NJS_VECTOR en12_cross(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float en12_length(const NJS_VECTOR& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
NJS_VECTOR en12_row(const float* m, int r) { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }
// Rounding can push a sine just past 1, for which asin gives no number, hence the clamp. Results
// stay within a quarter turn either way.
std::int32_t en12_asin_units(float s) {
  return orvek::saturate_cast<std::int32_t>(std::asin(std::clamp(s, -1.0f, 1.0f)) * kEn12AngleUnits);
}

// Turns the rows of m about `axis` by `angle` (row vectors: m = m * rotation).
void en12_turn_rows(float* m, const NJS_VECTOR& axis, std::int32_t angle) {
  // Parallel vectors have a zero cross product and so no axis to turn about; m is then left as it
  // is.
  if (en12_length(axis) == 0.0f || angle == 0) return;
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_axis(r, axis, angle);
  orvek::matrix_multiply(r, m);
  std::copy(r, r + 16, m);
}

// The head's target rotation toward the player's head, in the neck's frame.
bool en12_track_target(ORVEK_ENEMY_WORK* w, const float* neck_inverse, const float* head, float* target) {
  const auto player_matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!player_matrix) {
    report(w, "gkEne12_LookPlayaer: player joint");
    return false;
  }
  float pm[16];
  if (!player_matrix(5, pm)) {
    report(w, "gkEne12_LookPlayaer: player pose");
    return false;
  }
  NJS_VECTOR to{pm[12] - head[12], pm[13] - head[13], pm[14] - head[14]};
  const float length = en12_length(to);
  if (length != 0.0f) to = {to.x / length, to.y / length, to.z / length};
  NJS_VECTOR v{};
  orvek::transform_vector(neck_inverse, to, v);
  // The head may pitch from about -30 to 60 degrees and yaw 60 either way. With both at 60 the
  // direction is about 75 degrees off straight, still under the 90 beyond which the arcsine used
  // below can't tell angles apart.
  const std::int32_t pitch = std::clamp(en12_asin_units(v.y), -5461, 10922);
  const std::int32_t yaw = std::clamp(en12::s16(gkEne_GetVectorAngle(-v.x, -v.z)), -10922, 10922);
  float turn[16];
  orvek::matrix_unit(turn);
  orvek::matrix_rotate_zxy(turn, pitch, yaw, 0);
  const NJS_VECTOR back{0.0f, 0.0f, -1.0f};
  NJS_VECTOR t{};
  orvek::transform_vector(turn, back, t);
  // Only the direction of the clamped turn is kept. The target is rebuilt as the single rotation
  // from straight back to that direction, and the turn about z then works against the roll this
  // leaves.
  const NJS_VECTOR axis = en12_cross(back, t);
  orvek::matrix_unit(target);
  en12_turn_rows(target, axis, en12_asin_units(en12_length(axis)));
  orvek::matrix_rotate_z(target, -en12_asin_units(target[1]));
  return true;
}

}  // namespace

void gkEne12_LookPlayaer(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  if (en12::event_byte(w) != 0) {
    w->flg &= ~en12::kTrack;
    return;
  }
  const bool tracking = w->flg & en12::kTrack;
  if (!tracking && e->look_count == 0) return;
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix) {
    report(w, "gkEne12_LookPlayaer: owP");
    return;
  }
  const auto set_pose = en12::module_slot<en12::En12SetPose>(w, 3);
  if (!set_pose) {
    report(w, "gkEne12_LookPlayaer: objP/owP setter");
    return;
  }
  float neck[16], head[16];
  // The neck is inverted in place, so from here on `neck` maps into the neck's frame. It must be
  // fetched before the inversion, which the order of the tests ensures.
  if (!matrix(w, 4, neck) || !matrix(w, 5, head) || !orvek::matrix_invert(neck)) {
    report(w, "gkEne12_LookPlayaer: joint");
    return;
  }
  float target[16];
  if (tracking) {
    if (!en12_track_target(w, neck, head, target)) return;
    // Renewed on each tracked tick, so the blend back starts from 16 whenever tracking stops.
    e->look_count = 16;
  } else {
    const auto key = en12::module_slot<en12::En12AngleKey>(w, 2);
    if (!key) {
      report(w, "gkEne12_LookPlayaer: md2P[5].p[1]");
      return;
    }
    NJS_VECTOR a{};
    if (!key(w, w->mtn_no, 5, en12::whole_frame(w), &a)) {
      report(w, "gkEne12_LookPlayaer: angle key");
      return;
    }
    // A mirrored motion flips the signs of the y and z angles and keeps x.
    const bool mirrored = en12::mtn_flags(w) & en12::kMirrored;
    const auto ax = orvek::saturate_cast<std::int32_t>(a.x);
    const auto ay = orvek::saturate_cast<std::int32_t>(mirrored ? -a.y : a.y);
    const auto az = orvek::saturate_cast<std::int32_t>(mirrored ? -a.z : a.z);
    orvek::matrix_unit(target);
    orvek::matrix_rotate_zxy(target, ax, ay, az);
  }
  // The head in the neck's frame, turned 1/look_count of the way to the target.
  float c[16];
  std::copy(neck, neck + 16, c);
  orvek::matrix_multiply(c, head);
  // While tracking, n stays 16 and the head closes a sixteenth of the gap per tick: 1600 units
  // give a step of 100. Afterwards n falls from 16 to 1, and the last step covers the whole rest.
  const std::int32_t n = std::max(e->look_count, 1);
  const NJS_VECTOR axis = en12_cross(en12_row(c, 2), en12_row(target, 2));
  const float length = en12_length(axis);
  if (length != 0.0f) {
    en12_turn_rows(c, {axis.x / length, axis.y / length, axis.z / length}, en12_asin_units(length) / n);
  }
  // Swinging the z row into line says nothing about roll, so it is closed separately by the same
  // fraction.
  const std::int32_t roll = en12::s16(std::int64_t{en12_asin_units(target[1])} - en12_asin_units(c[1]));
  orvek::matrix_rotate_z(c, roll / n);
  const std::int32_t angles[3] = {gkEne_GetVectorAngle(c[6], c[5]), gkEne_GetVectorAngle(-c[2], c[0]),
                                  en12_asin_units(c[1])};
  set_pose(w, 5, angles, c);
  if (!tracking && e->look_count > 0) --e->look_count;
}
