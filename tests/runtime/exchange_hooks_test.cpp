// The host's side of the item exchange: the trade toggle opens the screen
// beside an idle partner only while nothing of the host's holds the game,
// plays the refusal sound otherwise, and after every call plays the
// screen's cue and asks for an input reset when the screen opened or closed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "events/event_flags.h"
#include "fixtures/sample_body22.h"
#include "host_support.h"
#include "runtime/control_script.h"
#include "runtime/exchange_hooks.h"

namespace {

using namespace orvek;

// The start room with an idle npc partner 4 units from player 1.
std::unique_ptr<Host> trade_host() {
  auto host = hosttest::playing_host(SceneSpawn{});
  Host& h = *host;
  h.partner_asset = make_shared_player_asset(fixtures::body22_player_record());
  h.partner_progress = std::make_shared<Player2Progress>(1);
  h.options.player2 = 2;
  h.world->create_partner(2, h.partner_asset, SceneSpawn{4, 0, 0, 0, 0}, 1, h.partner_progress, kEntryPlain);
  h.world->player_life.hp = &h.item_work.hp;  // as the room load binds it
  h.event_vm->flags.word0(kStFlg) = 0;
  return host;
}

std::vector<std::int32_t> system_sounds(const Host& h) { return hosttest::sound_requests(h, "sound_play_system_se"); }

TEST(TradeToggle, OpensBesideTheIdlePartnerAndClosesSilently) {
  auto host = trade_host();
  Host& h = *host;
  h.game_sound->clear_requests();
  toggle_item_exchange(h);
  ASSERT_TRUE(h.exchange_screen.trade_open);
  EXPECT_EQ(system_sounds(h), std::vector<std::int32_t>{kCueDecision});
  EXPECT_EQ(h.exchange_screen.sound_cue, kCueNone);
  EXPECT_FALSE(h.exchange_screen.changed);
  EXPECT_TRUE(h.tick_state.input_reset_pending);
  h.tick_state.input_reset_pending = false;
  h.game_sound->clear_requests();
  run_control_command(h, " trade");
  EXPECT_FALSE(h.exchange_screen.trade_open);
  EXPECT_TRUE(system_sounds(h).empty());
  EXPECT_TRUE(h.tick_state.input_reset_pending);
}

TEST(TradeToggle, TheHostsBlockingStatesRefuseWithSound1) {
  struct Row {
    const char* name;
    void (*block)(Host&);
  };
  const Row rows[] = {
      {"no partner", [](Host& h) { h.world->partner.reset(); }},
      {"no interpreter", [](Host& h) { h.event_vm.reset(); }},
      {"not in play", [](Host& h) { h.main_menu->screen = 0; }},
      {"the debug menu", [](Host& h) { h.debug_menu->open = 1; }},
      {"the status screen", [](Host& h) { h.status_screen.open = 1; }},
      {"a message", [](Host& h) { h.message_window.open = 1; }},
      {"the map", [](Host& h) { h.map_open = true; }},
      {"the typewriter", [](Host& h) { h.typewriter.active = true; }},
      {"the item box", [](Host& h) { h.result_screen.active = 1; }},
      {"a camera lock", [](Host& h) { h.world->camera_lock = 1; }},
      {"a scripted player", [](Host& h) { h.world->player_scripted = 1; }},
      {"an event holding the player", [](Host& h) { h.event_vm->flags.word0(kStFlg) |= 0x4; }},
      {"a downed partner", [](Host& h) { h.world->partner->progress->life = kPartnerDowned; }},
      {"a partner sent through a door", [](Host& h) { h.world->partner->door_order = true; }},
      {"a partner out of reach", [](Host& h) { h.world->partner->entity.position.x = 40; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto host = trade_host();
    Host& h = *host;
    row.block(h);
    h.game_sound->clear_requests();
    toggle_item_exchange(h);
    EXPECT_FALSE(h.exchange_screen.trade_open);
    EXPECT_EQ(system_sounds(h), std::vector<std::int32_t>{kCueRefusal});
    EXPECT_FALSE(h.tick_state.input_reset_pending);
  }
}

// While the screen is open the menu commands of the control lines go to it
// and its cue is played; a closed screen leaves them to the other menus.
TEST(TradeToggle, MenuCommandsReachTheOpenScreen) {
  auto host = trade_host();
  Host& h = *host;
  EXPECT_FALSE(exchange_menu_command(h, kExchangeRight));
  toggle_item_exchange(h);
  h.game_sound->clear_requests();
  run_control_command(h, " right");
  EXPECT_EQ(h.exchange_screen.trade_cells[0], 1u);
  EXPECT_EQ(system_sounds(h), std::vector<std::int32_t>{kCueMove});
  h.game_sound->clear_requests();
  run_control_command(h, " trade_actions");
  EXPECT_EQ(h.exchange_screen.trade_note, "Select a partner item first.");
  EXPECT_EQ(system_sounds(h), std::vector<std::int32_t>{kCueRefusal});
  run_control_command(h, " cancel");
  EXPECT_FALSE(h.exchange_screen.trade_open);
}

}  // namespace
