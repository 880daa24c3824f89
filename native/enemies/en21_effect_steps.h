#pragma once
// The steps of the en21 enemy module that run its effects 396 (the mark,
// fading through its sheet) and 399 (the spark, bursting at random cells)
// on the compact copy of the effect work; true when the work is drawn this
// frame. Both live in en21_effects.cpp.
#include "effects/effect_compact_work.h"

namespace orvek {

bool en21_effect_fade_step(EffectCompactWork& work);
bool en21_effect_burst_step(EffectCompactWork& work);

}  // namespace orvek
