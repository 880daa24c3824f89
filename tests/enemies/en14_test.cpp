/*
 * Drives gkEne14 and its tail, head, hit, acid and move routines against doubles and checks what
 * they leave in the work and what they ask of their services. A rig owns the service double, the
 * module table and the works; its slots write each request into the rig's containers, and a test
 * sets the answers there before the call. In these tests the first gkEne14 call on a work performs
 * its setup, so the other routines are called after it. The slots reach the rig through one static
 * pointer, so two rigs must not be alive at once.
 */
#include "enemies/en14.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "bridge/orvek_wall.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Erases a function's signature so that it fits a table slot. Whoever calls the slot has to cast
// it back to the exact same signature, since calling through another function type is undefined.
// The unary plus at the call sites turns a captureless lambda into a plain function pointer;
// without it F could not be deduced.
template <typename F>
void (*as_slot(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

// Family 14 on the doubles: the work's table of service_double.h with 22
// joints, and a module table whose slots record what they are handed.
struct En14Rig {
  // The slots are plain functions and can't capture, so they find their rig here. The constructor
  // sets it and the destructor nulls it, so a slot called outside a rig's lifetime would
  // dereference null.
  static inline En14Rig* current = nullptr;
  static En14Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN14_SERVICES table{};
  // A deque because emplace_back leaves the addresses of earlier elements unchanged; w, d.list and
  // links between works hold raw pointers into it.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;
  std::map<std::int32_t, std::array<std::int32_t, 3>> angles;  // slot 1
  std::map<std::int32_t, std::array<std::int32_t, 3>> node_angles;  // slot 0 answers
  std::map<std::int32_t, std::uint32_t> node_flags;            // slot 3
  std::int32_t morphs = 0;                                     // slot 5
  ORVEK_WALL area{};                                           // slot 6
  std::int32_t area_result = 0;
  std::int32_t effect_found = 0;                               // slot 7
  NJS_VECTOR effect_at{}, effect_last{};                       // slot 8
  std::deque<std::int32_t> allocs;                             // slot 9 answers; 3 when empty
  struct Launch {
    std::int32_t slot;
    NJS_VECTOR from, velocity;
    std::int32_t kind;
  };
  std::vector<Launch> launches;                                // slot 10
  std::vector<float> scales;                                   // slot 9's scales
  std::int32_t gm_mode = 3;                                    // slot 11
  NJS_VECTOR player_joint{0, 0, 0};                            // work slot 51
  std::vector<std::pair<const void*, float>> shadows;

  static const ORVEK_EN14_SERVICES* getter() { return &rig().table; }

  En14Rig() {
    // Set before the getter is registered below, because the getter dereferences it.
    current = this;
    d.serve_family_rig(sizeof(ORVEK_EN14_WORK));
    d.work_joints.assign(22, NJS_VECTOR{});
    // Joints 0 to 10 sit at y 100 and each later one hangs 2.5 lower: joint 11 at 97.5, joint 21
    // at 100 - 2.5 * 11 = 72.5. That gives the eleven segment lengths of 2.5 which the init test
    // expects in seg_len.
    for (int i = 0; i < 22; ++i) d.work_joints[i] = {0, 100.0f - 2.5f * static_cast<float>(std::max(0, i - 10)), 0};
    // Has to match the 22 joints assigned above; gkEne14_HitMark answers -1 when the count is 23.
    d.object_count = 22;
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 40; };
    d.work.effect_slot_start = [](const std::uint8_t* chain, void*, std::int32_t, float a, float, float) {
      rig().shadows.emplace_back(chain, a);
      return 5;
    };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    // Ignores the node and the offset, so a test places the looked-at point through player_joint
    // alone.
    d.work.player_node_point = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = rig().player_joint;
      return 1;
    };
    // The position pointer may be null, the angle pointer may not. A node without an entry in
    // node_angles answers three zeros.
    table.slot[0] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
      if (p) *p = {};
      const auto it = rig().node_angles.find(n);
      for (int k = 0; k < 3; ++k) a[k] = it == rig().node_angles.end() ? 0 : it->second[k];
      return 1;
    });
    table.slot[1] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n, const std::int32_t* a) -> std::int32_t {
      rig().angles[n] = {a[0], a[1], a[2]};
      return 1;
    });
    table.slot[2] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    });
    // Only the bits in the mask change and the rest keep their value: with flags 5, mask 3 and
    // value 2 the result is 4 | 2 = 6. A node seen for the first time starts at 0.
    table.slot[3] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n, std::uint32_t mask, std::uint32_t value) {
      rig().node_flags[n] = (rig().node_flags[n] & ~mask) | (value & mask);
      return 1;
    });
    table.slot[4] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, const float*) { return 1; });
    table.slot[5] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { ++rig().morphs; });
    table.slot[6] = as_slot(+[](std::int32_t, float, float, ORVEK_WALL* out) {
      *out = rig().area;
      return rig().area_result;
    });
    table.slot[7] = as_slot(+[](std::int32_t* out) {
      *out = rig().effect_found;
      return 1;
    });
    table.slot[8] = as_slot(+[](std::int32_t, NJS_VECTOR* at, NJS_VECTOR* last) {
      *at = rig().effect_at;
      *last = rig().effect_last;
      return 1;
    });
    // Hands out the queued answers in order and falls back to 3 once they run out, so a test
    // queues only the answers it cares about.
    table.slot[9] = as_slot(+[](std::int32_t, std::int32_t, const NJS_VECTOR*, float scale) {
      rig().scales.push_back(scale);
      if (rig().allocs.empty()) return 3;
      const std::int32_t a = rig().allocs.front();
      rig().allocs.pop_front();
      return a;
    });
    // The velocity arrives as three integer words that carry float bits. Copying the bytes
    // restores the floats, where a numeric conversion would change the values.
    table.slot[10] = as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t slot, const NJS_VECTOR* from, const std::int32_t* v,
                                 std::int32_t kind) {
      NJS_VECTOR velocity;
      std::memcpy(&velocity, v, sizeof velocity);
      rig().launches.push_back({slot, *from, velocity, kind});
    });
    table.slot[11] = as_slot(+[](std::int32_t* out) {
      *out = rig().gm_mode;
      return 1;
    });
    orvek_en14_set_services(&En14Rig::getter);
    w = add_work(14, 1);
  }
  ~En14Rig() {
    // Takes the getter out before the rig goes, as it would otherwise return the address of a
    // table that no longer exists.
    orvek_en14_set_services(nullptr);
    current = nullptr;
  }
  // Puts a live work (flg bit 0x1) at the end of d.list. The constructor adds w first, so works
  // added by a test come after it in the list.
  ORVEK_ENEMY_WORK* add_work(std::uint16_t id, std::uint16_t type) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->type = type;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }
  // Needs a non-null exp0, so it is used only after gkEne14 has run on the work.
  ORVEK_EN14_WORK& e() { return *static_cast<ORVEK_EN14_WORK*>(w->exp0); }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
};

TEST(En14Init, TypeZeroLinksToTheFirstLiveHatchCreatureAndTypeOneCastsItsShadow) {
  {
    En14Rig r;
    ORVEK_ENEMY_WORK* dead = r.add_work(13, 0);
    // Without bit 0x1 this work must be passed over although it comes first in the list and has
    // the matching id.
    dead->flg = 0;
    ORVEK_ENEMY_WORK* creature = r.add_work(13, 0);
    creature->px = 10, creature->py = 20, creature->pz = 30, creature->ay = 0x1234;
    r.w->type = 0;
    r.w->px = -5;
    r.d.current_slot = 3;
    gkEne14(r.w);
    EXPECT_EQ(r.w->lkwkp, creature);
    EXPECT_EQ(r.w->px, 10.0f);
    EXPECT_EQ(r.w->pz, 30.0f);
    EXPECT_EQ(r.w->ay, 0x1234);
    EXPECT_EQ(r.w->flg & 0x10u, 0u);
    EXPECT_NE(r.w->stflg & 0x8u, 0u);
    EXPECT_TRUE(r.shadows.empty());
    EXPECT_EQ(r.w->hp, 400);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode2, 0);
  }
  {
    En14Rig r;
    r.w->type = 0;
    // With no family 13 work in the list there is nothing to take a position from, so these values
    // must survive the init.
    r.w->px = -5, r.w->pz = 7;
    r.d.current_slot = 1;
    gkEne14(r.w);
    EXPECT_TRUE(r.said("gkEne14_Init: ene-Slot fehlt"));
    EXPECT_EQ(r.w->lkwkp, nullptr);
    EXPECT_EQ(r.w->px, -5.0f);
    EXPECT_EQ(r.w->pz, 7.0f);
  }
  {
    En14Rig r;
    gkEne14(r.w);
    ASSERT_EQ(r.shadows.size(), 1u);
    EXPECT_EQ(r.shadows[0].second, 6.0f);
    EXPECT_NE(r.w->flg & 0x800u, 0u);
    EXPECT_EQ(r.w->stflg & 0x8u, 0u);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_EQ(r.w->mode2, 4);
    EXPECT_EQ(r.w->mtn_no, 5);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(r.e().seg_len[i], 2.5f);
  }
}

TEST(En14Tail, SegmentsStayTwoAndAHalfAndTheAnglesKeepTheirClampsOverRandomMotion) {
  En14Rig r;
  gkEne14(r.w);
  ASSERT_NE(r.w->exp0, nullptr);
  // Drops what the setup reported, so the check after the loop sees reports from the tail swings
  // alone.
  r.d.work_reports.clear();
  std::mt19937 gen(14);
  std::uniform_real_distribution<float> jump(-6.0f, 6.0f);
  for (int step = 0; step < 1000; ++step) {
    // The offsets add up over the steps because the joints are never put back. The tail therefore
    // has to keep its lengths on a chain that is stretched further and further apart.
    for (int i = 11; i < 22; ++i)
      r.d.work_joints[i] = {r.d.work_joints[i].x + jump(gen), r.d.work_joints[i].y + jump(gen),
                            r.d.work_joints[i].z + jump(gen)};
    for (int i = 11; i <= 20; ++i) r.node_angles[i] = {static_cast<std::int32_t>(gen() % 4000) - 2000, 0, 0};
    // Emptied on each step so that the count of ten proves this swing wrote ten different nodes,
    // not that an earlier one did.
    r.angles.clear();
    gkEne14_TailSwing(r.w, &r.table);
    for (int i = 1; i < 11; ++i) {
      const float* a = r.e().tail_pos[i - 1];
      const float* b = r.e().tail_pos[i];
      const double l = std::sqrt(double(b[0] - a[0]) * (b[0] - a[0]) + double(b[1] - a[1]) * (b[1] - a[1]) +
                                 double(b[2] - a[2]) * (b[2] - a[2]));
      ASSERT_NEAR(l, 2.5, 1e-4) << step << " " << i;
    }
    ASSERT_EQ(r.angles.size(), 10u);
    for (const auto& [node, a] : r.angles) {
      ASSERT_GE(a[0], -1820);
      ASSERT_LE(a[0], 5461);
      ASSERT_EQ(a[1], 0);
      ASSERT_GE(a[2], -1820);
      ASSERT_LE(a[2], 1820);
    }
  }
  for (const auto& t : r.d.work_reports) ADD_FAILURE() << t;
}

TEST(En14Head, PitchIsClampedAboveAndBelow) {
  struct Case {
    float player_y;
    std::int32_t limit;
  };
  // The player point lies almost straight above or below, far past either limit, so the result
  // shows the clamp itself. The limits differ by direction, and the absolute value leaves the sign
  // untested.
  for (const Case c : {Case{1000.0f, 10922}, Case{-1000.0f, 5461}}) {
    En14Rig r;
    gkEne14(r.w);
    r.e().look_blend = 0;
    r.w->flg |= 0x100000;
    r.player_joint = {0.0f, c.player_y, -1.0f};
    gkEne14_LookPlayaer(r.w, &r.table);
    // Checked before the lookup, because operator[] on the map would insert a zero entry for a
    // missing node.
    ASSERT_EQ(r.angles.count(6), 1u);
    EXPECT_NEAR(std::abs(r.angles[6][0]), c.limit, 4) << c.player_y;
    EXPECT_EQ(r.node_flags[6], 2u);
  }
}

TEST(En14HitMark, WeaponTwoReachesItsThresholdAfterFourCountsAndAddsEightHundredPercent) {
  En14Rig r;
  gkEne14(r.w);
  r.d.object_count = 22;
  std::vector<std::int32_t> dealt;
  for (int hit = 0; hit < 5; ++hit) {
    r.w->wpnr_no = 2;
    r.w->dmflg = 0x10;
    r.w->djnt_no = 3;
    r.w->dam[3] = 10;
    dealt.push_back(gkEne14_HitMark(r.w));
    r.w->dam[3] = 0;
  }
  // The fourth hit reaches the threshold and adds 800 percent of 10, so it deals 10 + 80 = 90. The
  // fifth is back at 10, which shows that the count starts again. The sum 10 + 10 + 10 + 90 + 10
  // is the 130 taken from 400.
  EXPECT_EQ(dealt, (std::vector<std::int32_t>{10, 10, 10, 90, 10}));
  EXPECT_EQ(r.w->hp, 400 - 130);
}

TEST(En14HitMark, OutsideGameModeThreeOnlyWeaponEighteenKills) {
  for (std::int32_t weapon : {0, 2, 3, 8, 12, 14, 15, 17, 18, 19, 20}) {
    SCOPED_TRACE(weapon);
    En14Rig r;
    gkEne14(r.w);
    r.gm_mode = 1;
    r.w->hp = 0;
    r.d.player.link_flag = 1;
    r.d.player.link_work = r.w;
    r.w->wpnr_no = weapon;
    r.w->djnt_no = 12;
    r.w->dam[12] = 500;
    // The damage is still returned in full while hp stays at 0, so the return value alone doesn't
    // tell whether hp was reduced. Weapon 18 differs only in setting flag 0x2 and clearing the
    // player's link.
    EXPECT_EQ(gkEne14_HitMark(r.w), 500);
    EXPECT_EQ(r.w->hp, 0);
    EXPECT_EQ((r.w->flg & 0x2u) != 0, weapon == 18);
    EXPECT_EQ(r.d.player.link_work == nullptr, weapon == 18);
  }
  En14Rig r;
  gkEne14(r.w);
  r.gm_mode = 3;
  // Weapon 3, which did not kill in mode 1 above, does so here: 5 - 6 leaves -1, and the work goes
  // to mode0 4 with flag 0x2 set.
  r.w->hp = 5;
  r.w->wpnr_no = 3;
  r.w->djnt_no = 1;
  r.w->dam[1] = 6;
  gkEne14_HitMark(r.w);
  EXPECT_EQ(r.w->hp, -1);
  EXPECT_NE(r.w->flg & 0x2u, 0u);
  EXPECT_EQ(r.w->mode0, 4);
}

TEST(En14HitMark, BadWeaponOrJointReportsAndAnswersMinusOne) {
  En14Rig r;
  gkEne14(r.w);
  r.w->wpnr_no = 21;
  EXPECT_EQ(gkEne14_HitMark(r.w), -1);
  // Each step puts the previous bad value right before it breaks the next one, so the three calls
  // reach three different reports. Joint 22 is the first index past the 22 joints.
  r.w->wpnr_no = 3;
  r.w->djnt_no = 22;
  EXPECT_EQ(gkEne14_HitMark(r.w), -1);
  r.d.object_count = 23;
  r.w->djnt_no = 1;
  EXPECT_EQ(gkEne14_HitMark(r.w), -1);
  EXPECT_TRUE(r.said("gkEne14_HitMark: Waffenindex"));
  EXPECT_TRUE(r.said("gkEne14_HitMark: BloodTbl-Gelenkindex"));
  EXPECT_TRUE(r.said("gkEne14_HitMark: CombJointTbl-Knotenzahl"));
}

TEST(En14Acid, EachMissingServiceReportsItsTextOnceAndLeavesTheWorkAsItWas) {
  struct Case {
    const char* text;
    void (*take)(En14Rig&);
  };
  const Case cases[] = {
      {"gkEne14: Spielerbesitzer", [](En14Rig& r) { r.d.work.player_get = nullptr; }},
      {"gkEne14: mlwP->owP Gelenkmatrix", [](En14Rig& r) { r.d.work.control_matrix = nullptr; }},
      {"gkEne14: gemeinsamer rand", [](En14Rig& r) { r.d.work.random = nullptr; }},
      {"gkEne14_Acid: Eff256/SetEffectTb", [](En14Rig& r) { r.table.slot[9] = nullptr; }},
      {"gkEne14_Acid: Eff256/SetEffectTb", [](En14Rig& r) { r.table.slot[10] = nullptr; }},
      {"gkEne14_Acid: nichtendliche Flugzeit", [](En14Rig& r) { r.d.player.py = 500.0f; }},
      {"gkEne14_Acid: Eff256-Allokator", [](En14Rig& r) { r.allocs = {-2}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    En14Rig r;
    gkEne14(r.w);
    r.d.work_reports.clear();
    // Taken away only after the setup, so that gkEne14 still runs with full services and the
    // report comes from the acid call.
    c.take(r);
    ORVEK_ENEMY_WORK before = *r.w;
    gkEne14_Acid(r.w, &r.table, 1);
    // Comparing the whole list also fails on a second report, not just on a missing one.
    EXPECT_EQ(r.d.work_reports, std::vector<std::string>{c.text});
    EXPECT_EQ(std::memcmp(&before, r.w, sizeof before), 0);
    EXPECT_TRUE(r.launches.empty());
  }
  // A work without a table reports nothing and stays as it is.
  En14Rig r;
  r.w->svc = nullptr;
  r.w->mode0 = 1;
  ORVEK_ENEMY_WORK before = *r.w;
  gkEne14(r.w);
  gkEne14_Acid(r.w, &r.table, 1);
  EXPECT_TRUE(r.d.work_reports.empty());
  EXPECT_EQ(std::memcmp(&before, r.w, sizeof before), 0);
}

TEST(En14Acid, TypeZeroSpitsFourDropsAndASkippedSlotLaunchesNothing) {
  En14Rig r;
  r.w->type = 0;
  r.add_work(13, 0);
  r.d.current_slot = 2;
  gkEne14(r.w);
  // The -1 skips just its own drop: the slots launched are 3, 4 and 5, so the second launch has
  // slot 4. The value -2 in the test above is reported instead.
  r.allocs = {3, -1, 4, 5};
  gkEne14_Acid(r.w, &r.table, 0);
  ASSERT_EQ(r.launches.size(), 3u);
  EXPECT_EQ(r.launches[1].slot, 4);
  for (const auto& l : r.launches) {
    EXPECT_EQ(l.kind, 0);
    EXPECT_GE(l.velocity.y, 0.0f);
  }
}

TEST(En14Moves, TheRepositionPicksATargetAroundThePlayerOnAnAreaOfTypeFourteen) {
  En14Rig r;
  gkEne14(r.w);
  r.w->py = 130.0f;
  r.area_result = 1;
  r.area.kind = 14;
  r.area.x = 50.0f;
  // Puts the player at the origin, so the length of the target's x and z below is its distance
  // from the player.
  r.d.player = {};
  gkEne14_MoveMode(r.w, &r.table);  // mode3 0: motion 6
  EXPECT_EQ(r.w->mtn_no, 6);
  EXPECT_EQ(r.w->mode3, 1);
  // Fixed draws make the chosen target repeatable; the expected ct1, distance and height below
  // belong to these four values.
  r.d.randoms = {0x60000000, 0, 0x40000000, 0x40000000};
  gkEne14_MoveMode(r.w, &r.table);
  EXPECT_EQ(r.w->mode3, 2);
  EXPECT_EQ(r.w->ct1, 35);
  EXPECT_EQ(r.w->mtn_no, 15);  // higher than the player + 55
  const float tx = family_work::tgt(*r.w, 0), ty = family_work::tgt(*r.w, 1), tz = family_work::tgt(*r.w, 2);
  EXPECT_NEAR(std::hypot(tx, tz), 55.0f, 1e-3f);
  EXPECT_NEAR(ty, 35.0f, 1e-4f);
  const float x0 = r.w->px, y0 = r.w->py;
  // The third call starts the actual travel, and one call may cover at most 2.5 units. pz enters
  // the distance without a start value, so the check relies on the work still standing at z 0
  // beforehand.
  gkEne14_MoveMode(r.w, &r.table);
  const float moved = std::hypot(r.w->px - x0, r.w->py - y0, r.w->pz);
  EXPECT_GT(moved, 0.0f);
  EXPECT_LE(moved, 2.5f + 1e-4f);
}

}  // namespace
