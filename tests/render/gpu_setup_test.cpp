// What every GPU backend makes of the setups before drawing: the 208-byte
// record, the texture kinds, draw batches, the texel data per kind, the view
// cache and the texture key.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "render/filter_cache.h"
#include "render/gpu_setup.h"
#include "render/triangle_setup.h"

namespace {

using namespace orvek;

// The words of a record, as a backend's storage sees them.
std::vector<std::uint32_t> gpu_setup_words(const gpu::Setup& s) {
  std::vector<std::uint32_t> w(52);
  std::memcpy(w.data(), &s, sizeof s);
  return w;
}

std::uint32_t gpu_float_bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

std::shared_ptr<SceneTexture> gpu_test_texture(std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> texels) {
  auto t = std::make_shared<SceneTexture>();
  t->width = w;
  t->height = h;
  t->pixels = make_texture_pixels(std::move(texels));
  return t;
}

TEST(GpuSetup, RecordVectorsFollowTheTable) {
  TriangleSetup t;
  for (int k = 0; k < 3; ++k) {
    t.p[k] = {1.0f + k, 10.0f + k, 0.5f + k, 100.0f + k, 20.0f + k, 30.0f + k};
    for (int c = 0; c < 3; ++c) t.light[k][c] = 0.1f * float(c + 1) + float(k);
    t.alpha[k] = 0.25f * float(k + 1);
    t.fog[k] = 200.0f + float(k);
  }
  t.area = 77.0f;
  for (int k = 0; k < 6; ++k) t.grad[k] = 0.01f * float(k + 1);
  t.min_x = -1, t.min_y = 2, t.max_x = 33, t.max_y = 44;
  t.color = 0x80112233u;
  t.fog_color = 0xFF445566u;
  t.modulate_divisor = 128;
  t.blend = 3;
  t.gs_alpha = 0x8000000064ull;
  t.fogged = 1;
  t.gouraud = 1;
  gpu::TextureKind kind;
  const std::vector<std::uint32_t> w = gpu_setup_words(gpu::make_setup(t, kind));
  EXPECT_EQ(kind, gpu::TextureKind::none);
  // p0, p1, p2: x, y, 1/z, transported depth.
  EXPECT_EQ(w[4 * 1 + 0], gpu_float_bits(2.0f));
  EXPECT_EQ(w[4 * 2 + 3], gpu_float_bits(32.0f));
  // uv0 = u/z0 v/z0 u/z1 v/z1; uv1 = u/z2 v/z2 area d(1/z)/dx.
  EXPECT_EQ(w[12 + 2], gpu_float_bits(101.0f));
  EXPECT_EQ(w[12 + 3], gpu_float_bits(21.0f));
  EXPECT_EQ(w[16 + 0], gpu_float_bits(102.0f));
  EXPECT_EQ(w[16 + 2], gpu_float_bits(77.0f));
  EXPECT_EQ(w[16 + 3], gpu_float_bits(t.grad[4]));
  // grad = Ux Uy Vx Vy; fog = F0 F1 F2 d(1/z)/dy.
  EXPECT_EQ(w[20 + 3], gpu_float_bits(t.grad[3]));
  EXPECT_EQ(w[36 + 2], gpu_float_bits(202.0f));
  EXPECT_EQ(w[36 + 3], gpu_float_bits(t.grad[5]));
  // l1 = light r g b of corner 1 and its alpha.
  EXPECT_EQ(w[28 + 0], gpu_float_bits(0.1f + 1.0f));
  EXPECT_EQ(w[28 + 3], gpu_float_bits(0.5f));
  // info: colour, flags, fog colour, divisor | max alpha << 16.
  EXPECT_EQ(w[40], 0x80112233u);
  EXPECT_EQ(w[41], kSetupGouraud | kSetupFogged | kSetupNonOpaque | kSetupDepthWrite);
  EXPECT_EQ(w[42], 0xFF445566u);
  EXPECT_EQ(w[43], 128u | 255u << 16);
  // blend: the explicit ALPHA value's words and kind 2; box.
  EXPECT_EQ(w[44], 0x64u);
  EXPECT_EQ(w[45], 0x80u);
  EXPECT_EQ(w[46], gpu::kBlendConsole);
  EXPECT_EQ(static_cast<std::int32_t>(w[48]), -1);
  EXPECT_EQ(w[51], 44u);
}

TEST(GpuSetup, KindsFlagsAndBlendWordsByTexture) {
  const auto uniform = gpu_test_texture(2, 2, {0x80FF0000u, 0x8000FF00u, 0x800000FFu, 0x80FFFFFFu});
  const auto varied = gpu_test_texture(2, 2, {0xFFFF0000u, 0x4000FF00u, 0x00000000u, 0xFFFFFFFFu});
  build_filter_cache(*uniform);
  build_filter_cache(*varied);
  struct Case {
    const SceneTexture* texture;
    std::uint8_t filtered, punch;
    std::int32_t blend;
    gpu::TextureKind kind;
    std::uint32_t flags_set, flags_clear, max_alpha, alpha_low, blend_kind;
  };
  const Case cases[] = {
      {nullptr, 1, 0, 0, gpu::TextureKind::none, 0, kSetupTextured | kSetupFiltered, 255, 0x44, 0},
      {varied.get(), 0, 0, 1, gpu::TextureKind::point, kSetupTextured, kSetupFiltered | kSetupCutout, 255, 0x44, 1},
      {uniform.get(), 1, 0, 2, gpu::TextureKind::straight, kSetupFiltered | kSetupUniformAlpha,
       kSetupPremultipliedChain | kSetupCutout, 0x80, 0x44, 2},
      {varied.get(), 1, 0, 0, gpu::TextureKind::premultiplied, kSetupFiltered | kSetupCutout | kSetupPremultipliedChain,
       kSetupUniformAlpha, 255, 0x44, 0},
      {varied.get(), 1, 1, 3, gpu::TextureKind::punch, kSetupFiltered | kSetupPunch | kSetupCutout,
       kSetupPremultipliedChain, 255, 0x48, 2},
  };
  for (const Case& c : cases) {
    TriangleSetup t;
    t.texture = c.texture;
    t.filtered = c.filtered;
    t.punch = c.punch;
    t.blend = c.blend;
    t.gs_alpha = 0x48;
    gpu::TextureKind kind;
    const gpu::Setup s = gpu::make_setup(t, kind);
    EXPECT_EQ(kind, c.kind) << int(c.kind);
    EXPECT_EQ(s.info[1] & c.flags_set, c.flags_set) << int(c.kind);
    EXPECT_EQ(s.info[1] & c.flags_clear, 0u) << int(c.kind);
    EXPECT_EQ(s.info[3] >> 16, c.max_alpha) << int(c.kind);
    EXPECT_EQ(s.blend[0], c.alpha_low) << int(c.kind);
    EXPECT_EQ(s.blend[2], c.blend_kind) << int(c.kind);
  }
}

TEST(GpuSetup, SamplerIndexCountsLinearOnlyAndClamps) {
  TriangleSetup t;
  EXPECT_EQ(gpu::sampler_index(t), 0u);
  t.clamp_v = 1;
  EXPECT_EQ(gpu::sampler_index(t), 1u);
  t.clamp_u = 1;
  t.linear_only = 1;
  EXPECT_EQ(gpu::sampler_index(t), 7u);
}

// Setups of pixel boxes [x0, x1] x [y0, y1] (inclusive), all alike.
std::vector<TriangleSetup> gpu_boxes(std::initializer_list<std::array<std::int32_t, 4>> boxes) {
  std::vector<TriangleSetup> out;
  for (const auto& b : boxes) {
    TriangleSetup t;
    t.min_x = b[0], t.min_y = b[1], t.max_x = b[2], t.max_y = b[3];
    out.push_back(t);
  }
  return out;
}

std::vector<std::uint64_t> gpu_batch_counts(const std::vector<TriangleSetup>& setups, bool disjoint,
                                            const GpuFrame& frame, const std::vector<const void*>& textures = {}) {
  std::vector<gpu::DrawBatch> batches;
  gpu::BatchBuilder builder(batches, frame, disjoint);
  for (std::size_t i = 0; i < setups.size(); ++i)
    builder.add(i, setups[i], textures.empty() ? nullptr : textures[i], 0, false);
  std::vector<std::uint64_t> counts;
  for (const gpu::DrawBatch& b : batches) counts.push_back(b.count);
  return counts;
}

TEST(GpuSetup, BatchesSplitOnOverlapSixtyFourSplitsAndViews) {
  GpuFrame frame;
  frame.width = 640;
  frame.height = 480;
  using Counts = std::vector<std::uint64_t>;
  // Boxes touching only at an edge share a draw; one shared pixel splits.
  EXPECT_EQ(gpu_batch_counts(gpu_boxes({{0, 0, 9, 9}, {10, 0, 19, 9}, {0, 10, 9, 19}}), true, frame), Counts{3});
  EXPECT_EQ(gpu_batch_counts(gpu_boxes({{0, 0, 9, 9}, {9, 9, 19, 19}}), true, frame), (Counts{1, 1}));
  // Without the rule overlapping setups share a draw.
  EXPECT_EQ(gpu_batch_counts(gpu_boxes({{0, 0, 9, 9}, {0, 0, 9, 9}}), false, frame), Counts{2});
  // Boxes clipped to the render size: two off-screen boxes are empty and never overlap.
  EXPECT_EQ(gpu_batch_counts(gpu_boxes({{700, 0, 800, 9}, {700, 0, 800, 9}}), true, frame), Counts{2});
  // 64 per draw, even without overlap.
  std::vector<TriangleSetup> row;
  for (std::int32_t k = 0; k < 130; ++k) row.push_back(gpu_boxes({{k * 4, 0, k * 4 + 3, 3}})[0]);
  EXPECT_EQ(gpu_batch_counts(row, true, frame), (Counts{64, 64, 2}));
  EXPECT_EQ(gpu_batch_counts(row, false, frame), Counts{130});
  // The shadow splits start draws, only with shadow_split.
  frame.split0 = 2;
  frame.split1 = 5;
  const std::vector<TriangleSetup> eight(row.begin(), row.begin() + 8);
  EXPECT_EQ(gpu_batch_counts(eight, false, frame), Counts{8});
  frame.shadow_split = 1;
  EXPECT_EQ(gpu_batch_counts(eight, false, frame), (Counts{2, 3, 3}));
  // A change of view starts a draw.
  const int a = 0, b = 0;
  EXPECT_EQ(gpu_batch_counts(std::vector<TriangleSetup>(row.begin(), row.begin() + 4), false, GpuFrame{},
                             {&a, &a, &b, &a}),
            (Counts{2, 1, 1}));
}

TEST(GpuSetup, DisjointRectsKeepTheirUnion) {
  gpu::DisjointRects r;
  EXPECT_TRUE(r.fits({0, 0, 4, 4}));
  r.add({0, 0, 4, 4});
  r.add({10, 2, 12, 9});
  EXPECT_EQ(r.bounds().x0, 0);
  EXPECT_EQ(r.bounds().y1, 9);
  EXPECT_EQ(r.bounds().x1, 12);
  EXPECT_FALSE(r.fits({3, 3, 5, 5}));
  EXPECT_TRUE(r.fits({4, 0, 10, 2}));
  EXPECT_FALSE(gpu::rects_overlap({0, 0, 0, 5}, {0, 0, 5, 5}));  // empty
}

TEST(GpuSetup, PremultipliedTexelsRoundInDoublePrecision) {
  // Values from a Python model: trunc(c/255 * a/255 * 65535 + 0.5).
  struct Case {
    std::uint32_t texel;
    std::uint16_t rgba[4];
  };
  const Case cases[] = {{0x80FF4000u, {32896, 8256, 0, 32896}},
                        {0xFFFFFFFFu, {65535, 65535, 65535, 65535}},
                        {0x01010203u, {1, 2, 3, 257}},
                        {0x00FFFFFFu, {0, 0, 0, 0}},
                        {0x7F808080u, {16383, 16383, 16383, 32639}}};
  for (const Case& c : cases) {
    std::uint16_t got[4];
    gpu::premultiply_texel(c.texel, got);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], c.rgba[k]) << std::hex << c.texel << " channel " << k;
  }
}

TEST(GpuSetup, LevelsPerKind) {
  const auto t = gpu_test_texture(5, 3, std::vector<std::uint32_t>(15, 0x80402010u));
  build_filter_cache(*t);
  build_plain_chain(*t);
  const auto point = gpu::texture_levels(*t, gpu::TextureKind::point);
  ASSERT_EQ(point.size(), 1u);
  EXPECT_EQ(point[0].words, texture_pixels(*t).data());
  // 5 x 3, 2 x 1, 1 x 1.
  const auto straight = gpu::texture_levels(*t, gpu::TextureKind::straight);
  ASSERT_EQ(straight.size(), 3u);
  EXPECT_EQ(straight[1].width, 2u);
  EXPECT_EQ(straight[1].height, 1u);
  EXPECT_EQ(straight[2].words, t->filter_cache->chain[1].data());
  EXPECT_EQ(gpu::texture_levels(*t, gpu::TextureKind::punch)[1].words, t->filter_cache->plain_chain[0].data());
  const auto wide = gpu::texture_levels(*t, gpu::TextureKind::premultiplied);
  ASSERT_EQ(wide[0].wide.size(), 60u);
  std::uint16_t expected[4];
  gpu::premultiply_texel(0x80402010u, expected);
  EXPECT_EQ(wide[0].wide[4 * 14 + 1], expected[1]);
}

TEST(GpuSetup, ViewsAreReusedOnlyForTheSamePixelsAndOwner) {
  SceneTexture t;
  t.width = 1;
  t.height = 1;
  t.pixels = make_texture_pixels({0xFF000000u});
  auto owner = std::make_shared<int>(1), other = std::make_shared<int>(2);
  auto view = std::make_shared<int>(7);
  EXPECT_EQ(gpu::cached_view(t, gpu::TextureKind::point, owner), nullptr);
  gpu::store_view(t, gpu::TextureKind::point, view, owner);
  EXPECT_EQ(gpu::cached_view(t, gpu::TextureKind::point, owner), view.get());
  EXPECT_EQ(gpu::cached_view(t, gpu::TextureKind::straight, owner), nullptr);  // one slot per kind
  EXPECT_EQ(gpu::cached_view(t, gpu::TextureKind::point, other), nullptr);     // another backend
  const SceneTexture copy = t;                                                 // copies share the upload
  EXPECT_EQ(gpu::cached_view(copy, gpu::TextureKind::point, owner), view.get());
  texture_pixels_mut(t)[0] = 0xFF0000FFu;  // a new change counter
  EXPECT_EQ(gpu::cached_view(t, gpu::TextureKind::point, owner), nullptr);
}

TEST(GpuSetup, TextureKeyHashMatchesThePythonVectors) {
  // FNV-style over size, pixel address, count and change counter, from a
  // Python model of the key.
  EXPECT_EQ(texture_key_hash(1, 1, 0, 1, 0), 0xe792bd29306f57cbull);
  EXPECT_EQ(texture_key_hash(64, 32, 0x7f0012345670ull, 2048, 3), 0x37d1ab5f7fbd2c36ull);
  EXPECT_EQ(texture_key_hash(2049, 1, 0x10, 2049, ~0ull), 0x208a19d669f773d2ull);
  SceneTexture t;
  t.width = 2;
  t.height = 1;
  t.pixels = make_texture_pixels({1, 2});
  t.revision = 5;
  EXPECT_EQ(texture_key_hash(t),
            texture_key_hash(2, 1, reinterpret_cast<std::uintptr_t>(texture_pixels(t).data()), 2, 5));
}

TEST(GpuSetup, SoftReachInMaskCells) {
  EXPECT_EQ(gpu::soft_reach(3, false), 0.0f);
  EXPECT_EQ(gpu::soft_reach(2, true), 3.0f / 2.0f);  // step max(1, 4 / 3) = 1
  EXPECT_EQ(gpu::soft_reach(3, true), 6.0f / 3.0f);  // step 2
}

}  // namespace
