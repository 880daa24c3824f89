#pragma once
// Enemy family 14: the tail creature. Its head follows the player, its tail of
// eleven segments swings freely behind it, and it spits acid. Type 0 is a
// part of a family-13 creature: it links itself to the first live family-13
// work, stands where that creature stands and is hit through it. Type 1
// stands alone: it casts a shadow, shifts around above the player, spits,
// can hold the player and takes its own damage.
//
// The module reaches the host through the work's table and its own table
// ORVEK_EN14_SERVICES, which it gets from the getter the enemy pass binds. A
// missing service is reported through slot 0 of the work's table and the step
// ends; a work without a table reports nothing.
#include <cstddef>
#include <cstdint>

#include "bridge/module_service_tables.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The work's extension (exp0): the tail points and the head's blend.
struct ORVEK_EN14_WORK {
  float seg_len[11];         // length of each tail segment (2.5)
  float tail_vel[11][3];     // velocity of each tail point
  float tail_pos[11][3];     // world point of tail nodes 11 to 21
  float tail_prev[11][3];    // the points of the previous tick
  std::int32_t look_blend;   // ticks over which the head still blends toward its target
  std::int32_t eff130;       // index + 1 of the first live effect 130 of sub-type 4, 0 for none
  std::uint8_t spare_448[136];  // the rest of the 584 bytes the family asks for
};
static_assert(sizeof(ORVEK_EN14_WORK) == 584);
static_assert(offsetof(ORVEK_EN14_WORK, tail_pos) == 44 + 132);
static_assert(offsetof(ORVEK_EN14_WORK, look_blend) == 44 + 3 * 132);

// Dispatch slot 14: asks the bound getter for the table and runs the main step.
void gkEne14(ORVEK_ENEMY_WORK* work);
void gkEne14_Main(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
void gkEne14_Init(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
void gkEne14_MoveMode(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
void gkEne14_TailInit(ORVEK_ENEMY_WORK* work);
void gkEne14_TailSwing(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
void gkEne14_LookPlayaer(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
// The head strike of the linked part.
void gkEne14_MV02(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
// The reposition (attack 0) and the acid attack (attack 1).
void gkEne14_MV04(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table, std::int32_t attack);
// Chooses the next target point around the player; 1 on success.
std::int32_t gkEne14_CheckFloorEnemy(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table,
                                     const ORVEK_ENEMY_PLAYER* player, std::int32_t attack);
// Spits acid drops from the head (type 1 one drop, type 0 four). The bridge's
// launch service of the same name (module slot 10) takes other arguments.
void gkEne14_Acid(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table, std::int32_t single);
// The hit handling; the damage amount, or -1 after a report. Family 13 calls
// it for its linked part.
std::int32_t gkEne14_HitMark(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne14_HitMarkWith(ORVEK_ENEMY_WORK* work, const ORVEK_EN14_SERVICES* table);
void gkEne14_PlayerControl(ORVEK_ENEMY_WORK* work);

// The family's tables, for the probe.
namespace en14 {
struct CombRow {
  std::int32_t threshold, add10, add20, add40, time, bonus;
};
struct HitEffectRow {
  std::int8_t plain, flag20, flag40, unread[3], effect;
};
struct HitBox {
  std::int32_t no_fire;
  float offset[3], size[3];
};
struct ShapeKey {
  std::int32_t frame, value;
};
extern const CombRow kComb[21];
extern const HitEffectRow kHitEffects[22];
extern const HitBox kHitBoxes[22];
extern const ShapeKey kShapeStraight[5];
extern const ShapeKey kShapeTurned[6];
extern const std::int32_t kMirrorNodes[4];
// The pulse value of the shape keys at a whole frame; false past the keys.
bool shape_value(const ShapeKey* keys, std::size_t count, std::int32_t frame, std::int32_t& value);
}  // namespace en14
