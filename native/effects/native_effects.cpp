#include "effects/native_effects.h"

#include <utility>

#include "bridge/current_world.h"

namespace orvek {
namespace {

NativeEffectDouble& bound_double() {
  static NativeEffectDouble answer;
  return answer;
}

bool not_built(EffectSprite& sprite, std::string_view routine) {
  if (const NativeEffectDouble& answer = bound_double()) return answer(sprite, routine);
  report_not_built(routine);
  return false;
}

}  // namespace

void bind_native_effect_double(NativeEffectDouble answer) { bound_double() = std::move(answer); }

bool set_native_effect_349(EffectSprite& sprite, void*, NativeEffectCallback) {
  return not_built(sprite, "set_native_effect_349");
}
bool set_native_effect_310(EffectSprite& sprite, const std::uint8_t (&)[32]) {
  return not_built(sprite, "set_native_effect_310");
}
bool set_native_effect_312(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                           const std::int32_t (&)[3]) {
  return not_built(sprite, "set_native_effect_312");
}
bool set_native_effect_307(EffectSprite& sprite, const std::int32_t (&)[5], std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t) {
  return not_built(sprite, "set_native_effect_307");
}
bool gkSetEffSpark(EffectSprite& sprite, const NJS_VECTOR&, const NJS_VECTOR&, std::int32_t, std::int32_t,
                   std::int32_t) {
  return not_built(sprite, "gkSetEffSpark");
}
bool wnSetEffBlood(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                   const NJS_VECTOR&, std::int32_t) {
  return not_built(sprite, "wnSetEffBlood");
}
bool wnSetEffBlood2(EffectSprite& sprite, std::int32_t, std::int32_t, std::int32_t, const NJS_VECTOR&,
                    const NJS_VECTOR&, std::int32_t) {
  return not_built(sprite, "wnSetEffBlood2");
}
bool dispatch_native_effect(EffectSprite& sprite, const void*, std::uint8_t&) {
  return not_built(sprite, "dispatch_native_effect");
}

}  // namespace orvek
