#pragma once
// Enemy family 16: the laser-sight gunman. A stationary gunman whose laser
// sight (effect 270) draws a beam towards an aim point that drifts after the
// player's chest with a little jitter; when the beam rests on the player it
// fires a volley of up to seven shots, each taking a share of the player's
// hit points, or striking the wall with sparks and a splash when the beam
// misses. Type 0 keeps its laser on and never fires; any other type watches
// an enemy floor area of parameter 16 and opens fire while the player stands
// in it.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en16_set_services; every missing slot,
// record or read is reported through slot 0 of the work's table and the step
// that needed it is skipped. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// The family's record (exp0), 104 bytes from the allocation service.
struct ORVEK_EN16 {
  std::int32_t laser;               // the laser's effect slot + 1; 0 none
  orvek::NJS_VECTOR eff_pos[8];     // the latest beam ends, newest first
  std::int32_t eff_pos_count;       // at most 7
};
static_assert(sizeof(ORVEK_EN16) == 104);
static_assert(offsetof(ORVEK_EN16, eff_pos_count) == 100);

namespace orvek {
struct CollisionWall;  // what the wall test (module slot 5) takes
}  // namespace orvek

// What the laser read (module slot 1) hands back.
struct ORVEK_EN16_LASER {
  std::int32_t mode;             // 0 new, 1 hidden, 2 shown
  std::int32_t part;             // the player's body part the beam touches, -1 none
  orvek::NJS_VECTOR end;         // where the beam ends
  orvek::NJS_VECTOR wall_hit;    // where it met a wall
  const void* wall;              // the wall it met, or null
};
static_assert(sizeof(ORVEK_EN16_LASER) == 40);
static_assert(offsetof(ORVEK_EN16_LASER, wall) == 32);

// Dispatch slot 16.
void gkEne16(ORVEK_ENEMY_WORK* work);
void gkEne16_Init(ORVEK_ENEMY_WORK* work);
void gkEne16_Move(ORVEK_ENEMY_WORK* work);
void gkEne16_SearchPlayer(ORVEK_ENEMY_WORK* work);
void gkEne16_SetLaser(ORVEK_ENEMY_WORK* work, std::int32_t mode);
void gkEne16_MV00(ORVEK_ENEMY_WORK* work);
void gkEne16_MV01(ORVEK_ENEMY_WORK* work);
void gkEne16_MV02(ORVEK_ENEMY_WORK* work);
// The player's hit points after one shot (-1: the volley ends).
std::int32_t orvek_en16_shot_hp(std::int32_t hp);

// The laser's calls into the family: a beam end pushed in front of the
// history (a null work does nothing), and the history itself.
void gkEne16_AddEffPos(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point);
std::int32_t gkEne16_EffPosCount(const ORVEK_ENEMY_WORK* work);
const orvek::NJS_VECTOR* gkEne16_EffPosList(const ORVEK_ENEMY_WORK* work);
