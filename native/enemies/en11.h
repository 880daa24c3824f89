#pragma once
// Enemy family 11: the searchlight. A body fixed to the ceiling or to a wall
// crawls along its surface, sweeps the beam of its linked searchlight effect
// across the room, turns at the surface's edges with the light closed, and
// raises the alarm (flag selector 1, mask 1) when the beam catches the
// player; a second light joins an alarm already raised once its own light is
// fully open. It has no hit points, attacks or damage.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en11_set_services; every missing slot,
// record or read is reported through slot 0 of the work's table and the
// routine returns 0 (failed) for that tick. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_work.h"

// The family's record (exp0), 164 bytes from the allocation service.
struct ORVEK_EN11 {
  float mtx[16];            // row 0 side, row 1 away from the surface, row 2 back; crawls along -row 2
  std::uint8_t found;       // the beam caught the player, or the light joined a raised alarm
  std::uint8_t pad_65[3];
  std::int32_t wall_no;     // wall number of the last ground snap
  std::int32_t dir;         // 0 straight on, 1 right, 2 back, 3 left
  std::int32_t light_slot;  // the linked searchlight effect, -1 none
  ORVEK_WALL wall;          // the wall the last snap met
  std::uint32_t wall_spare[8];
  std::uint8_t on_surface;  // the last snap met a surface
  std::uint8_t ready;       // the init has finished
  std::uint8_t pad_130[2];
};
static_assert(sizeof(ORVEK_EN11) == 164);
static_assert(offsetof(ORVEK_EN11, found) == 64 && offsetof(ORVEK_EN11, wall_no) == 68);
static_assert(offsetof(ORVEK_EN11, light_slot) == 76 && offsetof(ORVEK_EN11, wall) == 80);
static_assert(offsetof(ORVEK_EN11, on_surface) == 160 && offsetof(ORVEK_EN11, ready) == 161);

// The linked light's state as module slots 2 and 3 read and write it.
struct ORVEK_EN11_LIGHT {
  std::uint32_t mode;         // low byte: 0 reset, 1 opening, 2 fully open, 3 closing
  std::uint32_t found;        // the fully open beam touched the player
  std::int32_t cone;          // current cone angle
  std::int32_t cone_target;   // the cone it opens to
};
static_assert(sizeof(ORVEK_EN11_LIGHT) == 16);

// The effect request module slot 1 takes: the id, a count word and, unused
// here, type, position, scale and heading.
struct ORVEK_EN11_EFFECT_REQUEST {
  std::uint16_t id;
  std::uint16_t pad_2;
  std::uint32_t count;
  std::uint16_t type;
  std::uint8_t word3;
  std::uint8_t pad_11;
  float position[3];
  float scale[3];
  std::int32_t ay;
};
static_assert(sizeof(ORVEK_EN11_EFFECT_REQUEST) == 40);

// Turn of state 3 by direction: the step per tick and the timer.
struct ORVEK_EN11_TURN {
  std::int16_t step;
  std::int16_t timer;
};
const ORVEK_EN11_TURN* orvek_en11_turn_table();  // 4 rows, by dir

// Dispatch slot 11.
void gkEne11(ORVEK_ENEMY_WORK* work);
// Each of these is 1 on success, 0 after a report.
std::int32_t gkEne11_Init(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_SetGround(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_BR00(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_MoveMode2(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_MV03(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_MV06(ORVEK_ENEMY_WORK* work, std::int32_t kind);
std::int32_t gkEne11_MV09(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_SelectDir(ORVEK_ENEMY_WORK* work, std::int32_t* dir);
// Aims the beam (pan node 2, tilt node 3) along the world direction v, at
// once (steps 0) or one step of `steps` towards it.
std::int32_t gkEne11_CameraSet(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* v, std::int32_t steps);
// The angle whose sine goes with a and cosine with b (0 for (0, 0)).
std::int32_t gkEne11_GetAngle(float a, float b);
std::int32_t gkEne11_GetBaseDir(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
// Requests 0 open, 1 close, 2 reset, 3 fully open; above 3 do nothing.
std::int32_t gkEne11_LightControl(ORVEK_ENEMY_WORK* work, std::int32_t request);
void gkEne11_LoopSe(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne11_CollisionWalls(ORVEK_ENEMY_WORK* work);
// Keeps the body on its surface at the surface's edges.
std::int32_t gkEne03_GetWallDir(ORVEK_ENEMY_WORK* work);
