// The room enemy motion library pass over characters with an en01 block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bridge/en01_header.h"
#include "fixtures/bare_world.h"

namespace {

using orvek::WorldEntity;

// The cast holds only for entities whose work came from make_en01_block, as character() sets it.
// The entity keeps the ownership.
ORVEK_EN01* block_of(WorldEntity& e) { return static_cast<ORVEK_EN01*>(e.work.get()); }

WorldEntity& character(orvek::World& world, std::uint32_t index, std::int32_t identity, float x, float z) {
  WorldEntity& e = world.entity(orvek::kEntityCharacter, index);
  e.identity = identity;
  e.position = {x, 0, z};
  e.work = make_en01_block();
  return e;
}

// A library for `identity` whose clips 0 to count - 1 are present except `missing`.
void give_library(orvek::World& world, std::uint32_t identity, std::uint32_t count, std::uint32_t missing) {
  orvek::EnemyMotionLibrary& library = world.enemy_motion_library[identity];
  // The second value of a clip decides whether it is present: 0 means missing, 16 present. With
  // count 8 and missing 5, clips 0 to 7 exist as entries and only 5 is empty.
  for (std::uint32_t c = 0; c < count; ++c) library.clips.push_back({0, c == missing ? 0u : 16u});
}

float distance_from_origin(const WorldEntity& e) { return std::hypot(e.position.x, e.position.z); }

// A character inside its reach is moved out to the edge, 6.5 for identity 4 and 7.3 for identity
// 7, and one on or beyond the edge stays. At 0.0005 from the player it also stays where it is.
TEST(RoomEnemyLibrary, CharactersKeepOutOfThePlayersWay) {
  struct Case {
    const char* name;
    std::int32_t identity;
    float at;              // distance from the player along a diagonal
    float want;            // distance after the pass
    bool player_hidden = false;
    bool enemy_ai = true;
    bool hidden = false;
  };
  const Case cases[] = {
      {"right on the player", 7, 0.0005f, 0.0005f},
      {"identity 4 inside its reach", 4, 6.4f, 6.5f},
      {"identity 4 outside", 4, 6.6f, 6.6f},
      {"identity 7 inside its reach", 7, 7.0f, 7.3f},
      {"identity 7 on its reach", 7, 7.3f, 7.3f},
      {"player hidden", 7, 7.0f, 7.0f, true},
      {"enemy AI off", 7, 7.0f, 7.0f, false, false},
      {"hidden character", 7, 7.0f, 7.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::BareWorld b;
    // The pass runs only with this mask set; TheBlockDecidesStateAndPlace shows that nothing
    // happens without it.
    b.world.sp_flags = 0x2;
    b.world.player_hidden = c.player_hidden;
    b.world.enemy_ai = c.enemy_ai;
    // Placing the character at (d, -d) gives the distance d times the root of 2, which is c.at.
    // For 7.0 that is about (4.95, -4.95), and the push to 7.3 ends near (5.16, -5.16).
    const float d = c.at / std::sqrt(2.0f);
    WorldEntity& e = character(b.world, 3, c.identity, d, -d);
    e.hidden = c.hidden;
    b.world.run_room_enemy_library();
    EXPECT_NEAR(distance_from_origin(e), c.want, 1e-5f);
    // The direction from the player stays; the block learns the new place.
    EXPECT_NEAR(e.position.x, -e.position.z, 1e-6f);
    // For a hidden character only the unchanged place is checked, not its block.
    if (!c.hidden) {
      EXPECT_EQ(block_of(e)->header.x, e.position.x);
      EXPECT_EQ(block_of(e)->header.z, e.position.z);
      EXPECT_EQ(block_of(e)->header.index, 3u);
    }
  }
}

TEST(RoomEnemyLibrary, TheBlockDecidesStateAndPlace) {
  fixtures::BareWorld b;
  b.world.sp_flags = 0x2;
  // Puts the player about 120 units from the character at (10, 20), far outside the reach of
  // identity 7, so no push disturbs the exchange.
  b.pose = {100, 0, 100};
  WorldEntity& e = character(b.world, 1, 7, 10, 20);
  e.draw_yaw = 0x1234;
  e.motion_busy = 1;
  // State flows from the block to the entity, as hp 55 shows, while the yaw goes the other way,
  // from draw_yaw into header.ang.
  orvek_en01_set_state(block_of(e), 55);
  b.world.run_room_enemy_library();
  EXPECT_EQ(e.hp, 55);
  EXPECT_EQ(e.motion_busy, 0);
  EXPECT_EQ(e.draw_yaw, 0x1234);
  EXPECT_EQ(block_of(e)->header.ang, 0x1234);

  // Without mask 2 of sp_flags nothing runs.
  b.world.sp_flags = 0x1;
  // A new state is set first, so hp staying at 55 proves that the block was not read.
  orvek_en01_set_state(block_of(e), 66);
  b.world.run_room_enemy_library();
  EXPECT_EQ(e.hp, 55);
}

TEST(RoomEnemyLibrary, MotionsComeFromTheLibraryAndAMissingOneIsReportedOnce) {
  fixtures::BareWorld b;
  b.world.sp_flags = 0x2;
  give_library(b.world, 7, 8, 5);
  // Twelve characters ask for motion 12, past the 8 clips, in each of 4 ticks. These 48 requests
  // must end in one report.
  for (std::uint32_t i = 0; i < 12; ++i) {
    WorldEntity& e = character(b.world, i, 7, 50.0f + 20.0f * float(i), 50);
    e.motion = 3;
    orvek_en01_set_motion(block_of(e), 12, 0, 0x10000);
  }
  WorldEntity& hit = character(b.world, 20, 7, -50, -50);
  orvek_en01_set_motion(block_of(hit), 2, 0x38000, 0x10000);
  WorldEntity& absent = character(b.world, 21, 7, -80, -50);
  absent.motion = 4;
  // Motion 5 lies inside the list but its clip is empty, the second way to be missing. It gets a
  // report of its own.
  orvek_en01_set_motion(block_of(absent), 5, 0, 0x10000);

  for (int tick = 0; tick < 4; ++tick) b.world.run_room_enemy_library();

  std::size_t reports = 0;
  // starts_with yields a bool, which adds 1 for each matching text.
  for (const std::string& text : b.world.diagnostics) reports += text.starts_with("MTN ");
  EXPECT_EQ(reports, 2u);
  EXPECT_TRUE(b.world.diagnostics.contains("MTN 12 missing from the room enemy library"));
  EXPECT_TRUE(b.world.diagnostics.contains("MTN 5 missing from the room enemy library"));
  // A character whose motion is missing keeps the one it had before.
  EXPECT_EQ(b.world.find_entity(1, 0)->motion, 3);
  EXPECT_EQ(absent.motion, 4);
  EXPECT_EQ(hit.motion, 2);
  EXPECT_EQ(hit.motion_source, 0);
  EXPECT_EQ(hit.motion_clock, 0x38000);
  EXPECT_EQ(hit.motion_rate, 0);
}

TEST(RoomEnemyLibrary, PlainCharactersOnlyExchangeTheirPlace) {
  fixtures::BareWorld b;
  b.world.sp_flags = 0x2;
  // Identity 0 at about 1.41 from the player would be pushed out if it had the reach of identity 4
  // or 7. Its hp of 9 also survives, so the block's state is not taken over.
  WorldEntity& e = character(b.world, 0, 0, 1, 1);
  e.hp = 9;
  b.world.run_room_enemy_library();
  EXPECT_EQ(block_of(e)->header.x, 1.0f);
  EXPECT_EQ(e.position.x, 1.0f);  // not pushed away
  EXPECT_EQ(e.hp, 9);
  EXPECT_TRUE(b.world.diagnostics.empty());

  // Entities the pass leaves alone.
  for (auto mark : {&WorldEntity::event_motion, &WorldEntity::inactive, &WorldEntity::motion_frozen,
                    &WorldEntity::enemy_driven}) {
    fixtures::BareWorld w;
    w.world.sp_flags = 0x2;
    WorldEntity& c = character(w.world, 2, 7, 1, 1);
    // One mark is set per round, in a fresh world, so each must stop the pass by itself. The
    // header still at 0 while the character stands at 1 shows that the block was not touched.
    c.*mark = 1;
    w.world.run_room_enemy_library();
    EXPECT_EQ(block_of(c)->header.x, 0.0f);
    EXPECT_EQ(c.position.x, 1.0f);
  }
}

}  // namespace
