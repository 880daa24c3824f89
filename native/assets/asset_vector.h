#pragma once
// Three consecutive little-endian floats of an asset as a vector, read through
// the bounded view (x first, so the first field out of bounds is the one named).
#include <cstdint>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

inline NJS_VECTOR read_vector(AssetView view, std::uint64_t at) {
  const float x = view.f32(at);
  const float y = view.f32(at + 4);
  return {x, y, view.f32(at + 8)};
}

}  // namespace orvek
