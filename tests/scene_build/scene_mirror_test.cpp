// The mirror step of the scene build and the triangle duplication it and
// the mirrored room and models use.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "effects/effect_mirror_state.h"
#include "fixtures/bare_world.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_players.h"
#include "scene_build/build_state.h"
#include "scene_build/scene_build_steps.h"
#include "scene_build/scene_mirror.h"
#include "render/scene_raster.h"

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

// A flat-coloured room on one side of the plane z = 5, the player's body
// (green) and an object (blue) standing in it, mirrored by the scene build's
// step and its room copy and drawn from a camera on the plane looking along
// it (down -x, the room on the picture's right): PIL finds the picture's
// left half the right half flipped, the body's copy included. With the
// player on a floor kept out of the mirror the picture loses the body's copy
// and nothing else: the right half and the object's copy stay, and every
// changed pixel was the copy's. (A plane through the origin, or one whose
// normal lies along x, has no reflection matrix: hence z = 5 and not x = 0.)
TEST(SceneMirror, APlaneThroughTheCameraShowsTheRoomFlippedAndThePlayerFloorDropsOnlyTheBodysCopy) {
  // Corners given across the picture (a, from the plane), down (y) and in
  // depth (d): the world point (-d, y, 5 + a).
  const auto corner = [](float a, float y, float d) {
    SceneVertex v;
    v.x = -d, v.y = y, v.z = 5 + a;
    return v;
  };
  const auto quad = [&](std::vector<SceneTriangle>& out, std::array<SceneVertex, 4> c, std::uint8_t room,
                        std::uint8_t body, std::uint32_t color) {
    for (const auto& [i, j, k] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
      SceneTriangle t = mirror_test_triangle(room, body, color);
      t.v[0] = c[i], t.v[1] = c[j], t.v[2] = c[k];
      out.push_back(t);
    }
  };
  std::vector<SceneTriangle> base;
  quad(base, {corner(0, 20, 20), corner(75, 20, 20), corner(75, 20, 200), corner(0, 20, 200)}, 1, 0, 0xFF806040u);
  quad(base, {corner(75, -40, 20), corner(75, 20, 20), corner(75, 20, 200), corner(75, -40, 200)}, 1, 0, 0xFF5060A0u);
  quad(base, {corner(10, -10, 60), corner(25, -10, 60), corner(25, 20, 60), corner(10, 20, 60)}, 0, 1, 0xFF00C000u);
  quad(base, {corner(40, 0, 90), corner(55, 0, 90), corner(55, 20, 90), corner(40, 20, 90)}, 0, 0, 0xFF0000C0u);

  fixtures::TempDir dir;
  const auto picture = [&](std::uint8_t player_floor_flag, const std::string& name) {
    MirrorStep m;
    effect_mirror_state().plane = {0, 0, 5, 0, 0, 1};  // the plane z = 5
    m.world.player_floor_flag = player_floor_flag;
    Scene scene;
    scene.triangles = base;
    EXPECT_TRUE(scene_mirror_step(m.world, scene, m.state));
    mirror_room_geometry(m.world, scene, m.state);
    EXPECT_TRUE(m.world.diagnostics.empty());
    // The camera at (0, 0, 5), on the plane: view x = z - 5, view z = -x.
    const std::array<float, 16> view{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -5, 0, 0, 1};
    SceneRaster raster(640, 480);
    raster.render_view(scene, view, 300.0f, 300.0f, false, {}, 1.0f, 1000.0f, 640.0f, 480.0f);
    const auto path = dir.path() / name;
    write_screenshot(raster, path);
    return path.string();
  };
  const std::string shown = picture(0, "shown.bmp"), kept_out = picture(1, "kept_out.bmp");
  const fixtures::ProgramResult judge = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys, numpy as np\n"
       "from PIL import Image\n"
       "a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])\n"
       "green = lambda im: (im[..., 1] > 60) & (im[..., 0] < 20) & (im[..., 2] < 20)\n"
       "blue = lambda im: (im[..., 2] > 60) & (im[..., 0] < 20) & (im[..., 1] < 20)\n"
       "left, right = a[:, :320], a[:, 320:]\n"
       "flipped = (left == right[:, ::-1]).all(axis=2).mean()\n"
       "gl, gr = green(left).sum(), green(right).sum()\n"
       "changed = (a != b).any(axis=2)\n"
       "print(flipped > 0.995, gr > 500 and abs(int(gl) - int(gr)) <= 0.02 * gr,\n"
       "      (b[:, 320:] == right).all(), not green(b[:, :320]).any(),\n"
       "      blue(b[:, :320]).sum() == blue(left).sum() > 300, changed.any() and not (changed & ~green(a)).any(),\n"
       "      round(flipped, 4), gl, gr, blue(left).sum(), changed.sum())\n",
       shown, kept_out});
  ASSERT_EQ(judge.status, 0) << judge.err;
  EXPECT_EQ(judge.out.substr(0, 30), "True True True True True True ") << judge.out;
}

}  // namespace
