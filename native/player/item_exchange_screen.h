#pragma once
// The ITEM EXCHANGE screen between player 1 and the partner: player 1's bag
// on the left, the partner's on the right. An item picked up in one bag is
// placed, stacked or swapped on a cell of the other; from a partner weapon
// or healing item a small action menu equips, unequips, reloads or uses it
// on the partner. The host owns one record, hands it the tick's keys or a
// menu command, and after every call plays `sound_cue` and takes note of
// `changed`.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvek {

class World;
class MenuResources;
struct ItemWork;
struct MenuCanvas;

// The screen's keys of one tick: pressed, and for the four directions
// pressed or repeated.
struct ExchangeKeys {
  bool trade = false, inventory = false, aim = false, cancel = false, confirm = false;
  bool up = false, down = false, left = false, right = false;
};

// Menu command codes of ItemExchangeScreen::command.
enum ExchangeCommand : std::uint32_t {
  kExchangeClose = 0,
  kExchangeCancel = 1,
  kExchangeConfirm = 2,
  kExchangeUp = 3,
  kExchangeDown = 4,
  kExchangeLeft = 5,
  kExchangeRight = 6,
};

// Sound cues the screen leaves for the host.
inline constexpr std::int32_t kCueNone = -1;
inline constexpr std::int32_t kCueClose = 0;
inline constexpr std::int32_t kCueRefusal = 1;
inline constexpr std::int32_t kCueMove = 2;
inline constexpr std::int32_t kCueDecision = 3;

struct ItemExchangeScreen {
  bool trade_open = false;
  bool trade_selecting = false;  // an item is picked up and waits to be placed
  bool changed = false;          // opened or closed during the last call; the host clears it
  bool trade_actions = false;    // the partner action menu is open
  std::uint32_t message_no = 0;  // game message shown in place of the note, 0 none
  std::uint32_t action_cursor = 0;
  std::uint32_t trade_pane = 0;  // bag under the cursor: 0 player 1, 1 the partner
  std::uint32_t pick_pane = 0;
  std::uint32_t pick_cell = 0;
  std::uint32_t pick_slot = 0;
  std::int32_t sound_cue = kCueNone;
  std::array<std::uint32_t, 2> trade_cells{};
  std::string trade_note;

  // Closes the screen (the cursor, the pick, the note and the message stay).
  void close();
  // Opens the screen when the partner stands within reach.
  bool open(World& world);
  // One tick of keys; only the first rule that applies is carried out.
  void handle_input(const ExchangeKeys& keys, ItemWork& player_bag, World& world);
  // One menu command (ExchangeCommand).
  void command(std::uint32_t code, ItemWork& player_bag, World& world);
  // Opens or closes the partner action menu.
  void toggle_partner_actions(World& world);
  // The action menu's entries for the partner item under the cursor.
  std::vector<std::string> action_entries(World& world) const;
  // The bottom line's text: the shown message's text, the action menu's
  // help or the note.
  std::string bottom_text(const std::string& message_text) const;
  // Draws the whole screen over the canvas while it is open and the partner
  // exists (item_exchange_drawing.h).
  void draw(MenuCanvas& canvas, MenuResources& resources, const ItemWork& player_bag, World& world) const;

 private:
  // Closes the screen when the partner left reach; true while it stays open.
  bool still_in_reach(World& world);
  void action_command(std::uint32_t code, ItemWork& player_bag, World& world);
};

// The bag's cells: 10 with the side pack, else 8.
std::uint32_t exchange_cell_count(const ItemWork& bag);
// The cells a slot's item word takes: 2 for a two-cell item, else 1.
std::uint32_t exchange_cell_width(std::uint32_t word);
// The slot (2..11) whose item covers the cell; the last slot when none does.
std::uint32_t item_slot_at_cell(const ItemWork& bag, std::uint32_t cell);

}  // namespace orvek
