// gpu-frame-run: draws one frame of triangle setups, written as JSON by
// gpu_frame.py, on a GPU raster backend and writes what it read back.
//   gpu-frame-run <opengl|opengl-copy|vulkan|d3d11-fake|d3d12-fake> <frame.json> <out>
// (d3d11-fake, d3d12-fake: the Direct3D backend on the scripted binding,
// whose CPU executor runs the backend's programs)
// writes <out>.png (the colour picture, alpha as drawn) and <out>.depth (the
// depth picture as little-endian float32 rows) and prints the backend's
// description, then "draws N composites M". The frame's keys:
//   width, height, scale, background, fog_pixel, mask_scale, soft
//   textures: [{png, clamp_u, clamp_v}]  png beside the JSON, as png_file writes
//   triangles: [{p: [[x, y, inv_z, u_over_z, v_over_z, transported] x 3], area,
//               box: [min_x, min_y, max_x, max_y], texture (-1: none), and any
//               other TriangleSetup field by name (light: 3 x [r, g, b],
//               alpha, grad, fog: three values; divisor)}]
//   shadow: {split0, split1, passes: [first, second],
//            works: [[work...] of the first pass, [work...] of the second]}
//     work: {rect: [x0, y0, x1, y1], fog, triangles: [{x, y, depth, area,
//            box: [min_x, min_y, max_x, max_y], subtract}]}
// Ends with status 77 when the backend cannot be made, 1 on any other error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/fake_d3d.h"
#include "fixtures/png.h"
#include "render/d3d11_raster.h"
#include "render/d3d12_raster.h"
#include "render/filter_cache.h"
#include "render/frame_json.h"
#include "render/gpu_raster.h"
#include "render/opengl_raster.h"
#include "render/triangle_setup.h"
#include "render/vulkan_raster.h"

namespace {

using framejson::Value;

constexpr int kSkipped = 77;

double frame_number_or(const Value& v, const char* key, double fallback) {
  return v.has(key) ? v.at(key).number : fallback;
}

std::uint8_t frame_flag(const Value& v, const char* key, std::uint8_t fallback) {
  return v.has(key) ? static_cast<std::uint8_t>(v.at(key).integer() != 0) : fallback;
}

void frame_floats(const Value& v, const char* key, float* out, std::size_t count) {
  if (!v.has(key)) return;
  for (std::size_t k = 0; k < count; ++k) out[k] = v.at(key).item(k, count).f32();
}

// "box": [min_x, min_y, max_x, max_y] of a setup or a shadow triangle.
template <typename Record>
void frame_box(const Value& v, Record& r) {
  const Value& box = v.at("box");
  r.min_x = static_cast<std::int32_t>(box.item(0, 4).integer());
  r.min_y = static_cast<std::int32_t>(box.item(1, 4).integer());
  r.max_x = static_cast<std::int32_t>(box.item(2, 4).integer());
  r.max_y = static_cast<std::int32_t>(box.item(3, 4).integer());
}

std::vector<orvek::SceneTexture> read_textures(const Value& frame, const std::filesystem::path& folder) {
  std::vector<orvek::SceneTexture> textures;
  if (!frame.has("textures")) return textures;
  for (const Value& t : frame.at("textures").items) {
    const fixtures::PngPicture png = fixtures::read_stored_png(fixtures::read_file(folder / t.at("png").text));
    orvek::SceneTexture texture;
    texture.width = png.width;
    texture.height = png.height;
    texture.pixels = orvek::make_texture_pixels(png.argb);
    texture.clamp_u = frame_flag(t, "clamp_u", 0);
    texture.clamp_v = frame_flag(t, "clamp_v", 0);
    textures.push_back(std::move(texture));
  }
  return textures;
}

orvek::TriangleSetup read_triangle(const Value& t, const std::vector<orvek::SceneTexture>& textures) {
  orvek::TriangleSetup s;
  for (std::size_t k = 0; k < 3; ++k) {
    const Value& p = t.at("p").item(k, 3);
    orvek::SetupVertex& v = s.p[k];
    v.x = p.item(0, 6).f32();
    v.y = p.item(1, 6).f32();
    v.inv_z = p.item(2, 6).f32();
    v.u_over_z = p.item(3, 6).f32();
    v.v_over_z = p.item(4, 6).f32();
    v.transported_depth = p.item(5, 6).f32();
  }
  s.area = t.at("area").f32();
  frame_box(t, s);
  s.color = t.at("color").u32();
  const std::int64_t texture = t.has("texture") ? t.at("texture").integer() : -1;
  if (texture >= static_cast<std::int64_t>(textures.size())) throw std::runtime_error("texture index out of range");
  if (texture >= 0) s.texture = &textures[static_cast<std::size_t>(texture)];
  s.clamp_u = frame_flag(t, "clamp_u", 0);
  s.clamp_v = frame_flag(t, "clamp_v", 0);
  s.gouraud = frame_flag(t, "gouraud", 0);
  if (t.has("light"))
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 3; ++c) s.light[k][c] = t.at("light").item(k, 3).item(c, 3).f32();
  s.vertex_alpha = frame_flag(t, "vertex_alpha", 0);
  frame_floats(t, "alpha", s.alpha, 3);
  frame_floats(t, "grad", s.grad, 6);
  s.blend = static_cast<std::int32_t>(frame_number_or(t, "blend", 0));
  s.depth_write = frame_flag(t, "depth_write", 1);
  s.depth_only = frame_flag(t, "depth_only", 0);
  s.punch = frame_flag(t, "punch", 0);
  s.general_water = frame_flag(t, "general_water", 0);
  s.fog_color_set = frame_flag(t, "fog_color_set", 0);
  if (t.has("fog_color")) s.fog_color = t.at("fog_color").u32();
  if (t.has("gs_alpha")) s.gs_alpha = static_cast<std::uint64_t>(t.at("gs_alpha").integer());
  if (t.has("divisor")) s.modulate_divisor = t.at("divisor").u32();
  s.filtered = frame_flag(t, "filtered", 0);
  s.linear_only = frame_flag(t, "linear_only", 0);
  s.fogged = frame_flag(t, "fogged", 0);
  frame_floats(t, "fog", s.fog, 3);
  // What the setup stage does before a frame reaches a backend.
  if (s.filtered && s.texture) orvek::prepare_filter_cache(*s.texture, s.punch, s.linear_only, s.clamp_u, s.clamp_v);
  return s;
}

orvek::raster::ShadowWork read_work(const Value& w) {
  orvek::raster::ShadowWork work;
  frame_floats(w, "rect", work.rect, 4);
  work.fog = w.at("fog").u32();
  for (const Value& t : w.at("triangles").items) {
    orvek::raster::ShadowTriangle s;
    frame_floats(t, "x", s.x, 3);
    frame_floats(t, "y", s.y, 3);
    for (std::size_t k = 0; k < 3; ++k) s.depth[k] = t.at("depth").item(k, 3).u32();
    s.area = t.at("area").f32();
    frame_box(t, s);
    s.subtract = frame_flag(t, "subtract", 0);
    work.triangles.push_back(std::move(s));
  }
  return work;
}

std::shared_ptr<orvek::GpuRaster> make_backend(const std::string& name, std::string& error) {
  if (name == "vulkan") return orvek::make_vulkan_raster(error);
  if (name == "d3d11-fake") {
    static fixtures::FakeD3d fake;
    return orvek::make_d3d11_raster(fake, error);
  }
  if (name == "d3d12-fake") {
    static fixtures::FakeD3d fake;
    return orvek::make_d3d12_raster(fake, error);
  }
  if (name == "opengl" || name == "opengl-copy") return orvek::make_opengl_raster(error, name == "opengl-copy");
  throw std::runtime_error("unknown backend " + name);
}

int run(const std::string& backend_name, const std::filesystem::path& json, const std::string& out) {
  const fixtures::Bytes bytes = fixtures::read_file(json);
  const Value frame_json = framejson::parse_json(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const std::vector<orvek::SceneTexture> textures = read_textures(frame_json, json.parent_path());
  std::vector<orvek::TriangleSetup> triangles;
  for (const Value& t : frame_json.at("triangles").items) triangles.push_back(read_triangle(t, textures));

  orvek::GpuFrame frame;
  frame.width = static_cast<std::int32_t>(frame_json.at("width").integer());
  frame.height = static_cast<std::int32_t>(frame_json.at("height").integer());
  frame.scale = static_cast<std::int32_t>(frame_number_or(frame_json, "scale", 1));
  frame.triangles = &triangles;
  frame.background = frame_json.at("background").u32();
  frame.fog_pixel = frame_json.has("fog_pixel") ? frame_json.at("fog_pixel").u32() : 0xFF000000u;
  frame.split0 = frame.split1 = triangles.size();
  frame.mask_scale = static_cast<std::int32_t>(frame_number_or(frame_json, "mask_scale", 1));
  frame.soft = frame_flag(frame_json, "soft", 0);
  std::vector<orvek::raster::ShadowWork> works[2];
  if (frame_json.has("shadow")) {
    const Value& shadow = frame_json.at("shadow");
    frame.shadow_split = 1;
    frame.split0 = static_cast<std::uint64_t>(shadow.at("split0").integer());
    frame.split1 = static_cast<std::uint64_t>(shadow.at("split1").integer());
    for (std::size_t pass = 0; pass < 2; ++pass) {
      frame.shadow_pass[pass] = static_cast<std::uint8_t>(shadow.at("passes").item(pass, 2).integer() != 0);
      for (const Value& w : shadow.at("works").item(pass, 2).items) works[pass].push_back(read_work(w));
    }
  }

  std::string error;
  const std::shared_ptr<orvek::GpuRaster> backend = make_backend(backend_name, error);
  if (!backend) {
    std::printf("gpu-frame-run: no GPU raster: %s\n", error.c_str());
    return kSkipped;
  }
  orvek::ShadowWorkCallback callback;
  if (frame.shadow_split) callback = [&works](bool mirror_pass) { return works[mirror_pass ? 1 : 0]; };
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  if (!backend->render(frame, callback, color, depth)) throw std::runtime_error("the backend declined the frame");
  fixtures::write_png(out + ".png", static_cast<std::uint32_t>(frame.width), static_cast<std::uint32_t>(frame.height),
                      color);
  std::ofstream depth_out(out + ".depth", std::ios::binary);
  depth_out.write(reinterpret_cast<const char*>(depth.data()), static_cast<std::streamsize>(depth.size() * sizeof(float)));
  if (!depth_out) throw std::runtime_error("cannot write " + out + ".depth");
  std::printf("%s\ndraws %u composites %u\n", backend->description().c_str(), backend->draw_count(),
              backend->composite_count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gpu-frame-run <opengl|opengl-copy|vulkan|d3d11-fake|d3d12-fake> <frame.json> <out>\n";
    return 2;
  }
  try {
    return run(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "gpu-frame-run: " << e.what() << '\n';
    return 1;
  }
}
