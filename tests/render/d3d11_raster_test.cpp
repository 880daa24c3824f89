// The Direct3D 11 backend on the scripted binding: the text of each failing
// call of the constructor and of a frame, the programs, states and samplers
// it makes, what a frame draws and dispatches, the shadow mask's reuse and
// limits, targets that follow the frame's size, empty frames, and texture
// uploads per kind, key and owner. The pictures themselves are held against
// the numpy model by render_gpu_frames_d3d11_fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <functional>
#include <thread>

#include "fixtures/fake_d3d.h"
#include "fixtures/scoped_env.h"
#include "render/backend_frames.h"
#include "render/d3d11_raster.h"
#include "render/d3d_programs.h"
#include "render/triangle_setup.h"

namespace {

using namespace orvek;
using fixtures::FakeD3d;

// Reports a failed construction with its text but still returns the null pointer, so a caller that
// goes on to use the backend checks it with ASSERT first.
std::shared_ptr<GpuRaster> d3d11_on(FakeD3d& fake) {
  std::string error;
  auto backend = make_d3d11_raster(fake, error);
  EXPECT_NE(backend, nullptr) << error;
  return backend;
}

// Counts whole log lines equal to the name, so "create_buffer staging" does not match a longer or
// shorter entry.
std::size_t d3d11_count_log(const FakeD3d& fake, const std::string& name) {
  return static_cast<std::size_t>(std::count(fake.log.begin(), fake.log.end(), name));
}

// Gives the thrown text, or "drew" when the frame went through, so a case whose scripted failure
// was never reached shows up as a mismatch. Exceptions other than runtime_error pass on to the
// test runner.
std::string d3d11_render_error(GpuRaster& backend, const GpuFrame& frame, const ShadowWorkCallback& shadows = {}) {
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  try {
    backend.render(frame, shadows, color, depth);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "drew";
}

TEST(D3d11Raster, EachFailingConstructorCallHasItsText) {
  fixtures::ScopedEnv driver("ORVEK_D3D11_DRIVER", nullptr);
  const struct {
    const char* call;
    // Which call of that name fails. The third vertex shader is vs_full, after vs_raster and
    // vs_mask; the eighth sampler and the fourth constant buffer are the last of their kind, so
    // earlier objects already exist when those fail.
    int nth;
    // Left empty, the backend falls back to "compile failed"; otherwise this text follows the
    // entry point's name.
    const char* message;  // the compiler's
    const char* expected;
  } cases[] = {
      {"compile vs_raster", 1, "", "D3D11 shader vs_raster: compile failed"},
      {"compile ps_mask", 1, "orvek(210,3): error X3004: undeclared identifier", 
       "D3D11 shader ps_mask: orvek(210,3): error X3004: undeclared identifier"},
      {"compile cs_resolve", 1, "", "D3D11 shader cs_resolve: compile failed"},
      {"create_shader vertex", 3, "", "D3D11: vertex shader"},
      {"create_shader pixel", 1, "", "D3D11: pixel shader"},
      {"create_shader compute", 1, "", "D3D11: compute shader"},
      {"create_rasterizer_state", 1, "", "D3D11: rasterizer state"},
      {"create_sampler", 8, "", "D3D11: sampler"},
      {"create_buffer constant", 4, "", "D3D11: constant buffer"},
      {"create_texture immutable", 1, "", "D3D11: blank texture"},
      {"create_shader_view immutable", 1, "", "D3D11: blank view"},
  };
  // A new fake for each case, since its call counts and log must start from zero for nth and the
  // release check to hold.
  for (const auto& c : cases) {
    FakeD3d fake;
    fake.script.fail_nth[c.call] = c.nth;
    fake.script.compile_message = c.message;
    std::string error;
    // The constructor's failures come back as a null pointer with the text in error, while a
    // failing frame throws.
    EXPECT_EQ(make_d3d11_raster(fake, error), nullptr) << c.call;
    EXPECT_EQ(error, c.expected) << c.call;
    // Whatever was made is released with the device.
    EXPECT_EQ(*fake.live_objects, 0) << c.call;
    // The device must go last: the objects made from it are released before it.
    EXPECT_EQ(fake.log.back(), "release device11") << c.call;
  }
}

TEST(D3d11Raster, TheConstructorCompilesSevenProgramsAndMakesItsStates) {
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  std::vector<std::string> compiled;
  // Eight characters are cut because "compile " is that long, which leaves the entry point's name
  // in the order of compilation.
  for (const std::string& line : fake.log)
    if (line.rfind("compile ", 0) == 0) compiled.push_back(line.substr(8));
  EXPECT_EQ(compiled, (std::vector<std::string>{"vs_raster", "ps_raster", "vs_mask", "ps_mask", "vs_full", "ps_shadow",
                                                "cs_resolve"}));
  // In the Direct3D compiler's flags, bit 15 is optimization level 3 and bit 13 is IEEE
  // strictness. Strictness keeps the compiler from dropping NaN and infinity handling in the float
  // code.
  for (std::uint32_t flags : fake.compile_flags) EXPECT_EQ(flags, (1u << 15) | (1u << 13));
  EXPECT_EQ(fake.compile_targets, (std::vector<std::string>{"vs_raster vs_5_0", "ps_raster ps_5_0", "vs_mask vs_5_0",
                                                            "ps_mask ps_5_0", "vs_full vs_5_0", "ps_shadow ps_5_0",
                                                            "cs_resolve cs_5_0"}));
  EXPECT_EQ(fake.compiled_source_name, "orvek");
  EXPECT_EQ(fake.compiled_source, d3d::kProgramSource);

  ASSERT_EQ(fake.rasterizers_made.size(), 1u);
  const d3d::RasterizerDesc& r = fake.rasterizers_made[0];
  // With culling off, triangles of either winding are drawn, so the order of a setup's corners
  // can't make it vanish.
  EXPECT_TRUE(r.solid && r.cull_none && r.depth_clip && !r.scissor && !r.multisample && !r.line_antialias);
  EXPECT_EQ(r.depth_bias, 0);

  // Sampler i = linear_only * 4 + clamp_u * 2 + clamp_v.
  ASSERT_EQ(fake.samplers_made.size(), 8u);
  // Sampler 6 is 4 + 2: linear, clamped in u, wrapped in v. Sampler 1 is anisotropic, wrapped in
  // u, clamped in v. A change to the order of creation would bind the wrong addressing without any
  // error.
  for (std::uint32_t i = 0; i < 8; ++i) {
    const d3d::SamplerDesc& s = fake.samplers_made[i];
    EXPECT_EQ(s.filter, i < 4 ? d3d::Filter::anisotropic : d3d::Filter::min_mag_mip_linear) << i;
    EXPECT_EQ(s.max_anisotropy, i < 4 ? 4u : 1u) << i;
    EXPECT_EQ(s.u, (i & 2) ? d3d::Address::clamp : d3d::Address::wrap) << i;
    EXPECT_EQ(s.v, (i & 1) ? d3d::Address::clamp : d3d::Address::wrap) << i;
    EXPECT_EQ(s.w, d3d::Address::wrap) << i;
    EXPECT_EQ(s.min_lod, 0.0f);
    // With a minimum of 0 and this maximum, the sampler itself cuts off no mip level.
    EXPECT_EQ(s.max_lod, FLT_MAX);
  }
  std::vector<std::uint32_t> constant_sizes;
  // The loop runs over each buffer made so far, so the exact list below also proves that the
  // constructor makes no structured or staging buffers; those come with the frames.
  for (const d3d::BufferDesc& b : fake.buffers_made) {
    EXPECT_EQ(b.usage, d3d::Usage::dynamic);
    EXPECT_EQ(b.cpu, d3d::kCpuWrite);
    constant_sizes.push_back(b.bytes);
  }
  // Direct3D 11 takes constant buffers in multiples of 16 bytes, so a field added to one of these
  // blocks may need padding.
  EXPECT_EQ(constant_sizes, (std::vector<std::uint32_t>{32, 48, 16, 16}));
  ASSERT_EQ(fake.textures_made.size(), 1u);  // the blank texture
  EXPECT_EQ(fake.textures_made[0].format, d3d::Format::r32_uint);
  EXPECT_EQ(fake.textures_made[0].usage, d3d::Usage::immutable);
}

TEST(D3d11Raster, EachFailingFrameCallHasItsText) {
  SceneTexture texture;
  texture.width = 2;
  texture.height = 2;
  texture.pixels = make_texture_pixels({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  std::vector<TriangleSetup> setups;
  // The textured rectangle makes the frame reach the texture upload; without it those cases would
  // draw normally.
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &texture);
  GpuFrame frame = backend_test_frame(setups, 4, 4);
  frame.shadow_split = 1;
  frame.shadow_pass[0] = 1;
  raster::ShadowWork work;
  work.triangles.resize(1);
  // The work needs a triangle for the pass to fill a structured buffer and draw a mask; a work
  // without triangles draws none.
  work.triangles[0].area = 1;
  const ShadowWorkCallback shadows = [&](bool) { return std::vector<raster::ShadowWork>{work}; };
  // In a frame the maps go: setups, FrameCB, DrawCB, shadow triangles,
  // CompositeCB, ResolveCB, colour, depth. The constructor made the blank
  // texture and its view first.
  const struct {
    const char* call;
    // Counted from the fake's creation, constructor calls included. The fourth unordered texture
    // is the mask, after three render targets, and the sixth unordered view is the mask's, after
    // three target views and two output views.
    int nth;
    const char* expected;
  } cases[] = {
      {"create_texture unordered", 1, "D3D11: render target"},
      {"create_unordered_view unordered", 3, "D3D11: render target view"},
      {"create_buffer unordered", 2, "D3D11: output buffer"},
      {"create_unordered_view unordered", 4, "D3D11: output view"},
      {"create_buffer staging", 1, "D3D11: staging buffer"},
      {"create_texture immutable", 2, "D3D11: texture"},
      {"create_shader_view immutable", 2, "D3D11: texture view"},
      {"create_buffer structured", 1, "D3D11: structured buffer"},
      {"create_shader_view structured", 2, "D3D11: structured view"},
      {"map", 1, "D3D11: map structured buffer"},
      {"map", 2, "D3D11: map constant buffer"},
      {"map", 4, "D3D11: map structured buffer"},
      {"map", 6, "D3D11: map constant buffer"},
      {"create_texture unordered", 4, "D3D11: mask texture"},
      {"create_unordered_view unordered", 6, "D3D11: mask view"},
      {"map", 7, "D3D11: map colour"},
      {"map", 8, "D3D11: map depth"},
  };
  for (const auto& c : cases) {
    FakeD3d fake;
    const auto backend = d3d11_on(fake);
    ASSERT_NE(backend, nullptr);
    // Set after the constructor has run, so the failure falls in the frame while the count still
    // includes the constructor's calls.
    fake.script.fail_nth[c.call] = c.nth;
    EXPECT_EQ(d3d11_render_error(*backend, frame, shadows), c.expected) << c.call << " " << c.nth;
  }
  // A removed device fails its first map.
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  // results applies to each call of that name, unlike fail_nth. The first map of a frame is the
  // setups' structured buffer, so that is the text.
  fake.script.results["map"] = fixtures::kDeviceRemoved;
  EXPECT_EQ(d3d11_render_error(*backend, frame, shadows), "D3D11: map structured buffer");
  // The frame's own checks.
  FakeD3d other;
  // A second fake is needed, because on the first one each map now fails before the frame's own
  // checks could show.
  const auto checked = d3d11_on(other);
  raster::ShadowWork foggy = work;
  // 256 is the first value that no longer fits a byte.
  foggy.fog = 256;
  EXPECT_EQ(d3d11_render_error(*checked, frame, [&](bool) { return std::vector<raster::ShadowWork>{foggy}; }),
            "shadow: invalid fog channel");
  GpuFrame soft = frame;
  soft.soft = 1;
  soft.mask_scale = 2;
  soft.scale = 2;
  EXPECT_EQ(d3d11_render_error(*checked, soft, shadows), "soft shadows need the mask at the render resolution");
}

// A frame of two segments and both shadow passes: batches, one mask draw per
// pass with works, one composite per work before the next segment, and the
// resolve dispatch, which is no draw.
TEST(D3d11Raster, AFrameDrawsBatchesMasksAndCompositesInOrder) {
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  SceneTexture texture;
  texture.width = 1;
  texture.height = 1;
  texture.pixels = make_texture_pixels({0xFF808080u});
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 20, 10, 0xFFFFFFFFu);            // 0, 1
  backend_test_rect(setups, 0, 0, 10, 10, 0xFFFFFFFFu, &texture);  // 2, 3: another view
  backend_test_rect(setups, 10, 0, 20, 10, 0xFFFFFFFFu);           // 4, 5: after the split
  GpuFrame frame = backend_test_frame(setups, 20, 10);
  // The splits cut the six setups into 0 to 3, drawn before the first shadow pass, and 4 to 5,
  // drawn between the two passes. Nothing is left after the second.
  frame.shadow_split = 1;
  frame.split0 = 4;
  frame.split1 = 6;
  frame.shadow_pass[0] = frame.shadow_pass[1] = 1;
  raster::ShadowWork w;
  // Three triangles per work at six vertices each: two works in the first pass give a mask draw of
  // 2 * 3 * 6 = 36, and one work in the second gives 18.
  w.triangles.resize(3);
  for (auto& t : w.triangles) t.area = 1;
  std::vector<bool> asked;
  const ShadowWorkCallback shadows = [&](bool mirror) {
    asked.push_back(mirror);
    return mirror ? std::vector<raster::ShadowWork>{w} : std::vector<raster::ShadowWork>{w, w};
  };
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  ASSERT_TRUE(backend->render(frame, shadows, color, depth));
  // The callback runs once per enabled pass, first with false and then with true, and the number
  // of works it returns sets the number of composites.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(fake.commands, (std::vector<std::string>{
                               "draw vs_raster/ps_raster 12 0", "draw vs_raster/ps_raster 12 0",
                               "draw vs_mask/ps_mask 36 0", "draw vs_full/ps_shadow 3 0", "draw vs_full/ps_shadow 3 0",
                               "draw vs_raster/ps_raster 12 0", "draw vs_mask/ps_mask 18 0",
                               "draw vs_full/ps_shadow 3 0", "dispatch cs_resolve 2 1 1"}));
  // Three batches, two mask draws and three composites. The dispatch is left out of the count.
  EXPECT_EQ(backend->draw_count(), 8u);
  EXPECT_EQ(backend->composite_count(), 3u);
  EXPECT_EQ(color.size(), 200u);
  // Column 3 of row 5 lies in the textured rectangle, which covers the white one drawn before it;
  // column 15 lies in the last rectangle.
  EXPECT_EQ(color[5 * 20 + 3], 0xFF808080u);   // the texel times white
  EXPECT_EQ(color[5 * 20 + 15], 0xFFFFFFFFu);
  EXPECT_EQ(depth[5 * 20 + 15], 0.5f);
  // The counters are the last frame's; the timings grow.
  const std::vector<TriangleSetup> none;
  ASSERT_TRUE(backend->render(backend_test_frame(none, 20, 10), {}, color, depth));
  EXPECT_EQ(backend->draw_count(), 0u);
  EXPECT_EQ(backend->composite_count(), 0u);
  const GpuTimings& t = backend->timings();
  // Submits and textures add up over the backend's life, here two frames and one upload, while the
  // draw and composite counts start again with each frame.
  EXPECT_EQ(t.submits, 2);
  EXPECT_EQ(t.textures, 1);
  // Building, recording and the staging copies are booked; nothing waits
  // on a GPU clock.
  EXPECT_GT(t.build, 0.0);
  EXPECT_GT(t.encode, 0.0);
  EXPECT_GT(t.wait, 0.0);
  EXPECT_EQ(t.readback, 0.0);
  EXPECT_EQ(t.gpu, 0.0);
}

TEST(D3d11Raster, AnEmptyFrameClearsAndResolves) {
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  const std::vector<TriangleSetup> none;
  for (std::int32_t s : {1, 2, 4}) {
    // The fake is shared by the three scales, so the commands of the previous one have to go
    // before the exact comparison.
    fake.commands.clear();
    std::vector<std::uint32_t> color;
    // The wrong size and the 9.0 values are deliberate: render must resize the vector to 15 and
    // overwrite what was in it.
    std::vector<float> depth(3, 9.0f);
    ASSERT_TRUE(backend->render(backend_test_frame(none, 5, 3, s), {}, color, depth));
    ASSERT_EQ(color.size(), 15u);
    ASSERT_EQ(depth.size(), 15u);
    // At scale 1 the clear colour arrives unchanged with its alpha of 0x80. At larger scales the
    // resolve writes an alpha of 0xFF.
    EXPECT_EQ(color[14], s == 1 ? 0x80336699u : 0xFF336699u) << s;
    EXPECT_EQ(depth[2], 0.0f);
    EXPECT_EQ(fake.commands, std::vector<std::string>{"dispatch cs_resolve 1 1 1"});
    EXPECT_EQ(backend->draw_count(), 0u);
  }
  // Without setups there is nothing to put in a structured buffer, so none may be made.
  EXPECT_EQ(d3d11_count_log(fake, "create_buffer structured"), 0u);
}

TEST(D3d11Raster, TargetsFollowTheRenderAndLogicalSize) {
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  const std::vector<TriangleSetup> none;
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  const struct {
    std::int32_t w, h, s;
    std::size_t targets;  // made so far
  } frames[] = {{8, 6, 1, 3}, {8, 6, 1, 3}, {8, 6, 2, 6}, {16, 3, 1, 9}, {16, 3, 1, 9}};
  for (const auto& f : frames) {
    ASSERT_TRUE(backend->render(backend_test_frame(none, f.w, f.h, f.s), {}, color, depth));
    EXPECT_EQ(d3d11_count_log(fake, "create_texture unordered"), f.targets) << f.w << "x" << f.h << "x" << f.s;
    // Each set of three targets comes with two staging buffers, one for colour and one for depth,
    // hence a third of the targets times two.
    EXPECT_EQ(d3d11_count_log(fake, "create_buffer staging"), f.targets / 3 * 2);
    const d3d::TextureDesc& t = fake.textures_made.back();
    EXPECT_EQ(t.width, std::uint32_t(f.w * f.s));
    EXPECT_EQ(t.height, std::uint32_t(f.h * f.s));
    EXPECT_EQ(color.size(), std::size_t(f.w * f.h));
    // The staging buffers follow the logical size at four bytes a pixel, while the targets above
    // follow the size times the scale.
    EXPECT_EQ(fake.buffers_made.back().bytes, std::uint32_t(f.w * f.h * 4));
  }
}

// A mask of 2048 layers is made and drawn; 2049 works throw. A later pass
// with fewer works reuses the mask; a new mask scale makes it again.
TEST(D3d11Raster, TheMaskHoldsUpTo2048WorksAndFollowsTheMaskScale) {
  FakeD3d fake;
  // The fake records the calls but runs no programs, which keeps a mask of 2048 layers cheap.
  fake.script.execute = false;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  const std::vector<TriangleSetup> none;
  GpuFrame frame = backend_test_frame(none, 8, 8);
  frame.shadow_split = 1;
  frame.shadow_pass[0] = 1;
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  // The count is captured by value because the returned callback outlives this call. The works
  // have no triangles, so the draws counted below are composites alone.
  auto pass_of = [](std::size_t works) {
    return [works](bool) { return std::vector<raster::ShadowWork>(works); };
  };
  // The mask is the texture in r8_uint; the format tells it from the render targets and the blank
  // texture.
  auto masks = [&] {
    std::vector<d3d::TextureDesc> out;
    for (const auto& t : fake.textures_made)
      if (t.format == d3d::Format::r8_uint) out.push_back(t);
    return out;
  };
  ASSERT_TRUE(backend->render(frame, pass_of(2048), color, depth));
  EXPECT_EQ(backend->composite_count(), 2048u);
  EXPECT_EQ(backend->draw_count(), 2048u);  // works without triangles draw no mask
  ASSERT_EQ(masks().size(), 1u);
  EXPECT_EQ(masks()[0].layers, 2048u);
  EXPECT_EQ(masks()[0].width, 640u);
  // 2048 is Direct3D 11's limit on the layers of a 2D texture array, so one work more can't have a
  // layer of its own.
  EXPECT_EQ(d3d11_render_error(*backend, frame, pass_of(2049)), "too many shadow works in one pass");
  // This also shows that the backend still draws after a frame that threw.
  ASSERT_TRUE(backend->render(frame, pass_of(3), color, depth));
  EXPECT_EQ(masks().size(), 1u) << "fewer works reuse the mask";
  frame.mask_scale = 2;
  ASSERT_TRUE(backend->render(frame, pass_of(3), color, depth));
  ASSERT_EQ(masks().size(), 2u);
  EXPECT_EQ(masks()[1].width, 1280u);
  EXPECT_EQ(masks()[1].layers, 2048u) << "the capacity is kept";
  // A pass that returns no works runs no mask pass and no composite.
  const std::size_t clears = d3d11_count_log(fake, "clear_unordered_uint");
  ASSERT_TRUE(backend->render(frame, pass_of(0), color, depth));
  EXPECT_EQ(backend->draw_count(), 0u);
  EXPECT_EQ(d3d11_count_log(fake, "clear_unordered_uint"), clears + 1) << "only the colour clear";
}

TEST(D3d11Raster, TexturesUploadOncePerKindKeyAndOwner) {
  FakeD3d fake;
  const auto backend = d3d11_on(fake);
  ASSERT_NE(backend, nullptr);
  auto texture = std::make_shared<SceneTexture>();
  texture->width = 2;
  texture->height = 2;
  texture->pixels = make_texture_pixels({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, texture.get());
  const GpuFrame frame = backend_test_frame(setups, 4, 4);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  ASSERT_TRUE(backend->render(frame, {}, color, depth));
  ASSERT_TRUE(backend->render(frame, {}, color, depth));
  // The second render finds the uploaded view in the texture's cache, so the count stays at 1.
  EXPECT_EQ(backend->timings().textures, 1);
  EXPECT_EQ(color[0], 0xFFFF0000u);
  EXPECT_EQ(color[15], 0xFFFFFFFFu);
  // Writing through texture_pixels_mut makes the cached view stale: the next render uploads again
  // and shows the new texel.
  texture_pixels_mut(*texture)[0] = 0xFF123456u;
  ASSERT_TRUE(backend->render(frame, {}, color, depth));
  EXPECT_EQ(backend->timings().textures, 2);
  EXPECT_EQ(color[0], 0xFF123456u);
  // Another backend uploads its own; the first then uploads again.
  const auto other = d3d11_on(fake);
  ASSERT_TRUE(other->render(frame, {}, color, depth));
  EXPECT_EQ(other->timings().textures, 1);
  ASSERT_TRUE(backend->render(frame, {}, color, depth));
  // The other backend's upload displaced this one's view, so two backends that take turns on one
  // texture upload it each time.
  EXPECT_EQ(backend->timings().textures, 3);
  // Once no frame binds it, the cached view lives in the texture's cache
  // alone: the texture dropped on another thread releases view and texture.
  std::vector<TriangleSetup> plain;
  backend_test_rect(plain, 0, 0, 4, 4, 0xFFFFFFFFu);
  // Both backends draw an untextured frame, because either could still have the view bound from
  // its last frame and keep it alive.
  ASSERT_TRUE(backend->render(backend_test_frame(plain, 4, 4), {}, color, depth));
  ASSERT_TRUE(other->render(backend_test_frame(plain, 4, 4), {}, color, depth));
  const int live = *fake.live_objects;
  setups.clear();
  // The thread takes over the last reference, and the join makes sure the release has finished
  // before the objects are counted.
  std::thread([t = std::move(texture)]() mutable { t.reset(); }).join();
  EXPECT_EQ(*fake.live_objects, live - 2);
}

}  // namespace
