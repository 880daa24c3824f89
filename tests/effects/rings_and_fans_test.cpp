// The ring source, the spray source, rising water and the fan of pieces:
// what they request, how often, and the pieces' texture cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_rings_and_fans.h"
#include "world/collision_wall.h"
#include "world/wall_set.h"

namespace {

using namespace orvek;

// The outbox is shared by the effects, and taking it also empties it. Doing so before and after a
// test keeps requests from being counted in the wrong one. Hooks are bound with this as their
// owner so that TearDown can remove them.
class RingsAndFans : public ::testing::Test {
 protected:
  void SetUp() override { take_effect_outbox(); }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }
  static EffectSprite work(std::int32_t id, std::int32_t type) {
    EffectSprite w;
    w.id = id;
    w.type = type;
    w.flg = 1;
    return w;
  }
};

TEST_F(RingsAndFans, PieceCellsComeFromThreeGridsOfTheTexture) {
  struct Case {
    std::int32_t cell;
    float u, v, size, factor;
  };
  // The 48 texel cells sit five to a row: cell 7 is row 1, column 2, hence u 96 and v 48. The
  // factor turns texels into size: cell 7 gives sx 48 / 256 * 8 = 1.5, and sy twice that because
  // bsy is 2.
  for (const Case c : {Case{0, 0, 0, 48, 8}, Case{7, 96, 48, 48, 8}, Case{14, 192, 96, 48, 8},
                       Case{20, 160, 144, 32, 7}, Case{28, 160, 176, 32, 7}, Case{30, 16, 240, 16, 6}}) {
    SCOPED_TRACE(c.cell);
    EffectSprite w;
    w.bsx = 1, w.bsy = 2, w.bsz = 0.5f;
    set_piece_cell(w, c.cell);
    EXPECT_FLOAT_EQ(w.vtx[0].u, c.u / 256.0f);
    EXPECT_FLOAT_EQ(w.vtx[0].v, c.v / 256.0f);
    EXPECT_FLOAT_EQ(w.vtx[3].u, (c.u + c.size) / 256.0f);
    EXPECT_FLOAT_EQ(w.vtx[3].v, (c.v + c.size) / 256.0f);
    EXPECT_FLOAT_EQ(w.sx, c.size / 256.0f * c.factor);
    EXPECT_FLOAT_EQ(w.sy, 2 * c.size / 256.0f * c.factor);
  }
}

TEST_F(RingsAndFans, AFanRequestsItsPiecesOnAGridAndEndsAtOnce) {
  PlayerView view;
  struct Case {
    std::int32_t type, stage, room;
    std::size_t pieces;
    std::int32_t columns;
    float distance, speed;
  };
  // Type 1 is listed twice in room 9 since its piece count depends on the stage: 196 in stage 1,
  // 225 in stage 0.
  for (const Case c : {Case{0, 0, 0, 64, 8, 1, 0.5f}, Case{1, 1, 9, 196, 14, 5, 1}, Case{1, 0, 9, 225, 15, 5, 1},
                       Case{2, 0, 0, 128, 11, 3, 0.8f}}) {
    SCOPED_TRACE(c.pieces);
    view.stage = c.stage, view.room = c.room;
    EffectSprite fan = work(113, c.type);
    fan.px = 10, fan.py = 20, fan.pz = 30;
    std::uint8_t shown = 0;
    console_srand(3);
    gkEff113(fan, view, shown);
    EXPECT_EQ(fan.flg, 0u);
    const EffectOutbox out = take_effect_outbox();
    ASSERT_EQ(out.requests.size(), c.pieces);
    for (std::size_t m = 0; m < out.requests.size(); ++m) {
      const EF& r = out.requests[m];
      EXPECT_EQ(r.id, 114);
      // mdlver steps by 4 and wraps at 55: piece 13 gets 52, piece 14 gets 56 - 55 = 1.
      EXPECT_EQ(r.mdlver, static_cast<std::int32_t>(4 * m % 55));
      ASSERT_TRUE(r.lo_set);
      const float d = std::sqrt(r.lox * r.lox + r.loy * r.loy + r.loz * r.loz);
      EXPECT_NEAR(d, c.speed, 1e-4f);
      EXPECT_NEAR(std::hypot(r.px - 10, r.py - 20, r.pz - 30), c.distance, 1e-3f);
    }
    // Pieces of one grid column share their spread about Y within the 30 degrees of jitter.
    const std::int32_t g = c.columns;
    // Angles are 16 bit with 65536 to the full turn, so 182.04445 units make a degree; the signed
    // cast turns values past half a turn into negative degrees.
    auto ay_of = [&](std::size_t m) { return static_cast<std::int16_t>(out.requests[m].ay) / 182.04445f; };
    // For 64 pieces the columns are 17.5 degrees apart, from -70 in column 0 to 52.5 in column 7.
    const float spread = 140.0f / std::sqrt(float(c.pieces));
    for (std::size_t m = 0; m + 1 < out.requests.size(); ++m) {
      // Columns are counted from 1 at the first piece, so piece 7 of an eight column grid is in
      // column 0. The allowed error is half of the 30 degrees plus a little for rounding to whole
      // units; the last piece is not checked.
      const std::int32_t column = std::int32_t(m + 1) % g;
      EXPECT_NEAR(ay_of(m), spread * float(column) - 70.0f, 15.01f) << m;
    }
  }
  EffectSprite bad = work(113, 3);
  std::uint8_t shown = 0;
  try {
    gkEff113(bad, view, shown);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff113 type without an original fan");
  }
  EXPECT_TRUE(take_effect_outbox().requests.empty());
}

TEST_F(RingsAndFans, TheRingSourceRequestsRingsOnItsBeat) {
  PlayerView view;
  struct Case {
    std::int32_t type, lkono;
    int period;
    std::int32_t ring_lkono;
  };
  for (const Case c : {Case{0, 0, 16, 13}, Case{3, 4, 5, 3}}) {
    EffectSprite w = work(109, c.type);
    w.lkono = c.lkono;
    w.px = 4, w.pz = -8;
    std::vector<int> frames;
    std::uint8_t shown = 0;
    // 64 frames hold at least three beats of the longer period. The gaps are checked, not the
    // frame of the first ring.
    for (int f = 1; f <= 64; ++f) {
      gkEff109(w, view, shown);
      for (const EF& r : take_effect_outbox().requests) {
        EXPECT_EQ(r.id, 108);
        EXPECT_EQ(r.lkono, c.ring_lkono);
        EXPECT_EQ(r.px, 4.0f);
        frames.push_back(f);
      }
    }
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k] - frames[k - 1], c.period);
    // 40 frames are longer than either period, so a beat that ran on while gm_flg is 2 would show.
    // The view serves both cases, so the flag is cleared again below.
    view.gm_flg = 2;  // paused
    for (int f = 0; f < 40; ++f) gkEff109(w, view, shown);
    EXPECT_TRUE(take_effect_outbox().requests.empty());
    view.gm_flg = 0;
  }
}

TEST_F(RingsAndFans, TheSprayThinsOutAndStopsAfterItsIntensityIsGone) {
  PlayerView view;
  EffectSprite w = work(115, 0);
  std::uint8_t shown = 0;
  for (int f = 0; f < 3; ++f) {
    gkEff115(w, view, shown);
    EXPECT_EQ(take_effect_outbox().requests.size(), 4u);
  }
  w.mode1 = 1;
  std::vector<std::size_t> counts;
  // Until mode1 is set the count stays at 4. After that it thins, and bit 0x1000000 of flg2 marks
  // the end; 200 frames bound the loop.
  for (int f = 0; f < 200 && !(w.flg2 & 0x1000000); ++f) {
    gkEff115(w, view, shown);
    const EffectOutbox out = take_effect_outbox();
    for (const EF& r : out.requests) {
      EXPECT_EQ(r.id, 15);
      EXPECT_EQ(r.flg, 0x4100001u);
    }
    counts.push_back(out.requests.size());
  }
  EXPECT_TRUE(w.flg2 & 0x1000000);
  EXPECT_EQ(w.mode1, 0);
  EXPECT_NEAR(static_cast<double>(counts.size()), 100.0, 2.0) << "stops about 100 frames later";
  // 4, then 3, then 2, then 1; below 0.25 one every second frame.
  std::vector<std::size_t> runs;
  // Zeros are skipped and repeats merged, so a tail of 1, 0, 1, 0 still counts as a single run of
  // 1.
  for (std::size_t k = 0; k < counts.size(); ++k)
    if (counts[k] != 0 && (runs.empty() || runs.back() != counts[k])) runs.push_back(counts[k]);
  EXPECT_EQ(runs, (std::vector<std::size_t>{4, 3, 2, 1}));
  // Among the last ten frames each neighbouring pair sums to 1, so requests and empty frames must
  // alternate.
  const std::size_t tail = counts.size() - 10;
  for (std::size_t k = tail; k + 1 < counts.size(); ++k) EXPECT_EQ(counts[k] + counts[k + 1], 1u) << k;
}

TEST_F(RingsAndFans, RisingWaterClimbsToSeventeenAndSignalsAboveThePlayersHead) {
  const std::vector<CollisionWall> walls = {};
  CollisionWallSet ground;
  ground.rebuild(walls, 10.0f, {});
  bind_effect_ground_provider(&ground, {}, {}, this);
  bind_effect_node_matrix_hook(
      [](std::uint32_t, std::uint32_t, std::uint32_t node, BoneMatrix& m) {
        m = BoneMatrix{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
        m.m[13] = node == 5 ? 6.0f : 0.0f;  // the head 6 up
        return true;
      },
      this);
  PlayerView view;
  EffectSprite w = work(127, 1);
  w.mode1 = 1;
  std::uint8_t shown = 0;
  // The first call just moves to state 1 with the level at 0; the climb is counted from the next
  // one.
  gkEff127(w, view, shown);
  ASSERT_EQ(w.mode0, 1);
  EXPECT_EQ(effect_water_level(), 0.0f);
  int signal_frame = 0, ripples = 0;
  float level = 0;
  for (int f = 1; f <= 1200; ++f) {
    gkEff127(w, view, shown);
    const EffectOutbox out = take_effect_outbox();
    ripples += static_cast<int>(out.requests.size());
    if (out.signal && !signal_frame) signal_frame = f;
    // At 0.018 a frame the level reaches 17 after about 945 frames. Comparing up to frame 900,
    // where it is 16.2, stays clear of the top, and 1200 frames make sure it has been reached.
    if (f <= 900) {
      level += 0.018f;
      EXPECT_NEAR(effect_water_level(), level, 1e-3f) << f;
    }
  }
  EXPECT_NEAR(effect_water_level(), 17.0f, 0.02f);
  // The head is at 6, so the signal is due at level 7: 7 / 0.018 = 388.9, rounded up to frame 389.
  EXPECT_EQ(signal_frame, static_cast<int>(std::ceil(7.0f / 0.018f))) << "one unit above node 5";
  EXPECT_GT(ripples, 100);
  view.pl_word3 = 0x40000;
  gkEff127(w, view, shown);
  EXPECT_FALSE(take_effect_outbox().signal) << "not again once the head is under";
  // Without mode1 (or while the player is held) it rests.
  EffectSprite idle = work(127, 1);
  gkEff127(idle, view, shown);
  EXPECT_EQ(idle.mode0, 0);
}

TEST_F(RingsAndFans, TheFanProducerSpreadsTexturedPiecesOnItsCommandAndWaits) {
  PlayerView view;
  EffectSprite fan = work(220, 0);
  std::uint8_t shown = 0;
  run_piece_fan(fan, 417, 7);
  EXPECT_TRUE(fan.flg & 0x1000000u) << "waits hidden for its command";
  EXPECT_TRUE(take_effect_outbox().requests.empty());
  struct Case {
    std::int32_t type, flr_no;
  };
  for (const Case c : {Case{1, 7}, Case{2, 0}}) {
    // One work takes both commands in turn: mode1 becomes the type of the pieces and lkono their
    // number. type and mode1 are back at 0 afterwards, ready for the next command.
    fan.mode1 = c.type;
    fan.lkono = 20, fan.sx = 2, fan.sy = 3, fan.sz = 0.5f;
    run_piece_fan(fan, 417, 7);
    EXPECT_FALSE(fan.flg & 0x1000000u);
    EXPECT_EQ(fan.type, 0);
    EXPECT_EQ(fan.mode1, 0);
    const EffectOutbox out = take_effect_outbox();
    ASSERT_EQ(out.requests.size(), 20u);
    for (const EF& r : out.requests) {
      EXPECT_EQ(r.id, 221);
      EXPECT_EQ(r.tex_id, 417);
      EXPECT_EQ(r.type, c.type);
      EXPECT_EQ(r.flr_no, c.flr_no) << "odd types only";
      EXPECT_EQ(r.sx, 2.0f);
    }
  }
  // Its pieces fall 10 and end; without a texture group they say whose it is.
  EffectSprite piece = work(221, 1);
  // tex_id is given by hand because no producer made this piece; the work below without it throws
  // instead.
  piece.tex_id = 417, piece.py = 50, piece.mdlver = 20, piece.bsx = piece.bsy = piece.bsz = 1;
  view.world_flg = 0x10;
  int frames = 0;
  for (; frames < 400 && piece.flg; ++frames) {
    piece.parts.clear();
    gkEff221(piece, view, shown);
  }
  EXPECT_EQ(piece.flg, 0u);
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 60);
  EffectSprite bare = work(221, 1);
  try {
    gkEff221(bare, view, shown);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff221 without the texture group its producer patches in");
  }
}

// The two bursts of falling pieces are the fan with their own texture group
// and, for odd types, their own floor number.
TEST_F(RingsAndFans, TheTwoPieceBurstsAreTheFanWithTheirGroupAndFloor) {
  PlayerView view;
  std::uint8_t shown = 0;
  struct Case {
    std::int32_t id, tex_id, flr_no;
    void (*routine)(EffectSprite&, const PlayerView&, std::uint8_t&);
  };
  for (const Case c : {Case{220, 417, 7, &gkEff220}, Case{240, 421, 2, &gkEff240}}) {
    EffectSprite burst = work(c.id, 0);
    // mode1 3 is odd, so the floor number reaches the pieces; an even type would give 0, as the
    // test before shows.
    burst.mode1 = 3, burst.lkono = 9, burst.sx = 1, burst.sy = 2, burst.sz = 0.5f;
    c.routine(burst, view, shown);
    const EffectOutbox out = take_effect_outbox();
    ASSERT_EQ(out.requests.size(), 9u) << c.id;
    for (const EF& r : out.requests) {
      EXPECT_EQ(r.id, 221);
      EXPECT_EQ(r.tex_id, c.tex_id) << c.id;
      EXPECT_EQ(r.flr_no, c.flr_no) << c.id;
    }
    EXPECT_EQ(burst.mode1, 0) << "waits for its next command";
  }
}

TEST_F(RingsAndFans, AHoppingEmitterLeavesCopiesEverySecondFrameAndComesBack) {
  // A floor slab whose top is y 0 under the whole path.
  CollisionWall slab;
  slab.flags = kWallActive;
  slab.shape = kWallSlab;
  // The top is y + height: -10 + 10 = 0, with x and z running from -500 to 500.
  slab.x = -500, slab.y = -10, slab.z = -500, slab.width = 1000, slab.height = 10, slab.depth = 1000;
  const std::vector<CollisionWall> walls = {slab};
  CollisionWallSet ground;
  ground.rebuild(walls, 10.0f, {});
  bind_effect_wall_set(&walls, 10.0f, this);
  bind_effect_ground_provider(&ground, {}, {}, this);
  PlayerView view;
  for (const bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    EffectSprite w = work(follow ? 170 : 165, 0);
    w.px = 3, w.py = 0.5f, w.pz = 4, w.ay = 0x4000, w.sz = 1.0f;
    std::uint8_t shown = 0;
    follow ? gkEff170(w, view, shown) : gkEff165(w, view, shown);
    EXPECT_TRUE(take_effect_outbox().requests.empty()) << "waits for its command";
    w.mode1 = 3;
    std::vector<int> children;
    bool moved = false;
    for (int f = 1; f <= 6; ++f) {
      follow ? gkEff170(w, view, shown) : gkEff165(w, view, shown);
      for (const EF& r : take_effect_outbox().requests) {
        EXPECT_EQ(r.id, follow ? 171 : 159);
        children.push_back(f);
      }
      // On the sixth call the emitter is already back at px 3, so the movement is looked for in
      // the first five.
      if (f < 6 && std::fabs(w.px - 3.0f) > 0.5f) moved = true;
    }
    EXPECT_EQ(children, (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(moved) << "hops along its heading";
    EXPECT_EQ(w.type, 0);
    EXPECT_EQ(w.px, 3.0f) << "back at its start";
    EXPECT_EQ(w.ay, 0x4000);
  }
}

}  // namespace
