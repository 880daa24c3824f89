/*
 * Checks the sub-player routines at four levels: the id-based start, the per-frame routine, the
 * single actions and a run through the enemy control. The tests call the routines on a work tied
 * to a recording service double, then compare the work's fields with the motion calls, model
 * updates and report texts the double kept. The modes chain the levels: mode0 picks what a frame
 * does, ct2 the action, and mode3 the phase within that action, where 0 starts it and 1 runs it. A
 * value outside its table must end in a report text, with the rest of the work left alone.
 */
#include "enemies/subpl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "service_double.h"

namespace {

using enemy_test::MotionCall;
using enemy_test::ServiceDouble;

// The work points into the double's table, so the double must outlive it. Both low flag bits start
// set, which lets the frame test see one of them go: 0x3 becomes 0x8101, with bit 1 cleared and
// 0x100 and 0x8000 added.
ORVEK_ENEMY_WORK subpl_work(ServiceDouble& d, std::uint16_t id) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.id = id;
  w.flg = 0x1 | 0x2;
  return w;
}

// Ids 31 to 39 are the special stretch of the table: some start an action straight away, the
// others are refused with a report. 30 and 160 lie just outside the accepted range, 159 just
// inside.
TEST(SubPlayer, InitialisesByItsId) {
  struct Case {
    std::uint16_t id;
    std::int32_t result;
    const char* report;  // null: none
    bool half_speed;
  } const cases[] = {
      {45, 1, nullptr, true},
      {40, 1, nullptr, true},
      {99, 1, nullptr, true},
      {159, 1, nullptr, true},
      {33, 1, nullptr, false},  // its move action at once
      {37, 1, nullptr, false},  // its event action at once
      {38, 1, nullptr, false},
      {32, 0, "init_subpl:recursive-table-alias-32", false},
      {31, 0, "init_subpl:null-table-alias", false},
      {34, 0, "init_subpl:null-table-alias", false},
      {35, 0, "init_subpl:null-table-alias", false},
      {36, 0, "init_subpl:null-table-alias", false},
      {39, 0, "init_subpl:null-table-alias", false},
      {30, 0, "subpl:init-table-index (subpl:91)", false},
      {160, 0, "subpl:init-table-index (subpl:91)", false},
  };
  // A fresh double for each case keeps the report list down to what this one id caused.
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = subpl_work(d, c.id);
    // Start values that differ from the expected ones make a reset, or its absence, visible. The
    // motion pointer only has to be non-null and is compared with null alone.
    w.mtn_add = 0x10000;
    w.frm_no = 0x50000;
    w.hokan_count = 4;
    w.mtn_tp = &w;
    EXPECT_EQ(init_subpl(&w), c.result) << c.id;
    // mode0 moves on to 1 even for a refused id, so a refusal is reported once and the next frame
    // goes on to the action.
    EXPECT_EQ(w.mode0, 1) << c.id;
    EXPECT_EQ(d.work_reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.id;
    if (c.half_speed) {
      EXPECT_EQ(w.mtn_add, 0x8000);
      EXPECT_EQ(w.frm_no, 0);
      EXPECT_EQ(w.mtn_no, 0);
      EXPECT_EQ(w.hokan_count, 0);
      EXPECT_EQ(w.mtn_tp, nullptr);
      EXPECT_EQ(w.mtn_md, 0x20);
      EXPECT_EQ(w.mode3, 3);
      EXPECT_EQ(d.motions, (std::vector<MotionCall>{{&w, 0x8000, 0x20}})) << c.id;
    } else if (c.result == 0) {
      EXPECT_EQ(w.mtn_add, 0x10000) << c.id;
      EXPECT_EQ(w.frm_no, 0x50000) << c.id;
      EXPECT_TRUE(d.motions.empty()) << c.id;
    }
  }
}

// mode0 accepts 0, 1, 5 and 6, has empty slots at 2 to 4 and ends at 6; ct2 runs from 0 to 14.
// Mode 1 demands a mode2 of 0, while mode 6 with mode2 3 gets as far as the ct2 check.
TEST(SubPlayer, FrameRoutineByMode) {
  struct Case {
    std::uint8_t mode0;
    std::uint8_t mode2;
    std::int32_t ct2;
    const char* report;  // null: none, and the model is updated
  } const cases[] = {
      {0, 0, 0, nullptr},
      {1, 0, 0, nullptr},
      {5, 0, 0, nullptr},
      {6, 0, 14, nullptr},
      {2, 0, 0, "subpl:mode0-null-slot (subpl:16)"},
      {3, 0, 0, "subpl:mode0-null-slot (subpl:16)"},
      {4, 0, 0, "subpl:mode0-null-slot (subpl:16)"},
      {7, 0, 0, "subpl:mode0-out-of-range (subpl:12)"},
      {255, 0, 0, "subpl:mode0-out-of-range (subpl:12)"},
      {1, 1, 0, "subpl:mode2-out-of-range (subpl:37)"},
      {1, 0, 15, "subpl:ct2-out-of-range (subpl:149)"},
      {1, 0, -1, "subpl:ct2-out-of-range (subpl:149)"},
      {5, 0, -1, "subpl:ct2-out-of-range (subpl:143)"},
      {6, 3, 15, "subpl:ct2-out-of-range (subpl:143)"},
  };
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = subpl_work(d, 45);
    w.mode0 = c.mode0;
    w.mode2 = c.mode2;
    w.ct2 = c.ct2;
    w.px = 4;
    gkSubpl(&w);
    // The flag change holds for reported cases too, so it does not depend on the mode being valid.
    EXPECT_EQ(w.flg, 0x8101u) << int(c.mode0);
    EXPECT_EQ(d.work_reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{})
        << int(c.mode0) << " " << c.ct2;
    // A frame that ends in a report does not reach the model update.
    EXPECT_EQ(d.models.size(), c.report ? 0u : 1u) << int(c.mode0);
    if (c.report) {
      EXPECT_EQ(w.px, 4.0f);
    }
  }
  // Without the model service the update is reported.
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = subpl_work(d, 45);
  d.work.gkCalcModel = nullptr;
  d.work.gkSetMotion = nullptr;
  gkSubpl(&w);
  // Both texts arrive from one frame: a missing motion service does not keep the routine from
  // going on to the model.
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkSetMotion:subplayer", "gkCalcModel:subplayer"}));
  // Without any table nothing is reported and nothing fails.
  w.svc = nullptr;
  // Mode 3 would be reported if there were a table to report to, so the unchanged count of 2 shows
  // that the silence comes from the missing table.
  w.mode0 = 3;
  gkSubpl(&w);
  gkSubpl(nullptr);
  gkEne_Event(nullptr);
  EXPECT_EQ(d.work_reports.size(), 2u);
}

TEST(SubPlayer, ActionTablesByCt2) {
  const SubplAction move[] = {gkSubpl_PlayLoop,  gkSubpl_WalkTo,   gkSubpl_Stand,    gkSubpl_Glide,
                              gkSubpl_PlayOnce,  gkSubpl_PlayBlend16, gkSubpl_PlayCut, gkSubpl_PlayLoop,
                              gkSubpl_PlayLoop,  gkSubpl_WalkTo,   gkSubpl_PlayLoopNoBlend, gkSubpl_PlayLoop,
                              gkSubpl_PlayLoop,  gkSubpl_PlayLoop, gkSubpl_PlayLoop};
  const SubplAction event[] = {gkSubpl_Stand,     gkSubpl_Glide,        gkSubpl_Stand,        gkSubpl_Glide,
                               gkSubpl_PlayOnce,  gkSubpl_PlayBlend16,  gkSubpl_StandNoBlend, gkSubpl_GlideNoBlend,
                               gkSubpl_PlayLoop,  gkSubpl_WalkTo,       gkSubpl_StandKeep,    gkSubpl_PlayLoop,
                               gkSubpl_PlayLoop,  gkSubpl_PlayLoop,     gkSubpl_PlayLoop};
  // The slots are compared as function addresses, so swapping two actions with similar effects
  // still fails. The local arrays hold 15 entries each, which kSubplActions must not exceed.
  for (int ct2 = 0; ct2 < kSubplActions; ++ct2) {
    EXPECT_EQ(kSubplMoveActions[ct2], move[ct2]) << ct2;
    EXPECT_EQ(kSubplEventActions[ct2], event[ct2]) << ct2;
  }
  // The world's event-motion routine runs the event table for any work.
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = subpl_work(d, 3);
  // Slot 10 differs between the two tables. The untouched hokan_count of 5 also rules out the
  // other standing actions, which set 8 or 0.
  w.ct2 = 10;  // StandKeep
  w.mode1 = 6;
  w.spd = 2;
  w.hokan_count = 5;
  gkEne_Event(&w);
  EXPECT_EQ(w.mtn_no, 6);
  EXPECT_EQ(w.spd, 0.0f);
  EXPECT_EQ(w.hokan_count, 5);
  EXPECT_EQ(w.mode3, 1);
}

// The first call, with mode3 at 0, both starts the action and runs its first frame, so the motion
// call and the movement are already visible after one call.
TEST(SubPlayer, ActionsStartThenRun) {
  struct Case {
    const char* name;
    SubplAction action;
    std::int32_t hokan_count;  // after the start, from 99
    std::int32_t md_before, md_after;
    std::int32_t mtn_add;      // from 0x4000
    bool steps;                // calls the motion service
    bool moves;                // turns and walks
    bool clears_map;           // mtn_tp = none
  } const cases[] = {
      {"PlayLoop", gkSubpl_PlayLoop, 8, 0x121, 0x21, 0x4000, true, false, false},
      {"PlayLoopNoBlend", gkSubpl_PlayLoopNoBlend, 99, 0x121, 0x21, 0x4000, true, false, false},
      {"WalkTo", gkSubpl_WalkTo, 8, 0x121, 0x121, 0x4000, true, true, true},
      {"Stand", gkSubpl_Stand, 8, 0x121, 0x121, 0x4000, false, false, false},
      {"StandNoBlend", gkSubpl_StandNoBlend, 0, 0x121, 0x121, 0x4000, false, false, false},
      {"StandKeep", gkSubpl_StandKeep, 99, 0x121, 0x121, 0x4000, false, false, false},
      {"Glide", gkSubpl_Glide, 8, 0x121, 0x121, 0x4000, false, true, false},
      {"GlideNoBlend", gkSubpl_GlideNoBlend, 0, 0x121, 0x121, 0x4000, false, true, false},
      {"PlayOnce", gkSubpl_PlayOnce, 0, 0x121, 0x121, 0x10000, true, false, true},
      {"PlayBlend16", gkSubpl_PlayBlend16, 16, 0x21, 0x121, 0x10000, true, false, true},
      {"PlayCut", gkSubpl_PlayCut, 0, 0x121, 0x121, 0x4000, true, false, false},
  };
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = subpl_work(d, 50);
    w.mode1 = 11;
    w.mtn_no = 3;
    w.mtn_rev = 1;
    w.hokan_rate = 5;
    // 99 is a value no action sets, so finding it afterwards means the blend count was left alone.
    w.hokan_count = 99;
    w.mtn_md = c.md_before;
    w.mtn_add = 0x4000;
    w.mtn_tp = &w;
    w.spd = 3;
    // Each half of ct0 is a signed coordinate in hundredths, x in the high half and z in the low
    // one: 0xFC18 is -1000, hence -10.
    w.ct0 = static_cast<std::int32_t>(0xFC18FC18u);  // (-10, -10): ahead and to the side
    w.ct3 = 50;
    c.action(&w);
    EXPECT_EQ(w.mode3, 1) << c.name;
    EXPECT_EQ(w.mtn_no, 11) << c.name;
    EXPECT_EQ(w.mtn_rev, 0) << c.name;
    EXPECT_EQ(w.hokan_count, c.hokan_count) << c.name;
    EXPECT_EQ(w.mtn_md, c.md_after) << c.name;
    EXPECT_EQ(w.mtn_add, c.mtn_add) << c.name;
    EXPECT_EQ(d.motions.size(), c.steps ? 1u : 0u) << c.name;
    EXPECT_EQ(w.mtn_tp == nullptr, c.clears_map) << c.name;
    EXPECT_EQ(w.ay != 0 && w.px != 0.0f, c.moves) << c.name;
    if (c.moves) {
      // ct3 is the speed in hundredths: 50 gives 0.5 and replaces the 3 set above.
      EXPECT_EQ(w.spd, 0.5f) << c.name;
    }

    // A phase other than 0 and 1 does nothing.
    w.mode3 = 2;
    // Comparing the whole work byte by byte also catches a write to a field that this test does
    // not name.
    const ORVEK_ENEMY_WORK before = w;
    c.action(&w);
    EXPECT_EQ(std::memcmp(&before, &w, sizeof w), 0) << c.name;
  }
}

TEST(SubPlayer, TargetPointsAndTurning) {
  // ct0 0xFF6AFF38 is the point (-1.5, -2.0): straight ahead of a work at
  // (-1.5, 8.0) facing -z, and a quarter turn to the side of one at (8.5, -2).
  struct Case {
    // 0xFF6A is -150 and 0xFF38 is -200, in hundredths. The two side cases are a quarter turn off,
    // 16384 units, and get cut to one frame's limit of 182, about one degree.
    float px, pz;
    std::int32_t ay_after;
  } const cases[] = {{-1.5f, 8.0f, 0}, {8.5f, -2.0f, 182}, {-11.5f, -2.0f, -182}};
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = subpl_work(d, 50);
    w.px = c.px;
    w.pz = c.pz;
    w.ct0 = static_cast<std::int32_t>(0xFF6AFF38u);
    // Starting in phase 1 skips the start step and leaves one plain running frame.
    w.mode3 = 1;
    gkSubpl_Glide(&w);
    EXPECT_EQ(w.ay, c.ay_after) << c.px;
  }

  // A target straight behind turns the work by exactly 182 units a frame.
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = subpl_work(d, 50);
  w.ct0 = 10 * 100;  // (0, 10), behind a work at the origin facing -z
  w.mode3 = 1;
  for (int frame = 1; frame <= 5; ++frame) {
    gkSubpl_Glide(&w);
    // Straight behind is exactly half a turn, where both ways are equally long; the routine
    // settles on the negative one and keeps to it, reaching -910 after five frames.
    EXPECT_EQ(w.ay, -182 * frame);
  }

  // The angle belongs to the direction from (x2, z2) to (x1, z1), and the result is the signed
  // turn still needed, not the new angle. From (0, 0) to (5, 0) it is 16384, which a limit of 100
  // cuts to 100 and a limit of 20000 lets through. A start angle of 0x10000 is a full turn and
  // gives the same result as 0.
  struct Turn {
    float x1, z1;
    std::int32_t angle;
    float x2, z2;
    std::int32_t limit, d;
  } const turns[] = {
      {0, 0, 0, 0, -5, 100, 0},          // (x1, z1) straight along +z from (x2, z2)
      {5, 0, 0, 0, 0, 100, 100},         // a quarter turn, clamped
      {5, 0, 0, 0, 0, 20000, 16384},
      {5, 0, 0x10000, 0, 0, 20000, 16384},
      {-5, 0, 0, 0, 0, 100, -100},
      {0, 5, 0, 0, 0, 1000, 0},
      {0, -5, 0, 0, 0, 1000, -1000},     // -32768 clamps to -limit
  };
  for (const Turn& t : turns)
    EXPECT_EQ(gkSubpl_TurnToPoint(t.x1, t.z1, t.angle, t.x2, t.z2, t.limit), t.d) << t.x1 << " " << t.z1;
}

TEST(SubPlayer, DispatchedByTheEnemyControl) {
  ServiceDouble d;
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  orvek_enemy_fill_dispatch(&dispatch);
  ORVEK_ENEMY_WORK works[3];
  for (std::uint16_t i = 0; i < 3; ++i) {
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 1;
    // One id that starts normally, one that is refused and one that begins its action at once.
    s.id = std::array<std::uint16_t, 3>{45, 35, 33}[i];
    ASSERT_NE(orvek_enemy_register(&table, &works[i], &s, 0, i, &d.work), nullptr);
  }
  // The refused work still counts towards the 3.
  EXPECT_EQ(orvek_enemy_control(&table, &dispatch, 0x2, &d.work), 3);
  EXPECT_EQ(works[0].mtn_add, 0x8000);
  EXPECT_EQ(works[0].mode0, 1);
  EXPECT_EQ(works[0].mode3, 3);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"init_subpl:null-table-alias"}));
  // Next frame: every work is in move mode; the reported one starts its action.
  EXPECT_EQ(orvek_enemy_control(&table, &dispatch, 0x2, &d.work), 3);
  EXPECT_EQ(works[1].mode3, 1);
  // The first frame updates two models, as the refused work gets none; the second updates all
  // three.
  EXPECT_EQ(d.models.size(), 2u + 3u);
}

}  // namespace
