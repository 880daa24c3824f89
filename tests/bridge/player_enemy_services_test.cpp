// The player services as an enemy family reaches them: the stub family calls
// the slots by position on a world whose player is the sample body. The
// partner is set directly in the world's records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/player_asset.h"
#include "bridge_support.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::World;

const orvek::PlayerAsset& services_sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

// Copies the value out of a slot's raw output at a byte offset, so the offset need not suit the
// alignment of T.
template <typename T>
T get(const std::uint8_t* bytes, std::size_t services_at) {
  T value;
  std::memcpy(&value, bytes + services_at, sizeof value);
  return value;
}

// A unit matrix whose translation, elements 12 to 14, is the given point, so a node's place can be
// read straight off the result.
orvek::BoneMatrix services_at(float x, float y, float z) {
  orvek::BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

class PlayerEnemyServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    world.player_asset = &services_sample_body();
    serve();
  }
  // Makes the partner the enemies' target. The hit points are kept in both the entity and the
  // combat record, and both start equal so that a service updating just one of them is noticed.
  void with_partner(std::int32_t mode, std::int32_t hp) {
    world.partner.emplace();
    world.partner->entity.hp = hp;
    world.partner_combat.hit_points = hp;
    world.partner_combat.mode = mode;
    world.enemy_targets_partner = 1;
  }
};

TEST_F(PlayerEnemyServices, StatusCodeOfTheTargetPlayer) {
  struct Case {
    std::uint16_t bits;
    bool partner;
    std::int32_t code;
  };
  // Two groups of bits add up: 0x100 or 0x2000 gives 3, 0x1 or 0x8 gives 4, and 0x101 therefore 7.
  // 0x200 belongs to neither.
  const Case cases[] = {{0x100, false, 3}, {0x1, false, 4}, {0x101, false, 7}, {0x200, false, 0},
                        {0x2000, false, 3}, {0x8, true, 4},  {0x0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.bits << (c.partner ? " partner" : ""));
    world.partner.reset();
    world.enemy_targets_partner = 0;
    // In the partner's row player 1 gets 0x101, which would give 7, so the expected 4 can only
    // come from the partner's own bits.
    world.player_status_bits = c.partner ? 0x101 : c.bits;
    if (c.partner) {
      with_partner(1, 10);
      world.partner_combat.status_bits = c.bits;
    }
    const auto a = run({{STUB_ENEMY, 57, 0, 0, 0, 0, {}}, {STUB_ZONZON, 15, 0, 0, 0, 0, {}}});
    EXPECT_EQ(a[0].result, c.code);
    EXPECT_EQ(a[1].result, world.player_status_bits) << "the bits slot reads player 1";
  }
}

// Player 1's loss depends on the damage switch. The partner goes down at 0 or below, and mode 2
// then holds the hit points at 1: 3 - 5 = -2 is stored as 1 in mode 2 but as -2 in mode 1.
TEST_F(PlayerEnemyServices, DamageToPlayerOneOrThePartner) {
  struct Case {
    const char* name;
    bool partner;
    std::int32_t mode, hp, damage;
    std::uint8_t damage_switch;
    std::int32_t left;
    std::uint8_t down;
  };
  const Case cases[] = {
      {"player 1", false, 0, 10, 3, 1, 7, 0},
      {"player 1, damage switch off", false, 0, 10, 3, 0, 10, 0},
      {"partner in mode 2 keeps 1 and goes down", true, 2, 3, 5, 1, 1, 1},
      {"partner in another mode goes below 0", true, 1, 3, 5, 1, -2, 1},
      {"partner in mode 2 survives a light blow", true, 2, 10, 5, 1, 5, 0},
      {"partner at exactly 0 goes down", true, 0, 5, 5, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.partner.reset();
    // Clears the down mark and hit points of the row before, as the down mark is checked for
    // player 1's rows too.
    world.partner_combat = {};
    world.enemy_targets_partner = 0;
    world.hp_loss_switch = c.damage_switch;
    std::int32_t hp = c.hp;
    world.player_life.hp = &hp;
    if (c.partner) with_partner(c.mode, c.hp);
    run({{STUB_ENEMY, 56, c.damage, 0, 0, 0, {}}});
    if (c.partner) {
      EXPECT_EQ(world.partner_combat.hit_points, c.left);
      EXPECT_EQ(world.partner->entity.hp, c.left);
      EXPECT_EQ(hp, c.hp) << "player 1 is spared";
    } else {
      EXPECT_EQ(hp, c.left);
    }
    EXPECT_EQ(world.partner_combat.down, c.down);
    // The life record points at this round's local variable, so the pointer is dropped before that
    // variable goes out of scope.
    world.player_life.hp = nullptr;
  }
  world.hp_loss_switch = 1;
}

TEST_F(PlayerEnemyServices, NodesJointPairAndMatrix) {
  // Five matrices are the fewest that contain node 4, which the joint pair needs. Each has a
  // different place, so the output shows which node was read.
  world.player_matrices = {services_at(0, 1, 0), services_at(0, 2, 0), services_at(0, 3, 0), services_at(0, 4, 0), services_at(5, 6, 7)};
  world.player_entity.model_matrix_valid = 1;
  world.player_entity.model_matrix[12] = 42.0f;
  const auto a = run({
      {STUB_EN01, 10, 0, 0, 0, 0, {}},
      {STUB_ZONZON, 24, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 51, 4, 0, 0, 0, {1.0f, 1.0f, 1.0f}},
      {STUB_ENEMY, 51, 5, 0, 0, 0, {1.0f, 1.0f, 1.0f}},
      {STUB_EN01, 48, 0, 0, 0, 0, {}},
  });
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(get<float>(a[0].out, 0), 5.0f) << "node 4 first";
  // The output is two points of 12 bytes each and then one float at byte 24. Byte 16 is thus the
  // second point's y, 1 for node 0.
  EXPECT_EQ(get<float>(a[0].out, 16), 1.0f) << "then node 0";
  EXPECT_EQ(get<float>(a[0].out, 24), 2.5f);
  EXPECT_EQ(a[1].result, 5);
  EXPECT_EQ(a[2].result, 1);
  // Node 4 at (5, 6, 7) moves the point (1, 1, 1) to x = 6 and z = 8. Node 5 is one past the list
  // and gives 0.
  EXPECT_EQ(get<float>(a[2].out, 0), 6.0f);
  EXPECT_EQ(get<float>(a[2].out, 8), 8.0f);
  EXPECT_EQ(a[3].result, 0);
  EXPECT_EQ(a[4].result, 1);
  EXPECT_EQ(get<float>(a[4].out, 48), 42.0f);

  // Dropping the fifth matrix removes node 4, so both families' slots give 0 and nothing is
  // written, not even the half that node 0 could supply.
  world.player_matrices.resize(4);
  const auto short_list = run({{STUB_ZONZON, 22, 0, 0, 0, 0, {}}, {STUB_EN04, 22, 0, 0, 0, 0, {}}});
  EXPECT_EQ(short_list[0].result, 0);
  EXPECT_TRUE(bridge_test::output_untouched(short_list[0], 28));
  EXPECT_EQ(short_list[1].result, 0);
}

TEST_F(PlayerEnemyServices, ControlNodeOverrides) {
  // The slots take a control number, but overrides are stored under the node it leads to.
  const std::uint32_t node = services_sample_body().control_node(2);
  const auto a = run({
      {STUB_EN04, 23, 2, 3, 9.0f, 0, {}},  // component 3: refused
  });
  EXPECT_TRUE(world.diagnostics.contains("plp->mlwP->objP[node].pos (Spielerbaum)"));
  EXPECT_TRUE(world.player_overridden_nodes.empty());
  // A refused write must not even create the player's entity record.
  EXPECT_EQ(world.find_entity(orvek::kEntityPlayer, 0), nullptr) << "nothing stored";

  run({{STUB_EN04, 23, 2, 1, 9.0f, 0, {}}, {STUB_EN04, 23, 2, 2, -3.0f, 0, {}}});
  const orvek::ModelNodeOverride& o = world.entity(orvek::kEntityPlayer, 0).node_overrides.at(node);
  EXPECT_TRUE(o.use_position);
  EXPECT_EQ(o.position[1], 9.0f);
  EXPECT_EQ(o.position[2], -3.0f) << "the second set starts from the first";
  EXPECT_TRUE(world.player_overridden_nodes.contains(node));

  // Clearing sets the position to zero but keeps use_position on, so the node stays overridden at
  // zero and is not handed back to the animation.
  run({{STUB_EN01, 50, 2, 0, 0, 0, {}}});
  const orvek::ModelNodeOverride& cleared = world.entity(orvek::kEntityPlayer, 0).node_overrides.at(node);
  EXPECT_EQ(cleared.position[0], 0.0f);
  EXPECT_EQ(cleared.position[2], 0.0f);
  EXPECT_TRUE(cleared.use_position);
  (void)a;
}

TEST_F(PlayerEnemyServices, PushesSummaryAndSubeventState) {
  b.pose.x = 1.0f;
  b.pose.y = 2.0f;
  b.pose.z = 3.0f;
  // Three joints make index 3 the first invalid one for slot 30.
  world.player_matrices.assign(3, services_at(1, 2, 3));
  const auto a = run({
      {STUB_EN04, 30, 7, 0, 0, 0, {}},               // count 7
      {STUB_EN04, 30, 2, 3, 0, 0, {}},               // index past the joints
      {STUB_EN01, 39, 0x4000, 0, 0, 0, {5, 0, 6}},   // no owner
      {STUB_EN01, 39, 0x4000, 1, 0, 0, {5, 0, 6}},   // moves the record, no walls: no push
      {STUB_ZONZON, 41, 0, 0, 0, 0, {}},
      {STUB_ZONZON, 25, 12, 1, 0, 0, {7, 8, 9}},
      {STUB_EN04, 21, 0, 0, 0, 0, {}},
  });
  EXPECT_EQ(a[0].result, 0);
  EXPECT_EQ(a[1].result, 0);
  EXPECT_EQ(a[2].result, 0);
  EXPECT_EQ(a[3].result, 1);
  EXPECT_EQ(get<float>(a[3].out, 0), 0.0f);
  // The service moves the pose record to the given place and stores the angle in its word. The
  // summary is called later in the same run and so already reports x = 5.
  EXPECT_EQ(b.pose.x, 5.0f);
  EXPECT_EQ(b.pose.z, 6.0f);
  EXPECT_EQ(b.pose.word, 0x4000u);
  // The summary: the position, three zero words, then words 27, 8 and 10.
  EXPECT_EQ(a[4].result, 1);
  EXPECT_EQ(get<float>(a[4].out, 0), 5.0f);
  for (std::size_t services_at : {12, 16, 20}) EXPECT_EQ(get<std::uint32_t>(a[4].out, services_at), 0u);
  EXPECT_EQ(get<float>(a[4].out, 24), 2.5f);
  EXPECT_EQ(get<std::uint32_t>(a[4].out, 32), world.flag_substitutes.bank14);
  EXPECT_EQ(a[6].result, 1);
  EXPECT_EQ(get<std::int32_t>(a[6].out, 0), 12);
  // Slot 25 was given a single vector, and both points read back hold it: the number 12 comes
  // first, point 1 starts at byte 4 and point 2 at byte 16.
  EXPECT_EQ(get<float>(a[6].out, 4), 7.0f) << "point 1";
  EXPECT_EQ(get<float>(a[6].out, 20), 8.0f) << "point 2";
  EXPECT_EQ(get<float>(a[6].out, 24), 9.0f);
}

}  // namespace
