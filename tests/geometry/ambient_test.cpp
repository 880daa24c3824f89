// Ambient runs: how the colours of ambient material chunks reach triangles.
#include <gtest/gtest.h>

#include <array>

#include "assets/mdl_decode.h"
#include "assets/scene.h"
#include "decode_helpers.h"
#include "fixtures/mdl.h"

namespace {

using namespace geometry_test;
using namespace fixtures;
using orvek::Scene;
using orvek::SceneAmbientRun;
using orvek::SceneTriangle;
using Colour = std::array<float, 3>;

Colour ambient_of(const SceneTriangle& t) { return {t.ambient[0], t.ambient[1], t.ambient[2]}; }

SceneTriangle triangle(std::uint32_t layer, std::uint16_t object = 0, std::uint8_t room = 1) {
  SceneTriangle t;
  t.layer = layer;
  t.object = object;
  t.room = room;
  return t;
}

SceneAmbientRun run(std::uint64_t first, float level, std::uint32_t layer = 0, std::uint32_t object = 0,
                    std::uint8_t room = 1, std::uint8_t bank = 0) {
  SceneAmbientRun r;
  r.first_triangle = first;
  r.r = r.g = r.b = level;
  r.layer = layer;
  r.object = object;
  r.room = room;
  r.object_bank = bank;
  return r;
}

TEST(Ambient, DecodedRunsColourTheTrianglesAfterThem) {
  ByteWriter v;
  vertex_chunk(v, 34, 0, numbered_points(4));
  vertex_list_end(v);
  ByteWriter p;
  poly_strips(p, 64, 0, {strip_run(0, 3)});
  poly_material(p, 18, 4, 5, 0, 0x00336699);
  poly_strips(p, 64, 0, {strip_run(0, 4)});
  poly_end(p);
  Scene scene = orvek::decode_model_scene(build_chunk_mdl({MdlObject{.model = 0}}, {{v.take(), p.take()}}).bytes, 0,
                                          0, nullptr);
  ASSERT_EQ(scene.triangles.size(), 3u);
  EXPECT_EQ(ambient_of(scene.triangles[0]), (Colour{1, 1, 1}));
  EXPECT_FLOAT_EQ(scene.triangles[1].ambient[0], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(scene.triangles[1].ambient[1], 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(scene.triangles[1].ambient[2], 0x99 / 255.0f);
  EXPECT_EQ(ambient_of(scene.triangles[2]), ambient_of(scene.triangles[1]));
}

TEST(Ambient, LayersAreResolvedSeparatelyInLayerOrder) {
  Scene scene;
  // Triangles 0..3 in layers 8, 0, 8, 0.
  scene.triangles = {triangle(8), triangle(0), triangle(8), triangle(0)};
  // A run of layer 0 at triangle 2 applies to layer-0 triangle 3 only; a run
  // of layer 8 at triangle 1 applies to triangle 2 (and everything of layer 8
  // after it); layer 0 is walked before layer 8.
  scene.ambient_runs = {run(2, 0.5f, 0), run(1, 0.25f, 8)};
  const Colour last = scene.resolve_ambient({1, 1, 1}, nullptr, nullptr);
  EXPECT_EQ(ambient_of(scene.triangles[1]), (Colour{1, 1, 1}));
  EXPECT_EQ(ambient_of(scene.triangles[3]), (Colour{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ambient_of(scene.triangles[0]), (Colour{0.5f, 0.5f, 0.5f}));  // layer 8 starts with what layer 0 left
  EXPECT_EQ(ambient_of(scene.triangles[2]), (Colour{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(last, (Colour{0.25f, 0.25f, 0.25f}));
}

TEST(Ambient, RunsAtTheSameTriangleTakeEffectInListOrder) {
  Scene scene;
  scene.triangles = {triangle(0), triangle(0)};
  scene.ambient_runs = {run(1, 0.1f), run(1, 0.2f), run(2, 0.3f)};
  const Colour last = scene.resolve_ambient({0.9f, 0.9f, 0.9f}, nullptr, nullptr);
  EXPECT_EQ(ambient_of(scene.triangles[0]), (Colour{0.9f, 0.9f, 0.9f}));
  EXPECT_EQ(ambient_of(scene.triangles[1]), (Colour{0.2f, 0.2f, 0.2f}));
  EXPECT_EQ(last, (Colour{0.3f, 0.3f, 0.3f}));  // a run after the last triangle still counts
}

TEST(Ambient, LayerKeysCompareUnsigned) {
  Scene scene;
  scene.triangles = {triangle(0x80000000u), triangle(1)};
  scene.ambient_runs = {run(0, 0.5f, 1)};
  scene.resolve_ambient({1, 1, 1}, nullptr, nullptr);
  EXPECT_EQ(ambient_of(scene.triangles[1]), (Colour{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ambient_of(scene.triangles[0]), (Colour{0.5f, 0.5f, 0.5f}));  // the high layer comes last
}

TEST(Ambient, ListedObjectsKeepTheirOwnColour) {
  Scene scene;
  // Object 3 (listed), object 5 (not listed), object 3 + 32 (listed through bank 1).
  scene.triangles = {triangle(0, 3), triangle(0, 5), triangle(0, 3), triangle(0, 5), triangle(0, 3, 0)};
  SceneTriangle banked = triangle(0, 3);
  banked.object_bank = 1;
  scene.triangles.push_back(banked);
  scene.ambient_runs = {run(0, 0.4f, 0, 3),          // stored for object 3
                        run(0, 0.6f, 0, 5),          // object 5 is not listed: the current colour
                        run(2, 0.7f, 0, 3, 0),       // not room geometry: the current colour
                        run(5, 0.2f, 0, 3, 1, 1)};   // object 35, stored
  const std::vector<std::uint32_t> listed = {3, 35};
  const Colour last = scene.resolve_ambient({1, 1, 1}, nullptr, &listed);
  EXPECT_EQ(ambient_of(scene.triangles[0]), (Colour{0.4f, 0.4f, 0.4f}));
  EXPECT_EQ(ambient_of(scene.triangles[1]), (Colour{0.6f, 0.6f, 0.6f}));
  EXPECT_EQ(ambient_of(scene.triangles[2]), (Colour{0.4f, 0.4f, 0.4f}));
  EXPECT_EQ(ambient_of(scene.triangles[3]), (Colour{0.7f, 0.7f, 0.7f}));
  EXPECT_EQ(ambient_of(scene.triangles[4]), (Colour{0.7f, 0.7f, 0.7f}));  // not room geometry
  EXPECT_EQ(ambient_of(scene.triangles[5]), (Colour{0.2f, 0.2f, 0.2f}));
  EXPECT_EQ(last, (Colour{0.7f, 0.7f, 0.7f}));
  // A listed object without a stored colour takes the current one.
  Scene other;
  other.triangles = {triangle(0, 9)};
  other.ambient_runs = {run(0, 0.3f, 0, 1)};
  const std::vector<std::uint32_t> nine = {9};
  other.resolve_ambient({1, 1, 1}, nullptr, &nine);
  EXPECT_EQ(ambient_of(other.triangles[0]), (Colour{0.3f, 0.3f, 0.3f}));
}

}  // namespace
