// The full-screen render texture and the monitor picture's resample.
#include "scene_build/render_texture_pass.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "effects/effect_screen_grid.h"
#include "scene_build/screen_passes.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// Turns rendered pictures into textures in two independent ways. With the flag bit below set, the
// scene is rendered into a picture, copied into a wider frame for the screen effects, copied on
// into a square texture, and drawn to the caller's raster as triangle strips whose points come
// from the world's grid cells. The rasters and the texture for this live in the world and are
// reused by later frames. The other way stores a finished frame, whole or shrunk, as the first
// image of an effect's texture group.
constexpr std::uint32_t kRenderTextureOn = 0x100;  // gm_flg: the frame goes through the render texture
constexpr std::int32_t kPictureWidth = 512, kPictureHeight = 480, kTextureSide = 512;
constexpr std::int32_t kFrameWidth = 640, kFrameHeight = 480;
constexpr std::int32_t kMonitorSide = 256, kMonitorRows = 240;
constexpr std::int32_t kStageKeepsFrame = 7;
constexpr std::size_t kGridSide = kScreenGridSide;
// With 16 points a side there are 15 strips of 32 points, each giving 30 triangles: 15 * 30 = 450.
constexpr std::size_t kGridTriangles = (kGridSide - 1) * (2 * kGridSide - 2);

// Brings a kept raster to the caller's settings and backend, with no GPU
// result of its own yet.
void render_texture_settings(SceneRaster& kept, const SceneRaster& caller) {
  kept.filtering = caller.filtering;
  kept.render_threads = caller.render_threads;
  kept.supersampling = caller.supersampling;
  kept.gpu = caller.gpu;
  kept.start_thread = caller.start_thread;
  kept.last_scene_gpu = 0;
  kept.fallback_reason.clear();
}

ScreenRenderTexture& render_texture_state(World& world) {
  if (!world.screen_render_texture) {
    auto state = std::make_shared<ScreenRenderTexture>();
    state->picture = std::make_unique<SceneRaster>(kPictureWidth, kPictureHeight);
    state->frame = std::make_unique<SceneRaster>(kFrameWidth, kFrameHeight);
    state->grid.textures.resize(1);
    SceneTexture& texture = state->grid.textures[0];
    texture.width = texture.height = kTextureSide;
    // The pass copies only 480 rows into the texture, so rows 480 to 511 keep this zero fill.
    texture_pixels_mut(texture).assign(std::size_t(kTextureSide) * kTextureSide, 0u);
    state->grid.triangles.resize(kGridTriangles);
    world.screen_render_texture = std::move(state);
  }
  return *world.screen_render_texture;
}

// Entry k of grid row i's strip: 16i, 16i + 16, 16i + 1, 16i + 17, ...
ScreenGridPoint render_texture_strip_point(const World& world, std::size_t i, std::size_t k) {
  // Even k reads row i and odd k the row below, so i must stay under the last row. For i = 2 and k
  // = 3 the cell is 32 + 16 + 1 = 49.
  return screen_grid_point(world.render_cells[kGridSide * i + (k & 1 ? kGridSide : 0) + k / 2]);
}

}  // namespace

void build_screen_grid_scene(const World& world, Scene& grid) {
  grid.triangles.resize(kGridTriangles);
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < kGridSide; ++i) {
    const ScreenGridPoint first = screen_grid_point(world.render_cells[kGridSide * i]);
    // Triangle j takes strip points j - 2, j - 1 and j, so neighbours share two points and the
    // winding alternates. The colour and strength of the whole strip come from the first cell of
    // its upper row.
    for (std::size_t j = 2; j < 2 * kGridSide; ++j) {
      SceneTriangle& t = grid.triangles[n++];
      // The list is reused between frames, so the reset clears fields that are not set below.
      t = SceneTriangle{};
      for (std::size_t c = 0; c < 3; ++c) {
        const ScreenGridPoint p = render_texture_strip_point(world, i, j - 2 + c);
        SceneVertex& v = t.v[c];
        v.x = p.x - 320.0f, v.y = p.y - 240.0f, v.z = 1.0f;
        v.u = p.u, v.v = p.v;
      }
      t.color = first.colour;
      t.fog_color = static_cast<std::uint32_t>(first.strength) & 0xFFFFFFu;
      t.fog_color_set = 1;
      t.fog_fixed = 1;
      t.fog_value = 128.0f;
      t.fogged = 0;
      t.texture = 0;
      t.textured = 1;
      t.lit = 1;
      t.room = 0;
      t.blend_mode = 0;
      t.depth_write = 1;
      t.filter_mode = 1;
      t.divisor = 128;
    }
  }
}

bool World::draw_fullscreen_render_texture(SceneRaster& raster, const Scene& scene, const SceneCamera& camera,
                                           bool wireframe) {
  if (!event_vm || !(vm_word(*this, kGmFlg) & kRenderTextureOn)) return false;
  ScreenRenderTexture& state = render_texture_state(*this);
  // 1. The scene into the 512 x 480 picture.
  SceneRaster& picture = *state.picture;
  render_texture_settings(picture, raster);
  picture.render_camera_base(scene, camera, render_scale, wireframe);
  // 2. and 3. Its rows in the left of a 640 x 480 frame, with the screen passes.
  SceneRaster& frame = *state.frame;
  render_texture_settings(frame, raster);
  // The picture covers columns 0 to 511 only; without the clear, effects drawn further right in
  // the last frame would remain.
  std::fill(frame.color.begin(), frame.color.end(), 0u);
  for (std::int32_t y = 0; y < kPictureHeight; ++y)
    std::memcpy(frame.color.data() + std::size_t(y) * kFrameWidth, picture.color.data() + std::size_t(y) * kPictureWidth,
                kPictureWidth * sizeof(std::uint32_t));
  // The effects go in after the picture, which would overwrite them, and before the texture copy,
  // which has to pick them up.
  draw_effects_2d(frame, false);
  gkDrawTrsEffect2D(*this, frame, false);
  draw_mirror_effects(frame, true);
  // 4. The frame's left 512 columns into the 512 x 512 texture.
  TexturePixels& texels = texture_pixels_mut(state.grid.textures[0]);
  for (std::int32_t y = 0; y < kPictureHeight; ++y)
    std::memcpy(texels.data() + std::size_t(y) * kTextureSide, frame.color.data() + std::size_t(y) * kFrameWidth,
                kTextureSide * sizeof(std::uint32_t));
  // 5. and 6. The grid's strips over it into the caller's frame.
  state.grid.clear_color = scene.clear_color;
  build_screen_grid_scene(*this, state.grid);
  raster.render_view(state.grid, kIdentityMatrix16, float(raster.width) / 640.0f, float(raster.height) / 480.0f, false,
                     {}, 0.05f, 0.0f, 320.0f, 240.0f);
  return true;
}

void render_texture_resample(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                             std::vector<std::uint32_t>& out) {
  out.assign(std::size_t(kMonitorSide) * kMonitorSide, 0u);
  for (std::int32_t d = 0; d < kMonitorRows; ++d) {
    // Source position in sixteenths of a row, starting at row 30 with a step of 1.875 rows. For d
    // = 1, 510 >> 4 gives row 31 and f is 14; for d = 239 it is row 478 and f is 2. Leaving the
    // 480 out of f changes nothing, as it is a multiple of 16.
    const std::int32_t s = (30 * d + 480) >> 4;
    const std::int32_t t = std::min(height - 1, s + 1);
    const std::uint32_t f = std::uint32_t(30 * d) & 15u;
    const std::uint32_t* a = pixels + std::size_t(std::min(s, height - 1)) * std::size_t(width);
    const std::uint32_t* b = pixels + std::size_t(t) * std::size_t(width);
    std::uint32_t* row = out.data() + std::size_t(d) * kMonitorSide;
    for (std::int32_t i = 0; i < kMonitorSide; ++i) {
      const std::uint32_t pa = a[2 * i], pb = b[2 * i];
      std::uint32_t mixed = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t ca = (pa >> shift) & 0xFFu, cb = (pb >> shift) & 0xFFu;
        // The weights add up to 16, so a channel cannot pass 255 and spill into the next: 100 and
        // 200 with f = 14 give (200 + 2800) >> 4 = 187.
        mixed |= ((ca * (16 - f) + cb * f) >> 4) << shift;
      }
      row[i] = mixed;
    }
  }
}

void PS2_Render_Tex_Sub(World& world, std::vector<std::uint32_t> pixels, std::int32_t width, std::int32_t height) {
  if (world.ren_idx.empty()) return;
  const std::uint32_t slot = world.ren_idx.front();
  if (slot >= world.eff.size()) throw std::out_of_range("invalid vector subscript");
  const bool keeps = world.stage == kStageKeepsFrame;
  if (!keeps && (width < kPictureWidth || height < kPictureHeight))
    throw std::runtime_error("PS2_Render_Tex_Sub: Renderziel kleiner als 512x480");
  // Also guards stage 7, which skips the size check above. Zero and negative sizes are rejected
  // before the casts, which would turn a negative into a huge count.
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height))
    throw std::runtime_error("PS2_Render_Tex_Sub: Renderziel ohne Bildpunkte");
  std::vector<SceneTexture>& group = world.effect_textures[static_cast<std::uint32_t>(world.eff[slot].sprite.tex_id)];
  if (group.empty()) group.emplace_back();
  SceneTexture& image = group.front();
  if (keeps) {
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    texture_pixels_mut(image) = std::move(pixels);
    return;
  }
  image.width = image.height = kMonitorSide;
  render_texture_resample(pixels.data(), width, height, texture_pixels_mut(image));
  // Cleared only on the resampled path; stage 7 and an empty ren_idx return before it.
  world.render_cut_latch = 0;
}

}  // namespace orvek
