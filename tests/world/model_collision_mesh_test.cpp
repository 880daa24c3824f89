// Model collision meshes from MLB files written byte by byte, the decoder's
// errors, and the segment test against a placed mesh: front faces only, the
// bounding sphere gate, partial triples, bad corner indices and the nearest
// crossing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "fixtures/expect.h"
#include "fixtures/mlb.h"
#include "world/model_collision_mesh.h"

namespace {

using namespace orvek;
using fixtures::build_mlb;
using fixtures::error_of;
using fixtures::MlbChunk;
using fixtures::MlbModel;

// A triangle in the plane y = 0 whose front faces up.
MlbChunk up_triangle() {
  MlbChunk c;
  // The sphere encloses the triangle: its far corners (10, 0, 0) and (0, 0, 10) lie sqrt(58),
  // about 7.62, from the centre (3, 0, 3), inside the radius of 8.
  c.centre[0] = 3;
  c.centre[2] = 3;
  c.radius = -8;  // stored negative; the mesh takes its absolute value
  c.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  // The winding decides which side is the front. With corners 0, 2, 1 the edges from corner 0 are
  // (0, 0, 10) and (10, 0, 0), and their cross product is (0, 100, 0), so the normal points up;
  // the order 0, 1, 2 would turn the triangle over.
  c.indices = {0, 2, 1};
  return c;
}

std::vector<ModelCollisionMesh> decode(const fixtures::Bytes& bytes) { return gkCollisionCheckL2MDL(bytes); }

TEST(GkCollisionCheckL2MDL, ReadsEveryNode) {
  MlbChunk square;
  square.centre[1] = 1.5f;
  square.radius = 4;
  square.vertices = {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
  square.indices = {0, 1, 2, 0, 2, 3};
  MlbModel model;
  // The empty node sits between two filled ones to show that it keeps its place in the result:
  // mesh i belongs to node i, so the square must come out at 2, not at 1.
  model.nodes = {up_triangle(), std::nullopt, square};
  const std::vector<ModelCollisionMesh> meshes = decode(build_mlb(model));
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].present, 1);
  EXPECT_EQ(meshes[0].centre.x, 3);
  EXPECT_EQ(meshes[0].centre.z, 3);
  EXPECT_EQ(meshes[0].radius, 8);
  ASSERT_EQ(meshes[0].vertices.size(), 3u);
  EXPECT_EQ(meshes[0].vertices[1].x, 10);
  EXPECT_EQ(meshes[0].indices, (std::vector<std::int16_t>{0, 2, 1}));
  EXPECT_EQ(meshes[1].present, 0);
  EXPECT_TRUE(meshes[1].vertices.empty());
  EXPECT_TRUE(meshes[1].indices.empty());
  EXPECT_EQ(meshes[2].present, 1);
  EXPECT_EQ(meshes[2].centre.y, 1.5f);
  EXPECT_EQ(meshes[2].vertices[2].z, 1);
  EXPECT_EQ(meshes[2].indices, (std::vector<std::int16_t>{0, 1, 2, 0, 2, 3}));
}

TEST(GkCollisionCheckL2MDL, NoChunkTableGivesAbsentMeshesWhateverByte3Holds) {
  // Both signs and zero are tried because byte 3 matters once a chunk table exists: in BadBytes
  // the value 0 with a table is an error, while here it must be ignored.
  for (std::int8_t byte3 : {std::int8_t{5}, std::int8_t{-1}, std::int8_t{0}}) {
    MlbModel model;
    model.nodes = {up_triangle(), up_triangle()};
    model.chunk_table = false;
    model.byte3 = byte3;
    const std::vector<ModelCollisionMesh> meshes = decode(build_mlb(model));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].present, 0);
    EXPECT_EQ(meshes[1].present, 0);
  }
  // A model of no nodes.
  MlbModel empty;
  EXPECT_TRUE(decode(build_mlb(empty)).empty());
}

TEST(GkCollisionCheckL2MDL, BadBytes) {
  // Each call builds its own model, so one edit cannot leak into the next case. The triangle is
  // node 1, behind an empty node, so the faults are met after a node has already been passed.
  const auto with = [](auto edit) {
    MlbModel model;
    model.nodes = {std::nullopt, up_triangle()};
    edit(model);
    return build_mlb(model);
  };
  fixtures::Bytes truncated = with([](MlbModel&) {});
  truncated.resize(truncated.size() - 1);
  fixtures::Bytes far_chunk = with([](MlbModel&) {});
  // The extra 3 selects the top byte of the little-endian offset, which makes it at least
  // 0x7F000000, far beyond the file.
  far_chunk[32 + 16 + 52 + 4 + 3] = 0x7F;  // node 1's chunk offset
  fixtures::Bytes nonfinite_radius = with([](MlbModel&) {});
  const std::uint32_t inf = 0x7F800000u;
  // The first chunk follows the two 52-byte nodes. Its radius, at +20, is overwritten in the
  // finished bytes with the bit pattern of infinity.
  const std::size_t chunk = 32 + 16 + 2 * 52;
  std::memcpy(&nonfinite_radius[chunk + 20], &inf, 4);
  struct Case {
    const char* name;
    fixtures::Bytes bytes;
    std::string error;
  } cases[] = {
      {"a chunk table with byte 3 not negative", with([](MlbModel& m) { m.byte3 = 0; }),
       "gkCollisionCheckL2MDL: MLB without chunk models"},
      {"no vertex list", with([](MlbModel& m) { m.nodes[1]->no_vertex_list = true; }),
       "gkCollisionCheckL2MDL: chunk model without vlist/plist"},
      {"no polygon list", with([](MlbModel& m) { m.nodes[1]->no_polygon_list = true; }),
       "gkCollisionCheckL2MDL: chunk model without vlist/plist"},
      {"a negative vertex count", with([](MlbModel& m) { m.nodes[1]->vertex_count = -3; }),
       "gkCollisionCheckL2MDL: negative vertex count"},
      {"a nonfinite vertex",
       with([](MlbModel& m) { m.nodes[1]->vertices[1][1] = std::numeric_limits<float>::quiet_NaN(); }),
       "nonfinite asset coordinate"},
      {"a nonfinite radius", nonfinite_radius, "nonfinite asset coordinate"},
      {"the last index cut off", truncated, "binary field outside asset: offset"},
      {"more triangles than the file holds", with([](MlbModel& m) { m.nodes[1]->triangle_count = 2; }),
       "binary field outside asset: offset"},
      {"more vertices than the file holds", with([](MlbModel& m) { m.nodes[1]->vertex_count = 300; }),
       "binary field outside asset: offset"},
      {"a chunk beyond the file", far_chunk, "binary relative offset outside asset: base"},
      {"a header cut short", fixtures::Bytes(10, 0), "binary field outside asset: offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = error_of([&] { decode(c.bytes); });
    // Only the start of the message is compared, because the bounds errors may go on with details
    // after the listed text. The full message is printed on failure.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

TEST(GkCollisionCheckL2MDL, SharedChunksCannotDecodeIntoGigabytes) {
  MlbChunk big;
  // The file stores this list once, but each sharing node gets a decoded copy. At 12 bytes a
  // vertex one copy is 393,204 bytes, so 200 nodes would need about 78 MB from a file of well
  // under 1 MB. The file size is therefore no bound on the memory used; 20 nodes, about 7.9 MB,
  // must still pass.
  big.vertices.assign(32767, {0, 0, 0});
  big.indices = {0, 1, 2};
  MlbModel model;
  model.nodes.assign(200, std::nullopt);
  model.nodes[0] = big;
  model.shared_chunk = 0;
  EXPECT_EQ(error_of([&] { decode(build_mlb(model)); }), "gkCollisionCheckL2MDL: model exceeds decode limit");
  // A few sharing nodes are fine.
  model.nodes.resize(20);
  EXPECT_EQ(decode(build_mlb(model)).size(), 20u);
}

// A mesh built in place, for the segment test.
ModelCollisionMesh mesh_of(std::vector<NJS_VECTOR> vertices, std::vector<std::int16_t> indices,
                           NJS_VECTOR centre = {3, 0, 3}, float radius = 8) {
  ModelCollisionMesh m;
  m.centre = centre;
  m.radius = radius;
  m.vertices = std::move(vertices);
  m.indices = std::move(indices);
  m.present = 1;
  return m;
}

const std::vector<NJS_VECTOR> kTriangle{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};

TEST(CollisionCheckModelSegment, Cases) {
  float identity[16];
  matrix_unit(identity);
  float moved[16];
  matrix_unit(moved);
  moved[12] = 100;
  const ModelCollisionMesh up = mesh_of(kTriangle, {0, 2, 1});
  // Two stacked triangles, the upper one listed second.
  std::vector<NJS_VECTOR> stacked = kTriangle;
  // The copies become vertices 3 to 5, so the upper triangle is indexed 3, 5, 4, the same winding
  // as 0, 2, 1 and also facing up.
  for (const NJS_VECTOR& v : kTriangle) stacked.push_back({v.x, 5, v.z});
  // Cases that miss differ in the step that rejects them. The line at (8, 8) passes about 7.07
  // from the centre, inside the radius of 8, and fails on the triangle, since 8 + 8 exceeds 10.
  // The line at (3, 0) against a radius of 2.99 fails on the sphere although it would cross the
  // triangle.
  struct Case {
    const char* name;
    ModelCollisionMesh mesh;
    const float* matrix;
    NJS_VECTOR start, end;
    // 0 means no crossing, 1 a crossing, 2 a corner index outside the vertices. A 2 does not
    // promise an untouched end point: when a good triple comes before the bad one, the end has
    // already moved to the crossing.
    int result;
    NJS_VECTOR end_after;
  } cases[] = {
      {"down through the front", up, identity, {2, 5, 2}, {2, -5, 2}, 1, {2, 0, 2}},
      {"up through the back", up, identity, {2, -5, 2}, {2, 5, 2}, 0, {2, 5, 2}},
      {"beside it", up, identity, {8, 5, 8}, {8, -5, 8}, 0, {8, -5, 8}},
      {"stopping short", up, identity, {2, 5, 2}, {2, 0.5f, 2}, 0, {2, 0.5f, 2}},
      {"the line exactly at the sphere's radius is tested",
       mesh_of(kTriangle, {0, 2, 1}, {0, 0, 0}, 3), identity, {3, 5, 0}, {3, -5, 0}, 1, {3, 0, 0}},
      {"the line beyond the sphere's radius",
       mesh_of(kTriangle, {0, 2, 1}, {0, 0, 0}, 2.99f), identity, {3, 5, 0}, {3, -5, 0}, 0, {3, -5, 0}},
      {"placed by the node matrix", up, moved, {102, 5, 2}, {102, -5, 2}, 1, {102, 0, 2}},
      {"the matrix moves it away", up, moved, {2, 5, 2}, {2, -5, 2}, 0, {2, -5, 2}},
      {"the current matrix when none is given", up, nullptr, {2, 5, 2}, {2, -5, 2}, 1, {2, 0, 2}},
      {"the nearer of two triangles", mesh_of(stacked, {0, 2, 1, 3, 5, 4}), identity, {2, 9, 2}, {2, -5, 2}, 1,
       {2, 5, 2}},
      {"fewer than three indices", mesh_of(kTriangle, {0, 2}), identity, {2, 5, 2}, {2, -5, 2}, 0, {2, -5, 2}},
      {"a trailing partial triple is ignored", mesh_of(kTriangle, {0, 2, 1, 99}), identity, {2, 5, 2}, {2, -5, 2}, 1,
       {2, 0, 2}},
      {"an index past the vertices", mesh_of(kTriangle, {0, 2, 3}), identity, {2, 5, 2}, {2, -5, 2}, 2, {2, -5, 2}},
      {"a negative index", mesh_of(kTriangle, {0, -1, 1}), identity, {2, 5, 2}, {2, -5, 2}, 2, {2, -5, 2}},
      {"a bad index after a crossing", mesh_of(kTriangle, {0, 2, 1, 0, 1, 7}), identity, {2, 5, 2}, {2, -5, 2}, 2,
       {2, 0, 2}},
      {"an absent mesh", ModelCollisionMesh{}, identity, {2, 5, 2}, {2, -5, 2}, 0, {2, -5, 2}},
      {"a zero-length segment", up, identity, {2, 0, 2}, {2, 0, 2}, 0, {2, 0, 2}},
  };
  // The case with a null matrix reads the current matrix, so it is set to identity first;
  // otherwise its result would depend on what ran earlier.
  matrix_unit(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The end point is passed in and out: a crossing pulls it back to the point hit. The copy
    // keeps the table entry unchanged.
    NJS_VECTOR end = c.end;
    EXPECT_EQ(collision_check_model_segment(c.start, end, c.mesh, c.matrix), c.result);
    EXPECT_NEAR(end.x, c.end_after.x, 1e-4f);
    EXPECT_NEAR(end.y, c.end_after.y, 1e-4f);
    EXPECT_NEAR(end.z, c.end_after.z, 1e-4f);
  }
}

TEST(CollisionCheckModelSegment, DecodedMeshes) {
  MlbModel model;
  model.nodes = {up_triangle()};
  const std::vector<ModelCollisionMesh> meshes = decode(build_mlb(model));
  float identity[16];
  matrix_unit(identity);
  // Runs decoder output through the segment test, so the winding and the radius stored as -8 must
  // both survive decoding in usable form. The segment from y = 1 to y = -1 crosses the plane
  // halfway, at y = 0.
  NJS_VECTOR end{1, -1, 1};
  EXPECT_EQ(collision_check_model_segment({1, 1, 1}, end, meshes[0], identity), 1);
  EXPECT_NEAR(end.y, 0, 1e-5f);
}

}  // namespace
