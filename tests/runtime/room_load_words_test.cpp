// What a room load on the sample disc's exported tree leaves for the room's
// scripts and its world, read from the host as the load and the headless
// ticks leave it: the interpreter's room words and the clip row they choose,
// a room-start branch on the room number, the costume word and the
// step-height character, the room-entry snapshot, the held pad reaching a
// revolving door, and a speaking character's face.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/face_asset.h"
#include "assets/player_loader.h"
#include "fixtures/sample_room_scripts.h"
#include "host_support.h"
#include "process_support.h"
#include "runtime/door_steps.h"
#include "runtime/game_tick.h"
#include "runtime/replay_lines.h"
#include "runtime/room_load.h"
#include "world/collision_wall.h"
#include "world/room_objects.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kRevolvingDoor = 4;  // object row 4 of the rooms with index % 4 == 3
constexpr std::uint32_t kSpeaker = 0;        // the character with a face in the rooms with index % 5 == 1

class RoomLoadOnSampleTree : public processtest::SampleTreeSuite<> {
 protected:
  // A game that has just entered `room` with body `player`, as start-up
  // enters its first room.
  static std::unique_ptr<Host> enter(const std::string& room, std::int32_t player = 10, std::uint64_t spawn = 0) {
    auto host = hosttest::records_host();
    Host& h = *host;
    h.options.data = tree();
    h.options.player = player;
    h.options.spawn = spawn;
    h.room_source = open_room_source(tree());
    h.player_asset = load_player_body(tree(), "", static_cast<std::uint32_t>(player), false);
    h.motion_index = 42;
    h.item_work.hp = 160;
    h.main_menu->screen = kGameStateRunning;
    h.room_index = *room_index_of(room);
    load_room(h, 0);
    return host;
  }
  // Headless ticks with the given replay text.
  static void play(Host& h, std::uint32_t ticks, const std::string& replay = "") {
    h.replay_lines = parse_replay_text(replay);
    for (std::uint32_t t = 0; t < ticks; ++t) headless_tick(h, t, false);
  }
};

// Values 0, 1, 2, 15 and 21 are the room's stage and room numbers, the spawn,
// the cut and the variant, written before the room starts.
TEST_F(RoomLoadOnSampleTree, TheInterpreterHoldsTheRoomsWords) {
  struct Case {
    const char* room;
    std::uint64_t spawn;
    std::uint32_t stage, number, variant;
  };
  for (const Case c : {Case{"RM_0010.RDX", 0, 0, 1, 0}, Case{"RM_1000.RDX", 0, 1, 0, 0}, Case{"RM_0021.RDX", 0, 0, 2, 1},
                       Case{"RM_0110.RDX", 1, 0, 11, 0}}) {
    SCOPED_TRACE(c.room);
    const auto host = enter(c.room, 10, c.spawn);
    const EventVm& vm = *host->event_vm;
    EXPECT_EQ(vm.values[kEventStageValue], c.stage);
    EXPECT_EQ(vm.values[kEventRoomValue], c.number);
    EXPECT_EQ(vm.values[kEventSpawnValue], c.spawn);
    EXPECT_EQ(vm.values[kEventCameraValue], host->camera_index);
    EXPECT_EQ(vm.values[kEventVariantValue], c.variant);
    EXPECT_EQ(host->status_screen.stage, static_cast<std::int32_t>(c.stage));
    EXPECT_EQ(host->status_screen.room, static_cast<std::int32_t>(c.number));
  }
}

// The cut's clip range comes from the row of the room the words name:
// RM_1000's cut 1 clips at 2..20000, where stage 0 room 0 clips at 10..1000.
TEST_F(RoomLoadOnSampleTree, ACutClipsAtItsOwnRoomsRow) {
  struct Case {
    const char* room;
    float near_clip, far_clip;
  };
  for (const Case c : {Case{"RM_1000.RDX", 2, 20000}, Case{"RM_0000.RDX", 10, 1000}}) {
    SCOPED_TRACE(c.room);
    const auto host = enter(c.room);
    host->world->set_camera_cut(1, false);
    EXPECT_EQ(host->world->cut_view_values[0], c.near_clip);
    EXPECT_EQ(host->world->cut_view_values[1], c.far_clip);
  }
}

// Every room start tests value 1 against room number 2 (instruction 0x06):
// only the rooms numbered 2 take the branch and set room flag 2.
TEST_F(RoomLoadOnSampleTree, ARoomStartBranchesOnItsOwnRoomNumber) {
  struct Case {
    const char* room;
    bool flagged;
  };
  for (const Case c : {Case{"RM_0020.RDX", true}, Case{"RM_0021.RDX", true}, Case{"RM_0010.RDX", false},
                       Case{"RM_1000.RDX", false}}) {
    SCOPED_TRACE(c.room);
    const auto host = enter(c.room);
    EXPECT_EQ(host->event_vm->test_flag(4, fixtures::kSampleRoomTwoFlag), c.flagged);
  }
}

// The costume word is the body's costume, (player - 10) >> 2; the world's
// step-height character is (player - 2) & 3.
TEST_F(RoomLoadOnSampleTree, TheCostumeWordAndTheStepHeightCharacter) {
  struct Case {
    std::int32_t player;
    std::uint32_t costume;
    std::int32_t character;
  };
  for (const Case c : {Case{10, 0, 0}, Case{11, 0, 1}, Case{13, 0, 3}, Case{14, 1, 0}}) {
    SCOPED_TRACE(c.player);
    const auto host = enter("RM_0000.RDX", c.player);
    EXPECT_EQ(host->event_vm->change_index, c.costume);
    EXPECT_EQ(host->world->player_character, c.character);
    EXPECT_EQ(host->world->position_probe, &host->position_probe);
  }
}

// A box whose underside is 17 up stands in the start room's walk: the first
// character's 16.5-high body walks on below it, the second character's
// 17.5-high body is stopped in front of it.
TEST_F(RoomLoadOnSampleTree, ATallerCharacterMeetsALowUnderside) {
  struct Case {
    std::int32_t player;
    bool passes;
  };
  for (const Case c : {Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.player);
    const auto host = enter("RM_0000.RDX", c.player);
    Host& h = *host;
    ASSERT_EQ(h.player_spawn.z, 5.0f);  // facing 0: forward is toward -z
    CollisionWall beam;
    beam.flags = 1;
    beam.shape = 0;
    beam.x = -20, beam.y = 17, beam.z = -8;
    beam.width = 40, beam.height = 10, beam.depth = 6;
    h.world->room_walls.push_back(beam);
    play(h, 60, "0 keys forward\n");
    if (c.passes) {
      EXPECT_LT(h.player_spawn.z, -8.0f);
    } else {
      EXPECT_GT(h.player_spawn.z, -2.0f);
      EXPECT_LT(h.player_spawn.z, 5.0f) << "the body walked up to the box";
    }
  }
}

// The retry point is taken again when a character request came in a game
// mode below 3, even for the character already played; not in mode 3.
TEST_F(RoomLoadOnSampleTree, TheRoomEntrySnapshotFollowsARequestInTheEasierModes) {
  struct Case {
    std::uint32_t game_mode;
    const char* snapshot_room;
  };
  for (const Case c : {Case{1, "RM_0010.RDX"}, Case{3, "RM_0000.RDX"}}) {
    SCOPED_TRACE(c.game_mode);
    const auto host = enter("RM_0000.RDX");
    Host& h = *host;
    ASSERT_TRUE(h.checkpoint_snapshot);
    h.item_work.game_mode = c.game_mode;
    h.event_vm->flags.word0(kCbFlg) |= 0x80u;
    h.event_vm->change_player = h.item_work.player;
    h.room_index = *room_index_of("RM_0010.RDX");
    load_room(h, 0);
    EXPECT_EQ(h.checkpoint_snapshot->room_name, c.snapshot_room);
    EXPECT_EQ(h.event_vm->flags.word0(kCbFlg) & 0x80u, 0u);
  }
}

// RM_0090's revolving door: the player faces one of its leaves and holds
// forward in a replay; the held pad reaches the world, the door leaves its
// wait for its turn and hands the player to the push routine it turns the
// player with. With bank 6's 0x20 clear the pad stays out of the world and
// the door waits. (How far the leaf swings follows the push loop's clip,
// whose library is not built yet.)
TEST_F(RoomLoadOnSampleTree, TheRevolvingDoorTurnsUnderAHeldForwardKey) {
  constexpr std::uint8_t kDoorPushRoutine = 22;  // the player's control mode the door asks for
  for (const bool pad_reaches_world : {true, false}) {
    SCOPED_TRACE(pad_reaches_world);
    const auto host = enter("RM_0090.RDX");
    Host& h = *host;
    const WorldEntity& door = *h.world->find_entity(kEntityObject, kRevolvingDoor);
    ASSERT_EQ(door.variant, static_cast<std::int32_t>(kObjectRevolvingDoor));
    if (!pad_reaches_world) h.event_vm->flags.word0(kSpFlg) &= ~0x20u;
    // On the +x side of the leaf along +z, facing it (-x).
    const float x = door.position.x + 3.0f, z = door.position.z + 5.0f;
    h.replay_lines = parse_replay_text("0 position " + std::to_string(x) + " 0 " + std::to_string(z) +
                                       " 16384\n0 keys forward\n");
    bool turning = false, pushed = false;
    for (std::uint32_t t = 0; t < 30; ++t) {
      headless_tick(h, t, false);
      const std::int32_t mode = object_work(door).door_mode;
      turning = turning || mode == 2 || mode == 3;
      pushed = pushed || h.world->player_control[2] == kDoorPushRoutine;
    }
    EXPECT_EQ(turning, pad_reaches_world);
    EXPECT_EQ(pushed, pad_reaches_world);
  }
}

// RM_0090's speaking character: a lip stream moves the mouth each tick of the
// player pass, and its posed scene differs from the silent one's at the same
// tick; no stand-in of the pass is left among the gaps.
TEST_F(RoomLoadOnSampleTree, ALipStreamMovesTheSpeakersJaw) {
  std::vector<float> jaws[2];
  Scene scenes[2];
  for (const bool speaking : {false, true}) {
    const auto host = enter("RM_0090.RDX");
    Host& h = *host;
    WorldEntity& e = h.world->entity(kEntityCharacter, kSpeaker);
    const RoomActor* actor = nullptr;
    for (const RoomActor& a : h.world->room_actors)
      if (a.kind == kEntityCharacter && a.index == kSpeaker) actor = &a;
    ASSERT_TRUE(actor && actor->asset && actor->asset->face);
    if (speaking) {
      // As an event starts one: shapes 3 and 5 of mouth row 1 (keys 9 and
      // 11, the jaw open 40 and 60 degrees).
      e.lip_stream = {3, 20, 5, 30, 255};
      e.lip_row = 1;
      e.face_flags |= 0x4;
    }
    for (std::uint32_t t = 0; t < 16; ++t) {
      headless_tick(h, t, false);
      ASSERT_TRUE(e.face_pose_valid);
      jaws[speaking].push_back(e.face_pose.jaw_angle);
    }
    ASSERT_TRUE(h.world->actor_scene(*actor, e, scenes[speaking]));
    for (const char* stand_in : {"World::update_entity_models", "World::apply_lip_streams", "apply_lip_stream:"})
      for (const std::string& gap : h.world->diagnostics) EXPECT_EQ(gap.find(stand_in), std::string::npos) << gap;
  }
  EXPECT_EQ(jaws[0].front(), jaws[0].back()) << "a silent face holds its key";
  EXPECT_NE(jaws[1].front(), jaws[1].back()) << "the mouth blends from shape 3 into shape 5";
  EXPECT_NE(jaws[1].front(), jaws[0].front());
  ASSERT_EQ(scenes[0].triangles.size(), scenes[1].triangles.size());
  bool moved = false;
  for (std::size_t i = 0; i < scenes[0].triangles.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const SceneVertex& a = scenes[0].triangles[i].v[k];
      const SceneVertex& b = scenes[1].triangles[i].v[k];
      if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) > 1e-4f) moved = true;
    }
  }
  EXPECT_TRUE(moved) << "the jaw nodes carry their vertices";
}

}  // namespace
