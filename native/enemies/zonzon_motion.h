#pragma once
// Motion change and root translation of the enemy families: one routine
// switches a work's motion; the others move a work (or the player it holds)
// by the root translation its motion carries, so the feet stay planted while
// a clip plays. The y component of a translation table is never applied.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"

// Sets mtn_add to one frame per call in every case; -1 when the work already
// plays motion m, else switches to m at frame f (16.16) with h blend steps
// and returns 0.
std::int32_t gkEne_ChangeMotion(ORVEK_ENEMY_WORK* work, std::int32_t m, std::int32_t f, std::int32_t h);

// Moves the owner (a work, or the player) by the entry of `table` (`length`
// entries, indexed by whole frames) of its current frame, turned by the
// owner's own facing. A frame outside the table is reported and moves nothing.
void gkEne_AddNullTrans(ORVEK_ENEMY_REF owner, const orvek::NJS_VECTOR* table, std::int32_t length);
// The same, turned by the given angle.
void gkEne_AddNullTransDir(ORVEK_ENEMY_REF owner, std::int32_t angle, const orvek::NJS_VECTOR* table,
                           std::int32_t length);
// The body of the two above; `text` is the report of a missing owner or service.
void gkEne_AddNullTransCore(ORVEK_ENEMY_REF owner, std::int32_t angle, const orvek::NJS_VECTOR* table,
                            std::int32_t length, const char* text);

// The root translation of the work's current motion from frame f - 1 to f
// (the whole key at frame 0), y cleared unless keep_y; 1 when `out` was
// written. A stopped motion still at frame f gives 0 without a report.
std::int32_t gkEne_GetTranslateDelta(ORVEK_ENEMY_WORK* work, std::int32_t f, std::int32_t keep_y,
                                     orvek::NJS_VECTOR* out, const char* text);
// Moves the work by that translation in its own frame of reference, keeping
// its height to whole hundredths.
void gkEne_ApplyRootOffset(ORVEK_ENEMY_WORK* work, std::int32_t f, std::int32_t keep_y);
