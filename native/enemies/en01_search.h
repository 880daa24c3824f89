#pragma once
// The enemy-01 family's search and decisions: whether the player stands in
// one of the room's enemy areas, the look through the head's view cone, the
// route toward the player and the choice of the next action.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_AreaCheck(ORVEK_ENEMY_WORK* work, EN01_EXP0* record);
void gkEne01_EneSearch(ORVEK_ENEMY_WORK* work);
void gkEne01_Brain00(ORVEK_ENEMY_WORK* work);
// 1 when it chose a new action (new mode bytes), else 0.
std::int32_t gkEne01_ActionModeCheck(ORVEK_ENEMY_WORK* work);
// 1 when the player is within reach for a grab (mode 0: view cone and
// distance; 1: height only; 2: the mouth touches the player's body).
std::int32_t gkEne01_EatCheck(ORVEK_ENEMY_WORK* work, std::int32_t half_angle, float distance, std::int32_t mode);
// The worm bursts out of the enemy's chest.
void gkEne01_WormBurst(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* upper_body);
// Sets the worm child moving from the enemy's place.
void gkEne01_WormStart(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, std::int32_t mode1);
// 1 when no other enemy-01 body is getting up.
std::int32_t gkEne01_NoOtherRising(ORVEK_ENEMY_WORK* work);
// The blood and flesh texture variant: base plus 0 to 5 by spawn sub-kind.
std::int32_t gkEne01_SkinKind(ORVEK_ENEMY_WORK* work, std::int32_t base);
