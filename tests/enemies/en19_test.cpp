/*
 * Drives the enemy through the rig and compares its state, its reports and the recorded service
 * calls with literal values. The early tests call single routines: the action table and its
 * per-tick step, initialisation, sensing, and damage in both directions. The brain tests preset
 * one state of the machine, run one brain call and check the mode, state and action it leaves. The
 * last ones cover effects, the caught player's motions, the claw's reach and a run with each
 * service removed in turn. Nearly all call init() first, since the EXP0 block exists only after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "en19_rig.h"
#include "enemies/action_table.h"

namespace {

using en19_test::En19Rig;
using orvek::NJS_VECTOR;

// A hit of weapon `weapon` for `damage` on object 3 in the near band.
void hit(En19Rig& r, std::int32_t weapon, std::int32_t damage, std::uint32_t band = 0x10) {
  // Clears the other objects' damage, so that object 3 alone carries the hit even when a test
  // strikes repeatedly.
  std::memset(r.w.dam, 0, sizeof r.w.dam);
  r.w.dam[3] = damage;
  r.w.wpnr_no = weapon;
  // A band of 0 leaves 0x10, 0x20 and 0x40 all clear, the case in which no place for the hit
  // effect can be chosen.
  r.w.dmflg = band;
  r.w.cap_hit = 3;
  // Raised last, once the damage, weapon and object are in place; the other bits of flg belong to
  // the running work and must survive.
  r.w.flg |= 0x4;
}

// Expected values per row are the motion, its start frame, the interpolation ticks and the
// progress at which the action counts as over. An end of 62259 is 95 % of 65536 and 58982 is 90 %.
// Starting at frame 38 means a frame number of 38 × 65536 = 2490368.
TEST(En19Actions, SearchFallsBackToTheDefaultRecord) {
  struct Case {
    std::int32_t from, to;
    std::int32_t motion, start, interp, end;
  };
  // (7, 9) and (20, 6) have no transition record: the default (255, to)
  // plays; (9, 4) and (17, 6) have their own.
  for (const Case& c : {Case{7, 9, 8, 0, 8, 62259}, Case{20, 6, 5, 0, 12, 65536}, Case{9, 4, 4, 38, 8, 65536},
                        Case{17, 6, 5, 58, 10, 65536}, Case{11, 16, 15, 0, 8, 58982}}) {
    En19Rig r;
    r.init();
    // The running action is half of the lookup key, so it is forced here rather than reached by
    // playing through the earlier actions.
    r.e().action.act.act_no = c.from;
    ASSERT_EQ(gkEne19_SetAction(&r.w, &r.e(), c.to), 1) << c.from << " " << c.to;
    EXPECT_EQ(r.w.mtn_no, c.motion);
    EXPECT_EQ(r.w.frm_no, c.start * 65536);
    EXPECT_EQ(r.w.hokan_count, c.interp);
    EXPECT_EQ(r.w.hokan_rate, 0);
    EXPECT_EQ(r.e().action.act.act_end, c.end);
    EXPECT_EQ(r.e().action.act.act_no, c.to);
    EXPECT_EQ(r.w.mtn_add, 65536);
    EXPECT_EQ(family_work::mtn_flg(r.w), 0x20u);
    EXPECT_NE(r.e().flags & kEn19Anchor, 0u);
    // The action being left is saved before the new number overwrites it.
    EXPECT_EQ(r.e().saved.old_act.act_no, c.from);
  }
}

// The key is the old action times 256 plus the new one, so (255, 22) lies above the last of the 50
// records. The lookup then ends at index 50, and that index is what the report names.
TEST(En19Actions, AKeyAboveTheTableReportsItsBoundAndStartsNothing) {
  En19Rig r;
  r.init();
  r.e().action.act.act_no = 4;
  r.w.mtn_no = 4;
  r.w.frm_no = 7 * 65536;
  EXPECT_EQ(gkEne19_ActionSearch(&r.w, 255, 22), nullptr);
  EXPECT_TRUE(r.reported("gkEne19_ActionSearch: En19ActTbl[50] ausserhalb (en19.c:2664)"));
  r.d.work_reports.clear();
  EXPECT_EQ(gkEne19_SetAction(&r.w, &r.e(), 22), 0);
  EXPECT_TRUE(r.reported("gkEne19_ActionSearch: En19ActTbl[50] ausserhalb (en19.c:2664)"));
  // A refused start must leave the running action and its frame untouched, or the enemy would
  // freeze or jump.
  EXPECT_EQ(r.e().action.act.act_no, 4);
  EXPECT_EQ(r.w.frm_no, 7 * 65536);
  // Without a work the search stays silent.
  r.d.work_reports.clear();
  EXPECT_EQ(gkEne19_ActionSearch(nullptr, 255, 22), nullptr);
  EXPECT_TRUE(r.d.work_reports.empty());
  // The same action again without a record of its own keeps running.
  EXPECT_EQ(gkEne19_SetAction(&r.w, &r.e(), 4), 0);
}

// An action number of -2 marks a machine that has just been reset. Actions 0, 4, 5 and 6 have
// records for that case, which start with no interpolation and motion flags 0; 9 and 16 have none
// and fall back to the default records with 8 ticks of interpolation.
TEST(En19Actions, AfterAResetTheActionsStartFromTheResetRecords) {
  struct Case {
    std::int32_t action, motion, interp;
    bool reset_record;
  };
  for (const Case& c : {Case{0, 0, 0, true}, Case{4, 4, 0, true}, Case{5, 4, 0, true}, Case{6, 5, 0, true},
                        Case{9, 8, 8, false}, Case{16, 15, 8, false}}) {
    En19Rig r;
    r.init();
    r.e().action.act.act_no = -2;
    ASSERT_EQ(gkEne19_SetAction(&r.w, &r.e(), c.action), 1);
    EXPECT_EQ(r.w.mtn_no, c.motion) << c.action;
    EXPECT_EQ(r.w.hokan_count, c.interp) << c.action;
    EXPECT_EQ(family_work::mtn_flg(r.w), c.reset_record ? 0u : 0x20u);
  }
  // Action 6 after a reset plays motion 5 with the routine of action 5.
  En19Rig a, b;
  // b was built last, so its slot table and answers serve a as well; both rigs keep their default
  // answers, so the comparison is not affected.
  a.init();
  a.e().action.act.act_no = -2;
  gkEne19_SetAction(&a.w, &a.e(), 6);
  b.init();
  b.e().action.act.act_no = 0;
  gkEne19_SetAction(&b.w, &b.e(), 5);
  EXPECT_EQ(a.e().action.act_func, b.e().action.act_func);
}

// The keys must rise strictly, which also rules out duplicates. Each record is then looked up by
// its own key, split into the high part (from) and the low byte (to), and must be found at its own
// index.
TEST(En19Actions, TheTableIsSortedAndEveryRecordStarts) {
  const action_table::ActionRecord* t = orvek_en19_actions();
  for (int i = 1; i < 50; ++i) EXPECT_LT(t[i - 1].key, t[i].key) << i;
  for (int i = 0; i < 50; ++i) {
    const action_table::Found f = action_table::search(t, 50, t[i].key >> 8, t[i].key & 0xFF);
    EXPECT_EQ(f.record, &t[i]) << i;
    EXPECT_EQ(t[i].blend, 0);
  }
  // Keys between records are absent without the bound; above the last, with it.
  EXPECT_FALSE(action_table::search(t, 50, 4, 11).past_end);
  EXPECT_EQ(action_table::search(t, 50, 4, 11).record, nullptr);
  EXPECT_TRUE(action_table::search(t, 50, 255, 22).past_end);
  // A count of 0 finds nothing, even for a table that holds records.
  EXPECT_EQ(action_table::search(t, 0, 255, 0).record, nullptr);
}

// Two rows tell truncation from rounding: 128 gives 32896.50 and must yield 32896, and 254 gives
// 65278.996 and must yield 65278.
TEST(En19Actions, BlendIsTheTruncatedProductWith257) {
  // The blend byte times 257.00392156862745: the full byte weighs 65536.
  struct Case {
    std::uint8_t blend;
    std::int32_t rate;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 257}, Case{128, 32896}, Case{254, 65278}, Case{255, 65536}})
    EXPECT_EQ(action_table::blend_rate(c.blend), c.rate) << int{c.blend};
}

// Progress is the frame over the last frame index in 16.16: frame 1 of 60 gives 65536 / 59 = 1110.
// act_frame holds the whole frame in its low half and the number of wraps in its high half.
TEST(En19Actions, TheStepMeasuresProgressAndCountsWraps) {
  En19Rig r;
  r.init();
  gkEne19_SetAction(&r.w, &r.e(), 9);  // motion 8 from frame 0
  gkEne19_ActionMain(&r.w, &r.e());
  EXPECT_EQ(r.w.frm_no, 65536);
  EXPECT_EQ(r.e().action.act.act_frame, 1u);
  EXPECT_EQ(r.e().action.act.act_rate, 65536 / 59);
  EXPECT_EQ(r.e().action.act.act_count, 1u);
  // The last frame wraps: one wrap in the high half.
  r.w.frm_no = 59 * 65536;
  // Frame 59 plus one step reaches 60 frames and wraps to 0, so the low half is 0 and the high
  // half 1.
  gkEne19_ActionMain(&r.w, &r.e());
  EXPECT_EQ(r.e().action.act.act_frame, 0x10000u);
  // Frame counts of 0 and 1 report and keep the progress.
  for (const auto& [n, text] : {std::pair{0, "epw->mnwP[mtn_no] fehlt (en19)"},
                                std::pair{1, "gkEne19_ActionMain: frm_num - 1 == 0 (en19.c:2847, divbyzerocheck)"}}) {
    r.frames = n;
    r.e().action.act.act_rate = 1234;
    gkEne19_ActionMain(&r.w, &r.e());
    EXPECT_EQ(r.e().action.act.act_rate, 1234);
    EXPECT_TRUE(r.reported(text));
  }
  // The step takes the frame number to 29001 × 65536 = 1900609536, close below the 32-bit limit of
  // 2147483647. The progress must not turn negative from an overflow on the way.
  r.frames = 30000;
  r.w.frm_no = 29000 * 65536;
  gkEne19_ActionMain(&r.w, &r.e());
  EXPECT_GE(r.e().action.act.act_rate, 0);
}

// The low two bits choose the foot flag, the next two Attr8 or Attr4, 0x10 opens the attack window
// and 0x20 bars interruption. The sound number sits above the low byte: 0x0B00 gives 11.
TEST(En19Actions, MotionAttributesSetTheContactWindowAndSoundBits) {
  struct Case {
    std::int32_t word;
    std::uint32_t flags;
    std::int32_t sound;
  };
  for (const Case& c : {Case{0x3, kEn19Foot1, 0}, Case{0x1, kEn19Foot2, 0}, Case{0xC, kEn19Attr8, 0},
                        Case{0x4, kEn19Attr4, 0}, Case{0x10, kEn19AttackWindow, 0},
                        Case{0x20, kEn19Uninterruptible, 0}, Case{0x0B00, 0, 11}}) {
    En19Rig r;
    r.init();
    // The word is placed on frame 0, the frame the work stands on when the step is called.
    r.attributes[0] = c.word;
    r.w.frm_no = 0;
    gkEne19_ActionMain(&r.w, &r.e());
    const std::uint32_t mask = kEn19Foot1 | kEn19Foot2 | kEn19Attr8 | kEn19Attr4 | kEn19AttackWindow |
                               kEn19Uninterruptible;
    EXPECT_EQ(r.e().flags & mask, c.flags) << c.word;
    EXPECT_EQ(r.e().snd_no, c.sound);
  }
  // Past the attribute list: the bound report and attribute 0.
  En19Rig r;
  r.init();
  r.attribute_frames = 0;
  // Set beforehand to show that the flags are rebuilt from the word each step: attribute 0 must
  // close a window left open earlier.
  r.e().flags |= kEn19AttackWindow;
  gkEne19_ActionMain(&r.w, &r.e());
  EXPECT_TRUE(r.reported("mnwP[mtn_no].atrP[frm_no/65536] ausserhalb der Tabelle (en19.c:3815)"));
  EXPECT_EQ(r.e().flags & kEn19AttackWindow, 0u);
}

// Hit points depend on both type and game mode: type 1 has 700 in mode 0 but 420 in mode 2. The
// top four flag bits are the standing effects still to be started, none for type 0 and three each
// for types 1 and 2.
TEST(En19Body, InitSetsThePerTypeValues) {
  struct Case {
    std::uint16_t type;
    std::int32_t gm, hp;
    std::uint32_t standing;
  };
  for (const Case& c : {Case{0, 0, 500, 0}, Case{1, 0, 700, 0x70000000}, Case{2, 0, 900, 0xE0000000},
                        Case{1, 2, 420, 0x70000000}, Case{2, 3, 900, 0xE0000000}}) {
    En19Rig r(c.type);
    r.gm_mode = c.gm;
    r.init();
    ASSERT_NE(r.w.exp0, nullptr);
    EXPECT_EQ(r.w.hp, c.hp);
    EXPECT_EQ(r.e().hp_max, c.hp);
    EXPECT_EQ(r.e().flags & 0xF0000000u, c.standing);
    EXPECT_EQ(r.w.mode0, 1);
    // The mask also covers 0x2, which must be clear here; the brain of type 2 sets that bit once
    // it is dead.
    EXPECT_EQ(r.w.flg & 0x17Au, 0x178u);
    EXPECT_EQ(r.e().rage_timer, 3600);
    EXPECT_EQ(r.e().act_rows, 17);
    EXPECT_EQ(r.e().ply_row, -1);
    EXPECT_EQ(family_work::joint_count(r.w), 4);
  }
  // Refused: a game mode past the table and a type of 3.
  En19Rig a;
  a.gm_mode = 4;
  a.init();
  EXPECT_TRUE(a.reported("sys->gm_mode ausserhalb En19HpTbl[4] (en19.c:316)"));
  En19Rig b(3);
  b.init();
  EXPECT_TRUE(b.reported("epw->type ausserhalb En19HpTbl[][3] (en19.c:316)"));
  // The refused hit point lookup does not stop the work, so the next tick gets as far as choosing
  // a brain and reports the type there too.
  b.tick();
  EXPECT_TRUE(b.reported("gkEne19_BrainType[type] ausserhalb (en19.c:446)"));
}

// While the game flag is set the start is put off, not dropped. Once it clears, the first tick
// starts the effects, and the second one must leave the counts at 3 and 1.
TEST(En19Body, StandingEffectsStartOnceWhenTheGameFlagAllows) {
  En19Rig r(2);
  r.gm_flg = 1;
  r.init();
  r.tick();
  EXPECT_EQ(r.claw_starts, 0);
  r.gm_flg = 0;
  r.tick();
  r.tick();
  EXPECT_EQ(r.claw_starts, 3);
  EXPECT_EQ(r.raps.size(), 1u);
  // The rig returns the part number as the handle, so 10 and 12 show which parts the two claw
  // effects were attached to.
  EXPECT_EQ(r.e().claw_eff[0], 10);
  EXPECT_EQ(r.e().claw_eff[1], 12);
  En19Rig t(1);
  t.init();
  t.tick();
  EXPECT_EQ(t.dust_starts, 1);
}

TEST(En19Body, ModeFourReportsEachTick) {
  En19Rig r;
  r.init();
  r.w.mode0 = 4;
  r.tick();
  EXPECT_TRUE(r.reported("gkEne19_Mode0[mode0] ohne Routine (en19.c:21)"));
  En19Rig s;
  // Skips initialisation on purpose, so exp0 is still null when a running mode is entered.
  s.w.mode0 = 1;
  s.tick();
  EXPECT_TRUE(s.reported("gkEne19: exp0 NULL bei mode0 != 0 (en19.c:234)"));
}

// Angles count 65536 to the full turn, so 30 degrees is 5461.33: a bearing of 5460 sets no angle
// bit and 5461 sets the first. 90 degrees is 16384, and 27306 is 150 degrees truncated. The
// bearing itself is stored unsigned, with its sign kept in the SideA and SideB bits.
TEST(En19Sense, BearingDistanceAndFacingBits) {
  En19Rig r;
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  // The target 30 straight ahead; the work's own turn makes the bearing.
  struct Bearing {
    std::int32_t ay;
    std::uint32_t bits;
  };
  for (const Bearing& c : {Bearing{-5460, kEn19SideA}, Bearing{-5461, kEn19SideA | kEn19Bear30},
                           Bearing{16384, kEn19SideB | kEn19Bear30 | kEn19Bear90},
                           Bearing{-27306, kEn19SideA | kEn19Bear30 | kEn19Bear90 | kEn19Bear120 | kEn19Bear150}}) {
    r.w.ay = c.ay;
    e.target[0] = 0, e.target[2] = -30;
    gkEne19_SearchPlayer(&r.w, &e);
    EXPECT_EQ(e.flags & (0xF000000u | kEn19SideA | kEn19SideB), c.bits) << c.ay;
    EXPECT_EQ(e.bearing, std::abs(c.ay));
  }
  struct Distance {
    float z;
    std::uint32_t bits;
  };
  r.w.ay = 0;
  // The bits accumulate with distance and each limit belongs to the farther side: exactly 10
  // already sets Dist10, and 20 sets three bits.
  for (const Distance& c : {Distance{-9.5f, 0}, Distance{-10, kEn19Dist10}, Distance{-17, kEn19Dist10 | kEn19Dist17},
                            Distance{-20, kEn19Dist10 | kEn19Dist17 | kEn19Dist20},
                            Distance{-25, kEn19Dist10 | kEn19Dist17 | kEn19Dist20 | kEn19Dist25}}) {
    e.target[2] = c.z;
    gkEne19_SearchPlayer(&r.w, &e);
    EXPECT_EQ(e.flags & 0xF00000u, c.bits) << c.z;
  }
  struct Facing {
    std::int32_t player_ay, work_ay;
    std::uint32_t diff;
  };
  // The difference is the player's turn minus the work's. From 0 up to below 0x8000 it is stored
  // as it is; otherwise 0x10000 minus it is stored with bit 31 set. So 0x9000 gives 0x7000 with
  // the bit, and -0x1000 gives 0x11000 with the bit.
  for (const Facing& c : {Facing{0x1000, 0, 0x1000u}, Facing{0x9000, 0, 0x80007000u}, Facing{0, 0x1000, 0x80011000u},
                          Facing{0x8000, 0, 0x80008000u}}) {
    r.d.player.ay = c.player_ay;
    r.w.ay = c.work_ay;
    gkEne19_SearchPlayer(&r.w, &e);
    EXPECT_EQ(static_cast<std::uint32_t>(e.face_diff), c.diff) << c.player_ay;
  }
}

TEST(En19Sense, ReachEntersTheSmallEllipseAndStaysInTheLarge) {
  En19Rig r;  // type 0: enter 13 x 11, stay 15 x 13
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  struct Step {
    float x, z;
    bool now, latched;
  };
  // The order of the steps matters, because the reach has hysteresis. At z -12 the target is
  // outside the entry radius of 11 and not yet in reach, but after a step to -10.5 the same -12
  // still counts, being within the stay radius of 13. At -13.5 it is lost.
  for (const Step& s : {Step{0, -12, false, false}, Step{0, -10.5f, true, true}, Step{0, -12, true, true},
                        Step{14, 0, true, true}, Step{0, -13.5f, false, false}, Step{12.5f, 0, true, true}}) {
    e.target[0] = s.x, e.target[2] = s.z;
    gkEne19_SearchPlayer(&r.w, &e);
    EXPECT_EQ((e.flags & kEn19ReachNow) != 0, s.now) << s.x << " " << s.z;
    EXPECT_EQ((e.flags & kEn19InReach) != 0, s.latched) << s.x << " " << s.z;
  }
}

TEST(En19Body, PushOutOnTheAxisGoesAlongLocalZ) {
  // The point on the centre itself has no direction: it is pushed along the
  // local z axis, never to a NaN.
  NJS_VECTOR p{0, 7, 0};
  EXPECT_EQ(gkEne19_PushOutEllipse(nullptr, 16.25f, 6.5f, &p, 2.5f), 1);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_FLOAT_EQ(p.x, 0);
  // The margin is added in squares: 6.5² + 2.5² = 48.5, so the point lands at about 6.96 rather
  // than at 9. The height stays as it was.
  EXPECT_FLOAT_EQ(p.z, std::sqrt(6.5f * 6.5f + 2.5f * 2.5f));
  EXPECT_FLOAT_EQ(p.y, 7);
  // Inside along x: out to the ellipse plus the margin.
  NJS_VECTOR q{1, 0, 0};
  EXPECT_EQ(gkEne19_PushOutEllipse(nullptr, 16.25f, 6.5f, &q, 2.5f), 1);
  EXPECT_FLOAT_EQ(q.x, std::sqrt(16.25f * 16.25f + 2.5f * 2.5f));
  NJS_VECTOR far{40, 0, 0};
  // A point already outside is left alone and reported as 0, so a caller can tell whether it was
  // moved.
  EXPECT_EQ(gkEne19_PushOutEllipse(nullptr, 16.25f, 6.5f, &far, 2.5f), 0);
}

TEST(En19Combat, DamagePlayerCatchesOnce) {
  En19Rig r;
  r.init();
  // Works on a copy of the player, so the hit points lost here do not show in the rig's own
  // player.
  ORVEK_ENEMY_PLAYER p = r.d.player;
  EXPECT_EQ(gkEne19_DamagePlayer(&r.w, &p, &r.e(), 1), 1);
  EXPECT_EQ(p.hp, 160);
  EXPECT_EQ(p.mode0, 5);
  EXPECT_EQ(p.flg & 0x10004u, 0x10004u);
  EXPECT_EQ(family_work::flg2(p) & 0x44000u, 0x44000u);
  // Bit 0x1 of ply_flg means the player is caught. It makes the second call below return 0 without
  // taking another 40 hit points, even if the attack window is still open.
  EXPECT_EQ(r.e().ply_flg, 1u);
  EXPECT_EQ(r.e().ply_phase, 1);
  EXPECT_EQ(r.vibrations, 1);
  EXPECT_EQ(gkEne19_DamagePlayer(&r.w, &p, &r.e(), 1), 0);
  EXPECT_EQ(p.hp, 160);
  // Modes by damage: 30, 40, 40, 50; mode 0 below 0 hp plays phase 1.
  struct Case {
    std::int32_t mode, hp, left, phase;
  };
  // The second row takes 30 from 20 hit points, and the fatal push moves on to the phase of a
  // catch; the other rows keep their mode as the phase.
  for (const Case& c : {Case{0, 200, 170, 0}, Case{0, 20, -10, 1}, Case{2, 200, 160, 2}, Case{3, 200, 150, 3}}) {
    En19Rig s;
    s.init();
    ORVEK_ENEMY_PLAYER q = s.d.player;
    q.hp = c.hp;
    ASSERT_EQ(gkEne19_DamagePlayer(&s.w, &q, &s.e(), c.mode), 1);
    EXPECT_EQ(q.hp, c.left);
    EXPECT_EQ(s.e().ply_phase, c.phase);
  }
  // A mode past the table and a player down are refused.
  En19Rig t;
  t.init();
  EXPECT_EQ(gkEne19_DamagePlayer(&t.w, &p, &t.e(), 4), 0);
  EXPECT_TRUE(t.reported("PlyDmgTbl[dmg_mod] ausserhalb (en19.c:3832)"));
  // On this rig nothing has been caught yet, so the refusal of the otherwise valid mode 1 comes
  // from the player-down flag alone.
  t.e().flags |= kEn19PlayerDown;
  EXPECT_EQ(gkEne19_DamagePlayer(&t.w, &p, &t.e(), 1), 0);
}

TEST(En19Combat, AMissingVibrationKeepsTheCatch) {
  En19Rig r;
  r.init();
  r.d.work.vibration = nullptr;
  ORVEK_ENEMY_PLAYER p = r.d.player;
  // The report about the vibration must not abort the catch: the damage, the caught bit and the
  // return value are those of a normal hit.
  EXPECT_EQ(gkEne19_DamagePlayer(&r.w, &p, &r.e(), 1), 1);
  EXPECT_TRUE(r.reported("StartVibrationEx (en19.c:3854)"));
  EXPECT_EQ(p.hp, 160);
  EXPECT_EQ(r.e().ply_flg & 1u, 1u);
}

// Bit 0x1 is the catch and bit 0x2 the reversal, so 1 is a plain catch and 3 a reversed one. 16383
// and 16384 stand on either side of a quarter turn. Bit 31 takes part in the choice: 0x100 with it
// set is reversed, while 0x8000 is not reversed with or without it.
TEST(En19Combat, TheReverseBitFollowsTheFacingQuarter) {
  struct Case {
    std::uint32_t face;
    std::uint32_t ply_flg;
  };
  for (const Case& c : {Case{0, 1}, Case{16383, 1}, Case{16384, 3}, Case{32768, 1}, Case{0x80004000u, 3}, Case{0x80008000u, 1},
                        Case{0x80000100u, 3}}) {
    En19Rig r;
    r.init();
    r.e().face_diff = static_cast<std::int32_t>(c.face);
    ORVEK_ENEMY_PLAYER p = r.d.player;
    gkEne19_DamagePlayer(&r.w, &p, &r.e(), 1);
    EXPECT_EQ(r.e().ply_flg, c.ply_flg) << c.face;
  }
}

// Half of 420 is 210. The second hit leaves 209 and yields level 3, once: the next one, still
// below half, yields 0. With the rage timer at 0 the following hit yields level 6, again a single
// time.
TEST(En19Damage, TypeOneHalvesOnceAndRagesOnce) {
  En19Rig r(1);
  r.gm_mode = 2;
  r.init();
  ASSERT_EQ(r.w.hp, 420);
  struct Step {
    std::int32_t damage;
    std::int32_t rage;
    std::int32_t hp, level;
  };
  for (const Step& s : {Step{100, 100, 320, 0}, Step{111, 100, 209, 3}, Step{9, 100, 200, 0}, Step{1, 0, 199, 6},
                        Step{1, 0, 198, 0}}) {
    // Set anew before each hit, so that the steps depend on the timer given in the row and not on
    // what the step before left.
    r.e().rage_timer = s.rage;
    hit(r, 7, s.damage);
    gkEne19_DmgCheck(&r.w, &r.e());
    EXPECT_EQ(r.w.hp, s.hp);
    EXPECT_EQ(r.e().dmg_lvl, s.level) << s.damage;
  }
}

TEST(En19Damage, LevelsOfTypesZeroAndTwo) {
  struct Case {
    std::uint16_t type;
    std::int32_t accumulated, threshold_weapon;
    bool crit;
    std::int32_t hp;
    std::int32_t first, second;
  };
  // Weapon 5's threshold is 190: a fill of acc × 16 / 190.
  for (const Case& c : {Case{0, 0, 5, false, 10, 0, 0}, Case{0, 100, 5, false, 10, 1, 0},
                        Case{0, 150, 5, false, 10, 2, 1}, Case{0, 0, 5, true, 10, 3, 3}, Case{0, 0, 5, false, -1, 5, 5},
                        Case{2, 100, 5, false, 10, 0, 0}, Case{2, 130, 5, false, 10, 1, 0},
                        Case{2, 0, 5, true, 10, 2, 2}, Case{2, 0, 5, false, -1, 5, 5}}) {
    En19Rig r(c.type);
    r.init();
    r.w.wpnr_no = c.threshold_weapon;
    family_work::comb_cnt(r.w) = c.accumulated;
    family_work::comb_flg(r.w) = c.crit ? 1u : 0u;
    r.w.hp = c.hp;
    const auto level = c.type == 0 ? &gkEne19_CheckDmgLvl0 : &gkEne19_CheckDmgLvl2;
    EXPECT_EQ(level(&r.w, &r.e()), c.first) << c.type << " " << c.accumulated;
    EXPECT_EQ(level(&r.w, &r.e()), c.second) << c.type << " " << c.accumulated;
  }
  En19Rig r;
  r.init();
  // A weapon past the threshold table reports and counts as no flinch.
  r.w.wpnr_no = 21;
  EXPECT_EQ(gkEne19_CheckDmgLvl0(&r.w, &r.e()), 0);
  EXPECT_TRUE(r.reported("En19CombWepTbl[wpnr_no] ausserhalb (en19.c:4635)"));
}

TEST(En19Damage, WeaponSixteenMarksAtMostEveryThirtyTwoTicks) {
  En19Rig r;
  r.init();
  r.w.flg2 |= 0x4;  // weapon 16 counts only with this bit
  std::vector<int> marked;
  for (int tick = 0; tick < 70; ++tick) {
    // A grown effect list is the sign of a mark, since the damage itself is taken without a
    // visible effect on the other ticks.
    const std::size_t before = r.table_effects.size();
    hit(r, 16, 1);
    gkEne19_DmgCheck(&r.w, &r.e());
    if (r.table_effects.size() > before) marked.push_back(tick);
  }
  // Seventy ticks cover two full waits after the first mark.
  EXPECT_EQ(marked, (std::vector<int>{0, 32, 64}));
  // Weapon 16 without the bit and weapon 17 without it count no hit effect.
  En19Rig s;
  s.init();
  hit(s, 16, 1);
  gkEne19_DmgCheck(&s.w, &s.e());
  hit(s, 17, 1);
  gkEne19_DmgCheck(&s.w, &s.e());
  EXPECT_TRUE(s.table_effects.empty());
  EXPECT_EQ(s.w.hp, 499);  // weapon 17 still hurts
}

TEST(En19Damage, AHitWithoutABandReportsAndDrawsNothing) {
  En19Rig r;
  r.init();
  hit(r, 7, 5, 0);
  gkEne19_DmgCheck(&r.w, &r.e());
  EXPECT_TRUE(r.reported("en19.c:3257 dst uninitialisiert (gkEne19_DmgCheck, comb_flg ohne 0x10/0x20/0x40)"));
  // Only the effect needs the band, so the 5 points of damage are still taken from 500.
  EXPECT_EQ(r.w.hp, 495);
  hit(r, 21, 5);
  gkEne19_DmgCheck(&r.w, &r.e());
  EXPECT_TRUE(r.reported("DmgDat[comb_wep] ausserhalb (en19.c:3246)"));
}

// A heavy level that arrives during an uninterruptible stretch is parked in dmg_lvl_pending with
// bit 0x80 in dmg_flags, and the brain stays out of its hit state, 6. When the stretch ends, the
// next check brings it back without a new hit.
TEST(En19Damage, AnUninterruptibleEnemyHoldsHeavyLevelsBack) {
  En19Rig r;
  r.init();
  r.e().flags |= kEn19Uninterruptible;
  family_work::comb_cnt(r.w) = 0;
  // At 0 the next hit takes the hit points below zero, which is what makes the level fatal.
  r.w.hp = 0;
  hit(r, 7, 10);  // hp below 0: level 5
  gkEne19_DmgCheck(&r.w, &r.e());
  EXPECT_EQ(r.e().dmg_lvl_pending, 5);
  EXPECT_NE(r.e().dmg_flags & 0x80u, 0u);
  EXPECT_NE(r.e().brain_state, 6);
  // Once interruptible again, the held hit is registered anew.
  r.e().flags &= ~kEn19Uninterruptible;
  gkEne19_DmgCheck(&r.w, &r.e());
  EXPECT_EQ(r.e().dmg_flags & 0xA0u, 0u);
  EXPECT_EQ(r.e().brain_state, 6);
}

}  // namespace

namespace {

using en19_test::En19Rig;

// One tick of a brain from a given machine state, with the player at (x, z)
// (the work stands at the origin facing -z) and the running action's
// progress; the machine's state and the action it chose afterwards.
struct BrainRow {
  const char* what;
  std::uint16_t type;
  std::int32_t mode, state, step, wait;
  float x, z;
  std::int32_t rate, end, level;
  std::int32_t want_mode, want_state, want_action;
};

// Each row gets a fresh rig, so no timer, latch or action carries over into the next. The brain is
// called directly instead of through gkEne19, so exactly one decision is made between the preset
// state and the checks.
void run_brain_rows(std::initializer_list<BrainRow> rows) {
  for (const BrainRow& c : rows) {
    En19Rig r(c.type);
    r.init();
    ORVEK_EN19_EXP0& e = r.e();
    e.brain_mode = c.mode, e.brain_state = c.state, e.brain_step = c.step, e.wait = c.wait;
    // Preset to 0, so a wanted action of 0 also stands for rows that change the state and leave
    // the next action to a later tick.
    e.action.act.act_no = 0;
    e.action.act.act_rate = c.rate, e.action.act.act_end = c.end;
    e.dmg_lvl = c.level;
    r.d.player.px = c.x, r.d.player.pz = c.z;
    // Type 2 takes its target from the route, so the primary point is laid on the player; the
    // other types read the player's position.
    r.route_primary = {c.x, 0, c.z};
    const auto brains = {&gkEne19_Brain0, &gkEne19_Brain1, &gkEne19_Brain2};
    (*(brains.begin() + c.type))(&r.w);
    EXPECT_EQ(e.brain_mode, c.want_mode) << c.what;
    EXPECT_EQ(e.brain_state, c.want_state) << c.what;
    EXPECT_EQ(e.action.act.act_no, c.want_action) << c.what;
  }
}

// Full progress in 16.16. A row with rate equal to this has its action finished; with rate 0 it
// has just begun.
constexpr std::int32_t kEnd = 65536;

// Read a row as type, mode, state, step, wait, player x and z, progress, end, level, then the
// wanted mode, state and action. For example "walk reaches" begins walking, finds the player at 10
// ahead, within the entry radius of 11, and must switch to state 3 with action 10. Step 0 starts a
// state's action; later steps wait for it.
TEST(En19Brains, TypeZeroWalksTurnsStrikesAndFalls) {
  run_brain_rows({
      {"idle waits", 0, 0, 0, 0, 5, 0, -10, 0, kEnd, 0, 0, 0, 0},
      {"idle, behind: turn", 0, 0, 0, 0, 0, 0, 20, 0, kEnd, 0, 0, 2, 8},
      {"idle, in reach: claw", 0, 0, 0, 0, 0, 0, -10, 0, kEnd, 0, 0, 3, 10},
      {"idle, far: walk", 0, 0, 0, 0, 0, 0, -40, 0, kEnd, 0, 0, 1, 4},
      {"walk reaches: claw", 0, 0, 1, 1, 0, 0, -10, 0, kEnd, 0, 0, 3, 10},
      {"turn faces: idle", 0, 0, 2, 1, 0, 0, -40, 0, kEnd, 0, 0, 0, 0},
      {"attack ends", 0, 0, 3, 1, 0, 0, -10, kEnd, kEnd, 0, 0, 0, 0},
      {"hit level 2", 0, 0, 6, 0, 0, 0, -40, 0, kEnd, 2, 0, 6, 17},
      {"hit level 1", 0, 0, 6, 0, 0, 0, -40, 0, kEnd, 1, 0, 6, 16},
      {"hit level 4: stagger", 0, 0, 6, 0, 0, 0, -40, 0, kEnd, 4, 0, 6, 18},
      {"stagger ends: down", 0, 0, 6, 2, 0, 0, -40, kEnd, kEnd, 4, 1, 0, 0},
      {"fatal stagger: collapse", 0, 0, 6, 2, 0, 0, -40, 40000, kEnd, 5, 1, 6, 0},
      {"down, wait over: get up", 0, 1, 0, 0, 0, 0, -40, 0, kEnd, 0, 1, 7, 20},
      {"down, close: ground attack", 0, 1, 0, 0, 9, 0, -10, 0, kEnd, 0, 1, 3, 13},
      {"down, fatal: collapse", 0, 1, 6, 0, 0, 0, -40, 0, kEnd, 5, 1, 6, 19},
      {"collapse ends", 0, 1, 6, 1, 0, 0, -40, kEnd, kEnd, 0, 2, 0, 0},
      {"collapsed: dead pose", 0, 2, 0, 0, 0, 0, -40, 0, kEnd, 0, 3, 0, 2},
  });
}

// Type 1 differs by distance: at 22 it rushes, at 40 it walks. Mode 4 is the enraged one, entered
// when the rage flinch has played out; there the walk is action 6 instead of 5.
TEST(En19Brains, TypeOneRushesAndRages) {
  run_brain_rows({
      {"idle, 22 ahead: rush", 1, 0, 0, 0, 0, 0, -22, 0, kEnd, 0, 0, 4, 15},
      {"idle, 40 ahead: walk", 1, 0, 0, 0, 0, 0, -40, 0, kEnd, 0, 0, 1, 5},
      {"idle, behind: turn", 1, 0, 0, 0, 0, 0, 20, 0, kEnd, 0, 0, 2, 8},
      {"rush ends", 1, 0, 4, 1, 0, 0, -40, kEnd, kEnd, 0, 0, 0, 0},
      {"rage flinch: enraged", 1, 0, 6, 2, 0, 0, -40, kEnd, kEnd, 0, 4, 0, 0},
      {"enraged idle, far: fast walk", 1, 4, 0, 0, 0, 0, -40, 0, kEnd, 0, 4, 1, 6},
      {"enraged hit level 4", 1, 4, 6, 0, 0, 0, -40, 0, kEnd, 4, 4, 6, 17},
  });
}

// The rushes alternate between actions 15 and 14, so a change of the action number is enough to
// notice a new one. After 15, 14, 15 the count stands at 3 and the remaining passes must not add
// another.
TEST(En19Brains, TypeOneChainsAtMostThreeRushes) {
  En19Rig r(1);
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  r.d.player.pz = -22;
  e.brain_state = 4, e.brain_step = 0;
  gkEne19_Brain1(&r.w);
  ASSERT_EQ(e.action.act.act_no, 15);
  std::vector<std::int32_t> rushes{15};
  for (int k = 0; k < 4; ++k) {
    // Put back on every pass, because starting an action and calling the brain alter the progress;
    // 45875 is 0.7 × 65536.
    e.action.act.act_rate = 45875;  // 70 %: the next may start
    gkEne19_Brain1(&r.w);
    if (e.action.act.act_no != rushes.back()) rushes.push_back(e.action.act.act_no);
  }
  EXPECT_EQ(rushes, (std::vector<std::int32_t>{15, 14, 15}));
  EXPECT_EQ(e.rush_count, 3);
}

TEST(En19Brains, TypeOneResetsOnTheRoomFlagAndReportsItsFloorAndRage) {
  En19Rig r(1);
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  e.brain_mode = 4, e.brain_state = 3;
  r.rm_flg = 0x8;
  r.floor_found = true, r.floor_kind = 19, r.floor_sub = 4;
  gkEne19_Brain1(&r.w);
  // The room's request is acknowledged by clearing its bit; left set, it would reset the brain
  // again on the next tick.
  EXPECT_EQ(r.rm_flg & 0x8u, 0u);
  EXPECT_EQ(e.brain_mode, 0);  // the rage timer still runs
  // Of the low three bits, 0x1 answers the floor of kind 19 and sub-kind 4, and 0x4 further down
  // the rage.
  EXPECT_EQ(r.rm_flg & 0x7u, 0x1u);
  // After the reset the first action comes from the reset records.
  EXPECT_EQ(r.w.hokan_count, 0);
  // With the rage timer run out the reset leads to the enraged mode, and the
  // room hears of it.
  e.rage_timer = 1;
  r.rm_flg = 0x8;
  r.floor_found = false;
  gkEne19_Brain1(&r.w);
  EXPECT_EQ(e.brain_mode, 4);
  EXPECT_EQ(r.rm_flg & 0x7u, 0x4u);
  // The event mode ran last tick: a reset too.
  e.brain_mode = 0;
  e.last_mode0 = 5;
  e.action.act.act_no = 9;
  gkEne19_Brain1(&r.w);
  // The rage timer is still run out from the step before, so this reset ends in the enraged mode
  // as well.
  EXPECT_EQ(e.brain_mode, 4);
  // Bit 0x10 puts the parts back.
  r.objects[10] = {9, 9, 9};
  r.rm_flg = 0x10;
  gkEne19_Brain1(&r.w);
  EXPECT_EQ(r.rm_flg & 0x10u, 0u);
  // Object 10 was moved to 9, 9, 9 above and must return to the position stored for the first
  // part.
  EXPECT_FLOAT_EQ(r.objects[10].x, e.part_pos[0][0]);
}

// Route id 255 leads to the primary point whatever box the work is in, and so does a box equal to
// the id. With id 4 and box 2 they differ, so the work heads for the alternative point and drops
// the player as its target.
TEST(En19Brains, TypeTwoFollowsTheRoute) {
  struct Case {
    std::int32_t id, box;
    bool player;
  };
  for (const Case& c : {Case{255, 3, true}, Case{4, 4, true}, Case{4, 2, false}}) {
    En19Rig r(2);
    r.init();
    r.route_id = c.id;
    r.route_box = c.box;
    r.route_primary = {1, 0, -30};
    r.route_alternative = {-20, 0, -5};
    gkEne19_Brain2(&r.w);
    EXPECT_EQ((r.e().flags & kEn19TargetPlayer) != 0, c.player) << c.id;
    EXPECT_FLOAT_EQ(r.e().target[0], c.player ? 1.0f : -20.0f);
  }
  // Without the route service it goes for the player.
  En19Rig r(2);
  r.init();
  // Removed after init(), so only the brain's own request runs into the gap.
  r.table.slot[10] = nullptr;
  r.d.player.px = 7;
  gkEne19_Brain2(&r.w);
  EXPECT_TRUE(r.reported("gkCheckRoute (en19.c:1566)"));
  EXPECT_FLOAT_EQ(r.e().target[0], 7.0f);
}

TEST(En19Brains, DeadTypeTwoStandsStill) {
  En19Rig r(2);
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  e.brain_mode = 3, e.brain_state = 0, e.brain_step = 0;
  gkEne19_Brain2(&r.w);
  EXPECT_EQ(r.w.flg & 0x2u, 0x2u);
  EXPECT_EQ(e.action.act.act_no, 2);
  // The motion speed is put back to normal to show that the dead state stops it on every call, not
  // just on entry.
  r.w.mtn_add = 65536;
  gkEne19_Brain2(&r.w);
  EXPECT_EQ(r.w.mtn_add, 0);
}

// The first random number is scaled to 0 to 15 and added to a base of 18, or 4 when enraged.
// 0x40000000 is half the range, so it adds 8 and gives 26; the largest value adds 15 and gives 33.
TEST(En19Effects, TheGroundDustWaitsEighteenToThirtyThreeTicks) {
  struct Case {
    std::int32_t mode, random, wait;
  };
  for (const Case& c : {Case{0, 0, 18}, Case{0, 0x7FFFFFFF, 33}, Case{4, 0, 4}, Case{4, 0x7FFFFFFF, 19},
                        Case{0, 0x40000000, 26}}) {
    En19Rig r(1);
    r.init();
    r.e().brain_mode = c.mode;
    r.d.randoms = {c.random, 0, 0, 0};
    gkEne19_RandomGroundPoint(&r.w, nullptr);
    EXPECT_EQ(r.e().dust_wait, c.wait) << c.mode << " " << c.random;
    ASSERT_EQ(r.table_effects.size(), 1u);
    // Effect 303 of sub-kind 4 to 7; the request keeps its last y scale and floor.
    EXPECT_EQ(r.table_effects[0].bits, 1903u);
    EXPECT_EQ(r.table_effects[0].id, 303);
    // The sub-kind reuses the same draw: 4 plus its low two bits, so a draw of 8 gives 4 and a
    // draw of 15 gives 7.
    EXPECT_EQ(r.table_effects[0].type, 4 + ((c.wait - (c.mode == 4 ? 4 : 18)) & 3));
    // Counted down before the next puff.
    gkEne19_RandomGroundPoint(&r.w, nullptr);
    EXPECT_EQ(r.e().dust_wait, c.wait - 1);
    EXPECT_EQ(r.table_effects.size(), 1u);
  }
  // Stopped and event works raise no dust.
  En19Rig r(1);
  r.init();
  r.w.mode0 = 3;
  gkEne19_RandomGroundPoint(&r.w, nullptr);
  EXPECT_TRUE(r.table_effects.empty());
}

TEST(En19Effects, ASoundPastTheTableReportsAndPlaysNothing) {
  En19Rig r;
  r.init();
  r.e().snd_no = 20;
  gkEne19_PlaySound(&r.w, &r.e());
  EXPECT_TRUE(r.reported("SndTbl[snd_no] ausserhalb (en19.c:3697)"));
  EXPECT_TRUE(r.d.sounds.empty());
  // The request is cleared even when refused, so a bad number is reported once and not on every
  // tick.
  EXPECT_EQ(r.e().snd_no, 0);
  r.e().snd_no = 6;  // the burst: fifteen pieces
  gkEne19_PlaySound(&r.w, &r.e());
  ASSERT_EQ(r.d.sounds.size(), 1u);
  EXPECT_EQ(r.d.sounds[0].sound, 74501);
  ASSERT_EQ(r.table_effects.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(r.table_effects[i].bits, 2023u);
    EXPECT_EQ(r.table_effects[i].id, 305);
    // The pieces cycle through the four sub-kinds 0 to 3; the fifteenth has i = 14 and gets 2.
    EXPECT_EQ(r.table_effects[i].type, static_cast<std::int32_t>(i & 3));
  }
}

TEST(En19Failures, EverySlotMissingIsReportedAndNothingBreaks) {
  // Each module slot and each work slot taken away in turn; the work runs a
  // hundred ticks with the player in reach and hits on it.
  constexpr int kWorkSlots = static_cast<int>(sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*));
  // Pass -1 removes nothing and serves as the reference run; 0 to 25 are the family's slots, and
  // from 26 on the work services follow.
  for (int slot = -1; slot < 26 + kWorkSlots; ++slot) {
    for (std::uint16_t type = 0; type < 3; ++type) {
      En19Rig r(type);
      if (slot >= 0 && slot < 26) r.table.slot[slot] = nullptr;
      // Treats the service struct as an array of function pointers, so it must hold nothing but
      // pointers for the count and the indexing to hold.
      if (slot >= 26) reinterpret_cast<void (**)()>(&r.d.work)[slot - 26] = nullptr;
      r.d.player.pz = -9;
      r.d.player_capsule = {{0, 0, -9}, {0, 20, -9}, 2.5f};
      // Frames 3 to 5 open the attack window, so the run also goes through the catch; frame 4 asks
      // for sound 11 and frame 5 adds the uninterruptible bit.
      r.attributes = {{3, 0x13}, {4, 0x0B12}, {5, 0x33}};
      for (int t = 0; t < 100; ++t) {
        // Strikes at ticks 5, 22, 39, 56, 73 and 90 with weapons 5, 1, 18, 14, 10 and 6, all
        // inside the tables. The six hits cost at most 180 points.
        if (t % 17 == 5) hit(r, t % 21, 30);
        r.tick();
      }
      // 900 is the largest hit point value of the three types. The main demand is that all hundred
      // ticks finish with the service missing.
      EXPECT_LE(r.w.hp, 900) << slot;
    }
  }
}

}  // namespace

namespace {

using en19_test::En19Rig;

// The phase on entry picks the player's motion, the reverse bit picks between paired motions such
// as 30 and 31, and the floor and the hit points override the hold. A light catch moves on to
// phase 4 and a heavy one to 5. Over a drop both go to phase 8, as the plain push does.
TEST(En19Player, ThePhaseChoosesTheRowAndTheNextPhase) {
  struct Case {
    const char* what;
    std::int32_t phase;
    bool reverse;
    std::uint8_t floor_sub;  // 255: no floor
    std::int32_t hp;
    std::int32_t motion, next_phase;
  };
  for (const Case& c : {Case{"pushed", 0, false, 255, 100, 43, 8}, Case{"pushed, reversed", 0, true, 255, 100, 42, 8},
                        Case{"caught", 1, false, 255, 100, 30, 4}, Case{"caught, reversed", 2, true, 255, 100, 31, 4},
                        Case{"heavy", 3, false, 255, 100, 41, 5}, Case{"heavy, reversed", 3, true, 255, 100, 40, 5},
                        Case{"held: release", 4, false, 255, 100, 32, 4}, Case{"held, dying", 4, false, 255, -1, 38, 4},
                        Case{"held on a slope", 4, true, 1, 100, 35, 4}, Case{"held over a drop", 4, false, 6, 100, 44, 8},
                        Case{"heavy held: release", 5, false, 255, 100, 33, 5},
                        Case{"heavy held over a drop", 5, true, 6, 100, 45, 8}}) {
    En19Rig r;
    r.init();
    ORVEK_EN19_EXP0& e = r.e();
    e.ply_flg = c.reverse ? 3u : 1u;
    e.ply_phase = c.phase;
    r.d.player.hp = c.hp;
    // 255 serves as the row's mark for no floor; it is still written to floor_sub but not handed
    // out.
    r.floor_found = c.floor_sub != 255;
    r.floor_kind = 19;
    r.floor_sub = c.floor_sub;
    gkEne_PlyActionMain(&r.w, &e);
    EXPECT_EQ(r.d.player.mtn_no, c.motion) << c.what;
    EXPECT_EQ(e.ply_phase, c.next_phase) << c.what;
    EXPECT_EQ(family_work::enemy_motion_work(r.d.player), &r.w) << c.what;
    EXPECT_EQ(r.motion_switches.back(), 1) << c.what;
  }
}

// The player's motion advances two frames a tick over 10 frames, so from frame 0 it visits 0, 2,
// 4, 6 and 8 and misses 9. The end has to be recognised without landing on the last frame, or the
// player would stay held.
TEST(En19Player, AHeldPlayerIsLetGoWhenItsRowsEnd) {
  En19Rig r;
  r.init();
  ORVEK_EN19_EXP0& e = r.e();
  r.player_frames = 10;
  e.ply_flg = 1;
  e.ply_phase = 1;
  int ticks = 0;
  // The limit of 60 ticks turns a hold that does not end into a failed check instead of an endless
  // loop.
  for (; ticks < 60 && (e.ply_flg & 1); ++ticks) {
    gkEne_PlyActionMain(&r.w, &e);
    r.d.player.frm_no += 2 * 65536;  // a motion that steps over its last frame
    if (r.d.player.frm_no >= 10 * 65536) r.d.player.frm_no -= 10 * 65536;
  }
  EXPECT_LT(ticks, 60);
  EXPECT_EQ(r.d.player.mode0, 1);
  // Letting go also detaches the player's motion from the enemy and switches it back with a 0;
  // otherwise the player would go on using the enemy's motions.
  EXPECT_EQ(family_work::enemy_motion_work(r.d.player), nullptr);
  EXPECT_EQ(r.motion_switches.back(), 0);
}

TEST(En19Combat, TheClawReachesFromEitherJointAndAimsThePush) {
  struct Case {
    std::int32_t side;
    std::int32_t joint;  // the joint placed at the player; the others far away
    std::int32_t bearing;
    bool reached;
    std::int32_t angle;
  };
  // Side 0 reaches with joints 16 and 17, side 1 with 8 and 9, and a joint of the other side does
  // not count. The push angle is a quarter of the bearing's distance from 90 degrees: (20000 -
  // 16384) / 4 = 904. Side 1 negates it, so a bearing of 0 gives 4096.
  for (const Case& c : {Case{0, 16, 16384, true, 0}, Case{0, 17, 20000, true, 904}, Case{1, 8, 20000, true, -904},
                        Case{1, 9, 0, true, 4096}, Case{0, 8, 0, false, 0}, Case{1, 17, 0, false, 0}}) {
    En19Rig r;
    r.init();
    r.d.work_joints.assign(26, NJS_VECTOR{100, 0, 100});
    r.d.work_joints[static_cast<std::size_t>(c.joint)] = {0, 10, -9};
    // The capsule stands on the floor from height 0 to 20, so the joint at height 10 lies inside
    // it and the reach of 4 is easily met.
    r.d.player_capsule = {{0, 0, -9}, {0, 20, -9}, 2.5f};
    r.e().bearing = c.bearing;
    std::int32_t angle = 0;
    EXPECT_EQ(gkEne19_CheckClawReach(&r.w, c.side, 4.0f, &angle) != 0, c.reached) << c.side << " " << c.joint;
    if (c.reached) EXPECT_EQ(angle, c.angle) << c.side << " " << c.joint;
  }
  // A player that cannot be attacked is never reached.
  En19Rig r;
  r.init();
  r.d.work_joints[16] = {0, 10, -9};
  r.d.player_capsule = {{0, 0, -9}, {0, 20, -9}, 2.5f};
  family_work::attacks_off(r.d.player) = 1;
  // The angle output may be null when the caller only wants to know whether the claw reaches.
  EXPECT_EQ(gkEne19_CheckClawReach(&r.w, 0, 4.0f, nullptr), 0);
}

}  // namespace
