// The MULTIPLAYER screen and its lobby: SOLO, LOBBY and BACK; in the lobby
// the host or guest choice, the player the host plays, the address (typed,
// pasted or spun letter by letter on the pad), the clipboard row and CONNECT.
// The connection itself is the host's (netplay_host.cpp), reached through
// the lobby hooks.
#include <SDL.h>

#include <stdexcept>

#include "menus/title_menu.h"
#include "session/peer_address.h"

namespace orvek {

namespace {

// Typing, pasting and the pad's append all stop at this length. The refusal text in
// on_address_event spells out 120, so the two must change together.
constexpr std::size_t kLobbyAddressLimit = 120;
constexpr std::int32_t kLobbyLastRow = 5;
constexpr std::int32_t kMultiplayerLastRow = 2;
constexpr std::int32_t kLobbyClipboardRow = 4;
// These are the characters typing accepts. Capitals are in this set but not on the wheel below, so
// spinning an 'A' starts from '0': up gives '1', down gives '-'.
constexpr std::string_view kLobbyTypedCharacters =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:- ";
constexpr std::string_view kLobbyLetterWheel = "0123456789.: abcdefghijklmnopqrstuvwxyz-";

// The values are also the order of the clipboard row's labels in lobby_row_text, and the wrap by 4
// in multiplayer_command counts on exactly these four.
enum LobbyClipboard : std::int32_t { kCopyAddress = 0, kCopyPhrase = 1, kPasteAddress = 2, kClearAddress = 3 };

// The character after (or before) c on the pad's letter wheel; one not on
// the wheel counts as '0'.
char lobby_wheel_step(char c, int direction) {
  const std::size_t at = kLobbyLetterWheel.find(c);
  const std::size_t n = kLobbyLetterWheel.size();
  const std::size_t from = at == std::string_view::npos ? 0 : at;
  // Adding n before the cast keeps a step of -1 from turning into a huge unsigned number. With the
  // 40 characters here, '0' stepped back is (0 + 40 + 39) % 40 = 39, the '-'.
  return kLobbyLetterWheel[(from + n + static_cast<std::size_t>(direction + static_cast<int>(n))) % n];
}

std::string lobby_trim(const std::string& text) {
  const char* blanks = " \r\n\t";
  const std::size_t first = text.find_first_not_of(blanks);
  // Blank or empty text ends here, because npos must not reach substr as a start position.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The clipboard of SDL's video subsystem; none without a window system.
std::optional<std::string> lobby_read_clipboard() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string copy = text;
  // SDL hands over ownership of the text, so it is copied first and then released with SDL's own
  // function.
  SDL_free(text);
  return copy;
}

bool lobby_write_clipboard(const std::string& text) {
  // SDL reports success as 0, hence the comparison.
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace

// Handles a command in three stages: an open address edit takes it first, then leaving and row
// moves, which both screens share, then the action of the current row. The result is 1 only when
// SOLO starts a game, otherwise 0.
std::int32_t TitleMenu::multiplayer_command(std::int32_t command, std::uint8_t) {
  play(command == 1 ? kTitleSoundBack : command == 2 ? kTitleSoundDecide : kTitleSoundMove);
  const bool lobby = screen == kLobbyScreen;

  // While the address is edited, no command moves between rows or leaves the lobby: 1 undoes the
  // edit and 2 keeps the text as it stands, without parsing it.
  if (editing) {
    switch (command) {
      case 2:
        select_all = false;
        editing = false;
        SDL_StopTextInput();
        break;
      case 1:
        address = address_undo;
        // The restored text can be shorter than the edited one. With "1.2" grown to "1.2.3" and
        // the cursor at 5, undo brings the cursor back to 3.
        cursor = std::min<std::int32_t>(cursor, static_cast<std::int32_t>(address.size()));
        select_all = false;
        editing = false;
        SDL_StopTextInput();
        break;
      case 5:
        select_all = false;
        cursor = std::max(cursor - 1, 0);
        break;
      case 6:
        select_all = false;
        cursor = std::min(cursor + 1, static_cast<std::int32_t>(address.size()));
        break;
      case 3:
      case 4: {
        select_all = false;
        // Past the last character a '0' is added and then spun at once, so up appends '1' and down
        // appends '-'. At the length limit nothing is added, and the second check keeps the index
        // inside the text.
        if (static_cast<std::size_t>(cursor) >= address.size() && address.size() < kLobbyAddressLimit) {
          address += '0';
        }
        if (static_cast<std::size_t>(cursor) < address.size()) {
          char& c = address[static_cast<std::size_t>(cursor)];
          c = lobby_wheel_step(c, command == 3 ? 1 : -1);
        }
        break;
      }
      default:
        break;
    }
    return 0;
  }

  // BACK is the last row of both screens, so OK on it takes the same path as the back command.
  const std::int32_t last_row = lobby ? kLobbyLastRow : kMultiplayerLastRow;
  if (command == 1 || (command == 2 && option_cursor == last_row)) {
    if (lobby) {
      // The hook runs on leaving whether or not busy is set. The cursor then lands on row 1, the
      // LOBBY row the player came from.
      if (cancel_lobby_hook) cancel_lobby_hook();
      option_cursor = 1;
      screen = kMultiplayerScreen;
    } else {
      title_mode = 8;
      title_cursor = 3;
      screen = kTitleScreen;
    }
    return 0;
  }
  if (command == 3) {
    // The rows stop at both ends here, unlike the OPTION screen, where they wrap.
    option_cursor = std::max(option_cursor - 1, 0);
    return 0;
  }
  if (command == 4) {
    option_cursor = std::min(option_cursor + 1, last_row);
    return 0;
  }

  if (lobby) {
    if (command != 2 && command != 5 && command != 6) return 0;
    // During a connection the role, the player and the address stay fixed and CONNECT cannot fire
    // twice. Copying still works, clipboard_command refuses the two choices that change the
    // address, and BACK was already handled above.
    if (busy && option_cursor != kLobbyClipboardRow) return 0;
    switch (option_cursor) {
      case 0:
        host = !host;
        break;
      case 1:
        // Only a host picks the player; for a guest the row does nothing.
        if (host) host_is_player2 = !host_is_player2;
        break;
      case 2:
        if (command != 2) break;
        editing = true;
        // The undo text must be taken before any change. SDL_StartTextInput makes the
        // SDL_TEXTINPUT events arrive that on_address_event inserts, and both ways out of the edit
        // stop it again.
        address_undo = address;
        select_all = false;
        cursor = static_cast<std::int32_t>(address.size());
        SDL_StartTextInput();
        break;
      case 3:
        if (command == 2 && lobby_hook) lobby_hook(host, host_is_player2, address);
        break;
      case kLobbyClipboardRow:
        if (command == 2) clipboard_command(clipboard_choice);
        else clipboard_choice = (clipboard_choice + (command == 6 ? 1 : 3)) % 4;
        break;
      default:
        break;
    }
    return 0;
  }

  if (command != 2) return 0;
  // SOLO runs its hook and sets keep_session before begin_game is called.
  if (option_cursor == 0) {
    if (solo_hook) solo_hook();
    keep_session = true;
    screen = kTitleScreen;
    return_hint = 0;
    begin_game(kChoiceNewGame);
    return 1;
  }
  if (option_cursor == 1) {
    screen = kLobbyScreen;
    option_cursor = 0;
    status.clear();
    // The address is filled in on the first visit only, so one that was typed, or cleared on
    // purpose, survives leaving the lobby and coming back.
    if (!address_initialised) {
      address = local_ipv4_addresses() + ":" + std::to_string(kPeerAddressDefaultPort);
      address_initialised = true;
      cursor = static_cast<std::int32_t>(address.size());
    }
  }
  return 0;
}

// Each path ends with a line in status. Failures are thrown and caught at the bottom, so callers
// have no result to check.
void TitleMenu::clipboard_command(std::int32_t choice) {
  try {
    if (busy && (choice == kPasteAddress || choice == kClearAddress))
      throw std::runtime_error("Cancel the connection before changing the address");
    if (choice == kClearAddress) {
      address.clear();
      cursor = 0;
      select_all = false;
      status = "Address cleared";
      return;
    }
    if (choice == kPasteAddress) {
      const std::optional<std::string> text = clipboard_read ? clipboard_read() : lobby_read_clipboard();
      if (!text) throw std::runtime_error("Clipboard is unavailable");
      const std::string trimmed = lobby_trim(*text);
      if (trimmed.size() > kLobbyAddressLimit) throw std::runtime_error("Clipboard address is too long");
      // Called only for the exception it may raise; its result is dropped. The address is assigned
      // after it, so a refused paste leaves the old one in place.
      parse_peer_address(trimmed);
      address = trimmed;
      cursor = static_cast<std::int32_t>(address.size());
      select_all = false;
      status = "Address pasted";
      return;
    }
    // Both copies are built from the parsed address and port, not from the text as it was typed.
    const PeerAddress peer = parse_peer_address(address);
    const std::string text = peer.address + ":" + std::to_string(peer.port);
    const std::string copied = choice == kCopyPhrase ? address_phrase(text) : text;
    const bool written = clipboard_write ? clipboard_write(copied) : lobby_write_clipboard(copied);
    if (!written) throw std::runtime_error("Clipboard is unavailable");
    status = choice == kCopyPhrase ? "Address phrase copied" : "IP address and port copied";
  } catch (const std::exception& e) {
    status = e.what();
  }
}

// Returns true when the event is used up. The copy and paste shortcuts work anywhere in the lobby,
// all other keys only while the address is edited.
bool TitleMenu::on_address_event(const SDL_Event& event) {
  if (screen != kLobbyScreen) return false;
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_c) {
      clipboard_command((event.key.keysym.mod & KMOD_SHIFT) != 0 ? kCopyPhrase : kCopyAddress);
      return true;
    }
    if (key == SDLK_v) {
      clipboard_command(kPasteAddress);
      return true;
    }
    if (key == SDLK_a && editing) {
      // Only a flag is set: the next typed text or Backspace replaces the whole address, while a
      // cursor move drops the selection.
      select_all = true;
      return true;
    }
  }
  if (!editing) return false;
  switch (event.type) {
    case SDL_TEXTINPUT: {
      const std::string_view typed = event.text.text;
      // One character outside the set refuses the whole piece. What gets through is plain ASCII,
      // so one byte is one cursor step.
      if (typed.find_first_not_of(kLobbyTypedCharacters) != std::string_view::npos) {
        status = "Use an IPv4 address or the address phrase";
        return true;
      }
      // Selected text is about to be replaced and does not count. With 118 characters present, 3
      // more make 121 and are refused, but with all selected the 3 fit.
      const std::size_t kept = select_all ? 0 : address.size();
      if (kept + typed.size() > kLobbyAddressLimit) {
        status = "Address is limited to 120 characters";
        return true;
      }
      if (select_all) {
        address.clear();
        cursor = 0;
      }
      const std::size_t at = std::min(static_cast<std::size_t>(std::max(cursor, 0)), address.size());
      address.insert(at, typed);
      cursor = static_cast<std::int32_t>(at + typed.size());
      select_all = false;
      return true;
    }
    case SDL_KEYUP:
      return true;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Enter, Escape and the arrows go through the pad's commands, so sounds, undo and the
          // end of text input are handled in one place.
          multiplayer_command(2, 0);
          break;
        case SDLK_ESCAPE:
          multiplayer_command(1, 0);
          break;
        case SDLK_BACKSPACE:
          if (select_all) {
            address.clear();
            cursor = 0;
            select_all = false;
          } else if (cursor > 0 && static_cast<std::size_t>(cursor) <= address.size()) {
            address.erase(static_cast<std::size_t>(cursor - 1), 1);
            --cursor;
          }
          break;
        case SDLK_DELETE:
          // Delete empties the whole address, not just the character after the cursor.
          address.clear();
          cursor = 0;
          select_all = false;
          break;
        case SDLK_HOME:
          cursor = 0;
          select_all = false;
          break;
        case SDLK_END:
          cursor = static_cast<std::int32_t>(address.size());
          select_all = false;
          break;
        case SDLK_RIGHT:
          multiplayer_command(6, 0);
          break;
        case SDLK_LEFT:
          multiplayer_command(5, 0);
          break;
        default:
          break;
      }
      // Keys without a case here are used up too, as are key releases, while the edit is open.
      return true;
    default:
      return false;
  }
}

}  // namespace orvek
