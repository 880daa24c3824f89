// The setters of the natively run effects: spark bursts (308), the camera
// shake (310) and the owner callback (349), each putting its record on the
// work.
#include "effects/native_effects.h"

#include <cstring>
#include <memory>
#include <utility>

#include "bridge/current_world.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"

namespace orvek {
namespace {

// The rows of gkSetEffSpark by typ_no.
constexpr EffectSparkParams kSparkRows[2] = {
    {16, 1.0f, 0.98f, 4.0f, 16, 120.0f, 1.9f, 16, -0.098f},
    {16, 0.75f, 0.98f, 4.0f, 16, 180.0f, 1.9f, 16, -0.098f},
};

// The rows of gkSetEffGunSpark by typ_no.
constexpr EffectSparkParams kGunSparkRows[4] = {
    {8, 0.5f, 0.98f, 1.0f, 5, 55.0f, 0.8f, 4, -0.0326667f},
    {10, 0.6f, 0.98f, 2.0f, 7, 50.0f, 0.8f, 4, -0.0326667f},
    {12, 0.7f, 0.98f, 3.0f, 9, 45.0f, 0.8f, 4, -0.0326667f},
    {12, 1.0f, 0.98f, 3.0f, 12, 20.0f, 0.8f, 4, -0.0326667f},
};

constexpr std::int32_t kCameraShakeEffect = 310;
constexpr std::int32_t kCallbackEffect = 349;

// Shared by both spark setters, which must check typ_no first because the row arrives already
// indexed. The floor is left to the caller, as each setter derives it differently.
EffectSpark308& native_attach_spark(EffectSprite& w, const EffectSparkParams& row, const NJS_VECTOR& origin,
                                    const NJS_VECTOR& direction, std::uint32_t start, std::uint32_t end) {
  w.flg = 1;
  w.id = kGunSparkEffect;
  // A new record replaces the one the work held, so no state of an earlier burst carries over. The
  // returned reference is valid while the work keeps this record.
  w.spark308 = std::make_shared<EffectSpark308>();
  EffectSpark308& r = *w.spark308;
  r.params = row;
  r.origin = origin;
  r.direction = direction;
  r.start_colour = start;
  r.end_colour = end;
  return r;
}

}  // namespace


bool gkSetEffSpark(EffectSprite& sprite, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                   std::int32_t start_colour, std::int32_t end_colour, std::int32_t typ_no) {
  // Tested before the work is touched, and needed because typ_no indexes the two rows of
  // kSparkRows directly.
  if (typ_no < 0 || typ_no > 1) {
    effect_report("gkSetEffSpark: typ_no ausserhalb Eff308Prm[2]");
    return false;
  }
  // The casts keep the colour's bits: -1 becomes 0xFFFFFFFF.
  EffectSpark308& r = native_attach_spark(sprite, kSparkRows[typ_no], origin, direction,
                                          static_cast<std::uint32_t>(start_colour),
                                          static_cast<std::uint32_t>(end_colour));
  r.floor = effect_ground_position(origin, "gkSetEffSpark");
  effect_room_light2(origin, direction);
  return true;
}

bool gkSetEffGunSpark(EffectSprite& work, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                      std::uint32_t start_colour, std::uint32_t end_colour, std::int32_t typ_no) {
  if (typ_no < 0 || typ_no > 3) {
    effect_report("gkSetEffGunSpark: typ_no ausserhalb Eff308Prm[4]");
    return false;
  }
  EffectSpark308& r = native_attach_spark(work, kGunSparkRows[typ_no], origin, direction, start_colour, end_colour);
  // No ground query here: an origin at y 250 gives a floor at 150, whatever the room's ground is.
  r.floor = origin.y - 100.0f;
  return true;
}

bool set_native_effect_310(EffectSprite& sprite, const std::uint8_t (&record)[32]) {
  sprite.flg = 1;
  sprite.id = kCameraShakeEffect;
  sprite.camera_shake30a = std::make_shared<EffectCameraShake30a>();
  EffectCameraShake30a& r = *sprite.camera_shake30a;
  // The words are copied one by one from fixed offsets, so the byte array needs no alignment and
  // the record's own field order does not matter. Each field must stay four bytes wide, and the
  // words are taken in the machine's byte order.
  std::memcpy(&r.kind, record + 0, 4);
  std::memcpy(&r.start_phase, record + 4, 4);
  std::memcpy(&r.step1, record + 8, 4);
  std::memcpy(&r.amplitude1, record + 12, 4);
  std::memcpy(&r.decay1, record + 16, 4);
  std::memcpy(&r.step2, record + 20, 4);
  std::memcpy(&r.amplitude2, record + 24, 4);
  std::memcpy(&r.decay2, record + 28, 4);
  return true;
}

bool set_native_effect_349(EffectSprite& sprite, void* argument, NativeEffectCallback callback) {
  sprite.flg = 1;
  sprite.id = kCallbackEffect;
  // The braces follow the record's order, callback first, which is the reverse of the parameters.
  // Only the pointer to the datum is kept, so whatever it points to must stay alive for as long as
  // the effect can call back.
  sprite.callback349 = std::make_shared<EffectCallback349>(EffectCallback349{callback, argument});
  return true;
}


}  // namespace orvek
