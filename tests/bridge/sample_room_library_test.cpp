// The sample disc's rooms on the World built from them: the water boxes
// among their floor records, and the characters with en01 blocks that take
// their motions from the room's enemy motion library through the position
// pass, one of them stepping on to a motion the library lacks; the enemy-01
// groups on the family's textured body with their joined split clips.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_enemy15_room.h"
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

// The identity-4 bodies on their native blocks, as the World drives them
// when no enemy family runs identity 4: the family-04 routine now does, so
// these bodies are taken off it to test the blocks' own path.
void drive_identity4_by_blocks(World& world) {
  world.enemy_dispatch.routine[4] = nullptr;
  for (auto& [key, e] : world.entities)
    if (key.kind == orvek::kEntityCharacter && e.identity == 4) e.enemy_driven = 0;
}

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
  // (RM_2031, room 43, holds the tail creature instead.)
  for (const std::uint32_t index : {35u, 83u}) {
    SCOPED_TRACE(index);
    SampleRoom r(index);
    drive_identity4_by_blocks(*r.world);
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
  SampleRoom r(83);
  drive_identity4_by_blocks(*r.world);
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

const orvek::RoomActor* npc_actor(const World& world, std::uint32_t index) {
  for (const orvek::RoomActor& a : world.room_actors)
    if (a.kind == orvek::kEntityCharacter && a.index == index) return &a;
  return nullptr;
}

TEST(SampleRoomLibrary, EnemyGroupsStandOnTheFamilysTexturedBody) {
  SampleRoom r(fixtures::kSampleEnemy01Room);
  std::set<std::uint64_t> bundles;
  for (std::uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const WorldEntity& e = *r.world->find_entity(orvek::kEntityCharacter, k);
    EXPECT_EQ(e.no_model, 0);
    EXPECT_EQ(e.has_enemy_work, 1);
    const orvek::RoomActor* actor = npc_actor(*r.world, k);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->asset, nullptr);
    ASSERT_EQ(actor->asset->rest_poses.size(), fixtures::kEnemy01Nodes);
    for (std::uint32_t n = 0; n < fixtures::kEnemy01Nodes; ++n) {
      EXPECT_EQ(actor->asset->rest_poses[n].position[1], fixtures::kEnemy01Rest[n].y) << n;
      EXPECT_EQ(actor->asset->rest_poses[n].position[2], fixtures::kEnemy01Rest[n].z) << n;
    }
    EXPECT_EQ(actor->scene.textures.size(), 1u);
    bundles.insert(actor->texture_offset);
  }
  // Four sub-kinds, four texture variants.
  EXPECT_EQ(bundles.size(), 4u);
  EXPECT_EQ(bundles.count(0), 0u);
}

TEST(SampleRoomLibrary, EnemyMotionsJoinTheirHalvesAtTheLengthsTheFamilyPlays) {
  SampleRoom r(fixtures::kSampleEnemy01FullRoom);
  const WorldEntity& e = *r.world->find_entity(orvek::kEntityCharacter, 0);
  struct Case {
    std::uint32_t motion, frames;
  };
  const Case cases[] = {{0, 60}, {40, 60}, {41, 78}, {8, 72}, {85, 72}, {120, 72}, {121, 72}, {13, 81}, {14, 81}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    const orvek::DecodedMotion& m = r.world->segmented_entity_motion(e, c.motion, false);
    EXPECT_EQ(m.frames, c.frames);
    ASSERT_EQ(m.positions.size(), fixtures::kEnemy01Nodes);
    // The upper half's channels follow the lower half's: the head (11)
    // rests on the neck.
    EXPECT_EQ(m.positions[11].at(0).y, fixtures::kEnemy01Rest[11].y);
  }
  // Walk 0 plants the left foot (7) over frames 11 to 43 and slides it back
  // 0.3 a frame; the right foot (4) rests then.
  const orvek::DecodedMotion& walk = r.world->segmented_entity_motion(e, 0, false);
  const float rest = fixtures::kEnemy01Rest[7].z;
  EXPECT_FLOAT_EQ(walk.positions[7].at(11).z, rest);
  EXPECT_FLOAT_EQ(walk.positions[7].at(21).z, rest + 3.0f);
  EXPECT_FLOAT_EQ(walk.positions[7].at(43).z, rest + 9.6f);
  EXPECT_FLOAT_EQ(walk.positions[7].at(44).z, rest);
  EXPECT_FLOAT_EQ(walk.positions[4].at(21).z, fixtures::kEnemy01Rest[4].z);
  // The walks leave their root where it rests; the crawls, stair steps and
  // falls carry it 0.3 a frame forward (-z).
  EXPECT_FLOAT_EQ(walk.positions[0].at(30).z, 0.0f);
  for (const std::uint32_t m : {1u, 58u, 123u}) {
    const orvek::DecodedMotion& carried = r.world->segmented_entity_motion(e, m, false);
    EXPECT_FLOAT_EQ(carried.positions[0].at(10).z, -3.0f) << m;
    EXPECT_FLOAT_EQ(carried.positions[0].at(10).y, fixtures::kEnemy01Rest[0].y) << m;
  }
}

// A group's body is a room actor, whose record holds one keyless frame as
// motion 0 only to keep its rest pose: the family's walk 0 plays from the
// room's library all the same, and so do the other motions.
TEST(SampleRoomLibrary, TheRestPoseStandInGivesWayToTheLibrarysWalk) {
  SampleRoom r(fixtures::kSampleEnemy01Room);
  const WorldEntity& e = *r.world->find_entity(orvek::kEntityCharacter, 0);
  for (const auto& [motion, frames] : {std::pair{0u, 60u}, {40u, 60u}, {2u, 70u}}) {
    SCOPED_TRACE(motion);
    const orvek::DecodedMotion* clip = r.world->enemy_motion_record(e, motion);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames, frames);
  }
}

}  // namespace

namespace {

// The part models a group's children bind to (model slots 2 and 3 of its
// body), the clips the held player takes from the holder's library, and the
// worm's own clips.
TEST(SampleRoomLibrary, GroupBodiesCarryTheirPartsAndTheLibraryTheGrabClips) {
  SampleRoom r(fixtures::kSampleEnemy01Room);
  // Rows 1 and 2: sub-kind 5 wears a cap in slot 2, sub-kind 21 a worm.
  const std::pair<std::uint32_t, std::size_t> slot2[] = {{1, 2}, {2, fixtures::kEnemy01WormNodes}};
  for (const auto& [row, nodes] : slot2) {
    const orvek::RoomActor* actor = npc_actor(*r.world, row);
    ASSERT_NE(actor, nullptr);
    ASSERT_GE(actor->asset->variant_assets.size(), 3u) << row;
    ASSERT_NE(actor->asset->variant_assets[1], nullptr) << row;
    EXPECT_EQ(actor->asset->variant_assets[1]->rest_poses.size(), nodes) << row;
  }
  const WorldEntity& e = *r.world->find_entity(orvek::kEntityCharacter, 0);
  struct Clip {
    std::uint32_t clip, frames, channels;
  } const clips[] = {{401, 60, 22}, {402, 60, 22}, {404, 50, 22}, {405, 50, 22}, {407, 30, 22}, {413, 40, 22},
                     {420, 30, 22}, {422, 50, 22}, {427, 60, 22}, {451, 60, 22}, {472, 50, 22},
                     {154, 30, fixtures::kEnemy01WormNodes}, {164, 50, fixtures::kEnemy01WormNodes}};
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.clip);
    const orvek::DecodedMotion* m = r.world->enemy_motion_record(e, c.clip);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->frames, c.frames);
    EXPECT_EQ(m->positions.size(), c.channels);
  }
  EXPECT_EQ(r.world->enemy_motion_record(e, 403), nullptr);  // no grab motion has offset 3
  // A held player whose clip is missing is never let go: every grab clip of
  // every character is there, the finishing grabs long enough for their
  // per-frame placement, and every worm clip.
  for (const std::uint32_t base : {400u, 425u, 450u})
    for (const std::uint32_t o : {1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 20u, 21u, 22u}) {
      SCOPED_TRACE(base + o);
      const orvek::DecodedMotion* m = r.world->enemy_motion_record(e, base + o);
      ASSERT_NE(m, nullptr);
      EXPECT_GE(m->frames, o <= 2 ? 60u : o <= 5 ? 50u : 1u);
    }
  for (std::uint32_t clip = 154; clip <= 168; ++clip) {
    const orvek::DecodedMotion* m = r.world->enemy_motion_record(e, clip);
    ASSERT_NE(m, nullptr) << clip;
    EXPECT_GT(m->frames, 0u) << clip;
  }
}

}  // namespace

namespace {

// The striker's library in its arena: its own motions 0 to 13 and, in the
// same library, every motion 14 to 28 the player plays while it holds it.
TEST(SampleRoomLibrary, TheStrikersLibraryHoldsItsMotionsAndTheHeldPlayers) {
  SampleRoom r(fixtures::kSampleEnemy15Room);
  const WorldEntity* striker = nullptr;
  for (const auto& [key, e] : r.world->entities)
    if (key.kind == orvek::kEntityCharacter && e.identity == 15) striker = &e;
  ASSERT_NE(striker, nullptr);
  for (std::uint32_t motion = 0; motion <= 28; ++motion) {
    SCOPED_TRACE(motion);
    EXPECT_TRUE(r.world->has_enemy_motion(*striker, motion, false));
    const orvek::DecodedMotion* clip = r.world->enemy_motion_record(*striker, motion);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->frames, 1u);
  }
}

}  // namespace
