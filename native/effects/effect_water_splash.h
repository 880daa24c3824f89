#pragma once
// The two halves of the water splash (effect 11) that the effect code sets
// through a caller's set-effect callable.
#include <cstdint>
#include <functional>

#include "assets/vector.h"

namespace orvek {

// Called with the extra word and the link position (null: none) after the
// global EF was filled.
using SetEffectCallable = std::function<void(std::int32_t extra, const NJS_VECTOR* position)>;

// Fills the global EF for effect 11 (type + 10, floor and variant 0, the
// position, the scale; its ax stays) and
// calls `set` twice: extra 0 at angle + 0x4000, extra 1 at angle - 0x4000.
void set_effect_011_pair(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx, float sy,
                         float sz, const SetEffectCallable& set);

}  // namespace orvek
