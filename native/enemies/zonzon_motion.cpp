/*
 * Switches a work's motion and shifts a work or the player by root translation, which comes from
 * two sources. The gkEne_AddNullTrans routines settle on an angle and leave it to
 * gkEne_AddNullTransCore to pick a table entry by the current frame, turn it and add x and z.
 * gkEne_ApplyRootOffset instead takes the difference of two root keys from gkEne_GetTranslateDelta
 * and carries it through the work's pose matrix.
 */
#include "enemies/zonzon_motion.h"

#include <cmath>

#include "assets/matrix.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

constexpr std::int32_t kOneFrame = 0x10000;

// The table entry of a 16.16 frame position (the quotient truncated toward
// zero), or null outside the table.
const NJS_VECTOR* entry_at(const NJS_VECTOR* table, std::int32_t length, std::int32_t frm_no) {
  // 0x28000 gives index 2. Negative positions above -0x10000 truncate to 0 and so use the first
  // entry.
  const std::int32_t index = frm_no / kOneFrame;
  if (!table || index < 0 || index >= length) return nullptr;
  return table + index;
}

}  // namespace

std::int32_t gkEne_ChangeMotion(ORVEK_ENEMY_WORK* work, std::int32_t m, std::int32_t f, std::int32_t h) {
  if (!work) return -1;
  // Set before the early return, so a motion halted with mtn_add 0 runs on when the same m is
  // requested, without its frame being reset.
  work->mtn_add = kOneFrame;
  if (work->mtn_no == m) return -1;
  work->flg &= ~(0x40000u | 0x2000000u);
  work->mtn_no = m;
  work->frm_no = f;
  work->hokan_count = h;
  work->hokan_rate = 0;
  work->mtn_md = 0x20;
  return 0;
}

void gkEne_AddNullTrans(ORVEK_ENEMY_REF owner, const NJS_VECTOR* table, std::int32_t length) {
  static constexpr const char* kText = "zonzon1:668 Spielerbesitzer";
  if (owner.player) {
    const auto player_get = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_get);
    ORVEK_ENEMY_PLAYER player{};
    if (!player_get || !player_get(&player)) {
      orvek_zonzon_report("zonzon1:668 plp->ay/frm_no");
      return;
    }
    gkEne_AddNullTransCore(owner, player.ay, table, length, kText);
    return;
  }
  if (!owner.work) {
    orvek_zonzon_report("zonzon1:668 epw->ay");
    return;
  }
  gkEne_AddNullTransCore(owner, owner.work->ay, table, length, kText);
}

void gkEne_AddNullTransDir(ORVEK_ENEMY_REF owner, std::int32_t angle, const NJS_VECTOR* table, std::int32_t length) {
  gkEne_AddNullTransCore(owner, angle, table, length, "zonzon1:683 Spielerbesitzer");
}

void gkEne_AddNullTransCore(ORVEK_ENEMY_REF owner, std::int32_t angle, const NJS_VECTOR* table, std::int32_t length,
                            const char* text) {
  if (owner.player) {
    const auto player_get = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_get);
    const auto player_set = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_set);
    ORVEK_ENEMY_PLAYER player{};
    const NJS_VECTOR* entry = nullptr;
    // player_set is checked before anything is computed, since the step could not be stored
    // without it. A missing service, a failed read and a frame outside the table all leave entry
    // null and share one report.
    if (player_get && player_set && player_get(&player)) entry = entry_at(table, length, player.frm_no);
    if (!entry) {
      orvek_zonzon_report(text);
      return;
    }
    const NJS_VECTOR step = orvek_enemy_turned_y(*entry, angle);
    // The whole player record is read, changed in x and z and written back, so the other fields
    // return as they were read.
    player.px += step.x;
    player.pz += step.z;
    player_set(&player);
    return;
  }
  ORVEK_ENEMY_WORK* work = owner.work;
  const NJS_VECTOR* entry = work ? entry_at(table, length, work->frm_no) : nullptr;
  if (!entry) {
    orvek_zonzon_report(text);
    return;
  }
  const NJS_VECTOR step = orvek_enemy_turned_y(*entry, angle);
  work->px += step.x;
  work->pz += step.z;
}

std::int32_t gkEne_GetTranslateDelta(ORVEK_ENEMY_WORK* work, std::int32_t f, std::int32_t keep_y, NJS_VECTOR* out,
                                     const char* text) {
  if (!work || !out) {
    orvek_zonzon_report(text);
    return 0;
  }
  // A motion halted on frame f has already covered this step; without the test each further call
  // would move the work again.
  if (work->mtn_add == 0 && work->frm_no / kOneFrame == f) return 0;
  const auto root_key = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!root_key) {
    orvek_enemy_report(work, text);
    return 0;
  }
  NJS_VECTOR p1{};
  if (!root_key(work, work->mtn_no, f, &p1)) {
    orvek_enemy_report(work, text);
    return 0;
  }
  // With root z at 10 on frame 4 and 12 on frame 5, f = 5 gives a z of 2.
  NJS_VECTOR delta = p1;
  if (f != 0) {
    NJS_VECTOR p0{};
    if (!root_key(work, work->mtn_no, static_cast<std::int32_t>(static_cast<std::uint32_t>(f) - 1u), &p0)) {
      orvek_enemy_report(work, text);
      return 0;
    }
    delta = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  }
  if (!keep_y) delta.y = 0.0f;
  *out = delta;
  return 1;
}

void gkEne_ApplyRootOffset(ORVEK_ENEMY_WORK* work, std::int32_t f, std::int32_t keep_y) {
  // Left unset on purpose: it is read only after the call has returned 1, which means it was
  // written.
  NJS_VECTOR delta;
  if (!gkEne_GetTranslateDelta(work, f, keep_y, &delta, "zonzon:209 md2P->p[0]")) return;
  float m[16];
  orvek_enemy_pose_matrix(work, m);
  NJS_VECTOR moved;
  orvek::njCalcPoint(m, delta, moved);
  // The transformed point is already a position, so it is assigned and not added. The 0.001 added
  // to the height below keeps a value just under a hundredth from dropping a step: 1.2299999
  // becomes 123.1 after scaling and is cut to 1.23, not 1.22.
  work->px = moved.x;
  work->pz = moved.z;
  // The height is kept to whole hundredths, truncated toward zero.
  work->py = std::trunc((moved.y + 0.001f) * 100.0f) / 100.0f;
}
