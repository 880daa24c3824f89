// The event side's entries into entries_enemy works and the lookups from a work.
#include <gtest/gtest.h>

#include "assets/player_asset.h"
#include "bridge/event_enemy_entries.h"
#include "enemies/enemy_registration.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::WorldEntity;

// Makes character index a live enemy in the given table slot. The table points at the work
// embedded in the entity, and the work's handle points back at the entity. ene_n only grows: slot
// 4 raises it to 5 if it was lower. Index and slot are independent, and the tests pass different
// numbers for them so that a mix-up shows.
WorldEntity& entries_enemy(orvek::World& world, std::uint32_t index, std::uint32_t slot) {
  WorldEntity& e = world.entity(orvek::kEntityCharacter, index);
  e.has_enemy_work = 1;
  e.enemy_work.flg = kEnemyLive;
  e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
  world.enemy_table.ene[slot] = &e.enemy_work;
  world.enemy_table.ene_n = std::max(world.enemy_table.ene_n, slot + 1);
  return e;
}

TEST(EventEnemyEntries, ARelativeMoveIsQueuedFromTheWork) {
  fixtures::BareWorld b;
  WorldEntity& e = entries_enemy(b.world, 2, 0);
  e.enemy_work.px = 10;
  e.enemy_work.py = 5;
  e.enemy_work.pz = 20;
  // p is input and output: the work's x and z are added in place, 1 + 10 = 11 and 1 + 20 = 21,
  // while y stays 0 although the work stands at 5.
  orvek::NJS_VECTOR p{1, 0, 1};
  ASSERT_TRUE(b.world.event_move_enemy(2, p, true, 33));
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 21);
  ASSERT_EQ(b.world.deferred_enemy_requests.size(), 1u);
  const orvek::DeferredEnemyRequest& r = b.world.deferred_enemy_requests[0];
  EXPECT_EQ(r.work, &e.enemy_work);
  EXPECT_EQ(r.x, 11);
  EXPECT_EQ(r.z, 21);
  EXPECT_EQ(r.value_a, 33);
  EXPECT_EQ(r.at_work, 0);
  // Absolute, and characters without a work.
  orvek::NJS_VECTOR q{1, 0, 1};
  ASSERT_TRUE(b.world.event_move_enemy(2, q, false, 0));
  EXPECT_EQ(q.x, 1);
  b.world.entity(orvek::kEntityCharacter, 3);
  EXPECT_FALSE(b.world.event_move_enemy(3, q, true, 0));
  EXPECT_FALSE(b.world.event_move_enemy(9, q, true, 0));
  // Two accepted moves, two requests: character 3 has no work and 9 does not exist, and neither
  // refusal queues anything.
  EXPECT_EQ(b.world.deferred_enemy_requests.size(), 2u);
}

TEST(EventEnemyEntries, WordsGoToLiveSlotsOnly) {
  fixtures::BareWorld b;
  WorldEntity& e = entries_enemy(b.world, 1, 4);
  // 130 lies above 128, so the live count cannot be what refuses slot 128 below.
  b.world.enemy_table.ene_n = 130;
  EXPECT_TRUE(b.world.set_enemy_words(4, 7, -8));
  EXPECT_FALSE(b.world.set_enemy_words(128, 1, 1));
  EXPECT_FALSE(b.world.set_enemy_words(3, 1, 1));  // empty slot
  // Slot 4 still holds its work, but with a count of 4 the indices end at 3.
  b.world.enemy_table.ene_n = 4;
  EXPECT_FALSE(b.world.set_enemy_words(4, 1, 1));  // beyond the live count
  ASSERT_EQ(b.world.deferred_enemy_requests.size(), 1u);
  const orvek::DeferredEnemyRequest& r = b.world.deferred_enemy_requests[0];
  EXPECT_EQ(r.work, &e.enemy_work);
  EXPECT_EQ(r.value_a, 7);
  EXPECT_EQ(r.value_b, -8);
  EXPECT_EQ(r.at_work, 1);
}

TEST(EventEnemyEntries, TheBloodAngle) {
  struct Case {
    std::int32_t degrees;
    std::uint32_t flags;
    std::int16_t want;
  };
  // A full turn is 65536 units, cut toward zero, and flag 2 negates: 90 gives 16384 and 1 gives
  // 182. The result wraps in 16 bits, so 180 becomes -32768 and 359 (65353) becomes -183. The
  // degrees are cut to 16 bits before scaling, or 65536 + 90 would not give 16384.
  const Case cases[] = {{90, 2, -16384}, {90, 0, 16384}, {0, 2, 0},        {180, 0, -32768},
                        {-45, 2, 8192},  {359, 0, -183}, {65536 + 90, 0, 16384}, {1, 0, 182}};
  for (const Case& c : cases) EXPECT_EQ(orvek::event_blood_angle(c.degrees, c.flags), c.want) << c.degrees;

  fixtures::BareWorld b;
  WorldEntity& e = entries_enemy(b.world, 2, 0);
  EXPECT_FALSE(b.world.event_enemy_blood(5, 3, 1, 0, 90, {}));
  b.world.install_services();
  EXPECT_TRUE(b.world.event_enemy_blood(2, 3, 1, 2, 90, {1, 2, 3}));
  EXPECT_EQ(e.enemy_work.djnt_no, 3);
  // The work bleeds: a kind-1 splash (effect 5) is requested of the world.
  bool splash = false;
  // The effect may sit in whichever slot the world gave it, so the slots are searched; a
  // diagnostic naming gkEff5 also counts as proof of the request.
  for (std::uint32_t slot = 0; slot < 256; ++slot) {
    const WorldEntity* effect = b.world.find_entity(orvek::kEntityEffect, slot);
    splash |= effect && effect->identity == 5 && effect->variant == 1;
  }
  EXPECT_TRUE(splash || b.world.diagnostics.contains("gkEff5")) << "no splash request";
}

TEST(EventEnemyEntries, WorkLookups) {
  fixtures::BareWorld b;
  WorldEntity& e = entries_enemy(b.world, 6, 2);
  std::uint32_t slot = 99;
  EXPECT_TRUE(b.world.enemy_index_of_work(&e.enemy_work, slot));
  EXPECT_EQ(slot, 2u);
  EXPECT_FALSE(b.world.enemy_index_of_work(nullptr, slot));
  ORVEK_ENEMY_WORK stray{};
  EXPECT_FALSE(b.world.enemy_index_of_work(&stray, slot));
  // The id is the character index 6, not the table slot 2 found above.
  std::uint32_t id = 0;
  EXPECT_TRUE(b.world.actor_id_of_work(&e.enemy_work, id));
  EXPECT_EQ(id, 6u);
  // No model: no angle.
  std::int32_t angle = 0;
  EXPECT_FALSE(b.world.linked_object_angle(&e.enemy_work, 0, angle));
  // With a model: the third angle of node object + window; a node beyond it
  // answers false.
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  e.model = &asset;
  e.node_poses = asset.rest_poses;
  e.node_poses[5].angle[2] = -1234;
  e.node_base = 2;
  // Window base 2 + object 3 = node 5, the one given -1234 above; object 11 would be node 13.
  EXPECT_TRUE(b.world.linked_object_angle(&e.enemy_work, 3, angle));
  EXPECT_EQ(angle, -1234);
  EXPECT_FALSE(b.world.linked_object_angle(&e.enemy_work, 11, angle));
  EXPECT_FALSE(b.world.linked_object_angle(&stray, 0, angle));
}

}  // namespace
