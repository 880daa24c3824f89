#pragma once
// The steps of the en21 enemy module that run its effects 396 (fade) and 399
// (burst) on the compact copy of the effect work; true when the work is
// drawn this frame.
//
// Stand-ins until family 21 is built: each reports "<step>: not built yet"
// and ends its effect.
#include "effects/effect_compact_work.h"

namespace orvek {

bool en21_effect_fade_step(EffectCompactWork& work);
bool en21_effect_burst_step(EffectCompactWork& work);

}  // namespace orvek
