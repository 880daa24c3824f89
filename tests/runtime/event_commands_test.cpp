// The host's side of the interpreter's world commands, run from room scripts:
// the camera steps of codes 19 and 91, camera groups (57), the movie (94,
// 95), deferred environment actions (164), the retry point (189), game over
// (198) and the return to the title (205).
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/room_decode.h"
#include "fixtures/event_script.h"
#include "fixtures/mdl.h"
#include "fixtures/room_sections.h"
#include "host_support.h"
#include "runtime/event_commands.h"
#include "runtime/room_hooks.h"

namespace {

using namespace orvek;
using fixtures::EventScript;

// Two cameras side by side: camera 0 west of x = 0, camera 1 east of it;
// camera 2 has no switch areas.
Scene camera_room() {
  fixtures::RoomDesc room;
  fixtures::RoomCamera west, east, bare;
  west.areas = {{0, 0, 0, -100, -100, 0, 100}};
  east.areas = {{0, 0, 0, 0, -100, 100, 100}};
  bare.enabled = false;
  room.cameras = {west, east, bare};
  room.spawns = {{0, 0, 0, 0}};
  room.model = fixtures::build_chunk_mdl({fixtures::MdlObject{.model = 0}},
                                         {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})})
                   .bytes;
  return decode_room_scene(fixtures::build_room_file(room).bytes);
}

class EventCommands : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();

  void SetUp() override {
    host->room_scene = camera_room();
    host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                          host->game_sound.get(), "", "", 0);
    host->world->room_cameras = host->room_scene.cameras;
  }

  // Runs the room-start script through the host's hooks.
  EventVm& run(const EventScript& start) {
    fixtures::EventRoomDesc desc;
    desc.program.start = start;
    host->event_vm = std::make_unique<EventVm>(fixtures::event_room(desc), &host->item_work, &host->message_window);
    bind_event_vm_hooks(*host);
    host->event_vm->run_room_start();
    return *host->event_vm;
  }

  // The executor reports the commands it has no family for yet among the world's gaps.
  bool executor_called() const {
    for (const std::string& text : host->world->diagnostics)
      if (text.starts_with("World::execute_event_command ")) return true;
    return false;
  }

  // The player east of the border while the host still shows camera 0.
  void east_of_border() {
    host->player_spawn.x = 50;
    host->camera_index = 0;
  }
};

TEST_F(EventCommands, Code19TakesTheCutUpAgainOnlyWithByteOne) {
  EventCamera camera;
  camera.keys.resize(1);
  host->world->event_cameras = {camera};
  east_of_border();
  const EventVm& vm = run(EventScript().op(0x13, {2, 0, 0}).end());
  EXPECT_EQ(host->camera_index, 0u);
  EXPECT_EQ(host->world->event_camera_on, 1);
  EXPECT_TRUE(vm.blocked_commands.empty());
  run(EventScript().op(0x13, {1, 0, 0}).end());
  EXPECT_EQ(host->camera_index, 1u);
  EXPECT_FALSE(executor_called());
}

TEST_F(EventCommands, Code91RunsTheCameraStepAndAppliesTheCamera) {
  east_of_border();
  // A light the last light pass placed: the restart's light pass starts it
  // over.
  host->world->room_lights.assign(1, RoomLight{});
  host->world->room_lights[0].tail = 1;
  const EventVm& vm = run(EventScript().op(0x5B, {0}).end());
  EXPECT_EQ(host->camera_index, 1u);
  EXPECT_EQ(host->world->camera_valid, 1);
  EXPECT_EQ(host->world->room_lights[0].tail, 0);
  EXPECT_TRUE(host->not_built.names().empty());
  // The executor ended the camera override: the command was applied.
  EXPECT_FALSE(executor_called());
  EXPECT_TRUE(vm.pending_world_bindings.empty());
}

TEST_F(EventCommands, Code57EnablesAndDisablesCameraGroups) {
  std::vector<bool>& enabled = host->room_scene.camera_enabled;
  const struct {
    std::uint8_t operation;
    bool after;
  } steps[] = {{1, false}, {0, true}, {0, true}, {7, false}};
  for (const auto& s : steps) {
    east_of_border();
    const EventVm& vm = run(EventScript().op(0x39, {s.operation, 1, 0}).end());
    EXPECT_EQ(enabled[1], s.after) << int(s.operation);
    EXPECT_TRUE(vm.blocked_commands.empty());
    // The forced cut check ran: east of the border camera 1 takes over while enabled.
    EXPECT_EQ(host->camera_index, s.after ? 1u : 0u);
  }
  EXPECT_FALSE(executor_called());
}

TEST_F(EventCommands, Code57WithoutCutTableHaltsTheTaskOnce) {
  const std::vector<bool> before = host->room_scene.camera_enabled;
  for (const std::uint8_t group : {2, 3, 200}) {
    const EventVm& vm = run(EventScript().op(0x39, {0, group, 0}).op(0x39, {0, group, 0}).end());
    ASSERT_EQ(vm.blocked_commands.size(), 1u);
    EXPECT_TRUE(vm.blocked_commands[0].ends_with(": gkCamInfoSet camera group without cut table"))
        << vm.blocked_commands[0];
    EXPECT_EQ(host->room_scene.camera_enabled, before);
  }
}

TEST_F(EventCommands, HostCommandsNeverReachTheExecutor) {
  host->deferred_env_commands.clear();
  host->checkpoint_snapshot.reset();
  host->options.spawn = 1;
  host->camera_index = 2;
  host->player_spawn = {3, 0, 4, 0x1234, 0};
  host->movie->playing = 1;
  const EventVm& vm = run(EventScript()
                              .op(0x5E, {7, 0, 0})
                              .op(0x5F, {0})
                              .op(0xA4, {1, 2, 3})
                              .op(0xBD, {0})
                              .op(0xC6, {0})
                              .op(0xCD, {0})
                              .end());
  EXPECT_FALSE(executor_called());
  EXPECT_TRUE(vm.pending_world_bindings.empty());
  EXPECT_TRUE(vm.blocked_commands.empty());
  EXPECT_EQ(host->movie->playing, 0);
  ASSERT_EQ(host->deferred_env_commands.size(), 1u);
  EXPECT_EQ(host->deferred_env_commands[0].bytes, (std::vector<std::uint8_t>{0xA4, 1, 2, 3}));
  ASSERT_TRUE(host->checkpoint_snapshot);
  const SaveSpawn p = savefile_room_spawn(*host->checkpoint_snapshot);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, 4.0f);
  EXPECT_EQ(p.facing, 0x1234u);
  EXPECT_EQ(p.spawn, 1u);
  EXPECT_EQ(p.camera, 2u);
  EXPECT_TRUE(host->game_over_request);
  EXPECT_EQ(vm.flags.word0(kTsFlg) & 0x4000u, 0u);
  EXPECT_TRUE(host->title_request);
}

TEST_F(EventCommands, RetryPointReplacesAnEarlierOne) {
  run(EventScript().op(0xBD, {0}).end());
  host->player_spawn.x = 9;
  host->camera_index = 1;
  run(EventScript().op(0xBD, {0}).end());
  const SaveSpawn p = savefile_room_spawn(*host->checkpoint_snapshot);
  EXPECT_EQ(p.x, 9.0f);
  EXPECT_EQ(p.camera, 1u);
}

TEST_F(EventCommands, OperandsBeyondTheInstructionThrowRangeErrors) {
  run(EventScript().end());
  for (const EventCommand& c : {EventCommand{.code = 19, .bytes = {0x13}}, EventCommand{.code = 94, .bytes = {0x5E}},
                                EventCommand{.code = 57, .bytes = {0x39, 0}}})
    EXPECT_THROW(filter_event_command(*host, c), std::out_of_range) << c.code;
}

TEST_F(EventCommands, OtherCommandsGoToTheExecutorAndStayPendingWhenRefused) {
  // Code 64 (the player's head looks at a point) is refused by the executor
  // while the player has no head record.
  const EventVm& vm = run(EventScript().op(0x40, {0, 0, 0, 0, 0, 0, 0}).end());
  EXPECT_NE(std::find_if(host->world->diagnostics.begin(), host->world->diagnostics.end(),
                         [](const std::string& text) { return text.starts_with("gkLookGsetPl"); }),
            host->world->diagnostics.end());
  ASSERT_EQ(vm.pending_world_bindings.size(), 1u);
  EXPECT_EQ(vm.pending_world_bindings[0].code, 0x40u);
}

}  // namespace
