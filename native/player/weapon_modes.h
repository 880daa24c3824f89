#pragma once
// The weapon mode routines: the state machine of an armed player. The
// dispatcher runs the routine of mode2 once per weapon pass while mode1 is
// not 0; mode3 is the step inside the routine.
//
//   64 gkWpnReady       raise and pick a target     164 gkWpnReady2 (two-handed)
//   65, 66, 67 gkWpnAim aim straight, up, down
//   68 gkWpnLower       lower the weapon
//   69 gkWpnFireRapid / gkWpnFireSingle             169 gkWpnFireRapid2 / gkWpnFireSingle2
//   70 gkWpnReload      71 gkWpnScope (first person)  72 knife recoil
#include "player/combat_work.h"

namespace orvek {

void gkWpnAction(ORVEK_COMBAT_WORK* work);

void gkWpnReady(ORVEK_COMBAT_WORK* work);
void gkWpnReady2(ORVEK_COMBAT_WORK* work);
void gkWpnAim(ORVEK_COMBAT_WORK* work);
void gkWpnLower(ORVEK_COMBAT_WORK* work);
void gkWpnFireRapid(ORVEK_COMBAT_WORK* work);
void gkWpnFireRapid2(ORVEK_COMBAT_WORK* work);
void gkWpnFireSingle(ORVEK_COMBAT_WORK* work);
void gkWpnFireSingle2(ORVEK_COMBAT_WORK* work);
void gkWpnReload(ORVEK_COMBAT_WORK* work);
void gkWpnScope(ORVEK_COMBAT_WORK* work);
void gkWpnKnifeRecoil(ORVEK_COMBAT_WORK* work);

}  // namespace orvek
