// Collision queries on hostile walls: the input becomes a list of packed walls
// (floats as found: NaN, infinities and subnormals included) and a batch of
// points, segments, rays and sweeps, and every query runs over it. Only the
// texts the queries specify may be thrown; anything else, a crash or a
// sanitizer report is a finding.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/ray_distance.h"
#include "world/segment_tests.h"
#include "world/sweep_move.h"
#include "world/wall_queries.h"
#include "world/wall_set.h"

namespace {

using namespace orvek;

// The first input byte can ask for up to 255 walls; this cap bounds the work of each round, since
// every query runs over the list.
constexpr std::size_t kMaxWalls = 24;

// A cursor over the fuzzer's bytes, which it does not own. Reads past the end give zeros, so a
// query gets its arguments however short the input is.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  // Lowest byte first, and the cursor stops at the end: with only 01 02 left the word is
  // 0x00000201.
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w |= std::uint32_t(at < size ? data[at++] : 0) << (8 * k);
    return w;
  }
  // Copies the bits unchanged, so NaN and infinity patterns reach the queries.
  float f() {
    const std::uint32_t w = word();
    float v;
    std::memcpy(&v, &w, sizeof v);
    return v;
  }
  NJS_VECTOR vec() {
    const float x = f(), y = f();
    return {x, y, f()};
  }
  bool done() const { return at >= size; }
};

// The text must match exactly. Any other runtime_error aborts, and exceptions of other types are
// not caught at all, so they end the run too.
void allow(const std::runtime_error& e, std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    if (e.what() == std::string(text)) return;
  std::abort();
}

// One round draws 47 words plus three for each polygon point, so the cursor moves on with each
// call and the caller's loop ends.
void run_queries(const std::vector<CollisionWall>& walls, Input& in) {
  static constexpr const char* kRamp = "ATR ramp direction outside 0..3";
  static constexpr const char* kTriangle = "ATR triangle direction outside 0..3";
  const float height = in.f();
  const std::uint32_t flags = in.word();
  const NJS_VECTOR p = in.vec(), q = in.vec();
  const float radius = in.f(), step = in.f();

  try {
    std::int64_t index = 0;
    wall_ground_height(walls, height, p, &index);
    // -1 is the answer for no wall. With an empty list it is the only index that passes, as 0 is
    // already out of range.
    if (index < -1 || index >= static_cast<std::int64_t>(walls.size())) std::abort();
  } catch (const std::runtime_error& e) {
    allow(e, {kRamp});
  }
  // These three stand outside any try block: whatever they throw is a finding.
  find_wall_hit(walls, height, p, flags, radius, step);
  find_wall_hit_ex(walls, height, p, flags, radius, step);
  ground_height_at(walls, height, q);

  for (const CollisionWall& wall : walls) {
    // Fresh copies for each wall, so that one wall's result does not feed the next.
    NJS_VECTOR moved = p;
    std::int32_t heading = static_cast<std::int32_t>(flags);
    try {
      wall.reflect(height, moved, radius, step, heading);
    } catch (const std::runtime_error& e) {
      allow(e, {kRamp, kTriangle});
    }
    wall.triangle_contains(height, q, radius, step);
    NJS_VECTOR pushed = q;
    wall.push_out_rounded_box(height, pushed, radius, step, flags & 15);
  }

  std::array<float, 32> floors;
  for (float& f : floors) f = in.f();
  try {
    collision_sweep_move(walls, height, floors, p, q, radius, step, flags, in.word());
  } catch (const std::runtime_error& e) {
    // The sweep alone may refuse its input with these texts; the ray and line queries after it
    // have to accept the same values without throwing.
    allow(e, {"nonfinite collision input", "invalid collision dimensions", "movement too large"});
  }

  collision_ray_distance(walls, height, p, q, in.f(), static_cast<std::int32_t>(in.word()), flags);

  NJS_VECTOR end = q, normal{};
  collision_check_line(walls, height, p, end, normal);
  // The first line test takes end as a variable it may change, so it is set back to q before the
  // second.
  end = q;
  collision_check_line2(walls, height, p, end, normal, flags, static_cast<std::int32_t>(in.word()), flags & 1);

  NJS_VECTOR polygon[6];
  // The remainder keeps count within the six array places: 13 gives 6 and 14 gives 0. Counts below
  // three are passed on too, as degenerate polygons.
  const int count = static_cast<int>(in.word() % 7);
  for (int k = 0; k < count; ++k) polygon[k] = in.vec();
  end = q;
  segment_polygon_hit(p, end, polygon, count);
  XzPoint corners[6];
  // The same polygon seen from above: y is dropped.
  for (int k = 0; k < count; ++k) corners[k] = {polygon[k].x, polygon[k].z};
  NJS_VECTOR circle = p;
  push_circle_out_of_polygon(circle, corners, count, radius);
  point_in_band({q.x, q.z}, {corners[0], corners[1], corners[2], corners[3]});

  NJS_VECTOR out;
  nearest_point_on_line(p, q, polygon[0], out);
  line_plane_intersect(p, q, polygon[0], polygon[1], out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Input in{data + 1, size - 1};
  // The first byte: how many 36-byte packed walls follow (of those present).
  std::vector<CollisionWall> walls;
  for (std::size_t k = 0; k < std::min<std::size_t>(data[0], kMaxWalls); ++k) {
    // A partial wall is left in place and its bytes become query values. A first byte of 5 with 80
    // bytes after it gives two walls and leaves 8 bytes.
    if (in.size - in.at < sizeof(CompactWall)) break;
    CompactWall c;
    std::memcpy(&c, in.data + in.at, sizeof c);
    in.at += sizeof c;
    walls.push_back(c.to_wall());
  }
  // A wall set over the same walls split into its two lists.
  CollisionWallSet set;
  // Five walls split into two and three; a single wall goes to the second list.
  const std::size_t split = walls.size() / 2;
  set.rebuild(std::span(walls).first(split), in.f(), std::span(walls).subspan(split));
  // The body runs at least once, so an input with no bytes left still exercises the queries, with
  // zeros.
  do {
    try {
      set.ground_position(in.vec());
    } catch (const std::runtime_error& e) {
      allow(e, {"ATR ramp direction outside 0..3"});
    }
    if (const auto selected = set.selected_wall()) {
      if (selected->list > 1) std::abort();
    }
    run_queries(walls, in);
  } while (!in.done());
  // Shrinks the lists after a selection may have been made. From 24 walls the first list drops
  // from 12 to 6 and the second to none, so a selection still marked valid must lie inside the new
  // lists; an old index of 9 would abort.
  set.rebuild(std::span(walls).first(split / 2), 0, {});
  if (set.selection.valid && set.selection.index >= (set.selection.list == 0 ? set.room_walls.size()
                                                                              : set.other_walls.size()))
    std::abort();
  return 0;
}
