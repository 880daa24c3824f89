#pragma once
// The setups of a drawn frame with their textures, as a GPU peer reads them to
// draw the same frame: "ORVKSET1", then u32 width, height, scale, background,
// fog colour, texture count; per texture u32 width, height, clamp_u, clamp_v
// and width * height texels; u32 setup count; per setup the SetupRecord below.
// Little-endian throughout.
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

struct Texture {
  std::uint32_t width = 0, height = 0, clamp_u = 0, clamp_v = 0;
  std::vector<std::uint32_t> texels;
};

struct SetupFile {
  std::uint32_t width = 0, height = 0, scale = 1, background = 0, fog_color = 0;
  std::vector<Texture> textures;
  std::vector<SetupRecord> setups;
};

// The raster's last frame (its setups in draw order) of the scene.
void write_setup_file(const std::string& path, const orvek::SceneRaster& raster, const orvek::Scene& scene);
SetupFile read_setup_file(const std::string& path);

}  // namespace setupfile
