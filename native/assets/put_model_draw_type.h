#pragma once
// The draw type of the carried-over routine gkPutModel applied to a posed
// model's triangles.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

// Sets normal_cull and clamp_uv of every triangle that came from a strip. Draw
// types 2 and 3 act as 0 and 1; above 3 throws "gkPutModel draw_tp outside
// jump table" and leaves the scene unchanged.
void set_put_model_draw_type(Scene& scene, std::uint32_t draw_type);

}  // namespace orvek
