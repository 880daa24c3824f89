#pragma once
// The draw order of the afterimage works.
#include <vector>

#include "world/effect_slot.h"

namespace orvek {

// Works with a draw slot 0 to 5 take that fixed place (a later one replaces
// an earlier one); the others are kept in input order when drawn. The fixed
// places follow them from 5 down to 0, drawn or not.
std::vector<EffectSprite*> collect_draw_objects(const std::vector<EffectSprite*>& works);

}  // namespace orvek
