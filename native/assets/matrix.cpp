/*
 * Holds the current matrix and the screen and projection state, and implements the longer matrix
 * operations: rotation about an axis, inversion, mirroring and projection to the screen. A null
 * matrix selects the shared current matrix, so such calls build on what earlier ones left there.
 * set_field_of_view changes screen_distance, which project_screen_point uses from then on, while
 * projection_matrix takes it over at the next set_projection_aspect.
 */
#include "assets/matrix.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace orvek {

namespace {
float identity_at_start[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

float* const current_matrix = identity_at_start;

float screen_distance = 500.0f;
float projection_aspect = 1.0f;
// Equals what set_projection_aspect(false) builds at the starting distance of 500.
float projection_matrix[16] = {projection_scale_x, 0, 0, 0, 0, projection_scale_y, 0, 0, 0, 0, 1, 0, 0, 0, 0, 500.0f};

// Turns axis and angle into a unit quaternion (x, y, z, w), expands that to a 3x3 rotation and
// multiplies it into rows 0 to 2; the translation row stays.
void matrix_rotate_axis(float* m, const NJS_VECTOR& axis, Angle angle) {
  m = matrix_or_current(m);
  // Cutting to 16 bits first keeps the half angle below half a turn: -0x4000 becomes 0xC000, then
  // 0x6000, so -90 degrees is done as the equal turn of 270.
  const Angle half = static_cast<Angle>(static_cast<std::uint16_t>(angle) >> 1);
  const float s = angle_sin(half);
  const float w = angle_cos(half);
  const float g = inverse_sqrt((axis.x * axis.x + axis.y * axis.y) + axis.z * axis.z);
  const float x = (g * s) * axis.x;
  const float y = (g * s) * axis.y;
  const float z = (g * s) * axis.z;

  // For 90 degrees about Z, z and w are both about 0.707, so e and h are 0, d is 1, i is -1 and l
  // is 1: the x axis goes to y.
  const float e = ((x * x + w * w) - y * y) - z * z;
  const float d = (z * w + y * x) * 2.0f;
  const float f = (z * x - y * w) * 2.0f;
  const float gg = w * w - x * x;
  const float h = (gg + y * y) - z * z;
  const float i = (y * x - z * w) * 2.0f;
  const float j = (x * w + z * y) * 2.0f;
  const float r = (y * w + z * x) * 2.0f;
  const float k = (z * y - x * w) * 2.0f;
  const float l = (gg - y * y) + z * z;

  for (int c = 0; c < 3; ++c) {
    // All three old values are needed for each new one, so they are read before the first store.
    const float r0 = m[c], r1 = m[4 + c], r2 = m[8 + c];
    m[c] = (e * r0 + d * r1) + f * r2;
    m[4 + c] = (i * r0 + h * r1) + j * r2;
    m[8 + c] = (r * r0 + k * r1) + l * r2;
  }
}

int matrix_invert(float* m) {
  m = matrix_or_current(m);
  // Gauss-Jordan on [transpose(m) | I]; the right half becomes the transpose of
  // the inverse, which is stored back transposed.
  double a[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[4 * j + i];
      a[i][4 + j] = (i == j) ? 1.0 : 0.0;
    }
  }
  for (int i = 0; i < 4; ++i) {
    int p = i;
    // Rows above i already hold finished pivots, so the search for the largest entry starts at i.
    for (int r = i + 1; r < 4; ++r) {
      if (std::fabs(a[r][i]) > std::fabs(a[p][i])) p = r;
    }
    const double pivot = a[p][i];
    // m has not been written yet, so giving up here leaves it as it was.
    if (!std::isfinite(pivot) || std::fabs(pivot) < DBL_MIN) return 0;
    if (p != i) {
      for (int j = 0; j < 8; ++j) std::swap(a[i][j], a[p][j]);
    }
    for (int j = 0; j < 8; ++j) a[i][j] /= pivot;
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      // Copied first because the loop below overwrites a[r][i] on its way.
      const double factor = a[r][i];
      for (int j = 0; j < 8; ++j) a[r][j] -= factor * a[i][j];
    }
  }
  // Range is checked in double before the first store, so a failure cannot leave m half converted.
  for (int i = 0; i < 4; ++i) {
    for (int j = 4; j < 8; ++j) {
      if (!std::isfinite(a[i][j]) || std::fabs(a[i][j]) > double(FLT_MAX)) return 0;
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[4 * r + c] = static_cast<float>(a[c][4 + r]);
  }
  return 1;
}

namespace {
// Compares bits because == would also accept -0.
bool is_positive_zero(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits == 0;
}

// Radians to angle units the way the console library's mirror does it: with
// 3.141592 as a float rather than pi.
Angle mirror_angle(double radians) {
  return saturate_cast<Angle>((static_cast<float>(radians) * 32768.0f) / 3.141592f);
}
}  // namespace

int njMirror(float* m, const NJS_PLANE& plane) {
  m = matrix_or_current(m);
  const float nx = plane.vx, ny = plane.vy, nz = plane.vz;
  const float b = inverse_sqrt((nx * nx + ny * ny) + nz * nz);
  // The plane's constant term with a unit normal; it is 0 when the plane passes through the
  // origin.
  const float c = ((0.0f - (b * nx) * plane.px) - (b * ny) * plane.py) - (b * nz) * plane.pz;
  if (is_positive_zero(c)) return 0;
  // Also turns down a normal along X: normal (1, 0, 0) at (5, 0, 0) has ny + nz = 0 and a zero
  // product. Normal (0, 1, -1) has the same sum but passes if c is not 0.
  if (is_positive_zero((ny + 0.0f) + nz) && is_positive_zero(0.0f - c * (b * ny))) return 0;

  const Angle e = mirror_angle(std::atan2(static_cast<double>(nz), static_cast<double>(ny)));
  const float tilt = std::sqrt(std::fabs(ny + nz));
  const Angle h = mirror_angle(std::atan2(static_cast<double>(nx), static_cast<double>(tilt)));
  float s1, c1, s2, c2, s3, c3, s4, c4;
  angle_sincos(e, s1, c1);
  angle_sincos(-h, s2, c2);
  angle_sincos(h, s3, c3);
  angle_sincos(-e, s4, c4);

  // For the plane y = 3 with normal (0, 1, 0), both angles are 0, c is -3, r[5] is -1 and r[13] is
  // 6, so y = 5 goes to 1.
  float r[16] = {};
  r[0] = s2 * s3 + c2 * c3;
  r[1] = -(c1 * c2) * s3 + (c1 * s2) * c3;
  r[2] = -(s1 * c2) * s3 + (s1 * s2) * c3;
  const float k = s2 * c3 - c2 * s3;
  r[4] = k * c4;
  r[8] = -(k * s4);
  const float p = -(c1 * c2) * c3 - (c1 * s2) * s3;
  r[5] = -s1 * s4 + p * c4;
  r[9] = -s1 * c4 - p * s4;
  const float q = -(s1 * c2) * c3 - (s1 * s2) * s3;
  r[6] = c1 * s4 + q * c4;
  r[10] = c1 * c4 - q * s4;
  r[12] = 0.0f - (c + c) * nx;
  r[13] = 0.0f - (c + c) * ny;
  r[14] = 0.0f - (c + c) * nz;
  r[15] = 1.0f;
  matrix_multiply(m, r);
  return 1;
}

// A 90 degree angle (0x4000) gives a tangent of about 1 and a distance of about 320, half the
// screen width.
float set_field_of_view(Angle angle) {
  const float t = std::tan(static_cast<float>(angle / 2) * kAngleUnitRadians);
  screen_distance = (screen_width * 0.5f) / t;
  return t;
}

void set_projection_aspect(bool wide) {
  projection_aspect = wide ? 0.75f : 1.0f;
  for (float& v : projection_matrix) v = 0.0f;
  projection_matrix[0] = projection_scale_x * projection_aspect;
  projection_matrix[5] = projection_scale_y;
  projection_matrix[10] = 1.0f;
  projection_matrix[15] = screen_distance;
}

void project_screen_point(const float* m, const NJS_VECTOR& point, float out[2]) {
  // Works on a copy because matrix_multiply stores into its first argument. The product applies m
  // to the point first, then the projection.
  float pm[16];
  std::memcpy(pm, projection_matrix, sizeof pm);
  matrix_multiply(pm, m);
  const float x = point.x, y = point.y, z = point.z;
  const float depth = ((x * pm[2] + y * pm[6]) + z * pm[10]) + pm[14];
  // With an identity m, distance 500 and the point (1, 1, 10), f is 50 and y lands on 2098.
  const float f = screen_distance / depth;
  out[0] = f * (((x * pm[0] + y * pm[4]) + z * pm[8]) + pm[12]) + screen_center_x;
  out[1] = f * (((x * pm[1] + y * pm[5]) + z * pm[9]) + pm[13]) + screen_center_y;
}

}  // namespace orvek
