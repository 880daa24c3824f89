// Basic models: mesh sets of triangles, quadrilaterals, polygons and strips,
// with materials, texture coordinates and normals; and the triangle limit that
// Basic and strip triangles share.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/mdl_decode.h"
#include "assets/mesh_decode.h"
#include "decode_helpers.h"
#include "fixtures/mdl.h"

namespace {

using namespace geometry_test;
using namespace fixtures;
using orvek::Scene;
using orvek::SceneTriangle;

constexpr std::uint16_t kTriangles = 0x0000, kQuads = 0x4000, kPolygons = 0x8000, kStrips = 0xC000;

BasicModelData numbered_model(std::vector<BasicMeshset> sets, int points = 8) {
  BasicModelData model;
  model.points = numbered_points(points);
  model.materials = {{0xff102030, 7, 0}, {0x80405060, 0x1234, (1u << 20) | (1u << 21)}};
  model.meshsets = std::move(sets);
  return model;
}

Scene decode_basic(const BasicModelData& model, MdlObject object = {}) {
  object.model = 0;
  MdlLayout mdl = build_basic_mdl({object}, {model});
  return orvek::decode_model_scene(mdl.bytes, 0, 0, nullptr);
}

std::vector<Corners> all_corners(const Scene& scene) {
  std::vector<Corners> out;
  for (const auto& t : scene.triangles) out.push_back(corners(t));
  return out;
}

TEST(BasicMesh, PolygonTypesBecomeTriangles) {
  struct Case {
    const char* name;
    BasicMeshset set;
    std::vector<Corners> expected;
  };
  const Case cases[] = {
      {"two triangles", {kTriangles, 2, {0, 1, 2, 3, 4, 5}, {}}, {{0, 1, 2}, {3, 4, 5}}},
      {"quadrilateral", {kQuads, 1, {0, 1, 2, 3}, {}}, {{0, 1, 2}, {0, 2, 3}}},
      {"polygon fan of five", {kPolygons, 1, {5, 0, 1, 2, 3, 4}, {}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
      {"reversed-length polygon is still a fan", {kPolygons, 1, {0x10000 - 4, 4, 3, 2, 1}, {}},
       {{4, 3, 2}, {4, 2, 1}}},
      {"strip of five", {kStrips, 1, {5, 0, 1, 2, 3, 4}, {}}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
      {"reversed strip of four", {kStrips, 1, {0x10000 - 4, 0, 1, 2, 3}, {}}, {{1, 0, 2}, {1, 2, 3}}},
      {"two strips", {kStrips, 2, {3, 0, 1, 2, 3, 5, 6, 7}, {}}, {{0, 1, 2}, {5, 6, 7}}},
  };
  for (const auto& c : cases) {
    Scene scene = decode_basic(numbered_model({c.set}));
    EXPECT_EQ(all_corners(scene), c.expected) << c.name;
  }
}

TEST(BasicMesh, MaterialFieldsAndTextureCoordinates) {
  BasicMeshset plain{kTriangles, 1, {0, 1, 2}, {}};
  BasicMeshset blended{static_cast<std::uint16_t>(kQuads | 1), 1, {0, 1, 2, 3}, {255, -255, 510, 0, 0, 127, 1, 2}};
  Scene scene = decode_basic(numbered_model({plain, blended}));
  ASSERT_EQ(scene.triangles.size(), 3u);
  const SceneTriangle& a = scene.triangles[0];
  EXPECT_EQ(a.color, 0xff102030u);
  EXPECT_EQ(a.texture, 7);
  EXPECT_EQ(a.textured, 0);
  EXPECT_EQ(a.blend_mode, 0u);
  EXPECT_EQ(a.room, 0);  // a model decode, not a room
  EXPECT_EQ(a.chunk, 0);
  EXPECT_EQ(a.strip_flags, -1);
  EXPECT_EQ(a.v[0].u, 0.0f);
  EXPECT_EQ(a.v[0].light_r, 1.0f);
  const SceneTriangle& b = scene.triangles[1];
  EXPECT_EQ(b.color, 0x80405060u);
  EXPECT_EQ(b.texture, 0x1234);
  EXPECT_EQ(b.textured, 1);
  EXPECT_EQ(b.blend_mode, 2u);
  // Quad corners 0, 1, 2 then 0, 2, 3; coordinates follow the stream.
  EXPECT_FLOAT_EQ(b.v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(b.v[0].v, -1.0f);
  EXPECT_FLOAT_EQ(b.v[1].u, 2.0f);
  EXPECT_FLOAT_EQ(b.v[2].v, 127.0f / 255.0f);
  const SceneTriangle& c = scene.triangles[2];
  EXPECT_FLOAT_EQ(c.v[2].u, 1.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.v[2].v, 2.0f / 255.0f);
}

TEST(BasicMesh, NormalsAreRotatedAndNormalised) {
  BasicModelData model = numbered_model({{kTriangles, 1, {0, 1, 2}, {}}});
  model.normals = {{0, 2, 0}, {3, 0, 4}, {0, 0, 0}, {}, {}, {}, {}, {}};
  MdlObject object;
  object.angle[2] = 0x4000;  // a quarter turn about z: x -> y, y -> -x
  object.scale = {5, 5, 5};
  Scene scene = decode_basic(model, object);
  ASSERT_EQ(scene.triangles.size(), 1u);
  const auto& v = scene.triangles[0].v;
  EXPECT_NEAR(v[0].nx, -1.0f, 1e-6);
  EXPECT_NEAR(v[0].ny, 0.0f, 1e-6);
  EXPECT_NEAR(v[1].nx, 0.0f, 1e-6);
  EXPECT_NEAR(v[1].ny, 0.6f, 1e-6);
  EXPECT_NEAR(v[1].nz, 0.8f, 1e-6);
  EXPECT_EQ(v[2].nx, 0.0f);  // a zero normal stays zero
  // Positions: scaled by 5, then turned.
  EXPECT_NEAR(v[1].x, -50.0f, 1e-4);
  EXPECT_NEAR(v[1].y, 5.0f, 1e-4);
  EXPECT_NEAR(v[1].z, 500.0f, 1e-4);
}

TEST(BasicMesh, NoNormalsGiveZero) {
  Scene scene = decode_basic(numbered_model({{kTriangles, 1, {0, 1, 2}, {}}}));
  EXPECT_EQ(scene.triangles[0].v[1].nx, 0.0f);
  EXPECT_EQ(scene.triangles[0].v[1].ny, 0.0f);
  EXPECT_EQ(scene.triangles[0].v[1].nz, 0.0f);
}

TEST(BasicMesh, Refusals) {
  struct Case {
    const char* name;
    BasicMeshset set;
    std::string error;
  };
  const Case cases[] = {
      {"material outside table", {2, 1, {0, 1, 2}, {}}, "Basic mesh material outside table"},
      {"polygon of two", {kPolygons, 1, {2, 0, 1}, {}}, "invalid Basic polygon length"},
      {"strip of zero", {kStrips, 1, {0}, {}}, "invalid Basic polygon length"},
      {"reversed length of two", {kStrips, 1, {0xFFFE, 0, 1}, {}}, "invalid Basic polygon length"},
      {"vertex outside table", {kTriangles, 1, {0, 1, 8}, {}}, "Basic polygon vertex outside table"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { decode_basic(numbered_model({c.set})); }), c.error) << c.name;
  }
  // A polygon stream that runs off the end of the file.
  MdlLayout mdl = build_basic_mdl({MdlObject{.model = 0}}, {numbered_model({{kTriangles, 1, {0, 1, 2}, {}}})});
  const std::size_t table = mdl.base + orvek::AssetView(mdl.bytes).u32(mdl.models[0] + 12);
  ByteWriter w;
  w.raw(mdl.bytes);
  w.put_u32(table + 4, static_cast<std::uint32_t>(mdl.bytes.size() - mdl.base));
  EXPECT_EQ(error_of([&] { orvek::decode_model_scene(w.bytes(), 0, 0, nullptr); }),
            "binary field outside asset: offset " + std::to_string(mdl.bytes.size()) + ", bytes 2, asset size " +
                std::to_string(mdl.bytes.size()));
}

TEST(BasicMesh, PointTableMustFit) {
  BasicModelData model = numbered_model({{kTriangles, 1, {0, 1, 2}, {}}});
  MdlLayout mdl = build_basic_mdl({MdlObject{.model = 0}}, {model});
  // nbPoint claims two billion points (bit 31 is ignored, so 0x7fffffff).
  ByteWriter w;
  w.raw(mdl.bytes);
  w.put_u32(mdl.models[0] + 8, 0xFFFFFFFFu);
  EXPECT_EQ(error_of([&] { orvek::decode_model_scene(w.bytes(), 0, 0, nullptr); })
                .rfind("binary field outside asset: offset ", 0),
            0u);
  // Bit 31 alone changes nothing.
  w.put_u32(mdl.models[0] + 8, 0x80000008u);
  EXPECT_EQ(orvek::decode_model_scene(w.bytes(), 0, 0, nullptr).triangles.size(), 1u);
}

// The 2,000,000-triangle limit, shared by chunk strips and Basic polygons. One
// pre-filled scene (half a gigabyte of triangles) serves every case.
TEST(TriangleLimit, StripAndBasicTrianglesShareIt) {
  const std::uint64_t limit = orvek::kMaxSceneTriangles;
  ASSERT_EQ(limit, 2000000u);
  std::vector<SceneTriangle> storage;
  storage.reserve(limit);

  // Strips: the 2,000,000th triangle goes in, the next does not.
  ByteWriter p;
  poly_strips(p, 65, 0, {strip_run(0, 4)});  // two triangles
  poly_end(p);
  const ChunkFile strip_file = chunk_file(vertex_list_of(numbered_points(4)), p.take());
  orvek::AssetReader strips(strip_file.bytes);
  strips.model_base = 0;
  strips.scene.triangles = std::move(storage);
  strips.scene.triangles.resize(limit - 1);
  EXPECT_EQ(error_of([&] { orvek::decode_chunk_model(strips, 0, kIdentity); }), "room triangle limit exceeded");
  EXPECT_EQ(strips.scene.triangles.size(), limit);
  storage = std::move(strips.scene.triangles);

  // Basic: a quadrilateral (two triangles) meets the same limit.
  MdlLayout quad = build_basic_mdl({MdlObject{.model = 0}}, {numbered_model({{kQuads, 1, {0, 1, 2, 3}, {}}})});
  orvek::AssetReader basic(quad.bytes);
  basic.scene.triangles = std::move(storage);
  basic.scene.triangles.resize(limit - 1);
  EXPECT_EQ(error_of([&] { orvek::decode_mdl(basic, 0); }), "room triangle limit exceeded");
  EXPECT_EQ(basic.scene.triangles.size(), limit);
  storage = std::move(basic.scene.triangles);

  // A model of under two megabytes whose 65535 mesh sets all name one
  // 32767-vertex strip would otherwise ask for over two billion triangles.
  BasicModelData model;
  model.points = numbered_points(3);
  model.materials = {{}};
  BasicMeshset huge{kStrips, 1, {}, {}};
  huge.stream.push_back(0x7FFF);
  for (int k = 0; k < 0x7FFF; ++k) huge.stream.push_back(static_cast<std::uint16_t>(k % 3));
  model.meshsets.assign(1, huge);
  MdlLayout mdl = build_basic_mdl({MdlObject{.model = 0}}, {model});
  // The mesh set table is the last thing in the file: repeat its one entry
  // until there are 65535 mesh sets.
  const std::size_t table = mdl.base + orvek::AssetView(mdl.bytes).u32(mdl.models[0] + 12);
  ASSERT_EQ(table + 24, mdl.bytes.size());
  const Bytes entry(mdl.bytes.begin() + table, mdl.bytes.end());
  ByteWriter hostile;
  hostile.raw(mdl.bytes);
  for (int s = 1; s < 0xFFFF; ++s) hostile.raw(entry);
  hostile.put_u16(mdl.models[0] + 20, 0xFFFF);
  EXPECT_LT(hostile.size(), 2000000u);
  orvek::AssetReader reader(hostile.bytes());
  reader.scene.triangles = std::move(storage);
  reader.scene.triangles.resize(limit - 100000);  // leaves room for three of its mesh sets
  EXPECT_EQ(error_of([&] { orvek::decode_mdl(reader, 0); }), "room triangle limit exceeded");
  EXPECT_EQ(reader.scene.triangles.size(), limit);
}

}  // namespace
