/*
 * Checks the vector helpers on inputs whose results can be worked out by hand: normalising, sums
 * and products, triangle normals and curve points. Vector results go through vector_expect_vector,
 * which compares bit patterns, so a change in rounding or in the sign of a zero fails a test even
 * where == would pass.
 */
#include "assets/vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

using namespace orvek;

std::uint32_t vector_bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

void vector_expect_vector(const NJS_VECTOR& v, float x, float y, float z) {
  EXPECT_EQ(vector_bits_of(v.x), vector_bits_of(x)) << v.x << " vs " << x;
  EXPECT_EQ(vector_bits_of(v.y), vector_bits_of(y)) << v.y << " vs " << y;
  EXPECT_EQ(vector_bits_of(v.z), vector_bits_of(z)) << v.z << " vs " << z;
}

TEST(Vector, Normalize) {
  struct Case {
    NJS_VECTOR in;
    NJS_VECTOR out;
    float length;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0.0f},
      {{3, 0, 4}, {0.6f, 0, 0.8f}, 5.0f},
      {{0, -2, 0}, {0, -1, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    NJS_VECTOR v = c.in;
    EXPECT_EQ(vector_normalize(v), c.length);
    vector_expect_vector(v, c.out.x, c.out.y, c.out.z);
  }
  // A NaN length must come back to the caller while y keeps its 1; dividing by that length would
  // turn y into NaN too.
  NJS_VECTOR v{nan, 1, 1};
  EXPECT_TRUE(std::isnan(vector_normalize(v)));
  EXPECT_EQ(v.y, 1.0f);
}

TEST(Vector, ArithmeticAndProducts) {
  NJS_VECTOR a{1, 2, 3};
  vector_add(a, {0.5f, -2, 1});
  vector_expect_vector(a, 1.5f, 0, 4);
  vector_sub(a, {1.5f, 1, 1});
  vector_expect_vector(a, 0, -1, 3);
  EXPECT_EQ(vector_dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_EQ(vector_length_squared({1, 2, 2}), 9.0f);
  EXPECT_EQ(vector_length({1, 2, 2}), 3.0f);
  NJS_VECTOR out;
  EXPECT_EQ(vector_cross({2, 0, 0}, {0, 3, 0}, out), 6.0f);
  vector_expect_vector(out, 0, 0, 6);
  NJS_VECTOR self{1, 0, 0};
  // Output and first operand are the same object. Writing x = 0 before z is computed from the old
  // x would give z = 0 instead of 1.
  vector_cross(self, {0, 1, 0}, self);
  vector_expect_vector(self, 0, 0, 1);
}

TEST(Vector, TriangleNormal) {
  // (p1 - p0) x (p2 - p1) for a counter-clockwise triangle in the xy plane.
  const float points[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  NJS_VECTOR n;
  triangle_normal(points, n);
  vector_expect_vector(n, 0, 0, 1);
  // Edges (0,0,2) and (3,0,0) give (0,6,0): the normal is not scaled to length 1.
  triangle_normal3({0, 0, 0}, {0, 0, 2}, {3, 0, 2}, n);
  vector_expect_vector(n, 0, 6, 0);
}

TEST(Vector, Curves) {
  const float segment[6] = {1, 2, 3, 3, 6, -1};
  NJS_VECTOR out;
  lerp_point(segment, out, 0.25f);
  vector_expect_vector(out, 1.5f, 3, 2);

  // At t = 0 the Catmull-Rom point is p1, at t = 1 it is p2.
  const float points[12] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 9, 9, 9};
  catmull_rom_point(points, out, 0.0f);
  vector_expect_vector(out, 1, 2, 3);
  catmull_rom_point(points, out, 1.0f);
  vector_expect_vector(out, 4, 5, 6);

  // Quadratic Bezier: (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2 at t = 0.5.
  const NJS_VECTOR control[3] = {{0, 0, 0}, {2, 4, 0}, {4, 0, 8}};
  const std::uint32_t count = 3;
  // The weights at 0.5 are 0.25, 0.5 and 0.25, so x = 0 + 1 + 1, y = 0 + 2 + 0 and z = 0 + 0 + 2.
  bezier_point(control, out, CurveRecord{nullptr, &count}, 0.5f);
  vector_expect_vector(out, 2, 2, 2);
  const std::uint32_t one = 1;
  // With a single control point out is still written: it held (2,2,2) and must become (0,0,0),
  // which is control[0].
  bezier_point(control, out, CurveRecord{nullptr, &one}, 0.7f);
  vector_expect_vector(out, 0, 0, 0);
}

}  // namespace
