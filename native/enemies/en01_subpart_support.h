#pragma once
// Helpers of the enemy-01 child files: the record of a child, its owner's
// joints read and written, the room's water and ground, and hiding a part.
#include <cstdint>

#include "assets/matrix.h"
#include "enemies/en01_damage_support.h"
#include "enemies/en01_subparts.h"

namespace en01_sub {

using en01_damage::report;
using en01_damage::wrap_add;
using orvek::NJS_VECTOR;

using en01::kInWater;
// The report text of a root joint matrix that cannot be read.
inline constexpr const char* kRootJointText = "mlwP->owP[0].mtx";
inline constexpr std::uint32_t kHiddenWithOwner = 0x1000000u;

inline EN01_SUBPART* record_of(ORVEK_ENEMY_WORK* w) { return static_cast<EN01_SUBPART*>(w->exp0); }

// A child hides with its owner.
inline void follow_owner_hiding(ORVEK_ENEMY_WORK* w) {
  if (!w->lkwkp) return;
  w->stflg = (w->stflg & ~kHiddenWithOwner) | (w->lkwkp->stflg & kHiddenWithOwner);
}

// The world matrix of joint n of a work; false after `text` is reported.
inline bool read_joint(ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_WORK* of, std::int32_t n, float* m, const char* text) {
  const auto read = orvek_work_service(reporter, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!of || !read || !read(of, n, m)) {
    report(reporter, text);
    return false;
  }
  return true;
}

inline bool write_joint(ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_WORK* of, std::int32_t n, const float* m,
                        const char* text = "mlwP->owP[joint].mtx schreiben") {
  const auto write = en01_callback(&ORVEK_EN01_CALLBACKS::joint_matrix_copy);
  if (!of || !write || !write(of, n, m)) {
    report(reporter, text);
    return false;
  }
  return true;
}

// The room has water and the water test is on.
inline bool room_has_water(ORVEK_ENEMY_WORK* w) {
  const auto flags = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags);
  return flags && (flags(2) & 0x40u);
}

// The water test of a falling part at `at`: true when it entered the water
// this frame (it then carries the in-water bit); false also after a report.
inline bool enters_water(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, bool& failed) {
  failed = false;
  if (!room_has_water(w) || (w->stflg & kInWater)) return false;
  const auto water = en01_callback(&ORVEK_EN01_CALLBACKS::gkCheckWater);
  if (!water) {
    report(w, "gkCheckWater (hitchk:5532)");
    failed = true;
    return false;
  }
  if (!water(&at)) return false;
  w->stflg |= kInWater;
  return true;
}

inline void splash(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at) {
  if (const auto effect = en01_callback(&ORVEK_EN01_CALLBACKS::ground_effect))
    effect(w, &at, 1, 1.1f, 0, 0);
  else
    report(w, "gkSetWaterSplash2 (effect)");
}

// The floor height of the work's floor; false after the report.
inline bool ground(ORVEK_ENEMY_WORK* w, float& out) {
  const auto height = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_height);
  if (!height) {
    report(w, "rom->grand[flr_no + 2]");
    return false;
  }
  out = height(w->flr_no + 2);
  return true;
}

inline void calc_model(ORVEK_ENEMY_WORK* w) {
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    report(w, "gkCalcModel (MdlPut:240)");
}

// A part leaves the view for good: its joint sinks 500 and is flagged hidden.
inline void hide_part(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, float* m) {
  m[13] -= 500.0f;
  write_joint(w, r->ow_work, r->ow_no, m);
  if (const auto flags = en01_callback(&ORVEK_EN01_CALLBACKS::joint_flags_or))
    flags(r->ow_work, r->ow_no, 0x100);
  else
    report(w, "mlwP->owP[joint].flg |= 0x100");
}

// The point `local` through matrix m.
inline NJS_VECTOR through(const float* m, const NJS_VECTOR& local) {
  NJS_VECTOR out{};
  orvek::njCalcPoint(m, local, out);
  return out;
}

// The wall and floor contact of a flying part; -1 after the report of the
// missing service, else 0 or 1.
inline std::int32_t wall_contact(ORVEK_ENEMY_WORK* w, NJS_VECTOR& at, std::uint32_t mode, float radius, float height,
                                 std::int32_t& angle, ORVEK_WALL& hit) {
  const auto reflect = en01_callback(&ORVEK_EN01_CALLBACKS::wall_hit_reflect);
  if (!reflect) {
    report(w, "gkCheckWallRefAngle (hitchk:2178)");
    return -1;
  }
  return reflect(&at, mode, radius, height, &angle, &hit) ? 1 : 0;
}

// Allocates the child's record of `bytes` when it has none; false after the report.
inline bool allocate(ORVEK_ENEMY_WORK* w, std::uint32_t bytes, const char* text) {
  if (w->exp0) return true;
  if (const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc)) w->exp0 = alloc(bytes);
  if (!w->exp0) {
    report(w, text);
    return false;
  }
  return true;
}

}  // namespace en01_sub
