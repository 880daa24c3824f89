#pragma once
// The console's whole-object screen tests of the setup stage: the clip code
// of a camera-space point against the six planes of the view, and the runs
// of triangles that are dropped together (frustum groups and window groups).
// Only camera renders, whose GS scales are both above 0, use them.
#include <cstdint>
#include <vector>

#include "assets/scene.h"
#include "render/triangle_setup.h"

namespace orvek {

// The clip range the screen tests clip with: max(near, 1) and min(far,
// 65535) (65535 when near is not below far).
struct ScreenClipRange {
  float near_clip = 1, far_clip = 65535;
};
ScreenClipRange screen_clip_range(const SetupFrame& frame);

// Six bits, one per plane the camera-space point lies outside.
std::uint32_t clip_code(const SetupFrame& frame, const ScreenClipRange& range, float x, float y, float z);

// The view a triangle is seen through: the mirror view for mirror-pass
// triangles. Throws "mirror pass triangle without njMirror matrix".
const float* triangle_view(const SetupFrame& frame, const SceneTriangle& triangle);

// Marks in `dropped` (one byte per scene triangle) the triangles of frustum
// runs that lie wholly outside one plane and of window runs that are behind
// the camera or wholly outside one side of the 640 x 480 window.
void mark_dropped_groups(const Scene& scene, const SetupFrame& frame, const ScreenClipRange& range,
                         std::vector<std::uint8_t>& frustum_dropped, std::vector<std::uint8_t>& window_dropped);

}  // namespace orvek
