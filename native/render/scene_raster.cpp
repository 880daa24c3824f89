#include "render/scene_raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/scene_camera.h"

namespace orvek {

SceneRaster::SceneRaster(std::int32_t w, std::int32_t h) {
  if (w < 1 || w > 4096 || h < 1 || h > 4096) throw std::runtime_error("invalid render dimensions");
  width = w;
  height = h;
  color.assign(std::size_t(w) * std::size_t(h), 0);
  depth.assign(std::size_t(w) * std::size_t(h), 0.0f);
}

void SceneRaster::render_camera(const Scene& scene, const SceneCamera& camera, bool wireframe) {
  std::array<float, 16> view;
  scene_camera_view_matrix(camera, view.data());
  // The projection of the room camera: focal length from the half angle.
  const float t = std::tan(static_cast<float>(camera.fov / 2) * kAngleUnitRadians);
  const float f = static_cast<float>(width) * 0.5f / t;
  const float scale_x = projection_aspect * projection_scale_x * f;
  const float scale_y = (static_cast<float>(height) / 480.0f) * f / (static_cast<float>(width) / 640.0f);
  std::array<std::uint32_t, 16> mask;
  std::copy(std::begin(camera.object_mask), std::end(camera.object_mask), mask.begin());
  render_frame(scene, view, scale_x, scale_y, wireframe, mask, camera.projection_a, camera.projection_b,
               camera.center_x, camera.center_y, 0.0f);
}

void SceneRaster::render_view(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                              bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip,
                              float far_clip, float clip_x, float clip_y) {
  render_frame(scene, view, scale_x, scale_y, wireframe, hide_mask, near_clip, far_clip, clip_x, clip_y, 0.0f);
}

void SceneRaster::render_frame(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                               bool, const std::array<std::uint32_t, 16>&, float near_clip, float far_clip, float,
                               float, float) {
  std::fill(color.begin(), color.end(), scene.clear_color);
  std::fill(depth.begin(), depth.end(), 0.0f);
  if (!scene.triangles.empty() || !scene.lines.empty()) gaps.insert("SceneRaster::render_frame: not built yet");
  ++frames;
  near = near_clip;
  far = far_clip;
  last_view = view;
  last_scale_x = scale_x;
  last_scale_y = scale_y;
  last_near = near_clip;
  last_far = far_clip;
  last_valid = 1;
  scene_color = color;
}

std::uint64_t SceneRaster::visible_pixel_count() const {
  return static_cast<std::uint64_t>(std::count_if(depth.begin(), depth.end(), [](float d) { return d > 0.0f; }));
}

}  // namespace orvek
