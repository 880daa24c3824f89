// Doors as the host plays them: requests accepted, refused and replaced, the
// black-out states of doors with and without a model, a skip, the checked
// destination and its load, in headless ticks of a game in the sample tree's
// RM_0010.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/back_color.h"
#include "bridge/report_sink.h"
#include "events/screen_fade.h"
#include "fixtures/door_packet.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/room_file.h"
#include "host_support.h"
#include "runtime/door_steps.h"
#include "runtime/game_tick.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

constexpr std::uint32_t kStepsStartRoom = 1;        // RM_0010
constexpr std::uint32_t kDestinationRoom = 6;  // RM_0040, one spawn

DoorRequest to_destination(std::int32_t door, std::uint32_t flags = 0) {
  DoorRequest r;
  r.flags = flags;
  r.stage = 0;
  r.room = 4;
  r.door = door;
  return r;
}

// A game in RM_0010 of a data tree holding RM_0010, RM_0040 and door 1.
class DoorSteps : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::unique_ptr<Host> host;
  std::vector<std::int32_t> step_states;  // door_state at each door step that found a door running
  std::uint32_t ticks = 0;

  void SetUp() override {
    const fixtures::ExportSample sample = fixtures::export_sample();
    for (const std::uint32_t room : {kStepsStartRoom, kDestinationRoom}) {
      std::string name = room_file_name(room);
      name.replace(name.size() - 3, 3, "RDT");
      fixtures::write_file(dir / "rooms" / name, sample.rooms.at(room));
    }
    fixtures::write_file(dir / "archives/MRY/0072.bin", fixtures::sample_door_packets().at(1));
    start_game();
  }
  // A fresh host whose game has just entered RM_0010.
  void start_game() {
    screen_fade() = ScreenFade{};
    set_back_color(0);
    host = hosttest::records_host();
    step_states.clear();
    ticks = 0;
    host->options.data = dir.path();
    host->room_source = open_room_source(dir.path());
    host->main_menu->screen = kGameStateRunning;
    host->room_index = kStepsStartRoom;
    load_room(*host, 0);
    HostStepFunction& entry = host->steps[HostStep::door_step];
    entry = [inner = entry, this](Host& h) {
      if (h.door_active && !h.door_done && h.door_state >= 0) step_states.push_back(h.door_state);
      return inner(h);
    };
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
  }

  void tick() { headless_tick(*host, ticks++, false); }
  // Ticks until the door has ended (at most `limit` ticks); the ticks taken.
  std::uint32_t run_door(std::uint32_t limit = 200) {
    const std::uint32_t start = ticks;
    do tick();
    while (host->door_active && ticks - start < limit);
    return ticks - start;
  }
  // The room's interpreter asks for the door as its door call does.
  bool call(const DoorRequest& request) { return host->event_vm->door_call(request, true); }
  // The distinct door states the door steps met, in order.
  std::vector<std::int32_t> states() const {
    std::vector<std::int32_t> out;
    for (const std::int32_t s : step_states)
      if (out.empty() || out.back() != s) out.push_back(s);
    return out;
  }
};

TEST_F(DoorSteps, ADoorBlacksOutPlaysAndLoadsTheDestination) {
  struct Case {
    const char* name;
    DoorRequest request;
    std::vector<std::int32_t> states;
    bool door_model;
  };
  const Case cases[] = {
      {"door 1", to_destination(1), {0, 2, 3, 4, 5}, true},
      {"no model", to_destination(255), {0, 10, 11}, false},
      {"no door", to_destination(1, 0x80000000u), {0, 10, 11}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_game();
    ASSERT_TRUE(call(c.request));
    EXPECT_TRUE(host->door_active);
    EXPECT_TRUE(host->pending_door_request.has_value());
    EXPECT_LT(run_door(), 200u);
    EXPECT_EQ(states(), c.states);
    EXPECT_EQ(room_file_name(host->room_index), "RM_0040.RDX");
    EXPECT_EQ(host->room_change_count, 1u);
    EXPECT_EQ(host->door_state, -1);
    EXPECT_FALSE(host->door_blackout);
    EXPECT_EQ(host->motion_index, 42u);
    EXPECT_EQ(host->door_transition.no_door, !c.door_model);
    // The new room fades in over 5 frames from the black-out.
    EXPECT_EQ(screen_fade().target[0], 0u);
    EXPECT_EQ(screen_fade().previous, 0u);
    EXPECT_EQ(host->event_vm->flags.word0(kSpFlg), 0xFFFFFFFFu);
    EXPECT_EQ(host->event_vm->flags.word0(kCbFlg) & 0x1u, 0u);
    const bool sound_pack_loaded = std::any_of(
        host->game_sound->requests().begin(), host->game_sound->requests().end(),
        [](const SoundRequestRecord& r) { return r.routine == "sound_load_common_packs" && r.args[0] == 2; });
    EXPECT_EQ(sound_pack_loaded, c.door_model);
  }
}

TEST_F(DoorSteps, TheRoomScriptsDoorArrivesWithinTwoHundredTicks) {
  // RM_0010's room start calls door 1 to RM_0040 after 30 ticks.
  while (!host->door_active && ticks < 100) tick();
  ASSERT_TRUE(host->door_active);
  EXPECT_LT(run_door(), 200u);
  EXPECT_EQ(room_file_name(host->room_index), "RM_0040.RDX");
  EXPECT_EQ(states(), (std::vector<std::int32_t>{0, 2, 3, 4, 5}));
}

TEST_F(DoorSteps, RequestsAreRefusedWhileADoorRunsAndReplacedBeforeItBegins) {
  DoorRequest first = to_destination(1);
  DoorRequest second = to_destination(1);
  second.spawn = 0;
  second.room = 1;
  EXPECT_TRUE(door_request_hook(*host, first));
  EXPECT_TRUE(door_request_hook(*host, second));  // not begun yet: replaces the first
  EXPECT_EQ(host->pending_door_request->room, 1);
  tick();  // the driver begins it, the door step starts the black-out
  EXPECT_FALSE(host->pending_door_request.has_value());
  EXPECT_EQ(host->door_state, 2);
  EXPECT_TRUE(host->door_transition.active);
  EXPECT_FALSE(door_request_hook(*host, first));  // a transition runs
  host->door_transition.active = false;
  EXPECT_FALSE(door_request_hook(*host, first));  // a door was accepted and none is pending
}

TEST_F(DoorSteps, ASkipFinishesInTheSameTick) {
  ASSERT_TRUE(call(to_destination(1)));
  tick();
  ASSERT_EQ(host->door_state, 2);  // waiting for the fade to black
  skip_door(*host);
  step_states.clear();
  tick();
  // One door step, from the driver, and the black-out did not move on.
  EXPECT_EQ(step_states, std::vector<std::int32_t>{2});
  EXPECT_EQ(host->door_state, 2);
  EXPECT_TRUE(host->door_done);
  EXPECT_EQ(room_file_name(host->room_index), "RM_0040.RDX");
  EXPECT_EQ(host->room_change_count, 1u);
  EXPECT_TRUE(std::any_of(host->game_sound->requests().begin(), host->game_sound->requests().end(),
                          [](const SoundRequestRecord& r) { return r.routine == "sound_door_notify_stream"; }));
}

TEST_F(DoorSteps, TheDestinationTakesTheCurrentRoomsVariant) {
  DoorRequest request = to_destination(1);
  request.variant = 3;  // RM_0043 does not exist; the current room's variant 0 holds
  ASSERT_TRUE(call(request));
  run_door();
  EXPECT_EQ(room_file_name(host->room_index), "RM_0040.RDX");
}

TEST_F(DoorSteps, AFaultyDestinationChangesNothing) {
  struct Case {
    DoorRequest request;
    std::string error;
  };
  DoorRequest missing = to_destination(255);
  missing.room = 99;
  DoorRequest spawn = to_destination(255);
  spawn.spawn = 5;
  const Case cases[] = {
      {missing, "door room missing: RM_0990.RDX"},
      {spawn, "DoorCall spawn 5 outside RM_0040.RDX position table"},
  };
  for (const Case& c : cases) {
    start_game();
    ASSERT_TRUE(call(c.request));
    const std::uint64_t spawn_option = host->options.spawn;
    host->motion_index = 7;
    std::string error;
    for (int t = 0; t < 100 && (error.empty() || error == "(no error)"); ++t) error = fixtures::error_of([&] { tick(); });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(host->room_index, kStepsStartRoom);
    EXPECT_EQ(host->options.spawn, spawn_option);
    EXPECT_EQ(host->motion_index, 7u);
    EXPECT_FALSE(host->door_done);
    EXPECT_EQ(host->room_change_count, 0u);
  }
}

// RM_0040 written again with the element count of one of its room-header
// sections set to 0.
void write_destination_without(const fs::path& dir, int section) {
  fixtures::Bytes room = fixtures::export_sample().rooms.at(kDestinationRoom);
  std::uint32_t header;
  std::memcpy(&header, room.data() + 16, 4);
  const std::uint32_t none = 0;
  std::memcpy(room.data() + header + 128 + 4 * section, &none, 4);
  fixtures::write_file(dir / "rooms/RM_0040.RDT", room);
}

TEST_F(DoorSteps, ADestinationWithoutCamerasIsRefusedWithTheDoorAsItWas) {
  write_destination_without(dir.path(), fixtures::kRoomCameraSection);
  start_game();
  ASSERT_TRUE(call(to_destination(255)));
  std::string error = "(no error)";
  std::int32_t state = host->door_state;
  for (int t = 0; t < 100 && error == "(no error)"; ++t) {
    state = host->door_state;
    error = fixtures::error_of([&] { tick(); });
  }
  EXPECT_EQ(error, "door destination has no camera: RM_0040.RDX");
  EXPECT_EQ(host->room_index, kStepsStartRoom);
  EXPECT_EQ(host->door_state, state);
  EXPECT_TRUE(host->door_active);
  EXPECT_FALSE(host->door_done);
  EXPECT_EQ(host->room_change_count, 0u);
}

TEST_F(DoorSteps, ADestinationWithoutSpawnsKeepsThePlayersPosition) {
  write_destination_without(dir.path(), fixtures::kRoomPositionSection);
  start_game();
  host->player_spawn = SceneSpawn{12.5f, 0.0f, -3.0f, 0x1234, 0};
  ASSERT_TRUE(call(to_destination(255)));
  run_door();
  EXPECT_EQ(room_file_name(host->room_index), "RM_0040.RDX");
  EXPECT_TRUE(host->room_scene.spawns.empty());
  EXPECT_EQ(host->player_spawn.x, 12.5f);
  EXPECT_EQ(host->player_spawn.z, -3.0f);
  EXPECT_EQ(host->player_spawn.word, 0x1234u);
}

TEST_F(DoorSteps, TheDestinationSpawnForThePartner) {
  const std::optional<SceneSpawn> found = find_door_destination_spawn(*host, to_destination(1));
  ASSERT_TRUE(found.has_value());
  DoorRequest outside = to_destination(1);
  outside.spawn = 1;
  EXPECT_FALSE(find_door_destination_spawn(*host, outside).has_value());
  outside = to_destination(1);
  outside.room = 99;
  EXPECT_FALSE(find_door_destination_spawn(*host, outside).has_value());
  outside.stage = 12;  // no room file name at all
  EXPECT_FALSE(find_door_destination_spawn(*host, outside).has_value());
}

// --- Teleports -----------------------------------------------------------------

TEST_F(DoorSteps, ATeleportLoadsTheRoomAndResetsScreensSoundsAndDoors) {
  ASSERT_TRUE(call(to_destination(1)));
  tick();  // a door is running
  host->status_screen.open = 1;
  host->result_screen.active = 1;
  host->result_screen.counters[2] = 5;
  host->game_sound->clear_requests();
  EXPECT_EQ(debug_room_row(*host, kDestinationRoom), "Room loaded: RM_0040.RDX");
  EXPECT_EQ(host->room_index, kDestinationRoom);
  EXPECT_FALSE(host->door_active);
  EXPECT_FALSE(host->door_transition.active);
  EXPECT_EQ(host->door_state, -1);
  EXPECT_FALSE(host->pending_door_request.has_value());
  EXPECT_EQ(host->status_screen.open, 0);
  EXPECT_EQ(host->result_screen.active, 0);
  EXPECT_EQ(host->result_screen.counters[2], 0u);
  EXPECT_EQ(host->motion_index, 42u);
  EXPECT_TRUE(host->main_menu->game_running());
  const auto& requests = host->game_sound->requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const SoundRequestRecord& r) { return r.routine == "sound_host_fade"; }),
            33);
  // Reports land in the new room's World, not in a temporary's.
  EXPECT_EQ(current_report_sink, &host->world->diagnostics);

  EXPECT_EQ(debug_position_row(*host, 0), "Position applied");
  EXPECT_EQ(host->player_spawn.x, host->room_scene.spawns[0].x);
}

TEST_F(DoorSteps, AFailedTeleportLeavesTheGameAsItWas) {
  struct Case {
    std::uint32_t room;
    std::uint64_t spawn;
    std::string error;  // a prefix
  };
  const Case cases[] = {
      {205, 0, "Raum nicht vorhanden"},
      {kDestinationRoom, 1, "Spawn oder Kamera nicht vorhanden"},
      {2, 0, ""},  // not in the tree: the read error
  };
  for (const Case& c : cases) {
    host->status_screen.open = 1;
    host->game_sound->clear_requests();
    const World* world = host->world.get();
    const ReportSet* sink = current_report_sink;
    const std::string error = fixtures::error_of([&] { teleport_to_room(*host, c.room, c.spawn, 2); });
    EXPECT_NE(error, "(no error)") << c.room;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(host->room_index, kStepsStartRoom);
    EXPECT_EQ(host->world.get(), world);
    EXPECT_EQ(current_report_sink, sink);
    EXPECT_EQ(host->status_screen.open, 1);
    EXPECT_TRUE(host->game_sound->requests().empty());
  }
  // A destination whose World builds and whose interpreter then throws: the
  // running game keeps its report sink.
  fixtures::Bytes room = fixtures::export_sample().rooms.at(kDestinationRoom);
  std::uint32_t event_section;
  std::memcpy(&event_section, room.data() + 28, 4);
  const std::uint32_t broken_table = 3;
  std::memcpy(room.data() + event_section, &broken_table, 4);
  fixtures::write_file(dir / "rooms/RM_0040.RDT", room);
  const ReportSet* sink = current_report_sink;
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(fixtures::error_of([&] { teleport_to_room(*host, kDestinationRoom, 0, 2); }), "invalid event table");
  EXPECT_EQ(current_report_sink, sink);
  EXPECT_EQ(host->room_index, kStepsStartRoom);

  const SceneSpawn before = host->player_spawn;
  EXPECT_THROW(debug_position_row(*host, host->room_scene.spawns.size()), std::out_of_range);
  EXPECT_EQ(host->player_spawn.x, before.x);
}

}  // namespace
