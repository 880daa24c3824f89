#pragma once
// Target choice of the weapon code: the nearest visible enemy on raising,
// the target switch while aiming, the sorted candidate list and the
// two-gun search of two-handed weapons. A cone compares the direction to an
// enemy's capsule midpoint with the facing; line of sight is a thin capsule
// from the eye (py + height) to the midpoint.
#include <cstdint>

#include "player/combat_work.h"

namespace orvek {

// The nearest targetable, visible enemy within the cone (yaw in: the cone's
// half-angle, 0 all around; out: the yaw toward it), marked targeted when
// asked; height in: the eye height, out: its distance. Counts the aim search
// in the output block.
bool gkSearchNearTarget(ORVEK_COMBAT_WORK* work, std::int32_t& yaw, float& height, std::int32_t& index, bool mark);
// The target switch: the next unmarked visible enemy in the cone by
// distance; its yaw (-1 none, a yaw of -1 answers -2).
std::int32_t gkSearchNextTarget(ORVEK_COMBAT_WORK* work, std::int32_t cone, float height);
// The candidates within the cone with line of sight, nearest first, at most
// 64, from the list head (plp.targets[0].next); their number.
std::int32_t gkListTargets(ORVEK_COMBAT_WORK* work, std::int32_t cone, float height, bool keep);
bool gkSearchTwoTargets(ORVEK_COMBAT_WORK* work, std::int32_t cone, std::int32_t arm_steps, bool keep, bool lock);
// The facing that turns the planted foot's pivot toward the target.
std::int32_t gkCalcTargetAy(ORVEK_COMBAT_WORK* work, std::int32_t index);
void gkChangeTarget(ORVEK_COMBAT_WORK* work);

// gkSearchNearTarget (without marking) on a temporary work at the position
// and facing: the world's nearest-target search.
std::int32_t search_near_target_at(const ORVEK_COMBAT_SERVICES* services, ORVEK_COMBAT_SYS* sys, float x, float y,
                                   float z, std::int32_t facing, std::int32_t* yaw, float* height,
                                   std::int32_t* index);

// The head height above the player's feet: joint 5's y - py.
float head_height(const ORVEK_COMBAT_WORK* work);

}  // namespace orvek
