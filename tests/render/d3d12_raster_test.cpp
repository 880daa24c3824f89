// The Direct3D 12 backend on the scripted binding: the constructor's and a
// frame's text for each failing call, the descriptor heap's size and growth,
// the texture cache across a failed frame and within one frame, the shadow
// mask's layers and scale, and a texture released on another thread while a
// recorded frame still uses it (a use after free under AddressSanitizer
// when the frame does not hold its views).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/fake_d3d.h"
#include "fixtures/scoped_env.h"
#include "platform/d3d_device.h"
#include "render/backend_frames.h"
#include "render/d3d12_raster.h"
#include "render/gpu_setup.h"
#include "render/triangle_setup.h"

namespace {

using namespace orvek;
using fixtures::FakeD3d;

// The two guards are locals, so the overrides cover the construction alone and end when this
// returns.
std::shared_ptr<GpuRaster> d3d12_backend(FakeD3d& fake, std::string& error) {
  const fixtures::ScopedEnv driver("ORVEK_D3D12_DRIVER", nullptr);
  const fixtures::ScopedEnv debug("ORVEK_D3D12_DEBUG", nullptr);
  return make_d3d12_raster(fake, error);
}

// For tests that expect a working backend: a failure is reported here with its text, and the
// caller gets the null pointer.
std::shared_ptr<GpuRaster> d3d12_backend(FakeD3d& fake) {
  std::string error;
  std::shared_ptr<GpuRaster> made = d3d12_backend(fake, error);
  EXPECT_TRUE(made) << error;
  return made;
}

// The text a render throws, or "" when it drew.
std::string d3d12_render_text(GpuRaster& backend, const GpuFrame& frame, const ShadowWorkCallback& shadows = {}) {
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  try {
    // A render that returns false fails the test here, so it can't be mistaken for success through
    // the empty text.
    EXPECT_TRUE(backend.render(frame, shadows, color, depth));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// All four texels are equal, so filtering and addressing can't change the colour that is read.
SceneTexture d3d12_test_texture(std::uint32_t texel) {
  SceneTexture t;
  t.width = 2;
  t.height = 2;
  t.pixels = make_texture_pixels({texel, texel, texel, texel});
  return t;
}

// One scripted failure, shared by the constructor and frame tests. An nth of 0 means that no call
// is made to fail and the script alone causes the error.
struct FailingCall {
  const char* call;
  int nth;  // counted from the start of the step under test
  const char* expected;
  // Further changes to the fake, applied before the failure is set. The fence event case needs one
  // because the event is waited on only when the fence lags behind.
  std::function<void(fixtures::FakeD3dScript&)> script = {};
};

TEST(D3d12Raster, EachFailingConstructorCallHasItsText) {
  // The rows follow the order of construction. The list is closed once empty and once after the
  // uploads, so close_command_list has two texts, and the first three resources are the float
  // blank, its upload buffer and the uint blank.
  const FailingCall cases[] = {
      {"create_command_queue", 1, "D3D12: command queue (0x80004005)"},
      {"create_command_allocator", 1, "D3D12: command allocator (0x80004005)"},
      {"create_command_list", 1, "D3D12: command list (0x80004005)"},
      {"close_command_list", 1, "D3D12: close initial command list (0x80004005)"},
      {"create_fence", 1, "D3D12: fence (0x80004005)"},
      {"", 0, "D3D12: fence event", [](auto& s) { s.fence_event = false; }},
      {"create_descriptor_heap", 1, "D3D12: cpu descriptor heap (0x80004005)"},
      {"create_descriptor_heap", 2, "D3D12: sampler heap (0x80004005)"},
      {"serialize_root_signature", 1, "D3D12 root signature: serialize failed"},
      {"serialize_root_signature", 1, "D3D12 root signature: range 5 overlaps",
       [](auto& s) { s.serialize_message = "range 5 overlaps"; }},
      {"create_root_signature", 1, "D3D12: root signature (0x80004005)"},
      {"compile vs_raster", 1, "D3D12 shader vs_raster: compile failed"},
      {"compile ps_mask", 1, "D3D12 shader ps_mask: orvek(12,3): error X3004",
       [](auto& s) { s.compile_message = "orvek(12,3): error X3004"; }},
      {"compile cs_resolve", 1, "D3D12 shader cs_resolve: compile failed"},
      {"create_graphics_pipeline", 1, "D3D12: ps_raster (0x80004005)"},
      {"create_graphics_pipeline", 2, "D3D12: ps_mask (0x80004005)"},
      {"create_graphics_pipeline", 3, "D3D12: ps_shadow (0x80004005)"},
      {"create_compute_pipeline", 1, "D3D12: compute pipeline (0x80004005)"},
      {"reset_allocator", 1, "D3D12: reset allocator (0x80004005)"},
      {"reset_command_list", 1, "D3D12: reset command list (0x80004005)"},
      {"create_committed_resource", 1, "D3D12: blank float (0x80004005)"},
      {"create_committed_resource", 2, "D3D12: texture upload (0x80004005)"},
      {"map", 1, "D3D12: map texture upload (0x80004005)"},
      {"create_committed_resource", 3, "D3D12: blank uint (0x80004005)"},
      {"close_command_list", 2, "D3D12: close command list (0x80004005)"},
      {"signal_fence", 1, "D3D12: signal fence (0x80004005)"},
      {"set_event_on_completion", 1, "D3D12: fence event (0x80004005)", [](auto& s) { s.fence_lags = true; }},
  };
  for (const FailingCall& c : cases) {
    FakeD3d fake;
    if (c.script) c.script(fake.script);
    // kFail is the 0x80004005 in the texts. The row without a call name is skipped here, since its
    // script already turns the fence event off.
    if (c.nth) fake.script.results_at[c.call][c.nth] = d3d::kFail;
    std::string error;
    EXPECT_EQ(d3d12_backend(fake, error), nullptr) << c.expected;
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(fake.log.back(), "release device12") << c.expected;
    // The later rows fail when a blank texture or an upload buffer already exists, so this checks
    // that a half-finished constructor gives them back.
    EXPECT_EQ(fake.counts12.live_resources, 0u) << c.expected;
  }
  // The platform's code, as eight lower-case hex digits.
  FakeD3d fake;
  // results answers each call of that name, without a count, and the text must carry the code of
  // this failure and not a fixed one.
  fake.script.results["create_fence"] = d3d::kDeviceRemoved;
  std::string error;
  d3d12_backend(fake, error);
  EXPECT_EQ(error, "D3D12: fence (0x887a0005)");
}

TEST(D3d12Raster, TheConstructorCompilesEveryEntryPointAndUploadsTheBlanks) {
  FakeD3d fake;
  fake.script.fence_lags = true;  // the blank upload waits on the fence event
  const auto backend = d3d12_backend(fake);
  ASSERT_TRUE(backend);
  std::vector<std::string> entries;
  for (const d3d::CompileRequest& r : fake.compiles) {
    entries.push_back(std::string(r.entry) + " " + r.target);
    EXPECT_STREQ(r.source_name, "orvek");
    // The same two flags as the Direct3D 11 backend uses, so both compile the programs under the
    // same float rules.
    EXPECT_EQ(r.flags, d3d::kCompileOptimizationLevel3 | d3d::kCompileIeeeStrictness);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"vs_raster vs_5_1", "ps_raster ps_5_1", "vs_mask vs_5_1",
                                               "ps_mask ps_5_1", "vs_full vs_5_1", "ps_shadow ps_5_1",
                                               "cs_resolve cs_5_1"}));
  ASSERT_EQ(fake.counts12.heaps.size(), 2u);
  // Descriptors in a heap the shaders can't see serve as the source of copies; the heap that is
  // visible and filled per frame is made later, by the first frame.
  EXPECT_EQ(fake.counts12.heaps[0].count, 6u);
  EXPECT_FALSE(fake.counts12.heaps[0].shader_visible);
  EXPECT_EQ(fake.counts12.heaps[1].count, 8u);
  EXPECT_TRUE(fake.counts12.heaps[1].shader_visible);
  // Both blanks are uploaded by a single command list, so the constructor waits on the fence once.
  EXPECT_EQ(fake.counts12.executes, 1u);
  EXPECT_EQ(fake.calls["set_event_on_completion"], 1);
  // Two blank textures stay; their upload buffers went with the wait.
  EXPECT_EQ(fake.counts12.live_resources, 2u);
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

// A frame that reaches every labelled call once: a textured rectangle,
// then a shadow pass of two works.
struct LabelFrame {
  // The setups are given the address of this object's own texture and the frame is built from
  // those setups, so the object is used where it was made and not copied. The texture is declared
  // first because the constructor body needs it ready.
  SceneTexture texture = d3d12_test_texture(0xFF808080u);
  std::vector<TriangleSetup> setups;
  GpuFrame frame;
  ShadowWorkCallback shadows;
  LabelFrame() {
    backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &texture);
    frame = backend_test_frame(setups, 4, 4, 1);
    frame.shadow_split = 1;
    frame.shadow_pass[0] = 1;
    raster::ShadowWork w;
    raster::ShadowTriangle t;
    t.area = 1;
    w.triangles.push_back(t);
    // The work is captured by value, since the callback runs long after this constructor's locals
    // are gone. Two works make the pass outgrow a mask of one layer.
    shadows = [w](bool) { return std::vector<raster::ShadowWork>{w, w}; };
  }
};

TEST(D3d12Raster, EachFailingFrameCallHasItsText) {
  // The resource numbers follow the frame: 1 to 3 are the render targets, 4 a first mask, 5 to 8
  // the output and readback buffers, 9 and 10 the texture and its upload, 11 the setups, 12 the
  // larger mask for two works and 13 the shadow triangles.
  const FailingCall cases[] = {
      {"create_committed_resource", 1, "D3D12: render target (0x80004005)"},
      {"create_committed_resource", 4, "D3D12: mask texture (0x80004005)"},
      {"create_committed_resource", 5, "D3D12: output buffer (0x80004005)"},
      {"create_committed_resource", 6, "D3D12: readback buffer (0x80004005)"},
      {"reset_allocator", 1, "D3D12: reset allocator (0x80004005)"},
      {"reset_command_list", 1, "D3D12: reset command list (0x80004005)"},
      {"create_committed_resource", 9, "D3D12: texture (0x80004005)"},
      {"create_committed_resource", 10, "D3D12: texture upload (0x80004005)"},
      {"map", 1, "D3D12: map texture upload (0x80004005)"},
      {"create_committed_resource", 11, "D3D12: structured buffer (0x80004005)"},
      {"map", 2, "D3D12: map structured buffer (0x80004005)"},
      {"create_descriptor_heap", 1, "D3D12: shader visible heap (0x80004005)"},
      {"create_committed_resource", 12, "D3D12: mask texture (0x80004005)"},
      {"create_committed_resource", 13, "D3D12: structured buffer (0x80004005)"},
      {"close_command_list", 1, "D3D12: close command list (0x80004005)"},
      {"signal_fence", 1, "D3D12: signal fence (0x80004005)"},
      {"set_event_on_completion", 1, "D3D12: fence event (0x80004005)", [](auto& s) { s.fence_lags = true; }},
      {"map_readback", 1, "D3D12: map readback (0x80004005)"},
  };
  for (const FailingCall& c : cases) {
    FakeD3d fake;
    const auto backend = d3d12_backend(fake);
    ASSERT_TRUE(backend);
    if (c.script) c.script(fake.script);
    // Adds the calls the constructor has already made, so nth counts from the start of the frame.
    // close_command_list ran twice there, so an nth of 1 fails the third call.
    fake.script.results_at[c.call][fake.calls[c.call] + c.nth] = d3d::kFail;
    LabelFrame f;
    EXPECT_EQ(d3d12_render_text(*backend, f.frame, f.shadows), c.expected);
  }
  // The frame as a whole: one draw, the mask pass and two composites.
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  LabelFrame f;
  EXPECT_EQ(d3d12_render_text(*backend, f.frame, f.shadows), "");
  EXPECT_EQ(backend->draw_count(), 4u);
  EXPECT_EQ(backend->composite_count(), 2u);
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST(D3d12Raster, ShadowFailuresHaveTheirTexts) {
  FakeD3d fake;
  fake.script.execute = false;  // a mask of 2048 layers that no pixel reads
  const auto backend = d3d12_backend(fake);
  const std::vector<TriangleSetup> none;
  GpuFrame frame = backend_test_frame(none, 8, 8, 1);
  frame.shadow_split = 1;
  // Enables the second pass alone, so the checks are reached without the first.
  frame.shadow_pass[1] = 1;
  raster::ShadowWork bad;
  bad.fog = 256;
  EXPECT_EQ(d3d12_render_text(*backend, frame, [&](bool) { return std::vector<raster::ShadowWork>{bad}; }),
            "shadow: invalid fog channel");
  // One more work than Direct3D 12 allows layers in a 2D texture array.
  EXPECT_EQ(d3d12_render_text(*backend, frame, [](bool) { return std::vector<raster::ShadowWork>(2049); }),
            "too many shadow works in one pass");
  // Exactly at the limit the frame draws, and it does so on a backend that has just thrown twice.
  EXPECT_EQ(d3d12_render_text(*backend, frame, [](bool) { return std::vector<raster::ShadowWork>(2048); }), "");
  EXPECT_EQ(backend->composite_count(), 2048u);
  frame.soft = 1;
  frame.mask_scale = 2;
  frame.scale = 2;
  // No callback is passed, so the frame is refused before any shadow work is needed.
  EXPECT_EQ(d3d12_render_text(*backend, frame), "soft shadows need the mask at the render resolution");
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST(D3d12Raster, TheDescriptorCursorRefusesPastItsHeap) {
  d3d12::DescriptorCursor cursor;
  cursor.reset_capacity(10);
  // take hands out a run and returns its first index: six descriptors fill 0 to 5, the next four
  // fill 6 to 9, and the heap of ten is full.
  EXPECT_EQ(cursor.take(6), 0u);
  EXPECT_EQ(cursor.take(4), 6u);
  try {
    cursor.take(1);
    ADD_FAILURE() << "an eleventh descriptor of ten";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "D3D12: descriptor heap exhausted");
  }
  // Rewinding goes back to index 0 and keeps the capacity, so the whole heap can be handed out
  // again.
  cursor.rewind();
  EXPECT_EQ(cursor.take(10), 0u);
  EXPECT_THROW(cursor.take(0 + 1), std::runtime_error);
  // Three batches need 42 and sixty need 270, which fits four descriptors per batch on top of 30
  // for the frame.
  EXPECT_EQ(d3d12::DescriptorCursor::needed(3), 42u);
  // Growth doubles the need but does not go below 256: 2 * 42 is 84, so 256 is used, while 270
  // becomes 540.
  EXPECT_EQ(d3d12::DescriptorCursor::grown(42), 256u);
  EXPECT_EQ(d3d12::DescriptorCursor::grown(270), 540u);
}

// `batches` batches of one setup pair each: the sampler alternates, so no
// two neighbours share a batch.
std::vector<TriangleSetup> d3d12_batches(std::size_t batches) {
  std::vector<TriangleSetup> setups;
  for (std::size_t k = 0; k < batches; ++k) {
    backend_test_rect(setups, 0, 0, 4, 4, 0xFF00FF00u);
    // A rectangle is two setups, and both must get the same clamp. If they differed, the pair
    // itself would split into two batches.
    setups[setups.size() - 1].clamp_u = setups[setups.size() - 2].clamp_u = k & 1;
  }
  return setups;
}

TEST(D3d12Raster, TheShaderVisibleHeapGrowsWithTheBatchesAndNeverShrinks) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  // The constructor's own heaps are already in the list, so the growth is measured from here.
  const std::size_t before = fake.counts12.heaps.size();
  const std::vector<TriangleSetup> few = d3d12_batches(2), many = d3d12_batches(60);
  EXPECT_EQ(d3d12_render_text(*backend, backend_test_frame(few, 4, 4, 1)), "");
  EXPECT_EQ(backend->draw_count(), 2u);
  ASSERT_EQ(fake.counts12.heaps.size(), before + 1);
  EXPECT_EQ(fake.counts12.heaps.back().count, 256u);
  EXPECT_TRUE(fake.counts12.heaps.back().shader_visible);
  // 60 batches need 270 descriptors: the heap becomes one of 540.
  EXPECT_EQ(d3d12_render_text(*backend, backend_test_frame(many, 4, 4, 1)), "");
  EXPECT_EQ(backend->draw_count(), 60u);
  ASSERT_EQ(fake.counts12.heaps.size(), before + 2);
  EXPECT_EQ(fake.counts12.heaps.back().count, 540u);
  // The small frame must not replace the heap of 540, or the large one after it would have to
  // allocate again.
  EXPECT_EQ(d3d12_render_text(*backend, backend_test_frame(few, 4, 4, 1)), "");
  EXPECT_EQ(d3d12_render_text(*backend, backend_test_frame(many, 4, 4, 1)), "");
  EXPECT_EQ(fake.counts12.heaps.size(), before + 2);
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST(D3d12Raster, AFailedFrameLeavesItsUploadOnThePendingMarkAndTheNextUploadsAgain) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  SceneTexture texture = d3d12_test_texture(0xFF808080u);
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &texture);
  GpuFrame frame = backend_test_frame(setups, 4, 4, 1);
  frame.shadow_split = 1;
  frame.shadow_pass[0] = 1;
  raster::ShadowWork bad;
  bad.fog = 256;
  // The fog check throws after the texture upload has been recorded but before the command list
  // runs, which leaves a view whose pixels were never copied.
  EXPECT_EQ(d3d12_render_text(*backend, frame, [&](bool) { return std::vector<raster::ShadowWork>{bad}; }),
            "shadow: invalid fog channel");
  // A reference, so the later checks see what the following frames do to the same slot.
  const GpuTextureSlot& slot = texture.filter_cache->gpu_views[0];
  EXPECT_TRUE(slot.view) << "the entry stays until the next frame";
  // The owner is set, yet it is not the backend's token. The next frame can tell from this that
  // the upload never ran; treating the view as finished would draw from a texture with undefined
  // contents.
  EXPECT_TRUE(slot.owner && slot.owner != backend->owner_token()) << "on the pending mark";
  EXPECT_EQ(backend->timings().textures, 1);
  const std::uint32_t executes = fake.counts12.executes;

  EXPECT_EQ(d3d12_render_text(*backend, frame, [](bool) { return std::vector<raster::ShadowWork>{}; }), "");
  EXPECT_EQ(fake.counts12.executes, executes + 1) << "the failed frame never ran";
  EXPECT_EQ(backend->timings().textures, 2) << "dropped and uploaded again";
  // The slot passes to the backend's own token once the frame with its upload has run, and from
  // then on the view is reused.
  EXPECT_EQ(slot.owner, backend->owner_token());
  EXPECT_EQ(d3d12_render_text(*backend, frame, [](bool) { return std::vector<raster::ShadowWork>{}; }), "");
  EXPECT_EQ(backend->timings().textures, 2) << "kept once its frame ran";
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST(D3d12Raster, ATextureUploadedEarlierInTheFrameIsReused) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  SceneTexture a = d3d12_test_texture(0xFF102030u), b = d3d12_test_texture(0xFF405060u);
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, &a);
  backend_test_rect(setups, 0, 0, 2, 2, 0xFFFFFFFFu, &b);
  // The first texture returns after another one, so this rectangle can't join the first batch.
  // That gives three draws, but its view is already recorded in this frame and must not be
  // uploaded twice.
  backend_test_rect(setups, 2, 2, 4, 4, 0xFFFFFFFFu, &a);
  // Skips the constructor's resources, so that the count below covers this frame alone.
  const std::size_t resources = fake.counts12.resources.size();
  EXPECT_EQ(d3d12_render_text(*backend, backend_test_frame(setups, 4, 4, 1)), "");
  EXPECT_EQ(backend->draw_count(), 3u);
  EXPECT_EQ(backend->timings().textures, 2);
  std::size_t textures = 0;
  // Width 2 picks out the test textures, since the frame's targets are 4 wide and a mask is at
  // least 640.
  for (std::size_t k = resources; k < fake.counts12.resources.size(); ++k)
    textures += fake.counts12.resources[k].dimension == d3d::Dimension::texture2d &&
                fake.counts12.resources[k].width == 2;
  EXPECT_EQ(textures, 2u);
}

// Recognises a mask by its shape and format: its sides are multiples of 640 and 480. This works
// only while the frame's targets have other sizes, which is why the test below uses 100x60.
std::size_t d3d12_masks_made(const FakeD3d& fake) {
  std::size_t n = 0;
  for (const d3d::ResourceDesc& r : fake.counts12.resources)
    n += r.dimension == d3d::Dimension::texture2d && r.width % 640 == 0 && r.height % 480 == 0 &&
         r.format == d3d::Format::r32_uint;
  return n;
}

TEST(D3d12Raster, TheMaskFollowsTheLargestPassAndItsScale) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  const std::vector<TriangleSetup> none;
  GpuFrame frame = backend_test_frame(none, 100, 60, 1);  // targets of other sizes than a mask's
  frame.shadow_split = 1;
  frame.shadow_pass[0] = 1;
  // The callback captures this by reference, so assigning a new value changes the next frame's
  // pass.
  std::size_t works = 3;
  const ShadowWorkCallback shadows = [&](bool) { return std::vector<raster::ShadowWork>(works); };
  // Returns how many fixed blocks one frame used. A frame that keeps its mask uses one, and a
  // frame that has to make a larger or rescaled mask uses one more.
  const auto blocks_of_frame = [&] {
    const std::uint32_t before = fake.counts12.fixed_blocks;
    EXPECT_EQ(d3d12_render_text(*backend, frame, shadows), "");
    return fake.counts12.fixed_blocks - before;
  };
  EXPECT_EQ(blocks_of_frame(), 2u) << "three works outgrow the first frame's one layer";
  // Two masks after one frame: the single layer made with the targets, then the one that holds
  // three works.
  EXPECT_EQ(d3d12_masks_made(fake), 2u);
  works = 2;
  EXPECT_EQ(blocks_of_frame(), 1u) << "fewer works reuse the mask";
  EXPECT_EQ(d3d12_masks_made(fake), 2u);
  frame.mask_scale = 2;
  frame.scale = 2;
  EXPECT_EQ(blocks_of_frame(), 2u) << "a new mask scale makes a new mask";
  EXPECT_EQ(d3d12_masks_made(fake), 3u);
  EXPECT_EQ(fake.counts12.resources.back().width, 1280u);
  // The pass has two works here, but the new mask keeps the three layers reached before, so a
  // later pass of three fits without another mask.
  EXPECT_EQ(fake.counts12.resources.back().array_size, 3u) << "it keeps the old capacity";
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

// The last holder of a texture lets it go on another thread while a frame
// that binds its view is recorded but not yet run.
TEST(D3d12Raster, AViewDroppedOnAnotherThreadLivesUntilItsFrameHasRun) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  // The test holds the single shared reference, so moving it into the thread below really destroys
  // the texture.
  auto texture = std::make_shared<SceneTexture>(d3d12_test_texture(0xFF102030u));
  std::vector<TriangleSetup> setups;
  backend_test_rect(setups, 0, 0, 4, 4, 0xFFFFFFFFu, texture.get());
  GpuFrame frame = backend_test_frame(setups, 4, 4, 1);
  EXPECT_EQ(d3d12_render_text(*backend, frame), "") << "uploaded in a frame of its own";
  // Counted after a first frame has uploaded the texture and finished, so that upload's own buffer
  // can't disturb the comparison.
  const std::uint32_t live = fake.counts12.live_resources;
  frame.shadow_split = 1;
  // The pass is enabled for its callback, which runs after the textured batch is recorded and
  // before the list is executed. That is the moment the test needs.
  frame.shadow_pass[0] = 1;
  std::uint32_t draws_seen = 0;
  // The executor is called when the draws run, not when they are recorded, so a resource still
  // bound here has outlived the texture that owned it.
  fake.executor = [&](const fixtures::FakeDraw12& d) {
    if (d.pixel == "ps_raster") draws_seen += d.textures[3].resource != nullptr;
  };
  EXPECT_EQ(d3d12_render_text(*backend, frame, [&](bool) {
    // The join ends the release before the frame goes on, so the order is the same on each run.
    std::thread([t = std::move(texture)]() mutable { t.reset(); }).join();
    return std::vector<raster::ShadowWork>{};
  }), "");
  EXPECT_EQ(draws_seen, 1u);
  // One less, not two: a Direct3D 12 view is a descriptor and not a counted object, so just the
  // texture resource goes.
  EXPECT_EQ(fake.counts12.live_resources, live - 1) << "released once the frame ran";
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

// A first mask has one layer too and would match, so widths that are multiples of 640 are left
// out. The widths used below are 5, 10 and 15.
std::size_t d3d12_render_targets_made(const FakeD3d& fake) {
  std::size_t n = 0;
  for (const d3d::ResourceDesc& r : fake.counts12.resources)
    n += r.dimension == d3d::Dimension::texture2d && r.unordered_access && r.array_size == 1 && r.width % 640 != 0;
  return n;
}

TEST(D3d12Raster, AnEmptyFrameClearsResolvesAndReadsBackAndTargetsFollowTheSize) {
  FakeD3d fake;
  const auto backend = d3d12_backend(fake);
  const std::vector<TriangleSetup> none;
  // Scale 2 comes twice in a row, so one step of the loop checks that the targets are reused.
  for (std::int32_t s : {1, 2, 2, 3}) {
    std::vector<std::uint32_t> color;
    // Filled with a wrong size and wrong values, which the readback must replace.
    std::vector<float> depth(3, 9.0f);
    ASSERT_TRUE(backend->render(backend_test_frame(none, 5, 3, s), {}, color, depth));
    ASSERT_EQ(color.size(), 15u);
    ASSERT_EQ(depth.size(), 15u);
    // S = 1 copies the clear colour; a resolve sets alpha 0xFF.
    EXPECT_EQ(color[14], s == 1 ? 0x80336699u : 0xFF336699u) << s;
    EXPECT_EQ(depth[7], 0.0f);
    EXPECT_EQ(backend->draw_count(), 0u) << "the resolve is no draw";
  }
  // Three targets per render size: the second frame at S = 2 kept them.
  EXPECT_EQ(d3d12_render_targets_made(fake), 9u);
  EXPECT_EQ(fake.counts12.dispatches, 4u);
  EXPECT_EQ(backend->timings().submits, 4);
  // A new logical size at the same render size makes them again.
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  // 15x9 at scale 1 renders at the same size as 5x3 at scale 3 just before, but the output grows
  // from 15 to 135 pixels. Comparing the render size alone would keep buffers that are too small.
  ASSERT_TRUE(backend->render(backend_test_frame(none, 15, 9, 1), {}, color, depth));
  EXPECT_EQ(d3d12_render_targets_made(fake), 12u);
  EXPECT_EQ(color.size(), 135u);
  EXPECT_EQ(color[134], 0x80336699u);
  EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

}  // namespace
