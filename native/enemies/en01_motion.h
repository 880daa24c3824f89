#pragma once
// The enemy-01 family's walk motions and motion events: the fixed points
// that keep a planted foot or hand in place, the sounds and pad vibrations
// of given frames, the walk style of each enemy and the small motion steps
// the states share.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The events of whole frame `frame` of the work's current motion.
void gkEne01_CheckMtnTbl(ORVEK_ENEMY_WORK* work, std::int32_t frame);
// Keeps the end of the kind's node chain planted: 1, or 0 when the kind
// needs an arm that is lost.
std::int32_t gkEne01_FixOffset(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* other,
                               std::int32_t kind);
// Picks the work's walk style (walk_index 0, 2 or 4), unlike its neighbour's.
void gkEne01_GetWalkMotion(ORVEK_ENEMY_WORK* work);
// Switches the pair between walking, arms raised and running, keeping the step phase.
void gkEne01_ChgWalkMtn(ORVEK_ENEMY_WORK* work);
// Starts motion a on the work and b on the upper body, carried by the motion.
void gkEne01_SetMtnPair(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* upper_body, std::int32_t a,
                        std::int32_t b, std::int32_t blend);
// The groan timer of the moving states.
void gkEne01_VoiceTimer(ORVEK_ENEMY_WORK* work);
// The backward death fall: the last frame index, or mode3 once it ended.
std::int32_t gkEne01_BackDeathStep(ORVEK_ENEMY_WORK* work, std::int32_t ignored, ORVEK_ENEMY_WORK* upper_body);
// One frame of sliding back, slower each frame.
void gkEne01_BackSlide(ORVEK_ENEMY_WORK* work);
// Places the work `distance` from the point in the direction `angle`.
void gkEne01_PlaceAt(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, float distance, std::int32_t angle);
