// The MULTIPLAYER screen's three rows and the lobby over the darkened title
// picture: its six rows, the address with its caret, the address phrase, the
// status and the help line.
#include <string>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/title_menu.h"
#include "session/peer_address.h"

namespace orvek {

namespace {

constexpr std::uint32_t kLobbyWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kLobbyGrey = 0xFF7F7F7Fu;
constexpr std::uint32_t kLobbyLight = 0xFFBFBFBFu;
constexpr std::uint32_t kLobbyStatus = 0xFFFFC080u;
constexpr float kLobbyAddressScale = 0.55f;

void lobby_centred(const MenuResources& resources, MenuCanvas& canvas, std::string_view text, std::int32_t y,
                   float scale, std::uint32_t colour) {
  // Centres on a width of 640: a text 200 wide starts at 220.
  const std::int32_t x = (640 - ascii_text_width(text, scale)) / 2;
  draw_text_scaled(resources, canvas, text, x, y, scale, colour, scale);
}

std::string lobby_row_text(const TitleMenu& m, std::int32_t row) {
  // The order must match LobbyClipboard in title_lobby.cpp, since clipboard_choice picks both the
  // label shown and the action run.
  static constexpr const char* kClipboardRows[] = {"COPY ADDRESS", "COPY PHRASE", "PASTE ADDRESS", "CLEAR ADDRESS"};
  switch (row) {
    case 0: return m.host ? "CREATE LOBBY" : "JOIN LOBBY";
    case 1:
      if (!m.host) return "PLAYER: ASSIGNED BY HOST";
      return m.host_is_player2 ? "HOST: PLAYER 2 / GUEST: PLAYER 1" : "HOST: PLAYER 1 / GUEST: PLAYER 2";
    case 2: return "ADDRESS / PHRASE";
    case 3: return m.busy ? "CONNECTING..." : "CONNECT";
    // The double modulo keeps the index within 0 to 3 even for a negative choice: -1 becomes -1 +
    // 4 = 3.
    case 4: return std::string(kClipboardRows[(m.clipboard_choice % 4 + 4) % 4]) + "  (L/R)";
    default: return "BACK";
  }
}

// The address as the field shows it: while editing from the first character
// that keeps the cursor within 560 pixels, then cut until it fits 584.
struct LobbyAddressView {
  // Index in the full address of the first character shown. The caret's place is worked out by
  // subtracting it from the cursor.
  std::size_t first = 0;
  std::string shown;
};

LobbyAddressView lobby_address_view(const TitleMenu& m) {
  LobbyAddressView view;
  // The clamp keeps the cursor inside the text, so the substr calls below stay valid.
  const std::size_t cursor = std::min(static_cast<std::size_t>(std::max(m.cursor, 0)), m.address.size());
  if (m.editing) {
    while (view.first < cursor &&
           ascii_text_width(std::string_view(m.address).substr(view.first, cursor - view.first), kLobbyAddressScale) >
               560)
      ++view.first;
  }
  // Outside an edit first is still 0, so a long address shows its beginning. During one, the text
  // before the cursor takes at most 560, so cutting the end down to 584 does not remove the
  // caret's place.
  view.shown = m.address.substr(view.first);
  while (!view.shown.empty() && ascii_text_width(view.shown, kLobbyAddressScale) > 584) view.shown.pop_back();
  return view;
}

}  // namespace

void TitleMenu::draw_multiplayer(MenuCanvas& canvas, MenuResources& resources) const {
  // The order is that of the row numbers multiplayer_command acts on: 0 starts alone, 1 opens the
  // lobby, 2 goes back.
  static constexpr const char* kRows[] = {"SOLO", "LOBBY", "BACK"};
  resources.draw_title_background(canvas);
  for (std::int32_t row = 0; row < 3; ++row) {
    const std::string_view text = kRows[row];
    const std::int32_t x = (640 - ascii_text_width(text, 1.0f)) / 2;
    const std::int32_t y = 288 + 32 * row;
    // The black copy, 3 pixels right and down, is drawn first so that it lies under the text as a
    // shadow.
    draw_text_scaled(resources, canvas, text, x + 3, y + 3, 1.0f, 0xFF000000u, 1.0f);
    draw_text_scaled(resources, canvas, text, x, y, 1.0f, row == option_cursor ? kLobbyWhite : kLobbyGrey, 1.0f);
  }
}

void TitleMenu::draw_lobby(MenuCanvas& canvas, MenuResources& resources) const {
  resources.draw_title_background(canvas);
  // The panel is darkened before any text is drawn, or the text would be dimmed with it.
  canvas.darken_rect(12, 176, 616, 300);
  lobby_centred(resources, canvas, "LOBBY", 184, 0.65f, kLobbyWhite);
  // Six rows 23 apart run from 210 to 325, which leaves the address at 350 clear below them.
  for (std::int32_t row = 0; row <= 5; ++row)
    lobby_centred(resources, canvas, lobby_row_text(*this, row), 210 + 23 * row, 0.65f,
                  row == option_cursor ? kLobbyWhite : kLobbyGrey);

  const LobbyAddressView view = lobby_address_view(*this);
  draw_text_scaled(resources, canvas, view.shown, 24, 350, kLobbyAddressScale, kLobbyWhite, kLobbyAddressScale);
  if (editing) {
    // This must be the same clamp as in lobby_address_view: first never passes that cursor, so the
    // unsigned subtraction below cannot wrap. With the cursor at 30 and first at 8, the caret
    // stands after 22 shown characters.
    const std::size_t cursor = std::min(static_cast<std::size_t>(std::max(this->cursor, 0)), address.size());
    const std::size_t before = std::min(cursor - view.first, view.shown.size());
    const std::int32_t x = 24 + ascii_text_width(std::string_view(view.shown).substr(0, before), kLobbyAddressScale);
    canvas.fill_rect(x, 348, 2, 18, kLobbyWhite);
    // A selected address is marked by a line under the part that is shown.
    if (select_all) canvas.fill_rect(24, 368, ascii_text_width(view.shown, kLobbyAddressScale), 1, kLobbyWhite);
  }

  try {
    const std::string phrase = address_phrase(address);
    // Breaks the phrase at the first space from its middle on: for 40 characters the search starts
    // at 20. Without such a space it stays on one line, and the space at the break is not drawn.
    const std::size_t split = phrase.find(' ', phrase.size() / 2);
    if (split == std::string::npos) {
      draw_text_scaled(resources, canvas, phrase, 24, 376, 0.5f, kLobbyLight, 0.5f);
    } else {
      draw_text_scaled(resources, canvas, phrase.substr(0, split), 24, 376, 0.5f, kLobbyLight, 0.5f);
      draw_text_scaled(resources, canvas, phrase.substr(split + 1), 24, 398, 0.5f, kLobbyLight, 0.5f);
    }
  } catch (const std::exception&) {
    // An address that does not parse has no phrase.
  }

  // The status is cut to its first 95 characters; shorter text passes unchanged.
  draw_text_scaled(resources, canvas, status.substr(0, 95), 24, 428, 0.4f, kLobbyStatus, 0.4f);
  draw_text_scaled(resources, canvas,
                   editing ? "Type / paste; pad: left/right cursor, up/down letter; OK save, Cancel undo"
                           : "Ctrl/Cmd+C: IP, Shift+C: phrase, V: paste. Clipboard row also works on pad.",
                   24, 454, 0.35f, kLobbyLight, 0.35f);
}

}  // namespace orvek
