#pragma once
// The setups of a drawn frame with their textures, as a GPU peer reads them to
// draw the same frame: "ORVKSET1", then u32 width, height, scale, background,
// fog colour, texture count; per texture u32 width, height, clamp_u, clamp_v
// and width * height texels; u32 setup count; per setup the SetupRecord below;
// then, for frames with shadow casters, u32 shadow pass count and per pass
// u32 split (the setups drawn before the pass composites), u32 caster count
// and per caster f32 x0, y0, x1, y1 (its receiver rectangle in 640 x 480
// window space), u32 fog and u32 triangle count, then per triangle the
// ShadowVolumeTriangle below. Little-endian throughout.
#include <cstdint>
#include <string>
#include <vector>

namespace orvek {
class SceneRaster;
struct Scene;
}

namespace setupfile {

struct SetupRecord {
  float x[3], y[3], inv_z[3], u_over_z[3], v_over_z[3];
  float light[3][3];
  float alpha[3];
  float fog[3];
  float grad[6];
  float area;
  std::int32_t box[4];  // min_x, max_x, min_y, max_y
  std::uint32_t color;
  std::int32_t texture;  // -1 untextured
  std::uint32_t flags;   // setup_flags
  std::uint32_t blend;
  std::uint64_t gs_alpha;
  std::uint32_t fog_color;
  std::uint32_t divisor;
  std::uint32_t max_alpha;
  std::uint32_t padding;
};

// One face of a caster's shadow volume in 640 x 480 window space, with the
// reciprocal depth of each corner; back faces subtract.
struct ShadowVolumeTriangle {
  float x[3], y[3], inv_z[3];
  std::uint32_t subtract;
};

struct ShadowCaster {
  float rect[4];
  std::uint32_t fog;
  std::vector<ShadowVolumeTriangle> triangles;
};

struct ShadowPass {
  std::uint32_t split = 0;
  std::vector<ShadowCaster> casters;
};

struct Texture {
  std::uint32_t width = 0, height = 0, clamp_u = 0, clamp_v = 0;
  std::vector<std::uint32_t> texels;
};

struct SetupFile {
  std::uint32_t width = 0, height = 0, scale = 1, background = 0, fog_color = 0;
  std::vector<Texture> textures;
  std::vector<SetupRecord> setups;
  std::vector<ShadowPass> shadows;
};

// The raster's last frame (its setups in draw order) of the scene.
void write_setup_file(const std::string& path, const orvek::SceneRaster& raster, const orvek::Scene& scene);
SetupFile read_setup_file(const std::string& path);

}  // namespace setupfile
