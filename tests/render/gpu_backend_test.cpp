// The GPU raster backends on real drivers: OpenGL on Mesa under a virtual X
// server (the render_opengl_under_xvfb test runs these; without a display
// they skip) and Vulkan on lavapipe in the barrier ordering: empty frames,
// texture uploads and their reuse, released textures, the shadow mask and
// composite passes, and what a failed frame leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <thread>

#include "render/gpu_setup.h"
#include "render/opengl_context.h"
#include "render/opengl_raster.h"
#include "render/triangle_setup.h"
#include "render/vulkan_raster.h"
#include "fixtures/scoped_env.h"
#include "render/backend_frames.h"

namespace {

using namespace orvek;

// Null means either no display or a failed creation. The failure is recorded before null is
// returned, so the skip that follows in the macro does not hide it: gtest reports a test with both
// as failed.
std::shared_ptr<GpuRaster> opengl_test_backend(bool force_copy = false) {
  if (!std::getenv("DISPLAY")) return nullptr;
  std::string error;
  auto backend = make_opengl_raster(error, force_copy);
  if (!backend) ADD_FAILURE() << "a display but no OpenGL raster: " << error;
  return backend;
}

// This is a macro because GTEST_SKIP returns from the function it expands in, which has to be the
// test body itself. Trailing arguments go to opengl_test_backend, and with none of them force_copy
// keeps its default of false.
#define ORVEK_OPENGL_BACKEND_OR_SKIP(name, ...)                                   \
  auto name = opengl_test_backend(__VA_ARGS__);                                  \
  if (!name) GTEST_SKIP() << "no display (the Xvfb run of these tests covers them)"

// A shadow pass of 2049 works, one more than the mask's layers.
void expect_too_many_works(GpuRaster& backend, const GpuFrame& frame) {
  // The works are default-constructed, so their number is the sole thing to object to. The frame
  // passed in needs a shadow_pass flag set, or the callback is not asked and nothing throws.
  const std::vector<raster::ShadowWork> too_many(2049);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  try {
    backend.render(frame, [&](bool) { return too_many; }, color, depth);
    ADD_FAILURE() << "2049 works drew";
  } catch (const std::runtime_error& e) {
    // Both backends are held to the same text. An exception of another type passes this handler,
    // and gtest reports it as a failure.
    EXPECT_STREQ(e.what(), "too many shadow works in one pass");
  }
}

TEST(OpenGlRaster, AnEmptyFrameIsTheBackgroundAtEveryScale) {
  ORVEK_OPENGL_BACKEND_OR_SKIP(gl);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(gl->description().rfind("OpenGL ", 0), 0u);
  EXPECT_TRUE(gl->description().ends_with(" [texture barrier]")) << gl->description();
  const std::vector<TriangleSetup> none;
  for (std::int32_t s : {1, 2, 4}) {
    std::vector<std::uint32_t> color;
    // The vector starts with the wrong size and a nonzero value, so render has to resize it: 5 x 3
    // gives 15 entries at scale 4 as well as at scale 1.
    std::vector<float> depth(3, 9.0f);
    ASSERT_TRUE(gl->render(backend_test_frame(none, 5, 3, s), {}, color, depth));
    ASSERT_EQ(color.size(), 15u);
    ASSERT_EQ(depth.size(), 15u);
    // S = 1 copies the clear colour; a resolve sets alpha 0xFF.
    EXPECT_EQ(color[14], s == 1 ? 0x80336699u : 0xFF336699u) << s;
    EXPECT_EQ(depth[7], 0.0f);
    // The count is still 1 on the third pass of the loop, so it covers the last frame, while
    // timings().submits adds up over the backend's life and reaches 3 below.
    EXPECT_EQ(gl->draw_count(), 1u);  // the resolve
    EXPECT_EQ(gl->composite_count(), 0u);
  }
  EXPECT_EQ(gl->timings().submits, 3);
}

TEST(OpenGlRaster, TheForcedCopyPathSaysSo) {
  ORVEK_OPENGL_BACKEND_OR_SKIP(gl, true);
  EXPECT_TRUE(gl->description().ends_with(" [copy]")) << gl->description();
  std::vector<TriangleSetup> setups;
  // The corners are half open: 1, 1, 4, 3 covers x 1 to 3 and y 1 to 2. Pixel (1, 1) is therefore
  // green, (1, 3) keeps the background with its 0x80 alpha, and (3, 2) has the rectangle's depth.
  backend_test_rect(setups, 1, 1, 4, 3, 0xFF00FF00u);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  ASSERT_TRUE(gl->render(backend_test_frame(setups, 5, 4, 1), {}, color, depth));
  EXPECT_EQ(color[1 * 5 + 1], 0xFF00FF00u);
  EXPECT_EQ(color[3 * 5 + 1], 0x80336699u);
  EXPECT_EQ(depth[2 * 5 + 3], 0.5f);
}

TEST(OpenGlRaster, TexturesUploadOncePerKeyAndOwner) {
  ORVEK_OPENGL_BACKEND_OR_SKIP(gl);
  SceneTexture texture;
  texture.width = 2;
  texture.height = 2;
  texture.pixels = make_texture_pixels({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  std::vector<TriangleSetup> setups;
  // The setups refer to the texture by address, so it has to outlive each render of them. That is
  // also why the change in place below shows up without building the frame again.
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &texture);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  const GpuFrame frame = backend_test_frame(setups, 4, 4, 1);
  ASSERT_TRUE(gl->render(frame, {}, color, depth));
  ASSERT_TRUE(gl->render(frame, {}, color, depth));
  // The count runs over the backend's life: two frames with the unchanged texture make one upload.
  EXPECT_EQ(gl->timings().textures, 1);
  EXPECT_EQ(color[0], 0xFFFF0000u);  // texel (0, 0) modulated by white
  EXPECT_EQ(color[3 * 4 + 3], 0xFFFFFFFFu);
  // Writing through texture_pixels_mut makes the next render upload again, so the count goes from
  // 1 to 2 and pixel 0 shows the new texel.
  texture_pixels_mut(texture)[0] = 0xFF123456u;  // a texture changed in place
  ASSERT_TRUE(gl->render(frame, {}, color, depth));
  EXPECT_EQ(gl->timings().textures, 2);
  EXPECT_EQ(color[0], 0xFF123456u);
  // Another backend uploads its own; the first then uploads again.
  std::string error;
  auto other = make_opengl_raster(error, false);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->render(frame, {}, color, depth));
  EXPECT_EQ(other->timings().textures, 1);
  ASSERT_TRUE(gl->render(frame, {}, color, depth));
  // The three uploads are the first frame, the change in place, and the return after the other
  // backend took the texture over.
  EXPECT_EQ(gl->timings().textures, 3);
}

// This needs no display, as it checks the bookkeeping alone: 42 and 43 are plain numbers that no
// GL call created.
TEST(OpenGlRaster, AReleasedTextureWaitsForTheNextFrame) {
  auto context = std::make_shared<gl::Context>();
  std::shared_ptr<void> view = gl::make_texture_view(42, context);
  // The view is moved into the thread, so its last reference goes there and not on the test's
  // thread. The join comes before waiting is read, so the read cannot race with the release.
  std::thread([v = std::move(view)]() mutable { v.reset(); }).join();
  ASSERT_EQ(context->waiting, std::vector<GLuint>{42});
  // A view outliving its context is forgotten.
  std::shared_ptr<void> orphan = gl::make_texture_view(43, context);
  // The order matters: the context has to go first, so that the orphan's release finds no queue to
  // join. There is no expectation here; the test passes by getting through the release.
  context.reset();
  orphan.reset();
}

// A shadow triangle pair covering the whole 640 x 480 window.
std::vector<raster::ShadowTriangle> backend_test_cover(std::uint8_t subtract) {
  raster::ShadowTriangle a, b;
  // The window is cut along the diagonal from (0, 0) to (640, 480), first the upper right half,
  // then the lower left. Both list their corners in the same winding, so one positive area serves
  // both.
  const float xs[2][3] = {{0, 640, 640}, {0, 640, 0}}, ys[2][3] = {{0, 0, 480}, {0, 480, 480}};
  raster::ShadowTriangle* t[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    for (int c = 0; c < 3; ++c) {
      t[k]->x[c] = xs[k][c];
      t[k]->y[c] = ys[k][c];
      t[k]->depth[c] = 100;
    }
    // This is the cross product of two edges, twice the area of the triangle: 640 * 480 = 307200.
    // The bounds below are inclusive, hence 639 and 479.
    t[k]->area = 640.0f * 480.0f;
    t[k]->min_x = 0, t[k]->min_y = 0, t[k]->max_x = 639, t[k]->max_y = 479;
    t[k]->subtract = subtract;
  }
  return {a, b};
}

TEST(OpenGlRaster, MaskCellsAddAndSubtractAndCompositesReduce) {
  ORVEK_OPENGL_BACKEND_OR_SKIP(gl);
  struct Case {
    int adds, subtracts;
    std::uint32_t fog;
    std::uint32_t channel;  // of the background's 200
  };
  // 8 adds fill a cell (256 -> 248): 248 * 47 / 128 = 91 off; 3 adds and one
  // subtract hold 64: 23 off; fog 0 takes nothing.
  const Case cases[] = {{8, 0, 255, 200 - 91}, {3, 1, 255, 200 - 23}, {8, 0, 0, 200}, {0, 1, 255, 200}};
  const std::vector<TriangleSetup> none;
  for (const Case& c : cases) {
    // The frame is a tenth of the 640 x 480 window on each side, while the triangles and the
    // work's rect stay in window units.
    GpuFrame frame = backend_test_frame(none, 64, 48, 1);
    frame.background = 0xFFC8C8C8u;
    frame.shadow_split = 1;
    // Index 0 asks the callback with mirror false, index 1 with mirror true.
    frame.shadow_pass[0] = 1;
    int calls = 0;
    const ShadowWorkCallback shadows = [&](bool mirror) {
      EXPECT_FALSE(mirror);
      ++calls;
      raster::ShadowWork w;
      for (int k = 0; k < c.adds; ++k)
        for (const auto& t : backend_test_cover(0)) w.triangles.push_back(t);
      for (int k = 0; k < c.subtracts; ++k)
        for (const auto& t : backend_test_cover(1)) w.triangles.push_back(t);
      w.rect[2] = 640;
      w.rect[3] = 480;
      w.fog = c.fog;
      return std::vector<raster::ShadowWork>{w};
    };
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
    ASSERT_TRUE(gl->render(frame, shadows, color, depth));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gl->composite_count(), 1u);
    const std::uint32_t v = c.channel;
    // Pixel (20, 10) lies near (200, 100) in the window, clear of the diagonal, so one triangle of
    // each pair covers it and a pair counts once. For 8 adds the channel is 200 - 91 = 109, giving
    // 0xFF6D6D6D.
    EXPECT_EQ(color[10 * 64 + 20], 0xFF000000u | v << 16 | v << 8 | v) << c.adds << " adds " << c.subtracts;
  }
}

TEST(OpenGlRaster, ShadowFailuresAndEmptyPasses) {
  ORVEK_OPENGL_BACKEND_OR_SKIP(gl);
  const std::vector<TriangleSetup> none;
  GpuFrame frame = backend_test_frame(none, 8, 8, 1);
  frame.shadow_split = 1;
  frame.shadow_pass[0] = frame.shadow_pass[1] = 1;
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  std::vector<bool> asked;
  ASSERT_TRUE(gl->render(frame, [&](bool mirror) {
    asked.push_back(mirror);
    return std::vector<raster::ShadowWork>{};
  }, color, depth));
  // Each flagged pass is asked once, the plain one before the mirrored one, and an empty list of
  // works leads to no composite.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(gl->composite_count(), 0u);
  raster::ShadowWork bad;
  // 255 is accepted in the mask test above, so 256 is the first value past the range.
  bad.fog = 256;
  EXPECT_THROW(
      {
        try {
          gl->render(frame, [&](bool) { return std::vector<raster::ShadowWork>{bad}; }, color, depth);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "shadow: invalid fog channel");
          // The inner handler checks the text, then throws again so that EXPECT_THROW still sees
          // the exception and its type.
          throw;
        }
      },
      std::runtime_error);
  // Mesa offers 2048 array layers: a pass of 2049 works throws before drawing.
  expect_too_many_works(*gl, frame);
  frame.soft = 1;
  frame.mask_scale = 2;
  frame.scale = 2;
  // The fog has to be valid again, or its error could be thrown in place of the one about soft
  // shadows.
  bad.fog = 10;
  try {
    gl->render(frame, [&](bool) { return std::vector<raster::ShadowWork>{bad}; }, color, depth);
    ADD_FAILURE() << "a soft pass on an 8 x 8 frame drew";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "soft shadows need the mask at the render resolution");
  }
}

#undef ORVEK_OPENGL_BACKEND_OR_SKIP

// Lavapipe lacks the ordered interlock: the barrier ordering draws on it.
// Its libraries keep allocations past their unloading, so these tests run
// in the render_vulkan_backend test, without the leak check.
std::shared_ptr<GpuRaster> vulkan_test_backend(std::string& why) {
  // Here a backend that cannot be made leads to a skip with its reason, whereas the OpenGL helper
  // records a failure when a display is present.
  if (!std::getenv("ORVEK_GPU_DRIVER_TESTS")) {
    why = "the render_vulkan_backend test runs these";
    return nullptr;
  }
  // The guard lives until make_vulkan_raster has returned and no longer, so the ordering has to be
  // read while the backend is created.
  const fixtures::ScopedEnv ordering("ORVEK_VULKAN_ORDERING", "barrier");
  return make_vulkan_raster(why);
}

// The reason's variable is named after the backend's, so one test can use the macro twice, as the
// one with vk and other does.
#define ORVEK_VULKAN_BACKEND_OR_SKIP(name)                   \
  std::string name##_why;                                    \
  auto name = vulkan_test_backend(name##_why);               \
  if (!name) GTEST_SKIP() << "no Vulkan backend: " << name##_why

TEST(VulkanRaster, AnEmptyFrameIsTheBackgroundAtEveryScale) {
  ORVEK_VULKAN_BACKEND_OR_SKIP(vk);
  EXPECT_TRUE(vk->description().rfind("Vulkan ", 0) == 0 && vk->description().ends_with(" [barrier]"))
      << vk->description();
  const std::vector<TriangleSetup> none;
  for (std::int32_t s : {1, 2, 3}) {
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
    ASSERT_TRUE(vk->render(backend_test_frame(none, 5, 3, s), {}, color, depth));
    ASSERT_EQ(color.size(), 15u);
    EXPECT_EQ(color[14], s == 1 ? 0x80336699u : 0xFF336699u) << s;
    EXPECT_EQ(depth[7], 0.0f);
    EXPECT_EQ(vk->draw_count(), 0u);  // the resolve dispatch is no draw
  }
  EXPECT_EQ(vk->timings().submits, 3);
}

TEST(VulkanRaster, TwoBackendsShareTheDeviceButNotTheirUploads) {
  ORVEK_VULKAN_BACKEND_OR_SKIP(vk);
  ORVEK_VULKAN_BACKEND_OR_SKIP(other);
  SceneTexture texture;
  texture.width = 2;
  texture.height = 2;
  texture.pixels = make_texture_pixels({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &texture);
  const GpuFrame frame = backend_test_frame(setups, 4, 4, 1);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  ASSERT_TRUE(vk->render(frame, {}, color, depth));
  ASSERT_TRUE(vk->render(frame, {}, color, depth));
  EXPECT_EQ(vk->timings().textures, 1);
  EXPECT_EQ(color[0], 0xFFFF0000u);
  EXPECT_EQ(color[15], 0xFFFFFFFFu);
  ASSERT_TRUE(other->render(frame, {}, color, depth));
  EXPECT_EQ(other->timings().textures, 1);
  ASSERT_TRUE(vk->render(frame, {}, color, depth));
  // The other backend's upload displaced this one's, so the unchanged texture goes up a second
  // time. The change in place then makes the third.
  EXPECT_EQ(vk->timings().textures, 2);
  texture_pixels_mut(texture)[0] = 0xFF123456u;
  ASSERT_TRUE(vk->render(frame, {}, color, depth));
  EXPECT_EQ(vk->timings().textures, 3);
  EXPECT_EQ(color[0], 0xFF123456u);
}

TEST(VulkanRaster, MaskCellsAddAndSubtractAndCompositesReduce) {
  ORVEK_VULKAN_BACKEND_OR_SKIP(vk);
  const struct {
    int adds, subtracts;
    std::uint32_t fog, channel;
  } cases[] = {{8, 0, 255, 200 - 91}, {3, 1, 255, 200 - 23}, {8, 0, 0, 200}, {0, 1, 255, 200}};
  const std::vector<TriangleSetup> none;
  for (const auto& c : cases) {
    GpuFrame frame = backend_test_frame(none, 64, 48, 1);
    frame.background = 0xFFC8C8C8u;
    frame.shadow_split = 1;
    // This takes the mirrored pass where the OpenGL test takes the plain one; the expected colours
    // are the same.
    frame.shadow_pass[1] = 1;
    const ShadowWorkCallback shadows = [&](bool mirror) {
      EXPECT_TRUE(mirror);
      raster::ShadowWork w;
      for (int k = 0; k < c.adds; ++k)
        for (const auto& t : backend_test_cover(0)) w.triangles.push_back(t);
      for (int k = 0; k < c.subtracts; ++k)
        for (const auto& t : backend_test_cover(1)) w.triangles.push_back(t);
      w.rect[2] = 640;
      w.rect[3] = 480;
      w.fog = c.fog;
      // A second, empty work: its composite changes nothing.
      return std::vector<raster::ShadowWork>{w, raster::ShadowWork{}};
    };
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
    ASSERT_TRUE(vk->render(frame, shadows, color, depth));
    // The empty work is still counted as a composite, although it leaves the colour alone.
    EXPECT_EQ(vk->composite_count(), 2u);
    EXPECT_EQ(color[10 * 64 + 20], 0xFF000000u | c.channel << 16 | c.channel << 8 | c.channel)
        << c.adds << " adds " << c.subtracts;
  }
}

TEST(VulkanRaster, AFailedFrameDropsOnlyItsOwnUploads) {
  ORVEK_VULKAN_BACKEND_OR_SKIP(vk);
  SceneTexture earlier, during;
  for (SceneTexture* t : {&earlier, &during}) {
    t->width = 1;
    t->height = 1;
    t->pixels = make_texture_pixels({0xFF808080u});
  }
  std::vector<TriangleSetup> first;
  backend_test_rect(first, 0, 0, 4, 4, 0xFFFFFFFFu, &earlier);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  ASSERT_TRUE(vk->render(backend_test_frame(first, 4, 4, 1), {}, color, depth));
  // The failing frame uses both textures: earlier was uploaded by the good frame before it, and
  // during is first seen here. Equal pixels do not matter, as each texture has its own slot.
  std::vector<TriangleSetup> second = first;
  backend_test_rect(second, 0, 0, 2, 2, 0xFFFFFFFFu, &during);
  GpuFrame frame = backend_test_frame(second, 4, 4, 1);
  frame.shadow_split = 1;
  frame.shadow_pass[0] = 1;
  // Both splits stand at the end of the setups, so no setup comes after them.
  frame.split0 = frame.split1 = second.size();
  raster::ShadowWork bad;
  bad.fog = 256;
  try {
    vk->render(frame, [&](bool) { return std::vector<raster::ShadowWork>{bad}; }, color, depth);
    ADD_FAILURE() << "a fog channel of 256 drew";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "shadow: invalid fog channel");
  }
  // The mask holds at most 2048 layers: 2049 works throw before drawing.
  expect_too_many_works(*vk, frame);
  const GpuTextureSlot& kept = earlier.filter_cache->gpu_views[0];
  const GpuTextureSlot& dropped = during.filter_cache->gpu_views[0];
  // A view with this backend's token as owner marks an upload that survived both failed frames.
  EXPECT_TRUE(kept.view && kept.owner == vk->owner_token());
  // View, owner and key are all cleared, so a later frame cannot take the slot for a finished
  // upload.
  EXPECT_FALSE(dropped.view || dropped.owner);
  EXPECT_EQ(dropped.key, 0u);
}

// The last holder of a texture lets go of it on another thread while the
// backend draws a frame: the view only queues its image, which the next
// frame destroys, and a new texture uploads and draws as before.
TEST(VulkanRaster, ATextureDroppedOnAnotherThreadGoesAtTheNextFrame) {
  ORVEK_VULKAN_BACKEND_OR_SKIP(vk);
  std::vector<TriangleSetup> plain;
  backend_test_rect(plain, 0, 0, 4, 4, 0xFF00FF00u);
  const GpuFrame plain_frame = backend_test_frame(plain, 4, 4, 1);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  for (std::uint32_t round = 0; round < 4; ++round) {
    auto texture = std::make_shared<SceneTexture>();
    texture->width = 1;
    texture->height = 1;
    // Each round has its own colour, so an image left over from an earlier round would show in the
    // check below.
    texture->pixels = make_texture_pixels({0xFF102030u + round});
    std::vector<TriangleSetup> textured;
    backend_test_rect(textured, 0, 0, 4, 4, 0xFFFFFFFFu, texture.get());
    ASSERT_TRUE(vk->render(backend_test_frame(textured, 4, 4, 1), {}, color, depth));
    EXPECT_EQ(color[5], 0xFF102030u + round);
    // The setups hold a raw pointer to the texture, so they are emptied before its last owner lets
    // go.
    textured.clear();
    std::thread dropper([t = std::move(texture)]() mutable { t.reset(); });
    // The result is kept and checked after the join: a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the process.
    const bool drawn = vk->render(plain_frame, {}, color, depth);
    dropper.join();
    ASSERT_TRUE(drawn);
    // The drop may come too late for the frame drawn beside it. After the join it has certainly
    // happened, so this frame finds the image queued if the previous one did not.
    ASSERT_TRUE(vk->render(plain_frame, {}, color, depth));
    EXPECT_EQ(color[5], 0xFF00FF00u);
  }
  // One upload for each of the four rounds; the plain frames add none.
  EXPECT_EQ(vk->timings().textures, 4);
}

#undef ORVEK_VULKAN_BACKEND_OR_SKIP

}  // namespace
