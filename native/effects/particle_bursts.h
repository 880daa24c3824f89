#pragma once
// The particle bursts of the enemy effects: sparks and debris thrown from a
// point, in three forms.
//
// Stand-in: the burst routines come with the particle effects. Until then
// each reports "<routine>: not built yet" and starts nothing (-1).
#include <cstdint>

#include "assets/vector.h"

struct ORVEK_ENEMY_WORK;

namespace orvek {

// A burst of pattern `pattern` at the point, owned by the work.
std::int32_t gkEff_SetPtcl1(ORVEK_ENEMY_WORK* work, NJS_VECTOR point, std::int32_t value, std::int32_t pattern);
// A burst at the point with the caller's parameter record.
std::int32_t gkEff_SetPtcl2(NJS_VECTOR point, const void* parameters);
// A burst at the point thrown along the velocity, which it may change.
std::int32_t gkEff_SetPtcl2V(NJS_VECTOR point, NJS_VECTOR& velocity, std::int32_t value);

}  // namespace orvek
