#include "assets/scene_texture.h"

namespace orvek {

const TexturePixels& texture_pixels(const SceneTexture& texture) {
  static const TexturePixels no_pixels;  // initialised once, thread-safely
  return texture.pixels ? *texture.pixels : no_pixels;
}

TexturePixels& texture_pixels_mut(SceneTexture& texture) {
  ++texture.revision;
  if (texture.pixels && texture.pixels.use_count() == 1) {
    // Pixel vectors are created mutable (make_texture_pixels); holding the only
    // reference, this texture may write it in place.
    return const_cast<TexturePixels&>(*texture.pixels);
  }
  auto own = texture.pixels ? std::make_shared<TexturePixels>(*texture.pixels) : std::make_shared<TexturePixels>();
  TexturePixels& result = *own;
  texture.pixels = std::move(own);
  return result;
}

}  // namespace orvek
