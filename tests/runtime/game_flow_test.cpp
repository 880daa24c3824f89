// The game flow of a game in the sample tree's RM_0010: the game-over screen
// started and waited for, a retry rebuilt at the room-entry snapshot with the
// flags of the moment of death, a continue and a title request ending the
// game, and a game clear saving the system file on its way back to the title.
#include <gtest/gtest.h>

#include <string>

#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "host_support.h"
#include "runtime/game_flow.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kFlowStartRoom = 1;  // RM_0010

class GameFlow : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::unique_ptr<Host> host;

  void SetUp() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
    fixtures::write_file(dir / "rooms/RM_0010.RDT", fixtures::export_sample().rooms.at(kFlowStartRoom));
    host = hosttest::records_host();
    host->options.data = dir.path();
    host->room_source = open_room_source(dir.path());
    host->main_menu->screen = kGameStateRunning;
    host->room_index = kFlowStartRoom;
    load_room(*host, 0);
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
  }

  EventFlags& flags() { return host->event_vm->flags; }
  // The game-over screen at its end: `mode` below 3 ends with continue,
  // otherwise with retry.
  void end_game_over(std::int32_t mode) {
    host->game_over->start(0, mode, 0, 0, nullptr);
    host->game_over->state().step = 3;
  }
};

TEST_F(GameFlow, ARetryRestoresTheEntrySnapshotAndKeepsTheFlagsOfDeath) {
  struct Case {
    std::uint16_t counter, expected;
  };
  for (const Case c : {Case{0, 1}, Case{97, 98}, Case{98, 99}, Case{99, 99}}) {
    SetUp();
    ASSERT_TRUE(host->checkpoint_snapshot);
    Snapshot& entry = *host->checkpoint_snapshot;
    entry.savefile.retry_count = static_cast<std::int16_t>(c.counter);
    entry.savefile.hp[entry.savefile.player] = 120;
    entry.savefile.x += 1.5f;
    entry.savefile.bank1[20] = 0xA;
    entry.bank11[5] = 0xA;
    entry.bank15[3] = 0xA;
    const float entry_x = entry.savefile.x;
    // The moment of death.
    host->item_work.hp = 3;
    flags().word(1, 20) = 0xD;
    flags().word0(11) = 0x100;
    flags().word(11, 5) = 0xD;
    flags().word0(12) = 0x5555;
    flags().word(12, 1) = 0xD;
    flags().word(15, 3) = 0xD;
    flags().word0(16) = 0xD;
    end_game_over(3);
    gkPopGameData(*host);

    EXPECT_EQ(host->room_index, kFlowStartRoom);
    EXPECT_FALSE(host->pending_snapshot);
    EXPECT_FALSE(host->game_over->is_active());
    EXPECT_EQ(host->player_spawn.x, entry_x);
    EXPECT_EQ(host->item_work.hp, 120);
    EXPECT_EQ(flags().word(1, 20), 0xAu);   // from the snapshot
    EXPECT_EQ(flags().word(11, 5), 0xDu);   // kept from the death
    EXPECT_EQ(flags().word(12, 1), 0xDu);
    EXPECT_EQ(flags().word(15, 3), 0xDu);
    EXPECT_EQ(flags().word0(16), 0xDu);
    // The retry's bit; the death's 0x100 goes as at every room change.
    EXPECT_EQ(flags().word0(11) & 0x102u, 0x2u);
    EXPECT_EQ(flags().word0(12) & 0x5555u, 0x5400u);  // cleared, then the room load's own bits
    EXPECT_EQ(host->item_work.retry_count, c.expected) << c.counter;
    ASSERT_TRUE(host->checkpoint_snapshot);
    EXPECT_EQ(host->checkpoint_snapshot->savefile.retry_count, c.expected) << c.counter;
  }
}

TEST_F(GameFlow, AFailedRetryLeavesTheGameAsItWas) {
  struct Case {
    std::string room;  // empty: no snapshot
    std::string error;
  };
  const Case cases[] = {
      {"", "gkPopGameData: no original retry point"},
      {"RM_9999.RDX", "retry room not found"},
      {"nonsense", "retry room not found"},
      {"RM_0020.RDX", ""},  // in the table, not in the tree: the read error
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.room.empty())
      host->checkpoint_snapshot.reset();
    else
      host->checkpoint_snapshot->room_name = c.room;
    host->item_work.hp = 3;
    const EventVm* vm = host->event_vm.get();
    end_game_over(3);
    const std::string error = fixtures::error_of([&] { gkPopGameData(*host); });
    EXPECT_NE(error, "(no error)") << c.room;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.room;
    EXPECT_EQ(host->room_index, kFlowStartRoom);
    EXPECT_EQ(host->event_vm.get(), vm);
    EXPECT_EQ(host->item_work.hp, 3);
    EXPECT_FALSE(host->pending_snapshot);
    EXPECT_FALSE(host->new_game_pending);
  }
}

TEST_F(GameFlow, RequestsWaitWhileTheGameOverScreenRuns) {
  host->game_over_request = true;
  EXPECT_FALSE(game_flow_step(*host));  // started; its first phase lets the world run
  EXPECT_TRUE(host->game_over->is_active());
  EXPECT_FALSE(host->game_over_request);

  host->title_request = true;
  host->game_over_request = true;
  host->game_over->state().step = 2;
  host->game_over->state().phase = kGameOverPrompt;
  EXPECT_TRUE(game_flow_step(*host));  // the screen has the tick
  EXPECT_TRUE(host->title_request);
  EXPECT_TRUE(host->game_over_request);
  EXPECT_TRUE(host->event_vm);

  host->game_over->deactivate();
  host->status_screen.open = 1;
  flags().word0(16) = 0x1234;
  EXPECT_TRUE(game_flow_step(*host));
  EXPECT_FALSE(host->event_vm);
  EXPECT_FALSE(host->title_request);
  EXPECT_FALSE(host->game_over_request);
  EXPECT_FALSE(host->checkpoint_snapshot);
  EXPECT_EQ(host->main_menu->screen, 0);
  EXPECT_EQ(host->status_screen.open, 0);
  EXPECT_EQ(host->system_word, 0x1234u);
  EXPECT_EQ(host->item_work.hp, 160);
  EXPECT_TRUE(host->world);  // kept until the next room load
  // Without an interpreter nothing more happens.
  host->game_over_request = true;
  EXPECT_FALSE(game_flow_step(*host));
  EXPECT_FALSE(host->game_over->is_active());
}

TEST_F(GameFlow, ContinueOnTheGameOverScreenReturnsToTheTitle) {
  end_game_over(0);
  gkPopGameData(*host);
  EXPECT_FALSE(host->event_vm);
  EXPECT_EQ(host->main_menu->screen, 0);
  EXPECT_EQ(host->room_index, kFlowStartRoom);
}

TEST_F(GameFlow, AGameClearSavesTheSystemFileShowsTheResultsAndReturnsToTheTitle) {
  host->paths.saves = dir / "saves";
  host->event_vm->system_data_request = 1;
  flags().word0(16) = 0x40;
  host->item_work.game_time = 972059;
  set_back_color(0x123456);
  EXPECT_TRUE(game_flow_step(*host));
  EXPECT_EQ(back_color(), 0u);
  EXPECT_TRUE(host->system_save_flow.active);
  // Every tick a confirm press: the results count up and the notices pass.
  for (int tick = 0; tick < 600 && host->event_vm; ++tick) {
    host->tick_state.pad_trigger = tick % 2 ? 0x1000 : 0;
    game_flow_step(*host);
  }
  EXPECT_FALSE(host->event_vm);
  EXPECT_FALSE(host->system_save_flow.active);
  EXPECT_EQ(host->main_menu->screen, 0);
  // The first clear's bits over the old ones, saved and kept for the next game.
  CONFIGFILE saved;
  ASSERT_EQ(load_system_file(host->paths.saves, saved), kSystemFileLoaded);
  EXPECT_EQ(saved.clear_flags & 0x4Du, 0x4Du);
  EXPECT_EQ(host->system_word, saved.clear_flags);
}

}  // namespace
