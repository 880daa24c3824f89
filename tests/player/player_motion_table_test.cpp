/*
 * Checks the motion bookkeeping of the player: the motion number chosen from weapon type, danger
 * level and row, the frame clock, and the stand routine that uses them. The lookups answer from
 * fixed arguments, while the routines that need an owner get a binding whose callbacks lead back
 * to a harness. The harness supplies motion data and records calls and reports, so a test can
 * compare both the changed action record and the messages. Frame positions are fixed point, with
 * the whole frame in the upper 16 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/map_motion_frame.h"
#include "player/player_action.h"
#include "player/stand_player_motion.h"

namespace {

using orvek::ORVEK_PLAYER_ACTION;
using orvek::ORVEK_PLAYER_BIND;
using orvek::ORVEK_STAND_BIND;

// A binding whose callbacks answer from a map of frame counts and collect
// the reports.
struct Harness {
  std::map<std::uint32_t, std::uint32_t> frames;
  std::vector<std::string> reports;
  std::uint32_t stflg = 0;
  ORVEK_PLAYER_BIND bind;

  // The binding stores the addresses of this harness and of its stflg, so a copied or moved
  // harness would still point at the old one. Each test builds its own in place.
  Harness() {
    bind.context = this;
    bind.stflg = &stflg;
    bind.callbacks.motion_frames = [](void* c, std::uint32_t m) -> std::uint32_t {
      const auto& f = static_cast<Harness*>(c)->frames;
      const auto it = f.find(m);
      // 0 stands for a motion that is not there; a lookup never inserts one into the map.
      return it == f.end() ? 0 : it->second;
    };
    bind.callbacks.report = [](void* c, const char* text) { static_cast<Harness*>(c)->reports.emplace_back(text); };
  }
};

TEST(PlayerMotionTable, RowsByWeaponTypeAndDangerAndNothingOutside) {
  // Indexed by weapon type, level and row. The two weapon types differ in four columns at level 0
  // but only in column 5 at levels 1 and 2. Column 0 holds the 42, 43 and 44 that the stand tests
  // expect.
  const std::uint16_t expected[2][3][7] = {
      {{42, 39, 0, 4, 16, 52, 9}, {43, 40, 2, 7, 18, 52, 9}, {44, 41, 3, 8, 19, 52, 9}},
      {{42, 39, 1, 6, 17, 54, 9}, {43, 40, 2, 7, 18, 54, 9}, {44, 41, 3, 8, 19, 54, 9}},
  };
  for (std::uint32_t w = 0; w < 2; ++w)
    for (std::uint32_t d = 0; d < 3; ++d)
      for (std::uint32_t r = 0; r < 7; ++r) EXPECT_EQ(orvek::pl_mtn_act_at(w, d, r), expected[w][d][r]);
  // One index at a time is just past its end; 0xFFFFFFFF would slip through a signed comparison as
  // -1.
  for (auto [w, d, r] : {std::array<std::uint32_t, 3>{2, 0, 0}, {0, 3, 0}, {0, 0, 7}, {0xFFFFFFFFu, 0, 0}})
    EXPECT_EQ(orvek::pl_mtn_act_at(w, d, r), 0xFFFF);

  Harness h;
  EXPECT_EQ(orvek::pl_mtn_act_reported(h.bind, 2, 0, 0), 0xFFFF);
  EXPECT_EQ(h.reports, std::vector<std::string>{"PlMtnAct: Zeile ausserhalb der Tabelle"});
}

TEST(PlayerMotionTable, DangerLevelFromHpAndStatus) {
  // Level 2 is hp below 30, level 1 is 30 to 119, level 0 is 120 and up. Bit 0x80000 in either
  // word, or 0x200000 in the inventory, lifts level 0 to 1 but does not lower level 2; status bit
  // 0x100000 changes nothing.
  struct Case {
    std::int32_t hp;
    std::uint32_t stflg, inventory;
    std::int32_t level;
  } const cases[] = {
      {29, 0, 0, 2},       {30, 0, 0, 1},         {119, 0, 0, 1},        {120, 0, 0, 0},     {-5, 0, 0, 2},
      {120, 0x80000, 0, 1}, {120, 0, 0x80000, 1}, {120, 0, 0x200000, 1}, {200, 0x100000, 0, 0},
      {29, 0x80000, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(orvek::player_danger_level(c.hp, c.stflg, c.inventory), c.level);
  }
}

TEST(PlayerMotionTable, InitialRecordAndFrameCounts) {
  ORVEK_PLAYER_ACTION a;
  // A stale value, so that the 0 below must come from init_motion_state.
  a.counter = 99;
  orvek::init_motion_state(a, 1.5f, -2.0f, 0x4000, 1, 2, 44);
  EXPECT_EQ(a.counter, 0);
  EXPECT_EQ(a.x, 1.5f);
  EXPECT_EQ(a.stand_x, 1.5f);
  EXPECT_EQ(a.z, -2.0f);
  EXPECT_EQ(a.stand_z, -2.0f);
  EXPECT_EQ(a.angle, 0x4000);
  EXPECT_EQ(a.wpntp, 1);
  EXPECT_EQ(a.dmlvl, 2);
  EXPECT_EQ(a.mtn_no, 44u);
  EXPECT_EQ(a.mtn_add, 0x10000);
  EXPECT_EQ(a.turn_factor, 1.0f);

  Harness h;
  h.frames[3] = 24;
  EXPECT_EQ(orvek::pl_motion_frames(h.bind, 3), 24u);
  EXPECT_EQ(orvek::pl_motion_frames(h.bind, 4), 0u);
  // A missing callback also gives 0 frames, so only the report text tells it from a missing
  // motion. The known motion 3 adds no report.
  h.bind.callbacks.motion_frames = nullptr;
  EXPECT_EQ(orvek::pl_motion_frames(h.bind, 3), 0u);
  EXPECT_EQ(h.reports, (std::vector<std::string>{"plp->mnwP[mtn_no] fehlt in der Spielerbibliothek",
                                                  "plp->mnwP[mtn_no].frm_num"}));
}

TEST(PlayerMotionTable, ClockStepsWrapAtBothEnds) {
  // The result is 1 for a wrap past the end, -1 below the start and 0 otherwise; hokan_count drops
  // by one a step and stops at 0. With 10 frames, 9 + 1 wraps to 0 and 0 - 1 wraps to 9. Frame
  // 32767 is the last whole one a signed word holds, so a 40000-frame clip wraps there, and
  // stepping back in a 65535-frame clip lands there instead of on 65534.
  struct Case {
    const char* name;
    std::int32_t frm_no, mtn_add, hokan;
    std::uint32_t frames;
    std::int32_t result, after, hokan_after;
  } const cases[] = {
      {"inside", 3 << 16, 0x10000, 2, 10, 0, 4 << 16, 1},
      {"past the end", 9 << 16, 0x10000, 0, 10, 1, 0, 0},
      {"below the start", 0, -0x10000, 0, 10, -1, 9 << 16, 0},
      {"a count of 0 never wraps", 9 << 16, 0x10000, 0, 0, 0, 10 << 16, 0},
      {"a count of 0 never wraps below", 0, -0x10000, 0, 0, 0, -0x10000, 0},
      {"a long clip never overflows", 0x7FFF0000, 0x10000, 0, 40000, 1, 0, 0},
      {"the last word before a long clip's wrap", 0, -0x10000, 0, 65535, -1, 0x7FFF0000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORVEK_PLAYER_ACTION a;
    a.frm_no = c.frm_no;
    a.mtn_add = c.mtn_add;
    a.hokan_count = c.hokan;
    EXPECT_EQ(orvek::motion_clock_step(a, c.frames), c.result);
    EXPECT_EQ(a.frm_no, c.after);
    EXPECT_EQ(a.hokan_count, c.hokan_after);
  }
}

TEST(PlayerMotionTable, RescaleClampsAndKeepsMissingMotionsAtTheStart) {
  // 12 * 30 / 24 = 15, so half way through stays half way through.
  EXPECT_EQ(orvek::rescale_motion_frame(24, 30, 12 << 16), 15 << 16);
  EXPECT_EQ(orvek::rescale_motion_frame(10, 20, 40 << 16), 20 << 16);  // never beyond the new clip
  EXPECT_EQ(orvek::rescale_motion_frame(10, 20, -(3 << 16)), 0);      // negative frames map to 0
  EXPECT_EQ(orvek::rescale_motion_frame(0, 20, 5 << 16), 0);          // a missing old motion
  EXPECT_EQ(orvek::rescale_motion_frame(10, 0, 5 << 16), 0);
  // The scaled product is far beyond 32 bits, and the result stops at the highest whole frame.
  EXPECT_EQ(orvek::rescale_motion_frame(1, 0xFFFFFFFFu, 0x7FFF0000), 0x7FFF0000);
  EXPECT_EQ(map_motion_frame(10, 20, 0x50000), 0xA0000);
  EXPECT_EQ(map_motion_frame(-1, 20, 0x50000), 0);
}

TEST(PlayerMotionTable, DangerChangeKeepsThePlaceInTheMotion) {
  Harness h;
  // The walk motions of weapon type 0 at levels 0, 1 and 2.
  h.frames = {{0, 24}, {2, 30}, {3, 36}};
  ORVEK_PLAYER_ACTION a;
  orvek::init_motion_state(a, 0, 0, 0, 0, 0, 0);
  a.frm_no = 12 << 16;
  h.bind.hp = 200;
  // hp 200 is still level 0, so the update returns 0 and leaves the motion alone.
  EXPECT_EQ(orvek::player_danger_update(a, h.bind, orvek::kRowWalk), 0);
  EXPECT_EQ(a.mtn_no, 0u);

  h.bind.hp = 100;  // caution: walk row motion 2 of 30 frames
  EXPECT_EQ(orvek::player_danger_update(a, h.bind, orvek::kRowWalk), 1);
  EXPECT_EQ(a.dmlvl, 1);
  EXPECT_EQ(a.mtn_no, 2u);
  EXPECT_EQ(a.frm_no, 15 << 16);
  EXPECT_EQ(a.hokan_count, 3);

  // With scaled speeds the rows stay at level 0 while the level follows hp.
  h.bind.hp = 10;
  h.bind.control_flags = 0x1000000;
  // Puts the action back in the level 0 motion. The update then returns 1 for the level going from
  // 1 to 2, although motion and frame stay the same.
  a.mtn_no = 0;
  a.frm_no = 12 << 16;
  EXPECT_EQ(orvek::player_danger_update(a, h.bind, orvek::kRowWalk), 1);
  EXPECT_EQ(a.dmlvl, 2);
  EXPECT_EQ(a.mtn_no, 0u);
  EXPECT_EQ(a.frm_no, 12 << 16);
  EXPECT_TRUE(h.reports.empty());
}

// The stand routine's owner callbacks, recorded.
struct StandHarness {
  // Callbacks and reports share one log, so comparing it checks their order too.
  std::vector<std::string> log;
  bool motion_exists = true;
  // All bits start set, so each bit the routine clears shows.
  std::uint32_t flg = 0xFFFFFFFFu, stflg = 0xFFFFFFFFu;
  ORVEK_STAND_BIND bind;
  StandHarness() {
    bind.flg = &flg;
    bind.stflg = &stflg;
    bind.context = this;
    bind.mode_entry = [](void* c) { static_cast<StandHarness*>(c)->log.emplace_back("mode"); };
    bind.library_reset = [](void* c) { static_cast<StandHarness*>(c)->log.emplace_back("library"); };
    bind.motion_set = [](void* c, std::uint32_t m) {
      auto* h = static_cast<StandHarness*>(c);
      h->log.push_back("motion " + std::to_string(m));
      return h->motion_exists;
    };
    bind.report = [](void* c, const char* text) { static_cast<StandHarness*>(c)->log.emplace_back(text); };
  }
};

TEST(StandPlayerMotion, ClearsTheFlagsAndStandsInTheLevelsMotion) {
  StandHarness h;
  // hp 29 means level 2 while the record below starts at level 0, so motion 44 proves that the
  // level is worked out anew.
  h.bind.hp = 29;
  ORVEK_PLAYER_ACTION a;
  orvek::init_motion_state(a, 4, 5, 0, 0, 0, 3);
  a.mode2 = 6;
  a.mode3 = 1;
  a.frm_no = 7 << 16;
  a.hokan_count = 4;
  a.hokan_rate = 0xA666;
  a.x = 8;
  a.z = 9;
  orvek::gkStandPlayerMotion(a, h.bind);
  EXPECT_EQ(h.flg, 0xC96EFFFBu | 0x8u);
  EXPECT_EQ(h.stflg, ~0x18000u);
  EXPECT_EQ(a.dmlvl, 2);
  EXPECT_EQ(a.mtn_no, 44u);
  EXPECT_EQ(a.mode2, 0);
  EXPECT_EQ(a.mode3, 0);
  EXPECT_EQ(a.frm_no, 0);
  EXPECT_EQ(a.hokan_count, 0);
  EXPECT_EQ(a.hokan_rate, 0);
  // The stand position follows x and z at the time of the call, not the 4 and 5 given at the
  // start.
  EXPECT_EQ(a.stand_x, 8.0f);
  EXPECT_EQ(a.stand_z, 9.0f);
  EXPECT_EQ(h.log, (std::vector<std::string>{"mode", "library", "motion 44"}));
}

TEST(StandPlayerMotion, ReportsEveryMissingOwnerAndTableRow) {
  struct Case {
    const char* name;
    // Runs after the record is initialised, so each case spoils one thing. A bad weapon type still
    // passes 0xFFFF on to motion_set, which logs it as 65535.
    void (*change)(StandHarness&, ORVEK_PLAYER_ACTION&);
    std::vector<std::string> log;
  } const cases[] = {
      {"weapon type out of the table",
       [](StandHarness&, ORVEK_PLAYER_ACTION& a) { a.wpntp = 2; },
       {"mode", "PlMtnAct: wpntp/dmlvl ausserhalb der Tabelle", "library", "motion 65535"}},
      {"no mode owner", [](StandHarness& h, ORVEK_PLAYER_ACTION&) { h.bind.mode_entry = nullptr; },
       {"*(int*)&plp->mode0 = 1 (mode0/mode1 ohne Besitzer)", "library", "motion 42"}},
      {"no library owner", [](StandHarness& h, ORVEK_PLAYER_ACTION&) { h.bind.library_reset = nullptr; },
       {"mode", "plp->mnwP = plp->mnwPb (Bibliothek ohne Besitzer)", "motion 42"}},
      {"no pose owner", [](StandHarness& h, ORVEK_PLAYER_ACTION&) { h.bind.motion_set = nullptr; },
       {"mode", "library", "gkSetMotion(plp,0,0,NULL)/gkCalcModel(plp) ohne Posenbesitzer"}},
      {"a missing motion", [](StandHarness& h, ORVEK_PLAYER_ACTION&) { h.motion_exists = false; },
       {"mode", "library", "motion 42", "gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandHarness h;
    h.bind.hp = 200;
    // No status bit may raise hp 200 above level 0, or the expected motion would not be 42.
    h.stflg = 0;
    ORVEK_PLAYER_ACTION a;
    orvek::init_motion_state(a, 0, 0, 0, 0, 1, 3);
    c.change(h, a);
    orvek::gkStandPlayerMotion(a, h.bind);
    EXPECT_EQ(h.log, c.log);
  }
}

}  // namespace
