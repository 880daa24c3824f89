// The sample disc's rooms on the World built from them: the water boxes
// among their floor records, and the characters with en01 blocks that take
// their motions from the room's enemy motion library through the position
// pass, one of them stepping on to a motion the library lacks.
#include <gtest/gtest.h>

#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_room_world.h"
#include "world/world_room_support.h"

namespace {

using orvek::World;
using orvek::WorldEntity;

struct SampleRoom {
  world_test::Host host;
  orvek::SceneSpawn spawn;
  std::unique_ptr<World> world;

  explicit SampleRoom(std::uint32_t index) {
    const fixtures::Bytes room = fixtures::textured_room(index, {});
    spawn = orvek::decode_room_scene(room).spawns.at(0);
    world = world_test::build_world(host, room, {}, orvek::room_file_name(index).substr(0, 7));
  }
};

std::size_t missing_motion_reports(const World& world) {
  std::size_t n = 0;
  for (const std::string& text : world.diagnostics)
    if (text.starts_with("MTN ") && text.ends_with(" missing from the room enemy library")) ++n;
  return n;
}

TEST(SampleRoomLibrary, WaterBoxesHoldTheirWholeVolume) {
  SampleRoom r(7);  // index % 5 == 2
  const float x0 = r.spawn.x + fixtures::kSampleWaterOffset, z0 = r.spawn.z - fixtures::kSampleWaterOffset;
  const float top = fixtures::kSampleWaterBottom + fixtures::kSampleWaterHeight;
  const float far = fixtures::kSampleWaterSize;
  struct Case {
    const char* name;
    orvek::NJS_VECTOR point;
    bool inside;
  };
  const Case cases[] = {
      {"on the top face", {x0 + far / 2, top, z0 + far / 2}, true},
      {"on the bottom corner", {x0, fixtures::kSampleWaterBottom, z0}, true},
      {"on the far corner", {x0 + far, top, z0 + far}, true},
      {"just above", {x0 + far / 2, top + 0.01f, z0 + far / 2}, false},
      {"just beside", {x0 - 0.01f, top, z0 + far / 2}, false},
      {"at the spawn", {r.spawn.x, 0.0f, r.spawn.z}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float surface = 0, height = 0;
    EXPECT_EQ(r.world->check_water(c.point, surface), c.inside);
    EXPECT_EQ(r.world->water_box_at(c.point, surface, height), c.inside);
    if (c.inside) {
      EXPECT_EQ(surface, top);
      EXPECT_EQ(height, fixtures::kSampleWaterHeight);
    }
  }
  // A room without one.
  SampleRoom dry(6);
  float surface = 0;
  EXPECT_FALSE(dry.world->check_water({dry.spawn.x + fixtures::kSampleWaterOffset + 50, 0.0f,
                                       dry.spawn.z - fixtures::kSampleWaterOffset + 50},
                                      surface));
}

TEST(SampleRoomLibrary, CharactersWithBlocksTakeTheirMotionsFromTheLibrary) {
  // Identity-1 characters (index % 5 == 0) and identity-4 bodies (index % 40
  // == 3) with the player at the spawn, away from the entrance check.
  for (const std::uint32_t index : {40u, 43u}) {
    SCOPED_TRACE(index);
    SampleRoom r(index);
    r.world->sp_flags = 0x3;
    std::size_t blocks = 0;
    for (int tick = 0; tick < 3; ++tick) r.world->position_pass();
    for (const auto& [key, e] : r.world->entities) {
      if (key.kind != orvek::kEntityCharacter || !e.work || e.identity == 0) continue;
      ++blocks;
      EXPECT_EQ(e.motion_source, 0) << key.index;
      EXPECT_TRUE(r.world->has_enemy_motion(e, static_cast<std::uint32_t>(e.motion), false)) << key.index;
    }
    EXPECT_EQ(blocks, 2u);
    EXPECT_EQ(missing_motion_reports(*r.world), 0u);
  }
}

TEST(SampleRoomLibrary, ABodyThatStepsOnToAMotionTheLibraryLacksIsReportedOnce) {
  SampleRoom r(43);
  r.world->sp_flags = 0x3;
  r.world->position_pass();
  WorldEntity& waiting = *r.world->find_entity(orvek::kEntityCharacter, 1);
  ASSERT_EQ(waiting.variant, 1);
  EXPECT_EQ(waiting.motion, 49);

  // The player in the entrance check: the body leaves its waiting step and
  // its block asks for motion 1, which the identity-4 library lacks.
  r.host.pose.x = r.spawn.x + fixtures::kSampleEntranceOffset + fixtures::kSampleEntranceSize / 2;
  r.host.pose.z = r.spawn.z + fixtures::kSampleEntranceOffset + fixtures::kSampleEntranceSize / 2;
  for (int tick = 0; tick < 4; ++tick) r.world->position_pass();
  EXPECT_EQ(waiting.variant, 0);
  EXPECT_EQ(waiting.motion, 1);
  EXPECT_TRUE(r.world->diagnostics.contains("MTN 1 missing from the room enemy library"));
  EXPECT_EQ(missing_motion_reports(*r.world), 1u);
  // The other body still plays its own motion.
  EXPECT_EQ(r.world->find_entity(orvek::kEntityCharacter, 0)->motion, 47);
}

}  // namespace
