/*
 * Drives the family's routines on the rig and checks modes, counters, records and reports. Most
 * cases build a new rig, run the init through start(), write the motion, frame and flags by hand
 * and call one routine or one whole tick, so a step can be examined without playing the motion up
 * to it. The init writes hit points, modes and the record, so values under test are usually set
 * after it. The props are tested through the axe head of a work's arm. The last tests repeat one
 * long path with a different service taken away each time.
 */
#include "enemies/en17.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "en17_rig.h"
#include "enemies/family_work.h"

namespace {

using enemy_test::En17Rig;
using orvek::NJS_VECTOR;

// Frame numbers are fixed point with 16 fraction bits: frame 8 is 0x80000, and adding 0x1234 to it
// gives a point between frames 8 and 9.
constexpr std::int32_t en17_frame(std::int32_t f) { return f * 65536; }

// The whole text must match, including the place in brackets; a part of a report does not count.
bool en17_reported(const En17Rig& r, const std::string& text) {
  for (const std::string& s : r.d.all_reports())
    if (s == text) return true;
  return false;
}

// The trail's newest segment through the player's body, the others far off.
void en17_axe_through_player(En17Rig& r, int segment = 0) {
  // Writes the curves directly, so no arm has to be moved. With the player at z -20 the chosen
  // segment runs from z -21 to z -12 at height 5, through the capsule's axis. The other 19 lie at
  // x = 100, out of reach. The trail must exist, so the init comes first.
  ORVEK_EN17_TRAIL& t = r.trail();
  for (int i = 0; i < 20; ++i) {
    const float x = i == segment ? r.d.player.px : 100.0f;
    const float tip[3] = {x, 5.0f, r.d.player.pz - 1.0f}, handle[3] = {x, 5.0f, r.d.player.pz + 8.0f};
    std::memcpy(t.tip_curve[i], tip, sizeof tip);
    std::memcpy(t.handle_curve[i], handle, sizeof handle);
  }
}

// The arm is asked for first and the second part after it, which is why the refusal lists name
// them in that order. A refused part is reported but does not stop the init: the work still
// reaches mode0 1, and the other part is made.
TEST(En17Init, MakesTheRecordsAndTheTwoLinkedPartsUnlessTheWorkSaysNot) {
  struct Case {
    const char* name;
    std::uint32_t flg;
    std::deque<bool> refusals;
    bool arm, part;
    const char* text;
  };
  const Case cases[] = {
      {"both parts", 0x1, {}, true, true, nullptr},
      {"flg 0x80", 0x81, {}, false, false, nullptr},
      {"no room for the arm", 0x1, {true, false}, false, true, "gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:826)"},
      {"no room for the part", 0x1, {false, true}, true, false,
       "gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:828)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En17Rig r;
    r.w->flg = c.flg;
    // Set before the init, because the spawns happen inside it.
    r.spawn_refusals = c.refusals;
    gkEne17(r.w);
    ASSERT_NE(r.w->exp0, nullptr);
    ASSERT_NE(r.w->exp1, nullptr);
    EXPECT_EQ(r.w->hp, 250);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_EQ(r.w->flg & 0x878u, 0x878u);
    EXPECT_EQ(r.exp().flags & 0x11u, 0x11u);
    EXPECT_EQ(family_work::joint_count(*r.w), 4);
    EXPECT_EQ(family_work::ar(*r.w), 8.0f);
    EXPECT_EQ(r.w->car, 10.0f);
    const std::uint8_t joints[] = {5, 1, 12, 8, 21, 16, 0xFF};
    EXPECT_EQ(std::memcmp(family_work::joint_list(*r.w), joints, 7), 0);
    EXPECT_EQ(r.shadows, 1);
    if (c.flg & 0x80) {
      EXPECT_TRUE(r.spawns.empty());
    } else {
      // Two requests are expected even when one was refused, as the rig records the request and
      // not the success.
      ASSERT_EQ(r.spawns.size(), 2u);
      EXPECT_EQ(r.spawns[0], (std::array<std::int32_t, 3>{13, 4, 31}));
      EXPECT_EQ(r.spawns[1], (std::array<std::int32_t, 3>{9, 3, 32}));
    }
    EXPECT_EQ(r.w->exp2 != nullptr, c.arm);
    EXPECT_EQ(family_work::exp3(*r.w) != nullptr, c.part);
    if (c.arm) {
      const auto* a = static_cast<ORVEK_ENEMY_WORK*>(r.w->exp2);
      EXPECT_EQ(a->id, 31);
      EXPECT_EQ(a->lkwkp, r.w);
      EXPECT_EQ(a->lkono, 13);
    }
    std::vector<std::int32_t> ids;
    // A routine is registered only for a part that was really made, the arm's 31 before 32.
    for (const auto& [id, routine] : r.call_funcs) ids.push_back(id);
    std::vector<std::int32_t> expected_ids;
    if (c.arm) expected_ids.push_back(31);
    if (c.part) expected_ids.push_back(32);
    EXPECT_EQ(ids, expected_ids);
    if (c.text) EXPECT_TRUE(en17_reported(r, c.text));
  }
}

TEST(En17Init, ARepeatedInitClearsEightyFourBytesAndMakesNoParts) {
  En17Rig r;
  gkEne17(r.w);
  // The fill pattern shows how far the clearing reaches. Bytes 0 to 83 become zero, while bytes 84
  // to 87 must still read 0xAB.
  std::memset(r.w->exp0, 0xAB, sizeof(ORVEK_EN17_WORK));
  // Mode 0 sends the work through the init again. Its records already exist, so the counts of
  // spawns and shadows must stay at 2 and 1.
  r.w->mode0 = 0;
  gkEne17(r.w);
  const auto* bytes = static_cast<const std::uint8_t*>(r.w->exp0);
  EXPECT_EQ(r.exp().wait_bonus, 0);
  EXPECT_EQ(r.exp().timer, 0);
  for (int i = 84; i < 88; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
  EXPECT_EQ(r.spawns.size(), 2u);
  EXPECT_EQ(r.shadows, 1);  // made once per work
}

TEST(En17Init, WithoutTheShadowServiceItEndsAndRunsAgainNextTick) {
  En17Rig r;
  const auto shadow = r.d.work.effect_slot_start;
  r.d.work.effect_slot_start = nullptr;
  gkEne17(r.w);
  EXPECT_TRUE(en17_reported(r, "gkSetShadow (en17.c:846)"));
  // mode0 stays 0, and that is what makes the next tick try again. Over both runs there must be
  // two spawns and one shadow, so the failed run leaves nothing doubled.
  EXPECT_EQ(r.w->mode0, 0);
  r.d.work.effect_slot_start = shadow;
  gkEne17(r.w);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.shadows, 1);
  EXPECT_EQ(r.spawns.size(), 2u);
}

TEST(En17Init, ABudgetThatRunsOutReportsAndLeavesNoRecord) {
  En17Rig r;
  r.d.record_bytes = 100;  // exp0 fits, the trail does not
  gkEne17(r.w);
  EXPECT_TRUE(en17_reported(r, "gkEne_CallocWork: Budget erschoepft (en17.c:821)"));
  // exp0 must be null again although its own allocation fitted. A work is left with both records
  // or with none.
  EXPECT_EQ(r.w->exp0, nullptr);
  EXPECT_EQ(r.w->mode0, 0);
  EXPECT_TRUE(r.spawns.empty());
}

// The flinch by weapon, hp and flg2: class below 4 flinches, weapons 16 and
// 17 only with flg2 0x4; hp below 0 takes the second class column.
TEST(En17HitCheck, FlinchesByTheWeaponsReactionClass) {
  // Expected class by weapon number at normal hit points. Weapon 3 has class 4 and does not flinch
  // at hp 100; at hp -5 it counts as class 3 and does. Weapons 0 and 1 are class 0 in either case.
  const int normal[22] = {0, 0, 4, 4, 4, 4, 2, 4, 4, 4, 4, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  for (int weapon = 0; weapon < 22; ++weapon)
    for (std::int32_t hp : {100, -5})
      for (std::uint32_t flg2 : {0u, 4u}) {
        SCOPED_TRACE(testing::Message() << "weapon " << weapon << " hp " << hp << " flg2 " << flg2);
        En17Rig r;
        r.start(1, 0, 0, 1);
        // Written after start(), since the init sets 250 hit points.
        r.w->hp = hp;
        r.w->flg2 = flg2;
        r.w->wpnr_no = weapon;
        r.w->flg |= 0x4;
        gkEne17_DmgChk(r.w);
        const int reaction = hp < 0 && weapon > 1 ? 3 : normal[weapon];
        // The guard goes before the class: weapon 16 has class 2, yet without flg2 0x4 the work
        // stays in mode 1, even below 0.
        const bool guarded = (weapon == 16 || weapon == 17) && !(flg2 & 0x4);
        EXPECT_EQ(r.w->mode0, reaction < 4 && !guarded ? 3 : 1);
        // The mark in dmflg depends on the hit points alone and is expected for guarded weapons
        // too.
        if (hp < 0) EXPECT_TRUE(r.w->dmflg & 0x1);
      }
}

// A hit's damage comes off hp; the cry sounds while hp was not yet below 0.
// Below 0 a handgun hit (class 4) takes the second class column and
// flinches, already on the blow that takes the last hit points, and the
// work never dies.
TEST(En17HitCheck, TheDamageComesOffTheHitPointsAndBelowZeroTheHandgunFlinches) {
  struct Case {
    std::int32_t hp, damage, weapon, after;
    bool flinch, cry;
  };
  // The cry looks at the hit points before the blow and the flinch at those after it. 10 - 15 = -5
  // gives both; from -5 to -20 there is a flinch but no cry; 0 still cries, as it is not below 0.
  // Weapon 16 cries but is guarded against the flinch, and a hit without damage does neither.
  const Case cases[] = {{250, 15, 3, 235, false, true}, {10, 15, 3, -5, true, true}, {-5, 15, 3, -20, true, false},
                        {0, 15, 3, -15, true, true},     {250, 12, 16, 238, false, true}, {250, 0, 3, 250, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " damage " << c.damage << " weapon " << c.weapon);
    En17Rig r;
    r.start(1, 0, 0, 1);
    // Drops whatever the init has played, so a cry found below belongs to the hit.
    r.d.sounds.clear();
    r.w->hp = c.hp;
    r.w->dam[5] = c.damage;
    r.w->wpnr_no = c.weapon;
    r.w->flg |= 0x4;
    gkEne17_DmgChk(r.w);
    EXPECT_EQ(r.w->hp, c.after);
    EXPECT_EQ(r.w->mode0, c.flinch ? 3 : 1);
    // Flag 0x2 must stay clear even at -20 hit points.
    EXPECT_EQ(r.w->flg & 0x2u, 0u);
    bool cried = false;
    for (const auto& s : r.d.sounds) cried = cried || s.sound == 0x1002302;
    EXPECT_EQ(cried, c.cry);
  }
}

TEST(En17HitCheck, ASecondHitAllowsTheCounterAndAWeaponPastTheTableReports) {
  En17Rig r;
  r.start(1, 0, 0, 1);
  r.w->wpnr_no = 3;
  gkEne17_DmgChk(r.w);
  // The first hit only prepares the counter; the second one sets 0x200, which the flinch reads
  // later.
  EXPECT_EQ(r.exp().flags & 0x200u, 0u);
  gkEne17_DmgChk(r.w);
  EXPECT_EQ(r.exp().flags & 0x200u, 0x200u);
  // The table has entries 0 to 21, so 22 is the first number outside it.
  r.w->wpnr_no = 22;
  gkEne17_DmgChk(r.w);
  EXPECT_TRUE(en17_reported(r, "En17_WpnDamageTbl[wpnr_no] ausserhalb (en17.c:459)"));
}

TEST(En17Brain, ChoosesTheThrustTheHeavyBlowOrTheAdvance) {
  struct Case {
    float distance;
    double degrees;
    std::uint32_t stflg;
    int state;
  };
  // The pairs sit close to the limits. A player with stflg 0x400 gives state 4 at 15.4 but state 3
  // at 15.6; 23.9 is near enough for state 3 and 24.0 is not; 44 degrees to either side is
  // accepted and 46 gives the advance.
  const Case cases[] = {{15.4f, 0, 0x400, 4}, {15.6f, 0, 0x400, 3}, {15.4f, 0, 0, 3},  {23.9f, 0, 0, 3},
                        {24.0f, 0, 0, 2},     {20, 44, 0, 3},       {20, -44, 0, 3},   {20, 46, 0, 2},
                        {20, -46, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " at " << c.degrees << " stflg " << c.stflg);
    En17Rig r;
    r.start(1, 1, 0, 1);
    const double a = c.degrees * 3.14159265358979 / 180.0;
    // Zero degrees lies along -z from the work at the origin. 44 degrees at distance 20 puts the
    // player at about (-13.9, -14.4).
    r.player_at(static_cast<float>(-c.distance * std::sin(a)), static_cast<float>(-c.distance * std::cos(a)));
    r.d.player.stflg = c.stflg;
    // The distance is read from the record and the angle from the positions, so the test must set
    // both to agree.
    r.exp().player_distance = c.distance;
    gkEne17_Move(r.w);
    EXPECT_EQ(r.w->mode2, c.state);
    // Only the advance leaves mode1 at 1; the two attacks set it to 0.
    EXPECT_EQ(r.w->mode1, c.state == 2 ? 1 : 0);
  }
}

TEST(En17Brain, WaitsWhileThePlayerIsDownOrTheBrainIsBlocked) {
  for (int k = 0; k < 3; ++k) {
    En17Rig r;
    r.start(1, 1, 0, 1);
    // At 10 straight ahead the brain would choose an attack, so mode2 staying 0 is due to the
    // block alone.
    r.player_at(0, -10);
    r.exp().player_distance = 10;
    if (k == 0) r.d.player.flg = 0x2;
    if (k == 1) r.d.player.flg = 0x4;
    if (k == 2) r.exp().flags |= 0x400;
    gkEne17_BR00(r.w);
    EXPECT_EQ(r.w->mode2, 0) << k;
  }
}

TEST(En17Stand, CountsDownAndUnblocksOnTheCrouchingPlayer) {
  struct Case {
    float distance;
    std::int32_t bonus, ct0;
  };
  // Near the player the wait is 10 ticks, far away 1. The bonus is added once and then cleared: 10
  // + 35 = 45.
  for (const Case& c : {Case{10, 0, 10}, Case{30, 0, 1}, Case{10, 35, 45}}) {
    En17Rig r;
    r.start(1, 0, 0, 0);
    r.exp().player_distance = c.distance;
    r.exp().wait_bonus = c.bonus;
    gkEne17_MV00(r.w);
    EXPECT_EQ(r.w->ct0, c.ct0);
    EXPECT_EQ(r.w->mtn_no, 0);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_TRUE(r.exp().flags & 0x400);
    EXPECT_EQ(r.exp().wait_bonus, 0);
  }
  // ct1 counts the crouched ticks; above 10 the brain is free.
  En17Rig r;
  r.start(1, 0, 0, 0);
  r.exp().player_distance = 10;
  // A long wait of 110 ticks, so the block cannot end by the countdown while the crouched ticks
  // are being counted.
  r.exp().wait_bonus = 100;
  gkEne17_MV00(r.w);
  r.d.player.stflg = 0x400;
  // Ten crouched ticks bring ct1 to 10, which is not yet above 10. The eleventh call frees the
  // brain.
  for (int i = 0; i < 10; ++i) gkEne17_MV00(r.w);
  EXPECT_TRUE(r.exp().flags & 0x400);
  gkEne17_MV00(r.w);
  EXPECT_FALSE(r.exp().flags & 0x400);
  EXPECT_EQ(r.w->ct1, 11);
}

TEST(En17Advance, LeavesAfterAHitAtFrame136OrTheMotionsEnd) {
  struct Case {
    bool hit;
    std::int32_t f;
    bool ended, leaves;
  };
  // Without a hit the advance goes on even when the motion has ended. With a hit it leaves at
  // frame 136 or at the motion's end, whichever comes first: frame 100 stays, frame 120 with the
  // end flag leaves.
  for (const Case& c : {Case{false, 136, true, false}, Case{true, 100, false, false}, Case{true, 136, false, true},
                        Case{true, 120, true, true}}) {
    En17Rig r;
    r.start(1, 0, 2, 0);
    // With mode3 0 the first call starts motion 15 at 4 frames a tick. The frame and ct0 are
    // overwritten only afterwards, so this start cannot undo them.
    gkEne17_MV02(r.w);
    EXPECT_EQ(r.w->mtn_no, 15);
    EXPECT_EQ(r.w->mtn_add, en17_frame(4));
    r.w->frm_no = en17_frame(c.f);
    r.w->ct0 = c.hit ? 1 : 0;
    if (c.ended) r.w->flg |= 0x2000000;
    // A hit found by the second call would change ct0 and blur the case.
    r.d.player.flg = 0x4;  // no new hit
    gkEne17_MV02(r.w);
    EXPECT_EQ(r.w->mode2, c.leaves ? 0 : 2) << c.f;
  }
}

TEST(En17Flinch, PicksMotion12Or6AndCountersOnlyAfterASecondHit) {
  struct Case {
    std::int32_t motion, f, flinch;
  };
  // The choice depends on the frame at which motion 15 was interrupted: frame 12 gives motion 12
  // and frame 11 gives motion 6; 27 and 37 give 6, 38 gives 12 again. Motion 1 gives 6 at frame
  // 50.
  for (const Case& c : {Case{15, 12, 12}, Case{15, 11, 6}, Case{15, 27, 6}, Case{15, 37, 6}, Case{15, 38, 12},
                        Case{1, 50, 6}}) {
    En17Rig r;
    r.start(3, 0, 0, 0);
    r.w->mtn_no = c.motion;
    // The interrupted motion and frame must be in the work when mode3 is 0, because that first
    // step reads them before it sets the flinch motion.
    r.w->frm_no = en17_frame(c.f);
    gkEne17_DG00(r.w);
    EXPECT_EQ(r.w->mtn_no, c.flinch) << c.motion << " f " << c.f;
  }
  // Frame 20 is the first at which the counter may start. Frame 30 is still before frame 31, where
  // the flinch ends by itself, so a return to mode 1 here can only be the counter.
  for (bool second : {false, true})
    for (std::int32_t f : {19, 20, 30}) {
      En17Rig r;
      r.start(3, 0, 0, 1);
      r.player_at(0, -10);
      r.exp().player_distance = 10;
      if (second) r.exp().flags |= 0x200;
      r.w->wpnr_no = 3;
      r.w->frm_no = en17_frame(f);
      gkEne17_DG00(r.w);
      const bool counters = second && f >= 20;
      EXPECT_EQ(r.w->mode0, counters ? 1 : 3) << second << " f " << f;
      EXPECT_EQ(r.w->mode2, counters ? 3 : 0);
    }
}

TEST(En17Flinch, AddsTheWaitBonusOfTheWeaponAtFrame31) {
  // The bonus is stored here and used up by the next stand: 35 after weapon 14 makes the near wait
  // 45 ticks, 0 after weapon 19 leaves it at 10.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{19, 0},  {14, 35}, {15, 35}, {16, 35}, {17, 35},
                                                         {5, 5},   {6, 5},   {3, 20},  {18, 20}};
  for (const auto& [weapon, bonus] : cases) {
    En17Rig r;
    r.start(3, 0, 0, 1);
    r.w->wpnr_no = weapon;
    // At frame 31 the flinch is over and the work returns to mode 1 with mode1 1.
    r.w->frm_no = en17_frame(31);
    gkEne17_DG00(r.w);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_EQ(r.exp().wait_bonus, bonus) << weapon;
  }
}

TEST(En17Afterimages, SevenEarlierAxesFadingInDuringTheSweeps) {
  struct Case {
    std::uint16_t type;
    std::int32_t motion, f, images;
  };
  // Images appear on type 0 only, in motion 15 from frame 8 and in motion 16; frame 7, type 1 and
  // motion 11 give none.
  for (const Case& c : {Case{0, 15, 8, 7}, Case{0, 16, 100, 7}, Case{0, 15, 7, 0}, Case{1, 15, 8, 0},
                        Case{0, 11, 8, 0}}) {
    En17Rig r;
    r.w->type = c.type;
    r.start(1, 0, 0, 1);
    r.w->mtn_no = c.motion;
    // The fraction 0x1234 shows whether the frame is put back exactly. The images pose the work at
    // other frames, and a restored whole frame would lose these bits.
    const std::int32_t saved = en17_frame(c.f) + 0x1234;
    r.w->frm_no = saved;
    r.d.motions.clear();
    gkEne17(r.w);
    ASSERT_EQ(static_cast<int>(r.afterimage_colours.size()), c.images) << c.motion << " f " << c.f;
    // The colour is white and the alpha in the top byte grows by 0x10 for each image: 0x20FFFFFF
    // for the first, 0x80FFFFFF for the seventh.
    for (int i = 0; i < c.images; ++i)
      EXPECT_EQ(static_cast<std::uint32_t>(r.afterimage_colours[static_cast<std::size_t>(i)]),
                0xFFFFFFu | static_cast<std::uint32_t>(0x20 + i * 0x10) << 24);
    EXPECT_EQ(r.w->frm_no, saved);
    // A tick with images sets the motion nine times, eight more than an ordinary tick, and leaves
    // the work in its own pose.
    EXPECT_EQ(static_cast<int>(r.d.motions.size()), c.images ? 9 : 1);
  }
}

TEST(En17Shake, StrengthTwoDecaysOverTwentyFourTicksThenResets) {
  En17Rig r;
  r.start(1, 0, 0, 1);
  // Frame 35 of motion 2 starts the shake. The motion is changed after one tick, so the later
  // ticks only let it run down.
  r.w->mtn_no = 2;
  r.w->frm_no = en17_frame(35);
  r.d.randoms.assign(200, 1 << 30);
  gkEne17(r.w);
  r.w->mtn_no = 0;
  // 41 ticks in all, well past the 24 of the shake, so further offsets or a second reset would
  // show in the counts.
  for (int i = 0; i < 40; ++i) gkEne17(r.w);
  EXPECT_EQ(r.shakes.size(), 24u);
  EXPECT_EQ(r.shake_ends, 1);
  EXPECT_FALSE(r.exp().flags & 0x800);
  // r = 0.5: each offset is 0: strength * 0.5 - strength / 2.
  for (float y : r.shakes) EXPECT_EQ(y, 0.0f);
}

TEST(En17Sparks, AStruckPropThrowsSparksAndFlaresLightTwo) {
  En17Rig r;
  r.start(1, 0, 0, 1);
  r.place(r.arm(), 1, {3, 4, 5});
  // Only sets the mark, bit 29. The next tick of the work makes the sparks and the light and
  // clears the bit, so one strike gives one burst.
  gkEne17_SetLinkFlag(r.w);
  EXPECT_TRUE(r.exp().flags & (1u << 29));
  gkEne17(r.w);
  EXPECT_EQ(r.count(12), 4);
  ASSERT_EQ(r.lights.size(), 1u);
  const auto& light = r.lights[0];
  EXPECT_EQ(light[16], 2u);
  EXPECT_EQ(light[0], 3u);
  EXPECT_EQ(light[3], 101u);
  float point[3];
  std::memcpy(point, &light[12], sizeof point);
  EXPECT_EQ(point[0], 3.0f);
  // The axe head lies 17.5 along the joint's z axis on the negative side: a joint at z 5 gives 5 -
  // 17.5 = -12.5. The light and gkEne17_GetAxePoint must agree on it.
  EXPECT_EQ(point[2], 5.0f - 17.5f);
  EXPECT_FALSE(r.exp().flags & (1u << 29));
  NJS_VECTOR head{};
  ASSERT_EQ(gkEne17_GetAxePoint(r.w, &head), 1);
  EXPECT_EQ(head.z, -12.5f);
}

TEST(En17Parts, WithoutAnArmTheAfterimagesSparksAndAxeTestReport) {
  En17Rig r;
  // Bit 0x80 makes the init skip the parts, so exp2 is null in all that follows.
  r.w->flg = 0x81;
  r.start(1, 0, 0, 1);
  r.w->mtn_no = 15;
  r.w->frm_no = en17_frame(8);
  // Set after start(), because the init clears the record. Motion 15 at frame 8 asks for the
  // images and this bit for the sparks, so both paths meet the missing arm in one tick.
  r.exp().flags |= 1u << 29;
  gkEne17(r.w);
  EXPECT_TRUE(en17_reported(r, "gkEne17: exp2 (linker Arm) NULL (en17.c:569)"));
  EXPECT_TRUE(en17_reported(r, "((O_WRK*)epw->exp2)->mlwP->owP[1] (en17.c:386)"));
  EXPECT_EQ(gkEne17_HitPlayer(r.w), 0);
  NJS_VECTOR head{};
  EXPECT_EQ(gkEne17_GetAxePoint(r.w, &head), 0);
  // An arm without its parent reports.
  ORVEK_ENEMY_WORK* orphan = r.add_work(31, 0);
  gkEne17LArm(orphan);
  EXPECT_TRUE(en17_reported(r, "gkEne17LArm: lkwkp NULL (en17sub.c:28)"));
}

TEST(En17Parts, TheArmShowsItsSecondObjectOnlyOnTypeOne) {
  for (std::uint16_t type : {0, 1}) {
    En17Rig r;
    r.w->type = type;
    r.start();
    gkEne17LArm(r.arm());
    ASSERT_FALSE(r.hides.empty());
    // The second value is the hide switch, so type 1 must give 0 for node 1 and type 0 must give
    // 1.
    EXPECT_EQ(r.hides.back(), std::make_pair(1, type == 1 ? 0 : 1));
    EXPECT_EQ(r.arm()->mode0, 1);
  }
}

TEST(En17HitPlayer, DamageByTheAttackingMotion) {
  struct Case {
    std::int32_t motion, hp, after;
    std::uint8_t mode0, mode2;
  };
  // Motion 11 takes 30 and stops at 0, so 20 becomes 0 and the player is still thrown. Motions 15
  // and 16 take 120: 120 becomes 0 and is knocked back, 119 becomes -1. A player at -1 keeps mode0
  // 1, so neither hold begins. Motion 2 leaves -1 even from 200.
  const Case cases[] = {{11, 200, 170, 4, 1}, {11, 20, 0, 4, 1},   {2, 200, -1, 1, 0},  {15, 200, 80, 4, 0},
                        {15, 120, 0, 4, 0},   {15, 119, -1, 1, 0}, {16, 30, -1, 1, 0}, {16, 121, 1, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motion << " hp " << c.hp);
    En17Rig r;
    r.start();
    r.d.player.hp = c.hp;
    r.w->mtn_no = c.motion;
    en17_axe_through_player(r);
    EXPECT_EQ(gkEne17_HitPlayer(r.w), 1);
    EXPECT_EQ(r.d.player.hp, c.after);
    EXPECT_EQ(r.d.player.mode0, c.mode0);
    EXPECT_EQ(r.d.player.mode2, c.mode2);
    EXPECT_EQ(r.vibrations, 1);
    // Eight sprays, two for each of the classes 0 to 3, also on a killing blow; the throwing
    // motion 11 makes none.
    EXPECT_EQ(static_cast<int>(r.spray_classes.size()), c.motion == 11 ? 0 : 8);
    if (c.motion != 11) EXPECT_EQ(r.spray_classes, (std::vector<std::int32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
  }
}

TEST(En17HitPlayer, NoHitOnADownedOrHiddenPlayerOrPastTheFiveNewestSegments) {
  struct Case {
    std::uint32_t flg, stflg;
    int segment;
    bool hit;
  };
  // Each of the four player flags alone prevents the hit. The last two cases mark the limit of the
  // trail: segment 4 is the fifth newest and still hits, segment 5 does not.
  for (const Case& c : {Case{0x2, 0, 0, false}, Case{0x4, 0, 0, false}, Case{0, 0x1000000, 0, false},
                        Case{0, 0x80000000u, 0, false}, Case{0, 0, 4, true}, Case{0, 0, 5, false}}) {
    En17Rig r;
    r.start();
    r.w->mtn_no = 15;
    r.d.player.flg = c.flg;
    r.d.player.stflg = c.stflg;
    en17_axe_through_player(r, c.segment);
    EXPECT_EQ(gkEne17_HitPlayer(r.w), c.hit ? 1 : 0) << c.segment;
    // A hit by motion 15 takes 120, so 200 becomes 80.
    EXPECT_EQ(r.d.player.hp, c.hit ? 80 : 200);
  }
}

TEST(En17PlayerKnockBack, FromTheFrontMotion75FromBehind76) {
  // Angles count 0x10000 to the full turn, so 0x8000 is half a turn. The work stands at the origin
  // and the player at z -20: facing 0 turns its back to the work, 0x8000 its front.
  for (std::int32_t facing : {0x8000, 0}) {
    En17Rig r;
    r.start();
    r.player_at(0, -20, facing);  // the work at the origin: ahead when the player faces +z
    r.w->mtn_no = 15;
    en17_axe_through_player(r);
    ASSERT_EQ(gkEne17_HitPlayer(r.w), 1);
    // The hit only puts the player in mode 4; the work's next tick chooses the motion and stores
    // direction and speed through slot 8.
    gkEne17(r.w);
    const bool front = facing == 0x8000;
    EXPECT_EQ(r.d.player.mtn_no, front ? 75 : 76);
    EXPECT_EQ(r.d.player.mode3, 1);
    ASSERT_FALSE(r.shared_sets.empty());
    EXPECT_EQ(r.shared_sets.back(), std::make_pair(front ? 32768 : 0, 2.0f));
    // A frame past 0 lets the code notice the wrap when frame 0 is written below.
    r.d.player.frm_no = en17_frame(3);
    const float z = r.d.player.pz;
    gkEne17(r.w);
    // The stored speed falls from 2.0 to 1.6 in one step. Slot 7 must have read the 2.0 back, so
    // the value survives between ticks only through the shared pair.
    EXPECT_FLOAT_EQ(r.spd, 1.6f);
    EXPECT_NE(r.d.player.pz, z);
    // The motion wraps: the player is back on its feet.
    r.d.player.frm_no = 0;
    gkEne17(r.w);
    EXPECT_EQ(r.d.player.mode0, 1);
    EXPECT_EQ(r.d.player.flg & 0x200004u, 0u);
    ASSERT_FALSE(r.hooks.empty());
    EXPECT_EQ(r.hooks.back().first, 15);
    EXPECT_EQ(r.grab_switches.back(), 0);
  }
}

TEST(En17PlayerThrow, ThrownFromTheFront21FromBehind20ThenUpAgain) {
  for (std::int32_t facing : {0x8000, 0}) {
    En17Rig r;
    r.start();
    r.player_at(0, -20, facing);
    r.w->mtn_no = 11;
    en17_axe_through_player(r);
    ASSERT_EQ(gkEne17_HitPlayer(r.w), 1);
    gkEne17(r.w);
    const bool front = facing == 0x8000;
    EXPECT_EQ(r.d.player.mtn_no, front ? 21 : 20);
    EXPECT_EQ(r.d.player.link_flag, 1);
    EXPECT_EQ(r.d.player.link_work, r.w);
    // The player is linked to the work for the throw, and slot 19 is switched on once. The release
    // has to undo both.
    EXPECT_EQ(r.grab_switches, std::vector<std::int32_t>{1});
    // Frame 0 marks the end of the motion. The first end leads from 21 to 23, or from 20 to 22;
    // the second end releases the player.
    r.d.player.frm_no = 0;
    gkEne17(r.w);
    EXPECT_EQ(r.d.player.mtn_no, front ? 23 : 22);
    EXPECT_EQ(r.d.player.mode3, 2);
    r.d.player.frm_no = 0;
    gkEne17(r.w);
    EXPECT_EQ(r.d.player.mode0, 1);
    EXPECT_EQ(r.d.player.link_flag, 0);
    EXPECT_EQ(r.grab_switches, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(r.count(6), 1);
  }
}

TEST(En17PlayerThrow, TheThrownMotionMovesThePlayerAlongItsFacing) {
  struct Case {
    std::int32_t ay;
    float dx, dz;
  };
  // Frame 1 moves the player by 1.894, turned by its angle: 0 and 0x8000 move it along z, the
  // quarter turn 0x4000 along x. Only the amounts are compared, not the signs.
  for (const Case& c : {Case{0, 0, 1.894f}, Case{0x4000, 1.894f, 0}, Case{0x8000, 0, -1.894f}}) {
    En17Rig r;
    r.start();
    gkEne17_SetLinkFlag(r.w);
    // Without this mark the work treats the player as held by another and leaves it alone.
    r.exp().spare_44[0] = 1;  // the player is this work's
    ORVEK_ENEMY_PLAYER p{};
    p.mode0 = 4;
    p.mtn_no = 21;
    p.frm_no = en17_frame(1);
    p.ay = c.ay;
    p.px = 10;
    p.pz = 10;
    gkEne17_ThrownStep(&p, r.w);
    EXPECT_NEAR(std::fabs(p.px - 10), std::fabs(c.dx), 1e-4) << c.ay;
    EXPECT_NEAR(std::fabs(p.pz - 10), std::fabs(c.dz), 1e-4) << c.ay;
    EXPECT_NEAR(std::hypot(p.px - 10, p.pz - 10), 1.894, 1e-4);
    // Frame 20 lies outside the displacement table for this motion and must be reported.
    p.frm_no = en17_frame(20);
    gkEne17_ThrownStep(&p, r.w);
    EXPECT_TRUE(en17_reported(r, "ply_mtn_pos[frm] ausserhalb (en17.c:1550)"));
  }
}

TEST(En17PlayerHold, APlayerHeldByAnotherWorkIsLeftAlone) {
  En17Rig r;
  r.start();
  // Looks like a throw in progress, but the work has made no hit and so does not own the player.
  // Motion 40 and mode3 must stay untouched.
  r.d.player.mode0 = 4;  // held by someone else
  r.d.player.mode2 = 1;
  r.d.player.mtn_no = 40;
  gkEne17(r.w);
  EXPECT_EQ(r.d.player.mtn_no, 40);
  EXPECT_EQ(r.d.player.mode3, 0);
  EXPECT_TRUE(r.grab_switches.empty());
}

// ---- Props 54 and 55 ----

struct En17PropScene {
  // Holds a work with its arm and one prop whose init has not run. The first tick of a test is
  // that init; the axe is tested from the second tick on.
  En17Rig r;
  ORVEK_ENEMY_WORK* prop;
  explicit En17PropScene(std::uint16_t id, float pz = 0) {
    r.start();
    prop = r.add_work(id, 0);
    prop->pz = pz;
    r.w->px = 50;  // the work itself far from the prop
  }
  // The axe head at the point.
  void head_at(ORVEK_ENEMY_WORK* owner, const NJS_VECTOR& p) {
    // Adds the 17.5 that the head lies before the joint, so p is the head's own position.
    r.place(static_cast<ORVEK_ENEMY_WORK*>(owner->exp2), 1, {p.x, p.y, p.z + 17.5f});
  }
  void tick(std::uint16_t id) { id == 54 ? gkEne54(prop) : gkEne55(prop); }
};

TEST(En54Props, BreakOnceWhenTheAxeHeadTouchesTheBody) {
  for (std::uint16_t id : {54, 55})
    for (float distance : {6.99f, 7.01f}) {
      SCOPED_TRACE(testing::Message() << id << " at " << distance);
      En17PropScene s(id);
      s.tick(id);
      EXPECT_EQ(s.prop->mode0, 1);
      EXPECT_EQ(s.prop->hp, 250);
      // The limit is a distance of 7: 6.99 breaks the prop and 7.01 does not. Placed after the
      // first tick, when the prop is ready to be tested.
      s.head_at(s.r.w, {distance, 0, 0});
      s.tick(id);
      const bool touched = distance < 7.0f;
      EXPECT_EQ(s.prop->mode0, touched ? 3 : 1);
      EXPECT_EQ((s.r.exp().flags >> 29) & 1u, touched ? 1u : 0u);
      if (!touched) continue;
      // Clears the mark by hand while the head still touches. If the broken prop were tested
      // again, the next two ticks would set the bit once more.
      s.r.exp().flags &= ~(1u << 29);
      s.tick(id);
      s.tick(id);
      EXPECT_EQ(s.r.exp().flags & (1u << 29), 0u);  // a broken prop is not tested again
      EXPECT_EQ(s.prop->mode0, 3);
    }
}

// The smoke's parameter record, word by word as the effect-field writer
// reads it: mask 0x2F, flag bits 0x20, the work's texture list, variant 7,
// the velocity (size, 0.05 rise, 0.9 damping) and ct3 the delay; a start
// that fails writes nothing, and without the texture-list slot there is no
// smoke.
TEST(En17Smoke, TheParameterRecordGivesSpeedRiseDampingAndDelay) {
  En17Rig r;
  r.start();
  const NJS_VECTOR at{3, 1, -4};
  r.d.effect_fields.clear();
  r.d.effect_requests.clear();
  // The distinct arguments let each one be found again: 1 as the kind, 2.0 as the scale, 0x2000 as
  // the angle, 1.25 as the first velocity word and 6 as the delay.
  const std::int32_t slot = gkEff369(r.w, &at, 1, 2.0f, 0x2000, 1.25f, 6);
  ASSERT_GE(slot, 0);
  ASSERT_EQ(r.d.effect_fields.size(), 1u);
  const auto& f = r.d.effect_fields[0];
  EXPECT_EQ(f.slot, slot);
  std::uint32_t mask = 0, flags = 0;
  const void* list = nullptr;
  std::int32_t variant = 0, ct3 = 0;
  float v[3]{};
  std::memcpy(&mask, f.fields + 0, 4);
  std::memcpy(&flags, f.fields + 4, 4);
  std::memcpy(&list, f.fields + 8, sizeof list);
  std::memcpy(&variant, f.fields + 16, 4);
  std::memcpy(v, f.fields + 20, 12);
  std::memcpy(&ct3, f.fields + 40, 4);
  EXPECT_EQ(mask, 0x2Fu);
  EXPECT_EQ(flags, 0x20u);
  EXPECT_EQ(list, static_cast<const void*>(&r.d.work)) << "the double's texture list of the work";
  EXPECT_EQ(variant, 7);
  EXPECT_FLOAT_EQ(v[0], 1.25f);
  EXPECT_FLOAT_EQ(v[1], 0.05f);
  EXPECT_FLOAT_EQ(v[2], 0.9f);
  EXPECT_EQ(ct3, 6);
  ASSERT_EQ(r.d.effect_requests.size(), 1u);
  std::int32_t id = 0, kind = 0, angle = 0;
  float scale[3]{};
  std::memcpy(&id, r.d.effect_requests[0].set + 4, 4);
  std::memcpy(&kind, r.d.effect_requests[0].set + 8, 4);
  std::memcpy(scale, r.d.effect_requests[0].set + 28, 12);
  std::memcpy(&angle, r.d.effect_requests[0].set + 44, 4);
  EXPECT_EQ(id, 369);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(angle, 0x2000);
  EXPECT_FLOAT_EQ(scale[1], 2.0f);

  // One start is refused. The answer is -1 and no field record may follow, as there is no slot to
  // write it to.
  r.d.refused_effects = 1;
  r.d.effect_fields.clear();
  EXPECT_EQ(gkEff369(r.w, &at, 0, 2.0f, 0, 0.3f, 0), -1);
  EXPECT_TRUE(r.d.effect_fields.empty());

  r.d.shared.model_texture_list = nullptr;
  EXPECT_EQ(gkEff369(r.w, &at, 0, 2.0f, 0, 0.3f, 0), -1);
  EXPECT_TRUE(en17_reported(r, "gkEff369 Rauch (en17.c:1732)"));
}

TEST(En54Props, TheBreakingMotionDependsOnWhereThePropStands) {
  // The limit is z 20: a prop at 19.99 breaks with motion 1, one at exactly 20.0 with motion 0.
  for (float pz : {19.99f, 20.0f}) {
    En17PropScene s(54, pz);
    s.tick(54);
    s.head_at(s.r.w, {0, 0, pz});
    s.tick(54);
    ASSERT_EQ(s.prop->mode0, 3);
    // The third tick starts the motion; the second one only found the touch and set mode 3.
    s.tick(54);
    EXPECT_EQ(s.prop->mtn_no, pz < 20.0f ? 1 : 0);
    EXPECT_EQ(s.prop->mode3, 1);
    // With 30 frames the last one is 29. There mode3 goes to 2 and the step becomes 0, so the prop
    // stays in its last pose.
    s.r.frames[s.prop->mtn_no] = 30;
    s.prop->frm_no = en17_frame(29);
    s.tick(54);
    EXPECT_EQ(s.prop->mode3, 2);
    EXPECT_EQ(s.prop->mtn_add, 0);
  }
}

TEST(En54Props, OnlyTheFirstAxeWielderIsTestedAndWeaponsChangeNothing) {
  En17PropScene s(54);
  ORVEK_ENEMY_WORK* second = s.r.add_work(17, 0);
  // The second work needs its init, or it would have no arm to place.
  gkEne17(second);
  s.tick(54);
  // The first one's arm stands at the origin, so its head is at z -17.5, farther than 7 from the
  // prop.
  s.head_at(second, {0, 0, 0});  // the second one's axe touches, the first one's does not
  s.tick(54);
  EXPECT_EQ(s.prop->mode0, 1);
  EXPECT_EQ(s.r.exp(second).flags & (1u << 29), 0u);
  // A weapon hit is taken back without effect: the flag and the damage are cleared and the prop
  // stays whole.
  s.prop->flg |= 0x4;
  s.prop->dam[1] = 9;
  s.tick(54);
  EXPECT_EQ(s.prop->mode0, 1);
  EXPECT_EQ(s.prop->flg & 0x4u, 0u);
  EXPECT_EQ(s.prop->dam[1], 0);
  // Without the enemy list the test is skipped silently.
  s.r.d.work.table_count = nullptr;
  s.head_at(s.r.w, {0, 0, 0});
  // The count is taken just before the tick, so it shows that this tick adds no report although
  // the head now touches.
  const std::size_t reports = s.r.d.all_reports().size();
  s.tick(54);
  EXPECT_EQ(s.prop->mode0, 1);
  EXPECT_EQ(s.r.d.all_reports().size(), reports);
}

TEST(En54Props, ModesOutsideTheTableAndMissingServicesReport) {
  En17PropScene s(55);
  s.tick(55);
  // Mode 2 has no entry in the prop's table. The mode is put back to 1 afterwards so that the type
  // and then the joint can be reached.
  s.prop->mode0 = 2;
  s.tick(55);
  EXPECT_TRUE(en17_reported(s.r, "gkEne55_Mode0"));
  s.prop->mode0 = 1;
  s.prop->type = 1;
  s.tick(55);
  EXPECT_TRUE(en17_reported(s.r, "gkEne55_MoveType"));
  // Joint 12 now lies past the model's five joints, so the matrix request fails.
  s.r.model_joints = 5;
  s.tick(55);
  EXPECT_TRUE(en17_reported(s.r, "gkEne55:mlwP->owP[12].mtx"));
}

// ---- Failure sweep ----

// Every path of the family once: init, a sweep with afterimages, debris,
// dust and the foot lock, the shake and its end, sparks, the route, the axe
// against the player, the knock-back and the throw.
void en17_every_path(En17Rig& r) {
  gkEne17(r.w);
  // Without the record the rest has nothing to work on. This happens when the allocation service
  // is the one removed.
  if (!r.w->exp0) return;
  r.w->mode1 = 1;
  gkEne17(r.w);
  r.w->mode0 = 1, r.w->mode1 = 0, r.w->mode2 = 0, r.w->mode3 = 1;
  r.w->mtn_no = 15;
  r.w->frm_no = en17_frame(8);
  gkEne17(r.w);
  r.w->mtn_no = 15;
  r.w->frm_no = 0;
  r.w->flg |= 0x40000;
  r.exp().flags |= 1u << 30;
  // Starts again at frame 0 of motion 15 with the extra flags set, after the tick at frame 8 has
  // covered the afterimages.
  gkEne17(r.w);
  r.w->mtn_no = 0;
  // A shake this weak ends in this tick and calls slot 16; the strength 1.0 below keeps shaking
  // and calls slot 15.
  r.exp().shake = 0.005f;
  r.exp().flags |= 0x800 | (1u << 29);
  gkEne17(r.w);
  r.exp().flags |= 0x800;
  r.exp().shake = 1.0f;
  gkEne17(r.w);
  // The axe helper writes into the trail and must not run without it.
  if (!r.w->exp1) return;
  r.w->mtn_no = 15;
  en17_axe_through_player(r);
  gkEne17_HitPlayer(r.w);
  gkEne17(r.w);
  r.d.player.frm_no = en17_frame(3);
  gkEne17(r.w);
  // The knock-back has left the player in mode 4 with fewer hit points. It starts anew here, or
  // the second hit would not become a throw.
  r.d.player = {};
  r.player_at(0, -20);
  r.d.player.hp = 200;
  r.d.player.mode0 = 1;
  r.w->mtn_no = 11;
  en17_axe_through_player(r);
  gkEne17_HitPlayer(r.w);
  gkEne17(r.w);
  r.d.player.frm_no = 0;
  // The first frame 0 ends the flight and the second one the getting up, so the release is reached
  // as well.
  gkEne17(r.w);
  r.d.player.frm_no = 0;
  gkEne17(r.w);
}

TEST(En17Failures, EachModuleSlotMissingReportsItsText) {
  const std::map<int, const char*> texts = {
      {0, "gkEne17_SetLinkWork (en17.c:826)"},
      {2, "mlwP->objP = *mbp; obj_a/obj_b (en17.c:862)"},
      {3, "gkCheckRoute (en17.c:933)"},
      {4, "gkCalcFixOffset (en17.c:691)"},
      {5, "mlwP->objP->pos[0/2] = 0 (en17.c:655)"},
      {6, "plp->mlwP->objP->pos[0/2] = 0 (en17.c:1533)"},
      {7, "plp->axp / plp->spd (en17.c:1411)"},
      {8, "plp->axp / plp->spd (en17.c:1388)"},
      {10, "gkEne_SetBlood2 (en17.c:1654)"},
      {11, "gkEff_SetPtcl (en17.c:627)"},
      {12, "gkEff_SetPtcl2 (en17.c:392)"},
      {13, "gkEff_SetPtcl2V (en17.c:1644)"},
      {14, "gkEne17_AfterimageAxEffect (en17.c:578)"},
      {15, "cam.ofy (en17.c:1676)"},
      {16, "cam.ofx/ofy/ofz (en17.c:1681)"},
      {17, "rom->lgtp[2] (en17.c:1854)"},
      {18, "npCollisionCheckCC (en17.c:1593)"},
      {19, "plp->mnwP = epw->mnwP (en17.c:1463)"},
  };
  for (int slot = 0; slot < 20; ++slot) {
    SCOPED_TRACE(slot);
    En17Rig r;
    r.d.randoms.assign(400, 1 << 29);
    // The entry is cleared in the rig's table after its registration, so the test depends on the
    // family reading the table at the time of the call.
    r.t.slot[slot] = nullptr;
    en17_every_path(r);
    const auto found = texts.find(slot);
    // Slots 1 and 9 have no text in the list. For them the test only shows that the path runs to
    // its end.
    if (found != texts.end()) EXPECT_TRUE(en17_reported(r, found->second));
  }
  En17Rig r;
  // The same path without a table at all: the first request for a part must already be reported.
  orvek_en17_set_services(nullptr);
  en17_every_path(r);
  EXPECT_TRUE(en17_reported(r, "gkEne17_SetLinkWork (en17.c:826)"));
}

TEST(En17Failures, TheWorksOwnServicesMissingReportAndNothingBreaks) {
  struct Case {
    void* ORVEK_ENEMY_SERVICES::*slot;
  };
  const std::pair<std::size_t, const char*> slots[] = {
      {offsetof(ORVEK_ENEMY_SERVICES, gkSetMotion), "gkSetMotion (en17.c:869)"},
      {offsetof(ORVEK_ENEMY_SERVICES, gkCalcModel), "gkCalcModel (en17.c:767)"},
      {offsetof(ORVEK_ENEMY_SERVICES, enemy_se), "RequestEnemySe (en17.c:1667)"},
      {offsetof(ORVEK_ENEMY_SERVICES, table_current), "sys->enow (en17.c:1667)"},
      {offsetof(ORVEK_ENEMY_SERVICES, world_alloc), "gkEne_CallocWork (en17.c:821)"},
      {offsetof(ORVEK_ENEMY_SERVICES, player_get), "plp (en17)"},
      {offsetof(ORVEK_ENEMY_SERVICES, random), "rand (en17)"},
      {offsetof(ORVEK_ENEMY_SERVICES, control_matrix), "mlwP->owP[n].mtx (en17)"},
      {offsetof(ORVEK_ENEMY_SERVICES, wall_in_way), "gkCheckWallType (en17.c:754)"},
      {offsetof(ORVEK_ENEMY_SERVICES, vibration), "gkEne_SetVibration (en17.c:1599)"},
  };
  for (const auto& [offset, text] : slots) {
    SCOPED_TRACE(text);
    En17Rig r;
    // Zeroes one pointer by its offset, since the entries have different function types. The work
    // points at this same table, so the change is seen from the init on.
    std::memset(reinterpret_cast<char*>(&r.d.work) + offset, 0, sizeof(void*));
    r.d.player.stflg = 0;
    en17_every_path(r);
    EXPECT_TRUE(en17_reported(r, text));
  }
}

}  // namespace
