#include "render/scene_raster.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/scene_camera.h"

namespace orvek {

namespace {

constexpr const char* kFlatFillGap = "SceneRaster::render_frame: textures, light, blending and fog not built yet";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The mean of a texture's texels, channel by channel, opaque; the material
// colour when the texture has no pixels.
std::uint32_t texture_mean(const SceneTexture& texture, std::uint32_t fallback) {
  const TexturePixels& pixels = texture_pixels(texture);
  if (pixels.empty()) return fallback;
  std::uint64_t r = 0, g = 0, b = 0;
  for (std::uint32_t p : pixels) {
    r += (p >> 16) & 0xFF;
    g += (p >> 8) & 0xFF;
    b += p & 0xFF;
  }
  const std::uint64_t n = pixels.size();
  return 0xFF000000u | static_cast<std::uint32_t>(r / n) << 16 | static_cast<std::uint32_t>(g / n) << 8 |
         static_cast<std::uint32_t>(b / n);
}

bool object_hidden(const SceneTriangle& tri, const std::array<std::uint32_t, 16>& hide_mask) {
  if (!tri.room) return false;
  const std::uint32_t id = std::uint32_t{tri.object} + 32u * tri.object_bank;
  if (id >= 512) return false;
  return (hide_mask[id >> 5] & (0x80000000u >> (id & 31))) != 0;
}

}  // namespace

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
                               bool, const std::array<std::uint32_t, 16>& hide_mask, float near_clip,
                               float far_clip, float clip_x, float clip_y, float) {
  ++frames;
  near = near_clip;
  far = far_clip;
  last_view = view;
  last_scale_x = scale_x;
  last_scale_y = scale_y;
  last_near = near_clip;
  last_far = far_clip;
  last_valid = 1;
  last_scene_gpu = 0;
  if (frame_skip) return;

  const auto setup_start = std::chrono::steady_clock::now();
  std::fill(color.begin(), color.end(), scene.clear_color);
  std::fill(depth.begin(), depth.end(), 0.0f);
  frame_records[0].clear();
  frame_records[1].clear();
  if (!scene.triangles.empty() || !scene.lines.empty()) gaps.insert(kFlatFillGap);
  // The screen centre is given on the console's 640 x 480 screen.
  const float center_x = clip_x * static_cast<float>(width) / 640.0f;
  const float center_y = clip_y * static_cast<float>(height) / 480.0f;
  const float nearest = near_clip > 0.0f ? near_clip : 0.05f;
  std::vector<std::uint32_t> means(scene.textures.size(), 0);
  std::vector<std::uint8_t> mean_known(scene.textures.size(), 0);
  setup_seconds += seconds_since(setup_start);

  const auto band_start = std::chrono::steady_clock::now();
  for (std::size_t index = 0; index < scene.triangles.size(); ++index) {
    const SceneTriangle& tri = scene.triangles[index];
    if (tri.depth_only || object_hidden(tri, hide_mask)) continue;
    // The corners in view space, clipped against the near plane: a polygon
    // of up to four corners.
    NJS_VECTOR corners[3];
    bool finite = true;
    bool beyond_far = far_clip > 0.0f;
    for (int k = 0; k < 3; ++k) {
      njCalcPoint(view.data(), {tri.v[k].x, tri.v[k].y, tri.v[k].z}, corners[k]);
      finite = finite && std::isfinite(corners[k].x) && std::isfinite(corners[k].y) && std::isfinite(corners[k].z);
      if (!(corners[k].z > far_clip)) beyond_far = false;
    }
    if (!finite || beyond_far) continue;
    NJS_VECTOR polygon[4];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
      const NJS_VECTOR& a = corners[k];
      const NJS_VECTOR& b = corners[(k + 1) % 3];
      const bool a_in = a.z >= nearest, b_in = b.z >= nearest;
      if (a_in) polygon[count++] = a;
      if (a_in != b_in) {
        const float t = (nearest - a.z) / (b.z - a.z);
        polygon[count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, nearest};
      }
    }
    if (count < 3) continue;
    ScreenPoint p[4];
    for (int k = 0; k < count; ++k)
      p[k] = {center_x + scale_x * polygon[k].x / polygon[k].z, center_y + scale_y * polygon[k].y / polygon[k].z,
              1.0f / polygon[k].z};

    std::uint32_t fill = tri.color | 0xFF000000u;
    if (tri.textured && tri.texture < scene.textures.size()) {
      if (!mean_known[tri.texture]) {
        means[tri.texture] = texture_mean(scene.textures[tri.texture], fill);
        mean_known[tri.texture] = 1;
      }
      fill = means[tri.texture];
    }
    bool drawn = fill_triangle(p[0], p[1], p[2], fill);
    if (count == 4 && fill_triangle(p[0], p[2], p[3], fill)) drawn = true;
    if (drawn) {
      frame_records[0].push_back(std::uint32_t{tri.object} + 32u * tri.object_bank);
      frame_records[1].push_back(static_cast<std::uint32_t>(index));
    }
  }
  band_seconds += seconds_since(band_start);
  scene_color = color;
}

bool SceneRaster::fill_triangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                                std::uint32_t fill) {
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::fabs(area) > 0.0f) || !std::isfinite(area)) return false;
  const float min_x = std::min({a.x, b.x, c.x}), max_x = std::max({a.x, b.x, c.x});
  const float min_y = std::min({a.y, b.y, c.y}), max_y = std::max({a.y, b.y, c.y});
  if (!(max_x >= 0.0f && max_y >= 0.0f && min_x < static_cast<float>(width) && min_y < static_cast<float>(height)))
    return false;
  const std::int32_t x0 = static_cast<std::int32_t>(std::max(0.0f, std::floor(min_x)));
  const std::int32_t y0 = static_cast<std::int32_t>(std::max(0.0f, std::floor(min_y)));
  const std::int32_t x1 = static_cast<std::int32_t>(std::min(static_cast<float>(width - 1), std::ceil(max_x)));
  const std::int32_t y1 = static_cast<std::int32_t>(std::min(static_cast<float>(height - 1), std::ceil(max_y)));
  const float inv_area = 1.0f / area;
  bool drawn = false;
  for (std::int32_t y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    for (std::int32_t x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      // Barycentric weights of the pixel centre: all of one sign inside.
      const float w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) * inv_area;
      const float w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) * inv_area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      const float inv_z = w0 * a.inv_z + w1 * b.inv_z + w2 * c.inv_z;
      const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
      if (!(inv_z > depth[at])) continue;
      depth[at] = inv_z;
      color[at] = fill;
      drawn = true;
    }
  }
  return drawn;
}

void SceneRaster::set_frame_skip(bool skip) {
  if (frame_skip && !skip) {
    std::fill(frame_records[0].begin(), frame_records[0].end(), 0u);
    std::fill(frame_records[1].begin(), frame_records[1].end(), 0u);
  }
  frame_skip = skip ? 1 : 0;
}

std::uint64_t SceneRaster::visible_pixel_count() const {
  return static_cast<std::uint64_t>(std::count_if(depth.begin(), depth.end(), [](float d) { return d > 0.0f; }));
}

}  // namespace orvek
