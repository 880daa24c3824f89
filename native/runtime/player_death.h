#pragma once
// The player's death on the host side: the death cry, the collapse motion
// that slides the body along the motion's translation curve while it falls
// onto the ground, then the lying motion. The control step runs it once per
// tick while the player routine's mode0 is 3 and the player is free.
namespace orvek {

struct Host;

// The lower of the floor table's height for the player's floor level and the
// ground under the player's node 2. Throws "gkCPM0_die: plp->mlwP->owP[2] not
// committed" with fewer than three node records, "gkCPM0_die:
// rom->grand[flr_no+2] outside the table" for a level outside the table.
// Needs a world.
float player_ground_height(Host& host);

// One tick of the death (needs a world, an interpreter and a player asset).
void player_death_step(Host& host);

}  // namespace orvek
