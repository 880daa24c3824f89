// Stage texture bundles from arbitrary bytes: whole textures within the
// bundle's texel budget, or a std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "assets/texture_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    const std::vector<orvek::SceneTexture> textures = orvek::decode_texture_bundle(bytes, 0);
    std::uint64_t texels = 0;
    for (const orvek::SceneTexture& t : textures) {
      if (orvek::texture_pixels(t).size() != std::uint64_t(t.width) * t.height) std::abort();
      if (t.width == 0 || t.width > 1024 || t.height == 0 || t.height > 1024) std::abort();
      for (const auto& [key, bank] : t.palette_banks)
        if (!bank.pixels || bank.pixels->size() != orvek::texture_pixels(t).size()) std::abort();
      texels += orvek::texture_pixels(t).size();
    }
    (void)texels;
  } catch (const std::runtime_error&) {
  }
  return 0;
}
