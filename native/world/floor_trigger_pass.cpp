/*
 * Clears a body's trigger flags, sets them again from the active floor triggers it touches, then
 * probes for a motion floor. Results go out through the pointers in the body context and through
 * index. Only the flags are cleared first: index, trigger_value and trigger_mode keep the caller's
 * values when no trigger writes them.
 */
#include "world/floor_trigger_pass.h"

#include "assets/angles.h"
#include "world/body_wall_pass.h"

namespace orvek {
namespace {

// A floor-index trigger with attribute 0x1 is tested this far (less the
// offset distance) behind the previous position.
constexpr float kBehindDistance = 6.0f;

enum TriggerKind : std::uint32_t { kTriggerKind1 = 1, kTriggerKind3 = 3, kTriggerKind4 = 4 };

bool pass_in_rectangle(const CollisionWall& w, float x, float z) {
  return w.x <= x && x <= w.x + w.width && w.z <= z && z <= w.z + w.depth;
}

bool in_box(const CollisionWall& w, const NJS_VECTOR& p) {
  return pass_in_rectangle(w, p.x, p.z) && w.y <= p.y && p.y <= w.y + w.height;
}

}  // namespace

void hitchk_floor_wall_pass(const CollisionContext& context, const WallCheckContext& body, const NJS_VECTOR& position,
                            const NJS_VECTOR& previous, float offset_distance, float probe_distance,
                            std::int32_t& index) {
  *body.stflg &= ~kBodyInKind1Trigger;
  *body.flags_c &= ~kBodyInKind3Trigger;
  *body.cb_flg &= ~(kBodyKind4Reported | kBodyInFloorIndexTrigger);

  // Quadrants are centred on multiples of 16384, and unsigned arithmetic lets negative headings
  // wrap. Heading 12288 gives 20480 >> 14 = 1, so bit 0x800.
  const std::uint32_t heading = static_cast<std::uint32_t>(body.heading);
  const std::uint32_t quadrant_bit = kTriggerQuadrantBits[((heading + 8192u) >> 14) & 3u];
  // An offset distance of 2 puts the point 4 units behind the previous position; one above 6 puts
  // it ahead.
  const float behind = kBehindDistance - offset_distance;
  const float bx = previous.x - behind * angle_sin(body.heading), bz = previous.z - behind * angle_cos(body.heading);

  std::int32_t i = -1;
  for (const CollisionWall& t : context.floor_triggers) {
    // Inactive triggers are counted too, so index is a position in the whole floor_triggers list.
    ++i;
    if (!t.active()) continue;
    bool floor_index_hit = false;
    // This test compares the floor instead of the height, and a miss does not fall back to the box
    // test at position.
    if (t.shape == kWallBox && (t.attribute & kWallFloorBound)) {
      floor_index_hit = t.floor == *body.floor && pass_in_rectangle(t, bx, bz);
    } else if (in_box(t, position)) {
      if (t.shape == kWallBox) {
        floor_index_hit = true;
      } else if (t.shape == kWallBoxWall) {
        if (!(t.attribute & kWallFloorBound) || (*body.stflg & kBodyFloorBoundTriggers))
          *body.trigger_value = static_cast<std::int32_t>(t.tags[0]);
      } else if (t.shape == kWallCylinderWall) {
        switch (t.tags[0]) {
          case kTriggerKind1: *body.stflg |= kBodyInKind1Trigger; break;
          case kTriggerKind3:
            *body.flags_c |= kBodyInKind3Trigger;
            *body.trigger_mode = 2;
            break;
          case kTriggerKind4:
            // index is written even when the body does not ask for the report, and a later hit in
            // the list can replace it.
            index = i;
            if (*body.flg & kBodyKind4Report) *body.cb_flg |= kBodyKind4Reported;
            break;
          default: break;
        }
      }
    }
    if (floor_index_hit && !(*body.flg & (kBodyIgnoresFloorIndexA | kBodyIgnoresFloorIndexB)) &&
        !(t.attribute & quadrant_bit)) {
      *body.cb_flg |= kBodyInFloorIndexTrigger;
      index = i;
    }
  }

  *body.stflg &= ~kBodyOnMotionFloor;
  // The centre is probed first, then one point at distance b each way along x and z; one hit is
  // enough.
  const float b = probe_distance;
  const float probes[5][2] = {{0, 0}, {0, -b}, {b, 0}, {0, b}, {-b, 0}};
  for (const auto& probe : probes) {
    if (motion_floor_at(context.interactions, *body.floor, position.x + probe[0], position.z + probe[1]) >= 0) {
      *body.stflg |= kBodyOnMotionFloor;
      break;
    }
  }
}

}  // namespace orvek
