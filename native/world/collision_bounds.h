#pragma once
// Conservative bounds checks that let the collision queries skip walls far
// from a query before the console's exact tests run. A check answers "apart"
// only when the exact test cannot pass: the bounds are widened by a slack far
// larger than any rounding of the exact test, and a NaN or an infinity never
// answers "apart", so every result stays the exact test's.
#include <algorithm>
#include <cmath>

#include "assets/vector.h"

namespace orvek {

// Absolute slack for intervals whose ends are at most `magnitude` from 0.
inline float bounds_slack(float magnitude) { return 1e-3f + 1e-5f * magnitude; }

// Whether [a_lo, a_hi] and [b_lo, b_hi] lie more than reach + slack apart.
inline bool intervals_apart(float a_lo, float a_hi, float b_lo, float b_hi, float reach) {
  const float magnitude = std::max(std::max(std::fabs(a_lo), std::fabs(a_hi)), std::max(std::fabs(b_lo), std::fabs(b_hi)));
  const float limit = reach + bounds_slack(magnitude);
  return a_lo - b_hi > limit || b_lo - a_hi > limit;
}

// Whether the boxes spanned by the segments a0-a1 and b0-b1 lie more than
// reach apart on some axis.
inline bool segments_apart(const NJS_VECTOR& a0, const NJS_VECTOR& a1, const NJS_VECTOR& b0, const NJS_VECTOR& b1,
                           float reach) {
  return intervals_apart(std::min(a0.x, a1.x), std::max(a0.x, a1.x), std::min(b0.x, b1.x), std::max(b0.x, b1.x),
                         reach) ||
         intervals_apart(std::min(a0.y, a1.y), std::max(a0.y, a1.y), std::min(b0.y, b1.y), std::max(b0.y, b1.y),
                         reach) ||
         intervals_apart(std::min(a0.z, a1.z), std::max(a0.z, a1.z), std::min(b0.z, b1.z), std::max(b0.z, b1.z),
                         reach);
}

}  // namespace orvek
