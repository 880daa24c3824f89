// The routines of the enemies that crawl on floors, walls and ceilings: the
// orientation matrix of their surface, the wall under them, turning toward a
// point in the surface's frame, moving along the heading, the motion's root
// translation and the world position of a chain of model objects.
#include <cstring>

#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "enemies/en03.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace {

using orvek::NJS_VECTOR;

constexpr std::uint8_t kCrawlerListEnd = 255;
constexpr float kCrawlerWallReach = 999.0f;

}  // namespace

void gkEne03_AddNullTrans(ORVEK_ENEMY_WORK* work, const float* matrix, const float (*table)[3], std::int32_t count) {
  if (!work || !matrix || !table) return;
  // frm_no counts frames in 65536ths, so 229376, which is 3.5 frames, picks row 3. The sign is
  // tested on frm_no itself, because a small negative value would divide to 0.
  const std::int32_t i = work->frm_no / 65536;
  if (work->frm_no < 0 || i >= count) {
    orvek_enemy_report_own(work, "gkEne03_AddNullTrans: mtn[frm_no/65536] hinter der Tabelle");
    return;
  }
  NJS_VECTOR t;
  orvek::transform_vector(matrix, {table[i][0], table[i][1], table[i][2]}, t);
  work->px += t.x;
  work->pz += t.z;
}

std::int32_t gkEne03_CheckHitSide(const ORVEK_ENEMY_WORK* work, const float* matrix) {
  // Compares the hit direction with the local z axis, a right angle counting as 1. The damage code
  // stores a 1 as comb bit 0x8 and a 0 as bit 0x4.
  const float along = matrix[8] * work->dvx + matrix[9] * work->dvy + matrix[10] * work->dvz;
  return along <= 0.0f ? 1 : 0;
}

std::int32_t gkEne03_GetTurnAngle(const ORVEK_ENEMY_WORK* work, const float* matrix, const NJS_VECTOR* target,
                                  std::int32_t limit) {
  float inverse[16];
  std::memcpy(inverse, matrix, sizeof inverse);
  // A singular matrix has no frame to turn in.
  if (!orvek::matrix_invert(inverse)) return 0;
  // The vector runs from the target to the work because the heading is the negative z axis, as in
  // gkEne03_MoveAlongMatrix: a target straight ahead then lies on +z of the frame.
  NJS_VECTOR v{work->px - target->x, work->py - target->y, work->pz - target->z};
  orvek::njCalcPoint(inverse, v, v);
  const std::int32_t a = gkEne_GetVectorAngle(v.x, v.z);
  if (a > limit) return limit;
  if (a < -limit) return -limit;
  return a;
}

std::int32_t gkEne03_GetWall(ORVEK_ENEMY_WORK* work, const float* matrix) {
  if (!work || !work->svc) return -1;
  const auto line = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    orvek_enemy_report_own(work, "gkEne03_GetWall: gkCollisionCheckLine");
    return -1;
  }
  const NJS_VECTOR up{matrix[4], matrix[5], matrix[6]};
  // The line starts one unit above the body along the frame's up axis and runs 999 units back
  // through it: for an upright body at y 10 it goes from 11 to -988. The service counts walls from
  // 1, so 0 means none, and callers get an index from 0 or -1.
  const NJS_VECTOR from{work->px + up.x, work->py + up.y, work->pz + up.z};
  NJS_VECTOR to{from.x - kCrawlerWallReach * up.x, from.y - kCrawlerWallReach * up.y,
                from.z - kCrawlerWallReach * up.z};
  NJS_VECTOR normal{};
  std::int32_t number = 0;
  if (!line(1, &from, &to, &normal, 0, 0, nullptr, &number) || number == 0) return -1;
  return number - 1;
}

float gkEne03_MoveAlongMatrix(ORVEK_ENEMY_WORK* work, const float* matrix) {
  work->px -= work->spd * matrix[8];
  work->py -= work->spd * matrix[9];
  work->pz -= work->spd * matrix[10];
  return work->pz;
}

void gkEne03_SetWallMatrix(float* matrix, std::uint8_t face) {
  using orvek::Angle;
  // The old heading must be read before matrix_unit wipes it. Each case tilts the unit matrix onto
  // its face and measures the heading from the two components that lie in that face; 0x4000 is a
  // quarter turn and 0x8000 a half. An unlisted face leaves the unit matrix, without the heading.
  const float fx = matrix[8], fy = matrix[9], fz = matrix[10];
  orvek::matrix_unit(matrix);
  const auto heading = [](float a, float b) { return static_cast<Angle>(gkEne_GetVectorAngle(a, b)); };
  switch (face) {
    case 0:
      orvek::matrix_rotate_y(matrix, heading(fx, fz));
      break;
    case 1:
      orvek::matrix_rotate_y(matrix, heading(fx, fz));
      orvek::matrix_rotate_z(matrix, 0x8000);
      break;
    case 2:
      orvek::matrix_rotate_z(matrix, static_cast<Angle>(-0x4000));
      orvek::matrix_rotate_y(matrix, heading(-fy, fz));
      break;
    case 3:
      orvek::matrix_rotate_x(matrix, 0x4000);
      orvek::matrix_rotate_y(matrix, heading(fx, -fy));
      orvek::matrix_rotate_z(matrix, 0x8000);
      break;
    case 4:
      orvek::matrix_rotate_z(matrix, static_cast<Angle>(-0x4000));
      orvek::matrix_rotate_y(matrix, heading(-fy, fz));
      orvek::matrix_rotate_z(matrix, 0x8000);
      break;
    case 5:
      orvek::matrix_rotate_x(matrix, 0x4000);
      orvek::matrix_rotate_y(matrix, heading(fx, -fy));
      break;
    default:
      break;
  }
}

std::int32_t gkEne03_GetPartsPos(ORVEK_ENEMY_WORK* work, const float* matrix, const std::uint8_t* nodes,
                                 NJS_VECTOR* out) {
  if (!work || !matrix || !nodes || !out) return 0;
  float m[16];
  orvek::matrix_unit(m);
  // The position comes first, then the orientation, then for each link its offset before its own
  // angles, so an offset is read in the frame of the link before it. The translation row of the
  // product is the world position of the last link.
  orvek::matrix_translate(m, work->px, work->py, work->pz);
  orvek::matrix_multiply(m, matrix);
  const auto pose = orvek_shared_service(&ORVEK_ZONZON_SERVICES::node_pose);
  // The chain is 255-terminated; 64 links is more than any model holds.
  for (int k = 0; k < 64 && nodes[k] != kCrawlerListEnd; ++k) {
    NJS_VECTOR position{};
    std::int32_t angles[3] = {};
    // The service is tested inside the loop, so an empty chain needs none. On failure out keeps
    // its value.
    if (!pose || !pose(work, nodes[k], &position, angles)) {
      orvek_enemy_report_own(work, "gkEne03_GetPartsPos: mlwP->objP[n].pos/.ang");
      return 0;
    }
    orvek::matrix_translate(m, position.x, position.y, position.z);
    orvek::matrix_rotate_zxy(m, static_cast<orvek::Angle>(angles[0]), static_cast<orvek::Angle>(angles[1]),
                             static_cast<orvek::Angle>(angles[2]));
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}
