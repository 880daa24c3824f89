// The blood sprites on their own: the blob's walls and trail, the spat drop
// on a player already hurt, the linked splash, the pool's alpha, the spurt,
// the clots, the emitter, the thrown drops, the splat's flight and surfaces,
// the particle bursts, and the small native sprites (decal, puffs, pieces).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/scene_camera.h"
#include "effects/effect_blood_sprites.h"
#include "effects/effect_globals.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "effects/native_effect_routines.h"
#include "effects/particle_bursts.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "effect_routine_test.h"

namespace {

using namespace orvek;

using Routine = void (*)(EffectSprite&, const PlayerView&, std::uint8_t&);

class BloodSprites : public effecttest::EffectRoutineTest {
 protected:
  // Runs one frame: whether the work was shown.
  static bool step(Routine routine, EffectSprite& w, const PlayerView& view = {}) {
    std::uint8_t shown = 0;
    routine(w, view, shown);
    return shown != 0;
  }
  static CollisionWall box(float x, float y, float z, float width, float height, float depth, std::uint32_t flags = 0) {
    CollisionWall c;
    c.flags = kWallActive | flags;
    c.shape = 0;
    c.x = x, c.y = y, c.z = z;
    c.width = width, c.height = height, c.depth = depth;
    return c;
  }
  static std::vector<EF> requests_of(std::int32_t id) {
    std::vector<EF> out;
    for (const EF& r : effect_outbox().requests)
      if (r.id == id) out.push_back(r);
    return out;
  }
  static bool reported(std::string_view text) { return effect_outbox().diagnostics.count(std::string(text)) == 1; }
  static std::uint32_t alpha(const EffectSprite& w) { return w.vtx[0].colour >> 24; }
};

TEST_F(BloodSprites, TheBlobStopsAtItsFifthWallOrAFloorAndTrailsDropsEveryThirdFrame) {
  // A wall across +x at 4 units and a floor box below y 0.
  const std::vector<CollisionWall> walls{box(4, -40, -50, 2, 80, 100), box(-50, -20, -50, 100, 20, 100)};
  bind_effect_wall_set(&walls, 10.0f, this);
  EffectSprite w = work(362, 0);
  w.py = 10;
  w.vx = 1.0f;
  w.bsx = w.bsy = 4;
  // The start delay of 0..2 frames, then the flight.
  int frames = 0;
  while (w.mode0 != 2 && frames < 4) step(gkEff362, w), ++frames;
  ASSERT_EQ(w.mode0, 2);
  // Into the wall: the blob keeps its height's fall, loses its x speed and
  // counts the wall in ct3.
  while (w.vx != 0 && frames < 20) step(gkEff362, w), ++frames;
  EXPECT_EQ(w.vx, 0.0f);
  EXPECT_EQ(w.ct3, 1);
  EXPECT_EQ(w.mode0, 2);
  EXPECT_LE(w.px, 4.0f);
  // Down to the floor: the fade starts with the speed cleared.
  while (w.mode0 == 2 && frames < 60) step(gkEff362, w), ++frames;
  EXPECT_EQ(w.mode0, 3);
  EXPECT_NEAR(w.py, 0.5f, 1e-4f);
  // A drop queued every third trail frame, flying back along -vx.
  const std::vector<EF> drops = requests_of(372);
  ASSERT_GE(drops.size(), 2u);
  EXPECT_EQ(drops[0].vx, -1.0f);
  EXPECT_EQ(drops[0].goal, 0.5f);
  EXPECT_EQ(drops[0].sx, 5.0f);
  EXPECT_FLOAT_EQ(drops[0].wy, -0.03f);
  // The fifth wall (ct3 already 4) starts the fade; the fourth does not.
  struct Case {
    std::int32_t walls_before, mode0_after;
  };
  for (const Case c : {Case{3, 2}, Case{4, 3}}) {
    EffectSprite b = work(362, 0);
    b.mode0 = 2, b.mode2 = 1, b.ct3 = c.walls_before;
    b.px = 2.5f, b.py = 10, b.vx = 1, b.fparam = 2;
    b.bsx = b.bsy = 4;
    step(gkEff362, b);
    EXPECT_EQ(b.mode0, c.mode0_after) << c.walls_before;
  }
}

TEST_F(BloodSprites, TheSpatDropSplashesThreeTimesOnAPlayerAlreadyHurt) {
  struct Case {
    std::uint32_t flags;
    std::int32_t hp_after;
  };
  for (const Case c : {Case{0x4, 100}, Case{0, 90}}) {
    take_effect_outbox();
    ORVEK_ENEMY_PLAYER player{};
    player.hp = 100;
    player.flg = c.flags;
    player.pz = -5;
    int writes = 0;
    EffectCallbacks cb;
    cb.player_capsule = [](ORVEK_ENEMY_CAPSULE& k) {
      k.p0 = {0, -10, 0}, k.p1 = {0, 20, 0}, k.r = 3;
      return true;
    };
    cb.read_player = [&](ORVEK_ENEMY_PLAYER& out) { return out = player, true; };
    cb.write_player = [&](const ORVEK_ENEMY_PLAYER& in) { player = in, ++writes; };
    cb.nearest_player_joint = [](NJS_VECTOR) { return 3; };
    bind_effect_callbacks(std::move(cb), this);
    EffectSprite w = work(350, 0);
    w.sy = 2;
    w.own_slot = 9;
    w.tex_id = 5;
    step(gkEff_Sub350, w);  // set-up
    step(gkEff_Sub350, w);  // the delay runs out and the drop meets the player
    EXPECT_EQ(player.hp, c.hp_after) << c.flags;
    EXPECT_EQ(writes, c.flags ? 0 : 1);
    EXPECT_EQ(player.flg & 4u, 4u);
    const std::vector<EF> splashes = requests_of(351);
    ASSERT_EQ(splashes.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(splashes[k].ct3, std::int32_t(3 * k));
      EXPECT_EQ(splashes[k].lkono, 3);
      EXPECT_EQ(splashes[k].link_slot, 0);
      EXPECT_EQ(splashes[k].link_from, 9);
      EXPECT_EQ(splashes[k].flg2 & 0x20u, 0x20u);
    }
    EXPECT_EQ(w.mode1, 1);  // the burst row
    EXPECT_TRUE(reported("gkEff_Sub350: gkEne01_SePlay ohne lkwkp"));
  }
}

TEST_F(BloodSprites, TheLinkedSplashWaitsOnItsNodeThenMovesFreely) {
  EffectSprite w = work(351, 0);
  w.flg = 0x81;
  w.ct3 = 3;
  w.vy = 0.5f;
  std::vector<int> shown;
  for (int frame = 0; frame < 6; ++frame) shown.push_back(step(gkEff351, w));
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(w.flg & kEffectLinked, 0u);
  EXPECT_FLOAT_EQ(w.py, 1.0f);
  // 14 frames in all, then the end entry.
  int frames = 2;
  while (w.flg && frames < 40) step(gkEff351, w), ++frames;
  EXPECT_EQ(frames, 14 + 1);
}

TEST_F(BloodSprites, ThePoolRisesHoldsGrowsAndFades) {
  EffectSprite w = work(353, 0);
  w.bsx = w.bsy = 1;
  std::vector<std::uint32_t> alphas;
  for (int frame = 0; frame < 200 && w.flg; ++frame) {
    const bool shown = step(gkEff_Sub353, w);
    if (shown) alphas.push_back(alpha(w));
  }
  ASSERT_GE(alphas.size(), 19u + 30u);
  for (std::size_t k = 0; k < 19; ++k) EXPECT_EQ(alphas[k], 8 * (k + 1)) << k;
  for (std::size_t k = 19; k < 49; ++k) EXPECT_EQ(alphas[k], 152u) << k;
  // The fade by 16 from the 50th frame; the frame that would show alpha 8 ends it.
  const std::vector<std::uint32_t> fade(alphas.begin() + 49, alphas.end());
  EXPECT_EQ(fade, (std::vector<std::uint32_t>{136, 120, 104, 88, 72, 56, 40, 24}));
  EXPECT_EQ(w.flg, 0u);
  EXPECT_FLOAT_EQ(w.bsx, 1.0f + 8.0f * 39);
  EXPECT_EQ(w.ax, 0x4000);
}

TEST_F(BloodSprites, TheLongSpurtShowsSixteenFramesFadingFromTheTwelfth) {
  EffectSprite w = work(354, 0);
  w.bsx = w.bsy = 10;
  std::vector<std::uint32_t> alphas;
  std::vector<float> u;
  for (int frame = 0; frame < 40 && w.flg; ++frame)
    if (step(gkEff_Sub354, w)) alphas.push_back(alpha(w)), u.push_back(w.vtx[0].u);
  ASSERT_EQ(alphas.size(), 16u);
  for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(alphas[k], 0xc0u) << k;
  EXPECT_EQ(alphas[11], 0xa0u);
  EXPECT_EQ(alphas[12], 0x80u);
  // Frame 11 (u 200) five times at the end.
  for (std::size_t k = 11; k < 16; ++k) EXPECT_FLOAT_EQ(u[k], 200.0f / 255.0f) << k;
  EXPECT_FLOAT_EQ(w.sx, 4.0f);  // 40 texels of a base 10
}

TEST_F(BloodSprites, TheClotsFallTumblingOrStay) {
  EffectSprite falling = work(363, 0), staying = work(363, 1);
  for (EffectSprite* w : {&falling, &staying}) w->fparam = 0, w->py = 10;
  std::vector<float> drops;
  for (int frame = 0; frame < 4; ++frame) {
    const float before = falling.py;
    EXPECT_TRUE(step(gkEff_Sub363, falling));
    drops.push_back(before - falling.py);
    step(gkEff_Sub363, staying);
  }
  ASSERT_EQ(drops.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(drops[k], 0.05f * float(k), 1e-5f) << k;
  EXPECT_EQ(falling.ax, 4 * 4096);
  EXPECT_EQ(staying.py, 10.0f);
  EXPECT_EQ(staying.ax, 0);
  EXPECT_GE(falling.ct1, 0);
  EXPECT_LE(falling.ct1, 3);
  EXPECT_GE(staying.ct1, 0);
  EXPECT_LE(staying.ct1, 3);
}

TEST_F(BloodSprites, TheEmitterFiresOnceAndABadTypeEnds) {
  EffectSprite w = work(370, 0);
  w.own_slot = 4;
  w.vy = 0.2f;
  for (int frame = 0; frame < 10 && w.flg; ++frame) step(gkEff370, w);
  EXPECT_EQ(w.flg, 0u);
  const std::vector<EF> drops = requests_of(371);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].link_from, 4);
  EXPECT_FLOAT_EQ(drops[0].vy, 0.2f);
  EXPECT_FLOAT_EQ(drops[0].wx, 0.98f);
  EXPECT_FLOAT_EQ(drops[0].wy, -0.02f);
  EXPECT_GE(drops[0].goal, 0.5f);
  EXPECT_LT(drops[0].goal, 0.8f);
  // Type 11 reports and ends instead of holding its slot for ever.
  EffectSprite bad = work(370, 11);
  step(gkEff370, bad);
  EXPECT_EQ(bad.flg, 0u);
  EXPECT_TRUE(reported("gkEff370: type outside eff370_tbl[11]"));
}

TEST_F(BloodSprites, TheDropShowsItsEightFramesFadingFromItsFifthFlightFrame) {
  EffectSprite w = work(372, 0);
  w.goal = 0.5f;
  w.vx = 1;
  w.wy = -0.03f;
  w.bsx = w.bsy = 100;
  std::vector<int> frames;
  std::vector<std::uint32_t> alphas;
  for (int frame = 0; frame < 20 && w.flg; ++frame)
    if (step(gkEff371, w)) frames.push_back(int(w.sx)), alphas.push_back(alpha(w));
  // The rows' sizes: frames 4..10 are 32 texels, 12 too.
  EXPECT_EQ(frames.size(), 8u);
  EXPECT_EQ(alphas, (std::vector<std::uint32_t>{0xff, 0xff, 0xff, 0xff, 0xcf, 0x9f, 0x6f, 0x3f}));
  EXPECT_FLOAT_EQ(w.vtx[0].u, 48.0f / 255.0f);  // frame 12
  EXPECT_EQ(w.tex_id, 5);
  EXPECT_FLOAT_EQ(w.px, 0.5f * 9);
}

TEST_F(BloodSprites, TheSplatLandsLiftedByTheSharedCounter) {
  const std::vector<CollisionWall> walls{box(-50, 0, -60, 100, 100, 2), box(-50, 0, 50, 100, 100, 2, 0x10)};
  bind_effect_wall_set(&walls, 100.0f, this);
  struct Case {
    const char* name;
    float start_z;        // thrown towards -z (ay 0) at the wall at z -58
    std::uint32_t counter;
    int flight;           // frames between the throw and the landing
    float lift;
  };
  const Case cases[] = {
      {"distance 47: four frames of flight", -11, 0, 4, 0.01f},
      {"distance 9: lands the next frame", -49, 511, 0, 0.521f},
      {"the 513th splat: the counter wrapped", -49, 512 & 511, 0, 0.01f},
  };
  for (const Case& c : cases) {
    effect_blood_pool_counter() = c.counter;
    EffectSprite w = work(301, 0);
    w.ax = 0, w.ay = 0, w.pz = c.start_z, w.py = 20;
    w.bsx = w.bsy = 0.2f;
    step(gkEff301, w);
    ASSERT_EQ(w.mode0, 1) << c.name;
    int waited = 0;
    bool shown_in_flight = false;
    while (w.mode0 == 1 && waited < 20) {
      const bool shown = step(gkEff301, w);
      if (w.mode0 == 1) shown_in_flight |= shown;
      ++waited;
    }
    EXPECT_FALSE(shown_in_flight) << c.name;
    EXPECT_EQ(waited - 1, c.flight) << c.name;  // the landing frame leaves mode 1
    EXPECT_NEAR(w.pz, -58.0f + c.lift, 1e-4f) << c.name;
    EXPECT_EQ(effect_blood_pool_counter(), (c.counter + 1) & 511) << c.name;
    EXPECT_EQ(w.mode0, 9) << c.name;  // an upright wall grows and then runs down
  }
  // A flag-0x10 wall ends the splat at once (thrown towards +z, ay half a turn).
  EffectSprite marked = work(301, 0);
  marked.ay = 0x8000, marked.py = 20;
  EXPECT_FALSE(step(gkEff301, marked));
  EXPECT_EQ(marked.flg, 0u);
}

TEST_F(BloodSprites, TheScreenSplatSpreadsInPixelsAroundItsPoint) {
  // The camera at the origin looking down -z; the splat 40 units before it,
  // thrown back at it (ay half a turn: +z).
  PlayerView view;
  scene_camera_view_matrix(SceneCamera{}, view.view_mtx);
  view.view_ok = 1;
  EffectSprite w = work(301, 0);
  w.ay = 0x8000;
  w.pz = -40;
  w.bsx = w.bsy = 0.5f;
  step(gkEff301, w, view);
  ASSERT_EQ(w.hit_atr, -1);
  EXPECT_NEAR(w.fparam, 40.0f, 2.0f);
  int frames = 0;
  while (w.mode0 == 1 && frames < 10) step(gkEff301, w, view), ++frames;
  ASSERT_EQ(w.mode0 == 24 || w.mode0 == 25, true) << w.mode0;
  EXPECT_EQ(w.draw2d_tex, 1);
  EXPECT_FLOAT_EQ(w.vtx[0].x - w.px, 30.0f * w.bsx);
  EXPECT_FLOAT_EQ(w.px - w.vtx[1].x, 30.0f * w.bsx);
  EXPECT_FLOAT_EQ(w.vtx[0].y - w.py, 60.0f * w.bsy);
  EXPECT_FLOAT_EQ(w.vtx[2].y, w.py);
  EXPECT_EQ(w.vtx[0].colour >> 24, 0xbfu);
  // With mdlver set the screen is never the target: no wall behind either.
  EffectSprite model = work(301, 0);
  model.mdlver = 1, model.ay = 0x8000, model.pz = -40;
  step(gkEff301, model, view);
  EXPECT_EQ(model.flg, 0u);
  EXPECT_TRUE(reported("gkEff301: gkCollisionCheckLine2 ohne Wandsatz"));
}

TEST_F(BloodSprites, TheBurstsParticlesSlideOnTheFloorAndTheWorkIsGivenBack) {
  std::vector<std::int32_t> released;
  bind_extra_effect_work_hooks([] { return 77; }, [&](std::int32_t i) { released.push_back(i); }, this);
  EffectSprite w = work(366, 1);
  ASSERT_TRUE(gkSetExtraEffectWork(w));
  auto& burst = *reinterpret_cast<EffectSub366Work*>(w.exp0_work->data() + 4);
  burst.count = 1;
  burst.position[0] = {0, 0.1f, 0};
  burst.velocity[0] = {1, 0, 0};
  PlayerView view;
  view.world_flg = 0x10;
  EXPECT_TRUE(step(gkEff_Sub366, w, view));  // the delay ran out: moving, drawn
  EXPECT_EQ(burst.position[0].y, 0.0f);     // fell below 0: held at 0
  EXPECT_FLOAT_EQ(burst.velocity[0].x, 0.9f);
  ASSERT_EQ(w.parts.size(), 1u);
  EXPECT_EQ(w.parts[0].vtx_n, 3);
  EXPECT_EQ(w.parts[0].world_space, 1);
  for (int frame = 0; frame < 20 && w.flg; ++frame) step(gkEff_Sub366, w, view);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_EQ(released, (std::vector<std::int32_t>{77}));
  // 365's particles are drawn as small quads of the work's colour.
  EffectSprite p = work(365, 0);
  ASSERT_TRUE(gkSetExtraEffectWork(p));
  reinterpret_cast<EffectSub365Work*>(p.exp0_work->data() + 4)->count = 3;
  EXPECT_TRUE(step(gkEff_Sub365, p, view));
  ASSERT_EQ(p.parts.size(), 3u);
  EXPECT_EQ(p.parts[0].category, 4);
  EXPECT_EQ(p.parts[0].vtx[0].colour, 0xff404040u);
  // Without an extra work both report and end.
  EffectSprite none = work(366, 0);
  step(gkEff_Sub366, none);
  EXPECT_EQ(none.flg, 0u);
  EXPECT_TRUE(reported("gkEff_Sub366: op->exp0 ohne EFFSUB366_WORK (gkEff_SetPtcl2)"));
}

TEST_F(BloodSprites, TheDecalGrowsHoldsAndFades) {
  effect_blood_pool_counter() = 9;
  EffectSprite w = work(303, 4);
  w.bsx = 3, w.bsz = 2;
  w.py = 1;
  EXPECT_FALSE(step(gkEff303, w));
  EXPECT_FLOAT_EQ(w.py, 1.01f);
  EXPECT_EQ(w.ax, 0x4000);
  int growing = 0, holding = 0, fading = 0;
  for (int frame = 0; frame < 400 && w.flg; ++frame) {
    const std::int32_t mode = w.mode0;
    const bool shown = step(gkEff303, w);
    if (!w.flg) break;
    EXPECT_TRUE(shown);
    (mode == 1 ? growing : mode == 2 ? holding : fading) += 1;
  }
  EXPECT_LE(growing, 8);
  EXPECT_EQ(holding, 228);
  EXPECT_EQ(fading, 16);
  EXPECT_NEAR(w.sx, 6.0f, 0.01f);
  EXPECT_NEAR(w.sy, 4.0f, 0.01f);
  EXPECT_LE(w.vtx[0].colour >> 24, 0x10u);
}

TEST_F(BloodSprites, ThePuffsStartAndHold) {
  struct Case {
    Routine routine;
    std::int32_t id, first_shown;
  };
  for (const Case c : {Case{gkEff_Sub360, 360, 0}, Case{gkEff_Sub361, 361, 1}}) {
    EffectSprite w = work(c.id, 0);
    int first = -1;
    for (int frame = 0; frame < 3 && first < 0; ++frame)
      if (step(c.routine, w)) first = frame;
    EXPECT_EQ(first, c.first_shown) << c.id;
    // fparam 0 holds the row for ever.
    w.fparam = 0;
    const std::int32_t row = w.ct1;
    for (int frame = 0; frame < 50; ++frame) EXPECT_TRUE(step(c.routine, w)) << c.id;
    EXPECT_EQ(w.ct1, row);
  }
}

TEST_F(BloodSprites, TheBloodPiecesLineUpBehindTheFirstAndFadeFor240Frames) {
  EffectSprite w = work(398, 0);
  w.ay = 0x4000;  // facing +x: the pieces line up along -x
  w.px = 10;
  step(gkEff_Sub398, w);
  const std::vector<EF> pieces = requests_of(398);
  ASSERT_EQ(pieces.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(pieces[i].type, std::int32_t(i + 1));
    EXPECT_NEAR(pieces[i].px, 10.0f - 0.01f * float(i + 1), 1e-5f);
    EXPECT_FLOAT_EQ(pieces[i].sx, 5.0f);
  }
  EXPECT_EQ(alpha(w), 0xF0u);
  // The animation (4 single frames and 8 double ones), then the fade.
  int frames = 1;
  while (w.ct1 < 12 && frames < 40) step(gkEff_Sub398, w), ++frames;
  EXPECT_EQ(frames, 4 + 16);
  const float sy = w.sy;
  int fade = 0;
  while (w.flg && fade < 300) step(gkEff_Sub398, w), ++fade;
  EXPECT_EQ(fade, 240);
  EXPECT_NEAR(w.sy, sy * std::pow(1.005f, 239.0f), sy * 1e-3f);
}

}  // namespace
