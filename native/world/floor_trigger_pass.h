#pragma once
// The second pass of a moving body: the room's floor triggers and motion
// floors at the body's position set its trigger flags.
#include <cstdint>

#include "world/wall_check_context.h"

namespace orvek {

// Attribute bits of a floor-index trigger that make it ignore bodies heading
// into a quadrant ((heading + 8192) >> 14 & 3 = 0, 1, 2, 3).
inline constexpr std::uint32_t kTriggerQuadrantBits[4] = {0x1000, 0x800, 0x400, 0x2000};

// Evaluates the floor triggers at position (a shape-0 trigger with attribute
// 0x1 at a point 6 - offset_distance behind the previous position instead)
// and looks for a motion floor at the position and probe_distance around it.
// index receives the trigger that set cb_flg 0x200, or a kind-4 trigger.
void hitchk_floor_wall_pass(const CollisionContext& context, const WallCheckContext& body, const NJS_VECTOR& position,
                            const NJS_VECTOR& previous, float offset_distance, float probe_distance,
                            std::int32_t& index);

}  // namespace orvek
