/*
 * Turns small in-memory model descriptions into bytes, parses those into morph objects and checks
 * stream lookup, vertex reads and blending between two shapes. A parsed object holds one stream
 * offset per node, with -1 where the node offers nothing to morph. The offsets are compared with
 * positions the fixtures work out from the same description. Blending takes two objects built from
 * the same node tree at different scales. Truncated vertices or a short node table fail while
 * parsing, whereas a bad index or a nonfinite coordinate fails when the vertex is read.
 */
#include "assets/morph_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/player_record_bytes.h"

namespace {

using namespace orvek;
using fixtures::MeshModel;
using fixtures::MeshNode;
using fixtures::MeshVertex;

// Links are indices into the model's node list, with -1 for none. Flags are not a parameter, so a
// hidden node gets its flag after this call.
MeshNode meshed(std::vector<MeshVertex> vertices, int child = -1, int sibling = -1) {
  MeshNode n;
  n.mesh = true;
  n.vertices = std::move(vertices);
  n.child = child;
  n.sibling = sibling;
  return n;
}

// Node 0: no model; node 1: three vertices; node 2: two vertices; node 3: hidden (flag 8) with one vertex.
MeshModel four_nodes(float scale) {
  // The scale multiplies a single component in four of the vertices and leaves the rest equal, so
  // two scales give both changing and equal components to blend. Vertex 0 of node 1 has x 1 at
  // scale 1 and x 3 at scale 3, while its y stays 2.
  MeshModel m;
  m.nodes.resize(4);
  m.nodes[0].child = 1;
  m.nodes[1] = meshed({{1 * scale, 2, 3, 0, 0, 1}, {4, 5 * scale, 6, 0, 1, 0}, {7, 8, 9 * scale, 1, 0, 0}}, -1, 2);
  m.nodes[2] = meshed({{-1, -2, -3 * scale, 0, 0, -1}, {0, 0, 0, 0, -1, 0}}, -1, 3);
  m.nodes[3] = meshed({{5, 5, 5, 0, 0, 1}});
  m.nodes[3].flags = 8;
  return m;
}

TEST(MorphObject, LocatesStreamsPerNode) {
  const Bytes bytes = fixtures::mdl_block(four_nodes(1));
  const MorphObject object = make_morph_object(bytes, 4, nullptr);
  ASSERT_EQ(object.streams.size(), 4u);
  EXPECT_EQ(object.streams[0], -1);  // no model
  // A stream offset lies 64 bytes ahead of the node's first vertex, hence the addition before
  // comparing.
  EXPECT_EQ(object.streams[1] + 64, std::int64_t(fixtures::mesh_vertex_offset(four_nodes(1), 1, 0)));
  EXPECT_EQ(object.streams[2] + 64, std::int64_t(fixtures::mesh_vertex_offset(four_nodes(1), 2, 0)));
  EXPECT_EQ(object.streams[3], -1);  // hidden
  EXPECT_EQ(object.vertex_count(1), 3);
  const MorphVertex v = object.vertex(1, 2);
  EXPECT_EQ(v.position.z, 9.0f);
  EXPECT_EQ(v.normal.x, 1.0f);

  // Given flags replace the stored ones: node 3 shown, node 1 hidden.
  const std::vector<std::uint32_t> flags = {0, 8, 0, 0};
  const MorphObject reflagged = make_morph_object(bytes, 4, &flags);
  EXPECT_EQ(reflagged.streams[1], -1);
  EXPECT_GE(reflagged.streams[3], 0);
  // A flag list too short for a node leaves that node's stored flags.
  const std::vector<std::uint32_t> short_flags = {0};
  EXPECT_EQ(make_morph_object(bytes, 4, &short_flags).streams[3], -1);
}

TEST(MorphObject, AccessFailures) {
  const Bytes bytes = fixtures::mdl_block(four_nodes(1));
  const MorphObject object = make_morph_object(bytes, 4, nullptr);
  struct Case {
    const char* name;
    std::uint64_t node, vertex;
    const char* error;
  };
  // The indices are the first invalid ones: node 4 of four nodes, and vertex 3 of a node that has
  // three.
  const Case cases[] = {
      {"node without stream", 0, 0, "morph object has no vertex stream"},
      {"node beyond the streams", 4, 0, "morph object has no vertex stream"},
      {"vertex at the count", 1, 3, "morph vertex outside object stream"},
  };
  for (const Case& c : cases) {
    try {
      object.vertex(c.node, c.vertex);
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
  }
  Bytes nan_bytes = bytes;
  // Four bytes past the start of vertex 1 skips x and lands on y.
  const std::size_t at = fixtures::mesh_vertex_offset(four_nodes(1), 2, 1) + 4;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(nan_bytes.data() + at, &nan, 4);
  // Parsing must accept the NaN, because coordinates are checked only when a vertex is read.
  const MorphObject broken = make_morph_object(nan_bytes, 4, nullptr);
  // The inner catch checks the text and rethrows. Without the rethrow the macro would see no
  // exception and fail.
  EXPECT_THROW(
      {
        try {
          broken.vertex(2, 1);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "nonfinite asset coordinate");
          throw;
        }
      },
      std::runtime_error);
}

TEST(MorphObject, StreamsMustLieInsideTheBytes) {
  Bytes bytes = fixtures::mdl_block(four_nodes(1));
  const std::size_t vertex = fixtures::mesh_vertex_offset(four_nodes(1), 2, 0);
  // Cut the model inside node 2's vertices: its stream is no longer whole.
  bytes.resize(vertex + 8);
  EXPECT_THROW(make_morph_object(bytes, 4, nullptr), std::runtime_error);
  // A node table too short for the given node count.
  const Bytes whole = fixtures::mdl_block(four_nodes(1));
  try {
    make_morph_object(whole, 5000, nullptr);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // rfind with position 0 is a prefix test; the offset that follows is left open.
    EXPECT_EQ(std::string(e.what()).rfind("binary field outside asset: offset ", 0), 0u) << e.what();
  }
}

TEST(MorphObject, BlendsTowardsTheSecondShape) {
  const Bytes a_bytes = fixtures::mdl_block(four_nodes(1));
  const Bytes b_bytes = fixtures::mdl_block(four_nodes(3));
  const MorphObject a = make_morph_object(a_bytes, 4, nullptr);
  const MorphObject b = make_morph_object(b_bytes, 4, nullptr);
  struct Case {
    float t;
    float x;  // node 1 vertex 0: x goes from 1 to 3
  };
  // The last weight is 1000 thousandths: 0.001f * 1000.0f rounds to exactly 1.0f, so the target
  // value 3 must be hit without error.
  for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 3.0f}, Case{0.5f, 2.0f}, Case{0.001f * 1000.0f, 3.0f}}) {
    const MorphVertex v = a.blend_vertex(1, b, 1, 0, c.t);
    EXPECT_EQ(v.position.x, c.x) << c.t;
    EXPECT_EQ(v.position.y, 2.0f) << "equal components are taken from the first shape";
  }
  const std::optional<MorphVertex> delta = a.blend_delta(b, 2, 0, 1.0f);
  ASSERT_TRUE(delta);
  // The result is the blended vertex and not a difference: z goes from -3 to -9, where a
  // difference would read -6.
  EXPECT_EQ(delta->position.z, -9.0f);
  EXPECT_FALSE(a.blend_delta(b, 0, 0, 1.0f)) << "no stream";

  // A target whose node has a different vertex count leaves that node unmorphed.
  MeshModel other = four_nodes(2);
  other.nodes[2].vertices.pop_back();
  const Bytes c_bytes = fixtures::mdl_block(other);
  const MorphObject c = make_morph_object(c_bytes, 4, nullptr);
  EXPECT_FALSE(a.blend_delta(c, 2, 0, 1.0f));
  // Counts are compared node by node, so node 1 still blends although node 2 does not.
  EXPECT_TRUE(a.blend_delta(c, 1, 0, 1.0f));
}

TEST(MorphObject, EqualComponentsKeepTheirSign) {
  MeshModel negative = four_nodes(1);
  negative.nodes[1].vertices[0].nx = -0.0f;
  const Bytes a_bytes = fixtures::mdl_block(negative);
  const MorphObject a = make_morph_object(a_bytes, 4, nullptr);
  // Plain interpolation would lose the sign: -0 - -0 is +0, and -0 + 0 * 0.5 is +0. Equal
  // components must therefore be copied. The check uses signbit because -0.0f == 0.0f holds.
  const MorphVertex v = a.blend_vertex(1, a, 1, 0, 0.5f);
  EXPECT_TRUE(std::signbit(v.normal.x));
}

}  // namespace
