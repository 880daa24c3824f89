// Fuzzed model bytes and object index for the walk of a model's material
// list: whatever the bytes, it leaves a pair of the chunk blend table or the
// one it was given, or throws a runtime error (its own texts or a bounded
// read's); it never reads outside the bytes.
//
// Input: u16 object index (low byte first), then the model's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "scene_build/effect_models.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t object = data[0] | std::uint32_t{data[1]} << 8;
  const orvek::Bytes model(data + 2, data + size);
  orvek::EffectBlendPair blend{8, 6};
  try {
    orvek::material_blend_of_object(model, object, &blend);
  } catch (const std::runtime_error&) {
    return 0;
  }
  // Every pair the chunk table gives has modes 2 to 11.
  if (blend.first < 2 || blend.first > 11 || blend.second < 2 || blend.second > 11) std::abort();
  return 0;
}
