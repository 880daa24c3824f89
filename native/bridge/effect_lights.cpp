// The room lights the effect routines drive: the fire of burn effects on
// light 1, gun and bolt sparks on light 2, and flashes on light 0.
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kLightSet = 0x1;
constexpr std::uint32_t kLightFading = 0x2;
constexpr std::uint32_t kEffectLightType = 13;
constexpr std::uint32_t kFlashLightType = 101;

// Type, type parameter (a 64-bit word over words[1] and words[2]) and the
// constant word at byte 24.
void set_kind(RoomLight& light, std::uint32_t type, std::uint32_t parameter) {
  light.flags |= kLightSet | kLightFading;
  light.words[0] = type;
  light.words[1] = parameter;
  light.words[2] = 0;
  light.words[5] = 4;
}

void set_vector(float* out, const NJS_VECTOR& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

// Every contribution while the light stays set moves it to the average of
// the contributing positions and raises its second value by 1 / divisor.
void World::fire_light(const NJS_VECTOR& position, const NJS_VECTOR& colour, float divisor) {
  if (room_lights.size() < 2) {
    report("gkEff_E12_Fire/E14_Fire: rom->lgtp[1] fehlt");
    return;
  }
  RoomLight& light = room_lights[1];
  std::uint32_t& count = light.words[4];
  float* sum = light.values_a + 6;
  if (!(light.flags & kLightSet)) {
    light.cut_word_a = 0;
    count = 0;
    sum[0] = sum[1] = sum[2] = 0;
  }
  ++count;
  set_kind(light, kEffectLightType, 2);
  light.values_b[3] = 15.0f;
  light.values_b[4] = divisor > 0 ? static_cast<float>(count) / divisor + 20.0f : 20.0f;
  sum[0] += position.x;
  sum[1] += position.y;
  sum[2] += position.z;
  for (int i = 0; i < 3; ++i) light.values_a[i] = sum[i] / static_cast<float>(count);
  set_vector(light.values_b, colour);
  light.loaded = 0;
}

void World::spark_light(const NJS_VECTOR& position, const NJS_VECTOR& vector) {
  if (room_lights.size() < 3) {
    report("gkSetEffSpark: rom->lgtp[2] fehlt");
    return;
  }
  RoomLight& light = room_lights[2];
  if (!(light.flags & kLightSet)) {
    light.cut_word_a = 0;
    light.words[4] = 0;
    light.values_a[6] = light.values_a[7] = light.values_a[8] = 0;
  }
  ++light.words[4];
  set_kind(light, kEffectLightType, 16);
  light.values_b[3] = 15.0f;
  light.values_b[4] = 30.0f;
  set_vector(light.values_a, position);
  set_vector(light.values_a + 6, vector);
  set_vector(light.values_b, {3.0f, 1.8f, 0.7f});
  light.loaded = 0;
}

void World::flash_light(const NJS_VECTOR& position, const NJS_VECTOR& colour, float first, float second,
                        bool unless_active) {
  if (room_lights.empty()) room_lights.emplace_back();
  RoomLight& light = room_lights[0];
  if (unless_active && (light.flags & kLightFading)) return;
  light = RoomLight{};
  set_kind(light, kFlashLightType, 8);
  set_vector(light.values_a, position);
  set_vector(light.values_b, colour);
  light.values_b[3] = first;
  light.values_b[4] = second;
}

}  // namespace orvek
