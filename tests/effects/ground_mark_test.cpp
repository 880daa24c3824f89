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
