// The title choices of a host showing the title over the sample tree's
// RM_0010: the leaving stream, a new game (alone or keeping a netplay
// session, with and without a --camera that fits the room), the load of a
// game and quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/player_loader.h"
#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "fixtures/expect.h"
#include "fixtures/event_script.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/title_choices.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kChoicesStartRoom = 1;  // RM_0010

class TitleChoices : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::unique_ptr<Host> host;

  void SetUp() override {
    screen_fade() = ScreenFade{};
    fixtures::write_file(dir / "rooms/RM_0010.RDT", fixtures::export_sample().rooms.at(kChoicesStartRoom));
    title();
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
  }
  // A fresh host showing the title.
  void title() {
    host = hosttest::records_host();
    host->options.data = dir.path();
    host->room_source = open_room_source(dir.path());
    host->room_index = kChoicesStartRoom;
  }
  std::vector<std::string> sound_routines() const {
    std::vector<std::string> out;
    for (const SoundRequestRecord& r : host->game_sound->requests()) out.push_back(r.routine);
    return out;
  }
};

TEST_F(TitleChoices, LeavingStreamLoadAndQuit) {
  apply_title_choice(*host, 1);
  ASSERT_EQ(host->game_sound->requests().size(), 1u);
  EXPECT_EQ(host->game_sound->requests()[0].routine, "sound_play_adx_stream");
  // The load stops the title music and leaves the request for the
  // typewriter's load screen.
  host->main_menu->screen = kGameStateRunning;
  apply_title_choice(*host, 3);
  EXPECT_TRUE(host->typewriter_load_request);
  EXPECT_EQ(host->main_menu->screen, kGameStateRunning);
  ASSERT_EQ(host->game_sound->requests().size(), 2u);
  EXPECT_EQ(host->game_sound->requests()[1].routine, "sound_host_fade");
  EXPECT_EQ(host->game_sound->requests()[1].args[0], 13);
  EXPECT_FALSE(host->quit_requested);
  apply_title_choice(*host, 0);
  apply_title_choice(*host, 5);
  EXPECT_EQ(host->game_sound->requests().size(), 2u);
  EXPECT_FALSE(host->event_vm);
  apply_title_choice(*host, 4);
  EXPECT_TRUE(host->quit_requested);
}

TEST_F(TitleChoices, ANewGameLoadsTheStartRoomWithFreshProgress) {
  for (const bool netplay : {false, true}) {
    title();
    host->item_work.hp = 7;
    host->options.player2 = 1;
    host->options.player2_model = 12;
    host->main_menu->keep_session = netplay;
    host->partner_asset = make_shared_player_asset(fixtures::sample_player_record());
    host->partner_progress = std::make_shared<Player2Progress>(3);
    const PlayerAsset* partner = host->partner_asset.get();
    const Player2Progress* old_progress = host->partner_progress.get();
    host->loop.netplay_setup.port = 57341;
    host->loop.netplay_setup.is_host = true;
    host->save_name = {1, "SLOT-A"};
    // The interpreter running under the title hands its game mode over.
    host->event_vm = std::make_unique<EventVm>(fixtures::event_room({}), &host->item_work, &host->message_window);
    host->event_vm->game_mode = 4;
    set_back_color(0x123456);
    apply_title_choice(*host, 2);
    EXPECT_TRUE(host->game_started);
    EXPECT_TRUE(host->main_menu->game_running());
    ASSERT_TRUE(host->event_vm);
    EXPECT_EQ(host->router->event_vm, host->event_vm.get());
    EXPECT_EQ(host->room_loads, 1u);
    EXPECT_EQ(host->item_work.hp, 160);
    EXPECT_EQ(back_color(), 0u);
    EXPECT_EQ(host->game_mode, 4u);
    EXPECT_EQ(host->save_name.name, "");
    EXPECT_EQ(host->event_vm->game_mode, 0u);  // the start room's own interpreter
    if (netplay) {
      // The session's partner stays, with progress of its own character.
      EXPECT_EQ(host->options.player2, 1);
      EXPECT_EQ(host->partner_asset.get(), partner);
      ASSERT_TRUE(host->partner_progress);
      EXPECT_NE(host->partner_progress.get(), old_progress);
      EXPECT_EQ(host->partner_progress->bag.player, 2u);
      EXPECT_EQ(host->partner_progress->bag.hp, 160);
      EXPECT_EQ(host->loop.netplay_setup.port, 57341);
    } else {
      // Leaving netplay forgets the reconnection state.
      EXPECT_EQ(host->loop.netplay_setup.port, 0);
      EXPECT_FALSE(host->loop.netplay_setup.is_host);
      EXPECT_EQ(host->options.player2, 0);
      EXPECT_FALSE(host->partner_asset);
      EXPECT_FALSE(host->partner_progress);
    }
  }
}

TEST_F(TitleChoices, TheCameraOptionMustFitTheStartRoom) {
  const std::uint64_t cameras = 1;  // the sample tree's rooms have one camera
  struct Case {
    std::uint64_t camera;
    std::string error;
  };
  for (const Case& c : {Case{cameras - 1, "(no error)"}, Case{cameras, "camera index outside room"}}) {
    title();
    host->options.camera_given = true;
    host->options.camera = c.camera;
    EXPECT_EQ(fixtures::error_of([&] { apply_title_choice(*host, 2); }), c.error) << c.camera;
    EXPECT_TRUE(host->event_vm);  // the room loaded first
    EXPECT_EQ(host->room_scene.cameras.size(), cameras);
    if (c.error == "(no error)") {
      EXPECT_EQ(host->camera_index, cameras - 1);
    }
  }
}

// A netplay session connected on the title: the title leaves for a game that
// keeps the session, the caller plays the leaving stream, and the game starts
// when the leaving fade ends.
TEST_F(TitleChoices, ANetplayGameStartsFromTheTitleAfterItsFade) {
  TitleMenu& menu = *host->main_menu;
  menu.screen = kLobbyScreen;
  menu.busy = true;
  EXPECT_EQ(start_netplay_game(*host), 1);
  EXPECT_EQ(menu.screen, kTitleScreen);
  EXPECT_FALSE(menu.busy);
  EXPECT_TRUE(menu.keep_session);
  EXPECT_EQ(menu.title_mode, 17);
  EXPECT_TRUE(menu.leaving);
  EXPECT_FALSE(host->event_vm);
  std::int32_t result = 0;
  int ticks = 0;
  while (result == 0 && ticks < 200) {
    result = menu.on_input_frame(InputFrame{});
    ++ticks;
  }
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ticks, 138);
  EXPECT_TRUE(menu.game_running());
}

}  // namespace
