#pragma once
// Enemy family 21: a small, fast biter. It scuttles along the room's route
// toward the player with a rocking gait, leaving marks (effect 396) and
// raising sparks (effect 399), turns away from walls and, reaching the
// player from the front, latches on: one bite on the fourth tick of the
// grab, a struggle under sparks, and the player let go on the sixteenth,
// after which no biter of the room bites for 35 ticks. It dies in the
// family's three death motions in turn, leaving a blood pool. Type 1 only
// idles; type 2 raises marks while an event drives it.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// shared table and the module table bound with orvek_en21_set_services;
// every missing slot, record or read is reported through slot 0 of the
// work's table (or the shared table's) and the step is skipped or takes a
// neutral value. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "effects/effect_compact_work.h"
#include "enemies/enemy_work.h"

// The family's record (exp0), 24 bytes from the allocation service.
struct ORVEK_EN21 {
  float pl_dist;              // horizontal distance to the player (999 at init)
  std::int32_t pl_dir;        // the player's bearing against the walking direction
  float tgt_x, tgt_y, tgt_z;  // the steering target (y: the player's height)
  std::uint8_t in_front;      // 1 while |pl_dir| < 18204
  std::uint8_t keep_off;      // ticks before a bite is allowed again
  std::uint8_t die_mtn;       // the next death motion, shared by the family (4, 5, 6)
  std::uint8_t biting;        // 1 while this work holds the player
};
static_assert(sizeof(ORVEK_EN21) == 24);
static_assert(offsetof(ORVEK_EN21, tgt_x) == 8);
static_assert(offsetof(ORVEK_EN21, in_front) == 20);
static_assert(offsetof(ORVEK_EN21, biting) == 23);

// Speed added to the walk's base 0.5, by the walk motion's integer frame.
inline constexpr int kEn21SpdAddCount = 19;
extern const float En21SpdAddTbl[kEn21SpdAddCount];
// The player joints the bite's sparks run over, by grab tick.
inline constexpr int kEn21SparkCount = 16;
extern const std::uint8_t En21SparkTbl[kEn21SparkCount];

// Dispatch slot 21: one tick of one work.
void gkEne21(ORVEK_ENEMY_WORK* work);
void gkEne21_Init(ORVEK_ENEMY_WORK* work);
void gkEne21_Move(ORVEK_ENEMY_WORK* work);
void gkEne21_Nage(ORVEK_ENEMY_WORK* work);
void gkEne21_Damage(ORVEK_ENEMY_WORK* work);
void gkEne21_Die(ORVEK_ENEMY_WORK* work);
// The brain: looks at the player, turns fast toward it or bites.
void gkEne21_BR00(ORVEK_ENEMY_WORK* work);
void gkEne21_MV00(ORVEK_ENEMY_WORK* work);
void gkEne21_MV01(ORVEK_ENEMY_WORK* work);
void gkEne21_MV02(ORVEK_ENEMY_WORK* work);
void gkEne21_MV03(ORVEK_ENEMY_WORK* work);
void gkEne21_MV04(ORVEK_ENEMY_WORK* work);
void gkEne21_MV05(ORVEK_ENEMY_WORK* work);
void gkEne21_MV06(ORVEK_ENEMY_WORK* work);
// The bite and the held player.
void gkEne21_NG00(ORVEK_ENEMY_WORK* work);
void gkEne21_PlayerControl(ORVEK_ENEMY_WORK* work);
void gkEne21_DD00(ORVEK_ENEMY_WORK* work);
// The wall bits around the work: 0x1 ahead, 0x2 at ay - 0x4000, 0x4 at
// ay + 0x4000, 0x8 behind; probes at 1, 3, 5, ... up to the range.
std::uint32_t gkEne21_CheckWalls(ORVEK_ENEMY_WORK* work, float range);
void gkEne21_SetWalkMotion(ORVEK_ENEMY_WORK* work);
float gkEne21_GetSpdAdd(ORVEK_ENEMY_WORK* work);
// The frame count of a motion of the work, 0 after a report.
std::int32_t gkEne21_GetFrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion);
// One step of spd along the facing.
void gkEne21_Walk(ORVEK_ENEMY_WORK* work);

// The marks and sparks (en21_effects.cpp).
void gkEne21_SetMarkEff(ORVEK_ENEMY_WORK* work);
void gkEne21_SetSparkEff(ORVEK_ENEMY_WORK* work, std::int32_t count, std::int32_t kind, std::int32_t index);
// A texture rectangle in texels of a 256-texel sheet.
struct En21Rect {
  std::int32_t x, y, w, h;
};
// Sets the four corners' colour and UVs and the size of a step record.
void gkEne21_SetEffectRect(orvek::EffectCompactWork& record, const En21Rect& rect, std::uint32_t colour);
// The sheets: eleven mark cells and the empty one; seven kind-1 spark cells
// and the empty one; eight cells of the other kinds and the empty one.
extern const En21Rect En21MarkRect[12];
extern const En21Rect En21SparkRect1[8];
extern const En21Rect En21SparkRect[9];
