#pragma once
// The wall pass of a moving body (the player or an enemy) of a radius and a
// height: its target is pushed back out of the room's walls shape by shape,
// with rounded box corners, triangle hypotenuses, ramps that lift it, round
// walls that may report the contact, hanging boxes, and the edge walls that
// keep it on a motion floor. The console game's rules are kept: ties move x,
// a body in a corner square but farther than the radius from the corner is
// touching yet not moved.
//
// Failures are runtime errors that end the query: "motion floor outside
// original grand table", "motion triangle direction outside 0..3", "motion
// ramp direction outside 0..3" and "motion wall attribute 0x40 requires
// native effect29 owner". The body keeps what the walls visited before wrote.
#include <array>
#include <cstdint>
#include <span>

#include "world/wall_check_context.h"

namespace orvek {

// The three result bytes of a box push-out.
struct BoxPushResult {
  std::uint8_t overlapping = 0;
  std::uint8_t moved = 0;
  std::uint8_t corner = 0;
};

// Corner bits of a box: (low x, low z) 1, (low x, high z) 2, (high x, low z)
// 4, (high x, high z) 8. A corner in the mask stays square.
inline constexpr std::uint32_t kCornerLowLow = 1, kCornerLowHigh = 2, kCornerHighLow = 4, kCornerHighHigh = 8;

// Pushes p (a body of radius r and height h_body) out of a box wall grown by
// r. The side of the box is chosen from `other` when side_from_other, else
// from p; the axis of the push likewise with axis_from_other. With
// round_corners, a corner square not in corner_mask pushes p radially from
// the corner when it lies within r of it.
BoxPushResult hitchk_box_push_out(const CollisionWall& wall, float default_height, NJS_VECTOR& p,
                                  const NJS_VECTOR& other, float r, float h_body, std::uint32_t corner_mask,
                                  bool side_from_other, bool axis_from_other, bool round_corners);

// Up to four edge walls that keep a body on its motion floor.
struct MotionFloorEdges {
  std::array<CollisionWall, 4> walls{};
  std::uint32_t count = 0;
};

// The edge walls for a body standing on a motion floor (an active interaction
// record of shape 2 whose first parameter is not 0): nothing unless stflg has
// 0x20000. Updates the body's motion-floor selection and may clear stflg
// 0x20000.
MotionFloorEdges hitchk_motion_floor_walls(const CollisionContext& context, const WallCheckContext& body,
                                           const NJS_VECTOR& target, float r);

// The common body of the two below: true when any wall was touched (stflg
// gains 0x1). When nothing was touched and flg has 0x100, target.y becomes
// the height of the body's floor.
bool hitchk_walls_pass(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& target,
                       const NJS_VECTOR& start, float r, float h_body, bool check_mode);

// Moves a body from start to target, pushing the target out of the walls.
// Wall base heights are used as stored; ramps are not honoured.
bool hitchk_move_work(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& target,
                      const NJS_VECTOR& start, float r, float h_body);

// Pushes a body at position out of the walls: base heights and the
// position's y are rounded to hundredths first, ramps lift the body, and the
// side of a box is chosen from the current position.
bool hitchk_check_work(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& position, float r,
                       float h_body);

// The first motion floor (an active interaction record of shape 2 whose
// first parameter is not 0) on the level whose rectangle contains (x, z),
// bounds included; -1 when none does.
std::int64_t motion_floor_at(std::span<const CollisionWall> interactions, std::int32_t level, float x, float z);

// y rounded down to hundredths the way the check rule does it:
// truncate((y + 0.001) * 100) / 100.
float round_to_hundredths(float y);

}  // namespace orvek
