/*
 * Checks the state an AssetReader starts with and how its vertex cache and scene behave while it
 * is used. The reader refers to the caller's bytes instead of copying them, so they must outlive
 * it. The cache is one fixed block shared by all objects of a model, whereas the finished scene
 * can be moved out of the reader.
 */
#include "assets/asset_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

using namespace orvek;

TEST(AssetReader, StartsOverTheCallersBytes) {
  const Bytes bytes = {1, 2, 3, 4, 5};
  AssetReader reader(bytes);
  EXPECT_EQ(reader.source, &bytes);
  EXPECT_EQ(reader.view.data, bytes.data());
  EXPECT_EQ(reader.view.size, 5u);
  // Reads are little-endian and need no alignment: offset 1 takes bytes 2, 3, 4, 5. Offset 2 would
  // need a sixth byte, so it throws.
  EXPECT_EQ(reader.view.u32(1), 0x05040302u);
  EXPECT_THROW(reader.view.u32(2), std::runtime_error);
  EXPECT_EQ(reader.instance, nullptr);
  EXPECT_EQ(reader.room, 1);
  EXPECT_EQ(reader.chunk_model, 1);
  EXPECT_TRUE(reader.visited.empty());
  EXPECT_EQ(reader.model_base, 0u);
  EXPECT_EQ(reader.object_table, 0u);
  EXPECT_EQ(reader.offset_zero_is_null, 0);
  EXPECT_EQ(reader.current_object, 0);
  EXPECT_EQ(reader.scene.clear_color, 0xff101010u);
  EXPECT_TRUE(reader.scene.triangles.empty());
  static_assert(!std::is_copy_constructible_v<AssetReader>);
  static_assert(!std::is_constructible_v<AssetReader, Bytes&&>);  // a temporary would dangle
}

TEST(AssetReader, VertexCacheIsOneZeroedAlignedBlock) {
  const Bytes bytes;
  AssetReader reader(bytes);
  // With 65536 entries, any 16-bit index falls inside the cache. The size does not depend on the
  // input, which is empty here.
  ASSERT_EQ(reader.vertex_cache.size(), 65536u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reader.vertex_cache.data()) % 32, 0u);
  for (std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{32767}, std::size_t{65535}}) {
    const CachedVertex& v = reader.vertex_cache[index];
    EXPECT_EQ(v.loaded, 0) << index;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 0.0f);
    EXPECT_EQ(v.nz, 0.0f);
  }
  // The entries checked above are samples; this sum covers the whole block, so a single entry
  // marked as loaded makes it nonzero.
  std::size_t loaded = 0;
  for (const CachedVertex& v : reader.vertex_cache) loaded += v.loaded;
  EXPECT_EQ(loaded, 0u);
}

TEST(AssetReader, VertexCacheSurvivesAcrossObjects) {
  // Objects of one model share the cache: an entry a vertex chunk wrote for
  // one object stays until a later chunk rewrites it, in the same block.
  const Bytes bytes;
  AssetReader reader(bytes);
  // The address is kept to show that neither switching objects nor rewriting entries reallocates
  // the cache, so pointers into it stay good.
  const CachedVertex* block = reader.vertex_cache.data();
  reader.current_object = 0;
  reader.vertex_cache[100 + 2] = CachedVertex{1, 2, 3, 0, 1, 0, 1};
  reader.current_object = 1;
  EXPECT_EQ(reader.vertex_cache[102].loaded, 1);
  EXPECT_EQ(reader.vertex_cache[102].y, 2.0f);
  reader.vertex_cache[102] = CachedVertex{4, 5, 6, 1, 0, 0, 1};
  EXPECT_EQ(reader.vertex_cache[102].x, 4.0f);
  EXPECT_EQ(reader.vertex_cache.data(), block);
  EXPECT_EQ(reader.vertex_cache.size(), 65536u);
}

TEST(AssetReader, SceneMovesOut) {
  const Bytes bytes;
  AssetReader reader(bytes);
  reader.scene.triangles.resize(3);
  Scene done = std::move(reader.scene);
  EXPECT_EQ(done.triangles.size(), 3u);
  // A moved-from vector is left empty by move construction, so the triangles are handed over and
  // not copied.
  EXPECT_TRUE(reader.scene.triangles.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
