#pragma once
// The copies of triangles that the raster draws through the Scene's mirror
// matrix.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

// Scene::duplicate_triangles (declared with the Scene) is defined here.

}  // namespace orvek
