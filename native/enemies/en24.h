#pragma once
// Enemy family 24: the small crawlers that family-03 works carry. They are
// made dormant (mode0 6) and wait until a family-23 work sets them loose;
// then they fly out, land, scurry about, leap at the player for a one-point
// bite and die from almost any hit or when the player steps on them. They
// have no model of their own: while they walk they show their parent's
// models 2 to 5 in turn.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

// The family's record (exp0), 72 bytes from the allocation service.
struct ORVEK_EN24_EXP {
  float dist;                  // distance to the player, 999 at init
  float vel[3];                // the leap's velocity
  std::int32_t front;          // heading to the player while it is in front, -1 otherwise
  std::int32_t attack_wait;    // ticks until the next leap may start
  float foot[2][3];            // the player's joints 17 and 21 at the last check
  std::int16_t foot_heading[2];
  std::uint8_t spare[20];
};
static_assert(sizeof(ORVEK_EN24_EXP) == 72);
static_assert(offsetof(ORVEK_EN24_EXP, front) == 16);
static_assert(offsetof(ORVEK_EN24_EXP, attack_wait) == 20);
static_assert(offsetof(ORVEK_EN24_EXP, foot) == 24);
static_assert(offsetof(ORVEK_EN24_EXP, foot_heading) == 48);

// Probability that a hit kills, by wpnr_no (0 to 20).
extern const float kEn24DeadRate[21];

// Dispatch slot 24.
void gkEne24(ORVEK_ENEMY_WORK* work);
void gkEne24_Init(ORVEK_ENEMY_WORK* work);
void gkEne24_Move(ORVEK_ENEMY_WORK* work);
void gkEne24_BR00(ORVEK_ENEMY_WORK* work);
void gkEne24_MV01(ORVEK_ENEMY_WORK* work);
void gkEne24_MV02(ORVEK_ENEMY_WORK* work);
void gkEne24_MV03(ORVEK_ENEMY_WORK* work);
void gkEne24_MV04(ORVEK_ENEMY_WORK* work);
void gkEne24_MV05(ORVEK_ENEMY_WORK* work);
