/*
 * Checks how shadow geometry is loaded, using models that fixtures build in memory. A ShadowModel
 * is encoded to bytes, wrapped as the second group of an effect file and passed to
 * orvek::load_shadow_geometry; the pieces or the error text that come back are then compared. The
 * tests start with valid models, go on to single damaged fields and end with damage to raw bytes
 * of the file. Error texts are compared whole, so rewording a message in the loader breaks these
 * tests.
 */
#include "world/shadow_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/shadow_model.h"

namespace {

using fixtures::error_of;
using fixtures::ShadowModel;
using fixtures::ShadowNode;
using fixtures::ShadowTriangleChunk;
using fixtures::ShadowVertexChunk;
using orvek::Bytes;
using orvek::ShadowGeometry;

// The common effect file around a shadow model: a first group of 24 bytes,
// the model, two more groups and no textures.
Bytes effect_file(const Bytes& model) { return fixtures::common_effect_file({Bytes(24, 0x11), model, Bytes(3, 7), Bytes(1, 13)}, {}); }

std::vector<ShadowGeometry> load(const ShadowModel& model) {
  return orvek::load_shadow_geometry(effect_file(fixtures::shadow_model(model)));
}

// A valid node for the tests to change: one triangle over three points, with the first index left
// at its default, so indices 0 to 2 are loaded and 3 is not. The centre has three different
// values, so swapped axes would show.
ShadowNode triangle_node() {
  ShadowNode node;
  node.center = {1.0f, 2.0f, 3.0f};
  node.radius = 4.0f;
  ShadowVertexChunk v;
  v.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  node.vertices = v;
  ShadowTriangleChunk t;
  t.triangles = {{0, 1, 2}};
  node.triangles = t;
  return node;
}

TEST(ShadowGeometry, SampleModelGivesOnePiecePerNode) {
  const std::vector<ShadowGeometry> pieces = load(fixtures::sample_shadow_model());
  // Fatal, because the lines below index up to pieces[2] and would read past the end of a shorter
  // vector.
  ASSERT_EQ(pieces.size(), 3u);
  // Three boxes: 8 corners and 12 triangles each, indices as stored.
  EXPECT_EQ(pieces[0].vertices.size(), 24u);
  EXPECT_EQ(pieces[0].vertices[7].x, 1.0f);
  EXPECT_EQ(pieces[0].vertices[7].y, 0.6f);
  EXPECT_EQ(pieces[0].vertices[6].x, -1.0f);
  EXPECT_EQ(pieces[0].vertices[23].x, 0.6f);
  ASSERT_EQ(pieces[0].triangles.size(), 36u);
  EXPECT_EQ(pieces[0].triangles[11], (std::array<std::uint32_t, 3>{1, 3, 7}));
  // The last triangle of the third box, whose corners start at 16: 17, 19, 23 is 1, 3, 7 of the
  // first box plus 16.
  EXPECT_EQ(pieces[0].triangles[35], (std::array<std::uint32_t, 3>{17, 19, 23}));
  EXPECT_EQ(pieces[0].center.y, 0.0f);
  EXPECT_EQ(pieces[0].radius, 1.5f);
  // A node without a model: empty, centre and radius 0.
  EXPECT_TRUE(pieces[1].vertices.empty());
  EXPECT_TRUE(pieces[1].triangles.empty());
  EXPECT_EQ(pieces[1].center.x, 0.0f);
  EXPECT_EQ(pieces[1].center.z, 0.0f);
  EXPECT_EQ(pieces[1].radius, 0.0f);
  // Vertices loaded from index 2, triangles with one user word each:
  // indices are rebased to the node's own vertices.
  ASSERT_EQ(pieces[2].vertices.size(), 4u);
  EXPECT_EQ(pieces[2].vertices[3].z, 2.0f);
  ASSERT_EQ(pieces[2].triangles.size(), 4u);
  // With 2 as the first loaded index, 0, 1, 2 stands for stored indices 2, 3, 4.
  EXPECT_EQ(pieces[2].triangles[0], (std::array<std::uint32_t, 3>{0, 1, 2}));
  EXPECT_EQ(pieces[2].triangles[3], (std::array<std::uint32_t, 3>{1, 3, 2}));
  EXPECT_EQ(pieces[2].radius, 2.5f);
}

TEST(ShadowGeometry, BaseMovesEveryOffset) {
  ShadowModel model;
  model.base = 40;
  model.nodes = {triangle_node()};
  const std::vector<ShadowGeometry> pieces = load(model);
  ASSERT_EQ(pieces.size(), 1u);
  // The triangle and the centre must come out as with no base, which shows that the offsets
  // leading to both were resolved against it.
  EXPECT_EQ(pieces[0].triangles.size(), 1u);
  EXPECT_EQ(pieces[0].center.z, 3.0f);
}

TEST(ShadowGeometry, UserWordsWidenEachTriangle) {
  ShadowNode node = triangle_node();
  // Gives index 3 a loaded vertex, which the second and third triangles below use.
  node.vertices->points.push_back({2, 2, 2});
  node.triangles->triangles = {{0, 1, 2}, {1, 3, 2}, {3, 0, 1}};
  // The extra words lie between one triangle and the next, so a wrong stride leaves the first
  // triangle intact and shows up in later ones. That is why the last one is compared.
  for (std::uint8_t pairs : {0, 1, 2, 3}) {
    node.triangles->user_pairs = pairs;
    ShadowModel model;
    model.nodes = {node};
    const std::vector<ShadowGeometry> pieces = load(model);
    // The cast makes the message show a number; a std::uint8_t would be streamed as a character.
    ASSERT_EQ(pieces[0].triangles.size(), 3u) << int(pairs);
    EXPECT_EQ(pieces[0].triangles[2], (std::array<std::uint32_t, 3>{3, 0, 1})) << int(pairs);
  }
}

TEST(ShadowGeometry, MalformedModelsThrowTheirTexts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    // Changes one aspect of a valid model. std::function is needed since one of the lambdas
    // captures nan, while a plain function pointer takes only lambdas without captures.
    std::function<void(ShadowModel&)> damage;
    std::string error;
  } cases[] = {
      {"magic", [](ShadowModel& m) { m.magic[2] = 'X'; }, "shadow: expected chunk MDL"},
      {"flag bit 7", [](ShadowModel& m) { m.flag_byte = 0x7F; }, "shadow: expected chunk MDL"},
      {"vertex type", [](ShadowModel& m) { m.nodes[0].vertices->type = 0x23; }, "shadow: unsupported modifier vertex chunk"},
      {"first 0xFFFF count 2",
       [](ShadowModel& m) {
         // Two vertices from 0xFFFF would need indices 65535 and 65536, and the second does not
         // fit in 16 bits. With a count of 1, as in the next case, the last index is 65535 and
         // loads.
         m.nodes[0].vertices->first = 0xFFFF;
         m.nodes[0].vertices->points.resize(2);
         // Without this the triangle 0, 1, 2 would refer to vertices that are not loaded at
         // 0xFFFF.
         m.nodes[0].triangles.reset();
       },
       "shadow: vertex index range"},
      {"first 0xFFFF count 1 fits",
       [](ShadowModel& m) {
         m.nodes[0].vertices->first = 0xFFFF;
         m.nodes[0].vertices->points.resize(1);
         m.nodes[0].triangles.reset();
       },
       "(no error)"},
      {"vertex size short of the count", [](ShadowModel& m) { m.nodes[0].vertices->size_words = 9; },
       "shadow: truncated modifier vertices"},
      {"vertex size 0", [](ShadowModel& m) { m.nodes[0].vertices->size_words = 0; }, "shadow: truncated modifier vertices"},
      {"vertex count beyond the size", [](ShadowModel& m) { m.nodes[0].vertices->count = 4; },
       "shadow: truncated modifier vertices"},
      {"vertex NaN", [](ShadowModel& m) { m.nodes[0].vertices->nan_at = 2; }, "nonfinite asset coordinate"},
      {"centre NaN", [nan](ShadowModel& m) { m.nodes[0].center[1] = nan; }, "nonfinite asset coordinate"},
      {"radius infinite", [](ShadowModel& m) { m.nodes[0].radius = std::numeric_limits<float>::infinity(); },
       "nonfinite asset coordinate"},
      {"triangle type", [](ShadowModel& m) { m.nodes[0].triangles->type = 0x39; }, "shadow: unsupported modifier polygon chunk"},
      {"triangle size short", [](ShadowModel& m) { m.nodes[0].triangles->size_units = 3; }, "shadow: truncated modifier triangles"},
      {"triangle size 0", [](ShadowModel& m) { m.nodes[0].triangles->size_units = 0; }, "shadow: truncated modifier triangles"},
      {"triangle count beyond the size", [](ShadowModel& m) { m.nodes[0].triangles->count = 2; },
       "shadow: truncated modifier triangles"},
      {"index = first + count", [](ShadowModel& m) { m.nodes[0].triangles->triangles[0][2] = 3; },
       "shadow: unloaded modifier vertex"},
      {"index below first",
       [](ShadowModel& m) {
         // The three points now load as 1 to 3, so the 0 in the triangle lies just below the
         // range, while 1 and 2 stay valid.
         m.nodes[0].vertices->first = 1;
         m.nodes[0].triangles->triangles[0] = {1, 2, 0};
       },
       "shadow: unloaded modifier vertex"},
      {"triangles without vertices", [](ShadowModel& m) { m.nodes[0].vertices.reset(); }, "shadow: unloaded modifier vertex"},
      {"no triangles", [](ShadowModel& m) { m.nodes[0].triangles.reset(); }, "(no error)"},
  };
  for (const auto& c : cases) {
    ShadowModel model;
    model.nodes = {triangle_node()};
    // Each case damages a fresh model, so no change carries over to the next.
    c.damage(model);
    EXPECT_EQ(error_of([&] { load(model); }), c.error) << c.name;
  }
}

TEST(ShadowGeometry, GroupsAndOffsetsOutsideTheirBytes) {
  ShadowModel model;
  model.nodes = {triangle_node()};
  const Bytes shadow = fixtures::shadow_model(model);

  // The first group claims more bytes than the file holds.
  Bytes file = effect_file(shadow);
  // Group lengths are four bytes, low byte first. Bytes 2 and 3 stay 0, which gives 65535, and the
  // data would start at offset 4.
  file[0] = 0xFF;
  file[1] = 0xFF;
  EXPECT_EQ(error_of([&] { orvek::load_shadow_geometry(file); }),
            "binary field outside asset: offset 4, bytes 65535, asset size " + std::to_string(file.size()));

  // The second group claims more bytes than follow it.
  file = effect_file(shadow);
  // The first group takes 4 + 24 bytes, so the second length is at 28 and its data at 32. Three
  // bytes of 0xFF make 16777215. The file was rebuilt above because the damaged first length would
  // fail earlier.
  file[28] = 0xFF;
  file[29] = 0xFF;
  file[30] = 0xFF;
  EXPECT_EQ(error_of([&] { orvek::load_shadow_geometry(file); }),
            "binary field outside asset: offset 32, bytes 16777215, asset size " + std::to_string(file.size()));

  // Offsets are bounded by the model group, not by the file: a node table
  // that lies just past the group fails although the file goes on.
  Bytes cut = shadow;
  // The 52 bytes read from here have only 16 left in the group, so they run 36 bytes over its end.
  const std::uint32_t past = static_cast<std::uint32_t>(cut.size() - 16);
  // Stores the offset low byte first in bytes 12 to 15 of the model.
  for (int k = 0; k < 4; ++k) cut[12 + k] = static_cast<std::uint8_t>(past >> (8 * k));
  EXPECT_EQ(error_of([&] { orvek::load_shadow_geometry(effect_file(cut)); }),
            "binary field outside asset: offset " + std::to_string(cut.size() - 16) + ", bytes 52, asset size " +
                std::to_string(cut.size()));

  // Two bytes cannot hold even the first four-byte length.
  EXPECT_EQ(error_of([] { orvek::load_shadow_geometry(Bytes{1, 0}); }), "binary field outside asset: offset 0, bytes 4, asset size 2");
}

}  // namespace
