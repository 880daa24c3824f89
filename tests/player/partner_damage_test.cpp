// The partner hurt: an enemy's write-back under the host switches, grabs,
// blasts, damage from outside, collapse (npc) and death (local), and the
// recovery of a healed npc partner.
#include <gtest/gtest.h>

#include <string>

#include "assets/model_posing.h"
#include "enemies/enemy_player.h"
#include "fixtures/expect.h"
#include "fixtures/sample_body22.h"
#include "partner_test_support.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

// The record an enemy hands back: the partner as read, with changes.
ORVEK_ENEMY_PLAYER record_of(World& world) {
  ORVEK_ENEMY_PLAYER r;
  EXPECT_TRUE(world.read_player2_state(r));
  return r;
}

// A partner of 2 hit points whose body lacks the collapse motion 45.
PartnerActor& partner_without_collapse(partner_test::PartnerWorld& w) {
  auto body = std::make_shared<PlayerAsset>(*partner_test::body());
  body->motions[45].reset();
  w.world.create_partner(2, body, spawn_at(0, 0, 0), 0, nullptr, kEntryPlain);
  PartnerActor& a = *w.world.partner;
  a.entity.hp = 2;
  return a;
}

TEST(PartnerWriteBack, HpRuleOverTheSwitches) {
  struct Row {
    bool grab, attacks;
    std::int32_t lower, higher;  // the HP after a record of 40, and of 60
  };
  const Row rows[] = {{true, true, 40, 60}, {true, false, 50, 60}, {false, true, 50, 60}, {false, false, 50, 60}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "grab " << r.grab << " attacks " << r.attacks);
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
    w.world.enemy_grab = r.grab;
    w.world.enemy_attacks = r.attacks;
    a.entity.hp = 50;
    ORVEK_ENEMY_PLAYER in = record_of(w.world);
    in.hp = 40;
    EXPECT_TRUE(w.world.apply_player2_hit(in));
    EXPECT_EQ(a.entity.hp, r.lower);
    in.hp = 60;
    w.world.apply_player2_hit(in);
    EXPECT_EQ(a.entity.hp, r.higher);
    EXPECT_EQ(a.progress->bag.hp, r.higher);
  }
}

TEST(PartnerWriteBack, NpcHoldsAtOneAndCollapses) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  ORVEK_ENEMY_PLAYER in = record_of(w.world);
  in.hp = 1;
  w.world.apply_player2_hit(in);
  EXPECT_EQ(a.entity.hp, 1);
  EXPECT_EQ(a.collapse_pending, 1);
  // The next tick starts the collapse.
  w.world.partner_action_step({}, true);
  EXPECT_EQ(a.progress->life, kPartnerCollapsing);
  EXPECT_EQ(a.entity.motion, 45);
}

TEST(PartnerWriteBack, GrabAndRelease) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1, spawn_at(0, 0, 0));
  WorldEntity& enemy = w.add_enemy(3, 0, 0, -5);
  w.world.enemy_table.cur = 3;
  ORVEK_ENEMY_PLAYER in = record_of(w.world);
  in.mode0 = 4;
  w.world.apply_player2_hit(in);
  EXPECT_EQ(a.driven, 1);
  EXPECT_EQ(a.grabbing_work, &enemy.enemy_work);
  EXPECT_EQ(a.progress->decision, "grabbed");
  EXPECT_EQ(a.progress->grabs, 1);
  // Grabbed by this enemy: it is the partner this enemy goes for.
  w.world.choose_enemy_target(&enemy.enemy_work);
  EXPECT_EQ(w.world.enemy_targets_partner, 1);
  // A record that is no longer held lets go.
  in.mode0 = 1;
  w.world.apply_player2_hit(in);
  EXPECT_EQ(a.driven, 0);
  EXPECT_EQ(a.grabbing_work, nullptr);
  EXPECT_EQ(a.entity.motion, 42);
  // Held and killed: a local partner dies at once.
  in.mode0 = 6;
  in.flg |= 0x2;
  in.hp = 0;
  w.world.apply_player2_hit(in);
  EXPECT_EQ(a.progress->life, kPartnerDead);
  EXPECT_EQ(a.progress->decision, "dead");
  EXPECT_EQ(a.driven, 0);
}

TEST(PartnerWriteBack, WithAttacksOffAGrabOfAFreePartnerIsIgnored) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  w.world.enemy_attacks = 0;
  ORVEK_ENEMY_PLAYER in = record_of(w.world);
  in.mode0 = 5;
  in.px = 30;
  in.hp = 200;
  w.world.apply_player2_hit(in);
  EXPECT_EQ(a.driven, 0);
  EXPECT_EQ(a.entity.position.x, 0.0f);
  EXPECT_EQ(a.entity.hp, 160);
}

TEST(PartnerBlast, InnerAndOuterDamage) {
  for (const float fraction : {0.3f, 0.4f}) {
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
    const std::vector<BoneMatrix> joints = node_override_matrices(*a.asset, a.entity.node_matrices);
    ASSERT_GE(joints.size(), 5u);
    EffectBlast blast{fraction * 10.0f, 0.0f, 0.0f, 10.0f, 40, 15};
    w.world.check_player2_blast_hit(blast);
    EXPECT_EQ(a.entity.hp, 160 - (fraction < 0.35f ? 40 : 15)) << fraction;
  }
}

TEST(PartnerDamage, CommandCollapsesTheNpcAndKillsTheLocal) {
  {
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
    a.entity.hp = 5;
    EXPECT_TRUE(w.world.damage_partner(20));
    EXPECT_EQ(a.entity.hp, 1);
    EXPECT_EQ(a.progress->life, kPartnerCollapsing);
    EXPECT_EQ(a.progress->decision, "collapsing");
    EXPECT_EQ(a.progress->incapacity_end_frame, std::int32_t(fixtures::kBody22CrouchFrame));
    // Hits while collapsing change nothing.
    EXPECT_FALSE(w.world.damage_partner(20));
    w.world.check_player2_blast_hit(EffectBlast{0, 0, 0, 10, 40, 15});
    EXPECT_EQ(a.entity.hp, 1);
    for (std::uint32_t tick = 0; tick <= fixtures::kBody22CrouchFrame; ++tick) w.world.partner_action_step({}, true);
    EXPECT_EQ(a.progress->life, kPartnerDowned);
    EXPECT_EQ(a.progress->decision, "downed");
    EXPECT_EQ(a.entity.motion, 45);
    // Recovery stands it up again, drawn and armed with a new controller.
    w.world.recover_partner();
    EXPECT_EQ(a.progress->life, kPartnerNormal);
    EXPECT_EQ(a.progress->decision, "recovered");
    EXPECT_EQ(a.incapacitated, 0);
    EXPECT_EQ(a.entity.motion, 42);
    EXPECT_TRUE(a.weapon_status & 0x1);
  }
  {
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(1, spawn_at(0, 0, 0));
    a.entity.hp = 5;
    EXPECT_TRUE(w.world.damage_partner(20));
    EXPECT_EQ(a.entity.hp, 0);
    EXPECT_EQ(a.progress->life, kPartnerDying);
    EXPECT_EQ(a.entity.motion, 25);
    const std::uint32_t frames = a.asset->motion_frames(25);
    for (std::uint32_t tick = 0; tick < frames; ++tick) w.world.partner_action_step({}, true);
    EXPECT_EQ(a.progress->life, kPartnerDead);
    EXPECT_EQ(a.progress->decision, "dead");
    EXPECT_EQ(a.entity.motion, 26);
    EXPECT_EQ(a.dead, 1);
  }
}

TEST(PartnerDamage, RefusedWithoutDamageOrAway) {
  partner_test::PartnerWorld w;
  EXPECT_FALSE(w.world.damage_partner(5)) << "no partner";
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  EXPECT_FALSE(w.world.damage_partner(0));
  a.progress->room[1] = 3;
  EXPECT_FALSE(w.world.damage_partner(5));
  EXPECT_EQ(a.entity.hp, 160);
}

TEST(PartnerDamage, ABodyWithoutTheCollapseMotionThrows) {
  partner_test::PartnerWorld w;
  PartnerActor& a = partner_without_collapse(w);
  EXPECT_EQ(fixtures::error_of([&] { w.world.damage_partner(5); }), "Player 2 incapacity motion missing");
  EXPECT_EQ(a.progress->life, kPartnerNormal);
}

// The collapse's end frame is searched once per body the partner is built
// from: a partner of a later room (a new world) built from the same body
// takes it over, even when its own copy could not be searched; another body
// is searched anew.
TEST(PartnerCollapse, TheCrouchFrameIsKeptPerBody) {
  const auto body = std::make_shared<PlayerAsset>(*partner_test::body());
  std::int32_t first = -1;
  {
    partner_test::PartnerWorld w;
    w.world.create_partner(2, body, spawn_at(0, 0, 0), 0, nullptr, kEntryPlain);
    first = w.world.partner_crouch_frame();
  }
  ASSERT_GT(first, 0);
  partner_test::PartnerWorld next_room;
  next_room.world.create_partner(2, body, spawn_at(0, 0, 0), 0, nullptr, kEntryPlain);
  next_room.world.partner->asset->motions[45].reset();
  EXPECT_EQ(next_room.world.partner_crouch_frame(), first);

  auto other = std::make_shared<PlayerAsset>(*body);
  other->motions[45].reset();
  partner_test::PartnerWorld w;
  w.world.create_partner(2, other, spawn_at(0, 0, 0), 0, nullptr, kEntryPlain);
  EXPECT_EQ(fixtures::error_of([&] { w.world.partner_crouch_frame(); }), "player motion is unavailable: 45");
}

// A blast that would down a partner whose body cannot collapse: the world's
// blast check goes on, the gap is reported once and the partner stays up.
TEST(PartnerBlast, ABodyThatCannotCollapseIsReportedOnce) {
  partner_test::PartnerWorld w;
  PartnerActor& a = partner_without_collapse(w);
  w.world.enemy_attacks = true;
  for (int i = 0; i < 2; ++i) EXPECT_NO_THROW(w.world.check_bomb_hit(EffectBlast{0, 0, 0, 10, 40, 15}));
  EXPECT_EQ(w.world.partner_notes.count("Player 2 incapacity motion missing"), 1u);
  EXPECT_EQ(a.progress->life, kPartnerNormal);
  EXPECT_EQ(a.incapacitated, 0);
}

}  // namespace
