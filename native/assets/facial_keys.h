#pragma once
// Facial expression keys: 32 muscle parameters, the jaw, the gaze and the
// tongue. Face rigs carry lists of them, entities pose their faces from them
// and lip streams blend between them.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

// One expression; the same 164-byte layout when stored and in memory.
struct FacialKey {
  float muscle[32] = {};      // a face connection names one of these by index
  float jaw_angle = 0;        // jaw opening, degrees
  float jaw_shift = 0;        // jaw displacement along the jaw's X axis
  float gaze[3] = {};         // gaze direction x, y, z
  float tongue_angle_x = 0;   // degrees
  float tongue_angle_y = 0;   // degrees
  float tongue_length = 0;    // factor on the tongue vertices' z
  std::int16_t frame = 0;     // frame at which the key applies
  std::int16_t curve = 0;     // how the blend towards the next key runs
};
static_assert(sizeof(FacialKey) == 164, "FacialKey is stored byte for byte");

inline constexpr std::uint32_t kMaxFacialKeys = 65536;
inline constexpr std::uint64_t kFacialKeyBytes = 164;
// 360 / 65536: stored angle units to degrees.
inline constexpr float kFacialUnitsToDegrees = 0.0054931640625f;

// Reads count keys stored back to back at offset. With angles_as_units the
// three angle fields are i32 angle units converted to degrees; otherwise with
// raw_angles their bytes are copied unchecked; otherwise they must be finite.
std::vector<FacialKey> decode_facial_keys(AssetView source, std::uint64_t offset, std::uint32_t count,
                                          bool angles_as_units, bool raw_angles);

// Blends key a towards key b by t shaped by a's curve; the muscles named in
// mask and the jaw and tongue fields are scaled, the gaze is not.
FacialKey& eval_facial_curve(FacialKey& out, const FacialKey& a, const FacialKey& b, float t, float scale,
                             std::uint32_t mask);

// The expression of a key list at a frame.
FacialKey& sample_facial_keys(FacialKey& out, const std::vector<FacialKey>& keys, std::uint32_t frame);

// Converts the key's three angle fields from i32 angle units to degrees in
// place, then copies the whole key to out.
FacialKey& convert_facial_key_angles(FacialKey& out, FacialKey& key);

}  // namespace orvek
