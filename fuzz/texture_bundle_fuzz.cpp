// Stage texture bundles from arbitrary bytes: whole textures within the
// bundle's texel budget, every palette bank of a texture holding exactly that
// texture's texel count, or a std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "assets/texture_bundle.h"

namespace {

// Every texture whole and within the limits, and every bank as many texels as its texture.
void texture_bundle_fuzz_check(const std::vector<orvek::SceneTexture>& textures, std::size_t first) {
  for (std::size_t i = first; i < textures.size(); ++i) {
    const orvek::SceneTexture& t = textures[i];
    const std::uint64_t texels = std::uint64_t(t.width) * t.height;
    if (orvek::texture_pixels(t).size() != texels) std::abort();
    if (t.width == 0 || t.width > 1024 || t.height == 0 || t.height > 1024) std::abort();
    for (const auto& [key, bank] : t.palette_banks)
      if (!bank.pixels || bank.pixels->size() != texels) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    texture_bundle_fuzz_check(orvek::decode_texture_bundle(bytes, 0), 0);
  } catch (const std::runtime_error&) {
  }
  // Decoded behind a texture of another size, as a model's bundle follows a
  // room's: no bank of the new pictures lands on it.
  try {
    orvek::AssetReader reader(bytes);
    orvek::SceneTexture before;
    before.width = 3;
    before.height = 5;
    orvek::texture_pixels_mut(before).assign(15, 0);
    reader.scene.textures.push_back(before);
    orvek::decode_stage_texture_bundle(reader, 0);
    if (!reader.scene.textures[0].palette_banks.empty()) std::abort();
    texture_bundle_fuzz_check(reader.scene.textures, 1);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
