// The characters' shadows on a bare World: effect 1 under an actor's joint
// and effect 258 following its owner, with their reports.
#include <gtest/gtest.h>

#include "effects/world_effect_programs.h"
#include "fixtures/bare_world.h"
#include "world/world.h"

namespace {

using namespace orvek;

// A bare World with actor 0 (an enemy work, joint 1 at (50, 20, -30)) and
// a shadow work of `id` in slot 0 linked to it.
struct GroundMarkWorld {
  fixtures::BareWorld bare;
  World& world = bare.world;
  WorldEntity& actor = world.entity(kEntityCharacter, 0);

  explicit GroundMarkWorld(std::int32_t id) {
    actor.has_enemy_work = 1;
    actor.enemy_work.flg = 1;
    actor.enemy_work.ay = 0x1000;
    actor.node_matrices.resize(2);
    for (BoneMatrix& m : actor.node_matrices) m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    actor.node_matrices[1].m[12] = 50, actor.node_matrices[1].m[13] = 20, actor.node_matrices[1].m[14] = -30;
    world.eff.resize(1);
    EffectSprite& w = mark();
    w.id = id;
    w.flg = 0x240081;
    w.type = 1;
    w.lkono = 1;
    w.lkwkp = &actor.enemy_work;
  }
  EffectSprite& mark() { return world.eff[0].sprite; }
  std::uint8_t shown() const { return world.eff[0].slot_bytes[kSlotRanThisTick]; }
};

TEST(GroundMark, FollowsTheActorsJointAndHidesAndEndsWithIt) {
  GroundMarkWorld g(1);
  gkEff001(g.world, 0);  // the first frame only starts it
  EXPECT_EQ(g.shown(), 0);
  EXPECT_EQ(g.mark().mode0, 1);
  gkEff001(g.world, 0);
  EXPECT_EQ(g.shown(), 1);
  EXPECT_FLOAT_EQ(g.mark().px, 50.0f);
  EXPECT_FLOAT_EQ(g.mark().pz, -30.0f);
  EXPECT_EQ(g.mark().ay, 0x1000);
  g.actor.enemy_work.stflg = 0x8;  // the owner is not shown
  gkEff001(g.world, 0);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_NE(g.mark().flg & 0x1000000u, 0u);
  g.actor.enemy_work.flg = 0;  // the owner is gone
  gkEff001(g.world, 0);
  EXPECT_EQ(g.mark().flg, 0u);
}

TEST(GroundMark, ReportsAnOwnerOrJointItCannotFind) {
  GroundMarkWorld g(1);
  g.mark().mode0 = 1;
  g.mark().lkono = 5;
  gkEff001(g.world, 0);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_EQ(g.world.diagnostics.count("gkEff001: joint outside linked model window"), 1u);
  int stranger = 0;
  g.mark().lkwkp = &stranger;
  gkEff001(g.world, 0);
  EXPECT_EQ(g.world.diagnostics.count("gkEff001: linked native owner missing"), 1u);
  EXPECT_THROW(gkEff001(g.world, 3), std::out_of_range);
}

TEST(GroundMark, AnEnemysOwnShadowFollowsItsOwnersLifeAndSight) {
  GroundMarkWorld g(258);
  gkEff_E03_Shadow(g.world, 0);
  EXPECT_EQ(g.mark().flg & 0x8200080u, 0x8000080u);  // started, linked by place
  EXPECT_EQ(g.mark().lkono, 0);
  gkEff_E03_Shadow(g.world, 0);
  EXPECT_EQ(g.shown(), 1);
  g.actor.enemy_work.mdflg = 1;
  gkEff_E03_Shadow(g.world, 0);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_NE(g.mark().flg & 0x1000000u, 0u);
  g.actor.enemy_work.flg = 0;
  gkEff_E03_Shadow(g.world, 0);
  EXPECT_EQ(g.mark().flg, 0u);
  GroundMarkWorld lost(258);
  lost.mark().mode0 = 1;
  lost.mark().lkwkp = nullptr;
  gkEff_E03_Shadow(lost.world, 0);
  EXPECT_EQ(lost.world.diagnostics.count("gkEff_E03_Shadow: lkwkp fehlt"), 1u);
}

TEST(GroundMark, ASpannedShadowLiesAlongTheLongerAxisOfItsThreeJoints) {
  struct Case {
    const char* name;
    NJS_VECTOR joints[3];
    float start_z;
    float ay, sx, sz, px, pz;
  };
  const Case cases[] = {
      // The first two joints share an x-z point: the axis runs from their
      // midpoint to the third, 50 long, and the shadow jumps to its middle.
      {"pair at one point", {{0, 0, 0}, {0, 5, 0}, {30, 0, 40}}, 0, 55864, 25.5f, 0.5f, 15, 20},
      // The pair spans 40 and the third lies 10 off their middle: the axis
      // runs between the pair, and the shadow, nearer than 10 to its middle,
      // moves half way.
      {"pair apart", {{0, 0, 0}, {0, 0, 40}, {10, 0, 20}}, 18, 16384, 20.5f, 5.5f, 0, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroundMarkWorld g(304);
    g.actor.node_matrices.resize(5);
    for (int i = 0; i < 3; ++i) {
      BoneMatrix& m = g.actor.node_matrices[static_cast<std::size_t>(2 + i)];
      m.m[12] = c.joints[i].x, m.m[13] = c.joints[i].y, m.m[14] = c.joints[i].z;
    }
    EffectSprite& w = g.mark();
    w.ct0 = 2, w.ct1 = 3, w.ct2 = 4;
    w.pz = c.start_z;
    gkEff304(g.world, 0);
    EXPECT_EQ(g.shown(), 1);
    EXPECT_NEAR(w.ay, c.ay, 1);
    EXPECT_FLOAT_EQ(w.sx, c.sx);
    EXPECT_FLOAT_EQ(w.sz, c.sz);
    EXPECT_FLOAT_EQ(w.px, c.px);
    EXPECT_FLOAT_EQ(w.pz, c.pz);
  }
  // A joint beyond the model, an owner nobody has, and the owner's end.
  GroundMarkWorld g(304);
  g.mark().ct2 = 2;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.world.diagnostics.count("gkEff304: owP[obj].mtx ausserhalb des Modells"), 1u);
  EXPECT_NE(g.mark().flg, 0u);
  int stranger = 0;
  g.mark().lkwkp = &stranger;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.world.diagnostics.count("gkEff304: lkwkp ohne nativen Besitzer"), 1u);
  g.mark().lkwkp = &g.actor.enemy_work;
  g.mark().ct2 = 1;
  g.actor.enemy_work.flg = 0;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.mark().flg, 0u);
}

}  // namespace

namespace {

// Effect 304 spans the ground between three joints: its long axis, its
// angle and scale, and how it follows the axis' midpoint.
TEST(GroundMark, TheThreeJointEffectRunsAlongTheLongAxis) {
  struct Case {
    const char* name;
    NJS_VECTOR p0, p1, p2;
    float length, across;  // the axis' length and its width on the ground
    NJS_VECTOR centre;
  };
  const Case cases[] = {
      {"the first two joints apart, the third near their middle", {-4, 1, 0}, {4, 1, 0}, {0, 2, 1}, 8, 1, {0, 1, 0}},
      {"two joints at one ground point, the third 6 along z", {2, 0, 3}, {2, 5, 3}, {2, 1, 9}, 6, 0, {2, 1.75f, 6}},
      {"the third farther than the pair is apart", {0, 0, 0}, {2, 0, 0}, {1, 0, -5}, 5, 2, {1, 0, -2.5f}},
  };
  for (const Case& c : cases) {
    GroundMarkWorld g(304);
    g.actor.node_matrices.resize(4);
    const NJS_VECTOR joints[3] = {c.p0, c.p1, c.p2};
    for (int k = 0; k < 3; ++k) {
      BoneMatrix& m = g.actor.node_matrices[static_cast<std::size_t>(k + 1)];
      m = {};
      m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
      m.m[12] = joints[k].x, m.m[13] = joints[k].y, m.m[14] = joints[k].z;
    }
    EffectSprite& w = g.mark();
    w.ct0 = 1, w.ct1 = 2, w.ct2 = 3;
    w.sx = w.sz = 0;
    w.px = c.centre.x, w.py = c.centre.y, w.pz = c.centre.z;
    gkEff304(g.world, 0);
    EXPECT_EQ(g.shown(), 1) << c.name;
    EXPECT_FLOAT_EQ(w.sx, c.length / 2) << c.name;
    EXPECT_FLOAT_EQ(w.sz, c.across / 2) << c.name;
    EXPECT_FLOAT_EQ(w.px, c.centre.x) << c.name;
    EXPECT_FLOAT_EQ(w.pz, c.centre.z) << c.name;
    EXPECT_FLOAT_EQ(w.py, c.centre.y) << c.name << ": type 1 keeps the height";
  }
  // The axis' direction: from the midpoint of a pair at x 0 to a third at
  // z 10 the angle is -atan2(10, 0), a quarter turn back.
  GroundMarkWorld g(304);
  g.actor.node_matrices.resize(4);
  for (std::size_t k = 1; k < 4; ++k) g.actor.node_matrices[k] = {}, g.actor.node_matrices[k].m[15] = 1.0f;
  g.actor.node_matrices[3].m[14] = 10.0f;
  g.mark().ct0 = 1, g.mark().ct1 = 2, g.mark().ct2 = 3;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.mark().ay, 0xC000);
  // Farther from the axis' middle than the axis is wide, the work jumps there.
  g.mark().px = 0, g.mark().pz = 20;
  gkEff304(g.world, 0);
  EXPECT_FLOAT_EQ(g.mark().pz, 5.0f);
  // A joint outside the model, and a work no actor owns, are reported.
  g.mark().ct2 = 3;
  g.actor.node_matrices.resize(3);
  gkEff304(g.world, 0);
  EXPECT_TRUE(g.world.diagnostics.contains("gkEff304: owP[obj].mtx ausserhalb des Modells"));
  ORVEK_ENEMY_WORK stranger{};
  g.mark().lkwkp = &stranger;
  gkEff304(g.world, 0);
  EXPECT_TRUE(g.world.diagnostics.contains("gkEff304: lkwkp ohne nativen Besitzer"));
  // The owner's life and sight.
  g.mark().lkwkp = &g.actor.enemy_work;
  g.actor.node_matrices.resize(4);
  g.actor.enemy_work.mdflg = 1;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_NE(g.mark().flg & 0x1000000u, 0u);
  g.actor.enemy_work.flg = 0;
  gkEff304(g.world, 0);
  EXPECT_EQ(g.mark().flg, 0u);
}

}  // namespace
