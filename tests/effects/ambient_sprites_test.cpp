// The ambient sprites and their emitters: what each emitter requests frame
// by frame, the flipbooks' edge cases, the smoke, steam, flame and splash
// sprites and the spawner and timer effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_hooks.h"
#include "effects/effect_id_table.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "fixtures/run_program.h"
#include "world/wall_set.h"
#include "effect_routine_test.h"

namespace {

using namespace orvek;

// Every ambient sprite and emitter.
constexpr std::int32_t kAmbientIds[] = {
    6,   8,   10,  11,  14,  15,  18,  29,  101, 103, 104, 116, 117, 119, 121, 124, 128, 131, 132,
    144, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 166, 167, 168,
    169, 171, 172, 173, 175, 176, 177, 178, 179, 180, 183, 184, 185, 186, 187, 188, 189, 190, 191,
    192, 193, 194, 195, 196, 198, 200, 201, 206, 208, 214, 215, 222, 224, 231, 241};

class AmbientSprites : public effecttest::EffectRoutineTest {
 protected:
  void SetUp() override {
    EffectRoutineTest::SetUp();
    console_srand(5);
  }
  // One frame through the effect-id table.
  static std::uint8_t run(EffectSprite& w) {
    const EffectIdEntry* entry = find_effect_routine(static_cast<std::uint32_t>(w.id));
    EXPECT_NE(entry, nullptr) << w.id;
    std::uint8_t shown = 0;
    PlayerView view;
    entry->routine(w, view, shown);
    return shown;
  }
  // The requests of one frame as "id.type" words, a space between.
  static std::string frame_children(EffectSprite& w, int* shown = nullptr) {
    const int drawn = run(w);
    if (shown) *shown += drawn;
    std::string text;
    for (const EF& r : take_effect_outbox().requests)
      text += (text.empty() ? "" : " ") + std::to_string(r.id) + "." + std::to_string(r.type);
    return text;
  }
  // Frames until the work ends (or `limit`), counting those shown.
  static int shown_frames(EffectSprite& w, int limit = 400) {
    int shown = 0;
    for (int f = 0; f < limit && w.flg != 0; ++f) shown += run(w);
    return shown;
  }
};

TEST_F(AmbientSprites, EmittersRequestTheirChildrenFrameByFrame) {
  struct Case {
    const char* name;
    std::int32_t id, type, mode1, lkono = 0, mdlver = 0, flr_no = 0;
    float sz = 1.0f;
    std::vector<std::string> frames;  // the children of each frame
  };
  const std::string f153a = "153.1 153.0 153.11", f153b = "153.2 153.1 153.0";
  const Case cases[] = {
      {"150 from mode1 3: one 151 of type 2, then idle", 150, 0, 3, 0, 0, 0, 1, {"151.2", "", ""}},
      {"152 of type 3: three 153 a frame counting down from ct1 + 1", 152, 3, 0, 0, 0, 0, 1, {f153a, f153b}},
      {"154 every seventh frame", 154, 1, 0, 0, 0, 0, 1, {"155.*", "", "", "", "", "", "", "155.*", ""}},
      {"156 once with its trigger", 156, 4, 0, 0, 0, 0, 1, {"157.4", ""}},
      {"158 with 2 gives type 1", 158, 2, 0, 0, 0, 0, 1, {"159.1", ""}},
      {"158 with 3 gives type 0", 158, 3, 0, 0, 0, 0, 1, {"159.0"}},
      {"164 with 5: five 159 of type 2 on consecutive frames", 164, 0, 5, 0, 0, 0, 1,
       {"159.2", "159.2", "159.2", "159.2", "159.2", "", ""}},
      {"166 every thirteenth frame from mode1's low byte", 166, 0, 0x101, 0, 0, 0, 1,
       {"167.1", "", "", "", "", "", "", "", "", "", "", "", "", "167.1"}},
      {"175 once", 175, 1, 0, 0, 0, 0, 1, {"176.0", ""}},
      {"179 with sz 0 once", 179, 2, 0, 0, 0, 0, 0, {"180.1", ""}},
      {"179 with sz 3 every third frame", 179, 2, 0, 0, 0, 0, 3, {"180.1", "", "", "180.1", "", "", "180.1"}},
      {"183 every frame while triggered", 183, 1, 0, 0, 0, 0, 1, {"184.0", "184.0", "184.0"}},
      {"187 with 2 once, type 1", 187, 2, 0, 0, 0, 0, 1, {"188.1", ""}},
      {"187 with 0x10005: the low 16 bits, once, type 0", 187, 0x10005, 0, 0, 0, 0, 1, {"188.0", ""}},
      {"190 on its first triggered frame and every sixth", 190, 1, 0, 0, 0, 0, 1,
       {"191.0", "", "", "", "", "", "191.0", "", "", "", "", "", "191.0"}},
      {"192 with lkono 3: three 193, then idle", 192, 1, 0, 3, 0, 0, 1, {"193.0 193.0 193.0", ""}},
      {"194 with 5: (5 - 1) mod 3", 194, 5, 0, 0, 0, 0, 1, {"195.1", ""}},
      {"206 none in its first frame, then every sixth", 206, 3, 0, 0, 0, 0, 1,
       {"", "", "", "", "", "", "207.2", "", "", "", "", "", "207.2"}},
      {"214 once", 214, 1, 0, 0, 0, 0, 1, {"11.0", ""}},
      {"215 with 7 gives 217 of type 0", 215, 7, 0, 0, 0, 0, 1, {"217.0", ""}},
      {"215 with 16 gives 217 of type 0 again", 215, 16, 0, 0, 0, 0, 1, {"217.0"}},
      {"215 with 3 gives 216 of type 2", 215, 3, 0, 0, 0, 0, 1, {"216.2"}},
      {"215 untriggered: nothing", 215, 0, 0, 0, 0, 0, 1, {"", ""}},
      {"222 with lkono 1: every triggered frame", 222, 1, 0, 1, 0, 0, 1, {"223.0", "223.0", "223.0"}},
      {"222 with lkono 0: every triggered frame", 222, 2, 0, 0, 0, 0, 1, {"223.1", "223.1"}},
      {"222 with lkono 3: its third, sixth ... frame", 222, 1, 0, 3, 0, 0, 1, {"", "", "223.0", "", "", "223.0"}},
      {"224 once", 224, 6, 0, 0, 0, 0, 1, {"225.1", ""}},
      {"231 with sz 2.5: first frame, then every second", 231, 1, 0, 0, 0, 0, 2.5f,
       {"232.0", "", "232.0", "", "232.0"}},
      {"241 with lkono 2: two 242, then idle", 241, 3, 0, 2, 0, 0, 1, {"242.2 242.2", ""}},
      {"104 type 3, mdlver 0: three pieces, then ends", 104, 3, 0, 0, 0, 0, 1, {"12.0 12.0 12.0", "-"}},
      {"104 type 2, mdlver 2, flr_no -1: three bursts of type 1", 104, 2, 0, 0, 2, -1, 1,
       {"12.1 12.1", "12.1 12.1", "12.1 12.1", "-"}},
      {"116 type 0: on its fourth, eighth ... frame", 116, 0, 0, 0, 0, 0, 1,
       {"", "", "", "15.5", "", "", "", "15.5"}},
      {"116 type 1: nothing", 116, 1, 0, 0, 0, 0, 1, {"", "", "", "", ""}},
      {"103 type 1: 119 of type 0 every fourth frame", 103, 1, 0, 0, 0, 0, 1, {"", "", "", "119.0"}},
      {"103 type 2: 119 of type 1 every second frame", 103, 2, 0, 0, 0, 0, 1, {"", "119.1", "", "119.1"}},
      {"029: a 32-frame timer", 29, 0, 0, 0, 0, 0, 1, {""}},
  };
  for (const Case& c : cases) {
    take_effect_outbox();
    EffectSprite w = work(c.id, c.type);
    w.mode1 = c.mode1;
    w.lkono = c.lkono;
    w.mdlver = c.mdlver;
    w.flr_no = c.flr_no;
    w.sz = c.sz;
    int shown = 0;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      if (c.frames[f] == "-") {
        EXPECT_EQ(w.flg, 0u) << c.name << " ended before frame " << f;
        break;
      }
      std::string got = frame_children(w, &shown);
      // 154 chooses its types at random: only the id is fixed.
      if (c.frames[f] == "155.*" && got.starts_with("155.")) got = "155.*";
      EXPECT_EQ(got, c.frames[f]) << c.name << ", frame " << f;
    }
    EXPECT_EQ(shown, 0) << c.name << ": emitters are never drawn";
  }
}

TEST_F(AmbientSprites, OneShotEmittersClearTheirTriggerAndBurstsRunDown) {
  EffectSprite a = work(150, 0);
  a.mode1 = 3;
  run(a);
  EXPECT_EQ(a.type, 0);
  EXPECT_EQ(a.mode1, 0);
  // 164's trigger from mode1 clears mode1 at once; its count runs in ct0.
  EffectSprite b = work(164, 0);
  b.mode1 = 5;
  run(b);
  EXPECT_EQ(b.mode1, 0);
  EXPECT_EQ(b.type, 5);
  // A repeating 187 waits 17 + 5k frames between drops (type 3), 10 + 5k (type 4).
  for (const std::int32_t t : {3, 4}) {
    take_effect_outbox();
    EffectSprite w = work(187, t);
    std::vector<int> drops;
    for (int f = 0; f < 400; ++f)
      if (!frame_children(w).empty()) drops.push_back(f);
    ASSERT_GE(drops.size(), 4u) << t;
    for (std::size_t k = 1; k < drops.size(); ++k) {
      const int gap = drops[k] - drops[k - 1], base = t == 3 ? 17 : 10;
      EXPECT_TRUE(gap >= base && gap <= base + 45 && (gap - base) % 5 == 0) << t << " gap " << gap;
    }
  }
}

TEST_F(AmbientSprites, TheDebrisEmitterSpreadsAlongItsFacing) {
  EffectSprite w = work(152, 3);
  w.sz = 10.0f;
  w.ay = 0x4000;  // facing +x
  w.lkono = 7;
  run(w);
  const EffectOutbox box = take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const EF& r = box.requests[i];
    EXPECT_NEAR(r.px, 10.0f * static_cast<float>(i), 2.0f) << i;
    EXPECT_NEAR(r.pz, 0.0f, 2.0f) << i;
    EXPECT_EQ(r.flr_no, 7) << "the emitter's lkono";
    EXPECT_EQ(r.flg, 0x4100001u);
  }
  EXPECT_EQ(w.ct1, 1);
  // The types wrap from 0 to 11 and from 11 to 0.
  w.ct1 = 11;
  EXPECT_EQ(frame_children(w), "153.0 153.11 153.10");
}

TEST_F(AmbientSprites, HandFilledRequestsKeepTheBlocksOtherFields) {
  global_ef().flr_no = 42;
  global_ef().mdlver = 3;
  global_ef().ax = 0x1234;
  EffectSprite w = work(101, 0);
  w.sx = 2.0f;
  run(w);
  EffectOutbox box = take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].id, 107);
  EXPECT_EQ(box.requests[0].flr_no, 42);
  EXPECT_EQ(box.requests[0].mdlver, 3);
  EXPECT_EQ(box.requests[0].ax, 0x1234);
  EXPECT_FLOAT_EQ(box.requests[0].sx, 2.0f);
  EXPECT_FLOAT_EQ(box.requests[0].px, 0.0f);
  // Its linked work hidden: it ends before requesting.
  w.flg2 = 0x1000000;
  run(w);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_TRUE(take_effect_outbox().requests.empty());
  // 192 writes flr_no and mdlver but keeps lkono's neighbours.
  global_ef().tex_id = 9;
  EffectSprite d = work(192, 1);
  d.lkono = 1;
  run(d);
  box = take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].flr_no, 0);
  EXPECT_EQ(box.requests[0].lkono, 255);
}

TEST_F(AmbientSprites, FlipbookEdgeCases) {
  // 171 of type 2 plays its ten cells twice.
  EffectSprite twice = work(171, 2);
  EXPECT_EQ(shown_frames(twice), 20);
  // 178 with lkono 0 or 1 ends in its set-up frame; with 5 it shows four times.
  for (const auto& [lkono, shows] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{5, 4}}) {
    EffectSprite w = work(178, 0);
    w.lkono = lkono;
    EXPECT_EQ(shown_frames(w), shows) << lkono;
    EXPECT_EQ(w.flg, 0u);
  }
  // 153 shows twice and ends in its third frame; a type past 11 throws.
  EffectSprite spark = work(153, 5);
  spark.flr_no = 10;
  EXPECT_EQ(shown_frames(spark), 2);
  EXPECT_EQ(spark.vtx[0].colour >> 24, 128u) << "255 - 10 x 255 / 20";
  EffectSprite bad = work(153, 12);
  EXPECT_THROW(run(bad), std::runtime_error);
  EffectSprite bad173 = work(173, 100);
  EXPECT_THROW(run(bad173), std::runtime_error);
  // 176 never ends by itself.
  EffectSprite still = work(176, 0);
  EXPECT_EQ(shown_frames(still, 300), 300);
  // 163 of type 0 with sz 3 loops back to row 6 twice: 12 + 6 + 6 + 4 cells.
  EffectSprite loops = work(163, 0);
  loops.sz = 3.0f;
  EXPECT_EQ(shown_frames(loops), 28);
  // Type 1 hides five frames of every thirteen, for ever.
  EffectSprite blink = work(163, 1);
  EXPECT_EQ(shown_frames(blink, 26), 16);
  EXPECT_NE(blink.flg, 0u);
}

TEST_F(AmbientSprites, ADropFallsToItsFloorAndSplashesFourTimesLarger) {
  EffectSprite drop = work(184, 0);
  drop.py = 10.0f;
  drop.sz = 10.0f;  // one unit a frame along its facing
  drop.ax = 0x4000;  // facing down
  std::vector<float> heights;
  int frames = 0;
  float splash_size = 0;
  while (drop.flg != 0 && frames < 300) {
    run(drop);
    ++frames;
    if (drop.ct0 == 12) splash_size = drop.bsx;
    heights.push_back(drop.py);
  }
  EXPECT_FLOAT_EQ(splash_size, 4.0f);
  EXPECT_FLOAT_EQ(heights.back(), 0.0f) << "rests at its type's height";
  EXPECT_EQ(drop.flg, 0u);
  // A drop whose strip has passed row 9 no longer splashes.
  EffectSprite late = work(184, 0);
  late.py = 1000.0f;
  int late_frames = 0;
  while (late.flg != 0 && late_frames < 300) run(late), ++late_frames;
  EXPECT_FLOAT_EQ(late.bsx, 1.0f);
}

TEST_F(AmbientSprites, APackedDropRestsAtItsFloorUntilTriggeredAgain) {
  EffectSprite w = work(189, 3);  // no speed of its own: it falls by sz x 0.01 a frame
  w.py = 5.0f;
  w.sx = 2.0f;
  w.lkono = 0;
  int frames = 0;
  while (w.type != 0 && frames < 200) run(w), ++frames;
  EXPECT_GT(frames, 10);
  EXPECT_FLOAT_EQ(w.py, 5.0f) << "back at its start";
  EXPECT_FLOAT_EQ(w.sx, 2.0f);
  EXPECT_EQ(w.mode0, 0);
  EXPECT_EQ(run(w), 0) << "waits hidden";
  EXPECT_NE(w.flg & kEffectHiddenFlag, 0u);
  w.mode1 = 1;
  EXPECT_EQ(run(w), 1) << "triggered again";
}

TEST_F(AmbientSprites, PackedDebrisAndSparksRunTheirCells) {
  // 193 with scale (2.5, 20.25, 30.5): size 2, step divisor 20, start below 5.
  EffectSprite debris = work(193, 0);
  debris.sx = 2.5f, debris.sy = 20.25f, debris.sz = 30.5f;
  run(debris);
  EXPECT_FLOAT_EQ(debris.sx, 0.375f);
  EXPECT_FLOAT_EQ(debris.fparam, 20.0f);
  EXPECT_FLOAT_EQ(debris.wx, 0.5f);
  EXPECT_LT(debris.ct0, 5);
  const float speed = std::sqrt(debris.vx * debris.vx + debris.vy * debris.vy + debris.vz * debris.vz);
  EXPECT_GE(speed, 1.5f);
  EXPECT_LE(speed, 3.0f);
  const int start = debris.ct0;
  const int shows = 1 + shown_frames(debris);
  EXPECT_EQ(shows, 1 + (20 - start) - 1 + (start == 0 ? 1 : 0)) << "cells 0..14 over about twenty frames";
  // 195 with sz 0.5 behaves as sz 1 and ends in its second frame.
  EffectSprite flash = work(195, 1);
  flash.sz = 0.5f;
  EXPECT_EQ(shown_frames(flash), 1);
  EffectSprite bad = work(195, 3);
  EXPECT_THROW(run(bad), std::runtime_error);
  // 191 shows its twenty cells and ends.
  EffectSprite spark = work(191, 0);
  EXPECT_EQ(shown_frames(spark), 20);
}

TEST_F(AmbientSprites, MarksSteamFlamesAndRings) {
  // 006 of type 1 with flr_no 8 reports and ends in its first frame.
  EffectSprite lost = work(6, 1);
  lost.flr_no = 8;
  run(lost);
  EXPECT_EQ(lost.flg, 0u);
  EXPECT_TRUE(take_effect_outbox().diagnostics.contains("gkEff006: flr_no ausserhalb uvinfo[8]"));
  // With flr_no 0 it fades from 255 and ends after 254 shown frames.
  EffectSprite mark = work(6, 1);
  mark.mdlver = 1;
  EXPECT_EQ(shown_frames(mark), 254);
  // 010 of type 0 rises 0.8 a frame through four cells, then drops back.
  EffectSprite steam = work(10, 0);
  steam.py = 3.0f;
  for (int f = 1; f <= 4; ++f) {
    run(steam);
    EXPECT_FLOAT_EQ(steam.py, 3.0f + 0.8f * static_cast<float>(f)) << f;
  }
  run(steam);
  EXPECT_FLOAT_EQ(steam.py, 3.8f) << "back at the start, then one rise";
  // 128 of type 0 shows 47 frames, alpha 188 down to 4.
  EffectSprite ring = work(128, 0);
  std::vector<std::uint32_t> alphas;
  for (int f = 0; f < 60 && ring.flg; ++f)
    if (run(ring)) alphas.push_back(ring.vtx[0].colour >> 24);
  ASSERT_EQ(alphas.size(), 47u);
  EXPECT_EQ(alphas.front(), 188u);
  EXPECT_EQ(alphas.back(), 4u);
  EffectSprite spin = work(128, 1);
  spin.mdlver = 1;
  EXPECT_EQ(shown_frames(spin), 63) << "ends when its phase wraps after 64 frames";
  EffectSprite badring = work(128, 0);
  badring.mdlver = 2;
  EXPECT_THROW(run(badring), std::runtime_error);
  // 008 and 121 loop until their creator ends them.
  EffectSprite flame = work(8, 2);
  EXPECT_EQ(shown_frames(flame, 100), 100);
  EXPECT_EQ(flame.type, 0) << "type 2 goes on with the type-1 strip";
  EffectSprite hanging = work(121, 0);
  EXPECT_EQ(shown_frames(hanging, 50), 50);
  // 117 ends when its creator sets mode0 to 2.
  EffectSprite glow = work(117, 0);
  EXPECT_EQ(shown_frames(glow, 30), 30);
  glow.mode0 = 2;
  EXPECT_EQ(run(glow), 0);
  EXPECT_EQ(glow.flg, 0u);
}

TEST_F(AmbientSprites, TypesWithoutATableThrow) {
  struct Case {
    std::int32_t id, type, mdlver;
    const char* text;
  };
  const Case cases[] = {
      {11, 0, 2, "gkEff011 mdlver without an original branch"},
      {11, 3, 0, "gkEff011 mdlver 0 type without an original UV table"},
      {14, 4, 0, "gkEff014 type without an original UV table"},
      {15, 7, 0, "gkEff015 type without an original UV table"},
      {18, 5, 0, "gkEff018 type without an original UV table"},
      {119, 2, 0, "gkEff119 type without an original UV table"},
  };
  for (const Case& c : cases) {
    EffectSprite w = work(c.id, c.type);
    w.mdlver = c.mdlver;
    try {
      run(w);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // A cursor a request chose past its table.
  CollisionWallSet ground;
  ground.rebuild({}, 0.0f, {});
  bind_effect_ground_provider(&ground, {}, {}, this);
  EffectSprite drip = work(18, 10);
  drip.flr_no = 40;
  try {
    run(drip);
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff018 UV cursor past its original table");
  }
}

// A room's table or a patched request can hand over a sprite whose first
// frame never ran (mode0 already set, no cell table): the sprites that show
// their first cell name the missing table, and no routine reads nothing.
TEST_F(AmbientSprites, AWorkPastItsFirstFrameWithoutItsTableNamesIt) {
  for (const std::int32_t id : {153, 176}) {
    EffectSprite w = work(id, 0);
    w.mode0 = 1;
    const std::string text = "gkEff" + std::to_string(id) + " without its original UV table";
    try {
      run(w);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), text);
    }
  }
  CollisionWallSet ground;
  ground.rebuild({}, 0.0f, {});
  bind_effect_ground_provider(&ground, {}, {}, this);
  for (const std::int32_t id : kAmbientIds)
    for (const std::int32_t mode0 : {1, 2, 3}) {
      EffectSprite w = work(id, 1);
      w.mode0 = mode0;
      for (int f = 0; f < 4 && w.flg != 0; ++f) {
        try {
          run(w);
        } catch (const std::runtime_error& e) {
          EXPECT_TRUE(std::string_view(e.what()).starts_with("gkEff")) << id << ": " << e.what();
          break;
        }
        take_effect_outbox();
      }
    }
}

TEST_F(AmbientSprites, SpraysLeaveTheirFollowUps) {
  // 015 of type 0 ends after its tenth cell and leaves a type-1 ripple
  // within a unit of where it ended.
  EffectSprite spray = work(15, 0);
  int shows = 0;
  EffectOutbox box;
  while (spray.flg != 0 && shows < 50) {
    shows += run(spray);
    box = take_effect_outbox();
  }
  EXPECT_EQ(shows, 10);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].id, 15);
  EXPECT_EQ(box.requests[0].type, 1);
  EXPECT_LE(std::fabs(box.requests[0].px - spray.px), 1.0f);
  EXPECT_LE(std::fabs(box.requests[0].pz - spray.pz), 1.0f);
  // 015 of type 5 runs 32 frames and leaves a type-6 splash.
  EffectSprite arc = work(15, 5);
  arc.sx = arc.sy = arc.sz = 1.0f;
  int frames = 0;
  while (arc.flg != 0 && frames < 100) {
    run(arc);
    ++frames;
    box = take_effect_outbox();
  }
  EXPECT_EQ(frames, 32);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].type, 6);
  // 132 of type 3 asks for two copies in its second and third frames, scaled
  // by 0.9 and 0.8 of its growing base scale.
  EffectSprite burst = work(132, 3);
  std::vector<float> scales, bases;
  for (int f = 0; f < 20 && burst.flg; ++f) {
    const float base = burst.mode0 == 0 ? 1.0f : burst.bsx;
    run(burst);
    for (const EF& r : take_effect_outbox().requests) {
      EXPECT_EQ(r.id, 132);
      EXPECT_EQ(r.mdlver, 1);
      EXPECT_EQ(f == 1 || f == 2, true) << f;
      scales.push_back(r.sx);
      bases.push_back(base);
    }
  }
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_FLOAT_EQ(scales[0] / bases[0], 0.9f);
  EXPECT_NEAR(scales[1] / bases[1], 0.8f, 1e-6f);
}

TEST_F(AmbientSprites, DropsFallToTheGround) {
  const std::vector<CollisionWall> floors;
  CollisionWallSet ground;
  ground.rebuild(floors, 0.0f, {});
  bind_effect_ground_provider(&ground, {}, {}, this);
  const float floor = effect_ground_position({0, 10, 0}, "test");
  // 124 starting at rest falls 0.1, 0.2, 0.3 ... after its five start frames
  // and needs ten falling frames to drop five units.
  EffectSprite drop = work(124, 0);
  drop.py = floor + 5.0f;
  run(drop);  // set-up, not shown
  for (int f = 0; f < 5; ++f) run(drop);
  EXPECT_FLOAT_EQ(drop.py, floor + 5.0f);
  int falling = 0;
  while (drop.mode0 == 2 && falling < 100) run(drop), ++falling;
  EXPECT_EQ(falling, 10);
  EXPECT_FLOAT_EQ(drop.py, floor);
  // 018 of type 10 on the ground waits 10 to 39 frames before it shrinks; one
  // above the ground shrinks from its second frame.
  EffectSprite resting = work(18, 10);
  resting.py = floor;
  run(resting);
  const int wait = resting.ct1 + 1;
  EXPECT_GE(wait, 10);
  EXPECT_LE(wait, 40);
  EffectSprite high = work(18, 10);
  high.py = floor + 50.0f;
  run(high);
  EXPECT_EQ(high.ct1, 0);
  float before = high.bsx;
  int frames = 1;
  while (high.bsx == before && frames < 40) run(high), ++frames;
  EXPECT_LE(frames, 11) << "shrinks at the first row 0 after its wait";
}

}  // namespace

namespace {

TEST_F(AmbientSprites, FlipbookCellsMatchAPythonTranscriptionOfTheirTables) {
  struct Case {
    std::int32_t id, type, lkono = 0;
    float sz = 1.0f;
    int limit = 100;
  };
  const Case cases[] = {
      {151, 0}, {151, 1}, {153, 0}, {153, 3}, {153, 11}, {155, 0}, {155, 1}, {155, 2}, {157, 0}, {159, 0},
      {159, 1}, {161, 1}, {161, 2}, {161, 0}, {163, 0, 0, 3.0f}, {163, 1, 0, 1.0f, 40}, {167, 0}, {169, 0},
      {169, 1}, {169, 2}, {171, 2}, {173, 5, 0, 1.0f, 12}, {176, 0, 0, 1.0f, 10}, {178, 2, 9}, {178, 0, 5},
      {180, 0}, {180, 1}, {185, 3, 0, 1.0f, 9}, {186, 2}, {188, 0}, {188, 1}, {191, 0}, {195, 0, 0, 5.0f},
      {195, 2, 0, 20.0f}, {196, 8, 0, 1.0f, 20}, {196, 20, 0, 1.0f, 10}, {8, 1, 0, 1.0f, 30},
      {8, 0, 0, 1.0f, 25}, {10, 0, 0, 1.0f, 10}, {10, 2}, {117, 1, 0, 1.0f, 10}, {121, 0, 0, 1.0f, 20},
      {131, 0},
  };
  const std::string path = ::testing::TempDir() + "/flipbook_frames.txt";
  {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (const Case& c : cases) {
      EffectSprite w = work(c.id, c.type);
      w.lkono = c.lkono;
      w.sz = c.sz;
      std::fprintf(out, "case %d %d %d %.9g %d\n", c.id, c.type, c.lkono, static_cast<double>(c.sz), c.limit);
      for (int f = 0; f < c.limit && w.flg != 0; ++f) {
        const int shown = run(w);
        std::fprintf(out, "f %d %.9g %.9g %.9g %.9g %d\n", shown, static_cast<double>(w.vtx[0].u),
                     static_cast<double>(w.vtx[0].v), static_cast<double>(w.vtx[3].u),
                     static_cast<double>(w.vtx[3].v), w.ani_ct);
      }
    }
    std::fclose(out);
  }
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/flipbook_replica.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("cases 43"), std::string::npos) << run.out;
}

}  // namespace

namespace {

TEST_F(AmbientSprites, HostileRequestsEndInTheRoutinesOwnTextsOrNothing) {
  CollisionWallSet ground;
  ground.rebuild({}, 0.0f, {});
  bind_effect_ground_provider(&ground, {}, {}, this);
  constexpr std::int32_t kBig = 2147483647, kSmall = -2147483647 - 1;
  const float nan = std::nanf("");
  struct Hostile {
    std::int32_t type, mode1, lkono, flr_no, mdlver, ct3, ay;
    float size;
  };
  const Hostile hostile[] = {{kSmall, kSmall, kBig, kSmall, kBig, kBig, kBig, 1e30f},
                             {kBig, kBig, kSmall, kBig, kSmall, kSmall, kSmall, -1e30f},
                             {-1, -1, -1, -1, -1, -1, -1, nan},
                             {1000, 0x10001, 100000, 40, 2, 3, 0x7fff, 0.0f}};
  for (const std::int32_t id : kAmbientIds) {
    for (const Hostile& h : hostile) {
      EffectSprite w = work(id, h.type);
      w.mode1 = h.mode1, w.lkono = h.lkono, w.flr_no = h.flr_no, w.mdlver = h.mdlver, w.ct3 = h.ct3, w.ay = h.ay;
      w.sx = w.sy = w.sz = h.size;
      for (int f = 0; f < 40 && w.flg != 0; ++f) {
        try {
          run(w);
        } catch (const std::runtime_error& e) {
          const std::string_view text = e.what();
          EXPECT_TRUE(text.starts_with("gkEff")) << id << ": " << text;
          break;
        }
        take_effect_outbox();
      }
    }
  }
}

}  // namespace
