// The player's collision lists besides the walls: interaction records from
// the interpreter or from the room file (written byte by byte here), floor
// triggers, the push blocks' areas, and the creation of the push-block module.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "assets/player_asset.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "room_world.h"
#include "sound/game_sound.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kHeader = 0x40;

// A room file of just a header whose interaction table (offset at H + 28,
// count at H + 156) holds the records; `count` may claim more.
Bytes room_with_interactions(const std::vector<std::array<std::uint8_t, 36>>& records, std::uint32_t count) {
  fixtures::ByteWriter w;
  w.zeros(kHeader + 1004);
  const std::uint32_t table = static_cast<std::uint32_t>(w.size());
  for (const auto& r : records) w.raw(Bytes(r.begin(), r.end()));
  w.put_u32(kHeader + 28, table);
  w.put_u32(kHeader + 156, count);
  return w.take();
}

std::array<std::uint8_t, 36> record(std::uint8_t shape, std::int8_t floor, std::uint32_t attribute, float x,
                                    std::uint8_t last) {
  std::array<std::uint8_t, 36> r{};
  r[0] = 1;
  r[1] = shape;
  r[2] = 3;  // direction
  r[3] = static_cast<std::uint8_t>(floor);
  std::memcpy(&r[4], &attribute, 4);
  const float fields[6] = {x, 1.0f, 2.0f, 10.0f, 20.0f, 30.0f};
  std::memcpy(&r[8], fields, sizeof fields);
  r[32] = 9;
  r[35] = last;
  return r;
}

TEST(InteractionRecords, DecodedFromTheRoomFile) {
  world_test::RoomWorld w;
  w->room_header_offset = kHeader;
  w->room_bytes = room_with_interactions({record(1, -2, 0x80000001u, 5.0f, 77), record(2, 3, 0, -1.0f, 0)}, 2);
  const std::vector<CollisionWall> got = w->interaction_records();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].shape, 1u);
  EXPECT_EQ(got[0].floor, -2);
  EXPECT_EQ(got[0].direction, 3u);
  EXPECT_EQ(got[0].attribute, 0x80000001u);
  EXPECT_EQ(got[0].x, 5.0f);
  EXPECT_EQ(got[0].depth, 30.0f);
  EXPECT_EQ(got[0].tags, (std::array<std::uint32_t, 4>{9, 0, 0, 77}));
  EXPECT_EQ(got[1].floor, 3);
}

TEST(InteractionRecords, DamagedTables) {
  world_test::RoomWorld w;
  w->room_header_offset = kHeader;
  w->room_bytes = room_with_interactions({}, 0);
  EXPECT_TRUE(w->interaction_records().empty());

  // A count that overruns the file throws before any record is read, even
  // when the first record itself is bad.
  std::array<std::uint8_t, 36> bad = record(1, 0, 0, 0.0f, 0);
  const float inf = std::numeric_limits<float>::infinity();
  std::memcpy(&bad[12], &inf, 4);
  w->room_bytes = room_with_interactions({bad}, 2);
  EXPECT_EQ(fixtures::error_of([&] { w->interaction_records(); }).substr(0, 35),
            "binary field outside asset: offset ");
  w->room_bytes = room_with_interactions({bad}, 1);
  EXPECT_EQ(fixtures::error_of([&] { w->interaction_records(); }), "nonfinite asset coordinate");
  w->room_bytes = room_with_interactions({}, 0x10000000u);
  EXPECT_EQ(fixtures::error_of([&] { w->interaction_records(); }).substr(0, 35),
            "binary field outside asset: offset ");
  w->room_bytes.resize(kHeader + 100);  // the header itself is cut
  EXPECT_EQ(fixtures::error_of([&] { w->interaction_records(); }).substr(0, 35),
            "binary field outside asset: offset ");
}

// A push-block module with one block's worth of areas.
struct FakePush : PlayerPush {
  std::vector<CompactWall> push_areas() const override {
    CompactWall a;
    a.flags = 1;
    a.shape = 3;
    a.floor = -1;
    a.tags[0] = 4;
    return {a};
  }
  std::vector<CompactWall> stair_areas() const override {
    CompactWall a;
    a.shape = 2;
    return {a, a};
  }
};

TEST(CollisionLists, InterpreterRecordsAndPushAreas) {
  world_test::RoomWorld w;
  w->sound_floors = {world_test::wall(kWallBox, 1, 0, 1, 1, 1, 1)};
  EXPECT_EQ(w->collision_floors().size(), 1u);
  EXPECT_TRUE(w->collision_areas().empty());  // a world without a room has no records

  fixtures::EventRoomDesc desc;
  fixtures::EventAreaDesc area;
  area.kind = 2;
  area.match = -1;
  area.x0 = 4;
  area.size_y = 8;
  area.param[0] = 1;
  desc.areas = {area, area};
  desc.floors = {area};
  w.attach_vm(desc);
  w->push_blocks = std::make_unique<FakePush>();
  const std::vector<CollisionWall> floors = w->collision_floors();
  ASSERT_EQ(floors.size(), 2u);
  EXPECT_EQ(floors[0].shape, 2u);
  EXPECT_EQ(floors[0].floor, -1);
  EXPECT_EQ(floors[0].x, 4.0f);
  EXPECT_EQ(floors[0].height, 8.0f);
  EXPECT_EQ(floors[0].direction, 0u);
  EXPECT_EQ(floors[1].shape, 3u);
  EXPECT_EQ(floors[1].floor, -1);
  EXPECT_EQ(floors[1].tags[0], 4u);
  const std::vector<CollisionWall> areas = w->collision_areas();
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[0].tags[0], 1u);
  EXPECT_EQ(areas[3].shape, 2u);
}

TEST(PushBlocks, ModuleFromThePushBlockObjects) {
  world_test::RoomWorld w;
  std::vector<PushBlockSetup> made;
  w->push_block_factory = [&](const PushBlockSetup& setup) -> std::unique_ptr<PlayerPush> {
    made.push_back(setup);
    return std::make_unique<FakePush>();
  };
  auto object = [&](std::uint32_t index, std::int32_t type, std::uint32_t flags) {
    WorldEntity& e = w->entity(kEntityObject, index);
    e.variant = type;
    e.object_flags = flags;
    e.position = {float(index), 1, 2};
    e.parameter_bytes[1] = 6;
  };
  object(4, 1, 0x1);
  object(2, 1, 0x3);
  object(3, 1, 0x100001);  // a moving wall
  object(5, 2, 0x1);       // another routine
  object(6, 1, 0x0);       // not active
  w->entity(kEntityCharacter, 1).variant = 1;

  w->sync_push_blocks();
  EXPECT_TRUE(made.empty());  // no player asset yet
  const PlayerAsset& asset = world_test::sample_player_asset();
  w->player_asset = &asset;
  w->room_height = 33.0f;
  w->player_character = 1;
  w->sync_push_blocks();
  ASSERT_EQ(made.size(), 1u);
  // The module's host record reaches the world's sound and host requests.
  const PushBlockHost& host = made[0].host;
  EXPECT_EQ(host.world, w.world.get());
  EXPECT_EQ(host.character_word, 1u);
  EXPECT_EQ(host.reserved, 0u);
  ASSERT_NE(host.request_room_se, nullptr);
  ASSERT_NE(host.queue_host_request, nullptr);
  host.request_room_se(host.world, 0x105);  // without a sound context nothing plays
  w->host_requests.clear();
  host.queue_host_request(host.world, 3, -9);
  EXPECT_EQ(w->host_requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, -9}}));
  EXPECT_EQ(made[0].default_height, 33.0f);
  EXPECT_EQ(made[0].asset, &asset);
  ASSERT_EQ(made[0].blocks.size(), 2u);
  EXPECT_EQ(made[0].blocks[0].object, 2u);
  EXPECT_EQ(made[0].blocks[0].flags, 3u);
  EXPECT_EQ(made[0].blocks[1].x, 4.0f);
  EXPECT_EQ(made[0].blocks[1].parameters[1], 6u);
  EXPECT_EQ(w->push_block_objects, (std::vector<std::uint32_t>{2, 4}));
  w->sync_push_blocks();
  EXPECT_EQ(made.size(), 1u);  // the module exists
  w->player_asset = nullptr;
}

TEST(PushBlocks, ARoomWithBlocksGetsTheModule) {
  world_test::RoomWorld w;
  const PlayerAsset& asset = world_test::sample_player_asset();
  w->player_asset = &asset;
  w->sync_push_blocks();
  EXPECT_EQ(w->push_blocks, nullptr);
  EXPECT_TRUE(w->diagnostics.empty());  // no blocks, no module
  WorldEntity& block = w->entity(kEntityObject, 0);
  block.variant = 1;
  block.object_flags = 1;
  block.parameter_bytes[0] = 1;  // type 1: a box wall only
  w->sync_push_blocks();
  ASSERT_NE(w->push_blocks, nullptr) << (w->diagnostics.empty() ? "" : *w->diagnostics.begin());
  EXPECT_EQ(w->push_blocks->block_count(), 1u);
  EXPECT_EQ(w->push_blocks->block_object(0), 0u);
  EXPECT_EQ(w->push_blocks->player_asset(), &asset);
  w->push_blocks.reset();
  w->player_asset = nullptr;
}

// The sound listener update asks the positional voices and then the object
// requests with the room's occlusion probe, which follows the room header's
// sound flag word (bit 0x4) and the room walls.
TEST(SoundListener, OcclusionFollowsTheRoomFlagsAndWalls) {
  world_test::RoomWorld w;
  GameSound sound("", "");
  w->sound = &sound;
  w->room_header_offset = kHeader;
  w->room_walls = {world_test::wall(kWallBox, -1, 0, -5, 2, 5, 10)};
  const NJS_VECTOR a{-5, 2, 0}, b{5, 2, 0}, c{-5, 2, 20};
  struct Case {
    const char* name;
    std::uint32_t flags;
    NJS_VECTOR to;
    int result;
  } const cases[] = {
      {"probing off", 0, b, 0},
      {"through the box", 0x4, b, -28},
      {"past the box", 0x4, c, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fixtures::ByteWriter room;
    room.zeros(kHeader + 1004);
    room.put_u32(kHeader + 256, k.flags);
    w->room_bytes = room.take();
    w->refresh_collision_walls();
    EXPECT_EQ(w->sound_occlusion(a, k.to), k.result);
  }
  w->room_bytes.clear();  // a room without the word probes nothing
  EXPECT_EQ(w->sound_occlusion(a, b), 0);

  sound.clear_requests();
  w->update_sound_listener();
  ASSERT_EQ(sound.requests().size(), 2u);
  EXPECT_EQ(sound.requests()[0].routine, "sound_update_positional_voices");
  EXPECT_EQ(sound.requests()[1].routine, "sound_update_object_requests");
  w->sound = nullptr;
  w->update_sound_listener();  // without a sound context nothing happens
}

}  // namespace
