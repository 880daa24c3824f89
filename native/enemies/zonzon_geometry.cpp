/*
 * Judges where points and directions lie relative to a work's facing, steps its ay toward a point,
 * interpolates keyed tables and walks model nodes to a world position. Directions are taken as
 * work minus point, which yields the ay that makes the work face the point. ay may run past one
 * turn, so angle differences are decided on their low 16 bits. The two node-position routines
 * share walk_node, which composes one node at a time onto a matrix and reports a failure itself.
 */
#include "enemies/zonzon_geometry.h"

#include <cstring>

#include <cmath>
#include <cstdlib>

#include "assets/matrix.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

// Radians to angle units, truncated toward zero; a NaN gives 0.
std::int32_t to_angle(float radians) { return orvek::saturate_cast<std::int32_t>(radians * orvek::kRadiansToAngle); }

// Maps a difference to the shortest signed turn: 0xC000 becomes -0x4000, and exactly half a turn
// becomes -0x8000.
std::int32_t low16_signed(std::int64_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }
std::uint32_t zonzon_low16(std::int64_t value) { return static_cast<std::uint32_t>(value) & 0xFFFFu; }

// ay moved by delta as a 32-bit word that is never wrapped to 16 bits.
std::int32_t add_angle(std::int32_t ay, std::int64_t delta) {
  // Unsigned addition wraps where signed addition could overflow, and a negative delta still
  // subtracts.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ay) + static_cast<std::uint32_t>(delta));
}

// The angle of the vector from the point to the work.
std::int32_t angle_from_point(const ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point) {
  return to_angle(std::atan2(work->px - point->x, work->pz - point->z));
}

// The direction a work with angle a faces.
NJS_VECTOR facing(std::int32_t a) { return {-orvek::angle_sin(a), 0.0f, -orvek::angle_cos(a)}; }

std::int32_t direction_delta(const ORVEK_ENEMY_WORK* work, float x, float z) {
  return low16_signed(std::int64_t{gkEne_GetVectorAngle(work->px - x, work->pz - z)} - work->ay);
}

// Walks node transforms from the shared table into m; false after a report.
bool walk_node(ORVEK_ENEMY_WORK* work, float* m, std::int32_t node, const char* text) {
  const auto node_pose = orvek_shared_service(&ORVEK_ZONZON_SERVICES::node_pose);
  NJS_VECTOR position{};
  std::int32_t angles[3] = {0, 0, 0};
  if (!node_pose || !node_pose(work, node, &position, angles)) {
    orvek_enemy_report(work, text);
    return false;
  }
  // The move must come before the rotation: the node's offset is measured in its parent's frame,
  // and the next node then starts in this node's turned frame.
  orvek::matrix_translate(m, position.x, position.y, position.z);
  orvek::matrix_rotate_zxy(m, angles[0], angles[1], angles[2]);
  return true;
}

}  // namespace

std::int32_t gkEne_GetVectorAngle(float dx, float dz) {
  const float length = orvek::safe_sqrt(dx * dx + dz * dz);
  // Keeps the division below from running on a zero length.
  if (length == 0.0f) return 0;
  const std::int32_t t = orvek::angle_asin(dx / length);
  // The arcsine covers just the half turn with dz >= 0, so the other half is mirrored: (0, -1) has
  // t = 0 and gives -0x8000.
  return dz >= 0.0f ? t : low16_signed(std::int64_t{0x8000} - t);
}

NJS_VECTOR orvek_enemy_turned_y(const NJS_VECTOR& v, std::int32_t a) {
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_rotate_y(m, a);
  NJS_VECTOR out;
  orvek::transform_vector(m, v, out);
  return out;
}

void orvek_enemy_pose_matrix(const ORVEK_ENEMY_WORK* work, float* m) {
  orvek::matrix_unit(m);
  orvek::matrix_translate(m, work->px, work->py, work->pz);
  orvek::matrix_rotate_zxy(m, work->ax, work->ay, work->az);
}

std::int32_t gkEne16_GetVectorAngle(float dx, float dz) { return gkEne_GetVectorAngle(dx, dz); }

std::int32_t gkEne_Atan2(float x1, float z1, float x2, float z2) { return to_angle(std::atan2(x1 - x2, z1 - z2)); }

std::int32_t gkEne_InFrontArc(std::int32_t a, std::int32_t b) {
  // Adding a quarter turn moves the accepted differences a - b, -0x4000 to 0x3FFF, onto 0 to
  // 0x7FFF, so bit 0x8000 alone decides. With b = 0, a = 0x3FFF gives 1 and a = 0x4000 gives 0.
  const std::uint32_t d = static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b) + 0x4000u;
  return d & 0x8000u ? 0 : 1;
}

std::int32_t gkEne_CheckDirRange(const ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t range) {
  if (!work) return 0;
  const std::int32_t d = direction_delta(work, x, z);
  // Both ends count as within range; the 64-bit negation holds for the lowest 32-bit range too.
  return -std::int64_t{range} <= d && d <= range ? 1 : 0;
}

std::int32_t gkEne_GetTurnToward(const ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t limit) {
  if (!work) return 0;
  const std::int32_t d = direction_delta(work, x, z);
  if (std::int64_t{limit} < std::abs(d)) return d > 0 ? limit : static_cast<std::int32_t>(-std::int64_t{limit});
  return d;
}

void gkEne_TurnToward(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  if (!work || !point || (work->flg & 0x80)) return;
  std::int64_t t = angle_from_point(work, point);
  std::int64_t s = step;
  if (s < 0) {
    // Turning away is turning toward the opposite direction with a positive step.
    t = zonzon_low16(t + 0x8000);
    s = -s;
  }
  // Adding s shifts differences from -s up to s - 1 onto 0 to 2s - 1, so one comparison finds a
  // target within reach and ay lands on it without overshooting. With ay = 0 and s = 0x200, t =
  // 0x100 gives d = 0x300 and snaps; t = 0x2000 gives d = 0x2200 and adds 0x200.
  const std::int64_t d = zonzon_low16(t - work->ay + s);
  if (d < 2 * s)
    work->ay = static_cast<std::int32_t>(t);
  else
    work->ay = add_angle(work->ay, d <= 0x8000 ? s : -s);
}

std::int32_t gkEne_GetTurnDir(const ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  if (!work || !point || (work->flg & 0x80)) return 0;
  const std::int64_t t = angle_from_point(work, point);
  const std::int64_t d = zonzon_low16(t - work->ay + step);
  // 0 also covers a small remaining difference that gkEne_TurnToward would close by setting ay
  // directly.
  if (d < 2 * std::int64_t{step}) return 0;
  return d <= 0x8000 ? step : static_cast<std::int32_t>(-std::int64_t{step});
}

std::int32_t gkEne_IsInFront(const NJS_VECTOR* v, std::int32_t a) {
  if (!v) return 0;
  NJS_VECTOR n = *v;
  orvek::vector_normalize(n);
  // A direction exactly sideways has dot product 0 and counts as in front.
  return orvek::vector_dot(n, facing(a)) >= 0.0f ? 1 : 0;
}

std::int32_t gkEne_IsInFrontOfMatrix(const NJS_VECTOR* v, const float* matrix) {
  if (!v) return 0;
  NJS_VECTOR f;
  orvek::transform_vector(matrix, NJS_VECTOR{0.0f, 0.0f, -1.0f}, f);
  NJS_VECTOR n = *v;
  orvek::vector_normalize(n);
  return orvek::vector_dot(n, f) >= 0.0f ? 1 : 0;
}

std::int32_t gkEne_IsBehind(std::int32_t a, const NJS_VECTOR* v) {
  if (!v) return 0;
  // With a = 0, v = (0, 0, -1) runs along the facing and gives 1: a hit moving that way arrives
  // from the back. Sideways gives 0.
  return orvek_enemy_turned_y(*v, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a))).z < 0.0f ? 1 : 0;
}

std::int32_t gkEne_IsHitFromBehind(const ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  const NJS_VECTOR hit{work->dvx, work->dvy, work->dvz};
  return gkEne_IsBehind(work->ay, &hit);
}

std::int32_t gkEne_IsTargetBehind(const ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  float x, z;
  // Copies the stored bits as floats, with no numeric conversion.
  std::memcpy(&x, &work->family_144[0], sizeof x);
  std::memcpy(&z, &work->family_144[2], sizeof z);
  // Dot product of the facing with the way to the target; a target at the work's own x and z gives
  // 0, not behind.
  const float ahead = -orvek::angle_sin(static_cast<orvek::Angle>(work->ay)) * (x - work->px) -
                      orvek::angle_cos(static_cast<orvek::Angle>(work->ay)) * (z - work->pz);
  return ahead < 0.0f ? 1 : 0;
}

std::int32_t gkEne_GetDirQuadrant(const NJS_VECTOR* v, std::int32_t a) {
  if (!v) return 0;
  // Quarter 0 is centred on v running against the facing, as a blow from the front does: with a =
  // 0, (0, 0, 1) gives 0 and (1, 0, 0) gives b = 0x4000, quarter 1.
  const std::uint32_t b = zonzon_low16(std::int64_t{to_angle(std::atan2(v->x, v->z))} - a);
  if (b >= 0xE000 || b < 0x2000) return 0;
  if (b < 0x6000) return 1;
  if (b < 0xA000) return 2;
  return 3;
}

std::int32_t gkEne_InAngleCone(NJS_VECTOR* v, std::int32_t a, std::int32_t b) {
  if (!v) return 0;
  orvek::vector_normalize(*v);
  const NJS_VECTOR ahead{0.0f, 0.0f, -1.0f};
  const NJS_VECTOR axis = orvek_enemy_turned_y(ahead, add_angle(a, 0x8000));
  const NJS_VECTOR edge = orvek_enemy_turned_y(ahead, b);
  // Compares cosines: the right side is the cosine of b, so the sign of b does not matter and a
  // direction on the edge is outside.
  return orvek::vector_dot(*v, axis) > orvek::vector_dot(ahead, edge) ? 1 : 0;
}

std::int32_t gkEne_InRect(float x, float z, float rx, float rz, float w, float h) {
  // Edges are inclusive; a negative w or h matches nothing.
  return rx <= x && x <= rx + w && rz <= z && z <= rz + h ? 1 : 0;
}

float gkEne_InterpKey(const P_WORK* list, std::int32_t n, std::int32_t key) {
  std::int32_t i = 0;
  while (list && i < n && list[i].key < key) ++i;
  if (!list || i >= n) {
    orvek_zonzon_report("zonzon1:701 P_WORK-Liste ohne Schluessel >= key");
    return 0.0f;
  }
  // With equal keys the first entry wins. Past this point the neighbours' keys lie strictly either
  // side of key, so span cannot be 0.
  if (list[i].key == key) return list[i].value;
  if (i == 0) {
    orvek_zonzon_report("zonzon1:701 Interpolation vor dem ersten Schluessel");
    return list[0].value;
  }
  const P_WORK& a = list[i - 1];
  const P_WORK& b = list[i];
  const float along = static_cast<float>(std::int64_t{key} - a.key);
  const float span = static_cast<float>(std::int64_t{b.key} - a.key);
  // Keys 10 and 20 with values 1 and 3 give 1 + 2 * 5 / 10 = 2 at key 15.
  return a.value + (b.value - a.value) * along / span;
}

std::int32_t gkEne_CalcNodePos(ORVEK_ENEMY_WORK* work, float* matrix, NJS_VECTOR* out, const std::int32_t* nodes,
                               std::int32_t n, std::int32_t from_work) {
  static constexpr const char* kText = "zonzon:286 mlwP->objP[n].pos/.ang";
  if (!work || !out || (n > 0 && !nodes)) {
    orvek_enemy_report(work, kText);
    return 0;
  }
  // Without from_work the caller's matrix is the starting frame. It is changed in place, and keeps
  // the nodes already walked when a later one fails, while out stays unwritten.
  if (from_work) orvek_enemy_pose_matrix(work, matrix);
  // Nodes must be listed parent first; with n of 0 the result is the starting position.
  for (std::int32_t i = 0; i < n; ++i) {
    if (!walk_node(work, matrix, nodes[i], kText)) return 0;
  }
  orvek::matrix_translation(matrix, *out);
  return 1;
}

std::int32_t gkEne_CalcChainPos(ORVEK_ENEMY_WORK* work, const std::uint8_t* nodes, NJS_VECTOR* out) {
  static constexpr const char* kText = "zonzon1:465 mlwP->objP[n].pos/.ang";
  if (!work || !out || !nodes) {
    orvek_enemy_report(work, kText);
    return 0;
  }
  float m[16];
  orvek_enemy_pose_matrix(work, m);
  // 255 ends the chain and so cannot name a node; a chain holding just 255 yields the work's own
  // position.
  for (const std::uint8_t* node = nodes; *node != 255; ++node) {
    if (!walk_node(work, m, *node, kText)) return 0;
  }
  orvek::matrix_translation(m, *out);
  return 1;
}
