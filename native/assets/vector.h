#pragma once
// NJS_VECTOR and the vector and curve operations of the console graphics
// library, evaluated in single precision in the console's operand order so that
// results match the game bit for bit.
#include <cstdint>

#include "assets/angles.h"

namespace orvek {

struct NJS_VECTOR {
  float x;
  float y;
  float z;
};

inline void vector_add(NJS_VECTOR& a, const NJS_VECTOR& b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
}

inline void vector_sub(NJS_VECTOR& a, const NJS_VECTOR& b) {
  a.x -= b.x;
  a.y -= b.y;
  a.z -= b.z;
}

inline float vector_dot(const NJS_VECTOR& a, const NJS_VECTOR& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

inline float vector_length_squared(const NJS_VECTOR& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

inline float vector_length(const NJS_VECTOR& v) { return safe_sqrt(vector_length_squared(v)); }

// out = a x b (out may be a or b); returns the length of out.
inline float vector_cross(const NJS_VECTOR& a, const NJS_VECTOR& b, NJS_VECTOR& out) {
  const float x = a.y * b.z - a.z * b.y;
  const float y = a.z * b.x - b.z * a.x;
  const float z = a.x * b.y - a.y * b.x;
  out = {x, y, z};
  return safe_sqrt((x * x + y * y) + z * z);
}

// Scales v to unit length when its length is positive (a zero or NaN length
// leaves it); returns the length in every case.
inline float vector_normalize(NJS_VECTOR& v) {
  const float len = vector_length(v);
  if (len > 0.0f) {
    v.x /= len;
    v.y /= len;
    v.z /= len;
  }
  return len;
}

// out = (p1 - p0) x (p2 - p1), not normalised; points = p0, p1, p2 as nine floats.
inline void triangle_normal(const float* points, NJS_VECTOR& out) {
  const float x0 = points[0], y0 = points[1], z0 = points[2];
  const float x1 = points[3], y1 = points[4], z1 = points[5];
  const float x2 = points[6], y2 = points[7], z2 = points[8];
  const float nx = (y1 - y0) * (z2 - z1) - (z1 - z0) * (y2 - y1);
  const float ny = (z1 - z0) * (x2 - x1) - (z2 - z1) * (x1 - x0);
  const float nz = (y2 - y1) * (x1 - x0) - (y1 - y0) * (x2 - x1);
  out = {nx, ny, nz};
}

inline void triangle_normal3(const NJS_VECTOR& p0, const NJS_VECTOR& p1, const NJS_VECTOR& p2, NJS_VECTOR& out) {
  const float points[9] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
  triangle_normal(points, out);
}

// Point at t on the segment p0 -> p1 (six floats).
inline void lerp_point(const float* segment, NJS_VECTOR& out, float t) {
  const float x = (segment[3] - segment[0]) * t + segment[0];
  const float y = (segment[4] - segment[1]) * t + segment[1];
  const float z = (segment[5] - segment[2]) * t + segment[2];
  out = {x, y, z};
}

// Catmull-Rom point between p1 and p2 at t; points = p0 to p3 as twelve floats.
inline void catmull_rom_point(const float* points, NJS_VECTOR& out, float t) {
  const float s = t * t;
  const float c = s * t;
  const float w0 = (s * 2.0f - c) - t;
  const float w1 = (c * 3.0f - s * 5.0f) + 2.0f;
  const float w2 = (s * 4.0f - c * 3.0f) + t;
  const float w3 = c - s;
  float r[3];
  for (int k = 0; k < 3; ++k) {
    r[k] = (((w0 * points[k] + w1 * points[3 + k]) + w2 * points[6 + k]) + w3 * points[9 + k]) * 0.5f;
  }
  out = {r[0], r[1], r[2]};
}

// The console's curve record: the Bezier count is read through its second member.
struct CurveRecord {
  const void* data;
  const std::uint32_t* count;
};

// Bezier point at t of the *curve.count control points.
void bezier_point(const NJS_VECTOR* control_points, NJS_VECTOR& out, const CurveRecord& curve, float t);

}  // namespace orvek
