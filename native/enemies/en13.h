#pragma once
// Enemy family 13: the hatch creature. A large creature that does not walk,
// built at its first tick from child works: a body and three hatches, six
// further body parts (family-18 works), a tentacle (child routine 31,
// gkEne13B), the family-14 part of the room and up to twelve small family-30
// creatures. It lets the family-14 part strike, sends a family-30 creature
// out of a hatch or lets the tentacle strike out of one; the player the
// tentacle strikes is held and moved by this module. Its hit points fall only
// through hits on its parts; crossing 600, 400, 200 and 0 throws it into its
// damage state, and in its death state it shrinks away.
//
// The module reaches the host through the work's table, its module table
// ORVEK_EN13_SERVICES and the shared routines; family 18 calls back through
// the four entries below. A missing service is reported through slot 0 of
// the work's table and the step ends; a work without a table reports nothing.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

namespace orvek {
struct PlayerAsset;
}

// The creature's extension (exp0, 264 bytes).
struct ORVEK_EN13_WORK {
  ORVEK_ENEMY_WORK* body;           // family-18 work of type 0
  ORVEK_ENEMY_WORK* hatch[3];       // family-18 works of types 1, 2 and 3
  ORVEK_ENEMY_WORK* part[6];        // family-18 works of types 4 to 9
  ORVEK_ENEMY_WORK* small[12];      // the family-30 works tied to the creature
  std::int32_t small_count;         // 0 to 12
  std::int32_t spare_180;
  ORVEK_ENEMY_WORK* tail_part;      // the family-14 work tied to the creature
  std::int32_t hatch_no;            // the selected hatch: -1 none, else 0 to 2
  std::int32_t release_pause;       // counter A: 15 after a release
  std::int32_t attack_pause;        // counter B: 30 after an attack
  std::int32_t strike_timer;        // counter C: 45, or 10 when the player is far
  ORVEK_ENEMY_WORK* tentacle;       // the tentacle child work
  float shake;                      // camera shake amplitude
  std::int32_t tentacle_no;         // 0 to 5: the kind of the next tentacle strike
  std::uint8_t spare_224[40];
};
static_assert(sizeof(ORVEK_EN13_WORK) == 264);
static_assert(offsetof(ORVEK_EN13_WORK, small_count) == 176 && offsetof(ORVEK_EN13_WORK, tentacle) == 208);

// The tentacle's extension (exp0, 516 bytes).
struct ORVEK_EN13B_WORK {
  std::uint32_t wall[32];           // the moving wall of model node i
  float node[32][3];                // world position of node i before the motion step
  std::int32_t wall_count;          // nodes whose walls are on, 0 to 15
};
static_assert(sizeof(ORVEK_EN13B_WORK) == 516);

// Dispatch slot 13.
void gkEne13(ORVEK_ENEMY_WORK* work);
void gkEne13_Init(ORVEK_ENEMY_WORK* work);
void gkEne13_Move(ORVEK_ENEMY_WORK* work);
void gkEne13_BrainType0(ORVEK_ENEMY_WORK* work);
void gkEne13_BrainType1(ORVEK_ENEMY_WORK* work);
void gkEne13_MV01(ORVEK_ENEMY_WORK* work, std::int32_t tentacle);
void gkEne13_MV02(ORVEK_ENEMY_WORK* work);
void gkEne13_InitDamage(ORVEK_ENEMY_WORK* work);
void gkEne13_Damage(ORVEK_ENEMY_WORK* work);
void gkEne13_Finish(ORVEK_ENEMY_WORK* work);
void gkEne13_PlayerControl(ORVEK_ENEMY_WORK* work);
ORVEK_ENEMY_WORK* gkEne13_MakeChild(ORVEK_ENEMY_WORK* parent, std::int32_t id, std::int32_t type, std::int32_t part,
                                    ORVEK_ENEMY_WORK* link);
// 1 with the hatch toward the player in *out; 0 without the random service.
std::int32_t gkEne13_PickHatch(ORVEK_ENEMY_WORK* work, float player_x, float player_z, std::int32_t* out);
// True when any hatch has mode2 4 or 5.
bool gkEne13_HatchAttacking(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne13_GetFrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion);
std::int32_t gkEne13_GetObjCount(ORVEK_ENEMY_WORK* work);

// The entries family 18 calls (its module table's slots 3 to 6).
std::int32_t gkEne13_GetHatchNo(ORVEK_ENEMY_WORK* work, std::int32_t* out);
std::int32_t gkEne13_GetTentaNo(ORVEK_ENEMY_WORK* work, std::int32_t* out);
void gkEne13_PutAttacker(ORVEK_ENEMY_WORK* work, std::int32_t hatch);
void gkEne13_Tentacle(ORVEK_ENEMY_WORK* work, std::int32_t kind);

// Child routine 31: the tentacle.
void gkEne13B(ORVEK_ENEMY_WORK* work);
void gkEne13B_Init(ORVEK_ENEMY_WORK* work);
void gkEne13B_MV01(ORVEK_ENEMY_WORK* work);
void gkEne13B_TentacleHit(ORVEK_ENEMY_WORK* work, std::int32_t node);
// Moves the held walls with the nodes; with the walls let go, switches off
// those of the first `count` nodes.
void gkEne13B_UpdateWalls(ORVEK_ENEMY_WORK* work, std::int32_t count);
void gkEne13B_ClearWalls(ORVEK_ENEMY_WORK* work, std::int32_t count);

// Family 18: the creature's hatches (types 0 to 3) and hit targets (types 4
// to 9), dispatch slot 18 (en18.cpp).
struct ORVEK_EN18 {
  const orvek::PlayerAsset* part[3];  // the work's model parts 0 to 2
  std::int32_t mwal_no;  // the hatch's moving wall, -1 none
  std::int32_t spare;
};
static_assert(sizeof(ORVEK_EN18) == 32);
void gkEne18(ORVEK_ENEMY_WORK* work);
void gkEne18_Init(ORVEK_ENEMY_WORK* work);
// Opens the hatch as an attacker hatch (2) or tentacle hatch (4, 5).
void gkEne18_OpenHatch(ORVEK_ENEMY_WORK* work, std::int32_t mode2);
// Makes part 0 the current object list again; 1 on success.
std::int32_t gkEne18_RestoreObj(ORVEK_ENEMY_WORK* work);
void gkEne18_WallOff(ORVEK_ENEMY_WORK* work);
// A blood point of the joint's row with its spread; 1 with *out written.
std::int32_t gkEne18_PickPoint(ORVEK_ENEMY_WORK* work, std::int32_t row, orvek::NJS_VECTOR* out);
// The hit handling of a part of the creature: the damage, or -1.
std::int32_t gkEne18_HitMark(ORVEK_ENEMY_WORK* work);

// Family 30: the creature's small attackers, dispatch slot 30 (en30.cpp).
struct ORVEK_EN30 {
  float obj_pos[20][3];    // the first 20 object positions of the grown model
  std::int32_t brain_ct;   // ticks until the brain acts again
  float pl_dist;           // horizontal distance to the player
  std::int32_t obj_n;      // positions saved, -1 when saving failed
};
static_assert(sizeof(ORVEK_EN30) == 252);
void gkEne30(ORVEK_ENEMY_WORK* work);
void gkEne30_Init(ORVEK_ENEMY_WORK* work);
void gkEne30_BR00(ORVEK_ENEMY_WORK* work);
void gkEne30_MV01(ORVEK_ENEMY_WORK* work);
void gkEne30_MV02(ORVEK_ENEMY_WORK* work);
void gkEne30_MV03(ORVEK_ENEMY_WORK* work);
void gkEne30_MV04(ORVEK_ENEMY_WORK* work);
void gkEne30_MV05(ORVEK_ENEMY_WORK* work);
void gkEne30_MV06(ORVEK_ENEMY_WORK* work);
void gkEne30_MV07(ORVEK_ENEMY_WORK* work);
void gkEne30_DamageInit(ORVEK_ENEMY_WORK* work);
void gkEne30_DD00(ORVEK_ENEMY_WORK* work);
void gkEne30_DD01(ORVEK_ENEMY_WORK* work);
// Heights of objects 5 to 15 in both models: saved height x weight / 1000.
void gkEne30_SetMorph(ORVEK_ENEMY_WORK* work);
void gkEne30_SetFluidEffect(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* at, const orvek::NJS_VECTOR* speed,
                            std::int32_t kind, float scale);
void gkEne30_CallSE(ORVEK_ENEMY_WORK* work, std::int32_t code);

namespace en13 {
// The held player's motions by ply_id (columns 0 to 7).
extern const std::int32_t kPlayerMotions[3][8];
// The hatch placements: offsets in the creature's model space and angles.
extern const float kHatchOffsets[3][3];
extern const std::int32_t kHatchAngles[3];
// The held player's root travel rows: T0 and T1 of 20 rows, T2 of 52 (id 0)
// or 50 (ids 1 and 2).
struct Travel {
  float row[52][3];
  std::int32_t rows;
};
const Travel& travel(std::int32_t table, std::int32_t ply_id);
// The tentacle's strike motions by tentacle number.
extern const std::int32_t kStrikeMotions[6];
}  // namespace en13

namespace en30 {
// The small attacker's hit points, picked by int(16u) at init.
inline constexpr std::int32_t kHitPoints[16] = {5, 5, 5, 5, 5, 5, 5, 5, 15, 15, 15, 15, 15, 15, 20, 20};
}  // namespace en30
