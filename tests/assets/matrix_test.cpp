#include "assets/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using namespace orvek;
using Matrix = std::array<float, 16>;

std::uint32_t matrix_bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix diagonal(float a, float b, float c, float d) { return {a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d}; }

void expect_vector(const NJS_VECTOR& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    matrix_unit(nullptr);
  }
  void TearDown() override {
    matrix_unit(nullptr);
    set_field_of_view(0x2000);
    screen_distance = 500.0f;
    set_projection_aspect(false);
  }
};

TEST_F(MatrixTest, RotationsOfTheIdentity) {
  Matrix m = identity();
  matrix_rotate_x(m.data(), 16384);
  EXPECT_EQ(Matrix({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}), m);
  NJS_VECTOR out;
  njCalcPoint(m.data(), {0, 1, 0}, out);
  expect_vector(out, 0, 0, 1);

  m = identity();
  matrix_rotate_y(m.data(), 16384);
  EXPECT_EQ(Matrix({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}), m);
  // About Y the direction (0, 0, -1) becomes (-sin a, 0, -cos a).
  transform_vector(m.data(), {0, 0, -1}, out);
  expect_vector(out, -1, 0, 0);

  m = identity();
  matrix_rotate_z(m.data(), 16384);
  njCalcPoint(m.data(), {1, 0, 0}, out);
  expect_vector(out, 0, 1, 0);
}

TEST_F(MatrixTest, TranslateAndCurrentMatrix) {
  matrix_translate(nullptr, 1, 2, 3);
  NJS_VECTOR out;
  njCalcPoint(nullptr, {0, 0, 0}, out);
  expect_vector(out, 1, 2, 3);
  matrix_multiply(nullptr, nullptr);
  njCalcPoint(nullptr, {0, 0, 0}, out);
  expect_vector(out, 2, 4, 6);
  NJS_VECTOR t;
  matrix_translation(nullptr, t);
  expect_vector(t, 2, 4, 6);
  Matrix copy{};
  matrix_copy(copy.data(), nullptr);
  EXPECT_EQ(copy[14], 6.0f);
  matrix_clear_translation(nullptr);
  EXPECT_EQ(0.0f, current_matrix[12]);
  EXPECT_EQ(1.0f, current_matrix[15]);
}

TEST_F(MatrixTest, UnitScaleTranspose) {
  Matrix m;
  for (int i = 0; i < 16; ++i) m[i] = float(i + 1);
  Matrix t = m;
  matrix_transpose(t.data());
  EXPECT_EQ(t[1], 5.0f);
  EXPECT_EQ(t[4], 2.0f);
  EXPECT_EQ(t[15], 16.0f);
  Matrix s = m;
  matrix_scale(s.data(), 2, 3, 4);
  EXPECT_EQ(Matrix({2, 4, 6, 4, 15, 18, 21, 8, 36, 40, 44, 12, 13, 14, 15, 16}), s);
  matrix_unit3(m.data());
  EXPECT_EQ(Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 13, 14, 15, 16}), m);
}

TEST_F(MatrixTest, MultiplyAppliesSourceFirst) {
  // src translates by (1, 0, 0), dst scales by 2: src * dst maps 0 to (2, 0, 0).
  Matrix dst = diagonal(2, 2, 2, 1);
  Matrix src = identity();
  src[12] = 1;
  matrix_multiply(dst.data(), src.data());
  NJS_VECTOR out;
  njCalcPoint(dst.data(), {0, 0, 0}, out);
  expect_vector(out, 2, 0, 0);
  // A -0 first product becomes +0.
  Matrix z = identity();
  Matrix neg = identity();
  neg[0] = -0.0f;
  z[0] = 0.0f;
  matrix_multiply(z.data(), neg.data());
  EXPECT_EQ(matrix_bits_of(z[0]), 0u);
}

TEST_F(MatrixTest, Inversion) {
  struct Case {
    Matrix m;
    int result;
  };
  Matrix zero_row = identity();
  zero_row[4] = zero_row[5] = zero_row[6] = zero_row[7] = 0;
  const Case refused[] = {{zero_row, 0}, {Matrix{}, 0}, {diagonal(1e-39f, 1, 1, 1), 0},
                          {diagonal(NAN, 1, 1, 1), 0}, {diagonal(INFINITY, 1, 1, 1), 0}};
  for (const Case& c : refused) {
    Matrix m = c.m;
    EXPECT_EQ(matrix_invert(m.data()), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix_bits_of(m[i]), matrix_bits_of(c.m[i]));
  }
  Matrix big = diagonal(1e30f, 1, 1, 1);
  EXPECT_EQ(matrix_invert(big.data()), 1);
  EXPECT_NEAR(big[0], 1e-30f, 1e-36f);
  EXPECT_EQ(big[5], 1.0f);

  // A rotation and translation inverted and multiplied with the original give the identity.
  Matrix m = identity();
  matrix_translate(m.data(), 4, -2, 7);
  matrix_rotate_xyz(m.data(), 0x1234, 0x2345, 0x3456);
  Matrix inv = m;
  ASSERT_EQ(matrix_invert(inv.data()), 1);
  matrix_multiply(inv.data(), m.data());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv[i], identity()[i], 1e-5f) << i;
}

TEST_F(MatrixTest, RotateAboutAnAxis) {
  // A quarter turn about +z (any length) maps x to y, like matrix_rotate_z, up
  // to one angle unit: the half angle's cosine comes from the neighbouring table
  // entry of its sine.
  Matrix a = identity();
  matrix_rotate_axis(a.data(), {0, 0, 5}, 16384);
  NJS_VECTOR out;
  njCalcPoint(a.data(), {1, 0, 0}, out);
  EXPECT_NEAR(out.x, 0, 2e-4f);
  EXPECT_NEAR(out.y, 1, 2e-4f);
  EXPECT_EQ(out.z, 0.0f);
  // Angles wider than 16 bits count by their low 16 bits.
  Matrix b = identity();
  matrix_rotate_axis(b.data(), {0, 0, 5}, 16384 + 65536);
  EXPECT_EQ(a, b);
}

TEST_F(MatrixTest, Mirror) {
  // The console routine's undefined branches: a plane through the origin, and a
  // normal without y and z parts.
  const NJS_PLANE refused[] = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1}, {2, 0, 0, 1, 0, 0}, {0, 3, 4, 1, 0, 0}};
  Matrix m;
  for (const NJS_PLANE& plane : refused) {
    m = identity();
    m[13] = 7;
    Matrix before = m;
    EXPECT_EQ(njMirror(m.data(), plane), 0);
    EXPECT_EQ(before, m);
  }

  struct Case {
    NJS_PLANE plane;
    NJS_VECTOR in;
    NJS_VECTOR out;
  };
  const Case cases[] = {
      {{0, 5, 0, 0, 1, 0}, {0, 6, 0}, {0, 4, 0}},
      {{0, 5, 0, 0, 1, 0}, {3, -1, 2}, {3, 11, 2}},
      // The translation takes the normal as given: a normal of length 3 moves
      // the image 3 times as far as the reflection in the plane would.
      {{0, 0, 2, 0, 0, 3}, {3, 1, 1}, {3, 1, 11}},
      {{0, 0, 2, 0, 0, 1}, {3, 1, 1}, {3, 1, 3}},
      {{0, 0, -1, 0, 0, 1}, {0, 0, 0}, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    m = identity();
    ASSERT_EQ(njMirror(m.data(), c.plane), 1);
    NJS_VECTOR out;
    njCalcPoint(m.data(), c.in, out);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f);
    EXPECT_NEAR(out.y, c.out.y, 1e-5f);
    EXPECT_NEAR(out.z, c.out.z, 1e-5f);
  }
  m = identity();
  ASSERT_EQ(njMirror(m.data(), NJS_PLANE{0, 5, 0, 0, 1, 0}), 1);
  NJS_VECTOR out;
  njCalcPoint(m.data(), {0, 6, 0}, out);
  expect_vector(out, 0, 4, 0);
}

TEST_F(MatrixTest, Projection) {
  EXPECT_EQ(projection_matrix[0], 1.174f);
  EXPECT_EQ(projection_matrix[15], 500.0f);
  set_projection_aspect(true);
  EXPECT_EQ(projection_aspect, 0.75f);
  EXPECT_EQ(matrix_bits_of(projection_matrix[0]), matrix_bits_of(1.174f * 0.75f));
  EXPECT_NEAR(projection_matrix[0], 0.8805f, 1e-6f);
  EXPECT_EQ(projection_matrix[5], 1.0f);
  EXPECT_EQ(projection_matrix[10], 1.0f);
  set_projection_aspect(false);
  EXPECT_EQ(projection_matrix[0], 1.174f);

  const float t = set_field_of_view(0x2000);
  EXPECT_EQ(t, std::tan(4096.0f * kAngleUnitRadians));
  EXPECT_NEAR(screen_distance, 772.5483f, 1e-3f);
  EXPECT_NEAR(screen_distance, 320.0 / std::tan(M_PI / 8), 1e-3);

  // A point on the view axis lands on the screen centre; one to the side is
  // scaled by distance / depth and the horizontal scale.
  screen_distance = 500.0f;
  set_projection_aspect(false);
  float xy[2];
  project_screen_point(identity().data(), {0, 0, 10}, xy);
  EXPECT_EQ(xy[0], 2048.0f);
  EXPECT_EQ(xy[1], 2048.0f);
  project_screen_point(identity().data(), {1, 2, 500}, xy);
  EXPECT_EQ(xy[0], 2048.0f + 1.174f * 1.0f / 500.0f * 500.0f);
}

}  // namespace
