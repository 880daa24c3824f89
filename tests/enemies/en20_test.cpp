/*
 * Runs gkEne20 against a service double and checks what each tick leaves in the work record. A
 * test queues random draws, sets the state fields, ticks, and reads back state, motion and
 * reports. The first tick on a fresh work is its init, so tests aimed at a later state tick once
 * before they set mode2 or queue draws. Draws are consumed in order: a state's timer when it
 * starts, its exit when it ends.
 */
#include "enemies/en20.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "assets/console_rand.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;

// Family 20 on the service double: motion m has frames[m] frames, the
// double's scripted numbers feed slot 1.
struct En20Rig {
  // The service hooks are plain function pointers, so their lambdas capture nothing and find the
  // rig through this pointer. Only one rig may be alive at a time: a second would take over the
  // hooks, and the end of either would clear them.
  static inline En20Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  std::map<std::int32_t, std::int32_t> frames = {{0, 30}, {1, 4}, {2, 6}, {3, 5}, {4, 7}, {5, 8}, {6, 9}, {7, 20}};
  std::int32_t events = 0;

  En20Rig() {
    current = this;
    w.id = 20;
    w.flg = 0x1;
    w.px = 31.5f;
    w.pz = -12.25f;
    w.svc = &d.work;
    d.serve_family_rig(48);
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) {
      const auto it = current->frames.find(m);
      return it == current->frames.end() ? 0 : it->second;
    };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++current->events; };
  }
  ~En20Rig() { current = nullptr; }
  void tick() { gkEne20(&w); }
  // Ticks until mode2 is no longer `state` (at most `limit`); how many ran.
  int run_state(std::uint8_t state, int limit = 1000) {
    int n = 0;
    // The body runs before the condition because mode3 is still 0 when a state is entered. Later,
    // mode3 back at 0 under the same mode2 means the state chose itself again, which also ends the
    // run.
    do {
      tick();
      ++n;
    } while (w.mode2 == state && w.mode3 != 0 && n < limit);
    return n;
  }
};

TEST(En20Init, TypeZeroLooksUpAndTowardsTheRoomsCentreOtherTypesKeepTheirAngles) {
  for (const std::uint16_t type : {0, 1, 3}) {
    SCOPED_TRACE(type);
    En20Rig r;
    r.w.type = type;
    r.w.ax = 123;
    r.w.ay = -456;
    r.w.flg = 0x1 | 0x2 | 0x4;
    r.w.mdflg = 0x20;
    r.w.wall_r = 5.0f;
    r.w.family_204 = 7.0f;
    r.tick();
    EXPECT_EQ(r.w.ax, type == 0 ? 0x4000 : 123);
    if (type != 0) EXPECT_EQ(r.w.ay, -456);
    EXPECT_EQ(r.w.flg, 0x8001u);
    EXPECT_EQ(r.w.mdflg, 0u);
    EXPECT_EQ(r.w.hp, 100);
    EXPECT_EQ(r.w.wall_r, 0.0f);
    EXPECT_EQ(r.w.family_204, 0.0f);
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.lgt[0], 0);
    EXPECT_EQ(r.w.lgt[1], 255);
    EXPECT_EQ(r.w.mtn_add, 0x10000);
    EXPECT_EQ(r.w.hokan_rate, 0x10000);
    EXPECT_NE(r.w.exp0, nullptr);
    EXPECT_EQ(r.d.records.front().size(), 48u);
    EXPECT_EQ(r.d.motions.size(), 1u);
    EXPECT_EQ(r.d.models.size(), 1u);
  }
}

// atan2 of a NaN is a NaN, and converting that to an integer is undefined in C++, so this case
// needs a fixed heading. With an infinite x and the rig's finite z the angle is pi/2, which is
// 65536 / 4 = 16384.
TEST(En20Init, ANonFinitePlaceGivesTheHeadingZero) {
  for (const float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    En20Rig r;
    r.w.px = x;
    r.w.ay = 77;
    r.tick();
    EXPECT_EQ(r.w.ay, std::isnan(x) ? 0 : 16384) << "atan2 of an infinite x is a quarter turn";
  }
}

TEST(En20Idle, TheExitOfIdleByTheDrawModSix) {
  struct Case {
    std::int32_t draw;
    std::uint8_t next;
  };
  // Remainder 0 leads to state 6, 1 to state 7, and 2 and 5 back to idle. The largest draws test
  // the top of the range: 2147483647 = 6 x 357913941 + 1, hence 7.
  const Case cases[] = {{0, 6}, {1, 7}, {2, 0}, {5, 0}, {6, 6}, {13, 7}, {2147483645, 0}, {2147483647, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    En20Rig r;
    r.tick();             // init
    r.d.randoms = {13};   // ct0 = 13 mod 10 + 10 = 13
    r.d.randoms.push_back(c.draw);
    const int ticks = r.run_state(0);
    EXPECT_EQ(ticks, 14) << "a count of 13 lasts 14 ticks";
    EXPECT_EQ(r.w.mtn_no, 0);
    EXPECT_EQ(r.w.mode2, c.next);
    EXPECT_EQ(r.w.mode3, 0);
  }
}

TEST(En20States, TheExitOfStateOneByTheDrawModTen) {
  struct Case {
    std::int32_t draw;
    std::uint8_t next;
  };
  const Case cases[] = {{0, 0}, {11, 0}, {2, 3}, {3, 2}, {4, 1}, {9, 1}, {25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    En20Rig r;
    r.tick();
    r.w.mode2 = 1;
    r.d.randoms = {0, c.draw};  // a count of 10
    EXPECT_EQ(r.run_state(1), 11);
    EXPECT_EQ(r.w.mtn_no, 7);
    EXPECT_EQ(r.w.mode2, c.next);
  }
}

TEST(En20States, ReenteringStateOneKeepsMotionSevenWithoutABlend) {
  En20Rig r;
  r.tick();
  r.w.mode2 = 1;
  r.d.randoms = {0, 4};
  r.run_state(1);
  ASSERT_EQ(r.w.mode2, 1);
  // A place in the middle of the motion. Starting motion 7 afresh would move it, so finding it
  // unchanged shows the motion was left running.
  r.w.frm_no = 5 * 65536;
  r.w.hokan_count = 0;
  r.w.hokan_rate = 0x10000;
  r.tick();
  EXPECT_EQ(r.w.mtn_no, 7);
  EXPECT_EQ(r.w.frm_no, 5 * 65536);
  EXPECT_EQ(r.w.hokan_count, 0);
  EXPECT_EQ(r.w.hokan_rate, 0x10000);
}

TEST(En20States, TheSequencesPlayTheirMotionsForTheirFrameCounts) {
  struct Case {
    std::uint8_t state;
    std::int32_t first, second, first_ticks, second_ticks;
  };
  // Motion 3 for frames(3) + 1 ticks, then 4 for 2 x frames(4) + 1; motions
  // 2 and 1 for their frames + 1 each; states 4 and 5 play 5 and 6 once.
  const Case cases[] = {{6, 3, 4, 6, 15}, {7, 2, 1, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.state);
    En20Rig r;
    r.tick();
    r.w.mode2 = c.state;
    int ticks = 0;
    std::vector<std::int32_t> seen;
    while (ticks < 100) {
      r.tick();
      ++ticks;
      seen.push_back(r.w.mtn_no);
      if (r.w.mode2 != c.state) break;
    }
    // The tick, counted from 1, on which the second motion first shows. In state 6 motion 3 shows
    // on ticks 1 to 5 and motion 4 from tick 6, and the state ends on tick 6 + 15 = 21.
    const auto switched = std::find(seen.begin(), seen.end(), c.second) - seen.begin() + 1;
    EXPECT_EQ(switched, c.first_ticks) << "the switch comes on the last tick of the first motion";
    EXPECT_EQ(ticks - switched, c.second_ticks);
    EXPECT_EQ(r.w.mode2, 0);
    EXPECT_EQ(r.w.hokan_count, 3);
    EXPECT_EQ(r.w.hokan_rate, 0x8000);
  }
  for (const auto& [state, motion, count] : {std::tuple{4, 5, 8}, std::tuple{5, 6, 9}}) {
    En20Rig r;
    r.tick();
    r.w.mode2 = static_cast<std::uint8_t>(state);
    EXPECT_EQ(r.run_state(static_cast<std::uint8_t>(state)), count + 1);
    EXPECT_EQ(r.w.mtn_no, motion);
    EXPECT_EQ(r.w.mode2, 1);
  }
}

TEST(En20States, WithoutFrameCountsEachMotionLastsOneTick) {
  En20Rig r;
  r.tick();
  r.d.work.motion_frames = nullptr;
  r.w.mode2 = 6;
  // A count of 0 gives motion 3 its 0 + 1 ticks, so this one tick both starts it and moves on to
  // motion 4, which then lasts 2 x 0 + 1.
  r.tick();
  EXPECT_EQ(r.w.mtn_no, 4);
  EXPECT_EQ(r.w.mode2, 6);
  r.tick();
  EXPECT_EQ(r.w.mode2, 0);
  EXPECT_EQ(enemy_test::reported(r.d), std::set<std::string>{"mnwP[mtn_no].frm_num"});
}

TEST(En20States, ItNeverMovesWhateverItPlays) {
  En20Rig r;
  r.w.ay = 0x1234;
  r.d.work.random = nullptr;  // the console's own generator
  orvek::console_srand(99);
  r.tick();
  const float x = r.w.px, y = r.w.py, z = r.w.pz;
  std::set<int> states;
  for (int t = 0; t < 3000; ++t) {
    // Forces states 1 to 5 in turn, at ticks 150, 450, 750, 1050 and 1350, then round again, so
    // that reaching them does not hang on the draws. mode3 is cleared with it because the state
    // must begin at its first step.
    if (t % 300 == 150) r.w.mode2 = static_cast<std::uint8_t>(1 + (t / 300) % 5), r.w.mode3 = 0;
    r.tick();
    states.insert(r.w.mode2);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(r.w.px), std::bit_cast<std::uint32_t>(x)) << t;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(r.w.pz), std::bit_cast<std::uint32_t>(z)) << t;
    ASSERT_EQ(r.w.py, y);
  }
  EXPECT_EQ(states.size(), 8u) << "every state ran";
  EXPECT_TRUE(r.d.work_reports.empty());
}

TEST(En20Failures, WithoutServicesTheStatesStillRun) {
  En20Rig r;
  r.w.svc = nullptr;
  orvek::console_srand(5);
  for (int t = 0; t < 200; ++t) gkEne20(&r.w);
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.hp, 100);
  EXPECT_EQ(r.w.exp0, nullptr);
  EXPECT_NE(orvek::console_seed, 5u) << "the draws fell back to the console generator";
  EXPECT_TRUE(r.d.motions.empty());
  EXPECT_TRUE(r.d.work_reports.empty());
  // From here each tick provokes its own reports, and the list at the end is compared in order, so
  // these steps cannot be swapped. mode0 stays 5 for the last tick, which is why the removed event
  // hook is reported there while the event count stays at 1.
  r.w.svc = &r.d.work;
  r.w.mode0 = 9;
  r.tick();
  r.w.mode0 = 1;
  r.w.mode2 = 8;
  r.tick();
  r.w.mode0 = 5;
  r.tick();
  r.d.work.gkEne_Event = nullptr;
  r.d.work.gkSetMotion = nullptr;
  r.d.work.gkCalcModel = nullptr;
  r.tick();
  EXPECT_EQ(r.events, 1);
  EXPECT_EQ(r.d.work_reports, (std::vector<std::string>{"gkEne20_Mode0", "gkEne20_MoveMode2",
                                                         "gkEne_Event(subpl_mv01_tbl)", "gkSetMotion", "gkCalcModel"}));
}

}  // namespace
