// The MULTIPLAYER screen and its lobby as commands and window events: SOLO
// starts a game through its hook, the first opening of the lobby fills the
// machine's address, typed text replaces a selected address or is refused
// with its text, the pad's letter wheel, BACK and OK while editing, the
// clipboard row while a connection runs and for an address that does not
// parse, and CONNECT reaching the lobby hook.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "menus/title_menu.h"
#include "runtime/controls_file.h"
#include "session/peer_address.h"

namespace {

using namespace orvek;

SDL_Event lobby_text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}
SDL_Event lobby_key(SDL_Keycode key, std::uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

class LobbyScreen : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  InputConfig config = default_input_config();
  TitleMenu menu{config, dir / "controls.ini"};
  std::vector<std::int32_t> sounds;
  std::vector<std::string> hooks;
  std::optional<std::string> clipboard = std::string();
  bool clipboard_works = true;

  void SetUp() override {
    menu.screen = kMultiplayerScreen;
    menu.menu_sound = [this](std::int32_t n) { sounds.push_back(n); };
    menu.solo_hook = [this] { hooks.push_back("solo"); };
    menu.cancel_lobby_hook = [this] { hooks.push_back("cancel"); };
    menu.lobby_hook = [this](bool host, bool host_is_player2, const std::string& address) {
      hooks.push_back(std::string(host ? "host " : "join ") + (host_is_player2 ? "p2 " : "p1 ") + address);
    };
    menu.clipboard_read = [this] { return clipboard; };
    menu.clipboard_write = [this](const std::string& text) {
      if (clipboard_works) clipboard = text;
      return clipboard_works;
    };
  }
  // MULTIPLAYER's LOBBY row, decided.
  void open_lobby() {
    menu.screen = kMultiplayerScreen;
    menu.option_cursor = 1;
    menu.multiplayer_command(2, 0);
  }
  void edit_address() {
    menu.option_cursor = 2;
    menu.multiplayer_command(2, 0);
  }
};

TEST_F(LobbyScreen, SoloStartsAGameWithTheComputerPartnerAndBackReturnsToTheTitle) {
  menu.option_cursor = 0;
  EXPECT_EQ(menu.multiplayer_command(2, 0), 1);
  EXPECT_EQ(hooks, std::vector<std::string>{"solo"});
  EXPECT_TRUE(menu.keep_session);
  EXPECT_EQ(menu.screen, kTitleScreen);
  EXPECT_EQ(menu.pending_choice, kChoiceNewGame);
  EXPECT_EQ(sounds, std::vector<std::int32_t>{kTitleSoundDecide});

  // BACK, by its row or by the back command, shows the title menu with
  // MULTIPLAYER selected.
  for (const std::int32_t command : {1, 2}) {
    menu.screen = kMultiplayerScreen;
    menu.option_cursor = 2;
    EXPECT_EQ(menu.multiplayer_command(command, 0), 0);
    EXPECT_EQ(menu.screen, kTitleScreen);
    EXPECT_EQ(menu.title_mode, 8);
    EXPECT_EQ(menu.title_cursor, 3);
  }
  // The rows stop at their ends.
  menu.screen = kMultiplayerScreen;
  menu.option_cursor = 0;
  menu.multiplayer_command(3, 0);
  EXPECT_EQ(menu.option_cursor, 0);
  for (int i = 0; i < 4; ++i) menu.multiplayer_command(4, 0);
  EXPECT_EQ(menu.option_cursor, 2);
}

TEST_F(LobbyScreen, TheFirstOpeningFillsTheLocalAddressAndLaterOnesKeepIt) {
  menu.status = "old";
  open_lobby();
  EXPECT_EQ(menu.screen, kLobbyScreen);
  EXPECT_EQ(menu.option_cursor, 0);
  EXPECT_EQ(menu.status, "");
  EXPECT_EQ(menu.address, local_ipv4_addresses() + ":57341");
  menu.address = "10.1.2.3:9";
  // BACK leaves through the cancel hook to MULTIPLAYER's LOBBY row.
  menu.option_cursor = 5;
  menu.multiplayer_command(2, 0);
  EXPECT_EQ(menu.screen, kMultiplayerScreen);
  EXPECT_EQ(menu.option_cursor, 1);
  EXPECT_EQ(hooks, std::vector<std::string>{"cancel"});
  open_lobby();
  EXPECT_EQ(menu.address, "10.1.2.3:9");
}

TEST_F(LobbyScreen, TypedTextEditsTheAddress) {
  open_lobby();
  menu.address = "127.0.0.1:57341";
  edit_address();
  ASSERT_TRUE(menu.editing);
  EXPECT_EQ(menu.cursor, 15);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::string address;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"select-all, then typing replaces it", {lobby_key(SDLK_a, KMOD_LCTRL), lobby_text("10.0.0.5:80")},
       "10.0.0.5:80", ""},
      {"a '/' is refused", {lobby_text("/")}, "127.0.0.1:57341", "Use an IPv4 address or the address phrase"},
      {"typing at the cursor", {lobby_key(SDLK_HOME), lobby_text("1")}, "1127.0.0.1:57341", ""},
      {"backspace before the cursor", {lobby_key(SDLK_LEFT), lobby_key(SDLK_BACKSPACE)}, "127.0.0.1:5731", ""},
      {"backspace with select-all clears", {lobby_key(SDLK_a, KMOD_LGUI), lobby_key(SDLK_BACKSPACE)}, "", ""},
      {"delete clears", {lobby_key(SDLK_DELETE)}, "", ""},
  };
  for (const Case& c : cases) {
    menu.address = "127.0.0.1:57341";
    menu.cursor = 15;
    menu.select_all = false;
    menu.status.clear();
    for (const SDL_Event& e : c.events) EXPECT_TRUE(menu.on_address_event(e)) << c.what;
    EXPECT_EQ(menu.address, c.address) << c.what;
    EXPECT_EQ(menu.status, c.status) << c.what;
  }
  // 105 more characters fit exactly (a text event holds at most 31), one
  // more does not.
  menu.address = "127.0.0.1:57341";
  menu.cursor = 15;
  menu.status.clear();
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(menu.on_address_event(lobby_text("123456789012345")));
  EXPECT_EQ(menu.address.size(), 120u);
  EXPECT_EQ(menu.status, "");
  EXPECT_TRUE(menu.on_address_event(lobby_text("1")));
  EXPECT_EQ(menu.address.size(), 120u);
  EXPECT_EQ(menu.status, "Address is limited to 120 characters");
  // With select-all the current text does not count.
  EXPECT_TRUE(menu.on_address_event(lobby_key(SDLK_a, KMOD_RCTRL)));
  EXPECT_TRUE(menu.on_address_event(lobby_text("1.2.3.4")));
  EXPECT_EQ(menu.address, "1.2.3.4");
  EXPECT_EQ(menu.cursor, 7);
}

TEST_F(LobbyScreen, ThePadSpinsTheLetterAtTheCursor) {
  open_lobby();
  struct Case {
    std::string address;
    std::int32_t cursor;
    std::int32_t command;
    std::string expected;
  };
  const Case cases[] = {
      {"1.2", 3, 3, "1.21"},   // up at the end appends '0' and turns it into '1'
      {"1.2", 3, 4, "1.2-"},   // down from '0' gives '-'
      {"1-2", 1, 3, "102"},    // '-' wraps to '0'
      {"a9z", 1, 3, "a.z"},    // '9' is followed by '.'
      {"AB", 0, 3, "1B"},      // a letter off the wheel counts as '0'
      {"x", 0, 4, "w"},
  };
  for (const Case& c : cases) {
    menu.address = c.address;
    edit_address();
    menu.cursor = c.cursor;
    menu.multiplayer_command(c.command, 0);
    EXPECT_EQ(menu.address, c.expected) << c.address << " at " << c.cursor;
    menu.multiplayer_command(2, 0);  // OK keeps the edit, unchecked
    EXPECT_FALSE(menu.editing);
    EXPECT_EQ(menu.address, c.expected);
  }
  // BACK while editing brings the address from before editing back.
  menu.address = "10.0.0.1:5";
  edit_address();
  menu.on_address_event(lobby_text("99"));
  menu.multiplayer_command(3, 0);
  EXPECT_EQ(menu.address, "10.0.0.1:5991");
  menu.multiplayer_command(1, 0);
  EXPECT_EQ(menu.address, "10.0.0.1:5");
  EXPECT_FALSE(menu.editing);
  EXPECT_EQ(menu.screen, kLobbyScreen);
}

TEST_F(LobbyScreen, ClipboardRowAndConnect) {
  open_lobby();
  menu.address = "192.168.1.20:57341";
  menu.option_cursor = 4;
  // Left and right cycle the four choices.
  menu.multiplayer_command(5, 0);
  EXPECT_EQ(menu.clipboard_choice, 3);
  menu.multiplayer_command(6, 0);
  menu.multiplayer_command(6, 0);
  EXPECT_EQ(menu.clipboard_choice, 1);

  menu.busy = true;
  struct Case {
    std::int32_t choice;
    std::string status;
    std::string address;
  };
  const std::string phrase = address_phrase("192.168.1.20:57341");
  const Case busy_cases[] = {
      {3, "Cancel the connection before changing the address", "192.168.1.20:57341"},
      {2, "Cancel the connection before changing the address", "192.168.1.20:57341"},
      {1, "Address phrase copied", "192.168.1.20:57341"},
      {0, "IP address and port copied", "192.168.1.20:57341"},
  };
  for (const Case& c : busy_cases) {
    menu.clipboard_choice = c.choice;
    menu.multiplayer_command(2, 0);
    EXPECT_EQ(menu.status, c.status) << c.choice;
    EXPECT_EQ(menu.address, c.address) << c.choice;
    if (c.choice == 1) EXPECT_EQ(clipboard, phrase);
  }
  EXPECT_EQ(clipboard, "192.168.1.20:57341");
  // While connecting only the clipboard row acts.
  menu.option_cursor = 0;
  menu.multiplayer_command(2, 0);
  EXPECT_TRUE(menu.host);
  menu.busy = false;

  // Paste trims, parses and takes the text; its errors are shown.
  const std::pair<std::optional<std::string>, std::string> pastes[] = {
      {std::string(" \t10.0.0.7:4000\r\n"), "Address pasted"},
      {std::nullopt, "Clipboard is unavailable"},
      {std::string(121, '1'), "Clipboard address is too long"},
      {std::string("not an address"), "Invalid address phrase"},
  };
  for (const auto& [text, status] : pastes) {
    clipboard = text;
    menu.clipboard_command(2);
    EXPECT_EQ(menu.status, status);
    EXPECT_EQ(menu.address, "10.0.0.7:4000");
  }
  // Ctrl+V pastes too, also while not editing; Ctrl+Shift+C copies the phrase.
  clipboard = "10.0.0.8:1";
  EXPECT_TRUE(menu.on_address_event(lobby_key(SDLK_v, KMOD_LCTRL)));
  EXPECT_EQ(menu.address, "10.0.0.8:1");
  EXPECT_TRUE(menu.on_address_event(lobby_key(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT)));
  EXPECT_EQ(clipboard, address_phrase("10.0.0.8:1"));
  EXPECT_FALSE(menu.on_address_event(lobby_key(SDLK_x)));  // not editing: the game's
  clipboard_works = false;
  menu.clipboard_command(0);
  EXPECT_EQ(menu.status, "Clipboard is unavailable");

  // An address that does not parse: COPY ADDRESS shows the parse error.
  menu.address = "10.0.0";
  menu.clipboard_command(0);
  EXPECT_EQ(menu.status, "Use an IPv4 address and port");
  menu.clipboard_command(3);
  EXPECT_EQ(menu.address, "");
  EXPECT_EQ(menu.status, "Address cleared");

  // CONNECT hands the choices to the lobby hook; the host's player row
  // switches only while hosting.
  menu.address = "10.0.0.9:7";
  menu.option_cursor = 1;
  menu.multiplayer_command(6, 0);
  menu.option_cursor = 3;
  menu.multiplayer_command(2, 0);
  menu.option_cursor = 0;
  menu.multiplayer_command(5, 0);
  menu.option_cursor = 1;
  menu.multiplayer_command(6, 0);
  menu.option_cursor = 3;
  menu.multiplayer_command(2, 0);
  EXPECT_EQ(hooks, (std::vector<std::string>{"host p2 10.0.0.9:7", "join p2 10.0.0.9:7"}));
}

}  // namespace
