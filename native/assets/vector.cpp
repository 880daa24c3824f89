/*
 * Evaluates a Bezier curve as a sum of control points weighted by Bernstein polynomials.
 */
#include "assets/vector.h"

#include <cmath>

namespace orvek {

namespace {
// k! as the console computes it: a 32-bit product that wraps beyond 12!.
std::uint32_t factorial32(std::uint32_t k) {
  // For k of 0 or 1 the loop does not run and the result is 1.
  std::uint32_t product = 1;
  for (std::uint32_t i = 2; i <= k; ++i) product *= i;
  return product;
}
}  // namespace

void bezier_point(const NJS_VECTOR* control_points, NJS_VECTOR& out, const CurveRecord& curve, float t) {
  const std::uint32_t n = *curve.count;
  out = {0.0f, 0.0f, 0.0f};
  if (n == 0) return;
  const std::uint32_t f = factorial32(n - 1);
  const float one_minus_t = 1.0f - t;
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t a = factorial32(k);
    const std::uint32_t b = factorial32(n - 1 - k);
    const std::uint32_t ab = a * b;
    // The factorials give the binomial coefficient: n = 4, k = 1 yields 6 / (1 * 2) = 3. pow(0, 0)
    // is 1, so t = 0 gives the first control point.
    const float weight = std::pow(one_minus_t, static_cast<float>(n - 1 - k)) *
                         (std::pow(t, static_cast<float>(k)) * (static_cast<float>(f) / static_cast<float>(ab)));
    const NJS_VECTOR& p = control_points[k];
    out.x = weight * p.x + out.x;
    out.y = weight * p.y + out.y;
    out.z = weight * p.z + out.z;
  }
}

}  // namespace orvek
