// Effect 308: the streaks of a spark burst, seeded on the first step from
// the burst's parameters and then flown, damped, pulled down, blown by the
// wind and bounced off the floor, drawn as lines from where each streak is
// to where it was.
#include <cmath>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_quad.h"
#include "effects/effect_wind.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

// A burst lives in one record of parallel arrays, one entry per streak, which is seeded once and
// then stepped on each call. Seeding turns the burst's direction into a velocity, a lifetime and a
// colour ramp for each streak. A step saves the old position before moving, because the line drawn
// afterwards runs between the two. The count of live streaks is rebuilt on each step, and the
// effect ends when it is 0.
NJS_VECTOR spark_normalised(const NJS_VECTOR& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (n == 0.0f) return v;
  return {v.x / n, v.y / n, v.z / n};
}

// The caller must have checked vtx_num against the array size first. Velocities are drawn for all
// streaks before the first lifetime, so merging the loops would hand out the random numbers in
// another order.
void spark_seed(EffectSpark308& r) {
  const EffectSparkParams& p = r.params;
  r.direction = spark_normalised(r.direction);
  for (std::int32_t i = 0; i < p.vtx_num; ++i) {
    const float r1 = original_rand_unit();
    const float r2 = original_rand_unit();
    const float r3 = original_rand_unit();
    float m[16];
    matrix_unit(m);
    // Subtracting 0.5 centres the spread: a spread of 60 turns a streak by -30 to 30 degrees about
    // each of the two axes. The speed varies around its middle in the same way.
    matrix_rotate_y(m, effect_degrees((r2 - 0.5f) * p.spread));
    matrix_rotate_x(m, effect_degrees((r1 - 0.5f) * p.spread));
    NJS_VECTOR v;
    transform_vector(m, r.direction, v);
    const float speed = (r3 - 0.5f) * p.speed_range + p.speed;
    r.velocity[i] = {v.x * speed, v.y * speed, v.z * speed};
  }
  for (std::int32_t i = 0; i < p.vtx_num; ++i) {
    r.position[i] = r.origin;
    r.head_colour[i] = r.start_colour;
    // The tail keeps the end colour without its alpha, so a streak fades out towards where it was.
    r.tail_colour[i] = r.end_colour & 0x00ffffffu;
  }
  for (std::int32_t i = 0; i < p.vtx_num; ++i) {
    r.life[i] = static_cast<std::int32_t>(static_cast<float>(p.life_range) * original_rand_unit()) + p.life_base;
    effect_colour_ramp(r.start_colour, r.end_colour, r.life[i], r.colour_add[i], r.colour_sub[i]);
  }
  r.drift = 0;
  r.started = 1;
  // The wind's strength is fixed here for the whole burst, while its direction is read again on
  // each step.
  r.drift_step = effect_wind_state().strength * 0.01f;
}

}  // namespace

bool gkEff308(EffectSprite& op) {
  if (!op.spark308) {
    effect_report("gkEff308 ohne R08_WORK");
    op.flg = 0;
    return false;
  }
  EffectSpark308& r = *op.spark308;
  const EffectSparkParams& p = r.params;
  // This must come before seeding, which writes vtx_num entries. A negative count passes, is
  // treated as 0 below, and ends the effect for want of live streaks.
  if (p.vtx_num > kSparkStreaks) {
    effect_report("gkEff308: vtx_num ausserhalb VtxDir[16]");
    op.flg = 0;
    return false;
  }
  if (r.started == 0) spark_seed(r);
  r.live = 0;
  // The push used is the one before the increase, so the wind sets in gently: with a strength of 2
  // it is 0, 0.02, 0.04.
  const float drift = r.drift;
  r.drift += r.drift_step;
  const std::int32_t wind = effect_wind_state().direction;
  const float s = angle_sin(wind), c = angle_cos(wind);
  const std::int32_t n = p.vtx_num < 0 ? 0 : p.vtx_num;
  for (std::int32_t i = 0; i < n; ++i) {
    if (r.life[i] <= 0) continue;
    r.life[i] -= 1;
    r.live += 1;
    r.previous[i] = r.position[i];
    NJS_VECTOR& at = r.position[i];
    NJS_VECTOR& v = r.velocity[i];
    at.x += v.x, at.y += v.y, at.z += v.z;
    at.x -= drift * s;
    at.z -= drift * c;
    v.x *= p.damping, v.y *= p.damping, v.z *= p.damping;
    v.y += p.gravity;
    // The packed colour takes one addition for rising channels and one subtraction for falling
    // ones, worked out at seeding for the streak's lifetime.
    r.head_colour[i] = r.head_colour[i] + r.colour_add[i] - r.colour_sub[i];
    if (r.floor > at.y) {
      // Half the vertical speed comes back after gravity was added, so -0.4 becomes 0.2. Setting
      // the height to the floor keeps the streak from being caught below it again.
      v.y *= -0.5f;
      at.y = r.floor;
    }
  }
  if (r.live == 0) {
    op.flg = 0;
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    // A streak whose life ran out in this step was still counted as live but isn't drawn, so the
    // effect ends one call after its last streak expires.
    if (r.life[i] <= 0) continue;
    SceneLine line;
    line.x0 = r.position[i].x, line.y0 = r.position[i].y, line.z0 = r.position[i].z;
    line.x1 = r.previous[i].x, line.y1 = r.previous[i].y, line.z1 = r.previous[i].z;
    line.start_color = r.head_colour[i];
    line.end_color = r.tail_colour[i];
    line.gs_alpha = 0x44;
    line.resolve_blend = 1;
    op.lines.push_back(line);
  }
  op.next_blend_src = -1;
  op.next_blend_dst = -1;
  op.special_draw = 1;
  return true;
}

}  // namespace orvek
