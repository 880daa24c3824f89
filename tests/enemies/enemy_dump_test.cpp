/*
 * Builds small worlds by hand and checks the JSON text that enemies_json and enemy_children_json
 * make of them. Each test makes its own Host and world, writes entity and work fields directly,
 * then compares a whole string or just the fragment it is about. The whole-string checks also pin
 * key order and number format, so a renamed, moved or added key breaks them. give_nodes supplies
 * the joint heights from which the body part of the dump is worked out.
 */
#include "bridge/enemy_dump.h"

#include <gtest/gtest.h>

#include <limits>

#include "bridge/bridge_support.h"

namespace {

using bridge_test::Host;

// Only m[13], the height in the translation part of the matrix, is set. A pose goes in with each
// matrix so that both lists grow together, and repeated calls append, which the 65-node case
// relies on.
void give_nodes(orvek::WorldEntity& e, std::initializer_list<float> heights) {
  for (float y : heights) {
    e.node_poses.emplace_back();
    orvek::BoneMatrix m;
    m.m[13] = y;
    e.node_matrices.push_back(m);
  }
}

TEST(EnemyDump, EnemiesWithTheirWorksAndBodies) {
  Host host;
  auto world = bridge_test::make_world(host);
  orvek::WorldEntity& a = world->entity(orvek::kEntityCharacter, 3);
  a.identity = 45;
  a.motion = 3;
  a.motion_latched = 1;
  // With the latch set, posed_motion reports this 9 while motion still reports 3.
  a.latched_motion = 9;
  a.hp = -3;
  a.hidden = 1;
  a.position = {1.0f, 0.25f, -2.0f};
  a.has_enemy_work = 1;
  ORVEK_ENEMY_WORK& w = a.enemy_work;
  w.flg = 1;
  w.type = 7;
  w.mode0 = 1, w.mode1 = 2, w.mode2 = 3, w.mode3 = 255;
  // Comes out unsigned, as 4294967295, whereas frm_no below keeps its sign and prints -65536.
  w.mtn_no = -1;
  w.frm_no = -0x10000;
  w.mtn_add = 0x10000;
  w.ct0 = -5;
  w.hp = 9;
  w.px = 1.5f, w.py = 2.0f, w.pz = 3.0f;
  w.ay = -100;
  // Body heights are relative to the entity's y of 0.25: top is 12 - 0.25 = 11.75, bottom is 0.5 -
  // 0.25 = 0.25, and ground is that y itself.
  give_nodes(a, {0.5f, 12.0f, 2.0f});

  // Without a work; nodes spanning 0.5 or less give no body.
  orvek::WorldEntity& b = world->entity(orvek::kEntityCharacter, 0);
  b.event_motion = 1;
  give_nodes(b, {1.0f, 1.5f});
  // More than 64 nodes: only the first 64 count (the 65th would lift the top).
  orvek::WorldEntity& c = world->entity(orvek::kEntityCharacter, 127);
  c.position = {0.0f, -1.0f, 0.0f};
  // Even i gives -5 and odd i gives 4. Less the y of -1 that makes bottom -4 and top 5; counting
  // the 65th node would make top 101.
  for (int i = 0; i < 64; ++i) give_nodes(c, {i % 2 ? 4.0f : -5.0f});
  give_nodes(c, {100.0f});
  world->entity(orvek::kEntityCharacter, 128);  // past the dumped range
  world->entity(orvek::kEntityObject, 1);       // another kind

  // Entities come out by index, not in the order 3, 0, 127 in which they were created.
  EXPECT_EQ(orvek::enemies_json(*world),
            "[{\"index\":0,\"identity\":0,\"motion\":0,\"posed_motion\":0,\"hp\":0,\"hidden\":false,"
            "\"inactive\":false,\"scripted\":true,\"position\":[0,0,0]},"
            "{\"index\":3,\"identity\":45,\"motion\":3,\"posed_motion\":9,\"hp\":-3,\"hidden\":true,"
            "\"inactive\":false,\"scripted\":false,\"position\":[1,0.25,-2],\"nodes\":3,\"type\":7,"
            "\"work\":{\"flg\":1,\"stflg\":0,\"mdflg\":0,\"mode\":[1,2,3,255],\"mtn_no\":4294967295,\"frm_no\":-65536,"
            "\"mtn_add\":65536,\"hokan_count\":0,\"flg2\":0,\"ct0\":-5,\"hp\":9,\"pos\":[1.5,2,3],\"ay\":-100},"
            "\"body\":{\"top\":11.75,\"bottom\":0.25,\"ground\":0.25,\"posture\":\"standing\",\"contact\":\"ground\"}},"
            "{\"index\":127,\"identity\":0,\"motion\":0,\"posed_motion\":0,\"hp\":0,\"hidden\":false,"
            "\"inactive\":false,\"scripted\":false,\"position\":[0,-1,0],"
            "\"body\":{\"top\":5,\"bottom\":-4,\"ground\":-1,\"posture\":\"lying\",\"contact\":\"under\"}}]");
}

// The entity's y stays 0, so heights count as given. Posture follows the top: lying below 6, low
// from 6, standing from 11. Contact follows the bottom: ground from -3 to 3 with both ends
// included, air above, under below.
TEST(EnemyDump, PostureAndContactThresholds) {
  struct Case {
    float low, high;
    const char* posture;
    const char* contact;
  } const cases[] = {
      {0, 5.99f, "lying", "ground"}, {0, 6, "low", "ground"},       {0, 10.99f, "low", "ground"},
      {0, 11, "standing", "ground"}, {3, 12, "standing", "ground"}, {3.5f, 12, "standing", "air"},
      {-3, 6, "low", "ground"},      {-3.5f, 6, "low", "under"},
  };
  for (const Case& c : cases) {
    Host host;
    auto world = bridge_test::make_world(host);
    orvek::WorldEntity& e = world->entity(orvek::kEntityCharacter, 1);
    give_nodes(e, {c.low, c.high});
    const std::string json = orvek::enemies_json(*world);
    EXPECT_NE(json.find(std::string("\"posture\":\"") + c.posture + "\",\"contact\":\"" + c.contact + "\""),
              std::string::npos)
        << json;
  }
}

TEST(EnemyDump, EnemyChildren) {
  Host host;
  auto world = bridge_test::make_world(host);
  EXPECT_EQ(orvek::enemy_children_json(*world), "[]");
  orvek::WorldEntity& child = world->enemy_children.emplace_back();
  ORVEK_ENEMY_WORK& w = child.enemy_work;
  w.slot = 12;
  w.id = 33;
  w.type = 2;
  // Bit 31 is set so that a signed print would show a negative number instead of 2147483649.
  w.flg = 0x80000001u;
  w.stflg = 4;
  w.mdflg = 0x20;
  w.mode0 = 9;
  w.mtn_no = 5;
  w.frm_no = -1;
  w.hp = 100;
  w.shp_ct = 0.125f;
  child.model_ready = 1;
  world->enemy_children.emplace_back();
  EXPECT_EQ(orvek::enemy_children_json(*world),
            "[{\"slot\":12,\"id\":33,\"type\":2,\"flg\":2147483649,\"stflg\":4,\"mdflg\":32,\"mode\":[9,0,0,0],"
            "\"mtn_no\":5,\"frm_no\":-1,\"hp\":100,\"shp_ct\":0.125,\"calculated\":true,\"objects\":0},"
            "{\"slot\":0,\"id\":0,\"type\":0,\"flg\":0,\"stflg\":0,\"mdflg\":0,\"mode\":[0,0,0,0],"
            "\"mtn_no\":0,\"frm_no\":0,\"hp\":0,\"shp_ct\":0,\"calculated\":false,\"objects\":0}]");
}

// A position or counter that is not a finite number still leaves valid JSON.
TEST(EnemyDump, NonFiniteFloatsAreNull) {
  Host host;
  auto world = bridge_test::make_world(host);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  orvek::WorldEntity& e = world->entity(orvek::kEntityCharacter, 2);
  // NaN and infinity both become null, while the finite 1 beside them must still print as a
  // number.
  e.position = {nan, -inf, 1.0f};
  e.has_enemy_work = 1;
  e.enemy_work.px = inf;
  world->enemy_children.emplace_back().enemy_work.shp_ct = nan;
  const std::string enemies = orvek::enemies_json(*world);
  EXPECT_NE(enemies.find("\"position\":[null,null,1],"), std::string::npos) << enemies;
  EXPECT_NE(enemies.find("\"pos\":[null,0,0],"), std::string::npos) << enemies;
  EXPECT_NE(orvek::enemy_children_json(*world).find("\"shp_ct\":null,"), std::string::npos);
}

}  // namespace
