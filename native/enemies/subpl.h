#pragma once
// Sub-player logic: the characters that are not enemies but run in the enemy
// table (ids 31 to 52, 57 to 70 and 72 to 99). They stand, play a motion or
// walk toward a point, as their fields choose; the event interpreter steers
// them by writing mode0, mode1, ct0, ct2 and ct3:
//   mode0  0 init, 1 move, 5 and 6 event
//   mode1  motion number of the current action
//   mode3  action phase: 0 start, 1 running, anything else stops it
//   ct0    target point, x and z in hundredths as the upper and lower halves
//   ct2    action number, 0 to 14
//   ct3    walking speed in hundredths per frame
// The same action tables serve enemies in scripted scenes through
// gkEne_Event. Reports go through the work's own table only.
#include <cstdint>

#include "enemies/enemy_work.h"

// The per-frame routine of every sub-player id.
void gkSubpl(ORVEK_ENEMY_WORK* work);
// The first frame: move mode from now on; 1 when the model is to be updated.
std::int32_t init_subpl(ORVEK_ENEMY_WORK* work);
// Runs the move action of ct2; 1, or 0 after a report.
std::int32_t gkSubpl_Move(ORVEK_ENEMY_WORK* work);
// Runs the event action of ct2; 1, or 0 after a report.
std::int32_t gkSubpl_EventStep(ORVEK_ENEMY_WORK* work);
// Runs the event action of ct2 for any work (the world's event-motion
// service); a null work is ignored.
void gkEne_Event(ORVEK_ENEMY_WORK* work);

// The turn from `angle` toward the direction from (x2, z2) to (x1, z1), as a
// signed 16-bit difference clamped to +-limit.
std::int32_t gkSubpl_TurnToPoint(float x1, float z1, std::int32_t angle, float x2, float z2, std::int32_t limit);

// The actions, each taking the work: "start" while mode3 is 0 (then mode3
// becomes 1), "run" while mode3 is 1, also in the frame of the start.
void gkSubpl_PlayLoop(ORVEK_ENEMY_WORK* work);
void gkSubpl_PlayLoopNoBlend(ORVEK_ENEMY_WORK* work);
void gkSubpl_WalkTo(ORVEK_ENEMY_WORK* work);
void gkSubpl_Stand(ORVEK_ENEMY_WORK* work);
void gkSubpl_StandNoBlend(ORVEK_ENEMY_WORK* work);
void gkSubpl_StandKeep(ORVEK_ENEMY_WORK* work);
void gkSubpl_Glide(ORVEK_ENEMY_WORK* work);
void gkSubpl_GlideNoBlend(ORVEK_ENEMY_WORK* work);
void gkSubpl_PlayOnce(ORVEK_ENEMY_WORK* work);
void gkSubpl_PlayBlend16(ORVEK_ENEMY_WORK* work);
void gkSubpl_PlayCut(ORVEK_ENEMY_WORK* work);

// The two action tables by ct2: move mode (mode0 1) and event mode (mode0 5
// and 6, gkEne_Event).
using SubplAction = void (*)(ORVEK_ENEMY_WORK* work);
inline constexpr std::int32_t kSubplActions = 15;
extern const SubplAction kSubplMoveActions[kSubplActions];
extern const SubplAction kSubplEventActions[kSubplActions];
