// What the player may do: the play checks as truth tables over their
// conditions, each condition turned against a game in which every check
// holds; the partner's input; and the pause key in the tick.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/player_loader.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/game_tick.h"
#include "runtime/play_checks.h"

namespace {

using namespace orvek;

// A push block that is being pushed.
class PushedBlock : public PlayerPush {
 public:
  bool has_push_work() const override { return true; }
};

// A game in the sample's first room in which the player may act, move and
// pause: the player is there in its ordinary routine and the event flags let
// it move with the pad.
std::unique_ptr<Host> free_game() {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  host->player_asset = make_shared_player_asset(fixtures::sample_player_record());
  host->event_vm->flags.word0(kSpFlg) = 0x21;
  return host;
}

struct ChecksCase {
  std::string name;
  std::function<void(Host&)> change;
  bool may_act, is_free, pause;
};

void set_bits(Host& h, std::uint32_t bank, std::uint32_t bits) { h.event_vm->flags.word0(bank) |= bits; }

TEST(PlayChecks, TruthTables) {
  const std::vector<ChecksCase> cases = {
      {"every check holds", [](Host&) {}, true, true, true},
      // What keeps the player from acting, and so from moving.
      {"--preview", [](Host& h) { h.options.preview = true; }, false, false, true},
      {"title", [](Host& h) { h.main_menu->screen = 0; }, false, false, false},
      {"door pending", [](Host& h) { h.pending_door_request = DoorRequest{}; }, false, false, false},
      {"no player", [](Host& h) { h.player_asset.reset(); }, false, false, true},
      {"movie", [](Host& h) { h.movie->playing = 1; }, false, false, false},
      {"result screen", [](Host& h) { h.result_screen.active = 1; }, false, false, true},
      {"camera lock", [](Host& h) { h.world->camera_lock = 1; }, false, false, true},
      {"event camera", [](Host& h) { h.world->event_camera_on = 1; }, false, false, true},
      {"first hold", [](Host& h) { h.world->player_hidden = 1; }, false, false, false},
      {"second hold", [](Host& h) { h.world->player_scripted = 1; }, false, false, false},
      {"pad reduced", [](Host& h) { set_bits(h, kCbFlg, 0x4); }, false, false, true},
      {"damage routine", [](Host& h) { h.world->player_control[0] = 2; }, false, false, true},
      {"mode2 13", [](Host& h) { h.world->player_control[2] = 13; }, true, true, true},
      {"mode2 14", [](Host& h) { h.world->player_control[2] = 14; }, false, false, true},
      {"mode2 22", [](Host& h) { h.world->player_control[2] = 22; }, false, false, true},
      {"mode2 23", [](Host& h) { h.world->player_control[2] = 23; }, true, true, true},
      {"environment action", [](Host& h) { h.env_action.active = 1; }, false, false, false},
      {"push block pushed", [](Host& h) { h.world->push_blocks = std::make_unique<PushedBlock>(); }, false, false,
       true},
      {"idle push block", [](Host& h) { h.world->push_blocks = std::make_unique<PlayerPush>(); }, true, true, true},
      {"no world", [](Host& h) { h.world.reset(); }, false, false, false},
      {"no interpreter", [](Host& h) { h.event_vm.reset(); }, true, true, true},
      // The screens: the player may act, but not move.
      {"debug menu", [](Host& h) { h.debug_menu->open = 1; }, true, false, false},
      {"game over", [](Host& h) { h.game_over->state().active = true; }, true, false, false},
      {"status screen", [](Host& h) { h.status_screen.open = 1; }, true, false, false},
      {"message window", [](Host& h) { h.message_window.open = 1; }, true, false, false},
      {"map screen", [](Host& h) { h.map_open = true; }, true, false, true},
      {"typewriter", [](Host& h) { h.typewriter.active = true; }, true, false, false},
      {"terminal", [](Host& h) { h.terminal->active = true; }, true, false, false},
      {"exchange screen", [](Host& h) { h.exchange_screen.trade_open = true; }, true, true, false},
      {"save flow", [](Host& h) { h.system_save_flow.active = true; }, true, true, false},
      // The event flags: moving needs bits 0x1 and 0x20 of bank 6.
      {"bank 6 0x20 alone", [](Host& h) { h.event_vm->flags.word0(kSpFlg) = 0x20; }, true, false, true},
      {"bank 6 0x1 alone", [](Host& h) { h.event_vm->flags.word0(kSpFlg) = 0x1; }, true, false, true},
      {"bank 6 every bit", [](Host& h) { h.event_vm->flags.word0(kSpFlg) = 0xFFFFFFFF; }, true, true, true},
      {"pushing (bank 5 0x4)", [](Host& h) { set_bits(h, kStFlg, 0x4); }, true, true, false},
      {"map shown (bank 5 0x40000)", [](Host& h) { set_bits(h, kStFlg, 0x40000); }, true, true, false},
      {"other bank 5 bits", [](Host& h) { set_bits(h, kStFlg, ~0x40004u); }, true, true, true},
      // An enemy's grab: the player cannot act but may still move, unless
      // something else of the grabbed case holds it.
      {"grabbed", [](Host& h) { h.world->player_model.grab.held = 1, h.world->player_scripted = 1; }, false, true,
       false},
      {"grabbed, no player", [](Host& h) { h.world->player_model.grab.held = 1, h.player_asset.reset(); }, false,
       true, true},
      {"grabbed, first hold",
       [](Host& h) { h.world->player_model.grab.held = 1, h.world->player_hidden = 1, h.player_asset.reset(); },
       false, false, false},
      {"grabbed, camera lock",
       [](Host& h) { h.world->player_model.grab.held = 1, h.world->camera_lock = 1, h.player_asset.reset(); }, false,
       false, true},
      {"grabbed, pad reduced",
       [](Host& h) { h.world->player_model.grab.held = 1, set_bits(h, kCbFlg, 0x4), h.player_asset.reset(); },
       false, false, true},
      {"grabbed, door pending",
       [](Host& h) { h.world->player_model.grab.held = 1, h.pending_door_request = DoorRequest{}; }, false, false,
       false},
      {"grabbed, --preview", [](Host& h) { h.world->player_model.grab.held = 1, h.options.preview = true; }, false,
       false, true},
      {"grabbed, status screen", [](Host& h) { h.world->player_model.grab.held = 1, h.status_screen.open = 1; },
       true, false, false},
  };
  for (const ChecksCase& c : cases) {
    auto host = free_game();
    c.change(*host);
    EXPECT_EQ(player_may_act(*host), c.may_act) << c.name;
    EXPECT_EQ(player_is_free(*host), c.is_free) << c.name;
    EXPECT_EQ(pause_allowed(*host), c.pause) << c.name;
  }
}

TEST(PartnerInput, ThePlayer2KeysCompleteTheTicksInput) {
  struct Row {
    PartnerInput tick, request, expected;
  };
  const Row rows[] = {
      // A held back key moves the partner backward.
      {{0, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 0}},
      // Nonzero keys replace, zero ones keep the tick's.
      {{1, -1, 0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0, 0, 0}},
      {{1, -1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0, 0}},
      // The buttons are added; the action byte and the aim axis stay the tick's.
      {{0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, -1}, {0, 0, 1, 1, 1, 0, 0}},
  };
  for (const Row& r : rows) {
    const PartnerInput out = complete_partner_input(r.tick, r.request);
    EXPECT_EQ(out.move, r.expected.move);
    EXPECT_EQ(out.turn, r.expected.turn);
    EXPECT_EQ(out.run, r.expected.run);
    EXPECT_EQ(out.aim, r.expected.aim);
    EXPECT_EQ(out.fire, r.expected.fire);
    EXPECT_EQ(out.action, r.expected.action);
    EXPECT_EQ(out.aim_axis, r.expected.aim_axis);
  }
}

TEST(PartnerInput, OnlyAWorldWithAPartnerTakesIt) {
  auto host = free_game();
  partner_step(*host, PartnerInput{1, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(host->world->partner.has_value());
  // A partner switched off (mode 0) is not stepped and nothing fails.
  host->world->partner.emplace();
  host->control.player2_keys.forward = 1;
  partner_step(*host, PartnerInput{});
  EXPECT_TRUE(host->world->partner_notes.empty());
  host->world.reset();
  partner_step(*host, PartnerInput{});  // nothing to do, nothing to fail
}

// The pause key pauses a game in which pausing is allowed, and resumes it;
// where it is not allowed the tick runs on.
TEST(PauseKey, PausesAndResumesWhereAllowed) {
  for (const bool allowed : {true, false}) {
    auto host = free_game();
    if (!allowed) host->status_screen.open = 1;
    bool press = true;
    host->steps[HostStep::input_frames] = [&press](Host& h) {
      h.tick_state.player1_frame = InputFrame{};
      h.tick_state.player1_frame.pressed[input_action::pause] = press ? 1 : 0;
      return false;
    };
    game_tick(*host);
    EXPECT_EQ(host->tick_state.pause, allowed);
    EXPECT_EQ(host->tick, allowed ? 0u : 1u);  // a paused tick does not advance the game
    if (!allowed) continue;
    press = false;
    game_tick(*host);
    EXPECT_TRUE(host->tick_state.pause);
    EXPECT_EQ(host->tick, 0u);
    press = true;
    game_tick(*host);
    EXPECT_FALSE(host->tick_state.pause);
  }
}

}  // namespace
