// The muzzle flash and node glow on their nodes, the sprite spawners and the
// flying and animated sprites they start: frame counts, children, parents,
// ends and errors, with the flash's parts and every member's cells and fades
// judged by a python transcription of their tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "effects/effect_id_table.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "effect_routine_test.h"

namespace {

using namespace orvek;

// Drives single effect routines one frame at a time and checks what each leaves in its sprite, its
// parts and the shared effect outbox. Tests build a work, set the fields its routine reads, and
// call run once per frame; state carries over only in the work itself. Spawners are judged by the
// requests they queue, and flying sprites get a parent work directly instead. The outbox gathers
// across calls, so cases that look at requests or reports empty it first or after every frame. Two
// tests write their frames to a text file that a python program judges.
class SpawnedSprites : public effecttest::EffectRoutineTest {
 protected:
  void SetUp() override {
    EffectRoutineTest::SetUp();
    console_srand(88);
  }
  // Looks the routine up by the work's id, as the id alone decides which code runs. The parts list
  // is emptied first, so after the call it holds one frame's parts and its size can be compared
  // directly. The result is the routine's shown flag, 0 or 1 in these tests, which lets callers
  // add it up as a count of drawn frames.
  static std::uint8_t run(EffectSprite& w, const PlayerView& view = PlayerView{}) {
    const EffectIdEntry* entry = find_effect_routine(static_cast<std::uint32_t>(w.id));
    EXPECT_NE(entry, nullptr) << w.id;
    w.parts.clear();
    std::uint8_t shown = 0;
    entry->routine(w, view, shown);
    return shown;
  }
  // Matches the whole text, so the expected string must equal the report to the letter. It looks
  // without emptying the outbox; a report from an earlier case would still count unless the outbox
  // was taken in between.
  static bool reported(std::string_view text) { return effect_outbox().diagnostics.count(std::string(text)) == 1; }
  // Colours are packed with alpha in the top byte, then red, green and blue, so 0xb4ffffff yields
  // 180.
  static std::uint32_t alpha(const EffectSprite& w) { return w.vtx[0].colour >> 24; }
  // Scales u back to texels of a 256-wide sheet, so tests can name cell corners: u 0.625 is texel
  // 160.
  static float left(const EffectSprite& w) { return w.vtx[0].u * 256.0f; }
  static float top(const EffectSprite& w) { return w.vtx[0].v * 256.0f; }
  // Frames until the work ends (or `limit`), counting those shown.
  static int life(EffectSprite& w, int limit = 400) {
    int shown = 0;
    for (int f = 0; f < limit && w.flg != 0; ++f) shown += run(w);
    return shown;
  }
};

// Turns about two axes and shifts by three unequal amounts, so a swapped axis, a wrong rotation
// order or a lost translation changes the resulting points. Elements 12 to 14 hold the
// translation.
BoneMatrix turned_node() {
  BoneMatrix node;
  matrix_unit(node.m);
  matrix_rotate_y(node.m, 0x2000);
  matrix_rotate_x(node.m, 0x0c00);
  node.m[12] = 3.0f, node.m[13] = -1.5f, node.m[14] = 7.0f;
  return node;
}

// ---- The muzzle flash ----

TEST_F(SpawnedSprites, MuzzleFlashShowsItsFramesAndReportsPastItsImageTable) {
  const BoneMatrix node = turned_node();
  struct Case {
    std::int32_t flr_no;
    int shown;
    bool reports;
  };
  // flr_no is the number of frames to show, with 0 still giving one. A value of 4 runs past the
  // three images per row: three frames are drawn, then the work reports and ends.
  for (const Case c : {Case{0, 1, false}, Case{1, 1, false}, Case{3, 3, false}, Case{4, 3, true}}) {
    // Drops the reports of the case before, or the false expectations below could be met by stale
    // text.
    take_effect_outbox();
    EffectSprite w = work(229, 0);
    w.flr_no = c.flr_no;
    w.node_mtx = &node;
    std::vector<std::int32_t> barrel;
    int shown = 0;
    // Eight frames are more than any case needs, so the flg check after the loop proves that the
    // flash ended by itself.
    for (int f = 0; f < 8 && w.flg != 0; ++f) {
      if (!run(w)) continue;
      ++shown;
      ASSERT_EQ(w.parts.size(), 15u);
      barrel.push_back(w.parts[0].frame);
      EXPECT_EQ(w.special_draw, 1);
      EXPECT_EQ(w.tex_id, 3);
    }
    EXPECT_EQ(shown, c.shown) << c.flr_no;
    EXPECT_EQ(w.flg, 0u) << c.flr_no;
    EXPECT_EQ(reported("gkEff229: ani ausserhalb akpal[2][3]"), c.reports) << c.flr_no;
    // The first part's image is held for two frames and moves on in the third, so the image number
    // is not the frame number.
    if (c.flr_no == 3) EXPECT_EQ(barrel, (std::vector<std::int32_t>{0, 0, 1}));
  }
}

TEST_F(SpawnedSprites, MuzzleFlashPartCountsFollowTypeAndVariant) {
  const BoneMatrix node = turned_node();
  struct Case {
    std::int32_t type, mdlver;
    std::size_t parts;
    bool reports;
  };
  // Type 2 and any mdlver other than 0 drop four parts, 15 to 11. An mdlver of 2 is outside the
  // two-entry UV table: it keeps the smaller count but reports and takes its rectangles from block
  // 0.
  for (const Case c : {Case{0, 0, 15, false}, Case{1, 0, 15, false}, Case{2, 0, 11, false}, Case{0, 1, 11, false},
                       Case{0, 2, 11, true}}) {
    take_effect_outbox();
    EffectSprite w = work(229, c.type);
    w.mdlver = c.mdlver;
    w.flr_no = 3;
    w.node_mtx = &node;
    ASSERT_EQ(run(w), 1);
    EXPECT_EQ(w.parts.size(), c.parts) << c.type << "/" << c.mdlver;
    EXPECT_EQ(reported("gkEff229: mdlver ausserhalb uvinfo_t01[2]"), c.reports);
    if (c.reports) EXPECT_FLOAT_EQ(w.parts[0].vtx[0].u, 0.625f);  // block 0's rectangles
  }
  // mdlver 1's third frame has no block of its own: the last one, never past it.
  EffectSprite w = work(229, 0);
  w.mdlver = 1, w.flr_no = 3, w.node_mtx = &node;
  // Three runs leave only the third frame's parts in the work, which is the frame whose block is
  // in question.
  for (int f = 0; f < 3; ++f) run(w);
  EXPECT_FLOAT_EQ(w.parts[0].vtx[0].u, 0.296875f);
  EffectSprite lost = work(229, 0);
  // With no node set the flash cannot be placed, so it reports, draws nothing and ends in its very
  // first frame.
  EXPECT_EQ(run(lost), 0);
  EXPECT_EQ(lost.flg, 0u);
  EXPECT_TRUE(reported("gkEff229: lkwkp->mlwP->owP[lkono] ohne Link"));
}

// Every part's corners and UVs of a few flashes, judged by numpy.
TEST_F(SpawnedSprites, MuzzleFlashPartsMatchNumpy) {
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "flash.txt").string();
  // Floats travel as their 32-bit patterns, so the judge gets the exact values and no decimal
  // rounding enters the comparison.
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  {
    std::ofstream out(path);
    struct Case {
      std::int32_t type, mdlver, frames, ax, ay, az;
      float lo[3];
    };
    // Between them the cases cover both part counts, negative and large angles, and offsets on
    // every axis. Their frame counts, 3 + 2 + 3, give the 8 that the judge must name at the end.
    const Case cases[] = {{0, 0, 3, 0, 0, 0, {0, 0, 0}},
                          {2, 0, 2, 0x1000, -0x2200, 0x0400, {0.5f, -0.25f, 1.0f}},
                          {0, 1, 3, -0x0800, 0x3000, 0x7000, {0, 0.75f, -0.5f}}};
    for (const Case& c : cases) {
      const BoneMatrix node = turned_node();
      EffectSprite w = work(229, c.type);
      w.mdlver = c.mdlver, w.flr_no = c.frames, w.node_mtx = &node;
      w.ax = c.ax, w.ay = c.ay, w.az = c.az;
      w.lox = c.lo[0], w.loy = c.lo[1], w.loz = c.lo[2];
      for (std::int32_t b = 0; b < c.frames; ++b) {
        ASSERT_EQ(run(w), 1);
        out << "flash " << c.type << ' ' << c.mdlver << ' ' << b << ' ' << c.ax << ' ' << c.ay << ' ' << c.az;
        for (float f : c.lo) out << ' ' << bits(f);
        for (float f : node.m) out << ' ' << bits(f);
        // The part count ends the header line and tells the reader how many part lines follow.
        out << ' ' << w.parts.size() << '\n';
        for (const CustomEffectPart& p : w.parts) {
          out << "part " << p.frame << ' ' << p.blend_src << ' ' << p.blend_dst;
          for (const EffectVertex& v : p.vtx)
            out << ' ' << bits(v.x) << ' ' << bits(v.y) << ' ' << bits(v.z) << ' ' << bits(v.u) << ' ' << bits(v.v);
          out << '\n';
        }
      }
    }
  }
  const fixtures::ProgramResult r = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/spawned_sprites_judge.py", "flash", path});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Checking the count as well as the exit status makes sure the judge really read all eight
  // frames and did not pass on a short file.
  EXPECT_NE(r.out.find("flash frames 8"), std::string::npos) << r.out;
}

// ---- The node glow ----

TEST_F(SpawnedSprites, NodeGlowGrowsPulsesAndShrinksByType) {
  BoneMatrix node;
  matrix_unit(node.m);
  PlayerView view;
  // The glow only runs while this bit is set in the view, so every drawn case needs it.
  view.world_flg = 0x2;
  view.view_dir[2] = 1.0f;
  {  // type 1 with scale 2: 0.3 a frame to 2.4, pulsing from cell 5
    EffectSprite w = work(352, 1);
    // bsx is both input and output: it starts as the scale, and the first frame replaces it with
    // the current size, here 0.3.
    w.bsx = 2.0f, w.node_mtx = &node;
    std::vector<float> sizes;
    for (int f = 0; f < 10; ++f) {
      ASSERT_EQ(run(w, view), 1) << f;
      sizes.push_back(w.bsx);
      if (f == 0) {  // cell 5
        EXPECT_FLOAT_EQ(left(w), 0.0f);
        EXPECT_NEAR(top(w), 48.0f * 256 / 255, 1e-3);
      }
    }
    // Entry f is the size after f + 1 frames: 7 steps of 0.3 give 2.1, the eighth reaches 2.4, and
    // the size stays there.
    EXPECT_NEAR(sizes[0], 0.3f, 1e-5);
    EXPECT_NEAR(sizes[6], 2.1f, 1e-5);
    EXPECT_FLOAT_EQ(sizes[7], 2.4f);
    EXPECT_FLOAT_EQ(sizes[9], 2.4f);
    EXPECT_EQ(w.vtx[0].colour, 0xb4ffffffu);
    EXPECT_FLOAT_EQ(w.vtx[3].z, 0.05f);
  }
  {  // type 0: 0.25 a frame to 2, held for ever
    EffectSprite w = work(352, 0);
    w.bsx = 2.0f, w.node_mtx = &node;
    run(w, view);
    EXPECT_FLOAT_EQ(w.bsx, 0.25f);
    for (int f = 0; f < 300; ++f) run(w, view);
    EXPECT_FLOAT_EQ(w.bsx, 2.0f);
    EXPECT_NE(w.flg, 0u);
  }
  {  // type 2: holds 31..90 frames, shrinks by 4 % and ends on its 41st shrink frame
    for (int seed = 1; seed < 6; ++seed) {
      console_srand(seed);
      const std::int32_t hold = console_rand() % 60 + 30;
      // Seeding again with the same value lets the routine draw the number just computed, so the
      // expected hold is known. Nothing may draw from the generator between this line and the
      // glow's own draw.
      console_srand(seed);
      EffectSprite w = work(352, 2);
      w.bsx = 1.0f, w.node_mtx = &node;
      int frames = 0;
      float before = 0;
      // The longest life is 89 + 1 + 41 = 131 frames, well inside the limit of 400.
      while (w.flg != 0 && frames < 400) {
        before = w.bsx;
        run(w, view);
        ++frames;
        // Compares with the size taken just before the run, and only while the glow is shrinking
        // and alive, so the growing, holding and ending frames are left out.
        if (w.mode0 == 3 && w.flg != 0 && w.ct3 < 40) EXPECT_NEAR(w.bsx, before * 0.96f, 1e-6);
      }
      // A drawn hold of 30 gives 30 + 1 + 41 = 72 frames in all.
      EXPECT_EQ(frames, hold + 1 + 41) << seed;
    }
  }
  {  // without world_flg 0x2 it freezes undrawn
    EffectSprite w = work(352, 1);
    w.bsx = 2.0f, w.node_mtx = &node;
    run(w, view);
    const float size = w.bsx;
    PlayerView off = view;
    // Only the world flag differs from the view used before, so the unchanged size and mode0 come
    // from that bit alone.
    off.world_flg = 0;
    for (int f = 0; f < 5; ++f) EXPECT_EQ(run(w, off), 0);
    EXPECT_EQ(w.bsx, size);
    EXPECT_EQ(w.mode0, 2);
  }
}

TEST_F(SpawnedSprites, NodeGlowIsPulledTowardsTheViewerAndEndsBelowItsGoal) {
  BoneMatrix node = turned_node();
  PlayerView view;
  view.world_flg = 0x2;
  // A unit vector, so vz is the distance pulled: 2 * 0.6 = 1.2 along x, 2 * 0.8 = 1.6 along z, and
  // nothing along y.
  view.view_dir[0] = 0.6f, view.view_dir[2] = 0.8f;
  EffectSprite w = work(352, 0);
  w.bsx = 1.0f, w.node_mtx = &node;
  w.lox = 0.5f, w.loy = 1.0f, w.loz = -0.25f;
  w.vz = 2.0f;
  w.goal = -100.0f;
  ASSERT_EQ(run(w, view), 1);
  // The routine writes the pulled offset back into lox, loy and loz in node space. Both the new
  // and the starting offset are therefore taken through the node matrix, since the pull is along
  // world axes.
  NJS_VECTOR placed, saved;
  njCalcPoint(node.m, {w.lox, w.loy, w.loz}, placed);
  njCalcPoint(node.m, {0.5f, 1.0f, -0.25f}, saved);
  EXPECT_NEAR(placed.x, saved.x - 2.0f * 0.6f, 1e-4);
  EXPECT_NEAR(placed.y, saved.y, 1e-4);
  EXPECT_NEAR(placed.z, saved.z - 2.0f * 0.8f, 1e-4);
  // The goal was far below the glow and is now far above it, which ends the glow on the next
  // frame.
  w.goal = 100.0f;
  run(w, view);
  EXPECT_EQ(w.flg, 0u);
  EffectSprite lost = work(352, 0);
  lost.bsx = 1.0f;
  EXPECT_EQ(run(lost, view), 0);
  EXPECT_TRUE(reported("gkEff352: lkwkp->mlwP->owP[lkono] ohne Link"));
}

// ---- Spawners ----

TEST_F(SpawnedSprites, SparkColumnEmitsAtItsIntervalAsChildren) {
  struct Case {
    std::int32_t lkono;
    int every;
  };
  // lkono is the interval in frames. Anything below 1 acts as 1, so 0 and -3 emit every frame,
  // while 4 emits on frames 4, 8 and 12.
  for (const Case c : {Case{1, 1}, Case{0, 1}, Case{-3, 1}, Case{4, 4}}) {
    EffectSprite w = work(202, 3);
    w.lkono = c.lkono, w.own_slot = 17, w.sx = 2.0f, w.sy = 1.0f;
    for (int f = 1; f <= 12; ++f) {
      run(w);
      // Taking the outbox each frame keeps the requests of different frames apart, so the interval
      // itself is tested and not just the total.
      const std::vector<EF> out = take_effect_outbox().requests;
      ASSERT_EQ(out.size(), f % c.every == 0 ? 1u : 0u) << c.lkono << " frame " << f;
      if (out.empty()) continue;
      EXPECT_EQ(out[0].id, 203);
      EXPECT_EQ(out[0].type, 1);
      // The spark names its column by slot number, so the column's own_slot must be set before it
      // runs.
      EXPECT_EQ(out[0].parent_slot, 17);
      EXPECT_GE(out[0].mdlver, 0);
      EXPECT_LE(out[0].mdlver, 3);
      EXPECT_FLOAT_EQ(std::fabs(out[0].sz), 0.1f);
      EXPECT_LE(std::abs(out[0].ax), 3640);
      EXPECT_NEAR(std::hypot(out[0].px - w.px, out[0].py - w.py, out[0].pz - w.pz), 10.0f, 1e-3);
    }
    EXPECT_NE(w.flg & kEffectHiddenFlag, 0u);
  }
  // Type 0 is the idle state: it emits nothing and does not even set the hidden flag.
  EffectSprite idle = work(202, 0);
  run(idle);
  EXPECT_TRUE(take_effect_outbox().requests.empty());
  EXPECT_EQ(idle.flg & kEffectHiddenFlag, 0u);
}

TEST_F(SpawnedSprites, RingQueuesEightChildrenOnce) {
  EffectSprite w = work(226, 1);
  // mode1 is the trigger, and the ring clears it after queueing. That is why five frames still
  // give eight requests and not forty.
  w.own_slot = 40, w.mode1 = 1, w.sx = 3.0f;
  for (int f = 0; f < 5; ++f) run(w);
  const std::vector<EF> out = take_effect_outbox().requests;
  ASSERT_EQ(out.size(), 8u);
  for (std::int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(out[std::size_t(k)].id, 227);
    // Each child gets its index as mdlver, 0 to 7 in queue order, and the ring's sx arrives as the
    // child's sy.
    EXPECT_EQ(out[std::size_t(k)].mdlver, k);
    EXPECT_EQ(out[std::size_t(k)].parent_slot, 40);
    EXPECT_FLOAT_EQ(out[std::size_t(k)].sy, 3.0f);
    EXPECT_TRUE(out[std::size_t(k)].type == 0 || out[std::size_t(k)].type == 1);
  }
  EXPECT_EQ(w.mode1, 0);
}

TEST_F(SpawnedSprites, PuffEmitterOfType255FiresOnceThenHides) {
  // With mode1 at 0 the emitter fires a single puff and hides; at 255 it is started anew each
  // frame, so six frames give six puffs.
  for (std::int32_t mode1 : {0, 255}) {
    EffectSprite w = work(238, 255);
    w.mode1 = mode1, w.sz = 2.0f;
    int puffs = 0;
    for (int f = 0; f < 6; ++f) {
      run(w);
      for (const EF& r : take_effect_outbox().requests) {
        EXPECT_EQ(r.id, 239);
        EXPECT_EQ(r.v_set, 1);
        EXPECT_NEAR(r.vz, -0.06f, 1e-6);
        ++puffs;
      }
    }
    if (mode1 == 0) {
      EXPECT_EQ(puffs, 1);
      EXPECT_NE(w.flg & kEffectHiddenFlag, 0u);
    } else {
      EXPECT_EQ(puffs, 6);  // mode1 starts it again every frame
    }
  }
  // Linked without its node it reports and emits nothing.
  EffectSprite linked = work(238, 2);
  // This bit marks the emitter as linked to a node, and no node is supplied here.
  linked.flg |= 0x80;
  run(linked);
  const EffectOutbox out = take_effect_outbox();
  EXPECT_TRUE(out.requests.empty());
  EXPECT_EQ(out.diagnostics.count("gkEff238: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten"), 1u);
}

TEST_F(SpawnedSprites, FlameDropAndFlameSourcesRequestTheirSprites) {
  {  // 228 with lkono 8: a flash and a smoke puff every eighth frame
    EffectSprite w = work(228, 1);
    w.lkono = 8, w.sx = 2.0f;
    std::vector<std::string> frames;
    for (int f = 1; f <= 16; ++f) {
      run(w);
      std::string text;
      // Joins the requests as id.mdlver in queue order, so one string checks which sprites were
      // asked for, their variants and their order.
      for (const EF& r : take_effect_outbox().requests) text += std::to_string(r.id) + "." + std::to_string(r.mdlver) + " ";
      frames.push_back(text);
    }
    // Index 7 is the eighth frame: this source waits a full interval before its first burst,
    // unlike the 245 below, which fires at once.
    EXPECT_EQ(frames[7], "229.1 2.1 ");
    EXPECT_EQ(frames[15], "229.0 2.1 ");
    EXPECT_EQ(frames[3], "");
  }
  {  // 245 type 3 lkono 5: first frame, then every fifth; the child carries lkono
    EffectSprite w = work(245, 3);
    w.lkono = 5;
    std::vector<int> at;
    for (int f = 0; f < 12; ++f) {
      run(w);
      for (const EF& r : take_effect_outbox().requests) {
        EXPECT_EQ(r.id, 246);
        EXPECT_EQ(r.type, 1);
        EXPECT_EQ(r.mdlver, 0);
        // The drop reads the same field as its floor height, so the value serves as an interval
        // here and as a height in the child.
        EXPECT_EQ(r.lkono, 5);
        at.push_back(f);
      }
    }
    EXPECT_EQ(at, (std::vector<int>{0, 5, 10}));
  }
  {  // 247: one child flame every frame
    EffectSprite w = work(247, 1);
    w.own_slot = 9;
    for (int f = 0; f < 3; ++f) run(w);
    const std::vector<EF> out = take_effect_outbox().requests;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, 248);
    EXPECT_EQ(out[0].type, 0);
    EXPECT_EQ(out[0].parent_slot, 9);
  }
}

// ---- Flying sprites ----

TEST_F(SpawnedSprites, SparkLivesByItsSizeAndNeedsItsColumn) {
  EffectSprite column = work(202, 1);
  EffectSprite w = work(203, 1);
  // The spark reads its column through this pointer each frame, so the column must stay alive as
  // long as the spark does.
  w.sz = 0.5f, w.parent = &column;
  std::vector<std::uint32_t> alphas;
  int shown = 0;
  for (int f = 0; f < 200 && w.flg != 0; ++f) {
    if (run(w)) ++shown, alphas.push_back(alpha(w));
  }
  EXPECT_EQ(shown, 120);
  EXPECT_EQ(alphas.front(), 255u);
  // 255 spread over 120 frames is 2.125 a frame. Alpha holds whole numbers, so single steps may be
  // off by up to 1.
  for (std::size_t k = 1; k < alphas.size(); ++k) EXPECT_NEAR(double(alphas[k - 1]) - alphas[k], 2.125, 1.0);
  EffectSprite orphan = work(203, 1);
  EXPECT_THROW(
      {
        try {
          run(orphan);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(),
                       "gkEff203 without its O_WRK.exp0 parent work (only its original producer creates it)");
          // Throwing again lets the outer check see the exception type after the text has been
          // compared.
          throw;
        }
      },
      std::runtime_error);
  EffectSprite big = work(203, 1);
  big.sz = 61.0f, big.parent = &column;
  // Too large an sz is refused with an error, not shown for zero frames.
  EXPECT_THROW(run(big), std::runtime_error);
  // Setting this bit on the column takes its sparks with it: the spark ends in its next frame
  // without an error.
  column.flg2 = 0x1000000;
  EffectSprite gone = work(203, 1);
  gone.parent = &column;
  run(gone);
  EXPECT_EQ(gone.flg, 0u);
}

TEST_F(SpawnedSprites, TumblingChipFadeErrorAndShortestLife) {
  EffectSprite w = work(223, 0);
  w.sz = 8.0f;
  try {
    run(w);
    // Reached only if nothing was thrown, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no fade error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff223 fade with ct1 0 (sz above 7.5)");
  }
  EffectSprite one = work(223, 1);
  // The largest sz that still leaves ct1 at 1: the chip is drawn once at full alpha and never
  // again.
  one.sz = 7.5f;
  EXPECT_EQ(run(one), 1);
  EXPECT_EQ(one.ct1, 1);
  EXPECT_EQ(alpha(one), 255u);
  EXPECT_EQ(life(one), 0);
}

TEST_F(SpawnedSprites, RingSpriteEndsThirteenFramesAfterItsParentsSignal) {
  EffectSprite ring = work(226, 1);
  ring.sy = 2.0f, ring.sx = 1.5f;
  EffectSprite w = work(227, 1);
  w.parent = &ring, w.mdlver = 2;
  for (int f = 0; f < 4; ++f) run(w);
  // The ring's sy is the radius on which the child sits, and its sx is handed on as the child's
  // size.
  EXPECT_NEAR(std::hypot(w.px, w.py, w.pz), 2.0f, 1e-5);
  EXPECT_FLOAT_EQ(w.sx, 1.5f);
  // The child watches its parent's mode1 and switches to mode0 2 in the same frame. That frame is
  // not part of the 13 counted below.
  ring.mode1 = 1;
  run(w);
  EXPECT_EQ(w.mode0, 2);
  int frames = 0;
  while (w.flg != 0 && frames < 50) run(w), ++frames;
  EXPECT_EQ(frames, 13);
  EffectSprite bad = work(227, 2);
  bad.parent = &ring;
  EXPECT_THROW(run(bad), std::runtime_error);
}

TEST_F(SpawnedSprites, DropBelowItsFloorSplashesAtOnce) {
  EffectSprite w = work(246, 0);
  // lkono is the floor height. Starting at 3 under a floor of 5, the drop is lifted to 5 and
  // splashes in its first frame, without a falling phase.
  w.lkono = 5, w.py = 3.0f;
  run(w);
  EXPECT_EQ(w.mode0, 2);
  EXPECT_FLOAT_EQ(w.py, 5.0f);
  EXPECT_EQ(w.vtx[0].colour, 0xc0ffffffu);
  EXPECT_FLOAT_EQ(left(w), 0.0f);
  EXPECT_FLOAT_EQ(top(w), 56.0f);  // cell 4
  EffectSprite high = work(246, 0);
  high.lkono = -50, high.py = 0;
  run(high);
  EXPECT_EQ(high.mode0, 1);
  EffectSprite bad = work(246, 2);
  EXPECT_THROW(run(bad), std::runtime_error);
}

TEST_F(SpawnedSprites, FlameTongueEndsWithItsSource) {
  EffectSprite source = work(247, 1);
  EffectSprite w = work(248, 0);
  w.parent = &source, w.sx = 2.5f, w.sy = 40.5f, w.sz = 3.5f;
  run(w);
  EXPECT_EQ(w.ct2, 5);
  // One frame takes 0.5 off sx, a fifth of the starting 2.5.
  EXPECT_FLOAT_EQ(w.sx, 2.0f);
  EXPECT_EQ(w.vtx[0].colour >> 24, 255u);
  EXPECT_EQ((w.vtx[0].colour >> 16) & 0xff, 255u);
  EXPECT_EQ(w.vtx[0].colour & 0xff, 0u);  // fading in from 0
  run(w);
  // The source is switched off by its type, not by ending; the tongue checks that every frame and
  // stops at once.
  source.type = 0;
  run(w);
  EXPECT_EQ(w.flg, 0u);
  EffectSprite linked = work(247, 1);
  // The source now claims a link but has none, so its tongue reports this and ends.
  linked.flg |= 0x80;
  EffectSprite orphaned = work(248, 0);
  orphaned.parent = &linked;
  run(orphaned);
  EXPECT_EQ(orphaned.flg, 0u);
  EXPECT_TRUE(reported("gkEff248: Elternsatz mit flg 0x80 ohne lkwkp"));
}

TEST_F(SpawnedSprites, LoopingPuffReturnsHiddenToItsPlace) {
  EffectSprite w = work(249, 1);
  w.lkono = 16, w.px = 4.0f, w.sx = 5.5f, w.sz = 2.0f;
  std::vector<std::int32_t> cells;
  for (int f = 0; f < 16; ++f) {
    ASSERT_EQ(run(w), 1) << f;
    // Turns the corner back into a cell number in a sheet of four 56-texel columns: left 56, top
    // 112 gives 1 + 4 * 2 = 9. Adding 0.5 rounds to the nearest cell, so a slightly shifted corner
    // still counts correctly.
    cells.push_back(std::int32_t(left(w) / 56.0f + 0.5f) + 4 * std::int32_t(top(w) / 56.0f + 0.5f));
  }
  for (std::int32_t k = 0; k < 16; ++k) EXPECT_EQ(cells[std::size_t(k)], k);
  // The seventeenth frame is the reset: position and size return to their starting values and type
  // drops to 0. The run after it finds the work idle.
  EXPECT_EQ(run(w), 0);
  EXPECT_FLOAT_EQ(w.px, 4.0f);
  EXPECT_FLOAT_EQ(w.sx, 5.5f);
  EXPECT_EQ(w.type, 0);
  EXPECT_EQ(run(w), 0);
  EXPECT_NE(w.flg & kEffectHiddenFlag, 0u);
}

// ---- Animated sprites ----

TEST_F(SpawnedSprites, AnimatedSpritesEdgeCases) {
  {  // 205 with sz 0.5 advances a cell every frame
    EffectSprite w = work(205, 1);
    w.sz = 0.5f;
    for (int f = 0; f < 3; ++f) run(w);
    EXPECT_FLOAT_EQ(left(w), 160.0f);  // cell 2
  }
  {  // 210 shows (128, 144) at step 18
    EffectSprite w = work(210, 1);
    // Steps count from 0, so step 18 is drawn by the nineteenth run.
    for (int f = 0; f < 19; ++f) run(w);
    EXPECT_FLOAT_EQ(left(w), 128.0f);
    EXPECT_FLOAT_EQ(top(w), 144.0f);
  }
  {  // 233 with lkono 4 and sz 2: the 0..2 extent, two frames a strip, then hidden
    EffectSprite w = work(233, 1);
    w.lkono = 4, w.sz = 2.0f, w.mode1 = 1;
    int shown = 0;
    for (int f = 0; f < 12; ++f) shown += run(w);
    // Four strips of two frames make 8; the other four runs draw nothing.
    EXPECT_EQ(shown, 8);
    EXPECT_FLOAT_EQ(w.vtx[0].x, 0.0f);
    EXPECT_FLOAT_EQ(w.vtx[1].x, 2.0f);
    EXPECT_NE(w.flg & kEffectHiddenFlag, 0u);
  }
  {  // 235 of type 13 draws red
    EffectSprite w = work(235, 13);
    run(w);
    EXPECT_EQ(w.vtx[0].colour, 0xffff0000u);
  }
  {  // 147 follows a change of type on the next frame
    EffectSprite w = work(147, 0);
    run(w);
    EXPECT_EQ(w.vtx[2].colour, 0xff400000u);
    w.type = 1;
    run(w);
    EXPECT_EQ(w.vtx[2].colour, 0xff5f0000u);
    EXPECT_FLOAT_EQ(w.vtx[1].z, 1.0f);
    EXPECT_FLOAT_EQ(w.vtx[1].y, 0.0f);
    // This bit stops the sprite before it redraws: the type is changed too, yet the corner keeps
    // the colour of type 1.
    w.flg2 = 0x1000000;
    w.type = 0;
    EXPECT_EQ(run(w), 0);
    EXPECT_EQ(w.vtx[2].colour, 0xff5f0000u);
  }
  EffectSprite bad = work(225, 4);
  EXPECT_THROW(run(bad), std::runtime_error);
}

// Every member's cells and fades frame by frame, against the python
// transcription of the tables and of the cell and fade rules.
TEST_F(SpawnedSprites, CellsAndFadesMatchThePythonTranscription) {
  struct Case {
    std::int32_t id, type, mdlver, lkono;
    float sz, sy;
    int event;  // frame at which the parent's (or its own) mode1 becomes 1, or -1
  };
  const Case cases[] = {
      {203, 1, 2, 0, 1.5f, 1, -1}, {203, 2, 1, 0, 2.0f, 1, -1}, {207, 0, 0, 0, 1, 1, -1},
      {207, 1, 0, 0, 1, 1, -1},    {209, 0, 0, 0, 30, 1, -1},   {216, 0, 0, 0, 1, 1, -1},
      {216, 4, 0, 0, 0, 1, -1},    {216, 5, 0, 0, 1, 1, -1},    {227, 0, 3, 0, 1, 1, 9},
      {227, 1, 0, 0, 1, 1, 3},     {237, 2, 0, 0, 1, 1, -1},    {239, 0, 0, 0, 1, 9.5f, -1},
      {239, 0, 4, 0, 1, 20, -1},   {249, 1, 0, 16, 1, 1, -1},   {249, 1, 0, 5, 1, 1, -1},
      {205, 1, 0, 0, 2, 1, -1},    {210, 1, 0, 0, 0, 1, -1},    {211, 1, 0, 0, 0, 1, -1},
      {212, 1, 0, 0, 0, 1, -1},    {213, 2, 0, 0, 45, 1, -1},   {225, 0, 0, 0, 1, 1, -1},
      {225, 2, 0, 0, 1, 1, -1},    {225, 3, 0, 0, 1, 1, -1},    {232, 3, 0, 0, 1, 1, -1},
      {233, 1, 0, 2, 3, 1, -1},    {234, 1, 0, 0, 2, 1, 8},     {234, 2, 0, 0, 1, 1, 4},
      {235, 3, 0, 0, 3, 1, -1},    {235, 26, 0, 0, 1, 1, -1},   {244, 2, 0, 0, 3, 1, -1},
      {244, 6, 0, 0, 4, 1, -1},
  };
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "cells.txt").string();
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  {
    std::ofstream out(path);
    for (const Case& c : cases) {
      // Every work gets a parent, though only some routines read one: sparks need a column, and
      // the rest are given a ring.
      EffectSprite parent = work(c.id == 203 ? 202 : 226, 1);
      EffectSprite w = work(c.id, c.type);
      w.mdlver = c.mdlver, w.lkono = c.lkono, w.sz = c.sz, w.sy = c.sy;
      w.parent = &parent;
      out << "case " << c.id << ' ' << c.type << ' ' << c.mdlver << ' ' << c.lkono << ' ' << bits(c.sz) << ' '
          << bits(c.sy) << ' ' << c.event << '\n';
      for (int f = 0; f < 40 && w.flg != 0; ++f) {
        // The signal is set before the run, so the routine sees it in that same frame. A 227
        // listens to its parent's mode1, the others to their own.
        if (f == c.event) (c.id == 227 ? parent.mode1 : w.mode1) = 1;
        const int shown = run(w);
        // The alive flag is read after the run. Undrawn frames end here, since their vertices may
        // be left over from an earlier frame.
        out << "frame " << f << ' ' << shown << ' ' << (w.flg != 0 ? 1 : 0);
        if (shown)
          out << ' ' << bits(w.vtx[0].u) << ' ' << bits(w.vtx[1].u) << ' ' << bits(w.vtx[0].v) << ' '
              << bits(w.vtx[2].v) << ' ' << w.vtx[0].colour;
        out << '\n';
      }
    }
  }
  const fixtures::ProgramResult r = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/spawned_sprites_judge.py", "cells", path});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Must equal the number of rows in the case table, so adding or removing a row means changing
  // this text too.
  EXPECT_NE(r.out.find("cell cases 31"), std::string::npos) << r.out;
}

}  // namespace
