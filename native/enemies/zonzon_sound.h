#pragma once
// Enemy sound effects at a position, the player's cries, controller vibration
// and random numbers for the enemy families. A muted work (flg 0x10000)
// makes no sound and no voice, and reports nothing.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// An enemy sound of the room's current enemy bank at the position.
void gkEne_CallSE(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* position, std::int32_t sound);
// The same with an extra word.
void gkEne_CallSEEx(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* position, std::int32_t sound,
                    std::int32_t extra);
// gkEne_CallSE at the work's own position.
void gkEne21_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t sound);
// The same request built inline; reports only through the work's own table.
void gkEne24_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t sound);
// An effect sound (bank 127) through the shared table.
void gkEne_CallEffectSE(const orvek::NJS_VECTOR* position, std::int32_t sound);
// The player's voice `voice` | 0x400 through the shared table.
void gkEne_CallPlayerVoice(std::int32_t voice);
// The player's voice `voice` through the work's table.
void gkEne_PlayerVoice(ORVEK_ENEMY_WORK* work, std::int32_t voice);
// Kinds 0, 1, 2 start vibration patterns 9, 10, 11 on controller 1; other
// kinds do nothing.
void gkEne_SetVibration(std::int32_t kind);
// The console generator's next number modulo n; for n <= 0 a report and 0,
// without drawing.
std::int32_t gkEne_Rand(std::int32_t n);
// The work's random service scaled by 2^-31; 0.0 after a report.
float gkEne24_Rand(ORVEK_ENEMY_WORK* work);
