/*
 * Turns a point and a direction into queued effect requests. The bomb function first records its
 * sound and flash in the outbox and queues its blast from a local block, then hands over to the
 * explosion function. That one works through the shared global block, which is refilled before
 * each queue call, so a request must be complete before it is queued.
 */
#include "effects/effect_explosions.h"

#include "assets/matrix.h"
#include "effects/effect_quad.h"

namespace orvek {
namespace {

constexpr std::int32_t kExplosion = 23;
constexpr std::int32_t kDebris = 24;
constexpr std::int32_t kBombBlast = 16;
constexpr float kPullBack = 4.0f;

// Leaves scale and angles untouched, so callers must set those themselves or they keep the values
// of the previous request.
void explosion_fill_block(std::int32_t id, std::int32_t type, std::int32_t floor, const NJS_VECTOR& at) {
  EF& g = global_ef();
  g.flg = 1;
  g.id = id;
  g.type = type;
  g.flr_no = floor;
  g.mdlver = 1;
  g.px = at.x, g.py = at.y, g.pz = at.z;
}

}  // namespace

void set_explosion_debris_effects(const NJS_VECTOR& p, const NJS_VECTOR& d) {
  EF& g = global_ef();
  // The distance is 4 units only for a direction of length 1, as `d` is not normalised here: p.x =
  // 10 with d.x = 1 gives 6.
  explosion_fill_block(kExplosion, 1, 0, {p.x - kPullBack * d.x, p.y - kPullBack * d.y, p.z - kPullBack * d.z});
  g.sx = g.sy = g.sz = 6.0f;
  g.ax = 0;
  g.ay = 0;
  queue_global_ef(0);
  for (std::int32_t k = 0; k < 2; ++k) {
    // The debris starts from `p` itself, not from the pulled-back point.
    explosion_fill_block(kDebris, 0, k, p);
    g.sx = g.sy = 1.0f + original_rand_unit();
    g.sz = 0;
    g.ay = effect_degrees(original_rand_unit() * 360.0f);
    g.ax = effect_degrees(original_rand_unit() * 80.0f);
    float m[16];
    matrix_unit(m);
    matrix_rotate_xyz(m, g.ax, g.ay, 0);
    NJS_VECTOR o;
    transform_vector(m, {0, 0, -2.0f}, o);
    const float offset[3] = {o.x, o.y, o.z};
    queue_global_ef(0, offset);
  }
}

void set_bomb_explosion_effect(const NJS_VECTOR& p, const NJS_VECTOR& d) {
  EffectOutbox& box = effect_outbox();
  box.sounds.push_back(kBombSound);
  EffectFlash flash;
  const std::uint32_t words[7] = {3, 101, 8, 0, 0, 0, 4};
  for (int k = 0; k < 7; ++k) flash.words[k] = words[k];
  flash.position[0] = p.x, flash.position[1] = p.y, flash.position[2] = p.z;
  const float ramp[5] = {4.5f, 3.0f, 1.5f, 30.0f, 200.0f};
  for (int k = 0; k < 5; ++k) flash.ramp[k] = ramp[k];
  box.flash = flash;
  box.flash_set = 1;
  EF blast;
  init_ef(blast);
  blast.id = kBombBlast;
  blast.px = p.x, blast.py = p.y, blast.pz = p.z;
  blast.lkono = 16;
  queue_effect_request(blast);
  set_explosion_debris_effects(p, d);
}

}  // namespace orvek
