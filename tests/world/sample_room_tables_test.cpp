// The enemy side of the room set-up over the 205 sample rooms, in worlds that
// hold each room's characters and motion libraries as the world build makes
// them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/en01_header.h"
#include "fixtures/expect.h"
#include "fixtures/enemy_list.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_room_tables.h"
#include "pre_room_world.h"
#include "world/room_light.h"

namespace {

using world_test::PreRoomWorld;

// Room indices run from 0 to 204, and the set-up test builds a fresh world for each.
constexpr std::uint32_t kSampleRooms = 205;

// Fills an empty world with what setup_room_tables reads, so it has to run before that call. An
// entity's index is its row number even after skipped rows, which lets the test find the entity
// again from the row alone.
void hold_sample_room(PreRoomWorld& world, std::uint32_t index) {
  world->room_bytes = fixtures::sample_room(index);
  world->room_header_offset = fixtures::RoomFileBuilder().room_header_offset();
  const auto enemies = fixtures::sample_room_enemies(index);
  for (std::uint32_t row = 0; row < enemies.size(); ++row) {
    if (!(enemies[row].flg & 1)) continue;  // absent rows make no entity
    orvek::WorldEntity& e = world->entity(orvek::kEntityCharacter, row);
    e.identity = enemies[row].id;
    e.variant = enemies[row].type;
    e.position = {enemies[row].x, enemies[row].y, enemies[row].z};
    e.draw_yaw = enemies[row].angle;
    // The library belongs to the enemy id, not to the row. With rows 0 and 3 both of id 1, row 0
    // fills the clips and row 3 finds them there; without the empty check the same id would
    // collect a second set.
    auto& clips = world->enemy_motion_library[enemies[row].id].clips;
    if (clips.empty())
      for (const auto& [offset, length] : fixtures::sample_library_clips(world->room_bytes, row))
        clips.push_back({offset, length});
  }
}

// The expectations come from the fixture's own rows and zones, so each table the set-up builds is
// compared with what the room was written from.
TEST(SampleRoomTables, EveryRoomCompletesItsSetUp) {
  std::uint32_t routed = 0, unrouted = 0, family_enemies = 0, variant_nine = 0, characters = 0;
  for (std::uint32_t index = 0; index < kSampleRooms; ++index) {
    SCOPED_TRACE("room " + std::to_string(index));
    PreRoomWorld world;
    hold_sample_room(world, index);
    ASSERT_EQ(fixtures::error_of([&] { world->setup_room_tables(0); }), "(no error)");

    const auto zones = fixtures::sample_route_zones(index);
    ASSERT_EQ(world->zone_list.size(), zones.size());
    (zones.empty() ? unrouted : routed) += 1;
    if (!zones.empty()) {
      // A room has either no zones at all or 3 to 6 of them, and the expected route table depends
      // only on that number.
      EXPECT_GE(zones.size(), 3u);
      EXPECT_LE(zones.size(), 6u);
      EXPECT_EQ(world->route_table, fixtures::path_route_table(std::uint32_t(zones.size())));
      for (std::size_t k = 0; k < zones.size(); ++k) EXPECT_EQ(world->zone_list[k].x, zones[k].x);
    }
    EXPECT_TRUE(world->diagnostics.empty());

    const auto enemies = fixtures::sample_room_enemies(index);
    for (std::uint32_t row = 0; row < enemies.size(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const orvek::WorldEntity* entity = world->find_entity(1, row);
      // Rows without bit 0 were given no entity by hold_sample_room, and the set-up must not add
      // one.
      if (!(enemies[row].flg & 1)) {
        EXPECT_EQ(entity, nullptr);
        continue;
      }
      const auto* block = static_cast<const ORVEK_EN01*>(entity->work.get());
      // Only ids 0 and 1 receive a work block, so the cast pointer is read only after this branch
      // has sent the higher ids away.
      if (enemies[row].id > 1) {
        EXPECT_EQ(block, nullptr);
        continue;
      }
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(block->header.x, enemies[row].x);
      EXPECT_EQ(block->header.ang, enemies[row].angle);
      // Id 1 takes mode and sub_mode from its row's type and param_b, while id 0 stays at mode 0
      // whatever its row's type.
      if (enemies[row].id == 1) {
        ++family_enemies;
        EXPECT_EQ(block->header.mode, enemies[row].type);
        EXPECT_EQ(block->header.sub_mode, enemies[row].param_b);
        if (enemies[row].param_b == 9) ++variant_nine;
      } else {
        ++characters;
        EXPECT_EQ(block->header.mode, 0u);
      }
    }
  }
  // The totals show that each branch above was really taken; the third also demands at least one
  // id 1 enemy whose param_b is not 9.
  EXPECT_GT(routed, 0u);
  EXPECT_GT(unrouted, 0u);
  EXPECT_GT(family_enemies, variant_nine);
  EXPECT_GT(variant_nine, 0u);
  EXPECT_GT(characters, 0u);
}

// In a light's words, a 5 in words[2] marks it as following a room effect and words[3] is the
// index of that effect. The room has a single effect, so index 0 is the only valid one.
TEST(SampleRoomTables, OneRoomLightFollowsARoomEffect) {
  const orvek::Bytes room = fixtures::sample_room(fixtures::kSampleEffectLightRoom);
  const std::uint64_t header = fixtures::RoomFileBuilder().room_header_offset();
  const orvek::AssetView view(room);
  std::vector<orvek::RoomLight> lights;
  orvek::read_room_lights(view, header, orvek::kRoomLightTable, lights);
  std::size_t following = 0;
  for (const orvek::RoomLight& light : lights)
    if (light.words[2] == 5) {
      ++following;
      EXPECT_EQ(light.words[3], 0u);  // room effect 0
    }
  EXPECT_EQ(following, 1u);
  EXPECT_EQ(view.u32(header + 148), 1u);                   // one room effect
  EXPECT_EQ(view.u16(view.u32(header + 20) + 4), 11u);     // its id
}

}  // namespace
