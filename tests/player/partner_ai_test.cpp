// The npc decision on fixture rooms: which enemy it takes, when it stands,
// follows, runs, fights or is blocked; the partner's own additions (its
// weapon, aiming down); and whom the enemies go for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "menus/item_tables.h"
#include "partner_test_support.h"
#include "enemies/subpl.h"
#include "fixtures/scoped_env.h"
#include "player/npc_ai.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

// A sense at the origin facing -z, player 1 (the leader) at the origin too.
NpcAiSense sense_at(float x, float z, std::int32_t heading = 0) {
  NpcAiSense s;
  s.position[0] = x;
  s.position[2] = z;
  s.heading = heading;
  s.has_leader = 1;
  s.may_fight = 1;
  s.range = -1.0f;
  s.armed = 1;
  return s;
}

TEST(NpcAi, EnemiesFartherThan48AreRejected) {
  for (const float d : {48.0f, 47.9f}) {
    partner_test::PartnerWorld w;
    w.add_enemy(3, 0, 0, -d);
    const NpcAiDecision decision = npc_ai_decide(w.world, sense_at(0, 0));
    EXPECT_EQ(decision.target, d < 48.0f ? 3 : -1) << d;
    EXPECT_EQ(decision.text, d < 48.0f ? "approach-enemy" : "idle") << d;
  }
}

TEST(NpcAi, RejectionsByReason) {
  struct Row {
    const char* reason;
    std::function<void(partner_test::PartnerWorld&, WorldEntity&)> change;
  };
  const Row rows[] = {
      {"hp/subplayer", [](auto&, WorldEntity& e) { e.hp = -1; }},
      {"hp/subplayer", [](auto&, WorldEntity& e) { e.identity = 40; }},
      {"floor", [](auto&, WorldEntity& e) { e.position.y = 20; }},
      {"flags", [](auto&, WorldEntity& e) { e.enemy_work.flg |= 0x4; }},
      {"flags", [](auto& w, WorldEntity&) { w.world.enemy_table.ene[3] = nullptr; }},
      {"sight", [](auto& w, WorldEntity&) { w.add_wall(-10, -12, 20, 2); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason);
    partner_test::PartnerWorld w;
    WorldEntity& e = w.add_enemy(3, 0, 0, -20);
    r.change(w, e);
    fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
    testing::internal::CaptureStderr();
    const NpcAiDecision decision = npc_ai_decide(w.world, sense_at(0, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(decision.target, -1);
    EXPECT_NE(err.find(std::string("NPCAI target 3 rejected: ") + r.reason + "\n"), std::string::npos) << err;
  }
}

TEST(NpcAi, IdleNearTheLeaderFollowAndRun) {
  partner_test::PartnerWorld w;
  // The leader 14 away: idle and still.
  NpcAiSense s = sense_at(0, 14);
  NpcAiDecision d = npc_ai_decide(w.world, s);
  EXPECT_EQ(d.text, "idle");
  EXPECT_EQ(d.input.move, 0);
  // 20 away, straight ahead (the actor faces -z toward it): walk.
  s = sense_at(0, 20);
  d = npc_ai_decide(w.world, s);
  EXPECT_EQ(d.text, "follow");
  EXPECT_EQ(d.input.move, 1);
  EXPECT_EQ(d.input.run, 0);
  // Beyond 24 and roughly facing him: run.
  s = sense_at(0, 30, 900);
  d = npc_ai_decide(w.world, s);
  EXPECT_EQ(d.input.run, 1);
  EXPECT_EQ(d.input.turn, 1) << "turns toward the smaller angle";
  // Beyond 24 but turned away: turns and does not walk.
  s = sense_at(0, 30, 0x8000);
  d = npc_ai_decide(w.world, s);
  EXPECT_EQ(d.input.move, 0);
  EXPECT_EQ(d.input.run, 0);
}

TEST(NpcAi, BlockedRouteWithoutAZoneAndAroundWithOne) {
  partner_test::PartnerWorld w;
  w.add_wall(-10, 8, 20, 4);  // between the actor at z 20 and the leader at 0
  NpcAiDecision d = npc_ai_decide(w.world, sense_at(0, 20));
  EXPECT_EQ(d.text, "blocked-route");
  EXPECT_EQ(d.input.move, 0);
  // Zones: 0 the actor's (z 10..30), 1 the leader's (z -10..10), 2 a way round
  // west of the wall (x -40..-20); from zone 0 toward zone 1 the table leads
  // through zone 2, whose centre (-30, 10) the actor sees past the wall.
  auto box = [](float x, float z, float width, float depth) {
    CollisionWall zone;
    zone.x = x, zone.y = -50, zone.z = z, zone.width = width, zone.height = 100, zone.depth = depth;
    return zone;
  };
  w.world.zone_list = {box(-40, 10, 80, 20), box(-40, -10, 80, 20), box(-40, -10, 20, 40)};
  w.world.route_table = {0, 0, 0, 2, 1, 1, 2, 2, 2};
  d = npc_ai_decide(w.world, sense_at(0, 20, 0x4000));
  EXPECT_EQ(d.text, "follow");
  EXPECT_EQ(d.input.move, 1) << "the way round lies within a quarter turn of its west facing";
  // A table entry beyond the zones blocks again.
  w.world.route_table[3] = 7;
  EXPECT_EQ(npc_ai_decide(w.world, sense_at(0, 20, 0x4000)).text, "blocked-route");
}

TEST(NpcAi, KnifeFightsWithinRadiusPlus3) {
  for (const float d : {4.4f, 4.6f}) {
    partner_test::PartnerWorld w;
    w.add_enemy(3, 0, 0, -d, 1, 1.5f);
    const NpcAiDecision decision = npc_ai_decide(w.world, sense_at(0, 0));
    EXPECT_EQ(decision.text, d < 4.5f ? "attack" : "approach-enemy") << d;
    EXPECT_EQ(decision.input.aim, d < 4.5f ? 1 : 0);
  }
}

TEST(NpcAi, TurnTowardTheGoal) {
  // The turn sign follows atan2 of the offset in the console's facing
  // convention (a work with angle a faces (-sin a, -cos a)).
  partner_test::PartnerWorld w;
  const float r = 30.0f;
  for (int k = 0; k < 16; ++k) {
    const double angle = k * 2 * M_PI / 16 + 0.1;
    const float gx = float(r * std::sin(angle)), gz = float(r * std::cos(angle));
    NpcAiSense s = sense_at(0, 0);
    s.leader[0] = gx;
    s.leader[2] = gz;
    const NpcAiDecision d = npc_ai_decide(w.world, s);
    // The facing toward the goal, in 16-bit units, and the shortest turn to it.
    const double want = std::atan2(-gx, -gz) * 32768.0 / M_PI;
    std::int32_t rc = static_cast<std::int32_t>(std::lround(want)) & 0xFFFF;
    if (rc >= 0x8000) rc -= 0x10000;
    const std::int32_t expected = std::abs(rc) <= 655 ? 0 : rc > 0 ? -1 : 1;
    EXPECT_EQ(d.input.turn, expected) << k;
  }
}

TEST(PartnerAi, EmptyHandgunWithoutAmmunitionOnlyFollows) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 30));
  w.add_enemy(3, 0, 0, -5);
  ItemWork& bag = a.progress->bag;
  std::uint32_t* bank = bag.current_bank();
  bank[2] = 5u << 16;  // the handgun, empty
  bank[0] = 2;
  bag.weapon = 3;
  EXPECT_EQ(w.world.partner_ai().move, 1);
  EXPECT_EQ(a.progress->decision, "follow");
  // With ammunition in the bag it goes for the enemy.
  bank[3] = 12u << 16 | 30;
  w.world.partner_ai();
  EXPECT_EQ(a.progress->decision, "approach-enemy");
}

TEST(PartnerAi, KeepsItselfArmed) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 5));
  std::uint32_t* bank = a.progress->bag.current_bank();
  bank[0] = 0;
  a.progress->bag.weapon = 0;
  w.world.partner_ai();
  EXPECT_EQ(item_word_id(bank[bank[0]]), 8u);
  EXPECT_EQ(a.progress->bag.weapon, 2);
}

TEST(PartnerAi, AimsDownAtALowTarget) {
  for (const float height : {5.0f, 7.0f}) {
    partner_test::PartnerWorld w;
    w.make(2, spawn_at(0, 0, 0));
    WorldEntity& e = w.add_enemy(3, 0, 0, -3);
    (void)e;
    // The target's published nodes: the highest `height` above its ground.
    std::vector<BoneMatrix> nodes(2);
    nodes[0].m[13] = 1.0f;
    nodes[1].m[13] = height;
    w.world.object_map.entries[{1, 3}] = nodes;
    const PartnerInput in = w.world.partner_ai();
    EXPECT_EQ(in.aim, 1);
    EXPECT_EQ(in.aim_axis, height < 6.0f ? -1 : 0) << height;
  }
}

TEST(EnemyTarget, NearerPlayerTakesItATiePlayer1) {
  struct Row {
    const char* name;
    float partner_x;
    std::uint32_t target;
  };
  const Row rows[] = {{"player 1 nearer", 30, 0}, {"tie", 20, 0}, {"partner nearer", 10, 1}};
  for (const Row& r : rows) {
    partner_test::PartnerWorld w;
    w.bare.pose = spawn_at(-20, 0, 0);
    w.make(2, spawn_at(r.partner_x, 0, 0));
    WorldEntity& e = w.add_enemy(3, 0, 0, 0, 1);
    w.world.enemy_table.cur = 3;
    w.world.choose_enemy_target(&e.enemy_work);
    EXPECT_EQ(w.world.enemy_targets_partner, r.target) << r.name;
    EXPECT_EQ(w.world.acting_player, std::int32_t(r.target)) << r.name;
    EXPECT_EQ(w.world.partner_map.at(3), r.target) << r.name;
  }
}

TEST(EnemyTarget, PlayerOneUnavailableOrThePartnerOut) {
  partner_test::PartnerWorld w;
  w.bare.pose = spawn_at(0, 0, 0);
  w.make(2, spawn_at(40, 0, 0));
  WorldEntity& e = w.add_enemy(3, 1, 0, 0);
  w.world.enemy_table.cur = 3;
  w.player_hp = -1;
  w.world.choose_enemy_target(&e.enemy_work);
  EXPECT_EQ(w.world.enemy_targets_partner, 1) << "player 1 is dying";
  // A sub-player never goes for the partner.
  e.enemy_work.id = 40;
  w.world.enemy_dispatch.routine[40] = &gkSubpl;
  w.world.choose_enemy_target(&e.enemy_work);
  EXPECT_EQ(w.world.enemy_targets_partner, 0);
  // A downed partner is nobody's target; its entry leaves the map.
  e.enemy_work.id = 1;
  w.world.partner->progress->life = kPartnerDowned;
  w.world.choose_enemy_target(&e.enemy_work);
  EXPECT_EQ(w.world.enemy_targets_partner, 0);
  EXPECT_EQ(w.world.partner_map.count(3), 0u);
}

}  // namespace
