// Family 12 on the doubles: start-up, hits and damage, the brain, the
// spits, the effects, the head and the grab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "en12_rig.h"
#include "enemies/en12_support.h"

namespace {

using enemy_test::En12Rig;
using orvek::NJS_VECTOR;

std::int32_t en12t_count(const std::vector<std::string>& reports, const std::string& text) {
  return static_cast<std::int32_t>(std::count(reports.begin(), reports.end(), text));
}

// The console generator's numbers that give u = v exactly.
std::int32_t en12t_draw(double v) { return static_cast<std::int32_t>(v * 2147483648.0); }

void en12t_started(En12Rig& r, ORVEK_ENEMY_WORK* w) {
  gkEne12(w);  // mode0 0: the init
  r.d.work_reports.clear();
}

TEST(En12Init, SetsTheBodyTimersGroundEffectAndShadowOnce) {
  En12Rig r;
  gkEne12(r.w);
  EXPECT_EQ(r.w->hp, 300);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.w->mode2, 1);
  EXPECT_EQ(r.w->flg & 0x7Eu, 0x78u);
  EXPECT_EQ(r.w->wall_r, 3.5f);
  EXPECT_EQ(r.w->wall_h, 3.0f);
  EXPECT_EQ(r.w->lgt[0], 5);
  EXPECT_EQ(r.w->family_232, 5);
  const ORVEK_EN12_EXP& e = r.exp();
  EXPECT_EQ(std::vector<std::int32_t>(e.timer, e.timer + 5), (std::vector<std::int32_t>{30, 120, 0, 0, 60}));
  EXPECT_EQ(e.eff, 10);
  EXPECT_EQ(e.eff_made, 1);
  EXPECT_EQ(e.look_count, 15);  // 16, and the tick's head blend counted it down once
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.requests[0].request.id, 262);
  EXPECT_EQ(r.requests[0].mask, 0x3u);
  EXPECT_EQ(r.flag_clears, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, 0x1}}));
  EXPECT_EQ(r.shadows, 1);
  // A second start-up keeps the ground effect and the shadow.
  r.w->mode0 = 0;
  gkEne12(r.w);
  EXPECT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.shadows, 1);
  EXPECT_TRUE(r.d.work_reports.empty()) << r.d.work_reports.front();
}

TEST(En12Init, ARefusedGroundEffectSilencesBloodAndPuddles) {
  En12Rig r;
  r.refused_requests = 1;
  gkEne12(r.w);
  EXPECT_EQ(r.exp().eff, -2);
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne12_Init: eff[-1] original out-of-bounds"), 1);
  r.requests.clear();
  gkEne12_Blood(r.w, 3);
  const NJS_VECTOR target{0, 0, -10};
  r.line_hit = true;
  gkEne12_FlameLiquid(r.w, &target, 40);
  EXPECT_TRUE(r.requests.empty());
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne12_Blood: exp1 = &eff[-1] (en12:1939)"), 1);
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne12_FlameLiquid: exp1 = &eff[-1] (en12:1815)"), 1);
}

// A hit in the walk: its damage, whether it interrupts the action, and death.
TEST(En12Hits, DamageInterruptsDeathAndWeaponRules) {
  struct Case {
    const char* name;
    std::int32_t weapon, dam, hp;
    std::uint32_t flg2;
    bool protect;
    std::int32_t combo;  // the counter before the hit (weapon 16's rule)
    std::int32_t hp_after;
    std::uint8_t mode0;
  } const cases[] = {
      {"20 does not interrupt", 0, 20, 300, 0, false, 0, 280, 1},
      {"21 does", 0, 21, 300, 0, false, 0, 279, 3},
      {"21 while protected does not", 0, 21, 300, 0, true, 0, 279, 1},
      {"below 0 dies even protected", 0, 21, 20, 0, true, 0, -1, 4},
      {"exactly 0 lives", 0, 20, 20, 0, false, 0, 0, 1},
      {"weapon 16 without its conditions does nothing", 16, 30, 300, 0, false, 0, 300, 1},
      {"weapon 16 with flg2 0x4 hurts", 16, 30, 300, 0x4, false, 0, 270, 3},
      {"weapon 17 without flg2 0x4 hurts but stops", 17, 30, 300, 0, false, 0, 270, 1},
      {"weapon 17 with flg2 0x4 interrupts", 17, 30, 300, 0x4, false, 0, 270, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En12Rig r;
    en12t_started(r, r.w);
    r.w->mode2 = 5;  // a state that does nothing of its own
    r.w->hp = c.hp;
    r.w->wpnr_no = c.weapon;
    r.w->dam[1] = c.dam;
    r.w->flg2 = c.flg2;
    r.w->dm_acc = c.combo;
    if (c.protect) r.w->flg |= 0x400000u;
    r.w->flg |= 0x4u;
    gkEne12_Move(r.w);
    EXPECT_EQ(r.w->hp, c.hp_after);
    EXPECT_EQ(r.w->mode0, c.mode0);
    EXPECT_FALSE(r.w->flg & 0x4u);
    const bool marked = c.weapon == 0 && c.hp_after != c.hp;
    EXPECT_EQ(!r.bursts.empty(), marked);
    if (c.mode0 != 1) EXPECT_EQ(r.w->mode2, 0);
  }
}

TEST(En12Hits, CombinationsAddTheirBonusAndSetTheSide) {
  En12Rig r;
  en12t_started(r, r.w);
  // Weapon 2: threshold 4, +1 per quality 0x10 hit, bonus 20%.
  r.w->wpnr_no = 2;
  r.w->dmflg = 0x10;
  r.w->dvz = 1.0f;  // from behind the facing: its rotated z is >= 0
  std::vector<std::int32_t> damages;
  for (int i = 0; i < 5; ++i) {
    r.w->dam[1] = 10;
    r.w->dm_time = 5;
    ASSERT_EQ(gkEne12_CalcDamage(r.w), 1);
    damages.push_back(r.w->dm_sum);
  }
  EXPECT_EQ(damages, (std::vector<std::int32_t>{10, 10, 10, 12, 10}));
  EXPECT_TRUE(r.w->dmflg & 0x4u);
  r.w->dvz = -1.0f;
  gkEne12_CalcDamage(r.w);
  EXPECT_TRUE(r.w->dmflg & 0x8u);
  EXPECT_FALSE(r.w->dmflg & 0x4u);
  // Bounds.
  r.w->wpnr_no = 21;
  EXPECT_EQ(gkEne12_CalcDamage(r.w), 0);
  r.w->wpnr_no = 0;
  r.d.object_count = 34;
  EXPECT_EQ(gkEne12_CalcDamage(r.w), 0);
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne_CalcDamage(en12): weapon"), 1);
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne_CalcDamage(en12): CombJointTbl bounds"), 1);
}

TEST(En12Hits, ADormantWorkRisesInTheTickOfItsFirstHit) {
  En12Rig r;
  ORVEK_ENEMY_WORK* w = r.add_work(1);
  en12t_started(r, w);
  w->wpnr_no = 0;
  w->dam[1] = 5;
  w->flg |= 0x4u;
  gkEne12(w);
  EXPECT_EQ(w->type, 0);
  EXPECT_EQ(w->mode0, 1);
  EXPECT_EQ(w->mode2, 7);
  EXPECT_EQ(w->mode3, 1);  // the rise ran in the same tick
  EXPECT_EQ(r.flag_sets, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, 0x1}}));
}

// The dormant brain beside the walk state: the walk keeps its step and
// turns after the player instead of starting over every tick.
TEST(En12Hits, ADormantWorkWalksTurningAfterThePlayer) {
  En12Rig r;
  ORVEK_ENEMY_WORK* w = r.add_work(1);
  en12t_started(r, w);
  r.d.player.px = 40.0f;  // to the right of a work facing -z
  r.d.player.pz = 0.0f;
  std::vector<std::int32_t> facings;
  for (int tick = 0; tick < 4; ++tick) {
    gkEne12_Move(w);
    facings.push_back(w->ay);
  }
  EXPECT_EQ(w->mode2, 1);
  EXPECT_EQ(w->mode3, 1);
  EXPECT_EQ(facings[0], 0);  // the walk's first step
  EXPECT_GT(std::abs(facings[3] - facings[1]), 500);
}

TEST(En12Hits, RootTravelOutsideItsTableReportsAndStaysPut) {
  En12Rig r;
  en12t_started(r, r.w);
  for (std::int32_t frame : {kEn12StaggerPoints, kEn12StaggerPoints + 3, 0x8000}) {
    r.w->frm_no = static_cast<std::int32_t>(std::int64_t{frame} * 65536);
    gkEne12_AddNullTrans(r.w, en12_stagger_trans.data(), kEn12StaggerPoints);
    EXPECT_EQ(r.w->px, 0.0f);
    EXPECT_EQ(r.w->pz, 0.0f);
  }
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne_AddNullTrans(en12): table bounds"), 3);
  r.w->frm_no = 0;
  gkEne12_AddNullTrans(r.w, en12_stagger_trans.data(), kEn12StaggerPoints);
  EXPECT_GT(r.w->pz, 0.0f);  // the stagger steps back (+z behind a work facing -z)
}

// The brain at frame 59 of the walk, the player straight ahead.
TEST(En12Brain, PicksByTableAndNeverSpraysAcidUpClose) {
  struct Case {
    float distance;
    double u;
    std::uint8_t mode2;  // 1: no action
  } const cases[] = {
      {30, 0.0, 2},   // index 0 ahead: acid
      {14, 0.0, 1},   // acid closer than 15: nothing
      {30, 0.3, 3},   // index 4: the short spit
      {30, 0.75, 4},  // index 12: the long spit
      {90, 0.0, 1},   // beyond 80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.u);
    En12Rig r;
    en12t_started(r, r.w);
    r.exp().timer[0] = 0;
    r.exp().timer[1] = 0;
    r.d.player.pz = -c.distance;
    r.w->mtn_no = 1;
    r.w->frm_no = 59 * 65536;
    r.w->mode1 = 1;
    r.d.randoms = {en12t_draw(c.u)};
    gkEne12_BR00(r.w);
    EXPECT_EQ(r.w->mode2 == 1 ? 1 : r.w->mode2, c.mode2);
  }
}

TEST(En12Brain, GrabsAPlayerCloseInFront) {
  En12Rig r;
  en12t_started(r, r.w);
  r.d.player.pz = -6.0f;
  gkEne12_BR00(r.w);
  EXPECT_EQ(r.w->mode0, 2);
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
  EXPECT_TRUE(r.d.player.stflg & 0x10000u);
}

// The long spit's reach and its puddles per tick.
TEST(En12Spit, ReachIsClampedAndSetsThePuddleCount) {
  struct Case {
    std::uint8_t player_mode2;
    float player_z;
    std::size_t puddles;
    float reach;
  } const cases[] = {
      {9, -5, 6, 20},    // 5 + 10 ahead: 15, clamped to 20
      {9, -40, 11, 45},  // 50: clamped to 45
      {3, -47.5f, 8, 32.5f},  // 47.5 - 15: int((32.5 - 20) * 0.2 + 6) = 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player_z);
    En12Rig r;
    en12t_started(r, r.w);
    r.d.player.pz = c.player_z;
    r.d.player.ay = 0x8000;  // facing the work: +z ahead of it
    r.d.player.mode2 = c.player_mode2;
    r.w->mode1 = 0;  // as the brain leaves it while an action runs
    r.w->mode2 = 4;
    r.w->mode3 = 0;
    gkEne12_Move(r.w);
    EXPECT_FLOAT_EQ(en12::reach(r.w), c.reach);
    gkEne12_Move(r.w);  // mode3 1: the motion's length
    EXPECT_EQ(r.w->mode3, 2);
    r.line_hit = true;
    r.line_point = {0, 0, -20};
    r.requests.clear();
    r.w->frm_no = 15 * 65536;
    gkEne12_Move(r.w);
    const auto puddles = std::count_if(r.requests.begin(), r.requests.end(),
                                       [](const enemy_test::En12Request& q) { return q.request.id == 265; });
    EXPECT_EQ(static_cast<std::size_t>(puddles), c.puddles);
  }
}

TEST(En12Effects, PutOutTouchesOnlyLiveHandFlamesAndKeepsTheSlots) {
  En12Rig r;
  en12t_started(r, r.w);
  gkEne12_SetFireBintaEffect(r.w, 0);
  ASSERT_EQ(r.exp().fire[0], 11);
  ASSERT_EQ(r.exp().fire[15], 26);
  EXPECT_EQ(r.views[11].timer, 300);
  EXPECT_EQ(r.views[11].timer2, 5);
  EXPECT_EQ(r.views[26].timer2, 1);
  EXPECT_EQ(r.requests[1].mask, 0x17Fu);
  EXPECT_EQ(r.requests[1].owner, r.w);
  EXPECT_EQ(r.requests[1].joint, 8);
  EXPECT_EQ(r.requests[16].joint, 9);
  r.views[12].id = 275;  // the slot now holds another effect
  r.views[13].flg = 0;   // a flame that went out
  gkEne12_SetFireBintaEffect(r.w, 1);
  EXPECT_EQ(r.views[11].mode, 3u);
  EXPECT_EQ(r.views[12].mode, 0u);
  EXPECT_EQ(r.views[13].mode, 0u);
  EXPECT_EQ(r.exp().fire[1], 12);
}

TEST(En12Effects, HostEntryNeedsTheRecord) {
  En12Rig r;
  orvek_en12_set_fire_binta_effect(nullptr, 0);
  ORVEK_ENEMY_WORK bare{};
  bare.svc = &r.d.work;
  orvek_en12_set_fire_binta_effect(&bare, 1);
  EXPECT_EQ(r.d.work_reports, std::vector<std::string>{"gkEne12_SetFireBintaEffect: exp0 fehlt"});
  en12t_started(r, r.w);
  r.hand = {1, 2, 3};
  orvek_en12_set_fire_binta_effect(r.w, 3);
  EXPECT_EQ(r.exp().hand[1], 2.5f);
}

TEST(En12Head, PitchAndYawTowardThePlayerAreClamped) {
  // One tick turns the head 1/16 of the way to its clamped target: 60
  // degrees up (10922 / 16), 30 down (5461 / 16) and 60 to the side,
  // however far the player's head lies beyond.
  struct Case {
    NJS_VECTOR player_head;
    std::int32_t pitch, yaw;
  } const cases[] = {
      {{0, 100, -1}, 682, 0},
      {{0, -100, -1}, 341, 0},
      {{-100, 0, 0.1f}, 0, 682},
  };
  for (const Case& c : cases) {
    En12Rig r;
    en12t_started(r, r.w);
    r.head_angles.clear();
    r.w->flg |= 0x100000u;
    r.d.player_joints.assign(22, c.player_head);
    r.exp().look_count = 1;
    gkEne12_LookPlayaer(r.w);
    ASSERT_EQ(r.head_angles.size(), 1u);
    const auto& a = r.head_angles[0];
    EXPECT_NEAR(std::abs(en12::s16(a[0])), c.pitch, 8);
    EXPECT_NEAR(std::abs(en12::s16(a[1])), c.yaw, 8);
    EXPECT_EQ(r.exp().look_count, 16);
  }
}

TEST(En12Grab, HoldsBurnsByKeyAndRefusesABadSide) {
  En12Rig r;
  en12t_started(r, r.w);
  r.d.player.pz = -6.0f;
  r.w->mode0 = 2;
  r.w->mode1 = r.w->mode2 = r.w->mode3 = 0;
  gkEne12_NG00(r.w);
  EXPECT_EQ(r.d.player.mode0, 6);
  EXPECT_EQ(r.w->mode3, 1);
  EXPECT_EQ(r.w->ct1, 8);
  EXPECT_EQ(r.texture_clears, 1);
  // The draw to the hold point.
  r.w->frm_no = 10 * 65536;
  gkEne12_NG00(r.w);
  EXPECT_EQ(r.w->ct1, 7);
  // A side above 1 skips the hold.
  r.d.player.mode2 = 2;
  gkEne12_NG00(r.w);
  EXPECT_EQ(r.w->ct1, 7);
  EXPECT_EQ(en12t_count(r.d.work_reports, "gkEne12_NG00: player mode2"), 1);
  r.d.player.mode2 = 0;
  // Frame 60 marks the player, 65 darkens it, after it the burns start by key.
  r.w->frm_no = 60 * 65536;
  gkEne12_NG00(r.w);
  EXPECT_TRUE(r.d.player.flg & 0x2u);
  r.w->frm_no = 65 * 65536;
  gkEne12_NG00(r.w);
  EXPECT_EQ(r.player_colours, std::vector<std::uint32_t>{0xFF402020u});
  EXPECT_EQ(r.part_colours.size(), 2u);
  std::vector<std::size_t> per_tick;
  for (int k = 0; k < 8; ++k) {
    r.w->frm_no = (66 + k) * 65536;
    const std::size_t before = r.burns.size();
    gkEne12_NG00(r.w);
    per_tick.push_back(r.burns.size() - before);
  }
  // Rows with keys 0 to 6: 4, 4, 13, 13, 9, 9, 4 of them, none after.
  std::vector<std::size_t> expected(8, 0);
  for (const En12BurnRow& row : en12_burn_tbl) ++expected[static_cast<std::size_t>(row.key)];
  EXPECT_EQ(per_tick, expected);
  EXPECT_EQ(std::accumulate(per_tick.begin(), per_tick.end(), std::size_t{0}), kEn12BurnRows);
  EXPECT_EQ(r.burns[0].joint, 4);
  EXPECT_EQ(r.burns[0].life, 52);
}

// Each slot of the module table taken away in turn: its text, once, and
// nothing else of the step done.
TEST(En12Slots, EachMissingModuleSlotReportsItsText) {
  struct Case {
    int slot;
    const char* text;
    void (*run)(En12Rig&);
  } const cases[] = {
      {0, "gkCheckRoute(en12)",
       [](En12Rig& r) {
         r.line_hit = true;
         const NJS_VECTOR target{0, 0, -20};
         gkEne12_AvoidWall(r.w, &target);
       }},
      {1, "gkEne_GetPartsPos: objP", [](En12Rig& r) { gkEne12_FootStep(r.w, 0); }},
      {2, "gkEne12_LookPlayaer: md2P[5].p[1]", [](En12Rig& r) { gkEne12_LookPlayaer(r.w); }},
      {3, "gkEne12_LookPlayaer: objP/owP setter", [](En12Rig& r) { gkEne12_LookPlayaer(r.w); }},
      {4, "gkCalcFixOffset(en12)",
       [](En12Rig& r) {
         r.w->flg |= 0x40000u;
         r.w->mtn_no = 1;
         gkEne12(r.w);
       }},
      {5, "gkEne12_MV02: obj_a/obj_b",
       [](En12Rig& r) {
         r.w->mode2 = 2;
         r.w->mode3 = 0;
         gkEne12_Move(r.w);
       }},
      {6, "gkCheckFloorEnemy(en12 FootSE)", [](En12Rig& r) { gkEne12_FootStep(r.w, 1); }},
      {7, "gkEne12_Init: rm_flg clear",
       [](En12Rig& r) {
         r.w->mode0 = 0;
         gkEne12_Init(r.w);
       }},
      {8, "gkSetEffectTb(en12 Blood)", [](En12Rig& r) { gkEne12_Blood(r.w, 1); }},
      {9, "eff owner(en12 Acid)", [](En12Rig& r) { gkEne12_Acid(r.w); }},
      {10, "eff owner(en12 FireBinta)", [](En12Rig& r) { gkEne12_SetFireBintaEffect(r.w, 1); }},
      {11, "mdl[2].texP(en12 Acid)", [](En12Rig& r) { gkEne12_Acid(r.w); }},
      {12, "gkEne12_PlayerControl: plp ct1/ayp",
       [](En12Rig& r) {
         r.d.player.mode0 = 6;
         gkEne12_PlayerControl(r.w);
       }},
      {13, "gkEne12_PlayerControl: plp ct1/ayp",
       [](En12Rig& r) {
         r.d.player.mode0 = 6;
         gkEne12_PlayerControl(r.w);
       }},
      {14, "gkEne12_PlayerControl: mnwP",
       [](En12Rig& r) {
         r.d.player.mode0 = 4;
         gkEne12_PlayerControl(r.w);
       }},
      {15, "gkCheckWall(plp, en12)",
       [](En12Rig& r) {
         r.d.player.mode0 = 6;
         gkEne12_PlayerControl(r.w);
       }},
      {16, "gkEne12_NG00: plp txp[0]",
       [](En12Rig& r) {
         r.w->mode0 = 2;
         r.w->mode2 = r.w->mode3 = 0;
         gkEne12_NG00(r.w);
       }},
      {17, "npSetAllMatColor(plp)",
       [](En12Rig& r) {
         r.w->mode0 = 2, r.w->mode2 = 0, r.w->mode3 = 1, r.w->ct0 = 5;
         r.w->frm_no = 65 * 65536;
         gkEne12_NG00(r.w);
       }},
      {18, "npSetAllMatColor(obwp)",
       [](En12Rig& r) {
         r.w->mode0 = 2, r.w->mode2 = 0, r.w->mode3 = 1, r.w->ct0 = 5;
         r.w->frm_no = 65 * 65536;
         gkEne12_NG00(r.w);
       }},
      {19, "gkEne_SetFireEffect(plp)",
       [](En12Rig& r) {
         r.w->mode0 = 2, r.w->mode2 = 0, r.w->mode3 = 1, r.w->ct0 = 5;
         r.w->frm_no = 70 * 65536;
         gkEne12_NG00(r.w);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    En12Rig r;
    en12t_started(r, r.w);
    r.t.slot[c.slot] = nullptr;
    c.run(r);
    EXPECT_EQ(en12t_count(r.d.work_reports, c.text), 1);
  }
}

TEST(En12Slots, AWorkWithoutServicesIsLeftByteForByte) {
  En12Rig r;
  en12t_started(r, r.w);
  ORVEK_ENEMY_WORK copy = *r.w;
  copy.svc = nullptr;
  const ORVEK_ENEMY_WORK before = copy;
  gkEne12(&copy);
  EXPECT_EQ(std::memcmp(&copy, &before, sizeof copy), 0);
}

}  // namespace
