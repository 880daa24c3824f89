#pragma once
// Spent cases, the smoke puff of a shot and the magazines and revolver cases
// a reload drops. Cases and magazines are numbered by the two ring indexes
// of ORVEK_COMBAT_SYS (32 cases, 8 magazines) so that the effect side can
// reuse the oldest; an accepted request advances its ring.
#include <cstdint>

#include "player/combat_work.h"

namespace orvek {

// One case and the smoke of one shot from `joint` (9, or 13 with left 1).
void gkSetYakkyou(ORVEK_COMBAT_WORK* work, std::int32_t weapon, std::int32_t joint, std::int32_t left);

// The world's event case: gkSetYakkyou on a temporary work holding the root
// matrix as joint 0's and the joint's own. Without either matrix or with a
// joint outside 0..63 it reports "gkSetYakkyou owP[jno]".
void set_yakkyou_from_nodes(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                            ORVEK_COMBAT_SYS* sys, const float* joint_matrix, const float* root_matrix,
                            std::int32_t weapon, std::int32_t joint, std::int32_t left);

// The reload's drops at frame act_ct[0]: a magazine (flg 0x80) or six
// revolver cases (flg 0x10), with their sounds.
void drop_magazine(ORVEK_COMBAT_WORK* work);
void drop_revolver_cases(ORVEK_COMBAT_WORK* work);

}  // namespace orvek
