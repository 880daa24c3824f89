#pragma once
// The pose side of the weapon pass: the two-handed arm aim (both arm chains
// at their targets, chest and head turned by half the spread between them)
// and the weapon model's own motion through exp0 (recoil kick, slide, drum).
#include <cstdint>

#include "player/combat_work.h"

namespace orvek {

void gkAimArms(ORVEK_COMBAT_WORK* work);
// The angles of one node in the current motion at frm_no / 65536 (slot 26).
void GetOneObjectMotion(ORVEK_COMBAT_WORK* work, std::int32_t node, std::int32_t* angles);
// Blends an arm chain's stored angles toward a motion pose.
void gkBlendArm(ORVEK_COMBAT_WORK* work, std::int32_t* angles, const std::int32_t* pose);
// Sets the last route node's angles so that the chain points along the
// target angles turned by the yaw offset. The route ends with 0xff.
void gkAimChain(ORVEK_COMBAT_WORK* work, const std::uint8_t* route, const std::int32_t* target, std::int32_t yaw);
void gkActionWeapon(ORVEK_COMBAT_WORK* work);

// The two rotation orders the arm blend converts between (angle units).
void arm_form_a(const std::int32_t* in, std::int32_t* out);
void arm_form_b(const std::int32_t* in, std::int32_t* out);

}  // namespace orvek
