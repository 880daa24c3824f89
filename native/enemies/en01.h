#pragma once
// The enemy-01 family's per-frame routine (dispatch slot 1) and its mode
// routine: the frame runs in fixed phases (damage check, mode routine,
// collisions, player link, body), and the mode routine picks the routine of
// the work's mode0 and below it the state of its mode2 through the family's
// type tables. Also the initialisation of a fresh work, its children and the
// few states this file owns.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_work.h"

void gkEne01(ORVEK_ENEMY_WORK* work);
void gkEne01_Mode0(ORVEK_ENEMY_WORK* work);
// Prepares a fresh work; `record` is an EN01_EXP0 to adopt, or null.
void gkEne01_Init(ORVEK_ENEMY_WORK* work, EN01_EXP0* record);
// A child work hung on a joint of the work's model; null after a report.
ORVEK_ENEMY_WORK* gkEne01_SetLinkEnemy(ORVEK_ENEMY_WORK* work, std::int32_t link_joint, std::int32_t id);
// The move dispatch of a main work (variant 0) or an upper body (1).
void gkEne01_MoveType(ORVEK_ENEMY_WORK* work, std::int32_t variant);
void gkEne01_MoveMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_MoveMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_DamageMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_DamageMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_DieMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_DieMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne01_Die(ORVEK_ENEMY_WORK* work);
// The body falls dead and lies (with a blood pool unless it stands in water).
void gkEne01_DD01(ORVEK_ENEMY_WORK* work);
// The body falls dead and drops out of sight.
void gkEne01_DD03(ORVEK_ENEMY_WORK* work);
// The common end of a light damage state: walk on, or turn to a player
// standing behind.
void gkEne01_DamageEnd(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* upper_body);
// 1 with the player's root joint position, 0 after a report.
std::int32_t gkEne01_PlayerRootPos(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
