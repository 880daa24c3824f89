// The weather effects: the wind's swing and wander, the lightning's flash
// and its background sounds, rain streaks and splashes in their extra works,
// and the snow record with its pool slots, count fades, wrap and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_tick_geometry.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_weather.h"
#include "effects/effect_wind.h"
#include "fixtures/run_program.h"
#include "fixtures/bytes.h"
#include "world/collision_wall.h"
#include "world/world.h"

namespace {

using namespace orvek;

// A pool of numbered slots the effect code takes from and gives back to.
class Weather : public ::testing::Test {
 protected:
  std::set<std::int32_t> taken;
  // The hook reads this at the time of the call, so a test can shrink the pool halfway through;
  // slots already handed out stay taken.
  std::int32_t limit = 512;
  void SetUp() override {
    // The outbox and the wind outlive a test, so both are reset here and again in TearDown to keep
    // one test's leftovers out of the next.
    take_effect_outbox();
    effect_wind_state() = EffectWind{};
    bind_extra_effect_work_hooks(
        [this]() -> std::int32_t {
          for (std::int32_t i = 0; i < limit; ++i)
            if (taken.insert(i).second) return i;
          return -1;
        },
        [this](std::int32_t slot) { taken.erase(slot); }, this);
    // The floor list is still empty at this point; the splash test fills it and binds it again.
    bind_effect_ground_provider(nullptr, floors, {}, this);
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture and must be gone before it is destroyed.
    unbind_effect_hooks_of(this);
    take_effect_outbox();
    effect_wind_state() = EffectWind{};
  }
  static EffectSprite work(std::int32_t id) {
    EffectSprite w;
    w.id = id;
    w.flg = 1;
    return w;
  }
  static std::vector<std::uint32_t> background_values() {
    std::vector<std::uint32_t> out;
    // Taking the outbox empties it, so a call returns just the sounds asked for since the call
    // before, and whatever else was waiting in the outbox is dropped.
    for (const EffectBackgroundSound& s : take_effect_outbox().background_sounds) {
      EXPECT_EQ(s.slot, 1u);
      out.push_back(s.value);
    }
    return out;
  }
  std::vector<CollisionWall> floors;
};

TEST_F(Weather, TheWindSwingsBackToItsStrengthAndWandersWhenAsked) {
  EffectSprite w = work(102);
  // Here sx is the strength the wind swings around, sy the width of the swing and ay the middle
  // direction.
  w.type = 1, w.sx = 1.0f, w.sy = 0.5f, w.ay = 0x2000;
  PlayerView view;
  std::uint8_t shown = 0;
  std::vector<float> strengths;
  for (int f = 0; f < 257; ++f) {
    // The routine advances ct0, and the values it stores belong to the count from before the call.
    const std::int32_t ct0 = w.ct0;
    gkEff102(w, view, shown);
    strengths.push_back(effect_wind_state().strength);
    EXPECT_FLOAT_EQ(effect_wind_state().strength, angle_sin(ct0) * 0.5f + 1.0f);
    // The swing is up to 20 degrees at 182.04445 units a degree. A negative swing is wrapped to 16
    // bits before the base is added, and the sum is not wrapped again: -3640 becomes 61896, and
    // with 0x2000 the direction is 70088.
    EXPECT_EQ(effect_wind_state().direction,
              0x2000 + static_cast<std::uint16_t>(static_cast<std::int32_t>(angle_sin(ct0) * 20.0f * 182.04445f)));
    // The first frame has no earlier strength to compare with.
    if (f) EXPECT_FLOAT_EQ(effect_wind_state().last_strength, strengths[f - 1]);
  }
  EXPECT_FLOAT_EQ(strengths[256], strengths[0]) << "a full swing every 256 frames";
  // A quarter of the way through the swing the strength must differ, or a constant wind would pass
  // the check above.
  EXPECT_NE(strengths[64], strengths[0]);
  EXPECT_TRUE(w.flg & 0x1000000u) << "nothing to draw";
  EXPECT_EQ(w.flg & 1u, 1u) << "runs until the room removes it";

  // Wandering: the direction moves by a random step of up to sz / 2 degrees.
  EffectSprite wander = work(102);
  wander.type = 2, wander.lkono = 1, wander.sz = 40.0f, wander.sx = 0.0f, wander.sy = 1.0f;
  effect_wind_state() = EffectWind{};
  std::set<std::int32_t> directions;
  for (int f = 0; f < 20; ++f) {
    const std::int32_t before = effect_wind_state().direction, ct0 = wander.ct0;
    gkEff102(wander, view, shown);
    // The difference is cut to 16 bits, so a turn to the other side shows up near 65536: -100
    // reads as 65436. That is why two ranges are allowed. Half of 40 degrees is 20, about 3641
    // units.
    const std::int32_t step = static_cast<std::uint16_t>(effect_wind_state().direction - before);
    EXPECT_TRUE(step <= 3641 || step >= 65536 - 3641) << step;
    EXPECT_FLOAT_EQ(effect_wind_state().strength, angle_sin(ct0));
    directions.insert(effect_wind_state().direction);
  }
  // Twenty random turns must give a spread of directions, not a few values that repeat.
  EXPECT_GT(directions.size(), 10u);
}

TEST_F(Weather, LightningFlashesStrikesAgainOnlyEarlyAndThundersThirtyFramesLater) {
  PlayerView view;
  std::set<int> second_stroke_frames;
  // Whether a second stroke comes depends on the random numbers, so forty fixed seeds are tried to
  // meet both outcomes in a repeatable way.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    console_srand(seed);
    EffectSprite w = work(105);
    std::uint8_t shown = 0;
    gkEff105(w, view, shown);
    EXPECT_EQ(w.mode0, 0) << "idle until mode1 is set";
    EXPECT_TRUE(background_values().empty());
    w.mode1 = 1;
    int dark_frame = 0, thunder_frame = 0;
    std::vector<std::int32_t> flashes;
    // mode0 is still 0 before the first run, so a return to idle counts only from the second frame
    // on. The limit of 400 stops a flicker that never ends.
    for (int frame = 1; frame <= 400 && !(frame > 1 && w.mode0 == 0); ++frame) {
      gkEff105(w, view, shown);
      flashes.push_back(effect_wind_state().flash);
      // Remembers the first frame that ends in mode 2, from which the wait for the thunder is
      // measured.
      if (w.mode0 == 2 && !dark_frame) dark_frame = frame;
      for (const std::uint32_t value : background_values()) {
        // 770 is the sound of a stroke and 771 the thunder. On frame 1 the stroke is the first
        // one; a later 770 is the second.
        if (value == 770 && frame > 1) second_stroke_frames.insert(frame);
        if (value == 770 && frame == 1) continue;
        if (value == 771) thunder_frame = frame - dark_frame;
        EXPECT_TRUE(value == 770 || value == 771) << value;
      }
    }
    EXPECT_EQ(flashes[0], 252) << "sin of 14848 units on the first frame";
    if (w.mode2 == 0) EXPECT_EQ(flashes[10], 0) << "dark on the 11th frame";
    EXPECT_EQ(thunder_frame, 30) << "the thunder 30 frames after the flash";
    EXPECT_EQ(w.mode0, 0) << "idle again after the flicker";
    EXPECT_EQ(w.mode1, 0);
  }
  // Without this check the loop below would pass without having looked at a single frame.
  ASSERT_FALSE(second_stroke_frames.empty()) << "some seed strikes twice";
  for (const int frame : second_stroke_frames) EXPECT_TRUE(frame == 3 || frame == 4) << frame;
}

TEST_F(Weather, RainStreaksFallAsLinesAndRestartAtTheTopWithTheWind) {
  PlayerView view;
  // The streaks are spread 40 units to either side of a point 30 units ahead of the focus. With
  // the view along x that makes x 90 to 170, and z starts at -90.
  view.focus[0] = 100, view.focus[2] = -50;
  view.view_dir[0] = 1;
  view.world_flg = 0x10;
  view.draw_st = 8;
  EffectSprite w = work(100);
  std::uint8_t shown = 0;
  gkEff100(w, view, shown);
  ASSERT_EQ(w.mode0, 1);
  ASSERT_EQ(taken.size(), 1u) << "the extra work's slot";
  // Points into the extra work, so it must not be used once the stop request further down has
  // given that work back.
  RainStreak* s = rain_streaks(w);
  for (int k = 0; k < kRainStreaks; ++k) {
    EXPECT_GE(s[k].x, 100 + 30 - 40.0f);
    EXPECT_LT(s[k].x, 100 + 30 + 40.0f);
    EXPECT_GE(s[k].y, 0.0f);
    EXPECT_LT(s[k].y, 80.0f);
    EXPECT_GE(s[k].z, -50 - 40.0f);
  }
  // A calm frame: every streak falls by 5 and is a vertical line of 14.
  s[0].y = 50.0f;
  // This streak falls from 3 to -2 and has to restart, while streak 0 only drops from 50 to 45 and
  // keeps its old heading.
  s[1].y = 3.0f;
  effect_wind_state().direction = 0x1234;
  w.lines.clear();
  gkEff100(w, view, shown);
  ASSERT_EQ(w.lines.size(), 77u);
  EXPECT_TRUE(w.special_draw);
  const SceneLine& l = w.lines[0];
  // The line reaches 7 units above and below the streak's new height, from 52 down to 38.
  EXPECT_FLOAT_EQ(l.y0, 45.0f + 7.0f);
  EXPECT_FLOAT_EQ(l.y1, 45.0f - 7.0f);
  EXPECT_FLOAT_EQ(l.x0, s[0].x);
  EXPECT_EQ(l.start_color, 0x10101010u);
  EXPECT_EQ(l.end_color, 0x40303030u);
  EXPECT_EQ(s[1].y, 80.0f) << "below y 0 starts again at the top";
  EXPECT_EQ(s[1].heading, 0x1234) << "with the current direction";
  EXPECT_EQ(s[0].heading, 0);

  // Wind tilts the streaks and carries them along (-sin, -cos) of their heading.
  effect_wind_state().strength = 2.0f;
  // A quarter turn has sine 1 and cosine 0, so a strength of 2 carries the streak 2 units along
  // -x.
  s[2].heading = 0x4000;
  const float x = s[2].x;
  gkEff100(w, view, shown);
  EXPECT_EQ(s[2].tilt, static_cast<std::int16_t>(effect_degrees(50.0f)));
  EXPECT_NEAR(s[2].x, x - 2.0f, 1e-3f);

  // Only when the view lets effects draw; update_only steps nothing.
  const float y = s[3].y;
  PlayerView quiet = view;
  // This run must leave the streaks where they are, because the scene build below does the step
  // instead.
  quiet.update_only = 1;
  gkEff100(w, quiet, shown);
  EXPECT_EQ(s[3].y, y);
  EXPECT_TRUE(effect_special_draw(w, view)) << "the scene build draws it later";
  // The test has not cleared the list since the calm frame, so 77 also shows that lines do not
  // pile up from run to run.
  EXPECT_EQ(w.lines.size(), 77u);
  EXPECT_EQ(s[3].y, y - 5.0f);

  // A stop request frees the extra work and ends the effect.
  w.flg2 |= 0x1000000;
  gkEff100(w, view, shown);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_TRUE(taken.empty());
  EffectSprite bare = work(100);
  // Claims that the set-up is done although no slot was ever taken. The routine has to refuse this
  // with its own message.
  bare.mode0 = 1;
  EXPECT_THROW(
      {
        try {
          gkEff100(bare, view, shown);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "gkEff100 without its extra effect work");
          throw;
        }
      },
      std::runtime_error);
  // The pool now answers -1. A missing slot at the start is no error: the effect just ends.
  limit = 0;
  EffectSprite starved = work(100);
  gkEff100(starved, view, shown);
  EXPECT_EQ(starved.flg, 0u) << "no extra work ends it on its first frame";
}

TEST_F(Weather, SplashesShowFourFramesOutsideDryAreasAndEndOnTheFifth) {
  // A floor area of kind 3 with value 0 (no splashes) over x >= 0.
  CollisionWall dry;
  dry.flags = kWallActive;
  // Together with tag 0 this marks a stretch without splashes, covering x 0 to 1000 and z -1000 to
  // 1000.
  dry.shape = 3;
  dry.floor = 0;
  dry.x = 0, dry.z = -1000, dry.width = 1000, dry.depth = 2000;
  dry.tags[0] = 0;
  floors = {dry};
  bind_effect_ground_provider(nullptr, floors, {}, this);
  PlayerView view;
  view.world_flg = 0x10;
  view.draw_st = 8;
  // A fixed seed gives the same split between wet and dry places in every run.
  console_srand(5);
  EffectSprite w = work(107);
  std::uint8_t shown = 0;
  gkEff107(w, view, shown);
  ASSERT_EQ(w.mode0, 1);
  RainSplash* s = rain_splashes(w);
  int active = 0;
  for (int k = 0; k < kRainSplashes; ++k) {
    // Splashes over the dry area keep their place in the array but are switched off, so the number
    // drawn is smaller than the array.
    EXPECT_EQ(s[k].active, s[k].x < 0 ? 1 : 0) << k;
    EXPECT_FLOAT_EQ(s[k].y, 0.1f);
    active += s[k].active;
  }
  std::vector<std::size_t> drawn;
  std::vector<float> first_u;
  for (int f = 0; f < 6 && w.flg; ++f) {
    // Without this the parts of earlier frames would be counted again.
    w.parts.clear();
    gkEff107(w, view, shown);
    drawn.push_back(w.parts.size());
    if (!w.parts.empty()) first_u.push_back(w.parts[0].vtx[0].u);
    // The run that ends the effect need not set the blend, so it is checked on live frames only.
    if (w.flg) {
      EXPECT_EQ(w.next_blend_src, 8);
      EXPECT_EQ(w.next_blend_dst, 10);
    }
  }
  // Frames 0..3 drawn (the fifth cell's frame is 5: skipped), ended on the fifth run.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_TRUE(taken.empty());
  for (int f = 0; f < 4; ++f) EXPECT_EQ(drawn[f], static_cast<std::size_t>(active)) << f;
  EXPECT_EQ(drawn[4], 0u);
  if (active > 0) {
    ASSERT_EQ(first_u.size(), 4u);
    // The cells are 0.109375 apart along u: 0, 0.109375, 0.21875, 0.328125.
    for (int f = 0; f < 4; ++f) EXPECT_FLOAT_EQ(first_u[f], 0.109375f * f);
    EXPECT_EQ(w.parts.empty(), true);
  }
}

struct SnowCase {
  // Sets the share of the 850 flakes. 32760 shows them all, 16380 half of them, 425, and 40000 is
  // held at 850. -1 shows none from the start, while -39 starts from all 850 and fades to 0.
  std::int32_t ax;
  std::int32_t first;      // shown on the first frame
  std::int32_t settled;    // shown after the fade
  std::int32_t ax_later;   // ax set after the first frame (-2: unchanged)
};

TEST_F(Weather, SnowShowsItsShareOfFlakesAndFadesOverOneHundredFiftyFrames) {
  PlayerView view;
  view.world_flg = 0x10;
  for (const SnowCase c : {SnowCase{16380, 425, 425, -2}, SnowCase{16380, 425, 0, 0},
                           SnowCase{-39, 850, 0, -2}, SnowCase{-1, 0, 0, -2}, SnowCase{32760, 850, 850, -2},
                           SnowCase{40000, 850, 850, -2}}) {
    SCOPED_TRACE(c.ax);
    EffectSprite w = work(219);
    // The command in mode1 becomes the type on the first run.
    w.mode1 = 1;
    w.ax = c.ax;
    w.sx = w.sy = 10.0f;
    std::uint8_t shown = 0;
    gkEff219(w, view, shown);
    ASSERT_TRUE(w.snow);
    EXPECT_EQ(w.type, 1);
    EXPECT_EQ(taken.size(), 11u) << "9 groups, the record and its spare";
    EXPECT_EQ(w.snow->group_n, 9);
    // A group holds up to 100 flakes, so 850 fill eight groups and leave 50 for the ninth.
    EXPECT_EQ(w.snow->groups[8].count, 50);
    // With -39 the first frame already takes a step of the fade, so the full number is found in
    // from_count and no longer in shown_count.
    const std::int32_t first = c.ax == -39 ? w.snow->from_count : w.snow->shown_count;
    EXPECT_EQ(first, c.first);
    if (c.ax_later != -2) w.ax = c.ax_later;
    std::vector<std::int32_t> counts;
    // Ten frames more than the fade needs, to see that the count then stays put.
    for (int f = 0; f < 160; ++f) {
      w.parts.clear();
      gkEff219(w, view, shown);
      counts.push_back(w.snow->shown_count);
      EXPECT_EQ(w.parts.size(), static_cast<std::size_t>(w.snow->shown_count));
    }
    EXPECT_EQ(counts.back(), c.settled);
    if (c.first != c.settled) {
      // The fade's timer on each recorded frame: -39 started fading on its first frame.
      const int offset = c.ax == -39 ? 2 : 1;
      for (int k = 0; k + offset < 150; ++k)
        EXPECT_EQ(counts[k], c.first + (k + offset) * (c.settled - c.first) / 150) << k;
      EXPECT_EQ(counts[150 - offset], c.settled) << "done after 150 steps";
    }
    // Overwriting the work destroys its record. The next case counts on an empty pool when it
    // expects 11 slots.
    w = EffectSprite{};
    EXPECT_TRUE(taken.empty()) << "the dead record gives its 11 slots back";
  }
}

TEST_F(Weather, TheSnowRecordGivesBackEverySlotItTookWhateverHappens) {
  // A count of 0 returns the record's own slot; too small a pool returns what it took.
  EXPECT_FALSE(make_effect_snow(0));
  EXPECT_FALSE(make_effect_snow(-5));
  EXPECT_TRUE(taken.empty());
  // All of these are short of the 11 slots that 850 flakes need. With 10 the very last request
  // fails, and the ten slots taken before it must come back.
  for (const std::int32_t room : {0, 1, 5, 10}) {
    limit = room;
    EXPECT_FALSE(make_effect_snow(850)) << room;
    EXPECT_TRUE(taken.empty()) << room;
  }
  limit = 512;
  auto big = make_effect_snow(5000);
  ASSERT_TRUE(big);
  // The request is held at 2000 flakes, which makes 20 groups and, with the record and its spare,
  // 22 slots.
  EXPECT_EQ(big->total, 2000);
  EXPECT_EQ(big->group_n, 20);
  EXPECT_EQ(taken.size(), 22u);
  for (const SnowPoint& d : big->drift) {
    EXPECT_GE(d.x, -0.05f);
    EXPECT_LT(d.x, 0.05f);
    EXPECT_LE(d.y, 0.0f);
    EXPECT_GT(d.y, -0.1f);
  }
  big.reset();
  EXPECT_TRUE(taken.empty());
  // A reused snow work many times over never fills the pool.
  PlayerView view;
  EffectSprite w = work(219);
  w.type = 2;
  std::uint8_t shown = 0;
  // Setting mode0 back to 0 forces a new set-up on the same work. Sixty of them need 660 slots,
  // more than the pool's 512, so a record that kept its slots would end the effect before the loop
  // is over.
  for (int k = 0; k < 60; ++k) {
    w.mode0 = 0;
    gkEff219(w, view, shown);
    ASSERT_EQ(w.flg & 1u, 1u) << k;
  }
  EXPECT_EQ(taken.size(), 11u);
  // The pool full: the effect ends on its first frame.
  limit = 0;
  EffectSprite starved = work(219);
  starved.type = 1;
  gkEff219(starved, view, shown);
  EXPECT_EQ(starved.flg, 0u);
  // The eleven slots still belong to the first work; the starved one has added none.
  EXPECT_EQ(taken.size(), 11u);
  // A snow work with no type waits.
  EffectSprite idle = work(219);
  gkEff219(idle, view, shown);
  EXPECT_FALSE(idle.snow);
  EXPECT_EQ(idle.flg, 1u);
}

TEST_F(Weather, SnowErrorsNameTheirRoutine) {
  // Turns the outcome into text. A call that does not throw gives "no error", so a missing
  // exception shows up in the comparison.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite w = work(219);
  w.type = 1, w.mode0 = 1;
  std::uint8_t shown = 0;
  EXPECT_EQ(message([&] { gkEff219(w, view, shown); }), "gkEff219 without its EFF5SNOWRECT");
  auto s = make_effect_snow(150);
  ASSERT_TRUE(s);
  // A target that differs from the count shown starts a fade, whose length of 0 must be caught
  // before the division.
  s->target_count = 10;
  s->lSnowTimerMax = 0;
  EXPECT_EQ(message([&] { ExecEff5SnowRect(*s); }), "ExecEff5SnowRect divides by lSnowTimerMax 0");
  // One more than the 150 flakes the record holds. The target and the shown count are equal, so
  // there is no fade, and the length of 0 does not come up again.
  s->target_count = s->shown_count = 151;
  EXPECT_EQ(message([&] { ExecEff5SnowRect(*s); }), "ExecEff5SnowRect count beyond its point groups");
  EXPECT_EQ(message([&] { DrawEff5SnowRect(w, *s); }), "DrawEff5SnowRect count beyond its point groups");
  EXPECT_TRUE(w.parts.empty()) << "nothing drawn that frame";
  // The parts of a shown flake: the record's quad, turned along its fall.
  s->shown_count = s->target_count = 3;
  // The corners lie at half the size: 0.3 across and 0.2 up.
  set_effect_snow_flake(*s, 0.6f, 0.4f);
  effect_wind_state().strength = 1.0f;
  effect_wind_state().direction = 0x4000;
  w.type = 2, w.sz = 0.5f;
  DrawEff5SnowRect(w, *s);
  ASSERT_EQ(w.parts.size(), 3u);
  // Drawing sets the work's own scale back to 1, whatever was in it before.
  EXPECT_EQ(w.sz, 1.0f);
  const CustomEffectPart& p = w.parts[0];
  EXPECT_FLOAT_EQ(p.vtx[1].x, 0.3f);
  EXPECT_FLOAT_EQ(p.vtx[2].y, 0.2f);
  EXPECT_EQ(p.vtx[0].colour, 0xA0FFFFFFu);
  EXPECT_EQ(p.category, 409);
  EXPECT_TRUE(p.inherit_blend && p.face_dir && p.textured && p.point_filter && p.fogged);
  // The fall leans against the sine of the wind's direction at a tenth of its strength, here -0.1.
  EXPECT_FLOAT_EQ(p.dir[0], -angle_sin(0x4000) / 10.0f);
  EXPECT_FLOAT_EQ(p.dir[1], -0.38f);
}

TEST_F(Weather, SnowStepsMatchAFloat32ReplicaForThreeHundredTicks) {
  auto s = make_effect_snow(250);
  ASSERT_TRUE(s);
  set_effect_snow_box(*s, 3.0f, 10.0f, -4.0f, 8.0f, 6.0f, 5.0f);
  // The seed fixes the starting places, and with them the whole run.
  console_srand(77);
  for (std::int32_t g = 0; g < s->group_n; ++g)
    for (std::int32_t j = 0; j < s->groups[g].count; ++j) {
      SnowPoint& p = s->groups[g].points[j];
      p.x = original_rand_unit() * s->size[0] + s->box[0];
      p.y = original_rand_unit() * s->size[1] + s->box[2];
      p.z = original_rand_unit() * s->size[2] + s->box[4];
    }
  // Fading from all 250 flakes to 120 over 150 steps.
  s->from_count = 250, s->target_count = 120, s->lSnowTimerMax = 150, s->timer = 0;
  effect_wind_state().strength = 3.5f;
  effect_wind_state().direction = 0x2345;
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "snow.txt").string();
  {
    // The stream lives in this inner block so that the file is closed and complete before the
    // script opens it.
    std::ofstream out(path);
    auto g = [](float v) {
      char text[32];
      // Nine significant digits are enough to bring back any 32-bit float exactly, so the script
      // starts from the same bits.
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
      return std::string(text);
    };
    // The starting state has to be written before the first tick changes it: wind, box, counts,
    // drifts and places.
    out << "wind " << g(3.5f) << ' ' << g(angle_sin(0x2345)) << ' ' << g(angle_cos(0x2345)) << '\n';
    out << "box";
    for (const float v : s->box) out << ' ' << g(v);
    for (const float v : s->size) out << ' ' << g(v);
    out << '\n' << "counts " << s->from_count << ' ' << s->shown_count << ' ' << s->target_count << '\n';
    for (const SnowPoint& d : s->drift) out << "d " << g(d.x) << ' ' << g(d.y) << ' ' << g(d.z) << '\n';
    for (std::int32_t k = 0; k < s->group_n; ++k)
      for (std::int32_t j = 0; j < s->groups[k].count; ++j) {
        const SnowPoint& p = s->groups[k].points[j];
        out << "p " << g(p.x) << ' ' << g(p.y) << ' ' << g(p.z) << '\n';
      }
    for (int tick = 1; tick <= 300; ++tick) {
      ExecEff5SnowRect(*s);
      out << "t " << tick << ' ' << s->shown_count << '\n';
      // The shown count is written on each tick, the places only on tick 1 and every fiftieth,
      // which makes seven dumps. From tick 150 on the count rests at 120 while the flakes go on
      // falling.
      if (tick % 50 == 0 || tick == 1)
        for (std::int32_t k = 0; k < s->group_n; ++k)
          for (std::int32_t j = 0; j < s->groups[k].count; ++j) {
            const SnowPoint& p = s->groups[k].points[j];
            out << "q " << g(p.x) << ' ' << g(p.y) << ' ' << g(p.z) << '\n';
          }
    }
  }
  // Needs a Python at this fixed path; the script is handed the recorded run as its only argument.
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/snow_replica.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The status alone could also be 0 for a script that stopped early, so the number of ticks it
  // went through is checked too.
  EXPECT_NE(run.out.find("ticks 300"), std::string::npos) << run.out;
}

}  // namespace

// The rain of a world's table steps once a tick, in the object link pass;
// the scene build takes that tick's lines and, for a work the tick did not
// reach, builds them from the streaks as they stand: however many frames a
// peer draws, its streaks and the game's random numbers stay where the tick
// left them.
TEST_F(Weather, TheTickStepsTheRainOnceAndDrawingItMovesNothing) {
  World world(nullptr, nullptr, nullptr, nullptr, "", "", 3);
  world.eff.resize(4);
  PlayerView view;
  view.world_flg = 0x10;
  view.draw_st = 8;
  std::uint8_t shown = 0;
  // This reference and the one to the sprite lead into world.eff, so the table must not be resized
  // from here on.
  EffectSlot& slot = world.eff[2];
  slot.sprite = work(100);
  EffectSprite& w = slot.sprite;
  gkEff100(w, view, shown);
  w.special_draw = 1;
  // Marks the slot as already run in this tick, in place of the effect pass that this test does
  // not make.
  slot.slot_bytes[kSlotRanThisTick] = 1;
  RainStreak* s = rain_streaks(w);
  s[0].y = 3.0f;  // starts again at the top, drawing two random numbers
  world.frame_count = 5;
  // Copies the raw bytes, so that two copies can be compared over all fields at once.
  const auto streaks = [s] {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s),
                                     reinterpret_cast<const std::uint8_t*>(s + kRainStreaks));
  };

  console_srand(99);
  gkDrawEffect(world, 0, view, SpecialGeometryCall::object_link);
  EXPECT_EQ(s[0].y, 80.0f);
  // The restart of streak 0 must have drawn from the game's random numbers; otherwise the later
  // checks that the seed stays put would mean little.
  EXPECT_NE(console_seed, 99u);
  ASSERT_EQ(w.lines.size(), 77u);
  const std::vector<SceneLine> ticked = w.lines;
  w.lines.clear();  // the routine's own run of the tick starts its lists afresh
  ++world.frame_count;
  const std::uint32_t seed = console_seed;
  const std::vector<std::uint8_t> after_tick = streaks();
  // Three draws within one tick, as a peer with a higher frame rate would make, must return the
  // tick's own lines byte for byte.
  for (int frame = 0; frame < 3; ++frame) {
    gkDrawEffect(world, 0, view);
    ASSERT_EQ(w.lines.size(), 77u) << frame;
    EXPECT_EQ(std::memcmp(w.lines.data(), ticked.data(), sizeof(SceneLine) * 77), 0) << frame;
  }
  EXPECT_EQ(console_seed, seed);
  EXPECT_EQ(streaks(), after_tick);

  // A frame the tick did not prepare: lines of the streaks where they are.
  ++world.frame_count;
  w.lines.clear();
  gkDrawEffect(world, 0, view);
  ASSERT_EQ(w.lines.size(), 77u);
  // Streak 0 still stands at 80, so its line starts at 87. Had drawing moved it, the line would
  // start at 82.
  EXPECT_FLOAT_EQ(w.lines[0].y0, 80.0f + 7.0f);
  EXPECT_EQ(console_seed, seed);
  EXPECT_EQ(streaks(), after_tick);

  // The next tick steps again; a hidden or retired slot is left alone.
  gkDrawEffect(world, 0, view, SpecialGeometryCall::object_link);
  EXPECT_EQ(s[0].y, 75.0f);
  // The streak would fall to 70 in this pass if the hidden mark were not heeded.
  slot.slot_tail[kSlotHiddenByte] = 1;
  w.lines.clear();
  gkDrawEffect(world, 0, view, SpecialGeometryCall::object_link);
  EXPECT_TRUE(w.lines.empty());
  EXPECT_EQ(s[0].y, 75.0f);
  EXPECT_THROW(
      {
        try {
          // The second argument numbers the call within the frame, and 2 is one more than the two
          // that are allowed.
          gkDrawEffect(world, 2, view);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "gkDrawEffect has two calls per frame at most");
          throw;
        }
      },
      std::runtime_error);
  // The rain is still running, so its slot is given back here while the hooks are still bound.
  release_extra_effect_work(w);
}
