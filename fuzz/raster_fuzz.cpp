// Bytes become a 64 x 48 scene (triangles with every draw field taken from
// the input, two small textures, fog, a line) drawn on one and on three
// render threads: no undefined behaviour, and the same picture both times (or
// the same refusal).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "render/scene_raster.h"

namespace {

using namespace orvek;

// Reads run front to back and yield zero once the input is spent, without moving `at`, so a short
// input still fills whole structures. Floats read from raw bits can be NaN or infinite, so code
// fed by these reads can't assume finite numbers.
struct FuzzBytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t u8() { return at < size ? data[at++] : 0; }
  std::uint32_t u32() { return u8() | std::uint32_t(u8()) << 8 | std::uint32_t(u8()) << 16 | std::uint32_t(u8()) << 24; }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A float of a sensible range most of the time, anything now and then.
  float value(float scale) { return (u8() & 0xF) == 0xF ? f32() : (float(std::int8_t(u8())) / 32.0f) * scale; }
};

Scene fuzz_scene(FuzzBytes& in) {
  Scene scene;
  scene.clear_color = in.u32();
  scene.fog_enabled = in.u8() & 1;
  scene.fog_scale = in.value(8.0f);
  scene.fog_color = in.u32() & 0xFFFFFF;
  for (float& t : scene.fog_table) t = float(in.u8());
  for (int k = 0; k < 2; ++k) {
    SceneTexture t;
    t.width = 1 + in.u8() % 5;
    t.height = 1 + in.u8() % 5;
    t.clamp_u = in.u8() & 1;
    t.clamp_v = in.u8() & 1;
    // When the chosen byte is a multiple of four, the pixel list is one short of width times
    // height: a 3 x 2 texture gets 5 pixels, a 1 x 1 texture none.
    TexturePixels pixels(std::size_t(t.width) * t.height - (in.u8() % 4 == 0 ? 1 : 0));
    for (std::uint32_t& p : pixels) p = in.u32();
    t.pixels = make_texture_pixels(std::move(pixels));
    scene.textures.push_back(std::move(t));
  }
  const std::size_t count = 1 + in.u8() % 100;
  // A triangle begun before the input ends is still completed, with zeros for its remaining
  // fields; if the count was the last byte, the scene has no triangles.
  for (std::size_t i = 0; i < count && in.at < in.size; ++i) {
    SceneTriangle t;
    for (SceneVertex& v : t.v) {
      // Mostly -16 to 15.875: a byte of 32 gives 32 / 32 * 4 = 4. When the selecting byte has its
      // low four bits set, four raw bytes become the float instead.
      v.x = in.value(4.0f);
      v.y = in.value(4.0f);
      v.z = in.value(4.0f) + 2.0f;
      v.u = in.value(2.0f);
      v.v = in.value(2.0f);
      v.nx = in.value(1.0f);
      v.ny = in.value(1.0f);
      v.nz = in.value(1.0f);
      v.light_r = in.value(1.0f);
      v.light_g = in.value(1.0f);
      v.light_b = in.value(1.0f);
      v.alpha = in.value(1.0f);
    }
    t.color = in.u32();
    // The scene holds two textures, so a 2 here is one past the last index.
    t.texture = in.u8() % 3;
    const std::uint32_t bits = in.u32();
    t.textured = bits & 1;
    t.lit = (bits >> 1) & 1;
    t.gouraud = (bits >> 2) & 1;
    t.vertex_alpha = (bits >> 3) & 1;
    t.blend_mode = (bits >> 4) & 7;
    t.depth_write = (bits >> 7) & 1;
    t.depth_only = (bits >> 8) & 1;
    t.punch = (bits >> 9) & 1;
    t.fogged = (bits >> 10) & 1;
    t.fog_fixed = (bits >> 11) & 1;
    t.fog_color_set = (bits >> 12) & 1;
    t.filter_mode = (bits >> 13) & 3;
    t.general_water = (bits >> 15) & 1;
    t.clamp_uv = (bits >> 16) & 1;
    t.normal_cull = (bits >> 17) & 1;
    t.room = (bits >> 18) & 1;
    t.object = static_cast<std::uint16_t>(in.u8());
    // A divisor byte is consumed only when bit 19 is set, so that bit also shifts where all later
    // fields are read from. The divisor may be 0.
    t.divisor = (bits >> 19) & 1 ? in.u8() : 255;
    t.gs_alpha = in.u32() | std::uint64_t(in.u8()) << 32;
    t.fog_value = in.value(128.0f);
    t.fog_color = in.u32();
    scene.triangles.push_back(t);
  }
  SceneLine line;
  line.x0 = in.value(4.0f), line.y0 = in.value(4.0f), line.z0 = in.value(4.0f);
  line.x1 = in.value(4.0f), line.y1 = in.value(4.0f), line.z1 = in.value(4.0f);
  line.start_color = in.u32();
  line.end_color = in.u32();
  scene.lines.push_back(line);
  return scene;
}

// False: the frame was refused with one of the raster's errors (a fog
// density that was never installed, say).
bool fuzz_draw(SceneRaster& raster, const Scene& scene, float near_clip, float far_clip) {
  try {
    raster.render_view(scene, kIdentityMatrix16, 20.0f, 20.0f, false, {}, near_clip, far_clip, 32.0f, 24.0f);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in{data, size};
  const std::int32_t scale = 1 + in.u8() % 2;
  // The two clip distances are drawn independently, so they can be negative, equal, reversed or
  // non-finite.
  const float near_clip = in.value(1.0f), far_clip = in.value(8.0f);
  const Scene scene = fuzz_scene(in);
  SceneRaster one(64, 48), three(64, 48);
  one.supersampling = three.supersampling = scale;
  one.render_threads = 1;
  three.render_threads = 3;
  // Each thread count has its own raster and both draw the same const scene, so a difference can't
  // come from leftover pixels.
  const bool drawn = fuzz_draw(one, scene, near_clip, far_clip);
  if (fuzz_draw(three, scene, near_clip, far_clip) != drawn) std::abort();
  // Depth is compared as bytes because equal NaNs would fail a float comparison. Refused frames
  // skip this check; only the refusal itself has to match.
  if (drawn && (one.color != three.color ||
                std::memcmp(one.depth.data(), three.depth.data(), one.depth.size() * 4) != 0))
    std::abort();
  return 0;
}
