#pragma once
// Widescreen release of hidden room objects. Each camera cut hides some room
// objects (its object_mask) that the 4:3 framing never shows; the wider picture
// would show holes where they lie wholly beside the 4:3 view, so those objects
// are drawn after all.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/scene.h"

namespace orvek {

// Ascending ids of the objects that the camera hides and whose triangles all
// lie wholly left or wholly right of the 4:3 view. Empty unless the projection
// is in the wide mode (projection_aspect below 1).
std::vector<std::uint32_t> cull_scene_objects(const Scene& scene, const SceneCamera& camera);

// A copy of the mask without the bits of the listed ids; ids of 512 and above are ignored.
std::array<std::uint32_t, 16> clear_mask_bits(const std::uint32_t (&mask)[16], const std::vector<std::uint32_t>& ids);

}  // namespace orvek
