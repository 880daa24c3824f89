// The raster front end: its dimensions and settings, depth order, the hide
// mask, the frame-skip switch, the GPU backend hook (declining, throwing once,
// drawing), render threads that fail to start, bounded conversions of
// damaged triangles, the raster's quick floor and modulate, and the BMP
// screenshot that PIL reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "render/raster_math.h"
#include "render/scene_raster.h"
#include "render/software_raster.h"

namespace {

using namespace orvek;

// Corners given as screen x, y at depth z under draw()'s view: the screen
// centre is the picture's, one unit at depth 1 is one pixel.
SceneTriangle screen_triangle(const SceneRaster& r, std::array<std::array<float, 3>, 3> corners, std::uint32_t color) {
  SceneTriangle t;
  for (int k = 0; k < 3; ++k) {
    t.v[k].x = (corners[k][0] - static_cast<float>(r.width) / 2) * corners[k][2];
    t.v[k].y = (corners[k][1] - static_cast<float>(r.height) / 2) * corners[k][2];
    t.v[k].z = corners[k][2];
  }
  t.color = color;
  t.lit = 1;
  t.room = 0;
  return t;
}

// Two triangles covering the screen rectangle [x0, x1) x [y0, y1) at depth z.
void add_rectangle(const SceneRaster& r, Scene& scene, float x0, float y0, float x1, float y1, float z,
                   std::uint32_t color) {
  scene.triangles.push_back(screen_triangle(r, {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}}}, color));
  scene.triangles.push_back(screen_triangle(r, {{{x0, y0, z}, {x1, y1, z}, {x0, y1, z}}}, color));
}

void draw(SceneRaster& raster, const Scene& scene, std::array<std::uint32_t, 16> hide = {}, bool wireframe = false) {
  raster.render_view(scene, kIdentityMatrix16, 1.0f, 1.0f, wireframe, hide, 0.05f, 0.0f, 32.0f, 24.0f);
}

std::uint64_t count_color(const SceneRaster& raster, std::uint32_t color) {
  return static_cast<std::uint64_t>(std::count(raster.color.begin(), raster.color.end(), color));
}

TEST(SceneRaster, DimensionsAndTheSettingsAFrameUses) {
  for (auto [w, h] : {std::pair{0, 480}, std::pair{4097, 1}, std::pair{1, 0}, std::pair{-5, 5}})
    EXPECT_EQ(fixtures::error_of([w = w, h = h] { SceneRaster(w, h); }), "invalid render dimensions") << w << "x" << h;
  EXPECT_EQ(SceneRaster(4096, 4096).color.size(), 4096u * 4096u);

  SceneRaster raster(16, 12);
  Scene scene;
  add_rectangle(raster, scene, 0, 0, 16, 12, 1.0f, 0xFF204060u);
  // The supersampling setting is used clamped to 1..4: the setups lie in
  // internal pixels of that scale.
  for (auto [setting, scale] : {std::pair{7, 4}, std::pair{0, 1}, std::pair{3, 3}}) {
    raster.supersampling = setting;
    draw(raster, scene);
    float widest = 0;
    for (const TriangleSetup& s : raster.setups().setups)
      for (const SetupVertex& p : s.p) widest = std::max(widest, p.x);
    EXPECT_FLOAT_EQ(widest, 16.0f * float(scale)) << setting;
    EXPECT_EQ(count_color(raster, 0xFF204060u), 16u * 12u) << setting;  // the resolve of a flat picture
  }
  raster.render_view(scene, kIdentityMatrix16, 1, 1, false, {}, 0.0f, 0.0f, 8, 6);
  EXPECT_FLOAT_EQ(raster.near, 0.001f);
  EXPECT_EQ(raster.visible_pixel_count(), 16u * 12u);
  draw(raster, Scene{});
  EXPECT_EQ(raster.visible_pixel_count(), 0u);
  // A camera render leaves its GS scales for its own frame only.
  SceneCamera camera;
  camera.fov = 0x2000;
  camera.projection_a = 1.0f;
  camera.projection_b = 100.0f;
  camera.center_x = 320.0f;
  camera.center_y = 240.0f;
  raster.render_camera(scene, camera, false);
  EXPECT_EQ(raster.gs_scale_x, 0.0f);
  EXPECT_EQ(raster.gs_scale_y, 0.0f);
  EXPECT_EQ(raster.frames, 6);
}

TEST(SceneRaster, DepthDecidesAndEqualDepthGoesToTheLater) {
  SceneRaster raster(64, 48);
  raster.supersampling = 1;
  Scene scene;
  scene.clear_color = 0xFF101010u;
  add_rectangle(raster, scene, 10, 5, 30, 25, 4.0f, 0xFF0000FFu);   // far
  add_rectangle(raster, scene, 20, 15, 40, 35, 2.0f, 0xFFFF0000u);  // near, over its lower right quarter
  add_rectangle(raster, scene, 0, 40, 8, 48, 3.0f, 0xFF00FF00u);
  add_rectangle(raster, scene, 4, 40, 12, 48, 3.0f, 0xFFFFFF00u);   // same depth: drawn over the green
  draw(raster, scene);
  EXPECT_EQ(count_color(raster, 0xFFFF0000u), 400u);
  EXPECT_EQ(count_color(raster, 0xFF0000FFu), 300u);
  EXPECT_EQ(count_color(raster, 0xFF00FF00u), 4u * 8u);
  EXPECT_EQ(count_color(raster, 0xFFFFFF00u), 8u * 8u);
  EXPECT_EQ(raster.color[4 * 64 + 10], 0xFF101010u);
  EXPECT_FLOAT_EQ(raster.depth[20 * 64 + 25], 0.5f);
  EXPECT_EQ(raster.scene_color, raster.color);
}

TEST(SceneRaster, HideMaskWordsAndTheSkipSwitch) {
  SceneRaster raster(32, 24);
  raster.supersampling = 1;
  Scene scene;
  add_rectangle(raster, scene, 0, 0, 10, 10, 1.0f, 0xFF00FF00u);
  add_rectangle(raster, scene, 20, 0, 30, 10, 1.0f, 0xFF0000FFu);
  for (SceneTriangle& t : scene.triangles) t.room = 1;
  scene.triangles[0].object = scene.triangles[1].object = 35;  // word 1, bit 0x80000000 >> 3
  scene.triangles[2].object = scene.triangles[3].object = 3;   // word 0 + object word 16: never hidden
  scene.triangles[2].object_bank = scene.triangles[3].object_bank = 16;
  std::array<std::uint32_t, 16> hide{};
  hide[1] = 0x10000000u;
  hide[0] = 0x10000000u;
  draw(raster, scene, hide);
  EXPECT_EQ(count_color(raster, 0xFF00FF00u), 0u);
  EXPECT_EQ(count_color(raster, 0xFF0000FFu), 100u);

  raster.set_frame_skip(true);
  Scene other;
  other.clear_color = 0xFF000000u;
  draw(raster, other);
  EXPECT_EQ(raster.frames, 1);
  EXPECT_EQ(count_color(raster, 0xFF0000FFu), 100u);  // the picture stays
  raster.set_frame_skip(false);
  EXPECT_EQ(count_color(raster, 0u), 32u * 24u);  // switching off clears colour and depth
  EXPECT_EQ(raster.visible_pixel_count(), 0u);
}

// A triangle or a debug line of the mirror view in a scene that has no
// mirror matrix ends the frame with its text; with the matrix both draw.
TEST(SceneRaster, MirrorViewDrawsNeedTheMirrorMatrix) {
  SceneRaster raster(32, 24);
  Scene triangle;
  add_rectangle(raster, triangle, 4, 4, 20, 20, 2.0f, 0xFF00FF00u);
  triangle.triangles[0].view = 1;
  EXPECT_EQ(fixtures::error_of([&] { draw(raster, triangle); }), "mirror pass triangle without njMirror matrix");
  Scene line;
  SceneLine l;
  l.x0 = -10, l.y0 = 0, l.z0 = 1;
  l.x1 = 10, l.y1 = 0, l.z1 = 1;
  l.mirror = 1;
  line.lines.push_back(l);
  EXPECT_EQ(fixtures::error_of([&] { draw(raster, line); }), "mirror pass line without njMirror matrix");
  triangle.mirror = line.mirror = 1;
  draw(raster, triangle);
  EXPECT_GT(count_color(raster, 0xFF00FF00u), 0u);
  draw(raster, line);
  EXPECT_GT(count_color(raster, 0xFFFFFFFFu), 0u);
}

// A backend that declines, throws on a chosen frame, or draws one colour.
class FakeGpu : public GpuRaster {
 public:
  enum class Mode { decline, throw_once, draw };
  explicit FakeGpu(Mode m) : mode(m) {}
  bool render(const GpuFrame& frame, const std::function<std::vector<raster::ShadowWork>(bool)>&,
              std::vector<std::uint32_t>& color, std::vector<float>& depth) override {
    ++calls;
    last_setups = frame.triangles ? frame.triangles->size() : 0;
    if (mode == Mode::throw_once) throw std::runtime_error("device lost");
    if (mode == Mode::decline) return false;
    std::fill(color.begin(), color.end(), 0xFF123456u);
    std::fill(depth.begin(), depth.end(), 0.25f);
    return true;
  }
  std::string description() const override { return "fake"; }
  std::uint32_t draw_count() const override { return static_cast<std::uint32_t>(calls); }
  std::uint32_t composite_count() const override { return 0; }
  GpuTimings& timings() override { return timings_; }
  GpuTimings timings_;
  Mode mode;
  std::uint64_t calls = 0;
  std::size_t last_setups = 0;
};

TEST(SceneRaster, GpuBackendDeclinesThrowsOnceOrDraws) {
  SceneRaster raster(8, 8);
  Scene scene;
  add_rectangle(raster, scene, 0, 0, 8, 8, 1.0f, 0xFF00FF00u);

  auto decline = std::make_shared<FakeGpu>(FakeGpu::Mode::decline);
  raster.gpu = decline;
  draw(raster, scene);
  EXPECT_EQ(decline->calls, 1u);
  EXPECT_EQ(decline->last_setups, 2u);
  EXPECT_EQ(raster.last_scene_gpu, 0);
  EXPECT_EQ(count_color(raster, 0xFF00FF00u), 64u);  // drawn in software
  EXPECT_EQ(raster.gpu, decline);                     // and the backend kept

  auto draws = std::make_shared<FakeGpu>(FakeGpu::Mode::draw);
  raster.gpu = draws;
  draw(raster, scene);
  EXPECT_EQ(raster.last_scene_gpu, 1);
  EXPECT_EQ(count_color(raster, 0xFF123456u), 64u);
  draw(raster, scene, {}, true);  // wireframe frames never reach a backend
  EXPECT_EQ(draws->calls, 1u);
  EXPECT_EQ(raster.last_scene_gpu, 0);

  auto throws = std::make_shared<FakeGpu>(FakeGpu::Mode::throw_once);
  raster.gpu = throws;
  testing::internal::CaptureStderr();
  draw(raster, scene);
  draw(raster, scene);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "GPU raster disabled, software from now on: device lost\n");
  EXPECT_EQ(raster.fallback_reason, "device lost");
  EXPECT_EQ(raster.gpu, nullptr);
  EXPECT_EQ(throws->calls, 1u);
  EXPECT_EQ(count_color(raster, 0xFF00FF00u), 64u);
}

TEST(SceneRaster, AThreadThatFailsToStartLeavesItsBandsToTheOthers) {
  SceneRaster reference(64, 64), failing(64, 64);
  Scene scene;
  for (int k = 0; k < 80; ++k) {
    const float x = float((k * 13) % 50), y = float((k * 29) % 50);
    add_rectangle(reference, scene, x, y, x + 14, y + 12, 1.0f + float(k % 5) * 0.1f, 0xFF000000u | (k * 0x030507u));
  }
  reference.render_threads = 1;
  draw(reference, scene);
  failing.render_threads = 4;
  int started = 0;
  failing.start_thread = [&](std::function<void()> body) {
    if (started++ == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
  EXPECT_THROW(draw(failing, scene), std::system_error);
  EXPECT_EQ(failing.color, reference.color);
  EXPECT_EQ(failing.depth, reference.depth);
}

TEST(SceneRaster, DamagedTrianglesAndTexturesDrawSafely) {
  SceneRaster raster(16, 16);
  raster.supersampling = 1;
  Scene scene;
  // A texture whose pixels do not fill its size is drawn untextured.
  SceneTexture short_texture;
  short_texture.width = 4;
  short_texture.height = 4;
  short_texture.pixels = make_texture_pixels({0xFFFF0000u, 0xFFFF0000u});
  scene.textures.push_back(short_texture);
  add_rectangle(raster, scene, 0, 0, 8, 16, 1.0f, 0xFF00FF00u);
  for (SceneTriangle& t : scene.triangles) t.textured = 1;
  // Huge and non-finite texture coordinates and corners convert to defined
  // texels and pixels.
  SceneTexture texture;
  texture.width = texture.height = 2;
  texture.pixels = make_texture_pixels({0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
  scene.textures.push_back(texture);
  add_rectangle(raster, scene, 8, 0, 16, 16, 1.0f, 0xFFFFFFFFu);
  const float inf = std::numeric_limits<float>::infinity();
  for (std::size_t i = 2; i < 4; ++i) {
    scene.triangles[i].textured = 1;
    scene.triangles[i].texture = 1;
    scene.triangles[i].divisor = 0;  // read as 255
    scene.triangles[i].v[0].u = 3e38f;
    scene.triangles[i].v[1].v = std::nanf("");
  }
  SceneTriangle wild = scene.triangles[0];
  wild.v[0].x = inf;
  wild.v[1].y = std::nanf("");
  scene.triangles.push_back(wild);
  // Two corners far right of the screen: the rows that cross only their
  // edges have crossings far outside any pixel column (behind the others).
  scene.triangles.push_back(screen_triangle(raster, {{{0, 0, 2}, {3e25f, 10, 2}, {3e25f, 10.5f, 2}}}, 0xFFFF00FFu));
  draw(raster, scene);
  EXPECT_EQ(count_color(raster, 0xFF00FF00u), 8u * 16u);
  EXPECT_EQ(modulate(0xFF808080u, 0xFFFFFFFFu, 0), modulate(0xFF808080u, 0xFFFFFFFFu, 255));
}

// The raster's own floor and its quick division by 255 against their plain
// definitions, over the values where such shortcuts go wrong.
TEST(SceneRaster, QuickArithmeticMatchesItsDefinition) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float v : {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, -1.5f, 2.999999f, -2.999999f, 1e-30f, -1e-30f,
                        8388607.5f, -8388607.5f, 8388608.0f, -8388609.0f, 3e38f, -3e38f, inf, -inf}) {
    EXPECT_EQ(std::signbit(raster_floor(v)), std::signbit(std::floor(v))) << v;
    EXPECT_EQ(raster_floor(v), std::floor(v)) << v;
  }
  EXPECT_TRUE(std::isnan(raster_floor(std::nanf(""))));
  // Every channel pair through divisor 255 (and 0, read as 255), and a few
  // other divisors, whose quotients above 255 are cut to 255.
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t b = 0; b < 256; ++b) {
      const std::uint32_t texel = 0x11000000u | a << 16 | b << 8 | (a ^ b);
      const std::uint32_t color = 0x22000000u | b << 16 | a << 8 | 255u;
      for (const std::uint32_t divisor : {0u, 1u, 128u, 255u, 256u, 70000u}) {
        const std::uint32_t d = divisor == 0 ? 255 : divisor;
        const auto channel = [&](int shift) {
          return std::min<std::uint32_t>(255, ((texel >> shift) & 0xFFu) * ((color >> shift) & 0xFFu) / d) << shift;
        };
        ASSERT_EQ(modulate(texel, color, divisor), 0xFF000000u | channel(16) | channel(8) | channel(0))
            << a << " " << b << " " << divisor;
      }
    }
  }
}

TEST(Screenshot, ABottomUpBmpThatPilReads) {
  fixtures::TempDir dir;
  SceneRaster raster(37, 5);  // rows of 111 bytes, padded to 112
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      raster.color[static_cast<std::size_t>(y * raster.width + x)] =
          0xFF000000u | static_cast<std::uint32_t>((x * 5) & 255) << 16 | static_cast<std::uint32_t>((y * 40) & 255) << 8 |
          static_cast<std::uint32_t>((x + y) & 255);
  const std::filesystem::path path = dir / "shot.bmp";
  write_screenshot(raster, path);
  const fixtures::ProgramResult check = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from PIL import Image\n"
       "im = Image.open(sys.argv[1])\n"
       "assert im.format == 'BMP' and im.mode == 'RGB' and im.size == (37, 5), (im.format, im.mode, im.size)\n"
       "bad = [(x, y) for y in range(5) for x in range(37)\n"
       "       if im.getpixel((x, y)) != ((x * 5) & 255, (y * 40) & 255, (x + y) & 255)]\n"
       "print(len(bad), open(sys.argv[1], 'rb').read()[28])\n",
       path.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "0 24\n");
  EXPECT_EQ(std::filesystem::file_size(path), 54u + 112u * 5u);

  // Strides of one and two pixels, and the bytes of one pixel.
  for (auto [w, stride] : {std::pair{1, 4u}, std::pair{2, 8u}, std::pair{640, 1920u}}) {
    SceneRaster r(w, 3);
    std::fill(r.color.begin(), r.color.end(), 0xAB123456u);
    const std::vector<std::uint8_t> image = bmp_image(r.color, w, 3);
    EXPECT_EQ(image.size(), 54u + stride * 3u) << w;
    EXPECT_EQ(image[54], 0x56);
    EXPECT_EQ(image[55], 0x34);
    EXPECT_EQ(image[56], 0x12);
  }

  const std::string before = fixtures::read_text_file(path);
  EXPECT_EQ(fixtures::error_of([&] { write_screenshot(raster, path); }), "screenshot already exists");
  EXPECT_EQ(fixtures::read_text_file(path), before);
  EXPECT_EQ(fixtures::error_of([&] { write_screenshot(raster, dir / "missing" / "shot.bmp"); }),
            "cannot write screenshot");
}

}  // namespace
