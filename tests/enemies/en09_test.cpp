// Family 09 on the doubles: its init, hit intake, knock-back slide, attack
// tests, arm stretch, leaps, the waiting type, the grab's hit points, the
// trace lines and the reports of missing slots and records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "assets/console_rand.h"
#include "en09_rig.h"
#include "enemies/en09.h"

namespace {

using enemy_test::En09Rig;
using enemy_test::reported;
using orvek::NJS_VECTOR;

// Frame numbers are fixed point with 16 fraction bits: frame 35 is stored as 35 * 65536 = 2293760.
constexpr std::int32_t frame(std::int32_t f) { return f * 65536; }

// A seed whose first draw modulo n is `want`.
std::uint32_t seed_drawing(std::int32_t n, std::int32_t want) {
  // The search has used up the draw it looked for, so the caller must seed again with the result.
  // It ends only on a match, hence `want` must lie in 0 to n - 1.
  for (std::uint32_t seed = 1;; ++seed) {
    orvek::console_srand(seed);
    if (orvek::console_rand() % n == want) return seed;
  }
}

TEST(En09Init, HitPointsFollowTheGameModeRow) {
  struct Case {
    std::int32_t mode, lo, hi;
  };
  // Hit points rise in steps of 15, so modes 0 and 1 allow 105, 120, 135 and 150, and mode 2
  // allows 75 to 120.
  for (const Case c : {Case{0, 105, 150}, Case{1, 105, 150}, Case{2, 75, 120}}) {
    SCOPED_TRACE(c.mode);
    En09Rig r;
    r.game_mode = c.mode;
    orvek::console_srand(7);
    std::set<std::int32_t> seen;
    // With four possible values, 1000 draws make sure both ends turn up, and the fixed seed makes
    // the outcome repeatable.
    for (int i = 0; i < 1000; ++i) {
      // Mode 0 sends the next tick through the init again on the same work.
      r.w->mode0 = 0;
      gkEne09(r.w);
      seen.insert(r.w->hp);
    }
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
    for (std::int32_t hp : seen) EXPECT_EQ((hp - c.lo) % 15, 0) << hp;
    EXPECT_EQ(r.shadows, 1) << "the shadow is made once";
  }
}

TEST(En09Init, ARestartKeepsTheRestLengthsAndPutsTheArmBack) {
  En09Rig r;
  r.start();
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.w->mtn_md, 32);
  EXPECT_EQ(r.w->wall_r, 5.0f);
  // The arm is left stretched to 9. A restart that measured the nodes anew would take 9 as the
  // rest length; the expected 3.5 shows that the first measurement is kept.
  for (int n = 7; n <= 10; ++n) r.d.skeleton[static_cast<std::size_t>(n)].position.x = 9.0f;
  r.exp().state |= en09_state::kNeckChanged;
  r.w->mode0 = 0;
  gkEne09(r.w);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.exp().rest[i], 3.5f);
    EXPECT_EQ(r.node_x(7 + i), 3.5f);
  }
  // The order counts as well: node 4 gets its flags before node 5.
  EXPECT_EQ(r.neck_flags, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{4, 3}, {5, 2}}));
  EXPECT_EQ(r.exp().state & en09_state::kNeckChanged, 0u) << "the record is cleared but for the rest lengths";
}

TEST(En09Hits, TheDamageOfAFlaggedTickIsSpentAndCleared) {
  En09Rig r;
  r.start(1, 1, 1, 1);
  const std::int32_t hp = r.w->hp;
  // Damage waiting without the hit flag is left alone.
  r.w->dam[5] = 12;
  gkEne09(r.w);
  EXPECT_EQ(r.w->hp, hp);
  EXPECT_EQ(r.w->dam[5], 12);
  // With it, the tick spends the damage and clears the array and the flag.
  r.w->flg |= 0x4;
  r.w->wpnr_no = 3;
  gkEne09(r.w);
  // The check is one-sided: at least the 12 must be gone, and the exact loss is left open.
  EXPECT_LE(r.w->hp, hp - 12);
  EXPECT_EQ(r.w->flg & 0x4, 0u);
  for (std::int32_t v : r.w->dam) EXPECT_EQ(v, 0);
  EXPECT_NE(r.exp().state & en09_state::kHitNow, 0u);
}

TEST(En09Hits, ALethalHitCollapsesTheWorkAndItDiesOnce) {
  En09Rig r;
  r.start(1, 1, 1, 1);
  r.w->mtn_no = 0;
  // 5 hit points against 40 damage, so this single hit kills.
  r.w->hp = 5;
  r.w->flg |= 0x4;
  r.w->dam[3] = 40;
  r.w->wpnr_no = 3;
  gkEne09(r.w);
  EXPECT_EQ(r.w->mode0, 3);
  EXPECT_EQ(r.w->mode2, 10);
  r.d.motion_result = -1;  // every motion ends at once
  // The ticks go on well after the death, so a second blood pool would show up in the count.
  for (int tick = 0; tick < 20; ++tick) gkEne09(r.w);
  EXPECT_EQ(r.w->mode0, 4);
  EXPECT_NE(r.w->flg & 0x2, 0u);
  EXPECT_EQ(r.pools, 1);
}

TEST(En09Damage, TheKnockBackSlideReadsItsTableAndNeverPastIt) {
  struct Case {
    std::int32_t frame;
    float slide;  // -1: reported, no move
  };
  // The table has 35 entries, so frame 34 reads the last one, and 35 is the first frame that must
  // be reported instead of read.
  for (const Case c : {Case{10, 1.0133f}, Case{34, 0.0141f}, Case{35, -1}, Case{60, -1}}) {
    SCOPED_TRACE(c.frame);
    En09Rig r;
    r.start(3, 0, 3, 1);
    r.w->ay = 0;
    r.w->frm_no = frame(c.frame);
    // Reports from the init are dropped so that the count covers this one call.
    r.d.work_reports.clear();
    gkEne09_DG03(r.w);
    const std::size_t overreads =
        std::count(r.d.work_reports.begin(), r.d.work_reports.end(),
                   std::string("EN09 en09_mtn23[frm] outside (original table overread)"));
    if (c.slide < 0) {
      EXPECT_EQ(overreads, 1u);
      EXPECT_EQ(r.w->pz, 0.0f);
    } else {
      EXPECT_EQ(overreads, 0u);
      EXPECT_FLOAT_EQ(r.w->pz, -c.slide);  // facing 0 looks along -z
    }
  }
}

TEST(En09Attacks, EachTestPassesOnlyInsideItsWindow) {
  struct Case {
    std::int32_t test;
    float distance;
    std::int32_t hp, player_hp;
    std::uint32_t player_status;
    std::int32_t roll_n, roll;  // the generator's first draw modulo roll_n; 0: any
    bool passes;
  };
  // Test 0 needs the work below 75 hit points, the player below 80 and a distance between 17 and
  // 20; each failing row breaks one condition. Test 3 also needs luck: a draw of 1 modulo 32, or
  // modulo 8 when the player has status 0x400. Its last two rows have the lucky draw but stand too
  // near or too far.
  const Case cases[] = {
      {0, 18.0f, 74, 79, 0, 0, 0, true},   {0, 18.0f, 75, 79, 0, 0, 0, false},
      {0, 18.0f, 74, 80, 0, 0, 0, false},  {0, 17.0f, 74, 79, 0, 0, 0, false},
      {0, 20.0f, 74, 79, 0, 0, 0, false},  {1, 18.0f, 120, 100, 0, 0, 0, true},
      {1, 16.5f, 120, 100, 0, 0, 0, false}, {2, 12.0f, 120, 100, 0, 0, 0, true},
      {2, 13.0f, 120, 100, 0, 0, 0, false}, {3, 30.0f, 120, 100, 0, 32, 1, true},
      {3, 30.0f, 120, 100, 0, 32, 2, false}, {3, 30.0f, 120, 100, 0x400, 8, 1, true},
      {3, 14.0f, 120, 100, 0, 32, 1, false}, {3, 50.0f, 120, 100, 0, 32, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.test << " at " << c.distance);
    En09Rig r;
    r.start();
    r.w->hp = c.hp;
    // The test gets its own copy of the player, so the rig's player keeps its place and hit
    // points.
    ORVEK_ENEMY_PLAYER p = r.d.player;
    p.pz = -c.distance;
    p.hp = c.player_hp;
    p.stflg = c.player_status;
    // The distance is held twice, in the work's record and in the player's position, and the two
    // must agree for a row to mean what it says.
    r.exp().player_dist = c.distance;
    // Seeding comes last, after the init has made its own draws, so that the wanted value is the
    // next one.
    if (c.roll_n) orvek::console_srand(seed_drawing(c.roll_n, c.roll));
    EXPECT_EQ(gkEne09_AttackCheck(r.w, &p, c.test), c.passes);
  }
}

TEST(En09Arm, TheSwipeStretchesAtLeastATenthATickAndReachesItsLength) {
  En09Rig r;
  r.start(1, 0, 6, 0);
  // With mode3 at 0 the first call is the entry of the swipe; the distance and frame set below
  // apply to the stretching calls.
  gkEne09_MV06(r.w);
  r.exp().player_dist = 75.0f;  // a reach of 60
  r.w->frm_no = frame(16);
  int ticks = 0;
  // Steps of just 0.1 would need 600 ticks for a reach of 60, so staying under 400 also proves
  // that the arm moves faster than its minimum.
  for (; ticks < 400 && r.exp().arm_reach < 60.0f; ++ticks) {
    gkEne09_MV06(r.w);
    // Only the last step is cut to what is left of the reach.
    if (r.exp().arm_reach < 60.0f) EXPECT_GE(r.exp().arm_step, 0.1f) << ticks;
  }
  EXPECT_LT(ticks, 400);
  EXPECT_FLOAT_EQ(r.exp().arm_reach, 60.0f);
  EXPECT_FLOAT_EQ(r.node_x(7), 3.5f + 15.0f);  // a quarter of the reach on each segment
}

TEST(En09Arm, ALeapPastItsCurveReportsAndLeavesTheArm) {
  struct Case {
    std::uint8_t mode2;
    std::int32_t frame;
    bool reported;
  };
  // Frames 91 and 66 are the last ones with an entry in the curves for the leap up and the leap
  // down, so one frame more must be reported.
  for (const Case c : {Case{10, 91, false}, Case{10, 92, true}, Case{11, 66, false}, Case{11, 67, true}}) {
    SCOPED_TRACE(testing::Message() << int{c.mode2} << " " << c.frame);
    En09Rig r;
    r.start(1, 0, c.mode2, 1);
    // State 10 leaps up with motion 43 and state 11 down with motion 44; the same function serves
    // both.
    r.w->mtn_no = c.mode2 == 10 ? 43 : 44;
    r.w->frm_no = frame(c.frame);
    // The motion is made longer than either curve, so the frame runs past the curve while the
    // motion is still playing.
    r.frames = 200;
    r.d.work_reports.clear();
    gkEne09_MV10(r.w);
    EXPECT_EQ(reported(r.d).count("EN09 jump arm table index"), c.reported ? 1u : 0u);
    // The nodes stay at their rest length, because no value is taken from beyond the curve.
    if (c.reported) EXPECT_EQ(r.node_x(7), 3.5f);
  }
}

TEST(En09Moves, AWaitingTypeNeverLeavesItsWait) {
  En09Rig r;
  // The type is set before the init runs, so the init already sees it.
  r.w->type = 10;
  r.start(1, 0, 0, 0);
  // The rig's player is in view and in front of the work all along, so being noticed is no reason
  // to leave the wait.
  for (int tick = 0; tick < 600; ++tick) {
    gkEne09(r.w);
    ASSERT_EQ(r.w->mode0, 1) << tick;
    ASSERT_EQ(r.w->mode2, 0) << tick;
  }
}

TEST(En09Moves, AnOtherFloorsAreaStartsTheLeapTowardItsSide) {
  En09Rig r;
  r.start(1, 1, 1, 0);
  // The player is on floor 1 and the work on floor 0, which makes the work look for a way up.
  r.d.player.flr_no = 1;
  ORVEK_WALL up{};
  up.flags = 1;
  up.shape = 2;
  up.kind = 9;
  up.group1 = 1;  // kind 3: the work is below the player
  up.group2 = 2;  // side 2: the leap faces +z
  // The area spans x from -8 to 8 and z from -4 to 4, so the work at the origin stands inside it.
  up.x = -8, up.z = -4, up.width = 16, up.depth = 8;
  r.d.floors = {up};
  gkEne09_Think(r.w);
  EXPECT_EQ(r.w->mode2, 10);
  EXPECT_EQ(r.exp().atari_index, 1);
  EXPECT_EQ(r.exp().state & en09_state::kFloorRoute, 0u) << "a leap clears the route";
  // Of the wrong sub kind, nothing is chosen.
  En09Rig other;
  other.start(1, 1, 1, 0);
  other.d.player.flr_no = 1;
  // Only this field differs from the first half, so the missing leap is due to it alone.
  up.group1 = 0;
  other.d.floors = {up};
  gkEne09_Think(other.w);
  EXPECT_NE(other.w->mode2, 10);
  EXPECT_EQ(other.exp().atari_valid, 0);
}

TEST(En09Grab, ThirtyHitPointsOrMoreLeaveThePlayerAlive) {
  // The grab takes 30 and marks death only below 0: exactly 30 leaves 0, alive.
  struct Case {
    std::int32_t hp;
    bool dead;
  };
  for (const Case c : {Case{31, false}, Case{30, false}, Case{29, true}}) {
    SCOPED_TRACE(c.hp);
    En09Rig r;
    r.start(1, 0, 12, 1);
    r.w->mtn_no = 57;
    r.w->frm_no = frame(15);
    // The touch is granted without geometry, which leaves the player's hit points as the only
    // thing that varies between the cases.
    r.touches = true;
    r.d.player.hp = c.hp;
    gkEne09_MV12(r.w);
    EXPECT_EQ(r.w->mode0, 2);
    // The hit points are not clamped: 29 becomes -1, and that negative value goes with the death
    // bit 0x40000.
    EXPECT_EQ(r.d.player.hp, c.hp - 30);
    EXPECT_EQ((r.d.player.stflg & 0x40000) != 0, c.dead);
    EXPECT_EQ(r.d.player.mode0, 4);
    EXPECT_EQ(r.d.player.mode2, 1) << "grab type 1 for the kind-0 grab";
  }
}

TEST(En09Trace, TheThreeLinesKeepTheirFormats) {
  En09Rig r;
  r.start(1, 0, 2, 0);
  ORVEK_ENEMY_PLAYER p = r.d.player;
  // Each trace line is switched on by its own environment variable, so all three are set before
  // the first call and removed again for the tests that follow.
  setenv("EN09_MOVE_DBG", "1", 1);
  setenv("EN09_ATK_DBG", "1", 1);
  setenv("EN09_JUMP_DBG", "1", 1);
  testing::internal::CaptureStderr();
  gkEne09_MoveType(r.w);
  gkEne09_AttackCheck(r.w, &p, 1);
  // At frame 69 the leap prints two lines, its usual one and the one with the floor number.
  r.w->mode2 = 10, r.w->mode3 = 1, r.w->mtn_no = 43, r.w->frm_no = frame(69);
  r.frames = 100;
  gkEne09_MV10(r.w);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("EN09_MOVE_DBG");
  unsetenv("EN09_ATK_DBG");
  unsetenv("EN09_JUMP_DBG");
  EXPECT_TRUE(std::regex_search(err, std::regex("(^|\n)EN09MOVE id=9 type=0 mode=1,0,2 flr=0 px=0\\.00 pz=0\\.00\n")))
      << err;
  // The distance is the 18.5 at which the rig places the player. The hit points are matched
  // loosely because the init draws them at random.
  EXPECT_TRUE(std::regex_search(err, std::regex("\nEN09ATK mode=1 ply_dist=18\\.500 dist=18\\.500 hit=0 flr=0/0 "
                                                "ik2=1 hp=-?[0-9]+ plhp=100 flg=0 stflg=0\n")))
      << err;
  EXPECT_TRUE(std::regex_search(
      err, std::regex("\nEN09JUMP down=0 f=69 py=0\\.000 flr=0 state=[0-9a-f]+ mtn=43 add=[0-9]+\nEN09JUMP f69 "
                      "py=0\\.000 -> floor_num=0\n")))
      << err;
}

TEST(En09Slots, AnUnboundRecordLeavesEveryModeAsItIs) {
  for (std::uint8_t mode0 = 0; mode0 <= 6; ++mode0) {
    SCOPED_TRACE(int{mode0});
    En09Rig r;
    // Mode 0 is tested on a work that never ran its init. The others need the init first, and that
    // needs the bound record, so the unbinding comes afterwards.
    if (mode0 > 0) r.start(mode0, 1, 1, 1);
    orvek_en09_set_data(nullptr);
    r.d.work_reports.clear();
    const ORVEK_ENEMY_WORK before = *r.w;
    gkEne09(r.w);
    // Comparing the raw bytes covers all of the work, so even a moved counter would fail the test.
    EXPECT_EQ(std::memcmp(&before, r.w, sizeof before), 0);
    // The text is compared as a whole and must be the only one reported.
    EXPECT_EQ(reported(r.d), (std::set<std::string>{"en09: Datensatz nicht gebunden (orvek_en09_set_data)"}));
  }
}

TEST(En09Slots, EachMissingModuleSlotReportsItsText) {
  // `prepare` runs with every slot, `act` without the case's slot.
  struct Case {
    int slot;
    const char* text;
    void (*prepare)(En09Rig&);
    void (*act)(En09Rig&);
  };
  const auto none = [](En09Rig&) {};
  const auto tick = [](En09Rig& r) { gkEne09(r.w); };
  const auto walking = [](En09Rig& r) { r.start(1, 1, 1, 1); };
  // Slots 0, 3, 4 and 7 share one text, since the init checks for them together. Each later row
  // sets the flags or modes that lead the code to its slot; without them the call would not be
  // reached and nothing reported.
  const Case cases[] = {
      {0, "gkEne09_Init: World-/Modellanbieter fehlt", none, tick},
      {3, "gkEne09_Init: World-/Modellanbieter fehlt", none, tick},
      {4, "gkEne09_Init: World-/Modellanbieter fehlt", none, tick},
      {7, "gkEne09_Init: World-/Modellanbieter fehlt", none, tick},
      {1, "EN09 WpnTab",
       [](En09Rig& r) {
         r.start(1, 1, 1, 1);
         r.exp().state |= en09_state::kDamageTest;
         r.w->flg |= 0x4;
         r.w->dam[3] = 5;
         r.w->wpnr_no = 3;
       },
       [](En09Rig& r) { gkEne09_DamageCheck(r.w); }},
      {5, "gkEne09_SetMtn: Kopfknoten",
       [](En09Rig& r) {
         r.start(1, 1, 1, 1);
         r.exp().state |= en09_state::kHeadShake;
       },
       [](En09Rig& r) { gkEne09_SetMtn(r.w); }},
      {6, "gkCalcFixOffset",
       [](En09Rig& r) {
         r.start(1, 1, 1, 1);
         r.w->flg |= 0x40000;
         r.w->mtn_no = 0;
       },
       [](En09Rig& r) { gkEne09_MotionEvents(r.w, 5); }},
      {8, "plp->owP[4/5].flg",
       [](En09Rig& r) {
         r.start();
         r.exp().state |= en09_state::kNeckChanged;
         // The neck flags are only written back by an init that finds the neck marked as changed,
         // so the work is sent through mode 0 a second time.
         r.w->mode0 = 0;
       },
       tick},
      {9, "gkSearchPlayer: Anbieter fehlt", walking, [](En09Rig& r) { gkEne09_Think(r.w); }},
      {10, "gkCheckRoute",
       [](En09Rig& r) {
         r.start(1, 1, 1, 1);
         r.exp().state |= en09_state::kAlerted;
       },
       [](En09Rig& r) { gkEne09_Think(r.w); }},
      {11, "gkCheckWallType: Datensatzanbieter fehlt", walking, [](En09Rig& r) { gkEne09_CollCheckWall(r.w); }},
      {13, "gkEne09_PlayerLink: Spielerbaum fehlt",
       [](En09Rig& r) {
         r.start(1, 1, 1, 1);
         r.exp().state |= en09_state::kLinked1;
       },
       [](En09Rig& r) { gkEne09_PlayerLink(r.w); }},
      {14, "gkEne09_SetSmokeEffect", [](En09Rig& r) { r.start(2, 0, 1, 0); },
       [](En09Rig& r) {
         ORVEK_ENEMY_PLAYER p = r.d.player;
         // Puts the copied player in mode0 4, the mode that the grab gives its victim.
         p.mode0 = 4;
         gkEne09_PlyDG00(r.w, &p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // The run with the slot present is the control: it proves that the text comes from the missing
    // slot and not from the setup.
    for (const bool missing : {false, true}) {
      En09Rig r;
      c.prepare(r);
      // The slot is cleared after the setup, so the init and the preparing calls still had the
      // full table.
      if (missing) r.t.slot[c.slot] = nullptr;
      r.d.work_reports.clear();
      c.act(r);
      // Exactly one report is expected, so a text repeated within the call fails as well.
      EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(), std::string(c.text)), missing ? 1 : 0)
          << (missing ? "missing" : "present");
    }
  }
}

}  // namespace
