/*
 * Saves a drawn frame's setups, textures and shadow volumes to a binary file and loads them back
 * into plain vectors. The writer goes through the setups twice, first to number the textures and
 * then to store records that refer to them by number, and ends with the shadow passes. After the
 * magic there are no tags or offsets, so writer and reader must go through the same fields in the
 * same order. SetupRecord and ShadowVolumeTriangle are copied as raw memory, so a change to either
 * struct changes the format.
 */
#include "render/setup_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include "assets/matrix.h"
#include "render/scene_raster.h"
#include "render/shadow_raster.h"

namespace setupfile {

namespace {

// Copies the host's own byte order, which matches the format on a little-endian machine. A failed
// write stays in the stream's state until write_setup_file tests it at its end.
void file_u32(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }

// A short read throws here, so callers can use the result as a count at once.
std::uint32_t file_read_u32(std::ifstream& in) {
  std::uint32_t v = 0;
  in.read(reinterpret_cast<char*>(&v), 4);
  if (!in) throw std::runtime_error("truncated setup file");
  return v;
}

// The frame's shadow work, as the raster hands it to a GPU backend: the
// casters of the normal view after the first split, those of the mirror
// view after the second.
void write_shadow_passes(std::ofstream& out, const orvek::SceneRaster& raster, const orvek::Scene& scene) {
  // A zero pass count ends the file, and the reader then skips its pass loop.
  if (scene.shadow_casters.empty()) {
    file_u32(out, 0);
    return;
  }
  std::array<float, 16> mirror_view = raster.last_view;
  if (scene.mirror) orvek::matrix_multiply(mirror_view.data(), scene.mirror_matrix.data());
  orvek::ShadowFrame frame;
  frame.scene = &scene;
  frame.view = raster.last_view.data();
  frame.mirror_view = scene.mirror ? mirror_view.data() : nullptr;
  // The scales are brought from the raster's size to the 640 x 480 window: a last_scale_x of 200
  // at width 1280 becomes 100.
  frame.gs_scale_x = raster.last_scale_x * 640.0f / static_cast<float>(raster.width);
  frame.gs_scale_y = raster.last_scale_y * 480.0f / static_cast<float>(raster.height);
  frame.transport = orvek::depth_transport(raster.last_near, raster.last_far);
  const auto& splits = raster.setups();
  // This count must agree with the loop below, which leaves before its second turn when the scene
  // has no mirror. A pass with an empty work list is still written, with zero casters.
  file_u32(out, scene.mirror ? 2 : 1);
  for (const bool mirror_pass : {false, true}) {
    if (mirror_pass && !scene.mirror) break;
    const std::vector<orvek::raster::ShadowWork> works = orvek::shadow_work_list(frame, mirror_pass);
    file_u32(out, static_cast<std::uint32_t>(mirror_pass ? splits.second_split : splits.first_split));
    file_u32(out, static_cast<std::uint32_t>(works.size()));
    for (const orvek::raster::ShadowWork& work : works) {
      out.write(reinterpret_cast<const char*>(work.rect), sizeof work.rect);
      file_u32(out, work.fog);
      file_u32(out, static_cast<std::uint32_t>(work.triangles.size()));
      for (const orvek::raster::ShadowTriangle& t : work.triangles) {
        ShadowVolumeTriangle v{};
        for (int k = 0; k < 3; ++k) {
          v.x[k] = t.x[k];
          v.y[k] = t.y[k];
          // Undoes the linear step depth = p + q * inv_z: with p 100 and q 50, a depth of 200
          // gives 2. It needs a q other than zero.
          v.inv_z[k] = (static_cast<float>(t.depth[k]) - frame.transport.p) / frame.transport.q;
        }
        v.subtract = t.subtract;
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
      }
    }
  }
}

}  // namespace

void write_setup_file(const std::string& path, const orvek::SceneRaster& raster, const orvek::Scene& scene) {
  const auto& setups = raster.setups().setups;
  std::map<const orvek::SceneTexture*, std::int32_t> index;
  std::vector<const orvek::SceneTexture*> textures;
  for (const auto& s : setups) {
    // The size is read before the push, so a new texture gets the slot it is about to take. Setups
    // using A, B, A store A and B once and get the indices 0, 1, 0. Textures are told apart by
    // address, not by content.
    if (s.texture && index.emplace(s.texture, static_cast<std::int32_t>(textures.size())).second)
      textures.push_back(s.texture);
  }
  std::ofstream out(path, std::ios::binary);
  out.write("ORVKSET1", 8);
  // Supersampling is held to 1..4, so 0 is stored as 1 and 8 as 4. The fog colour gets its top
  // byte set to 255.
  for (std::uint32_t v : {std::uint32_t(raster.width), std::uint32_t(raster.height),
                          std::uint32_t(std::clamp(raster.supersampling, 1, 4)), scene.clear_color,
                          scene.fog_color | 0xFF000000u, std::uint32_t(textures.size())})
    file_u32(out, v);
  for (const orvek::SceneTexture* t : textures) {
    for (std::uint32_t v : {t->width, t->height, std::uint32_t(t->clamp_u), std::uint32_t(t->clamp_v)}) file_u32(out, v);
    const auto& pixels = orvek::texture_pixels(*t);
    // Four bytes a texel, without row padding: 64 x 32 takes 8192 bytes. The pixels must hold at
    // least width * height texels.
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(std::size_t(t->width) * t->height * 4));
  }
  file_u32(out, static_cast<std::uint32_t>(setups.size()));
  for (const auto& s : setups) {
    // The braces zero the padding field, which no line below sets.
    SetupRecord r{};
    for (int k = 0; k < 3; ++k) {
      r.x[k] = s.p[k].x;
      r.y[k] = s.p[k].y;
      r.inv_z[k] = s.p[k].inv_z;
      r.u_over_z[k] = s.p[k].u_over_z;
      r.v_over_z[k] = s.p[k].v_over_z;
      for (int c = 0; c < 3; ++c) r.light[k][c] = s.light[k][c];
      r.alpha[k] = s.alpha[k];
      r.fog[k] = s.fog[k];
    }
    std::memcpy(r.grad, s.grad, sizeof r.grad);
    r.area = s.area;
    r.box[0] = s.min_x;
    r.box[1] = s.max_x;
    r.box[2] = s.min_y;
    r.box[3] = s.max_y;
    r.color = s.color;
    // The lookup cannot fail, as the first loop entered the texture of each textured setup.
    r.texture = s.texture ? index.at(s.texture) : -1;
    r.flags = orvek::setup_flags(s);
    r.blend = static_cast<std::uint32_t>(s.blend);
    r.gs_alpha = s.gs_alpha;
    r.fog_color = s.fog_color;
    r.divisor = s.modulate_divisor;
    r.max_alpha = orvek::setup_max_alpha(s);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  write_shadow_passes(out, raster, scene);
  // Stream errors stick, so a failed open or an earlier failed write is caught here. A partly
  // written file may stay behind.
  if (!out) throw std::runtime_error("cannot write " + path);
}

SetupFile read_setup_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A file that cannot be opened or is shorter than eight bytes gives this same error.
  if (!in || std::memcmp(magic, "ORVKSET1", 8) != 0) throw std::runtime_error("not a setup file: " + path);
  SetupFile f;
  f.width = file_read_u32(in);
  f.height = file_read_u32(in);
  f.scale = file_read_u32(in);
  f.background = file_read_u32(in);
  f.fog_color = file_read_u32(in);
  const std::uint32_t textures = file_read_u32(in);
  if (textures > 65536) throw std::runtime_error("too many textures in setup file");
  for (std::uint32_t i = 0; i < textures; ++i) {
    Texture t;
    t.width = file_read_u32(in);
    t.height = file_read_u32(in);
    t.clamp_u = file_read_u32(in);
    t.clamp_v = file_read_u32(in);
    // Tested before the resize, so a damaged size cannot ask for more than 4096 * 4096 texels, or
    // 64 MiB, per texture.
    if (t.width > 4096 || t.height > 4096) throw std::runtime_error("texture too large in setup file");
    t.texels.resize(std::size_t(t.width) * t.height);
    // A short read here is caught by the next file_read_u32, be it for another texture or the
    // setup count.
    in.read(reinterpret_cast<char*>(t.texels.data()), std::streamsize(t.texels.size() * 4));
    f.textures.push_back(std::move(t));
  }
  const std::uint32_t count = file_read_u32(in);
  if (count > 10000000) throw std::runtime_error("too many setups in setup file");
  f.setups.resize(count);
  in.read(reinterpret_cast<char*>(f.setups.data()), std::streamsize(count * sizeof(SetupRecord)));
  if (!in) throw std::runtime_error("truncated setup file");
  const std::uint32_t passes = file_read_u32(in);
  if (passes > 2) throw std::runtime_error("too many shadow passes in setup file");
  for (std::uint32_t p = 0; p < passes; ++p) {
    ShadowPass pass;
    pass.split = file_read_u32(in);
    const std::uint32_t casters = file_read_u32(in);
    if (casters > 65536) throw std::runtime_error("too many shadow casters in setup file");
    for (std::uint32_t c = 0; c < casters; ++c) {
      ShadowCaster caster{};
      in.read(reinterpret_cast<char*>(caster.rect), sizeof caster.rect);
      caster.fog = file_read_u32(in);
      const std::uint32_t triangles = file_read_u32(in);
      if (triangles > 1000000) throw std::runtime_error("too many shadow triangles in setup file");
      caster.triangles.resize(triangles);
      in.read(reinterpret_cast<char*>(caster.triangles.data()),
              std::streamsize(triangles * sizeof(ShadowVolumeTriangle)));
      // After the last caster no further read follows, so a cut in its triangles would go
      // unnoticed without this test.
      if (!in) throw std::runtime_error("truncated setup file");
      pass.casters.push_back(std::move(caster));
    }
    f.shadows.push_back(std::move(pass));
  }
  return f;
}

}  // namespace setupfile
