// The enemy side of the room set-up, on room headers written byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bridge/en01_header.h"
#include "bridge/report_sink.h"
#include "fixtures/enemy_list.h"
#include "fixtures/expect.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_file.h"
#include "fixtures/room_tables.h"
#include "pre_room_world.h"

namespace {

using fixtures::EnemyEntry;
using fixtures::error_of;
using fixtures::RoomFileBuilder;
using fixtures::RouteZoneBytes;
using orvek::WorldEntity;
using world_test::PreRoomWorld;

// Builds room files in memory, runs setup_room_tables on a world that holds them, and checks
// either the state it leaves or the start of the text it throws. The builder collects tables,
// clips and patched header fields first; load then copies the finished bytes and the header offset
// into the world, so a later change to the builder needs another load. Set-up reads those bytes
// together with the world's entities and motion libraries, and leaves zone_list, route_table, the
// blocks in each entity's work, and the current report sink. error_of turns a throw into a string,
// and kNoError is what it gives when nothing was thrown.
constexpr char kNoError[] = "(no error)";

// A world that holds `room` as its room file.
void load(PreRoomWorld& world, const RoomFileBuilder& room) {
  // The bytes are a snapshot: a put_u32 on the builder after this does not reach the world until
  // load runs again.
  world->room_bytes = room.build();
  world->room_header_offset = room.room_header_offset();
}

// A three-channel clip in the room, as clip 0 of identity 1's motion library.
void add_first_family_library(RoomFileBuilder& room, PreRoomWorld& world) {
  const orvek::Bytes clip = fixtures::simple_motion_clip(3, 4);
  const std::uint32_t offset = room.append(clip, 4);
  // The clip is stored as a place and a length inside the room file, so this must run before load,
  // and the same builder must be the one loaded.
  world->enemy_motion_library[1].clips = {{offset, static_cast<std::uint32_t>(clip.size())}};
}

// Makes the entity if it is not there yet, unlike find_entity, which gives null for an index that
// was never made. Tests use this to decide which entries of the enemy list have an entity.
WorldEntity& character(PreRoomWorld& world, std::uint32_t index, std::int32_t family) {
  WorldEntity& e = world->entity(orvek::kEntityCharacter, index);
  e.identity = family;
  return e;
}

// The work pointer carries no type, so the cast is unchecked: use it only on entities whose work
// is an ORVEK_EN01. An entity without work gives null, which the tests use as the sign that set-up
// skipped it.
const ORVEK_EN01* block_of(const WorldEntity& e) { return static_cast<const ORVEK_EN01*>(e.work.get()); }

// The zone count has a limit of 256. A count above it means a room without routes, not an error,
// and the records are then not read: 257 passes here with only three records written. A count
// within the limit is believed, and throws if the records run out, as the 200-zone case further
// down shows.
TEST(RoomSetup, RouteTablesByZoneCount) {
  struct Case {
    const char* name;
    std::uint32_t records;   // zone records written
    std::uint32_t count;     // rut_n in the header
    std::size_t zones;       // zones kept
  };
  const Case cases[] = {
      {"no zones", 0, 0, 0},
      {"one zone", 1, 1, 1},
      {"a path of five", 5, 5, 5},
      {"256 zones", 256, 256, 256},
      {"257 zones: no routes", 3, 257, 0},
      {"a huge count: no routes", 3, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomFileBuilder room;
    std::vector<RouteZoneBytes> zones(c.records);
    // Each zone gets its own x (zone 3 is at 30), so a zone that is read from the wrong place or
    // kept in the wrong order shows up.
    for (std::uint32_t k = 0; k < c.records; ++k) zones[k].x = float(k) * 10.0f;
    // One byte for each pair of zones, so five zones give 25 bytes and 256 zones give 65536.
    const orvek::Bytes table = fixtures::path_route_table(c.records);
    fixtures::add_route_tables(room, zones, table);
    // Overwrites the count in the header after the tables are in, so that it can disagree with the
    // number of records.
    fixtures::set_route_zone_count(room, c.count);
    fixtures::add_enemy_list(room, {EnemyEntry{.id = 1, .param_b = 9}});
    PreRoomWorld world;
    add_first_family_library(room, world);
    character(world, 0, 1);
    load(world, room);
    // Two zones and four route bytes stand in for another room's data. The cases that keep no
    // zones must empty both, or the old routes would live on in the new room.
    world->zone_list.resize(2);          // left from an earlier set-up
    world->route_table.assign(4, 0xEE);

    ASSERT_EQ(error_of([&] { world->setup_room_tables(0); }), kNoError);
    // Must stop the case on a mismatch, since the loop below indexes zone_list up to c.zones.
    ASSERT_EQ(world->zone_list.size(), c.zones);
    if (c.zones == 0) {
      EXPECT_TRUE(world->route_table.empty());
    } else {
      EXPECT_EQ(world->route_table, table);
      for (std::size_t k = 0; k < c.zones; ++k) EXPECT_EQ(world->zone_list[k].x, float(k) * 10.0f) << k;
    }
    // The enemies are set up whatever the routes.
    EXPECT_NE(block_of(*world->find_entity(1, 0)), nullptr);
  }
}

// Nearly every field holds a different value, so two swapped fields fail. The record's level lands
// in the wall's floor with its sign kept, a zero height and a negative depth pass through
// unchanged, and the tags 200 and 255 must not turn negative on the way to 32 bits.
TEST(RoomSetup, AZoneRecordBecomesACollisionWall) {
  RoomFileBuilder room;
  RouteZoneBytes zone{.flags = 0x81, .shape = 6, .direction = 3, .level = -3, .attribute = 0xA0000005,
                      .x = 1.5f, .y = -2.0f, .z = 3.25f, .width = 40, .height = 0, .depth = -12,
                      .tags = {7, 200, 1, 255}};
  // With one zone the route table is a single byte. Its value 0x2A is far above the only zone
  // index, 0, and is still stored as it stands.
  fixtures::add_route_tables(room, {zone}, {0x2A});
  PreRoomWorld world;
  load(world, room);
  world->setup_room_tables(0);
  ASSERT_EQ(world->zone_list.size(), 1u);
  const orvek::CollisionWall& w = world->zone_list[0];
  EXPECT_EQ(w.flags, 0x81u);
  EXPECT_EQ(w.shape, 6u);
  EXPECT_EQ(w.direction, 3u);
  EXPECT_EQ(w.floor, -3);
  EXPECT_EQ(w.attribute, 0xA0000005u);
  EXPECT_EQ(w.x, 1.5f);
  EXPECT_EQ(w.y, -2.0f);
  EXPECT_EQ(w.z, 3.25f);
  EXPECT_EQ(w.width, 40.0f);
  EXPECT_EQ(w.height, 0.0f);
  EXPECT_EQ(w.depth, -12.0f);
  EXPECT_EQ(w.tags, (std::array<std::uint32_t, 4>{7, 200, 1, 255}));
  EXPECT_EQ(world->route_table, (orvek::Bytes{0x2A}));
}

// The path table of the room fixtures in the order the route walk reads it:
// row the target zone, column the current zone (written out by hand).
TEST(RoomSetup, ThePathRouteTableIsRowTargetColumnCurrent) {
  // The byte for a step is at target * 3 + current. Going from zone 0 to zone 2 reads byte 6,
  // which is 1: go through the middle zone first. From zone 1 the same row gives 2. A table with
  // rows and columns swapped would differ already at byte 1.
  EXPECT_EQ(fixtures::path_route_table(3), (orvek::Bytes{0, 0, 1, 1, 1, 1, 1, 2, 2}));
}

// Each case spoils one thing and expects set-up to throw a known text rather than read outside the
// file or keep a coordinate that is not finite.
TEST(RoomSetup, HostileHeadersThrowTheBoundedTexts) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; all they change
    // comes in through the two arguments.
    void (*shape)(RoomFileBuilder&, PreRoomWorld&);
    std::string error;  // prefix
  };
  const Case cases[] = {
      {"an infinite zone height",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         std::vector<RouteZoneBytes> zones(3);
         // The bad value sits in the last of three zones, so a check of the first record alone
         // would miss it.
         zones[2].height = std::numeric_limits<float>::infinity();
         fixtures::add_route_tables(room, zones, fixtures::path_route_table(3));
       },
       "nonfinite asset coordinate"},
      {"a NaN zone x",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         std::vector<RouteZoneBytes> zones(1);
         zones[0].x = std::nanf("");
         fixtures::add_route_tables(room, zones, {0});
       },
       "nonfinite asset coordinate"},
      {"more zones than records",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         fixtures::add_route_tables(room, std::vector<RouteZoneBytes>(2), fixtures::path_route_table(2));
         // 200 is within the limit of 256, so the records are really read and run past the two
         // that exist.
         fixtures::set_route_zone_count(room, 200);
       },
       "binary field outside asset: offset "},
      {"a route table past the file",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         fixtures::add_route_tables(room, std::vector<RouteZoneBytes>(4), {});
         // Four zones need 16 route bytes, and 0xFFFFFFF0 + 16 is exactly 2^32. A bounds check
         // that added in 32 bits would get 0 and accept the table.
         room.put_u32(room.room_header_offset() + fixtures::kRouteTableField, 0xFFFFFFF0);
       },
       "binary field outside asset: offset "},
      {"a first area table that overruns",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         room.put_u32(room.room_header_offset() + fixtures::kFirstAreaField, 0x100);
         // Multiplied by a record size that is a multiple of 16, this count wraps to 0 in 32 bits,
         // so the size of the table has to be worked out in a wider type.
         room.put_u32(room.room_header_offset() + fixtures::kFirstAreaCountField, 0x10000000);
       },
       "binary field outside asset: offset "},
      {"a second area table that overruns",
       [](RoomFileBuilder& room, PreRoomWorld&) {
         room.put_u32(room.room_header_offset() + fixtures::kSecondAreaField, 0x40);
         room.put_u32(room.room_header_offset() + fixtures::kSecondAreaCountField, 0xFFFFFFFF);
       },
       "binary field outside asset: offset "},
      {"an MTN blob whose header offset leaves it",
       [](RoomFileBuilder& room, PreRoomWorld& world) {
         fixtures::ByteWriter blob;
         blob.text("MTN").u8(0x20).u16(0).u16(1).u32(0x40).u32(0xFFFFFFFF).zeros(12);
         const orvek::Bytes bytes = blob.take();
         // The case adds no entity of identity 4: the clips of a library are checked even when no
         // enemy here uses them.
         world->enemy_motion_library[4].clips = {{room.append(bytes, 4), std::uint32_t(bytes.size())}};
       },
       "binary relative offset outside asset: base "},
      {"a blob past the file",
       [](RoomFileBuilder& room, PreRoomWorld& world) {
         // Nothing is appended at next_offset, so the 64 bytes claimed for the clip are not in the
         // file.
         world->enemy_motion_library[4].clips = {{room.next_offset(), 64}};
       },
       "binary field outside asset: offset "},
      {"an enemy list past the file",
       [](RoomFileBuilder& room, PreRoomWorld& world) {
         fixtures::add_enemy_list(room, {EnemyEntry{.id = 1}, EnemyEntry{.id = 1}});
         room.put_u32(room.room_header_offset() + fixtures::kEnemyListField, 0xFFFFFF00);
         // The entity is what makes set-up read record 1. Records are read only for entities that
         // exist, so without it the bad list offset would go unnoticed.
         character(world, 1, 1);
       },
       "binary field outside asset: offset "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomFileBuilder room;
    PreRoomWorld world;
    c.shape(room, world);
    load(world, room);
    const std::string error = error_of([&] { world->setup_room_tables(0); });
    // Only the start is compared, as the rest of the text varies with the offset. An error shorter
    // than the prefix simply fails the comparison.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

TEST(RoomSetup, MotionBlobsWithoutMtnOrWithoutLengthPass) {
  RoomFileBuilder room;
  PreRoomWorld world;
  fixtures::ByteWriter other;
  // The tag is not MTN, so the 0xFFFFFFFF behind it must not be followed as an offset.
  other.text("MTX").u8(0).u16(0xFFFF).u16(0).u32(0xFFFFFFFF);
  const orvek::Bytes other_bytes = other.take();
  const orvek::Bytes clip = fixtures::simple_motion_clip(2, 3);
  auto& clips = world->enemy_motion_library[7].clips;
  clips.push_back({room.append(other_bytes, 4), std::uint32_t(other_bytes.size())});
  clips.push_back({0xFFFFFFF0, 0});  // empty: its place is never looked at
  clips.push_back({room.append(clip, 4), std::uint32_t(clip.size())});
  load(world, room);
  EXPECT_EQ(error_of([&] { world->setup_room_tables(0); }), kNoError);
}

// A room with eight enemy entries and a world whose entities match them by index. Each entity but
// the plain ones differs in one property that decides whether it gets a block. Tests call
// setup_room_tables themselves, so they can change the room or the world first; a changed room
// must be loaded again.
class EnemyBlocks : public testing::Test {
 protected:
  void SetUp() override {
    fixtures::add_enemy_list(room, {
        EnemyEntry{.id = 1, .type = 2, .param_b = 9},    // 0: a family-01 enemy
        EnemyEntry{.id = 1, .param_b = 4},               // 1: no entity
        EnemyEntry{.id = 5, .param_b = 4},               // 2: another family
        EnemyEntry{.id = 1, .param_b = 4},               // 3: excluded by its idle timer
        EnemyEntry{.id = 1, .param_b = 4},               // 4: excluded by its event motion
        EnemyEntry{.id = 0},                             // 5: a character
        EnemyEntry{.id = 0},                             // 6: a character on an enemy library
        EnemyEntry{.id = 1, .type = 7, .param_b = 12},   // 7: a second enemy
    });
    add_first_family_library(room, world);
    load(world, room);

    WorldEntity& enemy = character(world, 0, 1);
    enemy.variant = 2;
    enemy.position = {10.0f, -1.5f, 5.0f};
    enemy.draw_yaw = 0x1234;
    // Motion, source and clock start away from zero so that the reset to clip 0 can be seen.
    enemy.motion = 3;
    enemy.motion_source = 1;
    enemy.motion_clock = 0x50000;
    character(world, 2, 5);
    character(world, 3, 1).idle_timer_on = 1;
    character(world, 4, 1).event_motion = 1;
    WorldEntity& npc = character(world, 5, 0);
    npc.position = {-4.0f, 0.0f, 2.0f};
    npc.draw_yaw = -100;
    character(world, 6, 0).library_flag = 1;
    character(world, 7, 1).variant = 7;
    character(world, 8, 1);   // beyond the list: never visited
    character(world, 9, 0);
  }

  RoomFileBuilder room;
  PreRoomWorld world;
};

TEST_F(EnemyBlocks, FamilyOneEnemiesGetAHeaderAndASeatedMotion) {
  world->setup_room_tables(2);
  const WorldEntity& e = *world->find_entity(1, 0);
  const ORVEK_EN01* block = block_of(e);
  ASSERT_NE(block, nullptr);
  const ORVEK_EN01_HEADER& h = block->header;
  EXPECT_EQ(h.x, 10.0f);
  EXPECT_EQ(h.y, -1.5f);
  EXPECT_EQ(h.z, 5.0f);
  EXPECT_EQ(h.ang, 0x1234);
  EXPECT_EQ(h.mode, 2u);       // the type number
  EXPECT_EQ(h.sub_mode, 9);    // the variant byte
  EXPECT_EQ(h.state, 0u);
  EXPECT_EQ(h.mtn_no, 0u);
  // The header read back: state, clip 0 at clock 0 from the enemy library.
  EXPECT_EQ(e.state_word, 0);
  EXPECT_EQ(e.motion, 0);
  EXPECT_EQ(e.motion_clock, 0);
  EXPECT_EQ(e.tail_word_a, 0u);
  EXPECT_EQ(e.draw_yaw, 0x1234);
  EXPECT_EQ(e.motion_on, 1);
  EXPECT_EQ(e.motion_source, 0);
  EXPECT_EQ(world->enemy_motion_library[1].decoded.count(0), 1u);  // seated: decoded once

  // Entity 7 reads entry 7 although entity 1 does not exist: the record is found by the entity's
  // index, not by counting the enemies met so far.
  EXPECT_EQ(block_of(*world->find_entity(1, 7))->header.sub_mode, 12);
  EXPECT_EQ(block_of(*world->find_entity(1, 7))->header.mode, 7u);
  // The argument of setup_room_tables is kept in the world as it was passed.
  EXPECT_EQ(world->en01_mode, 2);
}

TEST_F(EnemyBlocks, OthersAreSkippedAndCharactersGetTheirOwnBlock) {
  world->setup_room_tables(0);
  EXPECT_EQ(world->find_entity(1, 1), nullptr);  // nothing was created
  // Entity 6 has identity 0 like entity 5, but its library_flag keeps it from getting a character
  // block. Entities 8 and 9 lie behind the eight entries.
  for (std::uint32_t i : {2u, 3u, 4u, 6u, 8u, 9u}) EXPECT_EQ(world->find_entity(1, i)->work, nullptr) << i;
  const ORVEK_EN01* npc = block_of(*world->find_entity(1, 5));
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->header.x, -4.0f);
  EXPECT_EQ(npc->header.z, 2.0f);
  EXPECT_EQ(npc->header.ang, -100);
  EXPECT_EQ(npc->header.mode, 0u);
  EXPECT_EQ(world->character_blocks_done, 1);
}

TEST_F(EnemyBlocks, ASecondSetUpKeepsTheBlocksAndRewritesTheirHeaders) {
  world->setup_room_tables(0);
  WorldEntity& e = world->entity(1, 0);
  // Holding a second reference keeps the first block alive, so a replacement could not land at the
  // same address and pass the comparison below, and the raw pointer stays valid.
  const auto first_block = e.work;
  ORVEK_EN01* block = static_cast<ORVEK_EN01*>(e.work.get());
  block->header.mode = 0x55;
  block->header.mtn_no = 6;
  block->header.state = 3;
  block->body[100] = 0x77;
  e.motion = 6;
  e.motion_source = 1;
  // The header is filled from the entity again, so its x must follow this move.
  e.position = {1.0f, 2.0f, 3.0f};
  ORVEK_EN01* npc = static_cast<ORVEK_EN01*>(world->entity(1, 5).work.get());
  npc->header.state = 44;

  world->setup_room_tables(2);
  EXPECT_EQ(e.work, first_block);
  EXPECT_EQ(block->header.mode, 2u);
  EXPECT_EQ(block->header.mtn_no, 0u);
  EXPECT_EQ(block->header.state, 0u);
  EXPECT_EQ(block->header.x, 1.0f);
  EXPECT_EQ(block->body[100], 0x77);  // the rest of the block is the enemy's own
  EXPECT_EQ(e.motion, 0);
  EXPECT_EQ(e.motion_source, 0);
  EXPECT_EQ(npc->header.state, 44u);  // the character blocks are set up once
}

TEST_F(EnemyBlocks, AnEnemyWithoutItsLibraryClipStopsTheSetUp) {
  // The clip's bytes are still in the loaded room, but set-up finds a clip through the library and
  // throws when the entry is gone.
  world->enemy_motion_library.clear();
  EXPECT_EQ(error_of([&] { world->setup_room_tables(0); }),
            "built-in enemy motion unavailable: identity 1, library -1, clip 0");
}

TEST_F(EnemyBlocks, AHostileEnemyCountVisitsOnlyTheEntitiesThatExist) {
  room.put_u32(room.room_header_offset() + fixtures::kEnemyCountField, 0xFFFFFFFF);
  load(world, room);
  // The size is compared afterwards to show that a count of 0xFFFFFFFF makes no entities for the
  // indices without one.
  const std::size_t entities = world->entities.size();
  EXPECT_EQ(error_of([&] { world->setup_room_tables(0); }), kNoError);
  EXPECT_EQ(world->entities.size(), entities);
  EXPECT_NE(world->find_entity(1, 8)->work, nullptr);  // now inside the count
  EXPECT_NE(world->find_entity(1, 9)->work, nullptr);

  // An enemy whose record lies past the file stops the set-up.
  character(world, 4096, 1);
  const std::string error = error_of([&] { world->setup_room_tables(0); });
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(error.rfind("binary field outside asset: offset ", 0), 0u) << error;
}

// The sink is one global pointer into a world's diagnostics. Set-up points it at its own world,
// and a world that dies clears it only if it still points there: destroying a leaves b's sink
// alone, destroying b leaves null.
TEST(RoomSetupSink, TheReportSinkFollowsTheLastSetUpAndDiesWithItsWorld) {
  RoomFileBuilder room;
  auto a = std::make_unique<PreRoomWorld>();
  auto b = std::make_unique<PreRoomWorld>();
  load(*a, room);
  load(*b, room);
  (*a)->setup_room_tables(0);
  EXPECT_EQ(orvek::current_report_sink, &(*a)->diagnostics);
  orvek::report_to_sink("from carried-over code");
  EXPECT_TRUE((*a)->diagnostics.contains("from carried-over code"));
  (*b)->setup_room_tables(0);
  EXPECT_EQ(orvek::current_report_sink, &(*b)->diagnostics);
  a.reset();
  EXPECT_EQ(orvek::current_report_sink, &(*b)->diagnostics);
  b.reset();
  EXPECT_EQ(orvek::current_report_sink, nullptr);
  orvek::report_to_sink("dropped");  // no sink: nothing happens
}

}  // namespace
