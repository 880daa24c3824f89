// Effect works as frame triangles: the billboard draw of one work (corners,
// orientation, blend, colours, filters and its faults) and the effect passes
// of the scene build over works written field by field on a bare World.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_claw.h"
#include "effects/effect_hooks.h"
#include "effects/effect_particles.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_model_bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "fixtures/mdl.h"
#include "world/published_model.h"
#include "render/chunk_blend.h"
#include "render/shadow_raster.h"
#include "scene_build/build_state.h"
#include "scene_build/effect_billboard.h"
#include "scene_build/effect_quads.h"
#include "scene_build/scene_build.h"
#include "scene_build/scene_build_steps.h"

namespace {

using namespace orvek;

constexpr float kUnitScale[3] = {1.0f, 1.0f, 1.0f};

SceneCamera effect_test_camera() {
  SceneCamera c;
  c.fov = 0x2000;
  c.distance = 100.0f;
  return c;
}

void expect_corner(const SceneVertex& v, float x, float y, float z, const char* what) {
  EXPECT_FLOAT_EQ(v.x, x) << what;
  EXPECT_FLOAT_EQ(v.y, y) << what;
  EXPECT_FLOAT_EQ(v.z, z) << what;
}

TEST(EffectBillboard, CornersAreScaledTurnedAndMovedToThePosition) {
  const SceneCamera camera = effect_test_camera();
  EffectSprite w;
  w.id = 302;
  const float scale[3] = {2.0f, 3.0f, 1.0f};
  {
    // Unturned, not a billboard: corner = vertex x scale + position.
    Scene scene;
    draw_original_effect(scene, w, {10, 20, 30}, scale, camera, 7, nullptr, nullptr, false, false);
    ASSERT_EQ(scene.triangles.size(), 2u);
    expect_corner(scene.triangles[0].v[0], 8, 17, 30, "corner 0");
    expect_corner(scene.triangles[0].v[1], 12, 17, 30, "corner 1");
    expect_corner(scene.triangles[0].v[2], 8, 23, 30, "corner 2");
    // The second triangle is corners 1, 3, 2.
    expect_corner(scene.triangles[1].v[0], 12, 17, 30, "second 1");
    expect_corner(scene.triangles[1].v[1], 12, 23, 30, "second 3");
    expect_corner(scene.triangles[1].v[2], 8, 23, 30, "second 2");
    EXPECT_FLOAT_EQ(scene.triangles[1].v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(scene.triangles[1].v[1].v, 1.0f);
    EXPECT_EQ(scene.triangles[0].texture, 7);
  }
  {
    // A billboard seen by a camera at angles 0 is flipped in y and z (the
    // scale (1, -1, -1) of its orientation).
    Scene scene;
    EffectSprite b = w;
    b.flg = 0x100000;
    b.vtx[0].z = 5.0f;
    draw_original_effect(scene, b, {0, 0, 0}, scale, camera, 0, nullptr, nullptr, false, false);
    ASSERT_EQ(scene.triangles.size(), 2u);
    expect_corner(scene.triangles[0].v[0], -2, 3, -5, "billboard corner 0");
    expect_corner(scene.triangles[0].v[2], -2, -3, 0, "billboard corner 2");
  }
  {
    // Linked to a node: the node matrix turns and moves the corners.
    Scene scene;
    EffectSprite l = w;
    l.flg = 0x80;
    const float node[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};  // x -> y, y -> -x
    draw_original_effect(scene, l, {0, 0, 0}, kUnitScale, camera, 0, node, nullptr, false, false);
    ASSERT_EQ(scene.triangles.size(), 2u);
    expect_corner(scene.triangles[0].v[1], 1, 1, 0, "linked corner 1");  // (1, -1, 0) -> (1, 1, 0)
  }
}

// The orientation matrix as a numpy transcription of the matrix stack (row
// vectors; each rotation multiplied in from the left, acting on a point
// before the matrix): a billboard turned by the camera's three angles and
// the work's z angle, the same in the mirror pass through the inverse of a
// tilted reflection, a linked work on its node matrix with its own three
// angles, and an unlinked one with only its angles. Each case prints the
// four corners; the draw must give them within float rounding.
constexpr const char* kBillboardStack = R"(
import sys
import numpy as np
def rot(m, a, b, angle, negate):
    t = angle * 2 * np.pi / 65536
    s, c = np.sin(t), np.cos(t)
    if negate: s = -s
    m = m.copy()
    ra, rb = m[a, :3].copy(), m[b, :3].copy()
    m[a, :3] = rb * s + ra * c
    m[b, :3] = rb * c - ra * s
    return m
rx = lambda m, a: rot(m, 1, 2, a, False)
ry = lambda m, a: rot(m, 0, 2, a, True)
rz = lambda m, a: rot(m, 0, 1, a, False)
def scale(m, sx, sy, sz):
    m = m.copy(); m[0, :3] *= sx; m[1, :3] *= sy; m[2, :3] *= sz
    return m
n = np.array([0.6, 0.0, 0.8])
mirror = np.eye(4); mirror[:3, :3] -= 2 * np.outer(n, n); mirror[3, :3] = [5, 0, -7]
node = np.array([[0, 0, -1, 0], [0, 1, 0, 0], [1, 0, 0, 0], [40, 50, 60, 1]], dtype=float)
vtx = np.array([[-1, -1, 0.5], [1, -1, 0], [-1, 1, 0], [1, 1, -0.25]])
sc, pos = np.array([2, 3, 1.5]), np.array([10, 20, 30])
cam = (0x1234, 0x2345, 0x0456)
def billboard(start):
    m = start
    m = ry(m, -cam[1]); m = rx(m, -cam[0]); m = rz(m, -cam[2])
    m = scale(m, 1, -1, -1)
    return rz(m, 0x3000)
inverse = np.linalg.inv(mirror); inverse[3, :] = [0, 0, 0, 1]
def angles(m):
    return rz(ry(rx(m, 0x0800), 0x1800), 0x3000)
for m in (billboard(np.eye(4)), billboard(inverse), angles(node), angles(np.eye(4))):
    corners = (vtx * sc) @ m[:3, :3] + pos
    print(" ".join("%.6f" % v for v in corners.ravel()))
)";

TEST(EffectBillboard, OrientationFollowsTheMatrixStackOfNumpy) {
  SceneCamera camera = effect_test_camera();
  camera.angle_x = 0x1234, camera.angle_y = 0x2345, camera.angle_z = 0x0456;
  EffectSprite w;
  w.id = 302;
  w.az = 0x3000;
  w.vtx[0].z = 0.5f;
  w.vtx[3].z = -0.25f;
  const float scale[3] = {2.0f, 3.0f, 1.5f};
  const float node[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 40, 50, 60, 1};
  Scene mirror;
  mirror.mirror = 1;
  mirror.mirror_matrix = {1 - 2 * 0.36f, 0, -2 * 0.48f, 0, 0, 1, 0, 0, -2 * 0.48f, 0, 1 - 2 * 0.64f, 0, 5, 0, -7, 1};
  std::vector<std::vector<float>> got;
  const auto draw = [&](Scene& scene, EffectSprite e, bool mirror_pass, const float* node_matrix) {
    draw_original_effect(scene, e, {10, 20, 30}, scale, camera, 0, node_matrix, nullptr, mirror_pass, false);
    ASSERT_EQ(scene.triangles.size(), 2u);
    const SceneVertex* corners[4] = {&scene.triangles[0].v[0], &scene.triangles[0].v[1], &scene.triangles[0].v[2],
                                     &scene.triangles[1].v[1]};
    std::vector<float> out;
    for (const SceneVertex* v : corners) out.insert(out.end(), {v->x, v->y, v->z});
    got.push_back(out);
  };
  EffectSprite billboard = w;
  billboard.flg = 0x100000;
  Scene plain, linked, turned;
  draw(plain, billboard, false, nullptr);
  draw(mirror, billboard, true, nullptr);
  EffectSprite angled = w;
  angled.ax = 0x0800, angled.ay = 0x1800;
  EffectSprite on_node = angled;
  on_node.flg = 0x80;
  draw(linked, on_node, false, node);
  draw(turned, angled, false, nullptr);
  ASSERT_EQ(got.size(), 4u);

  const fixtures::ProgramResult ref = fixtures::run_program("/usr/bin/python3", {"-c", kBillboardStack});
  ASSERT_EQ(ref.status, 0) << ref.err;
  std::istringstream lines(ref.out);
  const char* names[] = {"billboard", "mirror billboard", "linked", "angles"};
  for (std::size_t c = 0; c < got.size(); ++c) {
    SCOPED_TRACE(names[c]);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream values(line);
    for (std::size_t k = 0; k < 12; ++k) {
      double want = 0;
      ASSERT_TRUE(values >> want);
      EXPECT_NEAR(got[c][k], want, 2e-4 * (1.0 + std::fabs(want))) << "corner " << k / 3 << " axis " << k % 3;
    }
  }
}

TEST(EffectBillboard, VertexCountHiddenWorksAndFaultsAddNothingOrOneTriangle) {
  const SceneCamera camera = effect_test_camera();
  struct Case {
    const char* name;
    void (*set)(EffectSprite&);
    bool mirror_pass;
    std::size_t triangles;
    const char* thrown;
  };
  const Case cases[] = {
      {"three corners give one triangle", [](EffectSprite& w) { w.vtx_n = 3; }, false, 1, nullptr},
      {"hidden by flg", [](EffectSprite& w) { w.flg |= 0x1000000; }, false, 0, nullptr},
      {"hidden by flg2", [](EffectSprite& w) { w.flg2 |= 0x1000000; }, false, 0, nullptr},
      {"draw_flg 0x40 in the mirror pass", [](EffectSprite& w) { w.draw_flg = 0x40; }, true, 0, nullptr},
      {"draw_flg 0x40 in the view", [](EffectSprite& w) { w.draw_flg = 0x40; }, false, 2, nullptr},
      {"five corners", [](EffectSprite& w) { w.vtx_n = 5; }, false, 0,
       "original effect draw with a vertex count outside 3/4"},
      {"linked without a node", [](EffectSprite& w) { w.flg = 0x80; }, false, 0,
       "linked effect draw missing native node matrix"},
      {"linked but unlinked by 0x200000 needs no node", [](EffectSprite& w) { w.flg = 0x200080; }, false, 2,
       nullptr},
      {"a mirror billboard without a mirror matrix", [](EffectSprite& w) { w.flg = 0x100000; }, true, 0,
       "mirror effect billboard without njMirror matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectSprite w;
    w.id = 302;
    c.set(w);
    Scene scene;
    if (c.thrown) {
      try {
        draw_original_effect(scene, w, {}, kUnitScale, camera, 0, nullptr, nullptr, c.mirror_pass, false);
        ADD_FAILURE() << "no throw";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.thrown);
      }
    } else {
      draw_original_effect(scene, w, {}, kUnitScale, camera, 0, nullptr, nullptr, c.mirror_pass, false);
    }
    EXPECT_EQ(scene.triangles.size(), c.triangles);
  }
}

TEST(EffectBillboard, BlendFiltersAndCornerColours) {
  const SceneCamera camera = effect_test_camera();
  const std::uint64_t pair_8_6 = gs_alpha_for_pair(8, 6);
  struct Case {
    const char* name;
    void (*set)(EffectSprite&);
    std::uint32_t blend_mode;
    std::uint64_t gs_alpha;  // 0: the 8/6 pair's
    std::uint32_t filter;
    std::uint8_t depth_write;
  };
  const Case cases[] = {
      {"a known id blends with its pair", [](EffectSprite& w) { w.id = 2; }, 3, 0, 0, 0},
      {"std_blend forces 8/6 and writes depth",
       [](EffectSprite& w) { w.id = 2, w.blend_src = 2, w.blend_dst = 2, w.std_blend = 1; }, 3, 0, 0, 1},
      {"an unknown id adds", [](EffectSprite& w) { w.id = 3000; }, 1, 0x44, 0, 0},
      {"opaque", [](EffectSprite& w) { w.id = 302, w.opaque = 1; }, 0, 0, 0, 1},
      {"id 9 filters linearly", [](EffectSprite& w) { w.id = 9; }, 3, 0, 2, 0},
      {"id 9 with 0x20000000 samples points", [](EffectSprite& w) { w.id = 9, w.flg = 0x20000000; }, 3, 0, 1, 0},
      {"point_filter", [](EffectSprite& w) { w.id = 302, w.point_filter = 1; }, 3, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectSprite w;
    c.set(w);
    Scene scene;
    draw_original_effect(scene, w, {}, kUnitScale, camera, 0, nullptr, nullptr, false, false);
    ASSERT_EQ(scene.triangles.size(), 2u);
    const SceneTriangle& t = scene.triangles[0];
    EXPECT_EQ(t.blend_mode, c.blend_mode);
    if (c.blend_mode == 3) {
      EXPECT_EQ(t.gs_alpha, c.gs_alpha ? c.gs_alpha : pair_8_6);
    }
    if (c.blend_mode == 1) {
      EXPECT_EQ(t.gs_alpha, 0x44u);
    }
    EXPECT_EQ(t.punch, c.blend_mode == 0 ? 1 : 0);
    EXPECT_EQ(t.filter_mode, c.filter);
    EXPECT_EQ(t.depth_write, c.depth_write);
    EXPECT_EQ(t.room, 0);
    EXPECT_EQ(t.divisor, 255u);
    // The console blend state is 8/6 again after every draw.
    EXPECT_EQ(current_gs_alpha(), pair_8_6);
  }

  // Corner colours: equal alphas keep alpha 1.0 at the corners and draw in
  // white with vertex 0's alpha; unequal alphas move into the corners.
  EffectSprite w;
  w.id = 302;
  w.vtx_color = 1;
  for (EffectVertex& v : w.vtx) v.colour = 0x80FF0000u;
  Scene same;
  draw_original_effect(same, w, {}, kUnitScale, camera, 0, nullptr, nullptr, false, false);
  EXPECT_EQ(same.triangles[0].color, 0x80FFFFFFu);
  EXPECT_EQ(same.triangles[0].vertex_alpha, 0);
  EXPECT_FLOAT_EQ(same.triangles[0].v[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(same.triangles[0].v[0].light_r, 1.0f);
  EXPECT_FLOAT_EQ(same.triangles[0].v[0].light_g, 0.0f);
  EXPECT_EQ(same.triangles[0].gouraud, 1);
  w.vtx[2].colour = 0x3300FF00u;
  Scene mixed;
  draw_original_effect(mixed, w, {}, kUnitScale, camera, 0, nullptr, nullptr, false, false);
  EXPECT_EQ(mixed.triangles[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(mixed.triangles[0].vertex_alpha, 1);
  EXPECT_FLOAT_EQ(mixed.triangles[0].v[0].alpha, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(mixed.triangles[0].v[2].alpha, 51.0f / 255.0f);
}

// The backface test (flg 0x20000) on the first three corners: of a face and
// the same face wound the other way exactly one is drawn, and bit 0x10 of the
// cull flags says which (set on the back face, cleared on the front one); a
// reflection in the mirror pass turns the answer round; the mirror pass of a
// scene without a mirror matrix throws and adds nothing.
TEST(EffectBillboard, TheBackfaceTestDropsOneWindingAndMarksTheCullFlags) {
  const SceneCamera camera = effect_test_camera();
  EffectSprite w;
  w.id = 302;
  w.flg = 0x20000;
  EffectSprite flipped = w;
  std::swap(flipped.vtx[1], flipped.vtx[2]);
  struct Drawn {
    std::size_t triangles;
    std::uint32_t cull;
  };
  const auto draw = [&](const EffectSprite& e, Scene& scene, bool mirror_pass) {
    std::uint32_t cull = 0x10u ^ 0x01u;  // bit 0x10 to be overwritten, bit 0x01 kept
    const std::size_t before = scene.triangles.size();
    draw_original_effect(scene, e, {0, 0, 0}, kUnitScale, camera, 0, nullptr, &cull, mirror_pass, false);
    return Drawn{scene.triangles.size() - before, cull};
  };
  Scene view;
  const Drawn front = draw(w, view, false), back = draw(flipped, view, false);
  ASSERT_NE(front.triangles == 0, back.triangles == 0) << "exactly one winding faces the camera";
  // The camera's view flips y (scale 1, -1, -1): for corners 0, 1, 2 of the
  // unit square (screen x, screen y, depth) the normal's z is negative, a
  // back face.
  EXPECT_EQ(front.triangles, 0u);
  const Drawn& shown = front.triangles ? front : back;
  const Drawn& culled = front.triangles ? back : front;
  EXPECT_EQ(shown.triangles, 2u);
  EXPECT_EQ(shown.cull, 0x01u);
  EXPECT_EQ(culled.cull, 0x11u);
  // The same faces through a reflection x -> -x.
  Scene mirrored;
  mirrored.mirror = 1;
  mirrored.mirror_matrix[0] = -1.0f;
  EXPECT_EQ(draw(w, mirrored, true).triangles, back.triangles);
  EXPECT_EQ(draw(flipped, mirrored, true).triangles, front.triangles);
  // SceneTriangle::is_backfacing answers the same on the emitted triangle.
  const SceneTriangle& t = view.triangles.front();
  EXPECT_FALSE(t.is_backfacing(camera, nullptr));
  EXPECT_TRUE(t.is_backfacing(camera, &mirrored));
  Scene bare;
  EXPECT_EQ(fixtures::error_of([&] { draw(w, bare, true); }), "mirror effect backface test without njMirror matrix");
  EXPECT_TRUE(bare.triangles.empty());
  EXPECT_EQ(fixtures::error_of([&] { (void)t.is_backfacing(camera, &bare); }),
            "mirror effect backface test without njMirror matrix");
}

// draw_custom_effect checks every textured part against the atlas before it
// draws one: a group the atlas lacks or a frame past its count throws
// EffectTextureError naming the work, the group and the frame.
TEST(EffectBillboard, CustomPartsOutsideTheAtlasThrowBeforeAnyIsDrawn) {
  const SceneCamera camera = effect_test_camera();
  const EffectAtlas atlas = {{41, {3, 2}}};
  CustomEffectPart plain;
  plain.world_space = 1;
  CustomEffectPart textured = plain;
  textured.textured = 1;
  textured.category = 41;
  textured.frame = 1;
  struct Case {
    std::int32_t category, frame;
    const char* thrown;
  };
  const Case cases[] = {
      {41, 1, nullptr},
      {77, 0, "original custom-effect texture missing: effect=302, category=77, frame=0"},
      {41, 2, "original custom-effect texture frame outside its atlas: effect=302, category=41, frame=2, count=2"},
      {41, -1, "original custom-effect texture frame outside its atlas: effect=302, category=41, frame=-1, count=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category * 100 + c.frame);
    EffectSprite w;
    w.id = 302;
    CustomEffectPart last = textured;
    last.category = c.category;
    last.frame = c.frame;
    w.parts = {plain, textured, last};
    Scene scene;
    if (!c.thrown) {
      draw_custom_effect(scene, w, camera, atlas, nullptr, false);
      ASSERT_EQ(scene.triangles.size(), 6u);
      EXPECT_EQ(scene.triangles[2].texture, 4);  // the group's first texture + frame 1
      continue;
    }
    try {
      draw_custom_effect(scene, w, camera, atlas, nullptr, false);
      ADD_FAILURE() << "no throw";
    } catch (const EffectTextureError& e) {
      EXPECT_EQ(std::string(e.what()), c.thrown);
    }
    EXPECT_TRUE(scene.triangles.empty());
  }
}

TEST(EffectBillboard, ConsoleColourHalving) {
  EXPECT_EQ(halve_console_colour(0xFFFFFFFFu), 0x80808080u);
  EXPECT_EQ(halve_console_colour(0x01020300u), 0x01010200u);  // (c + 1) >> 1 per channel
}

// A bare World with a live textured effect work in slot n of group 40.
struct EffectPassWorld {
  fixtures::BareWorld bare;
  World& world = bare.world;
  SceneCamera camera = effect_test_camera();

  EffectPassWorld() {
    world.effect_textures[40] = std::vector<SceneTexture>(3);
    world.effect_textures[41] = std::vector<SceneTexture>(2);
  }
  EffectSlot& live_work(std::size_t n, std::int32_t group, std::int32_t frame) {
    if (world.eff.size() <= n) world.eff.resize(n + 1);
    EffectSlot& slot = world.eff[n];
    slot.sprite.id = 302;
    slot.sprite.flg = 0x100001;
    slot.sprite.tex_id = group;
    slot.sprite.ani_ct = frame;
    slot.slot_bytes[kSlotRanThisTick] = 1;
    slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = 1.0f;
    world.entity(kEntityEffect, static_cast<std::uint32_t>(n)).position = {float(n), 0, 0};
    return slot;
  }
  Scene passes(bool mirror) {
    Scene scene;
    scene.mirror = mirror ? 1 : 0;
    SceneBuildState state;
    state.camera = &camera;
    state.mirror = mirror;
    draw_effect_passes(world, scene, state);
    return scene;
  }
};

TEST(EffectPasses, SpritesTakeTheirFrameOfAListAppendedOncePerPass) {
  EffectPassWorld p;
  p.live_work(0, 40, 2);
  p.live_work(1, 40, 0);
  p.live_work(2, 41, 1);
  p.live_work(3, 41, 2);           // beyond its list: skipped
  p.live_work(4, 40, 1).slot_bytes[kSlotRanThisTick] = 0;  // not drawn this frame
  p.live_work(5, 40, 1).sprite.special_draw = 1;             // drawn by its special geometry
  p.live_work(6, 40, 1).slot_flag = 1;                       // retired
  const Scene scene = p.passes(false);
  ASSERT_EQ(scene.textures.size(), 5u);  // 40's three, then 41's two
  ASSERT_EQ(scene.triangles.size(), 6u);
  EXPECT_EQ(scene.triangles[0].texture, 2);
  EXPECT_EQ(scene.triangles[2].texture, 0);
  EXPECT_EQ(scene.triangles[4].texture, 4);
  EXPECT_FLOAT_EQ(scene.triangles[2].v[0].x, 1.0f - 1.0f);  // at entity 1's position
  // Each work's triangles cull together against the window.
  EXPECT_EQ(scene.triangles[2].gs_cull_group, 3u);
  EXPECT_EQ(scene.triangles[3].gs_cull_group, 3u);
  EXPECT_EQ(scene.triangles[3].gs_cull, 1);

  // A list that would reach past the 16-bit texture index ends the build;
  // one that ends exactly at 65536 textures still fits.
  for (const auto& [present, thrown] : {std::pair{0x10000 - 5, false}, std::pair{0x10000 - 4, true}}) {
    Scene full;
    full.textures.resize(static_cast<std::size_t>(present));
    SceneBuildState state;
    state.camera = &p.camera;
    if (thrown) {
      EXPECT_EQ(fixtures::error_of([&] { draw_effect_passes(p.world, full, state); }),
                "texture offset exceeds renderer range");
    } else {
      draw_effect_passes(p.world, full, state);
      EXPECT_EQ(full.textures.size(), 0x10000u);
    }
  }
}

TEST(EffectPasses, AWorkWithoutItsEntityEndsTheBuild) {
  EffectPassWorld p;
  p.world.eff.resize(1);
  EffectSlot& slot = p.world.eff[0];
  slot.sprite.flg = 0x100001, slot.sprite.tex_id = 40;
  slot.slot_bytes[kSlotRanThisTick] = 1;
  try {
    p.passes(false);
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "invalid map<K, T> key");
  }
}

TEST(EffectPasses, TheMirrorPassDrawsAgainThroughTheMirrorViewButNotWorksKeptOutOfIt) {
  EffectPassWorld p;
  p.live_work(0, 40, 0).sprite.flg = 0x1;  // not a billboard: needs no mirror matrix inverse
  p.live_work(1, 40, 1).sprite.draw_flg = 0x40;
  p.world.eff[1].sprite.flg = 0x1;
  SceneLine line;
  line.resolve_blend = 1;
  line.gs_alpha = 0;
  p.world.eff[0].sprite.lines = {line};
  const Scene scene = p.passes(true);
  ASSERT_EQ(scene.triangles.size(), 6u);  // two works, then work 0 again
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(scene.triangles[i].view, 0) << i;
  for (std::size_t i = 4; i < 6; ++i) {
    EXPECT_EQ(scene.triangles[i].view, 3) << i;
    EXPECT_EQ(scene.triangles[i].layer, 10u) << i;
    EXPECT_EQ(scene.triangles[i].after_shadow, 1) << i;
  }
  ASSERT_EQ(scene.lines.size(), 2u);
  EXPECT_EQ(scene.lines[0].gs_alpha, gs_alpha_for_pair(8, 6));  // resolved from the pass's blend pair
  EXPECT_EQ(scene.lines[0].resolve_blend, 0);
  EXPECT_EQ(scene.lines[0].mirror, 0);
  EXPECT_EQ(scene.lines[1].mirror, 3);
}

TEST(EffectPasses, ALinkedWorkWithoutItsNodeIsReportedAndSkipped) {
  EffectPassWorld p;
  EffectSlot& slot = p.live_work(0, 40, 0);
  slot.sprite.flg = 0x81;
  slot.lkflg = 3;  // an object that does not exist
  slot.lkno = 9;
  const Scene scene = p.passes(false);
  EXPECT_TRUE(scene.triangles.empty());
  EXPECT_EQ(p.world.diagnostics.count("gkDrawTrsEffect3D: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten"), 1u);
}

// Custom-effect parts: a work with one frame outside its group draws none
// of its parts and is noted once; a work naming a group the room lacks is
// not drawn; a good work's textured part takes its group's frame, the group
// appended once for the pass.
TEST(EffectPasses, ACustomEffectWithOneBadPartDrawsNoneAndIsNotedOnce) {
  EffectPassWorld p;
  CustomEffectPart plain;
  plain.world_space = 1;
  plain.vtx_n = 3;
  CustomEffectPart bad;
  bad.textured = 1;
  bad.category = 41;
  bad.frame = 5;
  CustomEffectPart absent;
  absent.textured = 1;
  absent.category = 77;
  CustomEffectPart good;
  good.textured = 1;
  good.category = 41;
  good.frame = 1;
  EffectSlot& broken = p.live_work(0, -1, 0);
  broken.sprite.special_draw = 1;
  broken.sprite.parts = {plain, bad};
  EffectSlot& fine = p.live_work(1, -1, 0);
  fine.sprite.special_draw = 1;
  fine.sprite.parts = {good, plain};
  EffectSlot& elsewhere = p.live_work(2, -1, 0);
  elsewhere.sprite.special_draw = 1;
  elsewhere.sprite.parts = {plain, absent};
  Scene scene = p.passes(false);
  scene = p.passes(false);
  ASSERT_EQ(scene.triangles.size(), 3u);  // the good work's two parts: a quad and a triangle
  ASSERT_EQ(scene.textures.size(), 2u);   // group 41
  EXPECT_EQ(scene.triangles[0].texture, 1);
  EXPECT_EQ(scene.triangles[0].textured, 1);
  EXPECT_EQ(scene.triangles[2].textured, 0);
  EXPECT_EQ(p.world.render_warnings.size(), 1u);
  EXPECT_EQ(p.world.render_warnings.count(
                "Custom effect draw omitted: original custom-effect texture frame outside its atlas: effect=302, "
                "category=41, frame=5, count=2"),
            1u);
}

// Polygon model effects (0, 7, 13): the common effect model of the id at
// the work's place and scale, with one texture of the shared list; each
// missing piece is reported and only that work skipped.
TEST(EffectPasses, ModelEffectsDrawTheirCommonModelAndReportWhatIsMissing) {
  struct Case {
    const char* name;
    void (*set)(EffectSprite&, EffectSlot&);
    std::size_t triangles;
    const char* reported;
  };
  const Case cases[] = {
      {"a casing", [](EffectSprite&, EffectSlot&) {}, 2, nullptr},
      {"not shown this frame", [](EffectSprite& w, EffectSlot&) { w.disp = 0; }, 0, nullptr},
      {"no model for id 7", [](EffectSprite& w, EffectSlot&) { w.id = 7; }, 0,
       "gkDrawPolEffect: sys->efm[7] (SYSTEM 0001) fehlt"},
      {"a frame beyond the shared list", [](EffectSprite& w, EffectSlot&) { w.ani_ct = 1; }, 0,
       "gkDrawPolEffect: ef_tlist.textures[tex_id + ani_ct] ausserhalb der gemeinsamen Liste"},
      {"linked to a node nobody publishes",
       [](EffectSprite& w, EffectSlot& slot) {
         w.flg |= 0x80;
         slot.lkflg = 3, slot.lkno = 5;
       },
       0, "gkDrawPolEffect: op->mtx ohne veroeffentlichte Elternmatrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectPassWorld p;
    const std::vector<fixtures::Vec3> quad{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    fixtures::MdlObject object;
    object.model = 0;
    p.world.common_effect_groups[0] = fixtures::build_chunk_mdl({object}, {fixtures::strip_model(quad)}).bytes;
    p.world.common_effect_textures = std::vector<SceneTexture>(2);
    p.world.eff.resize(1);
    EffectSlot& slot = p.world.eff[0];
    EffectSprite& w = slot.sprite;
    w.id = 0, w.flg = 1, w.disp = 1, w.tex_id = 1;
    w.px = 100, w.py = 10, w.pz = -50;
    w.sx = w.sy = w.sz = 3.0f;
    c.set(w, slot);
    const Scene scene = p.passes(false);
    ASSERT_EQ(scene.triangles.size(), c.triangles);
    if (c.reported) {
      EXPECT_EQ(p.world.diagnostics.count(c.reported), 1u);
    }
    if (c.triangles == 0) continue;
    ASSERT_EQ(scene.textures.size(), 1u);
    float lowest_x = 1e9f, highest_x = -1e9f;
    for (const SceneTriangle& t : scene.triangles) {
      EXPECT_EQ(t.texture, 0);
      EXPECT_EQ(t.room, 0);
      EXPECT_EQ(t.lit, 0);
      EXPECT_EQ(t.layer, 6u);
      for (const SceneVertex& v : t.v) lowest_x = std::min(lowest_x, v.x), highest_x = std::max(highest_x, v.x);
    }
    EXPECT_FLOAT_EQ(lowest_x, 100.0f);
    EXPECT_FLOAT_EQ(highest_x, 106.0f);  // 2 scaled by 3
  }
}

TEST(EffectPasses, ShadowWorksBecomeCastersAtTheirPlaceAndAMissingModelEndsTheBuild) {
  EffectPassWorld p;
  auto box = std::make_shared<ShadowGeometry>();
  box->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  box->triangles = {{0, 1, 2}};
  p.world.common_shadow_models.push_back(box);
  p.world.eff.resize(3);
  for (std::size_t n = 0; n < 3; ++n) {
    EffectSlot& slot = p.world.eff[n];
    slot.sprite.id = n == 0 ? 1 : n == 1 ? 258 : 304;
    slot.sprite.flg = 0x240001;
    slot.sprite.px = 10.0f * float(n), slot.sprite.py = 0, slot.sprite.pz = 5;
    slot.sprite.sx = 2, slot.sprite.sy = 3, slot.sprite.sz = 4;
    slot.slot_bytes[kSlotRanThisTick] = 1;
  }
  p.world.eff[1].sprite.draw_flg = 0x40;      // kept out of the mirror
  p.world.eff[2].sprite.flg |= 0x1000000;     // hidden
  const Scene scene = p.passes(true);
  ASSERT_EQ(scene.shadow_casters.size(), 3u);  // works 0 and 1, then work 0 in the mirror pass
  const ShadowGeometry* geometry = scene.shadow_casters[0].geometry.get();
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->triangles.size(), 1u);
  EXPECT_EQ(geometry, box.get());  // the model is shared, not copied
  const auto& m = scene.shadow_casters[1].matrix;
  EXPECT_FLOAT_EQ(m[0], 2.0f);   // scaled
  EXPECT_FLOAT_EQ(m[5], 3.0f);
  EXPECT_FLOAT_EQ(m[12], 10.0f);  // at the work's position
  EXPECT_FLOAT_EQ(m[14], 5.0f);
  EXPECT_EQ(scene.shadow_casters[0].mirror, 0);
  EXPECT_EQ(scene.shadow_casters[1].mirror, 0);
  EXPECT_EQ(scene.shadow_casters[2].mirror, 1);
  // The work's world matrix keeps the place and turn without the scale.
  EXPECT_FLOAT_EQ(p.world.eff[1].matrices[kSlotWorkMatrix][0], 1.0f);

  p.world.eff[0].sprite.mdlver = 1;
  try {
    p.passes(false);
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "gkDrawMdfEffect: original modifier model missing (mdlver 1 of 1)");
  }

  // A shadow linked to a character's joint stands at the joint moved by the
  // work's offset; without the owner, its matrices or the joint the build
  // ends with the text of what is missing.
  EffectPassWorld linked;
  linked.world.common_shadow_models.push_back(box);
  linked.world.eff.resize(1);
  EffectSlot& slot = linked.world.eff[0];
  slot.sprite.id = 1;
  slot.sprite.flg = 0x40081;
  slot.sprite.sx = slot.sprite.sy = slot.sprite.sz = 1;
  slot.sprite.lox = 1, slot.sprite.loy = 2, slot.sprite.loz = 3;
  slot.slot_bytes[kSlotRanThisTick] = 1;
  WorldEntity& owner = linked.world.entity(kEntityCharacter, 2);
  owner.node_matrices.resize(2);
  for (BoneMatrix& b : owner.node_matrices) b.m[0] = b.m[5] = b.m[10] = b.m[15] = 1;
  owner.node_matrices[1].m[12] = 100;
  const struct {
    void (*set)(EffectSprite&, WorldEntity&);
    const char* thrown;
  } faults[] = {
      {[](EffectSprite&, WorldEntity&) {}, "gkDrawMdfEffect: linked owner missing"},
      {[](EffectSprite& w, WorldEntity& e) { w.lkwkp = &e.enemy_work; }, "gkDrawMdfEffect: linked matrix unavailable"},
      {[](EffectSprite& w, WorldEntity& e) { e.model_ready = 1, w.lkono = -1; }, "gkDrawMdfEffect: linked matrix unavailable"},
      {[](EffectSprite& w, WorldEntity&) { w.lkono = 2; }, "gkDrawMdfEffect: linked joint outside model"},
  };
  for (const auto& f : faults) {
    f.set(slot.sprite, owner);
    EXPECT_EQ(fixtures::error_of([&] { linked.passes(false); }), f.thrown);
  }
  slot.sprite.lkono = 1;
  const Scene on_joint = linked.passes(false);
  ASSERT_EQ(on_joint.shadow_casters.size(), 1u);
  EXPECT_FLOAT_EQ(on_joint.shadow_casters[0].matrix[12], 101.0f);
  EXPECT_FLOAT_EQ(on_joint.shadow_casters[0].matrix[13], 2.0f);
  EXPECT_FLOAT_EQ(on_joint.shadow_casters[0].matrix[14], 3.0f);
}

TEST(EffectPasses, AfterimagesDrawLitWithTheirNodesAlphaNowOrInTheirOrder) {
  EffectPassWorld p;
  auto image = std::make_shared<AfterimageScene>();
  image->kind = 1, image->index = 0, image->part = 0, image->object = 3;
  image->textures = std::vector<SceneTexture>(2);
  SceneTriangle t;
  t.textured = 1, t.texture = 1, t.node_bound = 1, t.color = 0x80402010u;
  t.blend_src = 8, t.blend_dst = 3;
  for (SceneVertex& v : t.v) v.nz = -1.0f;  // facing the camera
  image->triangles = {t};
  p.world.eff.resize(2);
  for (std::size_t n = 0; n < 2; ++n) {
    EffectSprite& w = p.world.eff[n].sprite;
    w.afterimage = image;
    w.afterimage_alpha = 0x60;
    w.special_draw = 1;
    p.world.eff[n].slot_bytes[kSlotRanThisTick] = 1;
  }
  p.world.eff[0].sprite.afterimage_draw = 2;  // queued: drawn after work 1
  Scene scene = p.passes(false);
  ASSERT_EQ(scene.triangles.size(), 2u);
  ASSERT_EQ(scene.textures.size(), 4u);
  EXPECT_EQ(scene.triangles[0].texture, 1);   // work 1, its textures first
  EXPECT_EQ(scene.triangles[1].texture, 3);   // then the queued work 0
  const SceneTriangle& drawn = scene.triangles[0];
  EXPECT_EQ(drawn.color, 0x60FFFFFFu);        // the node's alpha, white
  EXPECT_EQ(drawn.layer, 6u);
  EXPECT_EQ(drawn.blend_mode, 3u);
  EXPECT_EQ(drawn.gouraud, 1);
  // 0x40 times the view light: 1 facing the view (0.8 + 0.7, clamped), 0.8 away from it.
  EXPECT_TRUE(std::fabs(drawn.v[0].light_r - 64.0f / 255.0f) < 1e-4f ||
              std::fabs(drawn.v[0].light_r - 0.8f * 64.0f / 255.0f) < 1e-4f)
      << drawn.v[0].light_r;
  EXPECT_FLOAT_EQ(drawn.v[0].light_g * 2.0f, drawn.v[0].light_r);
  EXPECT_EQ(p.world.node_alpha_tables[2].at(NodeAlphaKey{1, 0, 0, 3}), 0x60);

  // A hidden node takes the copy's alpha; without one its alpha stays.
  p.world.entity(kEntityCharacter, 0).hidden_nodes[3] = true;
  p.world.eff[1].sprite.afterimage_alpha = 0x10;
  scene = p.passes(false);
  EXPECT_EQ(scene.triangles[0].color, 0x80FFFFFFu);  // the copy came from table 0, which has none

  // Textured, but without textures: reported, nothing drawn.
  image->textures.clear();
  scene = p.passes(false);
  EXPECT_TRUE(scene.triangles.empty());
  EXPECT_EQ(p.world.diagnostics.count("gkDraw136: pwp->mdl[mdlver].texP fehlt"), 1u);
}

// The particle step: the pool's billboards need more than three frames in
// group 4 (a group of exactly three draws no particle), the blood pools
// only a group 17; each group is appended once for the pass.
TEST(EffectPasses, ParticlesNeedFourFramesAndBloodPoolsTheirOwnGroup) {
  EffectPassWorld p;
  EffectParticles& pool = *p.world.particles;
  BloodPoolParams params;
  params.offset = {0, 0.1f, 0};
  params.radius = 1.0f;
  ASSERT_EQ(pool.set_blood_pool(&params, {0, 0, 0}, 0, 0, {}), 1);
  ASSERT_GE(pool.set_particle(0, {}, {0, 0, 0}, {0, 1, 0}, 0xffffff), 0);
  for (int frame = 0; frame < 4; ++frame)
    for (std::uint32_t i = 0; i < 16; ++i) pool.dispatch(i, {}, [](NJS_VECTOR) { return false; }, 0x2);
  ASSERT_EQ(pool.live_blood_pools(), 1u);
  ASSERT_GT(pool.live_emitters(), 0u);

  p.world.effect_textures[4] = std::vector<SceneTexture>(3);
  const Scene three = p.passes(false);
  EXPECT_EQ(three.triangles.size(), 0u) << "no particles, and no pools without group 17";
  p.world.effect_textures[17] = std::vector<SceneTexture>(1);
  const Scene pools = p.passes(false);
  EXPECT_EQ(pools.triangles.size(), 14u);  // the pool's strip
  EXPECT_EQ(pools.textures.size(), 1u);
  p.world.effect_textures[4] = std::vector<SceneTexture>(4);
  const Scene both = p.passes(false);
  EXPECT_GT(both.triangles.size(), 14u);
  EXPECT_EQ(both.textures.size(), 5u);
}

// One pass over works of four families draws them family by family, whatever
// their slots: the polygon models first, then the textured sprites, the
// quads, and last the particle pool's blood pools.
TEST(EffectPasses, FamiliesAreDrawnInTheirOrderWhateverTheirSlots) {
  EffectPassWorld p;
  // The pool's blood pool, started first.
  EffectParticles& pool = *p.world.particles;
  BloodPoolParams params;
  params.offset = {0, 0.1f, 0};
  params.radius = 1.0f;
  ASSERT_EQ(pool.set_blood_pool(&params, {0, 0, 0}, 0, 0, {}), 1);
  for (int frame = 0; frame < 4; ++frame)
    for (std::uint32_t i = 0; i < 16; ++i) pool.dispatch(i, {}, [](NJS_VECTOR) { return false; }, 0x2);
  p.world.effect_textures[4] = std::vector<SceneTexture>(3);
  p.world.effect_textures[17] = std::vector<SceneTexture>(1);
  // Slot 0: a quad; slot 1: a sprite; slot 2: a casing model.
  SceneTexture texel;
  texel.width = texel.height = 1;
  texel.pixels = make_texture_pixels({0xFFFFFFFFu});
  p.world.effect_textures[42] = {texel};
  EffectSlot& quad = p.live_work(0, 42, 0);
  quad.slot_bytes[kSlotRanThisTick] = 0;
  quad.slot_bytes[kSlotQuadSwitch] = 1;
  quad.sprite.flg = 0x1, quad.sprite.vtx_n = 4;
  p.live_work(1, 40, 0);
  const std::vector<fixtures::Vec3> square{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
  fixtures::MdlObject object;
  object.model = 0;
  p.world.common_effect_groups[0] = fixtures::build_chunk_mdl({object}, {fixtures::strip_model(square)}).bytes;
  p.world.common_effect_textures = std::vector<SceneTexture>(2);
  p.world.eff.resize(3);
  EffectSprite& casing = p.world.eff[2].sprite;
  casing.id = 0, casing.flg = 1, casing.disp = 1, casing.tex_id = 1;
  casing.sx = casing.sy = casing.sz = 1.0f;

  const Scene scene = p.passes(false);
  ASSERT_EQ(scene.triangles.size(), 2u + 2u + 2u + 14u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(scene.triangles[i].layer, 6u) << "the casing first";
  for (std::size_t i = 2; i < 4; ++i) EXPECT_EQ(scene.triangles[i].fog_fixed, 0) << "then the sprite";
  for (std::size_t i = 4; i < 6; ++i) EXPECT_EQ(scene.triangles[i].fog_fixed, 1) << "then the quad";
  // The blood pool's strip last, with its own group's texture, the last one appended.
  for (std::size_t i = 6; i < scene.triangles.size(); ++i)
    EXPECT_EQ(scene.triangles[i].texture, scene.textures.size() - 1) << i;
}

TEST(EffectPasses, QuadsDrawOneTextureFrameWithTheirBlendAndFixedFog) {
  struct Case {
    const char* name;
    std::int32_t group, vtx_n, blend_src, blend_dst;
    std::uint32_t flg2;
    std::size_t triangles;
    const char* reported;
  };
  const Case cases[] = {
      {"four corners, opaque", 42, 4, 0, 0, 0, 2, nullptr},
      {"three corners", 42, 3, 0, 0, 0, 1, nullptr},
      {"blended, the modes reset after", 42, 4, 8, 6, 0, 2, nullptr},
      {"a frame without a list", 43, 4, 0, 0, 0, 0, "gkDrawThlEffect3D: ef_tn[tex_id]+ani_ct ohne Texturliste"},
      {"a texture without pixels", 40, 4, 0, 0, 0, 0, nullptr},
      {"hidden", 42, 4, 0, 0, 0x1000000, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectPassWorld p;
    SceneTexture texel;
    texel.width = texel.height = 1;
    texel.pixels = make_texture_pixels({0xFFFFFFFFu});
    p.world.effect_textures[42] = {texel};
    EffectSlot& slot = p.live_work(5, c.group, 0);
    slot.slot_bytes[kSlotRanThisTick] = 0;  // the quad alone, not the sprite draw
    slot.slot_bytes[kSlotQuadSwitch] = 1;
    EffectSprite& w = slot.sprite;
    w.flg = 0x1, w.flg2 = c.flg2;
    w.vtx_n = c.vtx_n, w.blend_src = c.blend_src, w.blend_dst = c.blend_dst;
    w.vtx[0].colour = 0xFF804020u;
    w.fog_rgb = 0xAA123456u;
    const Scene scene = p.passes(false);
    ASSERT_EQ(scene.triangles.size(), c.triangles);
    if (c.reported) EXPECT_EQ(p.world.diagnostics.count(c.reported), 1u);
    if (c.triangles == 0) continue;
    ASSERT_EQ(scene.textures.size(), 1u);
    const bool blended = c.blend_src != 0 || c.blend_dst != 0;
    for (const SceneTriangle& t : scene.triangles) {
      EXPECT_EQ(t.color, 0x80402010u);  // halved
      EXPECT_EQ(t.divisor, 128u);
      EXPECT_EQ(t.textured, 1);
      EXPECT_EQ(t.texture, 0);
      EXPECT_EQ(t.fogged, 0);
      EXPECT_EQ(t.fog_fixed, 1);
      EXPECT_FLOAT_EQ(t.fog_value, 128.0f);
      EXPECT_EQ(t.fog_color, 0x123456u);
      EXPECT_EQ(t.blend_mode, blended ? 3u : 0u);
      EXPECT_EQ(t.gs_alpha, blended ? gs_alpha_for_pair(8, 6) : SceneTriangle{}.gs_alpha);
      EXPECT_EQ(t.filter_mode, 2u);
      EXPECT_EQ(t.gs_cull_group, 1u);
      EXPECT_EQ(t.gs_cull, 0);
    }
    // The work's corners about its entity at x 5.
    expect_corner(scene.triangles[0].v[0], 4.0f, -1.0f, 0.0f, "corner 0");
    expect_corner(scene.triangles[0].v[1], 6.0f, -1.0f, 0.0f, "corner 1");
    if (c.triangles == 2) expect_corner(scene.triangles[1].v[1], 6.0f, 1.0f, 0.0f, "corner 3");
    EXPECT_EQ(current_gs_alpha(), gs_alpha_for_pair(8, 6));
  }

  // A linked quad whose node cannot be found is reported and left out; a
  // camera-facing quad in the mirror pass needs a mirror matrix that inverts.
  EffectPassWorld p;
  SceneTexture texel;
  texel.width = texel.height = 1;
  texel.pixels = make_texture_pixels({0xFFFFFFFFu});
  p.world.effect_textures[42] = {texel};
  EffectSlot& slot = p.live_work(5, 42, 0);
  slot.slot_bytes[kSlotRanThisTick] = 0;
  slot.slot_bytes[kSlotQuadSwitch] = 1;
  slot.sprite.flg = 0x81;
  slot.lkflg = 9;
  EXPECT_TRUE(p.passes(false).triangles.empty());
  EXPECT_EQ(p.world.diagnostics.count("gkDrawThlEffect3D: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten"), 1u);
  slot.sprite.flg = 0x100001;
  EXPECT_EQ(p.passes(true).triangles.size(), 4u);  // once a pass
  Scene flat;
  flat.mirror = 1;
  flat.mirror_matrix = {};  // no inverse
  SceneBuildState state;
  state.camera = &p.camera;
  state.mirror = true;
  EXPECT_EQ(fixtures::error_of([&] { draw_effect_passes(p.world, flat, state); }),
            "gkDrawThlEffect3D mirror billboard without njMirror matrix");
}

// The texts of the model-part and custom-effect faults, each provoked through
// the effect passes by one work: a report skips the work alone and is kept
// once; the claw's texture outside its enemy's list ends the build before
// anything of the claw is appended.
TEST(EffectPasses, ModelPartAndCustomTextureFaultsNameWhatIsMissing) {
  // Enemy 2's record: a model of two objects, object 1 a quad on texture
  // `texture`, and three textures of its own.
  const auto enemy_record = [](World& world, std::uint16_t texture) {
    std::vector<fixtures::MdlObject> objects(2);
    objects[1].model = 0;
    const std::vector<fixtures::Vec3> quad{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    RoomActor& record = world.room_actors.emplace_back();
    record.kind = kEntityCharacter;
    record.index = 2;
    record.asset =
        fixtures::asset_with_model_bytes(fixtures::build_chunk_mdl(objects, {fixtures::strip_model(quad, texture)}).bytes);
    record.asset->textures = std::vector<SceneTexture>(3);
    world.entity(kEntityCharacter, 2).model = record.asset.get();
  };
  // A work whose only part is a textured triangle of group `key`, frame `frame`.
  const auto part_work = [](EffectPassWorld& p, std::uint32_t key, std::int32_t frame) -> EffectSlot& {
    EffectSlot& slot = p.live_work(0, -1, 0);
    CustomEffectPart part;
    part.textured = 1, part.world_space = 1, part.vtx_n = 3;
    part.category = static_cast<std::int32_t>(key);
    part.frame = frame;
    slot.sprite.special_draw = 1;
    slot.sprite.parts = {part};
    return slot;
  };
  struct Case {
    const char* name;
    std::function<void(EffectPassWorld&)> set;
    const char* reported;
    const char* thrown;
  };
  const Case cases[] = {
      {"a casing model without the work's object",
       [](EffectPassWorld& p) {
         fixtures::MdlObject object;
         object.model = 0;
         p.world.common_effect_groups[3] =
             fixtures::build_chunk_mdl({object}, {fixtures::strip_model({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}})}).bytes;
         p.world.common_effect_textures = std::vector<SceneTexture>(1);
         p.world.eff.resize(1);
         EffectSprite& w = p.world.eff[0].sprite;
         w.id = 13, w.flg = 1, w.disp = 1, w.tex_id = 0, w.mdlver = 1;
         w.sx = w.sy = w.sz = 1.0f;
       },
       "gkDrawPolEffect: efm[13].objP[mdlver] direct model object outside table", nullptr},
      {"parts on the slot's own list, which it lacks",
       [&](EffectPassWorld& p) { part_work(p, 0xC0000000u, 0); },
       "ef_fnc: txp[0] des Effektsatzes ohne Texturliste", nullptr},
      {"parts on the slot's own list, which is empty",
       [&](EffectPassWorld& p) {
         part_work(p, 0xC0000000u, 0).slot_word = std::make_shared<const std::vector<SceneTexture>>();
       },
       "ef_fnc: txp[0] des Effektsatzes ohne Texturliste", nullptr},
      {"parts on an enemy without a room record",
       [&](EffectPassWorld& p) { part_work(p, 0x80000004u, 0); },
       "gkEff307Drw: mlwP->texP[4] des Werks fehlt", nullptr},
      {"parts on a frame beyond the enemy's textures",
       [&](EffectPassWorld& p) {
         enemy_record(p.world, 0);
         part_work(p, 0x80000002u, 3);
       },
       "gkEff307Drw: mlwP->texP[4] des Werks fehlt", nullptr},
      {"a claw on a texture outside its enemy's list",
       [&](EffectPassWorld& p) {
         enemy_record(p.world, 5);
         p.world.eff.resize(1);
         EffectSlot& claw = p.world.eff[0];
         claw.sprite.id = 312, claw.sprite.flg = 1, claw.sprite.special_draw = 1;
         claw.slot_bytes[kSlotRanThisTick] = 1;
         claw.sprite.claw30c = std::make_shared<EffectClaw30c>();
         claw.sprite.claw30c->enemy_index = 2, claw.sprite.claw30c->model_part = 1;
         p.world.entity(kEntityEffect, 0);
       },
       nullptr, "gkEff30cDrw: Textur ausserhalb der Liste des Werks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectPassWorld p;
    c.set(p);
    Scene scene;
    SceneBuildState state;
    state.camera = &p.camera;
    if (c.thrown) {
      EXPECT_EQ(fixtures::error_of([&] { draw_effect_passes(p.world, scene, state); }), c.thrown);
      EXPECT_TRUE(p.world.diagnostics.empty());
    } else {
      draw_effect_passes(p.world, scene, state);
      draw_effect_passes(p.world, scene, state);
      EXPECT_EQ(p.world.diagnostics.size(), 1u);
      EXPECT_EQ(p.world.diagnostics.count(c.reported), 1u);
    }
    EXPECT_TRUE(scene.triangles.empty());
    EXPECT_TRUE(scene.textures.empty());
    EXPECT_TRUE(p.world.render_warnings.empty());
  }
}

}  // namespace
