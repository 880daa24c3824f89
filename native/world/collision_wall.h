#pragma once
// The wall records of collision: a room's solid geometry is a list of walls in
// eight shapes (boxes, cylinders, right-triangle prisms, a ramp and a slab),
// each a vertical extent over a footprint, with a direction, an attribute word
// and a floor level. y is up; headings are 16-bit angles with x = sin, z = cos.
//
// CollisionWall is the working form; CompactWall the packed 36-byte form that
// wall sets keep, carried-over routines receive and room files store.
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

// Shapes. The even member of each of the first three pairs also offers its top
// as ground; the odd member is a pure wall.
enum WallShape : std::uint32_t {
  kWallBox = 0,
  kWallBoxWall = 1,
  kWallCylinder = 2,
  kWallCylinderWall = 3,
  kWallTriangle = 4,
  kWallTriangleWall = 5,
  kWallRamp = 6,
  kWallSlab = 7,
};

// Bit 0 of a wall's flags: the wall takes part in queries.
inline constexpr std::uint32_t kWallActive = 0x1;

// Attribute bits that queries look at; the others are carried.
inline constexpr std::uint32_t kWallFloorBound = 0x1;         // exists only on floor level `floor`
inline constexpr std::uint32_t kWallSkippable = 0x2;          // skipped under query flag 0x4000
inline constexpr std::uint32_t kWallSwitchable = 0x4;         // skipped by the segment test's skip switch
inline constexpr std::uint32_t kWallFilteredEx = 0x20;        // skipped by find_wall_hit_ex under 0x200
inline constexpr std::uint32_t kWallCameraTransparent = 0x2000000;  // skipped by the ray under 0x40000000

// Query flag bits.
inline constexpr std::uint32_t kQueryStepUp = 0x100;           // slab test of find_wall_hit
inline constexpr std::uint32_t kQueryFilterEx = 0x200;         // see kWallFilteredEx
inline constexpr std::uint32_t kQueryNoPureWalls = 0x400;      // skips shapes 1, 3 and 5
inline constexpr std::uint32_t kQuerySkipSkippable = 0x4000;   // see kWallSkippable
inline constexpr std::uint32_t kQuerySkipSwitchable = 0x40000000;   // second sweep flags: attribute 4
inline constexpr std::uint32_t kQuerySkipTransparent = 0x40000000;  // ray flags: attribute 0x2000000

// The working form: fifteen 32-bit fields in this order.
struct CollisionWall {
  std::uint32_t flags = 0;      // bit 0 active; the other bits are carried
  std::uint32_t shape = 0;      // WallShape; queries skip other values
  std::uint32_t direction = 0;  // 0..3: a ramp's rising side, a triangle's quadrant
  std::int32_t floor = 0;       // floor level of a floor-bound wall
  std::uint32_t attribute = 0;
  float x = 0, y = 0, z = 0;    // footprint corner (cylinders: centre) and base height
  float width = 0;              // extent along x (cylinders: the radius); triangles may be negative
  float height = 0;             // extent above y; 0 means the query's default (slabs excepted)
  float depth = 0;              // extent along z; triangles may be negative
  std::array<std::uint32_t, 4> tags{};  // four 8-bit values, carried unchanged

  bool active() const { return (flags & kWallActive) != 0; }
  // The height a query uses: `height`, or the default when it is exactly 0.
  float height_or(float default_height) const { return height == 0.0f ? default_height : height; }

  // Surface height of a ramp at p (direction 0 rises towards +x, 1 towards -z,
  // 2 towards +z, 3 towards -x); throws "ATR ramp direction outside 0..3".
  float ramp_height(const NJS_VECTOR& p) const;

  // Whether a body of radius r at p, reaching step above its feet, touches
  // this triangle prism (the radius rounds the hypotenuse side).
  bool triangle_contains(float default_height, const NJS_VECTOR& p, float r, float step) const;

  // Pushes p out of the box through the nearest of its x side, z side and top
  // and mirrors the heading (32 bits, not wrapped) where the push is horizontal.
  void push_out_box(NJS_VECTOR& p, float r, float top, std::int32_t& heading) const;

  // Pushes p out of the box grown by r with rounded corners, except the corners
  // named in corner_mask (1 near x near z, 2 near x far z, 4 far x near z,
  // 8 far x far z), which stay square. False when p is not in it.
  bool push_out_rounded_box(float default_height, NJS_VECTOR& p, float r, float step, std::uint32_t corner_mask) const;

  // Pushes p out of this wall and mirrors the heading where the push is
  // horizontal. Throws "ATR triangle direction outside 0..3" or "ATR ramp
  // direction outside 0..3" before touching either.
  void reflect(float default_height, NJS_VECTOR& p, float r, float step, std::int32_t& heading) const;
};

// The packed form, little-endian, also the room file's wall record.
struct CompactWall {
  std::uint8_t flags = 0;
  std::uint8_t shape = 0;
  std::uint8_t direction = 0;
  std::int8_t floor = 0;
  std::uint32_t attribute = 0;
  float x = 0, y = 0, z = 0;
  float width = 0, height = 0, depth = 0;
  std::array<std::uint8_t, 4> tags{};

  // The four leading words and the tags keep their low bytes.
  static CompactWall from_wall(const CollisionWall& wall);
  // Every byte widened without sign, except `floor`, which keeps its sign.
  CollisionWall to_wall() const;

  bool active() const { return (flags & kWallActive) != 0; }
  float height_or(float default_height) const { return height == 0.0f ? default_height : height; }
};

static_assert(sizeof(CollisionWall) == 60 && std::is_trivially_copyable_v<CollisionWall>);
static_assert(sizeof(CompactWall) == 36 && std::is_trivially_copyable_v<CompactWall>);

inline constexpr std::uint64_t kCompactWallBytes = 36;

// Resizes compact to the length of walls and packs every record in order,
// reusing compact's storage.
void pack_compact_walls(std::span<const CollisionWall> walls, std::vector<CompactWall>& compact);

// The 36-byte record at offset; the six floats must be finite ("nonfinite
// asset coordinate"), and the record must lie inside the view.
CompactWall read_compact_wall(const AssetView& view, std::uint64_t offset);

// Result of a wall query: a copy of the wall hit; meaningless unless valid.
struct WallHit {
  CollisionWall wall;
  bool valid = false;
};

// A point of the horizontal plane.
struct XzPoint {
  float x = 0;
  float z = 0;
};

// Twice the polygon's signed area in x-z, the sum of x * z' - z * x' over its
// edges; its sign tells the corners' winding.
inline float polygon_area2(const XzPoint* corners, int count) {
  float area = 0;
  for (int i = 0; i < count; ++i) {
    const XzPoint& a = corners[i];
    const XzPoint& b = corners[(i + 1) % count];
    area += a.x * b.z - a.z * b.x;
  }
  return area;
}

// Whether p lies in the quadrilateral of corners c0..c3 given in ascending z:
// c0.z <= p.z < c3.z and between the two edges the line z = p.z crosses
// (the smaller crossing inclusive, the larger exclusive).
bool point_in_band(const XzPoint& p, const std::array<XzPoint, 4>& corners);

}  // namespace orvek
