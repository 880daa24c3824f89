#pragma once
// The explosion hit test against the enemies.
#include "effects/effect_request.h"

namespace orvek {

class World;

// Tests the blast sphere against the hit capsule of every live, targetable
// enemy work not shielded by a wall (flag 0x400 walls between the contact
// point and the centre). A hit work gets the hit marks (flg 0x4, flg2 0x200),
// the contact point, the blast direction and angle, a hit time of 20 and, on
// its joint nearest to the contact point, the near damage (dmflg 0x10) when
// its position lies within half the radius of the centre, else the far
// damage (dmflg 0x20). Works the test cannot finish are reported and skipped.
void gkCheckBombAtari(World& world, const EffectBlast& bomb);

}  // namespace orvek
