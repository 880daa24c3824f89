// The explosion hit test against enemy works: which works it reaches, where
// the damage lands and what it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bridge/bomb_hit.h"
#include "bridge/enemy_services.h"
#include "fixtures/bare_world.h"

namespace {

using orvek::NJS_VECTOR;

// Joint positions per work, answered through the work's service slots 20
// and 25. A joint listed as NaN x is one the model cannot place.
std::map<const ORVEK_ENEMY_WORK*, std::vector<NJS_VECTOR>> g_joints;

// operator[] enters an empty list for a work not yet in the map, so such a work answers 0 joints.
std::int32_t joint_count(ORVEK_ENEMY_WORK* work) { return static_cast<std::int32_t>(g_joints[work].size()); }

std::int32_t joint_matrix(ORVEK_ENEMY_WORK* work, std::int32_t joint, float* m) {
  const std::vector<NJS_VECTOR>& list = g_joints[work];
  // NaN is the one value unequal to itself, so x != x picks out the joints listed as unplaceable.
  // The bounds test has to come first because list[joint] is unchecked.
  if (joint < 0 || joint >= static_cast<std::int32_t>(list.size()) || list[joint].x != list[joint].x) return 0;
  // Indexes 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this writes the identity; the
  // joint's position then goes in as the translation at 12 to 14.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  m[12] = list[joint].x;
  m[13] = list[joint].y;
  m[14] = list[joint].z;
  return 1;
}

// g_joints is keyed by the addresses of works held inside the fixture object. It is cleared on
// both sides of a test because a later fixture may get the same addresses.
class BombHit : public ::testing::Test {
 protected:
  void SetUp() override {
    services.object_count = joint_count;
    services.control_matrix = joint_matrix;
    g_joints.clear();
  }
  void TearDown() override { g_joints.clear(); }

  // A live, targetable work in slot `slot` standing at (x, 0, z) with an
  // upright hit capsule from y 0 to 2 of radius 0.5.
  ORVEK_ENEMY_WORK& work(std::size_t slot, float x, float z, std::vector<NJS_VECTOR> joints = {{0, 0, 0}}) {
    ORVEK_ENEMY_WORK& w = works[slot];
    // Wipes what an earlier case left in the slot, damage and hit marks included, so a test must
    // set its own fields after work() returns.
    w = {};
    w.flg = 0x21;
    w.px = x;
    w.pz = z;
    w.cap_p0[0] = w.cap_p1[0] = x;
    w.cap_p0[2] = w.cap_p1[2] = z;
    w.cap_p1[1] = 2.0f;
    w.cap_r = 0.5f;
    w.svc = &services;
    g_joints[&w] = std::move(joints);
    bare.world.enemy_table.ene[slot] = &w;
    // The count only grows here, so filling slot 0 after slot 2 keeps it at 3.
    bare.world.enemy_table.ene_n = std::max<std::uint32_t>(bare.world.enemy_table.ene_n, slot + 1);
    return w;
  }

  bool reported(const std::string& text) const { return bare.world.diagnostics.contains(text); }

  fixtures::BareWorld bare;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ENEMY_WORK works[4]{};
};

constexpr orvek::EffectBlast kBlast{0, 1, 0, 4.0f, 50, 20};

TEST_F(BombHit, DamageLandsOnTheNearestJoint) {
  // The contact point of a work at (3, 0, 0) is (3, 1, 0).
  const NJS_VECTOR far{9, 9, 9};
  // A best distance of 0 counts as none found yet. In the last case joint 1 lies on the contact
  // point, distance 0, so joint 2 replaces it although it is 3 away.
  struct Case {
    const char* name;
    std::vector<NJS_VECTOR> joints;
    std::int32_t joint;
  } cases[] = {
      {"no joints", {}, 0},
      {"one joint", {{3, 1, 0}}, 0},
      {"the first measured replaces joint 0", {{3, 1, 0}, far}, 1},
      {"a strictly nearer joint wins", {far, {3, 3, 0}, {3, 2, 0}}, 2},
      {"equal distances keep the lower", {far, {3, 3, 0}, {3, -1, 0}, {3, 1, 2}}, 1},
      {"a best of exactly 0 yields to the later", {far, {3, 1, 0}, {3, 1, 0}}, 2},
      {"even to a farther one", {far, {3, 1, 0}, {3, 4, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORVEK_ENEMY_WORK& w = work(0, 3, 0, c.joints);
    orvek::gkCheckBombAtari(bare.world, kBlast);
    EXPECT_EQ(w.djnt_no, c.joint);
    // The work's position is sqrt(10) = 3.16 from the centre, past the half radius of 2, hence 20.
    // Going through the 64 entries shows that no second joint was charged.
    for (std::int32_t j = 0; j < 64; ++j) EXPECT_EQ(w.dam[j], j == c.joint ? 20 : 0) << j;
  }
}

TEST_F(BombHit, NearAndFarDamageByTheWorksDistanceFromTheCentre) {
  struct Case {
    float x;
    std::int32_t damage;
    std::uint32_t flag;
  } cases[] = {
      {1.0f, 50, 0x10},
      {1.99f, 50, 0x10},
      {2.0f, 20, 0x20},  // exactly half the radius is far
      {4.0f, 20, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The position lies level with the centre so its distance is exactly x.
    ORVEK_ENEMY_WORK& w = work(0, c.x, 0);
    // Left at 0, the 1.99 case would measure sqrt(1.99 * 1.99 + 1) = 2.23 and count as far.
    w.py = 1.0f;
    // A starting value shows that damage is added, not stored: the near cases end at 57, the far
    // ones at 27.
    w.dam[0] = 7;
    orvek::gkCheckBombAtari(bare.world, kBlast);
    EXPECT_EQ(w.dam[0], 7 + c.damage);
    EXPECT_EQ(w.dmflg, c.flag);
    // 0x25 is the starting 0x21 with the hit mark 0x4 added.
    EXPECT_EQ(w.flg, 0x25u);
    EXPECT_EQ(w.flg2, 0x200u);
    // The time is 20 for near hits as well, so it does not follow the damage.
    EXPECT_EQ(w.dm_time, 20);
  }
}

TEST_F(BombHit, HitPointDirectionAndAngle) {
  // Angles from numpy: trunc(arctan2(-dx, -dz) * 10430.381) in float32 with
  // d = contact - centre; the contact lies level with the centre.
  struct Case {
    NJS_VECTOR centre;
    float x, z;
    // A full turn is 65536 units. For the first case d = (3, 0, 0), and arctan2(-3, 0) is minus a
    // quarter turn, -16384.
    std::int32_t angle;
  } cases[] = {
      {{0, 1, 0}, 3, 0, -16384},    {{0, 1, 0}, -2, 2, 24576},     {{1, 1, 1}, 1, -3, 0},
      {{0, 1, 0}, 0.5f, 2.5f, -30709}, {{0, 1, 0}, -1.5f, -0.25f, 14661},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    ORVEK_ENEMY_WORK& w = work(0, c.x, c.z);
    // Radius 5 reaches the farthest case, whose contact (1, 1, -3) is 4 from its centre (1, 1, 1).
    orvek::gkCheckBombAtari(bare.world, {c.centre.x, c.centre.y, c.centre.z, 5.0f, 1, 1});
    EXPECT_EQ(w.dax, 0);
    EXPECT_EQ(w.day, c.angle);
    EXPECT_FLOAT_EQ(w.dpx, c.x);
    EXPECT_FLOAT_EQ(w.dpy, 1.0f);
    EXPECT_FLOAT_EQ(w.dpz, c.z);
    // The direction runs from the centre to the contact and keeps its length: 3 in the first case,
    // not 1.
    EXPECT_FLOAT_EQ(w.dvx, c.x - c.centre.x);
    EXPECT_FLOAT_EQ(w.dvy, 0.0f);
    EXPECT_FLOAT_EQ(w.dvz, c.z - c.centre.z);
  }
}

TEST_F(BombHit, WorksTheBlastDoesNotReachAreLeftAlone) {
  ORVEK_ENEMY_WORK parent{};
  parent.stflg = 0x1000000;
  struct Case {
    const char* name;
    std::uint32_t flg;
    std::uint32_t stflg;
    ORVEK_ENEMY_WORK* parent;
    float x;
  } cases[] = {
      {"not live", 0x20, 0, nullptr, 1},
      {"not targetable", 0x1, 0, nullptr, 1},
      {"dead", 0x23, 0, nullptr, 1},
      {"away", 0x21, 0x1000000, nullptr, 1},
      {"parent away", 0xA1, 0, &parent, 1},
      {"out of reach", 0x21, 0, nullptr, 4.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORVEK_ENEMY_WORK& w = work(0, c.x, 0);
    // Apart from the last, the cases stand at x = 1, where a work with flg 0x21 is hit, so the
    // changed fields alone must keep the blast off. 4.6 lies just past the blast radius 4 plus the
    // capsule radius 0.5.
    w.flg = c.flg;
    w.stflg = c.stflg;
    w.lkwkp = c.parent;
    const ORVEK_ENEMY_WORK before = w;
    orvek::gkCheckBombAtari(bare.world, kBlast);
    // Comparing the whole work catches a write to any field, not just to the damage.
    EXPECT_EQ(std::memcmp(&w, &before, sizeof w), 0);
  }
  EXPECT_TRUE(bare.world.diagnostics.empty());
}

TEST_F(BombHit, AWallBetweenContactAndCentreStopsTheHit) {
  ORVEK_ENEMY_WORK& w = work(0, 3, 0);
  orvek::CollisionWall box;
  box.flags = orvek::kWallActive;
  box.shape = orvek::kWallBox;
  // The box stands at x = 1, between the centre at x = 0 and the contact at x = 3.
  box.x = 1.0f;
  box.y = -1.0f;
  box.z = -5.0f;
  box.width = 0.5f;
  box.height = 10.0f;
  box.depth = 10.0f;
  bare.world.room_walls = {box};
  orvek::gkCheckBombAtari(bare.world, kBlast);
  // The missing 0x4 shows that the wall is tested before the work is marked.
  EXPECT_EQ(w.flg, 0x21u);
  EXPECT_EQ(w.flg2, 0u);
  EXPECT_EQ(w.dmflg, 0u);
  EXPECT_EQ(w.dam[0], 0);

  // A pure wall is not solid for the blast.
  bare.world.room_walls[0].shape = orvek::kWallBoxWall;
  orvek::gkCheckBombAtari(bare.world, kBlast);
  EXPECT_EQ(w.flg, 0x25u);
  EXPECT_EQ(w.dam[0], 20);
}

TEST_F(BombHit, WorksThatCannotBeFinishedAreReportedAndTheOthersStillHit) {
  const NJS_VECTOR nowhere{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  // Joint 64 lies on the contact of a work at x = 1 and comes last, so it wins the search, but dam
  // ends at index 63.
  std::vector<NJS_VECTOR> many(65, NJS_VECTOR{9, 9, 9});
  many[64] = {1, 1, 0};
  struct Case {
    const char* text;
    // Applied after work(), which would otherwise reset the change.
    void (*spoil)(ORVEK_ENEMY_WORK& w);
    std::vector<NJS_VECTOR> joints;
    bool marked;  // the hit marks come before the joint search
  } cases[] = {
      {"gkCheckBombAtari: flg 0x80 ohne lkwkp (weapon:1423)", [](ORVEK_ENEMY_WORK& w) { w.flg |= 0x80; },
       {{0, 0, 0}}, false},
      {"gkCheckBombAtari: mlwP->owP ohne Gelenkbesitzer (weapon:1459)",
       [](ORVEK_ENEMY_WORK& w) { w.svc = nullptr; }, {{0, 0, 0}}, true},
      {"gkCheckBombAtari: owP[j] ausserhalb des Modellbaums (weapon:1461)", [](ORVEK_ENEMY_WORK&) {},
       {{0, 0, 0}, {1, 1, 0}, nowhere}, true},
      {"gkCheckBombAtari: dam[kno] ausserhalb dam[64]", [](ORVEK_ENEMY_WORK&) {}, many, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bare.world.diagnostics.clear();
    ORVEK_ENEMY_WORK& bad = work(0, 1, 0, c.joints);
    c.spoil(bad);
    // Slot 2 lies behind the bad work in the table, so giving up the scan at slot 0 would leave
    // this one unhurt.
    ORVEK_ENEMY_WORK& good = work(2, -1, 0);
    orvek::gkCheckBombAtari(bare.world, kBlast);
    EXPECT_TRUE(reported(c.text));
    EXPECT_EQ(bare.world.diagnostics.size(), 1u);
    EXPECT_EQ((bad.flg & 0x4) != 0, c.marked);
    for (std::int32_t j = 0; j < 64; ++j) EXPECT_EQ(bad.dam[j], 0);
    // dmflg stays 0 even where 0x4 is set, so it is written only once the joint search has
    // succeeded.
    EXPECT_EQ(bad.dmflg, 0u);
    EXPECT_EQ(good.dam[0], 50);
  }
}

TEST_F(BombHit, OnlyTheLiveCountOfTheTableIsScanned) {
  ORVEK_ENEMY_WORK& w = work(1, 1, 0);
  // Lowers the count of 2 that work() set, leaving slot 1 filled but outside the live part.
  bare.world.enemy_table.ene_n = 1;
  orvek::gkCheckBombAtari(bare.world, kBlast);
  EXPECT_EQ(w.flg, 0x21u);
  bare.world.enemy_table.ene_n = 1000;  // beyond the table: bounded by its 128 slots
  orvek::gkCheckBombAtari(bare.world, kBlast);
  EXPECT_EQ(w.flg, 0x25u);
}

}  // namespace
