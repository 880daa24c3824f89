// Entity states event scripts set on a World: the display switch by kind,
// the morph shapes and the morph level by task progress, a room flag from an
// enemy's second work, the player's object link, the hand models and the
// lip stream flags.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "events/event_records.h"
#include "fixtures/sample_players.h"
#include "world/world.h"

namespace orvek {
namespace {

class EntityStates : public ::testing::Test {
 protected:
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};

  bool run(std::vector<std::uint8_t> bytes, std::int32_t left = 0, std::int32_t total = 0) {
    EventCommand c;
    c.code = bytes[0];
    c.bytes = std::move(bytes);
    c.loop_left = left;
    c.loop_total = total;
    return world.execute_event_command(c);
  }
};

TEST_F(EntityStates, DisplaySwitchByKind) {
  ASSERT_TRUE(run({32, 0, 0, 0}));
  EXPECT_EQ(world.player_entity.hidden, 1);
  ASSERT_TRUE(run({32, 0, 0, 1}));
  EXPECT_EQ(world.player_entity.hidden, 0);
  // A live enemy work takes the bit in its second status word instead.
  WorldEntity& npc = world.entity(1, 2);
  npc.has_enemy_work = 1;
  npc.enemy_work.flg = 1;
  ASSERT_TRUE(run({32, 2, 1, 0}));
  EXPECT_EQ(npc.work_words.stflg2, 0x1u);
  EXPECT_EQ(npc.hidden, 0);
  npc.enemy_work.flg = 0;  // no longer live: the entity's own byte
  ASSERT_TRUE(run({32, 2, 1, 0}));
  EXPECT_EQ(npc.hidden, 1);
  ASSERT_TRUE(run({32, 7, 3, 0}));
  EXPECT_EQ(world.find_entity(3, 7)->hidden, 1);
  EXPECT_THROW(run({32, 1, 5, 0}), std::runtime_error);
}

TEST_F(EntityStates, MorphShapesAndLevels) {
  EXPECT_THROW(run({79, 2, 0, 0, 0}), std::runtime_error);
  EXPECT_THROW(run({132, 2, 0, 0, 0, 0, 0, 0}), std::runtime_error);
  ASSERT_TRUE(run({79, 1, 4, 5, 6}));
  const WorldEntity& npc = *world.find_entity(1, 4);
  EXPECT_EQ(npc.morph_a, 5);
  EXPECT_EQ(npc.morph_b, 6);
  EXPECT_EQ(npc.morph_on, 0);
  ASSERT_TRUE(run({132, 0, 4, 7, 8, 0, 0xF4, 0x01}));
  EXPECT_EQ(world.player_entity.morph_a, 7);
  EXPECT_FLOAT_EQ(world.player_entity.morph_level, 500.0f);
  EXPECT_EQ(world.player_entity.morph_on, 1);

  // The owner's level runs from the start value at r 1 to 1000 at r 0.
  EXPECT_FALSE(run({85}));
  world.task_worlds[0].owner_kind = 1;
  world.task_worlds[0].owner_index = 4;
  world.task_worlds[0].owner_bound = 1;
  const struct {
    std::vector<std::uint8_t> bytes;
    std::int32_t left, total;
    float level;
  } rows[] = {
      {{85}, 4, 4, 0.0f},          {{85}, 1, 4, 750.0f},          {{85}, 0, 4, 1000.0f},
      {{133, 0, 200, 0}, 4, 4, 200.0f}, {{133, 0, 200, 0}, 1, 2, 600.0f}, {{133, 0, 200, 0}, 0, 2, 1000.0f},
      {{133, 0, 0xE8, 0x03}, 1, 3, 1000.0f}, {{133, 0, 0xE8, 0x03}, 1, 0, 1000.0f},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(run(r.bytes, r.left, r.total));
    EXPECT_FLOAT_EQ(npc.morph_level, r.level) << int(r.bytes[0]) << " " << r.left << "/" << r.total;
    EXPECT_EQ(npc.morph_on, 1);
  }
}

TEST_F(EntityStates, RoomFlagFromAnEnemySecondWork) {
  EXPECT_FALSE(run({142, 3, 5, 0}));  // no such npc
  WorldEntity& npc = world.entity(1, 3);
  npc.has_enemy_work = 1;
  EXPECT_FALSE(run({142, 3, 5, 0}));  // no interpreter bound
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EntityStates, PlayerLinkAndHandModels) {
  // Objects 0 to 3 are the weapon and hair works, never room objects.
  world.entity(2, 3);
  EXPECT_FALSE(run({111, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(world.diagnostics.count("gkObjLinkSetObjPly: obwp[v0] ist kein geladenes Raumobjekt"), 1u);
  world.entity(2, 6);
  ASSERT_TRUE(run({111, 6, 0, 2, 0, 1, 100, 0, 0, 0, 50, 0}));
  EXPECT_EQ(world.player_model.link.active, 1);
  EXPECT_EQ(world.player_model.link.lkwkp, 6u);
  EXPECT_EQ(world.player_model.link.lkono, 2u);
  EXPECT_FLOAT_EQ(world.player_model.link.offset.x, -1.0f);
  const std::uint32_t& flags = reinterpret_cast<const std::uint32_t&>(world.flag_substitutes.bank13);
  EXPECT_EQ(flags & 0x80u, 0x80u);
  ASSERT_TRUE(run({111, 6, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(flags & 0x80u, 0u);

  EXPECT_FALSE(run({175, 3, 6, 0}));
  EXPECT_EQ(world.diagnostics.count("gkPlyHandChange: obwp[v0]/obwp[v1] ist kein geladenes Raumobjekt "
                                    "(Waffen-/Haarwerk 0..3 oder ausserhalb rom->obj_n)"),
            1u);
  world.entity(2, 7);
  EXPECT_FALSE(run({175, 6, 7, 0}));
  EXPECT_EQ(world.diagnostics.count("gkPlyHandChange: sys->obwp[0]/[1].mdflg ohne Waffenmodellbesitzer"), 1u);
  std::vector<bool> calls;
  world.player_hand_change_hook = [&](bool in_hands) { calls.push_back(in_hands); };
  ASSERT_TRUE(run({175, 6, 7, 0}));
  EXPECT_EQ(world.find_entity(2, 6)->parent_node, 9);
  EXPECT_EQ(world.find_entity(2, 7)->parent_node, 13);
  EXPECT_EQ(world.find_entity(2, 7)->linked, 1);
  ASSERT_TRUE(run({175, 6, 7, 1}));
  EXPECT_EQ(world.find_entity(2, 6)->linked, 0);
  EXPECT_EQ(world.find_entity(2, 6)->inactive, 1);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EntityStates, LipStreamFlagsNeedAFace) {
  // No model at all: the task halts; a model without a face refuses.
  EXPECT_THROW(run({143, 2, 0}), std::runtime_error);
  RoomActor plain;
  plain.kind = 1;
  plain.index = 3;
  world.room_actors.push_back(std::move(plain));
  EXPECT_FALSE(run({143, 3, 0}));

  RoomActor faced;
  faced.kind = 1;
  faced.index = 2;
  faced.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(), false);
  ASSERT_NE(faced.asset->face, nullptr);  // the sample body carries its MASK rig
  world.room_actors.push_back(std::move(faced));
  WorldEntity& npc = world.entity(1, 2);
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint32_t flags;
  } rows[] = {{{62, 0, 2, 0}, 0x1}, {{63, 0, 2, 0}, 0x5}, {{143, 2, 0}, 0x15}, {{154, 2, 0}, 0x17},
              {{62, 0, 2, 1}, 0x16}, {{144, 2}, 0x6}};
  npc.lip_stream = {1, 2, 3};
  npc.lip_pos = 7;
  for (const auto& r : rows) {
    ASSERT_TRUE(run(r.bytes)) << int(r.bytes[0]);
    EXPECT_EQ(npc.face_flags, r.flags) << int(r.bytes[0]);
  }
  EXPECT_TRUE(npc.lip_stream.empty());
  EXPECT_EQ(npc.lip_pos, 0);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EntityStates, PlayerPlacedAtAnEnemy) {
  EXPECT_THROW(run({125, 2, 31}), std::runtime_error);
  EXPECT_EQ(pose.x, 0.0f);
  EXPECT_FALSE(run({125, 2, 3}));  // no such npc
  RoomActor actor;
  actor.kind = 1;
  actor.index = 2;
  actor.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(), false);
  world.room_actors.push_back(std::move(actor));
  world.entity(1, 2).position = {4, 5, 6};
  world.floor_heights[3] = 12.5f;
  ASSERT_TRUE(run({125, 2, 3}));
  const EntityMatrix root = world.entity_matrix(1, 2, 0, 0);
  EXPECT_FLOAT_EQ(pose.x, root.matrix.m[12]);
  EXPECT_FLOAT_EQ(pose.y, 12.5f);
  EXPECT_FLOAT_EQ(pose.z, root.matrix.m[14]);
  EXPECT_FLOAT_EQ(world.player_state.position.y, 12.5f);
  EXPECT_EQ(world.player_cells.floor, 1);  // the player's floor: level 1 from height 12.5 up
  // The facing: control 0's y angle less those of controls 1 to 4, turned
  // half round, as a signed 16-bit angle.
  std::int32_t a = world.model_control_at(1, 2, 0).angle[1];
  for (std::uint32_t k = 1; k <= 4; ++k) a -= world.model_control_at(1, 2, k).angle[1];
  EXPECT_EQ(static_cast<std::int32_t>(pose.word), static_cast<std::int16_t>((a - 0x8000) & 0xFFFF));
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EntityStates, LipStreamsStartFromTheRoomTables) {
  EXPECT_THROW(run({60, 0, 2, 0}), std::runtime_error);  // no model
  RoomActor faced;
  faced.kind = 1;
  faced.index = 2;
  faced.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(), false);
  world.room_actors.push_back(std::move(faced));
  WorldEntity& npc = world.entity(1, 2);
  npc.identity = 17;
  npc.lip_pos = 9;
  RoomLipStreams& tables = world.room_lip_streams;
  tables.first.resize(3);
  tables.second.resize(1);
  for (std::uint8_t k = 0; k < 24; ++k) {
    tables.first[0][k] = k;
    tables.first[1][k] = static_cast<std::uint8_t>(100 + k);
    tables.first[2][k] = static_cast<std::uint8_t>(200 + k);
    tables.second[0][k] = static_cast<std::uint8_t>(50 + k);
  }
  tables.first_identities = {0, 16, 17};
  // Record 1 is another npc's: nothing changes, still true; records 0 (any
  // npc) and 2 (this one) start from position 0; outside the table nothing
  // changes.
  const struct {
    std::uint8_t record;
    std::uint8_t first_byte;  // 255: the stream keeps what it had
    std::int32_t pos;
  } rows[] = {{1, 255, 9}, {0, 0, 0}, {2, 200, 0}, {3, 200, 9}};
  for (const auto& r : rows) {
    const std::vector<std::uint8_t> before = npc.lip_stream;
    ASSERT_TRUE(run({60, 0, 2, r.record})) << int(r.record);
    if (r.first_byte == 255) {
      EXPECT_EQ(npc.lip_stream, before);
    } else {
      ASSERT_EQ(npc.lip_stream.size(), 24u);
      EXPECT_EQ(npc.lip_stream[0], r.first_byte) << int(r.record);
      EXPECT_EQ(npc.lip_stream[23], r.first_byte + 23) << int(r.record);
    }
    EXPECT_EQ(npc.lip_pos, r.pos) << int(r.record);
    npc.lip_pos = 9;
  }
  // 61 always takes its parameter; the record only from inside its table.
  ASSERT_TRUE(run({61, 7, 2, 4}));
  EXPECT_EQ(npc.lip_stream2_param, 7);
  EXPECT_TRUE(npc.lip_stream2.empty());
  ASSERT_TRUE(run({61, 8, 2, 0}));
  EXPECT_EQ(npc.lip_stream2_param, 8);
  ASSERT_EQ(npc.lip_stream2.size(), 24u);
  EXPECT_EQ(npc.lip_stream2[5], 55);
}

TEST_F(EntityStates, PlayerHeadLooksAtAPointAndAway) {
  const std::string missing = "gkLookGsetPl: plp->exp1 ohne Kopfbesitzer";
  EXPECT_FALSE(run({64, 0, 100, 0, 100, 0, 100, 0}));
  EXPECT_FALSE(run({65}));
  EXPECT_EQ(world.diagnostics.count(missing), 1u);
  ORVEK_PLAYER_LOOK head;
  world.player_head = &head;
  head.flags = 0x101;
  // Signs b1: 1 x, 2 y, 4 z; the point becomes the look's stored-point target.
  ASSERT_TRUE(run({64, 5, 0x2C, 0x01, 50, 0, 0x10, 0x27}));
  EXPECT_EQ(head.flags, 0x119u);
  EXPECT_EQ(head.target_kind, 1);
  EXPECT_FLOAT_EQ(head.target[0], -3.0f);
  EXPECT_FLOAT_EQ(head.target[1], 0.5f);
  EXPECT_FLOAT_EQ(head.target[2], -100.0f);
  ASSERT_TRUE(run({65}));
  EXPECT_EQ(head.flags, 0x101u);
  EXPECT_EQ(head.target_kind, 1);
}

}  // namespace
}  // namespace orvek
