#pragma once
// The copies of triangles that the raster draws through the Scene's mirror
// matrix.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

// Inserts copies of triangles [first, end) at index `at` (end, or the end of
// the list), each marked with the mirror view `kind` and the object word
// `word`, and of class `draw_class` unless it is negative (the class stays).
// The ambient runs starting in the range are copied after all runs with the
// same marks; runs at or after `at` move on by the copies' count. An empty
// range does nothing.
void scene_duplicate_triangles(Scene& scene, std::uint64_t first, std::uint64_t end, std::uint64_t at,
                               std::uint8_t kind, std::uint8_t word, std::int32_t draw_class);

}  // namespace orvek
