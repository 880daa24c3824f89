// The services of the player's steps: the block-push move and its offsets,
// the look for an enemy ahead (flag masks, the cone, walls between), entity
// positions, the push blocks' stair areas, object sounds and the footstep
// sound of the floor under a node, against a fake push module, plain enemy
// works and the recording sound.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "assets/model_posing.h"
#include "enemies/enemy_work.h"
#include "player/player_push.h"
#include "player/push_block_module.h"
#include "room_world.h"
#include "sound/game_sound.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::wall;

// A push module that records its push requests and answers as told.
struct StepFakePush : PlayerPush {
  bool starts = false;
  std::uint32_t state_seen = 0;
  NJS_VECTOR position_seen{};
  std::int32_t heading_seen = 0;
  std::int32_t parameters_seen = 0;
  int requests = 0;
  std::vector<CompactWall> stairs;

  bool begin_push(std::uint32_t& state, const NJS_VECTOR& position, std::int32_t heading, std::int32_t parameters,
                  const WallCheckContext&) override {
    ++requests;
    state_seen = state;
    position_seen = position;
    heading_seen = heading;
    parameters_seen = parameters;
    return starts;
  }
  std::vector<CompactWall> stair_areas() const override { return stairs; }
};

TEST(PlayerPushMove, OffsetsAndPushRequests) {
  struct Case {
    const char* name;
    std::int32_t input;
    bool run;
    std::int32_t blocked;
    bool starts;
    float offset;
    int requests;
    std::uint32_t state_after;
  };
  const Case cases[] = {
      {"walking into a block that starts", 1, false, 0, true, 2.0f, 1, 0},
      // The move itself takes the request word: 0 when it pressed no block.
      {"walking into a block that stays", 1, false, 0, false, 2.0f, 1, 0},
      {"running", 1, true, 0, true, 3.0f, 0, 0},
      {"blocked", 1, false, 1, true, 2.0f, 0, 0},
      {"backwards", -1, false, 0, true, -1.0f, 0, 0},
      {"no input", 0, false, 0, true, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_test::RoomWorld w;
    w.pose = {1, 2, 3, 0x1234, 0};
    w->player_asset = &world_test::sample_player_asset();
    auto push = std::make_unique<StepFakePush>();
    push->starts = c.starts;
    StepFakePush& fake = *push;
    w->push_blocks = std::move(push);
    w->push_state = 9;
    w->push_parameters = 77;
    w->player_push_move({0, 0, 0}, {10, 0, 0}, c.input, c.run, c.blocked);
    EXPECT_EQ(w->player_state.arp, c.offset);
    EXPECT_EQ(fake.requests, c.requests);
    EXPECT_EQ(w->push_state, c.state_after);
    if (c.requests) {
      EXPECT_EQ(fake.state_seen, 9u);
      EXPECT_EQ(fake.position_seen.z, 3.0f);
      EXPECT_EQ(fake.heading_seen, 0x1234);
      EXPECT_EQ(fake.parameters_seen, 77);
    }
  }

  // Without the player asset or the game flag no push is asked for.
  world_test::RoomWorld w;
  auto push = std::make_unique<StepFakePush>();
  StepFakePush& fake = *push;
  w->push_blocks = std::move(push);
  w->player_push_move({0, 0, 0}, {10, 0, 0}, 1, false, 0);
  w->player_asset = &world_test::sample_player_asset();
  w->sp_flags = 0;
  w->player_push_move({0, 0, 0}, {10, 0, 0}, 1, false, 0);
  EXPECT_EQ(fake.requests, 0);
}

TEST(PlayerPushMove, PressingABlockFaceAsksForThePushTheNextWalkStarts) {
  world_test::RoomWorld w;
  w.pose = {0, 0, 5, 0, 0};  // facing -z
  w->player_asset = &world_test::sample_player_asset();
  // Six room walls far away, then a plain block (type 1: 5 wide, 12 deep)
  // whose +z face lies at z -6.
  for (int k = 0; k < 6; ++k) w->room_walls.push_back(wall(kWallBox, 400.0f + 20.0f * float(k), 0, 400, 10, 50, 10));
  const std::array<float, 32> levels{};
  const PushBlockItem block{5, kBlockActive, 1, 0, 0, 0.0f, 0.0f, -12.0f};
  w->push_blocks = std::make_unique<PushBlockModule>(25.0f, levels, std::span(&block, 1),
                                                     &world_test::sample_player_asset(), PushBlockHost{});
  w->entity(kEntityObject, 5).position = {0.0f, 0.0f, -12.0f};
  // The block builds its walls on its first step (the world's player pass).
  w->sync_push_block_walls();
  w->push_blocks->update_blocks(0, -1, 0);
  w->refresh_collision_walls();
  NJS_VECTOR at{0, 0, 5};
  std::uint32_t asked = 0;
  int walks = 0;
  for (; walks < 40 && !w->push_blocks->has_push_work(); ++walks) {
    if (w->push_state != 0) asked = w->push_state;
    const NJS_VECTOR next{at.x, at.y, at.z - 0.5f};
    at = w->player_push_move(at, next, 1, false, 0);
    w.pose.x = at.x;
    w.pose.z = at.z;
  }
  ASSERT_TRUE(w->push_blocks->has_push_work());
  EXPECT_EQ(asked, 6u);  // the block's box, after the six room walls
  EXPECT_NEAR(at.z, -6.0f + 3.5f + 2.0f, 1e-3f);  // the walk's probe rests on the face
  EXPECT_TRUE(w->flag_substitutes.bank14 & 0x10080u);

  // Running or walking into a room wall asks for nothing.
  world_test::RoomWorld r;
  r.pose = {0, 0, 5, 0, 0};
  r->player_asset = &world_test::sample_player_asset();
  r->room_walls = {wall(kWallBox, -10, 0, -16, 20, 50, 10)};
  r->room_walls[0].attribute = 0x10000;  // a push-counting room wall
  const PushBlockItem far_block{5, kBlockActive, 1, 0, 0, 200.0f, 0.0f, 200.0f};
  r->push_blocks = std::make_unique<PushBlockModule>(25.0f, levels, std::span(&far_block, 1),
                                                     &world_test::sample_player_asset(), PushBlockHost{});
  r->entity(kEntityObject, 5).position = {200.0f, 0.0f, 200.0f};
  r->sync_push_block_walls();
  r->push_blocks->update_blocks(0, -1, 0);
  r->refresh_collision_walls();
  NJS_VECTOR p{0, 0, 5};
  for (int k = 0; k < 40; ++k) {
    p = r->player_push_move(p, {p.x, p.y, p.z - 0.5f}, 1, false, 0);
    r.pose.z = p.z;
    EXPECT_EQ(r->push_state, 0u);
  }
  EXPECT_FALSE(r->push_blocks->has_push_work());
}

// The first character's body (16.5 high) passes below an underside 17 up;
// the other characters' (17.5 high) meets it.
TEST(PlayerPushMove, HighStepBodyMeetsALowerUnderside) {
  for (const bool high : {false, true}) {
    world_test::RoomWorld w;
    w->room_height = 40.0f;
    w->room_walls = {wall(kWallBox, 20, 17, -50, 10, 0, 100)};  // underside 17 up
    w.pose.word = 0x4000;
    w->player_character = high ? 1 : 0;
    const NJS_VECTOR p = w->player_push_move({0, 0, 0}, {25, 0, 0}, 0, false, 0);
    EXPECT_NEAR(p.x, high ? 16.5f : 25.0f, 1e-4f);
  }
}

// Live, shown enemy works whose body capsule is a point.
struct Enemies {
  std::vector<std::unique_ptr<ORVEK_ENEMY_WORK>> works;

  ORVEK_ENEMY_WORK& add(World& world, float x, float z) {
    auto work = std::make_unique<ORVEK_ENEMY_WORK>();
    work->flg = 0x21;
    work->cap_p0[0] = x - 1;
    work->cap_p1[0] = x + 1;
    work->cap_p0[1] = work->cap_p1[1] = 10;
    work->cap_p0[2] = work->cap_p1[2] = z;
    const auto slot = static_cast<std::uint32_t>(works.size());
    world.enemy_table.ene[slot] = work.get();
    world.enemy_table.ene_n = slot + 1;
    works.push_back(std::move(work));
    return *works.back();
  }
};

TEST(EnemyInSight, ConeLimitAndFlags) {
  // The facing of angle 0 is -z; the cone 0x2000 is 45 degrees each side.
  const NJS_VECTOR p{0, 10, 0};
  struct Case {
    const char* name;
    float x, z;
    std::int32_t cone;
    std::uint32_t flg, flg2, stflg;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", 0, -20, 0x2000, 0x21, 0, 0, true},
      {"aside, narrow cone", 20, 0, 0x2000, 0x21, 0, 0, false},
      {"aside, cone 0", 20, 0, 0, 0x21, 0, 0, true},
      {"just off behind, cone 0", 0.5f, 20, 0, 0x21, 0, 0, true},
      {"straight behind, cone 0", 0, 20, 0, 0x21, 0, 0, false},
      {"beyond the limit", 0, -31, 0x2000, 0x21, 0, 0, false},
      {"on the limit", 0, -30, 0x2000, 0x21, 0, 0, true},
      {"not live", 0, -20, 0x2000, 0x20, 0, 0, false},
      {"flag 0x2", 0, -20, 0x2000, 0x23, 0, 0, false},
      {"not an enemy", 0, -20, 0x2000, 0x8021, 0, 0, false},
      {"other flags pass", 0, -20, 0x2000, 0x7f7d, 0, 0, true},
      {"flg2 0x10", 0, -20, 0x2000, 0x21, 0x10, 0, false},
      {"not shown", 0, -20, 0x2000, 0x21, 0, 0x1000000, false},
      {"gone", 0, -20, 0x2000, 0x21, 0, 0x40000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_test::RoomWorld w;
    Enemies enemies;
    ORVEK_ENEMY_WORK& e = enemies.add(*w, c.x, c.z);
    e.flg = c.flg;
    e.flg2 = c.flg2;
    e.stflg = c.stflg;
    EXPECT_EQ(w->enemy_in_sight(p, 0, c.cone, 30.0f), c.seen);
  }
}

TEST(EnemyInSight, LinkedWorksEmptySlotsAndWalls) {
  const NJS_VECTOR p{0, 10, 0};
  world_test::RoomWorld w;
  Enemies enemies;
  ORVEK_ENEMY_WORK& owner = enemies.add(*w, 500, 500);  // far away itself
  ORVEK_ENEMY_WORK& linked = enemies.add(*w, 0, -20);
  linked.flg = 0x21 | 0x80;
  EXPECT_FALSE(w->enemy_in_sight(p, 0, 0x2000, 30.0f)) << "linked without an owner";
  linked.lkwkp = &owner;
  EXPECT_TRUE(w->enemy_in_sight(p, 0, 0x2000, 30.0f));
  owner.stflg = 0x1000000;
  EXPECT_FALSE(w->enemy_in_sight(p, 0, 0x2000, 30.0f)) << "owner not shown";
  linked.lk_pl = 1;  // hangs from the player, of whom there is no work
  EXPECT_TRUE(w->enemy_in_sight(p, 0, 0x2000, 30.0f));

  // Empty slots below the count are passed over; slots beyond it are not read.
  world_test::RoomWorld gaps;
  Enemies far;
  far.add(*gaps, 900, 900);
  far.add(*gaps, 0, -20);
  gaps->enemy_table.ene[0] = nullptr;
  EXPECT_TRUE(gaps->enemy_in_sight(p, 0, 0x2000, 30.0f));
  gaps->enemy_table.ene_n = 1;
  EXPECT_FALSE(gaps->enemy_in_sight(p, 0, 0x2000, 30.0f));

  // A wall between hides the enemy; a pure wall (shape 1) does not.
  world_test::RoomWorld walled;
  walled->room_height = 40.0f;
  Enemies behind_wall;
  behind_wall.add(*walled, 0, -20);
  walled->room_walls = {wall(kWallBoxWall, -3, 0, -12, 6, 0, 4)};
  EXPECT_TRUE(walled->enemy_in_sight(p, 0, 0x2000, 30.0f));
  walled->room_walls = {wall(kWallBox, -3, 0, -12, 6, 0, 4)};
  EXPECT_FALSE(walled->enemy_in_sight(p, 0, 0x2000, 30.0f));
  // A second enemy in the open is still seen.
  behind_wall.add(*walled, 10, -20);
  EXPECT_TRUE(walled->enemy_in_sight(p, 0, 0x2000, 30.0f));
}

TEST(EntityPosition, PlayerAndEntities) {
  world_test::RoomWorld w;
  w.pose = {1, 2, 3, 0, 0};
  const auto player = w->entity_position(kEntityPlayer, 99);
  ASSERT_TRUE(player.has_value());
  EXPECT_EQ(player->x, 1.0f);
  EXPECT_EQ(player->z, 3.0f);
  w->entity(kEntityObject, 5).position = {7, 8, 9};
  const auto object = w->entity_position(kEntityObject, 5);
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(object->y, 8.0f);
  EXPECT_FALSE(w->entity_position(kEntityObject, 6).has_value());
  EXPECT_FALSE(w->entity_position(kEntityCharacter, 0).has_value());
  EXPECT_EQ(w->find_entity(kEntityObject, 6), nullptr) << "asking creates nothing";
}

TEST(PushBlockWalls, TheModulesStairAreas) {
  world_test::RoomWorld w;
  EXPECT_TRUE(w->push_block_walls().empty());
  auto push = std::make_unique<StepFakePush>();
  CompactWall stair;
  stair.shape = 2;
  stair.x = 4;
  push->stairs = {stair, stair};
  w->push_blocks = std::move(push);
  const std::vector<CompactWall> got = w->push_block_walls();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].x, 4.0f);
}

TEST(PlayObjectSe, KindThreeAtTheListener) {
  world_test::RoomWorld w;
  GameSound sound("data", "");
  sound.listener.eye_x = 5;
  sound.listener.eye_y = 6;
  sound.listener.eye_z = 7;
  EXPECT_FALSE(w->play_object_se(sound, 42, 1, 9));  // no sound pack: nothing plays
  ASSERT_EQ(sound.requests().size(), 1u);
  const SoundRequestRecord& r = sound.requests().front();
  EXPECT_EQ(r.routine, "sound_play_object_se");
  // Program, kind 3, slot, played, centred (the extra word is not 0).
  EXPECT_EQ((std::vector<std::int32_t>(r.args, r.args + 5)), (std::vector<std::int32_t>{42, 3, 1, 1, 1}));
  EXPECT_EQ(r.position.x, 5.0f);
  EXPECT_EQ(r.position.z, 7.0f);
}

// A floor-sound area (shape 1, the sound in the last parameter) of half size
// `half` around x, z on level 0.
fixtures::EventAreaDesc sound_area(float x, float z, float half, std::uint8_t sound) {
  fixtures::EventAreaDesc a;
  a.kind = 1;
  a.x0 = x - half;
  a.z0 = z - half;
  a.size_x = a.size_z = 2 * half;
  a.size_y = 10;
  a.param[3] = sound;
  return a;
}

TEST(FloorSound, PlaysTheFloorUnderTheNode) {
  const PlayerAsset& asset = world_test::sample_player_asset();
  // Where node 12 stands in motion 2 at frame 3, posed as the routine poses it.
  constexpr std::uint32_t kNode = 12;
  std::vector<BoneMatrix> posed;
  actor_motion_at(asset, posed, 2, 3 << 16, {0, 0, 0}, 0, {});
  const float nx = posed[kNode].m[12], nz = posed[kNode].m[14];
  ASSERT_GT(std::hypot(nx, nz), 0.5f);

  struct Case {
    const char* name;
    std::uint32_t node;
    std::uint64_t motion;
    std::int32_t played;  // -1: nothing
    const char* report;
  };
  const Case cases[] = {
      {"the player's own position", kPlayerRootNode, 1, 2, nullptr},
      {"a node", kNode, 2, 4, nullptr},
      {"a motion the asset lacks", kNode, 1, -1, "gkCheckFloorSound: owP ohne Spielerclip"},
      {"a node beyond the model", 13, 2, -1, "gkCheckFloorSound: owP[node] ausserhalb des Modells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_test::RoomWorld w;
    GameSound sound("data", "");
    sound.listener.eye_y = 30;
    w->sound = &sound;
    fixtures::EventRoomDesc desc;
    desc.areas = {sound_area(0, 0, 0.2f, 2), sound_area(nx, nz, 0.2f, 4)};
    w.attach_vm(desc);
    w.motion = c.motion;
    w.clock = 3 << 16;
    gkCheckFloorSound(*w, asset, c.node, 6);
    if (c.played < 0) {
      EXPECT_TRUE(sound.requests().empty());
      EXPECT_TRUE(w->diagnostics.contains(c.report));
      continue;
    }
    ASSERT_EQ(sound.requests().size(), 1u);
    const SoundRequestRecord& r = sound.requests().front();
    // Program, kind, slot 1, played, not centred.
    EXPECT_EQ((std::vector<std::int32_t>(r.args, r.args + 5)), (std::vector<std::int32_t>{c.played, 6, 1, 1, 0}));
    EXPECT_EQ(r.position.y, 30.0f);
    EXPECT_TRUE(w->diagnostics.empty());
  }
}

}  // namespace
