#pragma once
// The Catmull-Rom curve the key blends of event scripts run along.
#include "assets/vector.h"

namespace orvek {

// The Catmull-Rom point of (p0, p1, p2, p3) at t, per component, in this
// order of operations (the blends are compared bit for bit).
inline float catmull_rom(float p0, float p1, float p2, float p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * t2 - t3 - t) * p0 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p1 +
                 (4.0f * t2 - 3.0f * t3 + t) * p2 + (t3 - t2) * p3);
}

inline NJS_VECTOR catmull_rom(const NJS_VECTOR& p0, const NJS_VECTOR& p1, const NJS_VECTOR& p2, const NJS_VECTOR& p3,
                              float t) {
  return {catmull_rom(p0.x, p1.x, p2.x, p3.x, t), catmull_rom(p0.y, p1.y, p2.y, p3.y, t),
          catmull_rom(p0.z, p1.z, p2.z, p3.z, t)};
}

}  // namespace orvek
