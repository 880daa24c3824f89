// The mirror step of the scene build and the triangle duplication it and
// the mirrored room and models use.
#include <gtest/gtest.h>

#include <vector>

#include "assets/player_asset.h"
#include "effects/effect_mirror_state.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "scene_build/build_state.h"
#include "scene_build/scene_build_steps.h"
#include "scene_build/scene_mirror.h"

namespace {

using namespace orvek;

// A triangle marked room geometry, player body or neither, tagged by colour.
SceneTriangle mirror_test_triangle(std::uint8_t room, std::uint8_t body, std::uint32_t tag) {
  SceneTriangle t;
  t.room = room;
  t.actor = body;
  t.color = tag;
  t.layer = 7;
  return t;
}

SceneAmbientRun mirror_test_run(std::uint64_t first) {
  SceneAmbientRun r;
  r.first_triangle = first;
  r.layer = 7;
  return r;
}

TEST(SceneMirror, TheRoomRangeIsCopiedToTheEndWithItsGroups) {
  Scene scene;
  for (std::uint32_t k = 0; k < 3; ++k) scene.triangles.push_back(mirror_test_triangle(1, 0, k));
  scene.triangles.push_back(mirror_test_triangle(0, 0, 3));
  // A group inside the range, one starting in it and reaching past it, one after it.
  scene.ambient_runs = {mirror_test_run(0), mirror_test_run(2), mirror_test_run(3)};
  scene.duplicate_triangles(0, 3, 4, 2, 4, 9);
  ASSERT_EQ(scene.triangles.size(), 7u);
  for (std::uint32_t k = 0; k < 3; ++k) {
    const SceneTriangle& copy = scene.triangles[4 + k];
    EXPECT_EQ(copy.color, k);
    EXPECT_EQ(copy.view, 2);
    EXPECT_EQ(copy.object_bank, 4);
    EXPECT_EQ(copy.layer, 9u);
    EXPECT_EQ(scene.triangles[k].view, 0);  // the originals stay
  }
  ASSERT_EQ(scene.ambient_runs.size(), 5u);
  // The old groups keep their first triangle: none starts at or after 4.
  EXPECT_EQ(scene.ambient_runs[0].first_triangle, 0u);
  EXPECT_EQ(scene.ambient_runs[2].first_triangle, 3u);
  EXPECT_EQ(scene.ambient_runs[3].first_triangle, 4u);
  EXPECT_EQ(scene.ambient_runs[4].first_triangle, 6u);
  EXPECT_EQ(scene.ambient_runs[4].object_bank, 4);
  EXPECT_EQ(scene.ambient_runs[4].layer, 9u);

  // A model's copy right after it moves the groups behind it; a negative
  // class keeps the copied one; an empty range does nothing.
  Scene model;
  for (std::uint32_t k = 0; k < 4; ++k) model.triangles.push_back(mirror_test_triangle(0, 0, k));
  model.ambient_runs = {mirror_test_run(1), mirror_test_run(3)};
  model.duplicate_triangles(1, 3, 3, 1, 0, -1);
  ASSERT_EQ(model.triangles.size(), 6u);
  EXPECT_EQ(model.triangles[3].color, 1u);
  EXPECT_EQ(model.triangles[4].color, 2u);
  EXPECT_EQ(model.triangles[5].color, 3u);
  EXPECT_EQ(model.triangles[3].layer, 7u);
  EXPECT_EQ(model.ambient_runs[1].first_triangle, 5u);
  EXPECT_EQ(model.ambient_runs[2].first_triangle, 3u);
  model.duplicate_triangles(2, 2, 2, 1, 0, -1);
  EXPECT_EQ(model.triangles.size(), 6u);
}

struct MirrorStep {
  fixtures::BareWorld bare;
  World& world = bare.world;
  PlayerAsset body{fixtures::sample_player_record(0), false};
  SceneBuildState state;
  NJS_PLANE kept = effect_mirror_state().plane;

  MirrorStep() {
    body.model_bytes.at(3) |= 0x80;  // shown in mirrors
    world.player_asset = &body;
    state.status_word = 0x100;
    effect_mirror_state().plane = {0, 0, -50, 0, 0, 1};  // the plane z = -50
  }
  ~MirrorStep() {
    effect_mirror_state().plane = kept;
    world.player_asset = nullptr;
  }
  // Room, body, object triangles in the given order of marks.
  Scene run(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& marks) {
    Scene scene;
    std::uint32_t tag = 0;
    for (const auto& [room, body_mark] : marks) scene.triangles.push_back(mirror_test_triangle(room, body_mark, tag++));
    state.mirror = scene_mirror_step(world, scene, state);
    return scene;
  }
};

TEST(SceneMirror, TheStepMirrorsTheBodyAndTheModelsAfterIt) {
  MirrorStep m;
  const Scene scene = m.run({{1, 0}, {0, 1}, {0, 1}, {0, 0}});
  EXPECT_TRUE(m.state.mirror);
  EXPECT_EQ(scene.mirror, 1);
  // Reflected in z = -50: z -> -100 - z.
  EXPECT_NEAR(scene.mirror_matrix[10], -1.0f, 1e-5f);
  EXPECT_NEAR(scene.mirror_matrix[14], -100.0f, 1e-3f);
  // room, body 1, body 2, copies of the body, the object, its copy.
  ASSERT_EQ(scene.triangles.size(), 7u);
  const std::uint32_t tags[7] = {0, 1, 2, 1, 2, 3, 3};
  const std::uint8_t views[7] = {0, 0, 0, 1, 1, 0, 1};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(scene.triangles[k].color, tags[k]) << k;
    EXPECT_EQ(scene.triangles[k].view, views[k]) << k;
  }
  EXPECT_TRUE(m.world.diagnostics.empty());
}

TEST(SceneMirror, ThePlayerOffTheMirrorOrOutOfOrderAndAPlaneThroughTheOrigin) {
  {
    // On a floor kept out of the mirror, only the object is copied.
    MirrorStep m;
    m.world.player_floor_flag = 1;
    EXPECT_EQ(m.run({{1, 0}, {0, 1}, {0, 0}}).triangles.size(), 4u);
  }
  {
    // Body triangles after an object: the body is still copied, the order
    // check reports, and nothing after the body is.
    MirrorStep m;
    const Scene scene = m.run({{1, 0}, {0, 1}, {0, 0}, {0, 1}});
    EXPECT_EQ(scene.triangles.size(), 5u);
    EXPECT_EQ(scene.triangles[2].view, 1);
    EXPECT_EQ(m.world.diagnostics.count(
                  "MdlPut:57 Spiegelaufruf: Spielerdreiecke nicht in der Folge Raum/Koerper/Objekte"),
              1u);
    EXPECT_EQ(scene.mirror, 1);
  }
  {
    // A plane through the origin: reported, no mirror, no copies.
    MirrorStep m;
    effect_mirror_state().plane = {0, 0, 0, 0, 0, 1};
    const Scene scene = m.run({{1, 0}, {0, 1}, {0, 0}});
    EXPECT_FALSE(m.state.mirror);
    EXPECT_EQ(scene.mirror, 0);
    EXPECT_EQ(scene.triangles.size(), 3u);
    EXPECT_EQ(m.world.diagnostics.count(
                  "njMirror: undefinierter Originalzweig (ps2_NaMatrix:1016, d bzw. vy+vz bitgleich +0)"),
              1u);
  }
  {
    // Without status flag 0x100 there is no mirror and no report.
    MirrorStep m;
    m.state.status_word = 0;
    EXPECT_EQ(m.run({{1, 0}, {0, 1}}).triangles.size(), 2u);
    EXPECT_FALSE(m.state.mirror);
    EXPECT_TRUE(m.world.diagnostics.empty());
  }
}

}  // namespace
