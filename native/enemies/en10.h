#pragma once
// Enemy family 10: a small ground biter of one hit point. It wanders in
// short curving runs around the point where it was placed, comes back when
// it strays more than 10 from it, bites a player close ahead (one hit point,
// a shake of the controller and a bite effect) and dies at once when hit or
// stepped on. It plays no motion: it flips between four models of its model
// list every third tick. It has no module table; missing services are
// reported through slot 0 of the work's table and the step is skipped.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

// The family's record (exp0), 36 bytes from the allocation service.
struct ORVEK_EN10 {
  std::uint8_t anim_tick;      // the flip-book's tick, 0 to 2
  std::uint8_t model_no;       // the model shown, 0 to 3
  std::uint8_t pad_2[2];
  std::int32_t turn;           // heading change per tick while wandering
  float home_x, home_y, home_z;
  float home_dist;             // horizontal distance from home
  float player_dist;           // horizontal distance to the player (999 at init)
  std::int32_t player_dir;     // the player's bearing against the heading, signed 16-bit
  std::uint8_t bite_wait;      // ticks before the next bite
  std::uint8_t pad_33[3];
};
static_assert(sizeof(ORVEK_EN10) == 36);
static_assert(offsetof(ORVEK_EN10, turn) == 4);
static_assert(offsetof(ORVEK_EN10, home_dist) == 20);
static_assert(offsetof(ORVEK_EN10, player_dir) == 28);
static_assert(offsetof(ORVEK_EN10, bite_wait) == 32);

// Dispatch slot 10: one tick of one work.
void gkEne10(ORVEK_ENEMY_WORK* work);
void gkEne10_Init(ORVEK_ENEMY_WORK* work);
void gkEne10_Move(ORVEK_ENEMY_WORK* work);
void gkEne10_Bite(ORVEK_ENEMY_WORK* work);
void gkEne10_MV01(ORVEK_ENEMY_WORK* work);  // wander
void gkEne10_MV02(ORVEK_ENEMY_WORK* work);  // go home
// A random turn rate: 0 to 4 steps of a degree (a degree and a half when
// wide), the sign from a second draw.
std::int32_t gkEne10_RandTurn(ORVEK_ENEMY_WORK* work, std::int32_t wide);
// The heading change toward (x, z), at most `limit` either way.
std::int32_t gkEne10_TurnTo(ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t limit);
