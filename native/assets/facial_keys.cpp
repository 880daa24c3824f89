/*
 * Decodes facial key frames and works out the expression between two of them. sample_facial_keys
 * finds the keys around a frame and hands them to eval_facial_curve, which blends them along the
 * earlier key's curve. Angle fields can be decoded to degrees or kept as raw bits; raw integer
 * units must go through convert_facial_key_angles once before they are used as degrees.
 */
#include "assets/facial_keys.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/angles.h"

namespace orvek {

namespace {

// angles_as_units wins when both flags are set. The raw path copies the four bytes unchanged, so
// an integer stored there can still be recovered by units_to_degrees.
float angle_field(AssetView source, std::uint64_t at, bool angles_as_units, bool raw_angles) {
  if (angles_as_units) return static_cast<float>(source.s32(at)) * kFacialUnitsToDegrees;
  if (raw_angles) {
    const std::uint32_t bits = source.u32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  return source.f32(at);
}

// Reads the float's bits as an integer; a plain cast would convert its numeric value instead.
float units_to_degrees(float field) {
  std::int32_t units;
  std::memcpy(&units, &field, sizeof units);
  return static_cast<float>(units) * kFacialUnitsToDegrees;
}

float blend(float a, float b, float g) { return a + (b - a) * g; }

}  // namespace

std::vector<FacialKey> decode_facial_keys(AssetView source, std::uint64_t offset, std::uint32_t count,
                                          bool angles_as_units, bool raw_angles) {
  // Limits the count before the vector is allocated. A count of 0 passes and gives an empty list.
  if (count > kMaxFacialKeys) throw std::runtime_error("too many facial keys");
  source.check(offset, std::uint64_t(count) * kFacialKeyBytes);
  std::vector<FacialKey> keys(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t at = offset + std::uint64_t(k) * kFacialKeyBytes;
    FacialKey& key = keys[k];
    for (int i = 0; i < 32; ++i) key.muscle[i] = source.f32(at + 4 * i);
    key.jaw_angle = angle_field(source, at + 128, angles_as_units, raw_angles);
    key.jaw_shift = source.f32(at + 132);
    for (int i = 0; i < 3; ++i) key.gaze[i] = source.f32(at + 136 + 4 * i);
    key.tongue_angle_x = angle_field(source, at + 148, angles_as_units, raw_angles);
    key.tongue_angle_y = angle_field(source, at + 152, angles_as_units, raw_angles);
    key.tongue_length = source.f32(at + 156);
    key.frame = source.s16(at + 160);
    key.curve = source.s16(at + 162);
  }
  return keys;
}

FacialKey& eval_facial_curve(FacialKey& out, const FacialKey& a, const FacialKey& b, float t, float scale,
                             std::uint32_t mask) {
  float g;
  switch (a.curve) {
    case 1: g = t * t; break;
    // fabs keeps a negative t from giving NaN; t = 0.25 gives 0.5.
    case 2: g = std::sqrt(std::fabs(t)); break;
    // Half a turn of the cosine over t from 0 to 1: an ease in and out.
    case 3: g = 0.5f - 0.5f * angle_cos(saturate_cast<std::int32_t>(t * 32768.0f)); break;
    // Holds the first key's values for the whole interval.
    case 4: g = 0.0f; break;
    default: g = t; break;
  }
  // Copy first: a or b may be the output itself.
  const FacialKey ka = a;
  const FacialKey kb = b;
  // Muscles outside the mask keep the first key's value unscaled, and frame and curve also stay
  // from it.
  out = ka;
  for (int i = 0; i < 32; ++i) {
    if (mask & (1u << i)) out.muscle[i] = blend(ka.muscle[i], kb.muscle[i], g) * scale;
  }
  out.jaw_angle = blend(ka.jaw_angle, kb.jaw_angle, g) * scale;
  out.jaw_shift = blend(ka.jaw_shift, kb.jaw_shift, g) * scale;
  out.tongue_angle_x = blend(ka.tongue_angle_x, kb.tongue_angle_x, g) * scale;
  out.tongue_angle_y = blend(ka.tongue_angle_y, kb.tongue_angle_y, g) * scale;
  out.tongue_length = blend(ka.tongue_length, kb.tongue_length, g) * scale;
  // The gaze is blended but not scaled, unlike the jaw and tongue values.
  for (int i = 0; i < 3; ++i) out.gaze[i] = blend(ka.gaze[i], kb.gaze[i], g);
  return out;
}

FacialKey& sample_facial_keys(FacialKey& out, const std::vector<FacialKey>& keys, std::uint32_t frame) {
  if (keys.empty()) throw std::runtime_error("empty facial key list");
  // A key frame is widened with its sign and compared unsigned, so a negative
  // key frame lies above every frame.
  auto key_frame = [](const FacialKey& key) { return static_cast<std::uint32_t>(std::int32_t(key.frame)); };
  std::size_t reached = 0;
  while (reached < keys.size() && key_frame(keys[reached]) <= frame) ++reached;
  // Frames before the first key or from the last key onwards hold that key without blending.
  if (reached == 0) return out = keys.front();
  if (reached == keys.size()) return out = keys.back();
  const FacialKey& p = keys[reached - 1];
  const FacialKey& k = keys[reached];
  // The scan ensures key_frame(p) <= frame < key_frame(k), so the divisor is at least 1. Keys at
  // 10 and 20 give t = 0.5 for frame 15.
  const float t = static_cast<float>(frame - key_frame(p)) / static_cast<float>(key_frame(k) - key_frame(p));
  return eval_facial_curve(out, p, k, t, 1.0f, 0xFFFFFFFFu);
}

// Changes key as well as out, so a second call on the same key would misread degrees as integer
// units.
FacialKey& convert_facial_key_angles(FacialKey& out, FacialKey& key) {
  key.jaw_angle = units_to_degrees(key.jaw_angle);
  key.tongue_angle_x = units_to_degrees(key.tongue_angle_x);
  key.tongue_angle_y = units_to_degrees(key.tongue_angle_y);
  out = key;
  return out;
}

}  // namespace orvek
