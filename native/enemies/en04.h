#pragma once
// Enemy family 04: a shambling body that stands, wanders, searches and
// chases the player, leaps at it and swipes at close range, grabs and bites,
// kills with a fatal grab and then feeds, pushes through wire fences, climbs
// stairs between floor levels and can come out of stairwells.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the ORVEK_EN04_SERVICES pair bound with orvek_en04_set_services; every
// missing slot, record or read is reported through slot 0 of the work's
// table and the step is skipped, to run again on the next tick. Nothing here
// throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The family's extension record (exp0), 144 bytes asked for, cleared at init.
struct ORVEK_EN04 {
  std::uint8_t sight;          // bits 0..4 tick 0..15, 0x20 seen now, 0x40 saw (latched), 0x80 not a latch tick
  std::uint8_t spare_1;
  std::uint16_t wall_history;  // bit 0 this tick, bits 1..3 the three before
  std::uint32_t state;
  std::int32_t cool_down;      // ticks before the next fire or acid effect
  std::int32_t head;           // head turn, +-4096
  float dist;                  // planar distance to the player's node 1
  float target[3];
  float hold[3];               // where a held player stands; also the stair-start position
  std::int32_t wall_now;
  std::int32_t stair_used;
  std::int32_t wall_between;
  std::uint32_t vspeed_word;   // the vertical speed; the escape state while escaping
  std::int32_t esc_count;
  std::int32_t esc_timer;
  ORVEK_WALL stair;
  std::int32_t stair_index;
  std::uint8_t wall_attr;
  std::uint8_t wall_seen;
};

static_assert(sizeof(ORVEK_EN04) <= 144);
static_assert(offsetof(ORVEK_EN04, state) == 4);
static_assert(offsetof(ORVEK_EN04, stair) == 68);
static_assert(offsetof(ORVEK_EN04, wall_seen) == 121);

inline constexpr std::uint32_t kEn04RecordSize = 144;

// The room object view of ORVEK_EN04_SERVICES slots 27 and 28.
struct ORVEK_EN04_OBJECT {
  std::uint32_t flags;   // bit 0 live
  std::uint32_t flags2;  // bit 0 shake or swing requested
  std::int16_t kind;     // 52 wire fence
  std::uint8_t active;
  std::uint8_t state;
  std::int32_t step;
  float x, y, z;
  std::int32_t angle, angle2;
};
static_assert(sizeof(ORVEK_EN04_OBJECT) == 36);

// Dispatch slot 4.
void gkEne04(ORVEK_ENEMY_WORK* work);

// ---- Core ----
void gkEne04_Init(ORVEK_ENEMY_WORK* work);
void gkEne04_Main(ORVEK_ENEMY_WORK* work);
void gkEne04_MotionStep(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne04_StartMotion(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame,
                                 std::int32_t blend);
bool gkEne04_MotionEnd(ORVEK_ENEMY_WORK* work);
void gkEne04_Collision(ORVEK_ENEMY_WORK* work);
void gkEne04_Sight(ORVEK_ENEMY_WORK* work);
void gkEne04_SetHeadAngle(ORVEK_ENEMY_WORK* work, std::int32_t angle);
void gkEne04_ShakeWire(ORVEK_ENEMY_WORK* work, std::int32_t object);
std::int32_t gkEne04_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t node, orvek::NJS_VECTOR* out);
std::int32_t gkEne04_GetPlayerJointPos(ORVEK_ENEMY_WORK* work, std::int32_t node, orvek::NJS_VECTOR* out);
void gkEne04_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t code);
std::int32_t gkEne04_CheckFloorNum(ORVEK_ENEMY_WORK* work, float height);
void gkEne04_ClrUseKaidan(ORVEK_ENEMY_WORK* work);

// ---- Damage and death ----
void gkEne04_DamageCheck(ORVEK_ENEMY_WORK* work);
void gkEne04_Damage(ORVEK_ENEMY_WORK* work);
void gkEne04_DG00(ORVEK_ENEMY_WORK* work);
void gkEne04_DG01(ORVEK_ENEMY_WORK* work);
void gkEne04_DD00(ORVEK_ENEMY_WORK* work);

// ---- Attacks and grabs ----
std::int32_t gkEne04_AttackHit(ORVEK_ENEMY_WORK* work, std::int32_t allow_grab);
std::int32_t gkEne04_CalcPartsPos(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
void gkEne04_NG00(ORVEK_ENEMY_WORK* work);
void gkEne04_NG01(ORVEK_ENEMY_WORK* work);
void gkEne04_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne04_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);

// ---- Movement ----
void gkEne04_Move(ORVEK_ENEMY_WORK* work);
void gkEne04_MoveType0(ORVEK_ENEMY_WORK* work);
void gkEne04_Brain(ORVEK_ENEMY_WORK* work);
void gkEne04_MoveMode2(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne04_AtariCheck2(ORVEK_ENEMY_WORK* work, std::int32_t random);
std::int32_t gkEne04_FindFloorArea(ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t floor, std::int32_t kind,
                                   ORVEK_WALL* out, std::int32_t* index);
std::int32_t gkEne04_FindStairExit(ORVEK_ENEMY_WORK* work, std::int32_t kind, std::int32_t prm3, ORVEK_WALL* out);
std::int32_t gkEne04_KaidanCheck(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne04_PlayerDist(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne04_Escape(ORVEK_ENEMY_WORK* work, std::int32_t limit, std::int32_t step);
std::int32_t gkEne04_CheckWallType(ORVEK_ENEMY_WORK* work, std::int32_t angle, float distance, std::int32_t* out);
std::int32_t gkEne04_CheckSides(ORVEK_ENEMY_WORK* work, float distance, std::int32_t value, std::int32_t* out);
void gkEne04_SetWalkMotion(ORVEK_ENEMY_WORK* work, std::int32_t turn);
void gkEne04_ResumeChase(ORVEK_ENEMY_WORK* work, float x, float z);

// The module state shared by every family-04 work.
std::uint32_t orvek_en04_stair_used_mask();
std::uint32_t orvek_en04_module_flags();

// ---- The family's tables (read by the table probe) ----
namespace en04 {

struct WeaponRow {
  std::uint8_t effects, normal_type, alive_blood, strong_type, strong_blood;
};
struct JointRow {
  std::uint32_t joint;
  float offset[3];
  float spread[2];
  float param[2];
};
static_assert(sizeof(JointRow) == 32);
struct EventRow {
  std::int32_t motion;
  std::int32_t pairs[4][2];  // frame and code (or strength); a frame of -1 ends them
};
struct PoolBlock {
  float values[12];
  std::uint32_t words[4];
};
struct ShakeRow {
  float y, distance, unused;
};

extern const WeaponRow kWeaponDamage[22];
extern const JointRow kHitJoints[18];
extern const PoolBlock kBloodPool;
extern const std::uint8_t kShadowNodes[6];
extern const std::int16_t kPartTable[16][3];
extern const std::uint8_t kNodeOrder[20];
extern const std::uint8_t kNodeBytes[8];
extern const EventRow kSoundEvents[30];
extern const EventRow kVibrationEvents[6];
extern const ShakeRow kShakeTable[10];
extern const std::int32_t kStairAngles[4];
extern const std::int32_t kPlayerMotionBase[4];
extern const std::uint8_t kAttackChain[7];

}  // namespace en04
