#pragma once
// The shared routines through which enemy families probe the room's walls
// around a work, try a step before taking it and ask whether a point lies on
// a given floor. The wall tests themselves are the world's; these routines
// place the probe, hand over the work's wall-check parameters and turn the
// answers into the small results the families branch on.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// The wall type at the point d ahead of `point` in the direction ay + a; 0
// when the service is missing.
std::int32_t gkEne_CheckWallTypeAt(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t a, float d);
// The same from the body centre's ground point.
std::int32_t gkEne_CheckWallAhead(ORVEK_ENEMY_WORK* work, std::int32_t a, float d);
// Walls a quarter turn to either side at distance d: `both` when both probes
// meet one, +1 when only the probe at ay - 0x4000 does, -1 when only the one
// at ay + 0x4000 does, else 0; probed from the work's position, the body
// centre's ground point or a given point.
std::int32_t gkEne_CheckSideWalls(ORVEK_ENEMY_WORK* work, float d, std::int32_t both);
std::int32_t gkEne_CheckSideWallsAhead(ORVEK_ENEMY_WORK* work, float d, std::int32_t both);
std::int32_t gkEne_CheckSideWallsAt(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, float d,
                                    std::int32_t both);
// 1 when the walls would push the work aside at the trial point (`out` is the
// push; a height change alone is no push). The work is left as it was.
std::int32_t gkEne_CheckStepWall(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* trial, orvek::NJS_VECTOR* out,
                                 float radius, float height);
// The wall type at the point when the extended wall check from `from` hits
// something, else 0; `out` is how far the check moved the probe.
std::int32_t gkEne_CheckStepWallType(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point,
                                     const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* out, float radius,
                                     float height);
// 1 when an active kind-2 floor record with that key, floor byte and a level
// byte in low..high covers (x, z), edges included.
std::int32_t gkEne_CheckFloorAt(std::int32_t key, float x, float z, std::int32_t floor, std::int32_t low,
                                std::int32_t high);
