#include "effects/native_effects.h"

#include <utility>

#include "bridge/current_world.h"

namespace orvek {
namespace {

NativeEffectDouble& native_setter_double() {
  static NativeEffectDouble answer;
  return answer;
}

bool native_setter_not_built(EffectSprite& sprite, std::string_view routine) {
  if (const NativeEffectDouble& answer = native_setter_double()) return answer(sprite, routine);
  report_not_built(routine);
  return false;
}

}  // namespace

void bind_native_effect_double(NativeEffectDouble answer) { native_setter_double() = std::move(answer); }

GunSparkCall& last_gun_spark_call() {
  static GunSparkCall call;
  return call;
}

bool gkSetEffGunSpark(EffectSprite& work, const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                      std::int32_t b, std::int32_t c) {
  GunSparkCall& call = last_gun_spark_call();
  call = {&work, position, direction, a, b, c, call.count + 1};
  if (!native_setter_not_built(work, "gkSetEffGunSpark")) return false;
  work.id = kGunSparkEffect;
  work.flg = 1;
  set_effect_position(work, position);
  return true;
}

bool set_native_effect_349(EffectSprite& sprite, void*, NativeEffectCallback) {
  return native_setter_not_built(sprite, "set_native_effect_349");
}
bool set_native_effect_310(EffectSprite& sprite, const std::uint8_t (&)[32]) {
  return native_setter_not_built(sprite, "set_native_effect_310");
}
bool set_native_effect_312(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                           const std::int32_t (&)[3]) {
  return native_setter_not_built(sprite, "set_native_effect_312");
}
bool set_native_effect_307(EffectSprite& sprite, const std::int32_t (&)[5], std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t) {
  return native_setter_not_built(sprite, "set_native_effect_307");
}
bool gkSetEffSpark(EffectSprite& sprite, const NJS_VECTOR&, const NJS_VECTOR&, std::int32_t, std::int32_t,
                   std::int32_t) {
  return native_setter_not_built(sprite, "gkSetEffSpark");
}
bool wnSetEffBlood(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                   const NJS_VECTOR&, std::int32_t) {
  return native_setter_not_built(sprite, "wnSetEffBlood");
}
bool wnSetEffBlood2(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                    const NJS_VECTOR&, std::int32_t) {
  return native_setter_not_built(sprite, "wnSetEffBlood2");
}

}  // namespace orvek
