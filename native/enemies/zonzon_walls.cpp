/*
 * Turns questions about the room's walls and floors into small integer answers. The wall routines
 * with "Ahead" in their name, and the plain side-wall one, only choose a start point; they all end
 * in one probe routine that turns an angle and distance into a position and asks the wall service.
 * The two step routines instead run the step raise and a wall check with changed work fields, then
 * put those fields back. Services are looked up on each call, and a missing one is reported and
 * counts as no hit.
 */
#include "enemies/zonzon_walls.h"

#include "assets/angles.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

// Any nonzero wall type counts as a hit and the type itself is dropped: types 3 and 0 give 1,
// types 0 and 3 give -1.
std::int32_t side_result(std::int32_t left, std::int32_t right, std::int32_t both) {
  if (left && right) return both;
  if (left) return 1;
  if (right) return -1;
  return 0;
}

// Runs the step raise on the work; false after the report.
void step_raise(ORVEK_ENEMY_WORK* work, const char* text) {
  if (const auto raise = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_trigger_check))
    raise(work);
  else
    orvek_enemy_report(work, text);
}

}  // namespace

std::int32_t gkEne_CheckWallTypeAt(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t a, float d) {
  const auto wall_type = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::wall_in_way);
  // A null point takes the same way out as a missing service. The wrappers below pass one when
  // they have no work, which returns before work->ay is read.
  if (!wall_type || !point) {
    orvek_enemy_report(work, "zonzon:1279 hitchk gkCheckWallType");
    return 0;
  }
  // The sum is made unsigned so that a negative turn wraps instead of overflowing, then cut to 16
  // bits: ay 0x1000 with a = -0x4000 gives 0xD000.
  const std::int32_t t = static_cast<std::int32_t>((static_cast<std::uint32_t>(work->ay) + static_cast<std::uint32_t>(a)) & 0xFFFFu);
  // Angle 0 points toward -z and 0x4000 toward -x, so from (10, 0, 10) with d = 5 at angle 0 the
  // probe lands on (10, 0, 5). The height is kept.
  const NJS_VECTOR probe{point->x - orvek::angle_sin(t) * d, point->y, point->z - orvek::angle_cos(t) * d};
  return wall_type(&probe, work->flg, work->wall_r, work->wall_h);
}

std::int32_t gkEne_CheckWallAhead(ORVEK_ENEMY_WORK* work, std::int32_t a, float d) {
  if (!work) return gkEne_CheckWallTypeAt(work, nullptr, a, d);
  const NJS_VECTOR ground{work->px + work->aox, work->py, work->pz + work->aoz};
  return gkEne_CheckWallTypeAt(work, &ground, a, d);
}

std::int32_t gkEne_CheckSideWallsAt(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, float d, std::int32_t both) {
  // Both sides are probed even when the first hits, since `both` needs the two answers.
  const std::int32_t left = gkEne_CheckWallTypeAt(work, point, -0x4000, d);
  const std::int32_t right = gkEne_CheckWallTypeAt(work, point, 0x4000, d);
  return side_result(left, right, both);
}

std::int32_t gkEne_CheckSideWalls(ORVEK_ENEMY_WORK* work, float d, std::int32_t both) {
  if (!work) return gkEne_CheckSideWallsAt(work, nullptr, d, both);
  const NJS_VECTOR position{work->px, work->py, work->pz};
  return gkEne_CheckSideWallsAt(work, &position, d, both);
}

std::int32_t gkEne_CheckSideWallsAhead(ORVEK_ENEMY_WORK* work, float d, std::int32_t both) {
  if (!work) return gkEne_CheckSideWallsAt(work, nullptr, d, both);
  const NJS_VECTOR ground{work->px + work->aox, work->py, work->pz + work->aoz};
  return gkEne_CheckSideWallsAt(work, &ground, d, both);
}

std::int32_t gkEne_CheckStepWall(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* trial, NJS_VECTOR* out, float radius,
                                 float height) {
  if (!work || !trial) return 0;
  // The services work on the fields of the work itself, so the trial is written into it and these
  // six values are put back at the end.
  const float px = work->px, py = work->py, pz = work->pz;
  const std::uint32_t flg = work->flg;
  const float wall_r = work->wall_r, wall_h = work->wall_h;
  work->px = trial->x;
  work->py = trial->y;
  work->pz = trial->z;
  // Bit 0x100 is off for the raise and the wall check alike. Restoring the whole word later also
  // drops flag changes made during the trial.
  work->flg &= ~0x100u;
  work->wall_r = radius;
  work->wall_h = height;
  step_raise(work, "zonzon:1173 hitchk:5391 Stufenanhebung");
  if (const auto walls = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::work_check_walls))
    walls(work);
  else
    orvek_enemy_report(work, "zonzon:1173 hitchk gkCheckWall");
  // The push must be measured before the position is restored. With trial x 10 and px left at
  // 10.5, moved.x is 0.5 and the result 1.
  const NJS_VECTOR moved{work->px - trial->x, work->py - trial->y, work->pz - trial->z};
  work->px = px;
  work->py = py;
  work->pz = pz;
  work->flg = flg;
  work->wall_r = wall_r;
  work->wall_h = wall_h;
  if (out) *out = moved;
  return moved.x != 0.0f || moved.z != 0.0f ? 1 : 0;
}

std::int32_t gkEne_CheckStepWallType(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, const NJS_VECTOR* from,
                                     NJS_VECTOR* out, float radius, float height) {
  if (!work || !point || !from) return 0;
  // The extended check may move the probe, so it gets a copy; the type query and the difference
  // below still need the original point.
  NJS_VECTOR probe = *point;
  const std::uint32_t flg = work->flg;
  work->flg &= ~0x100u;
  step_raise(work, "zonzon:1222 hitchk:5391 Stufenanhebung");
  std::int32_t hit = 0;
  if (const auto extended = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::work_move_to))
    hit = extended(work, &probe, from, radius, height, static_cast<std::int32_t>(work->flg));
  else
    orvek_enemy_report(work, "zonzon:1222 hitchk gkCheckWallEx");
  std::int32_t result = 0;
  if (hit) {
    // The type is asked at the requested point, not at the moved probe, and while bit 0x100 is
    // still off, so flg is restored only afterwards.
    if (const auto wall_type = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::wall_in_way))
      result = wall_type(point, work->flg, radius, height);
    else
      orvek_enemy_report(work, "zonzon:1222 hitchk gkCheckWallType");
  }
  work->flg = flg;
  if (out) *out = {probe.x - point->x, probe.y - point->y, probe.z - point->z};
  return result;
}

std::int32_t gkEne_CheckFloorAt(std::int32_t key, float x, float z, std::int32_t floor, std::int32_t low,
                                std::int32_t high) {
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_refresh);
  if (!count) {
    orvek_enemy_report(nullptr, "zonzon:373 rom->flr_n/sys->mflr_n");
    return 0;
  }
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_read);
  const std::int32_t n = count();
  for (std::int32_t i = 0; i < n; ++i) {
    // Tested inside the loop, so an empty floor list returns 0 without a report.
    if (!read) {
      orvek_enemy_report(nullptr, "zonzon:373 rom->flrp/sys->mflrp");
      return 0;
    }
    ORVEK_WALL r{};
    // A failed read ends the whole search, not just this record.
    if (!read(i, &r)) return 0;
    if ((r.flags & 0x1u) && r.shape == 2 && r.kind == floor && r.group1 >= low && r.group1 <= high && r.x <= x &&
        x <= r.x + r.width && r.z <= z && z <= r.z + r.depth && r.floor == key)
      return 1;
  }
  return 0;
}
