#pragma once
// 4x4 matrices in the console graphics library's conventions.
//
// A matrix is 16 floats, four rows of four. Points are row vectors mapped as
// p * M: rows 0 to 2 are the images of the x, y and z axes and row 3 (m12, m13,
// m14) is the translation. Every operation that takes a matrix uses the current
// matrix when it is given a null pointer; the game routines build their
// transforms in the current matrix that way. Each operation multiplies its
// transform in on the left, so it acts on a point before the matrix does.
// Single precision in the console's operand order, except the inversion.
#include <cstdint>

#include "assets/angles.h"
#include "assets/vector.h"

namespace orvek {

using NJS_MATRIX = float[16];

// A plane given by a point on it and its normal (not necessarily unit length).
struct NJS_PLANE {
  float px, py, pz;
  float vx, vy, vz;
};

// The current matrix: a static identity at program start, never pointed elsewhere.
extern float* const current_matrix;

inline float* matrix_or_current(float* m) { return m ? m : current_matrix; }
inline const float* matrix_or_current(const float* m) { return m ? m : current_matrix; }

inline void matrix_unit(float* m) {
  m = matrix_or_current(m);
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Rows 0 to 2 become those of the identity; the translation row stays.
inline void matrix_unit3(float* m) {
  m = matrix_or_current(m);
  for (int i = 0; i < 12; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

inline void matrix_clear_translation(float* m) {
  m = matrix_or_current(m);
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

inline void matrix_copy(float* dst, const float* src) {
  dst = matrix_or_current(dst);
  src = matrix_or_current(src);
  if (dst == src) return;
  for (int i = 0; i < 16; ++i) dst[i] = src[i];
}

inline void matrix_translation(const float* m, NJS_VECTOR& out) {
  m = matrix_or_current(m);
  out = {m[12], m[13], m[14]};
}

inline void matrix_transpose(float* m) {
  m = matrix_or_current(m);
  for (int r = 0; r < 4; ++r) {
    for (int c = r + 1; c < 4; ++c) {
      const float t = m[4 * r + c];
      m[4 * r + c] = m[4 * c + r];
      m[4 * c + r] = t;
    }
  }
}

// A translation by (x, y, z) applied before m.
inline void matrix_translate(float* m, float x, float y, float z) {
  m = matrix_or_current(m);
  m[12] = ((x * m[0] + y * m[4]) + z * m[8]) + m[12];
  m[13] = ((x * m[1] + y * m[5]) + z * m[9]) + m[13];
  m[14] = ((x * m[2] + y * m[6]) + z * m[10]) + m[14];
}

inline void matrix_scale(float* m, float sx, float sy, float sz) {
  m = matrix_or_current(m);
  for (int k = 0; k < 3; ++k) {
    m[k] *= sx;
    m[4 + k] *= sy;
    m[8 + k] *= sz;
  }
}

inline void matrix_scale_vector(float* m, const NJS_VECTOR& v) { matrix_scale(m, v.x, v.y, v.z); }

// The rotation core: rotates rows a and b (first three columns) by the angle,
// with the sine negated when negate is set.
inline void matrix_rotate_axis_pair(float* m, int row_a, int row_b, Angle angle, bool negate) {
  m = matrix_or_current(m);
  float s = angle_sin(angle);
  const float c = angle_cos(angle);
  if (negate) s = -s;
  float* a = m + 4 * row_a;
  float* b = m + 4 * row_b;
  for (int k = 0; k < 3; ++k) {
    const float old_a = a[k];
    const float old_b = b[k];
    a[k] = old_b * s + old_a * c;
    b[k] = old_b * c - old_a * s;
  }
}

inline void matrix_rotate_x(float* m, Angle angle) { matrix_rotate_axis_pair(m, 1, 2, angle, false); }
inline void matrix_rotate_y(float* m, Angle angle) { matrix_rotate_axis_pair(m, 0, 2, angle, true); }
inline void matrix_rotate_z(float* m, Angle angle) { matrix_rotate_axis_pair(m, 0, 1, angle, false); }

inline void matrix_rotate_xyz(float* m, Angle ax, Angle ay, Angle az) {
  matrix_rotate_x(m, ax);
  matrix_rotate_y(m, ay);
  matrix_rotate_z(m, az);
}

inline void matrix_rotate_zyx(float* m, Angle ax, Angle ay, Angle az) {
  matrix_rotate_z(m, az);
  matrix_rotate_y(m, ay);
  matrix_rotate_x(m, ax);
}

// The game's usual orientation: about Z, then X, then Y.
inline void matrix_rotate_zxy(float* m, Angle ax, Angle ay, Angle az) {
  matrix_rotate_z(m, az);
  matrix_rotate_x(m, ax);
  matrix_rotate_y(m, ay);
}

// Rotation by the angle about an arbitrary axis (any length but zero).
void matrix_rotate_axis(float* m, const NJS_VECTOR& axis, Angle angle);

// dst = src * dst: src acts first. dst and src may be the same matrix.
inline void matrix_multiply(float* dst, const float* src) {
  dst = matrix_or_current(dst);
  src = matrix_or_current(src);
  float r[16];
  for (int i = 0; i < 4; ++i) {
    const float* s = src + 4 * i;
    for (int j = 0; j < 4; ++j) {
      // The + 0 turns a -0 first product into +0, as the console's sum does.
      r[4 * i + j] = (((s[0] * dst[j] + 0.0f) + s[1] * dst[4 + j]) + s[2] * dst[8 + j]) + s[3] * dst[12 + j];
    }
  }
  for (int i = 0; i < 16; ++i) dst[i] = r[i];
}

// Inverts m in place in double precision with partial pivoting. Returns 1, or 0
// and leaves m unchanged when m is singular, non-finite, or has an inverse
// beyond the float range.
int matrix_invert(float* m);

// out = in * m (out may be in).
inline void njCalcPoint(const float* m, const NJS_VECTOR& in, NJS_VECTOR& out) {
  m = matrix_or_current(m);
  const float x = in.x, y = in.y, z = in.z;
  out.x = ((x * m[0] + y * m[4]) + z * m[8]) + m[12];
  out.y = ((x * m[1] + y * m[5]) + z * m[9]) + m[13];
  out.z = ((x * m[2] + y * m[6]) + z * m[10]) + m[14];
}

inline void transform_points(const float* m, const NJS_VECTOR* in, NJS_VECTOR* out, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) njCalcPoint(m, in[i], out[i]);
}

// The direction transform. The translation enters multiplied by 0, so a
// non-finite translation makes the result NaN, as on the console.
inline void transform_vector(const float* m, const NJS_VECTOR& in, NJS_VECTOR& out) {
  m = matrix_or_current(m);
  const float x = in.x, y = in.y, z = in.z;
  out.x = ((x * m[0] + y * m[4]) + z * m[8]) + m[12] * 0.0f;
  out.y = ((x * m[1] + y * m[5]) + z * m[9]) + m[13] * 0.0f;
  out.z = ((x * m[2] + y * m[6]) + z * m[10]) + m[14] * 0.0f;
}

// Multiplies the reflection in the plane into m (m = reflection * m). Returns 1,
// or 0 without touching m for the case the console library leaves undefined (a
// plane through the origin, among others); the callers report that case.
int njMirror(float* m, const NJS_PLANE& plane);

// Screen and projection state of the console's 640x480 screen centred at (2048, 2048).
inline constexpr float screen_center_x = 2048.0f;
inline constexpr float screen_center_y = 2048.0f;
inline constexpr float screen_width = 640.0f;
inline constexpr float projection_scale_x = 1.174f;
inline constexpr float projection_scale_y = 1.0f;
extern float screen_distance;       // 500 at start; set_field_of_view
extern float projection_aspect;     // 1, or 0.75 in the wide mode; set_projection_aspect
extern float projection_matrix[16];  // rebuilt by set_projection_aspect

// Sets screen_distance for the full field-of-view angle; returns tan of half of it.
float set_field_of_view(Angle angle);

void set_projection_aspect(bool wide);

// Screen x and y of a point seen through m and the projection. A point at depth
// 0 gives infinities; callers project only points in front of the camera.
void project_screen_point(const float* m, const NJS_VECTOR& point, float out[2]);

}  // namespace orvek
