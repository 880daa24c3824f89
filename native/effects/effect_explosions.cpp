#include "effects/effect_explosions.h"

#include "assets/angles.h"
#include "assets/console_rand.h"

namespace orvek {
namespace {

constexpr std::int32_t kExplosion = 23;
constexpr std::int32_t kDebris = 24;
constexpr std::int32_t kBombFlash = 16;
constexpr float kPullBack = 4.0f;

EF request_at(std::int32_t id, const NJS_VECTOR& p) {
  EF r;
  r.id = id;
  r.px = p.x;
  r.py = p.y;
  r.pz = p.z;
  return r;
}

float random_between(float low, float high) {
  return low + (high - low) * static_cast<float>(console_rand_unit());
}

void queue_debris(const NJS_VECTOR& point, bool turned) {
  for (int i = 0; i < 2; ++i) {
    EF debris = request_at(kDebris, point);
    const float scale = random_between(1.0f, 2.0f);
    debris.sx = debris.sy = debris.sz = scale;
    if (turned) {
      debris.ay = saturate_cast<std::int32_t>(random_between(0.0f, 360.0f) * kDegreesToAngle);
      debris.ax = saturate_cast<std::int32_t>(random_between(0.0f, 80.0f) * kDegreesToAngle);
    }
    queue_effect_request(debris);
  }
}

void queue_explosion(const NJS_VECTOR& point, const NJS_VECTOR& direction) {
  queue_effect_request(request_at(kExplosion, {point.x - direction.x * kPullBack, point.y - direction.y * kPullBack,
                                               point.z - direction.z * kPullBack}));
}

}  // namespace

void set_explosion_debris_effects(const NJS_VECTOR& point, const NJS_VECTOR& direction) {
  queue_explosion(point, direction);
  queue_debris(point, false);
}

void set_bomb_explosion_effect(const NJS_VECTOR& point, const NJS_VECTOR& direction) {
  queue_effect_request(request_at(kBombFlash, point));
  queue_explosion(point, direction);
  queue_debris(point, true);
}

}  // namespace orvek
