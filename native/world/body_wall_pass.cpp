/*
 * Pushes a body's point out of the walls around it and reports whether it touched any. The move
 * and check entry points share one pass, which goes through the walls in list order and then
 * through temporary strips fencing the body's motion floor. Each push changes the point in place,
 * so later walls see the result of earlier ones. Move mode chooses box sides from the start point,
 * counts pushes and marks walls; check mode chooses them from the current point, rounds heights
 * and follows ramps. Flags, floor level and counters are written back through the pointers in the
 * body's context.
 */
#include "world/body_wall_pass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "world/collision_bounds.h"
#include "world/collision_primitives.h"
#include "world/floor_levels.h"

namespace orvek {
namespace {

// Push counting tests a point this far behind the body.
constexpr float kPushProbe = 5.0f;
// Attribute bits that exempt a push-counting box from counting, by the
// quadrant of the body's heading.
constexpr std::uint32_t kPushQuadrantBits[4] = {0x40000, 0x200000, 0x100000, 0x80000};
// Round-wall contact modes.
constexpr std::uint32_t kContactFacing = 2, kContactAway = 258;

// Measured from +z towards +x, so angle_sin gives the x part of a direction and angle_cos the z
// part; (0, 0) gives angle 0.
std::int32_t angle_of(float dx, float dz) {
  return saturate_cast<std::int32_t>(std::atan2(dx, dz) * kRadiansToAngle);
}

float floor_height(std::span<const float, 32> heights, std::int32_t level) {
  if (!floor_level_listed(level)) throw std::runtime_error("motion floor outside original grand table");
  return heights[static_cast<std::size_t>(level + 2)];
}

bool is_pure_wall(std::uint32_t shape) { return shape == kWallBoxWall || shape == kWallCylinderWall || shape == kWallTriangleWall; }

bool in_rectangle(const CollisionWall& w, float x, float z) {
  return w.x <= x && x <= w.x + w.width && w.z <= z && z <= w.z + w.depth;
}

// One query's running state.
struct Pass {
  const CollisionContext& context;
  const WallCheckContext& body;
  NJS_VECTOR& p;
  const NJS_VECTOR& start;
  float r;
  float h_body;
  bool check_mode;
  std::uint32_t touches = 0;

  // The point the side of a box is chosen from.
  const NJS_VECTOR& reference() const { return check_mode ? p : start; }

  bool filtered_out(const CollisionWall& w) const {
    const std::uint32_t flg = *body.flg;
    if (is_pure_wall(w.shape) && (flg & kBodyPassesPureWalls)) return true;
    // A ramp earlier in the list may already have changed *body.floor in this pass, so walls after
    // it are filtered by the new level.
    if ((w.attribute & kWallFloorBound) && w.floor != *body.floor) return true;
    if ((w.attribute & kWallSkippable) && (flg & kBodyPassesAttribute2)) return true;
    return (w.attribute & kWallSwitchable) && (*body.stflg & kBodyReportsContacts);
  }

  void step(CollisionWall& listed, std::int32_t index);
  void box(CollisionWall& listed, const CollisionWall& w, std::int32_t index);
  void round_wall(CollisionWall& listed, const CollisionWall& w, std::int32_t index);
  void triangle(const CollisionWall& w);
  void ramp(const CollisionWall& w);
  void hanging_box(const CollisionWall& w);
};

// Whether the body at p lies so far from the wall's footprint grown by the
// radius that no shape's rule can touch it. A triangle of a bad direction is
// never skipped: it throws wherever the body is.
bool clearly_beside(const CollisionWall& w, const NJS_VECTOR& p, float r) {
  if ((w.shape == kWallTriangle || w.shape == kWallTriangleWall) && w.direction > 3) return false;
  const bool round = w.shape == kWallCylinder || w.shape == kWallCylinderWall;
  const float grow = round ? std::fabs(w.width) + std::fabs(r) : std::fabs(r);
  const float x0 = round ? w.x : std::min(w.x, w.x + w.width), x1 = round ? w.x : std::max(w.x, w.x + w.width);
  const float z0 = round ? w.z : std::min(w.z, w.z + w.depth), z1 = round ? w.z : std::max(w.z, w.z + w.depth);
  return intervals_apart(x0, x1, p.x, p.x, grow) || intervals_apart(z0, z1, p.z, p.z, grow);
}

void Pass::step(CollisionWall& listed, std::int32_t index) {
  if (!listed.active() || listed.shape > kWallSlab) return;
  if (clearly_beside(listed, p, r)) return;
  if (listed.shape <= kWallTriangleWall && filtered_out(listed)) return;
  // Geometry is read from this copy, so the rounding of y never reaches the list; lasting
  // attribute changes must go through listed.
  CollisionWall w = listed;
  if (check_mode) w.y = round_to_hundredths(w.y);
  switch (w.shape) {
    case kWallBox:
    case kWallBoxWall: box(listed, w, index); break;
    case kWallCylinder:
    case kWallCylinderWall: round_wall(listed, w, index); break;
    case kWallTriangle:
    case kWallTriangleWall: triangle(w); break;
    case kWallRamp: ramp(w); break;
    default: hanging_box(w); break;
  }
}

void Pass::box(CollisionWall& listed, const CollisionWall& w, std::int32_t index) {
  const float y1 = w.y + w.height_or(context.default_height);
  // The low side is inclusive and the high side is not: with x 0, width 10 and r 2, a body at -2
  // touches and one at 12 does not.
  if (!(w.x - r <= p.x && p.x < w.x + w.width + r && w.z - r <= p.z && p.z < w.z + w.depth + r &&
        w.y <= p.y + h_body && p.y <= y1))
    return;
  if (!check_mode) {
    if ((w.attribute & kWallCountsPushes) && body.pushing_allowed) {
      // Adding an eighth of a turn and keeping the top two bits snaps the heading to the nearest
      // quarter: 10000 becomes 16384, index 1, and 60000 wraps to 0.
      const std::uint32_t q = (static_cast<std::uint32_t>(body.heading) + 8192u) & 0xC000u;
      const Angle quadrant_angle = static_cast<Angle>(q);
      const float bx = p.x - kPushProbe * angle_sin(quadrant_angle), bz = p.z - kPushProbe * angle_cos(quadrant_angle);
      if (!(w.attribute & kPushQuadrantBits[q >> 14]) && in_rectangle(w, bx, bz)) {
        // One counter serves all push-counting boxes: a later box in the same pass that fails this
        // test sets it back to 0.
        ++*body.push_counter;
        if (body.pressed_wall) *body.pressed_wall = index;
      } else {
        *body.push_counter = 0;
      }
    }
    if (!(w.attribute & kWallTouched) && (*body.stflg & kBodyMarksWalls)) {
      listed.attribute |= kWallTouched;
      *body.touched_wall = index;
    }
  }
  const bool from_start = !check_mode;
  const BoxPushResult result =
      hitchk_box_push_out(w, context.default_height, p, start, r, h_body, 0, from_start, from_start, true);
  ++touches;
  if (result.corner) *body.push_counter = 0;
}

void Pass::round_wall(CollisionWall& listed, const CollisionWall& w, std::int32_t index) {
  if ((w.attribute & kWallReportsContacts) && (*body.stflg & kBodyPassesContactWalls)) return;
  const float dx = w.x - p.x, dz = w.z - p.z;
  const float reach = w.width + r;
  const float y1 = w.y + w.height_or(context.default_height);
  if (!(safe_sqrt(dx * dx + dz * dz) < reach && w.y <= p.y + h_body && p.y <= y1)) return;
  ++touches;
  std::uint32_t* contact_flg = body.flg_override ? body.flg_override : body.flg;
  if ((w.attribute & kWallReportsContacts) && (*body.stflg & kBodyReportsContacts) &&
      !(*contact_flg & (kBodyIgnoresFloorIndexA | kBodyIgnoresFloorIndexB))) {
    if (!body.on_wall_contact) throw std::runtime_error("motion wall attribute 0x40 requires native effect29 owner");
    const NJS_VECTOR n = unit_vector({dx, 0, dz});
    *body.mode = -angle_sin(body.heading) * n.x - angle_cos(body.heading) * n.z > 0 ? kContactFacing : kContactAway;
    *contact_flg |= kBodyContactFlags;
    *body.st_flg |= kBodyRoundWallContact;
    if (body.on_wall_contact(listed, index)) listed.attribute &= ~kWallReportsContacts;
  }
  // The body is set at reach from the centre, on its own side. If it is exactly at the centre the
  // angle is 0, so it leaves towards -z.
  const Angle a = angle_of(dx, dz);
  p.x = w.x - angle_sin(a) * reach;
  p.z = w.z - angle_cos(a) * reach;
}

// (w.x, w.z) is the right-angled corner and the extents are signed: the leg code expects a
// negative depth for odd directions and a negative width from direction 2 on, and flips them into
// positive boxes. For example, z 50 with depth -20 becomes z 30 with depth 20.
void Pass::triangle(const CollisionWall& w) {
  if (w.direction > 3) throw std::runtime_error("motion triangle direction outside 0..3");
  if (w.triangle_contains(context.default_height, p, r, h_body)) {
    // Onto the hypotenuse moved out by the radius on both axes.
    const float sx = w.direction < 2 ? 1.0f : -1.0f, sz = (w.direction & 1) == 0 ? 1.0f : -1.0f;
    NJS_VECTOR foot;
    // Direction 0 at (0, 0) with both extents 10 and r 1 gives the line x + z = 12, so a body at
    // (4, 4) lands on (6, 6).
    point_line_distance({p.x, 0, p.z}, Line{{w.x + sx * r, 0, w.z + w.depth + sz * r}, {w.width, 0, -w.depth}}, &foot);
    p.x = foot.x;
    p.z = foot.z;
    ++touches;
    return;
  }
  // Outside the triangle: its two legs as boxes of no thickness.
  CollisionWall along_z = w;
  along_z.width = 0;
  if (w.direction & 1) {
    along_z.z = w.z + w.depth;
    along_z.depth = -w.depth;
  }
  const std::uint32_t mask_z = w.direction < 2 ? 12u : 3u;
  if (hitchk_box_push_out(along_z, context.default_height, p, p, r, h_body, mask_z, false, false, true).moved)
    ++touches;
  CollisionWall along_x = w;
  along_x.depth = 0;
  if (w.direction >= 2) {
    along_x.x = w.x + w.width;
    along_x.width = -w.width;
  }
  const std::uint32_t mask_x = (w.direction & 1) ? 5u : 10u;
  if (hitchk_box_push_out(along_x, context.default_height, p, p, r, h_body, mask_x, false, false, true).moved)
    ++touches;
}

void Pass::ramp(const CollisionWall& w) {
  if (!check_mode || !(*body.flg & kBodyOnFloorLevels)) return;
  const float h = w.height_or(context.default_height);
  if (!(w.x <= p.x && p.x < w.x + w.width && w.z <= p.z && p.z < w.z + w.depth && w.y <= p.y + h_body &&
        p.y <= w.y + h))
    return;
  // The line runs through the body's own z or x, so the foot never shifts it across the ramp.
  // Directions 0 to 3 rise towards +x, -z, +z and -x.
  Line slope;
  switch (w.direction) {
    case 0: slope = {{w.x, w.y, p.z}, {w.width, h, 0}}; break;
    case 1: slope = {{p.x, w.y, w.z + w.depth}, {0, h, -w.depth}}; break;
    case 2: slope = {{p.x, w.y, w.z}, {0, h, w.depth}}; break;
    case 3: slope = {{w.x + w.width, w.y, p.z}, {-w.width, h, 0}}; break;
    default: throw std::runtime_error("motion ramp direction outside 0..3");
  }
  NJS_VECTOR q;
  // This is the nearest point on the slope, not the height straight above: in direction 0, with
  // w.x and w.y 0 and width and h 10, a body at x 4, y 0 goes to x 2, y 2.
  point_line_distance(p, slope, &q);
  p.y = q.y;
  ++touches;
  const std::int32_t level = floor_level_of(context.floor_heights, p.y);
  const float v = floor_height(context.floor_heights, level);
  *body.floor = level;
  // On the ramp's own level the body takes the slope point, raised to the floor if below it. On
  // another level it follows the slope while under that floor, and otherwise drops to it without
  // moving sideways: with v 10, y 9.6 stays and y 10.4 becomes 10.
  if (w.floor == level) {
    p.x = q.x;
    p.z = q.z;
    if (v > p.y) p.y = v;
  } else if (v > p.y) {
    p.x = q.x;
    p.z = q.z;
  } else {
    p.y = v;
  }
}

void Pass::hanging_box(const CollisionWall& w) {
  if ((w.attribute & kWallFloorBound) && w.floor != *body.floor) return;
  if (!(w.x - r <= p.x && p.x < w.x + w.width + r && w.z - r <= p.z && p.z < w.z + w.depth + r)) return;
  const float y1 = w.y + w.height_or(context.default_height);
  // On floor levels the top of the box must lie strictly between feet and head; otherwise the
  // whole box must hang between them, its base above the feet.
  const bool overlaps = (*body.flg & kBodyOnFloorLevels) ? p.y < y1 && y1 < p.y + h_body
                                                          : y1 <= p.y + h_body && w.y > p.y;
  if (!overlaps) return;
  const NJS_VECTOR& s = reference();
  const float cx = s.x >= w.x + w.width / 2 ? w.x + w.width + r : w.x - r;
  const float cz = s.z >= w.z + w.depth / 2 ? w.z + w.depth + r : w.z - r;
  if (std::fabs(p.x - cx) <= std::fabs(p.z - cz)) p.x = cx;
  else p.z = cz;
  ++touches;
}

}  // namespace

// A motion floor is an active cylinder-shaped entry with a nonzero first tag, yet its extents are
// read as a rectangle from its corner. Where floors overlap, the first listed wins; -1 means none.
std::int64_t motion_floor_at(std::span<const CollisionWall> interactions, std::int32_t level, float x, float z) {
  for (std::size_t k = 0; k < interactions.size(); ++k) {
    const CollisionWall& w = interactions[k];
    if (w.active() && w.shape == kWallCylinder && w.tags[0] != 0 && w.floor == level && in_rectangle(w, x, z))
      return static_cast<std::int64_t>(k);
  }
  return -1;
}

// The 0.001 lifts a height that fell just short of a hundredth: 2.9999 becomes 300.09, then 300,
// then 3.
float round_to_hundredths(float y) {
  return static_cast<float>(saturate_cast<std::int32_t>((y + 0.001f) * 100.0f)) / 100.0f;
}

BoxPushResult hitchk_box_push_out(const CollisionWall& wall, float default_height, NJS_VECTOR& p,
                                  const NJS_VECTOR& other, float r, float h_body, std::uint32_t corner_mask,
                                  bool side_from_other, bool axis_from_other, bool round_corners) {
  const float h = wall.height_or(default_height);
  if (!(wall.x - r <= p.x && p.x < wall.x + wall.width + r && wall.z - r <= p.z && p.z < wall.z + wall.depth + r &&
        wall.y <= p.y + h_body && p.y <= wall.y + h))
    return {};
  const NJS_VECTOR s = side_from_other ? other : p;
  const bool high_x = s.x >= wall.x + wall.width / 2, high_z = s.z >= wall.z + wall.depth / 2;
  const float cx = high_x ? wall.x + wall.width + r : wall.x - r;
  const float cz = high_z ? wall.z + wall.depth + r : wall.z - r;
  const std::uint32_t bit = high_x ? (high_z ? kCornerHighHigh : kCornerHighLow) : (high_z ? kCornerLowHigh : kCornerLowLow);
  // For a box ending at 10 on both axes and r 2, a body at (11, 11) is 1.41 from the corner and is
  // pushed to (11.41, 11.41). At (11.8, 11.8) it is 2.55 away, so the corner contact is reported
  // without a move.
  if (round_corners && std::fabs(p.x - cx) < r && std::fabs(p.z - cz) < r && !(corner_mask & bit)) {
    const float corner_x = high_x ? wall.x + wall.width : wall.x, corner_z = high_z ? wall.z + wall.depth : wall.z;
    const float ex = corner_x - p.x, ez = corner_z - p.z;
    if (!(safe_sqrt(ex * ex + ez * ez) <= r)) return {1, 0, 1};
    const Angle a = angle_of(ex, ez);
    p.x = corner_x - angle_sin(a) * r;
    p.z = corner_z - angle_cos(a) * r;
    return {1, 1, 1};
  }
  const NJS_VECTOR t = axis_from_other ? other : p;
  // Taking the axis from the start sends a body back out of the side it came from: a box from 0 to
  // 10 with r 1, entered from (12, 5), sets x to 11 even if the body has reached (3, 9.5).
  if (std::fabs(t.x - cx) > std::fabs(t.z - cz)) p.z = cz;
  else p.x = cx;
  return {1, 1, 0};
}

MotionFloorEdges hitchk_motion_floor_walls(const CollisionContext& context, const WallCheckContext& body,
                                           const NJS_VECTOR& target, float r) {
  MotionFloorEdges edges;
  if (!(*body.stflg & kBodyOnMotionFloor)) return edges;
  const std::span<const CollisionWall> floors = context.interactions;
  const std::int32_t level = *body.floor;
  MotionFloorSelection& selection = *body.motion_floor;
  // Off every floor of its level the body keeps its last selection, so the floor it has just left
  // still fences it. Without a usable selection the flag is dropped and no strips are made.
  if (const std::int64_t k = motion_floor_at(floors, level, target.x, target.z); k >= 0) {
    selection = {static_cast<std::int32_t>(k), 1};
  }
  if (!selection.valid || selection.index < 0 || static_cast<std::size_t>(selection.index) >= floors.size()) {
    selection = {};
    *body.stflg &= ~kBodyOnMotionFloor;
    return edges;
  }
  const CollisionWall& f = floors[static_cast<std::size_t>(selection.index)];
  // Probes at -z, +x, +z, -x; each one off every motion floor gets a strip.
  const struct {
    float dx, dz;
  } probes[4] = {{0, -r}, {r, 0}, {0, r}, {-r, 0}};
  for (const auto& probe : probes) {
    // A probe that lands on a motion floor of this level, the selected one included, leaves its
    // side open, so the body can cross to a neighbour.
    if (motion_floor_at(floors, level, target.x + probe.dx, target.z + probe.dz) >= 0) continue;
    CollisionWall& edge = edges.walls[edges.count++];
    edge.flags = kWallActive;
    edge.shape = kWallBoxWall;
    edge.floor = level;
    edge.attribute = kWallMotionFloorEdge;
    edge.y = f.y;
    edge.height = 1.0f;
    if (probe.dx != 0) {
      // The strip holds the body half a radius inside the rim: a floor from x 0 to 100 with r 10
      // gets a strip from 105 to 125, which stops the body at 95.
      edge.x = probe.dx > 0 ? f.x + f.width + r / 2 : f.x - 2.5f * r;
      edge.z = f.z - 2 * r;
      edge.width = 2 * r;
      edge.depth = 4 * r + f.depth;
    } else {
      edge.x = f.x - 2 * r;
      edge.z = probe.dz > 0 ? f.z + f.depth + r / 2 : f.z - 2.5f * r;
      edge.width = 4 * r + f.width;
      edge.depth = 2 * r;
    }
  }
  return edges;
}

bool hitchk_walls_pass(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& target,
                       const NJS_VECTOR& start, float r, float h_body, bool check_mode) {
  if (check_mode) target.y = round_to_hundredths(target.y);
  MotionFloorEdges edges = hitchk_motion_floor_walls(context, body, target, r);
  Pass pass{context, body, target, start, r, h_body, check_mode};
  std::int32_t index = 0;
  for (CollisionWall& wall : context.walls) pass.step(wall, index++);
  // Strips continue the numbering, so a stored index at or beyond the wall count means a strip,
  // and these exist only during this call.
  for (std::uint32_t k = 0; k < edges.count; ++k) pass.step(edges.walls[k], index++);
  if (pass.touches != 0) {
    *body.stflg |= kBodyTouchedWall;
  } else if (*body.flg & kBodyOnFloorLevels) {
    // Height comes from the floor table only when nothing was touched; doing it after a touch
    // would undo the height a ramp has just set.
    target.y = floor_height(context.floor_heights, *body.floor);
  }
  return pass.touches != 0;
}

bool hitchk_move_work(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& target,
                      const NJS_VECTOR& start, float r, float h_body) {
  return hitchk_walls_pass(context, body, target, start, r, h_body, false);
}

bool hitchk_check_work(const CollisionContext& context, const WallCheckContext& body, NJS_VECTOR& position, float r,
                       float h_body) {
  const NJS_VECTOR start = position;
  return hitchk_walls_pass(context, body, position, start, r, h_body, true);
}

}  // namespace orvek
