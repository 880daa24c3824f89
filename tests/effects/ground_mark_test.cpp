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

}  // namespace
