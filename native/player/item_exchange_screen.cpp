/*
 * Runs the trade between the player's bag and the partner's as a small state machine: browsing, an
 * item picked up, or the partner action menu. Keys become command codes, and a command goes to the
 * action menu while that is open, otherwise it moves the cursor, picks, places or closes. Input is
 * acted on only after a check that the partner is within reach, which also guarantees a partner
 * bag for the code behind it. Cursors count cells while the world calls take slots, so cells are
 * converted before those calls. Results are left in the note, the message number and the sound
 * cue.
 */
#include "player/item_exchange_screen.h"

#include <algorithm>

#include "menus/item_tables.h"
#include "menus/item_work.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint16_t kHealingClass = 8;

const char* const kHelpActions = "OK: CONFIRM ACTION    BACK: CANCEL";

// The partner item under the cursor of the partner's bag.
struct PartnerItem {
  std::uint32_t slot = 0;
  bool weapon = false, healing = false, equipped = false, reloadable = false;
};

// An id of 0 or one outside the item table gets no flags, so the item is neither weapon nor
// healing and the action menu will not open on it.
PartnerItem partner_item(const ItemWork& bag, std::uint32_t cell) {
  PartnerItem p;
  p.slot = item_slot_at_cell(bag, cell);
  const std::uint32_t* bank = bag.current_bank();
  const std::uint32_t id = item_word_id(bank[p.slot]);
  const std::uint16_t flags = id >= 1 && id < kItemIds ? item_flags_of(id) : 0;
  p.weapon = id >= 1 && id < kItemIds && (flags & kItemWeapon);
  // The mask ignores bits 0x20 and 0x80 and those above: flags of 0x28 still count as healing,
  // 0x0A does not.
  p.healing = id >= 1 && id < kItemIds && (flags & 0x5F) == kHealingClass;
  // Word 0 of the bank holds the number of the equipped slot, not an item.
  p.equipped = bank[0] == p.slot;
  p.reloadable = p.equipped && bag.weapon > 2;
  return p;
}

ItemWork* partner_bag(World& world) {
  return world.partner && world.partner->progress ? &world.partner->progress->bag : nullptr;
}

}  // namespace

std::uint32_t exchange_cell_count(const ItemWork& bag) { return bag.side_pack ? 10 : 8; }

std::uint32_t exchange_cell_width(std::uint32_t word) {
  const std::uint32_t id = item_word_id(word);
  // The range test comes first so that the flags are looked up only for a valid id; an empty slot
  // still takes one cell.
  return id != 0 && id < kItemIds && (item_flags_of(id) & kItemTwoCells) ? 2 : 1;
}

// Adds up widths from slot 2 on until the sum passes the cell. With a two-cell item in slot 2 and
// a single one in slot 3, cells 0 and 1 give slot 2 and cell 2 gives slot 3.
std::uint32_t item_slot_at_cell(const ItemWork& bag, std::uint32_t cell) {
  const std::uint32_t n = bag.side_pack ? 12 : 10;
  const std::uint32_t* bank = bag.current_bank();
  std::uint32_t sum = 0;
  for (std::uint32_t i = 2; i < n; ++i) {
    sum += exchange_cell_width(bank[i]);
    if (cell < sum) return i;
  }
  return n - 1;
}

void ItemExchangeScreen::close() {
  trade_open = trade_selecting = trade_actions = false;
  changed = true;
}

bool ItemExchangeScreen::still_in_reach(World& world) {
  if (world.partner_within_reach() && partner_bag(world)) return true;
  // No cue is set here, so leaving reach closes the screen without a sound of its own.
  close();
  return false;
}

bool ItemExchangeScreen::open(World& world) {
  if (!world.partner_within_reach() || !partner_bag(world)) return false;
  trade_open = changed = true;
  trade_selecting = trade_actions = false;
  // The pick fields need no reset, since they are read only while selecting and are written when a
  // pick starts.
  message_no = action_cursor = trade_pane = 0;
  trade_cells = {0, 0};
  trade_note.clear();
  sound_cue = kCueDecision;
  return true;
}

void ItemExchangeScreen::handle_input(const ExchangeKeys& k, ItemWork& player_bag, World& world) {
  if (!trade_open || !still_in_reach(world)) return;
  if (k.trade || k.inventory) {
    sound_cue = kCueClose;
    close();
  } else if (k.aim) {
    message_no = 0;
    toggle_partner_actions(world);
  } else if (k.cancel) {
    command(kExchangeCancel, player_bag, world);
  } else if (k.confirm) {
    command(kExchangeConfirm, player_bag, world);
  } else if (k.up) {
    command(kExchangeUp, player_bag, world);
  } else if (k.down) {
    command(kExchangeDown, player_bag, world);
  } else if (k.left) {
    command(kExchangeLeft, player_bag, world);
  } else if (k.right) {
    command(kExchangeRight, player_bag, world);
  }
}

void ItemExchangeScreen::command(std::uint32_t code, ItemWork& player_bag, World& world) {
  if (!trade_open || !still_in_reach(world)) return;
  // Tested ahead of the action menu, so a close command ends the whole screen even from inside
  // that menu.
  if (code == kExchangeClose) {
    sound_cue = kCueClose;
    close();
    return;
  }
  if (trade_actions) {
    action_command(code, player_bag, world);
    return;
  }
  message_no = 0;
  ItemWork* other = partner_bag(world);
  ItemWork* bags[2] = {&player_bag, other};
  const std::uint32_t p = trade_pane & 1;
  switch (code) {
    case kExchangeCancel:
      // The first cancel drops the pick and puts the cursor back on the cell it came from; a
      // cancel with nothing picked closes the screen.
      if (trade_selecting) {
        trade_selecting = false;
        trade_pane = pick_pane;
        trade_cells[pick_pane & 1] = pick_cell;
        trade_note.clear();
        sound_cue = kCueClose;
      } else {
        sound_cue = kCueClose;
        close();
      }
      return;
    case kExchangeConfirm: {
      if (!trade_selecting) {
        pick_pane = p;
        pick_cell = trade_cells[p];
        // The slot is fixed at pick time, while the cell is kept as well so that a cancel can
        // restore the cursor.
        pick_slot = item_slot_at_cell(*bags[p], pick_cell);
        trade_selecting = true;
        // The cursor jumps to the other bag, and left and right cannot leave that pane while
        // selecting, so the target is in the opposite bag from the pick.
        trade_pane = 1 - p;
        trade_note.clear();
        sound_cue = kCueDecision;
        return;
      }
      const std::uint32_t target = item_slot_at_cell(*bags[p], trade_cells[p]);
      const std::uint32_t r = world.partner_exchange_item(player_bag, pick_pane != 0, pick_slot, target);
      // On a refusal other than 5 the pick stays active, so another target can be tried at once;
      // success ends it, and 5 closes the screen.
      sound_cue = r == 0 ? kCueDecision : kCueRefusal;
      switch (r) {
        case 0:
          trade_note = "Items transferred.";
          trade_selecting = false;
          break;
        case 1: trade_note = "Both slots are empty."; break;
        case 2: trade_note = "Not enough space."; break;
        case 3: trade_note = "This item cannot be traded."; break;
        case 5: close(); break;
        default: trade_note = "Exchange refused. Items unchanged."; break;
      }
      return;
    }
    case kExchangeUp:
    case kExchangeDown:
    case kExchangeLeft:
    case kExchangeRight: {
      // Cells lie in two columns, even on the left and odd on the right, so a step up or down is 2
      // and a row is c / 2.
      std::uint32_t& c = trade_cells[p];
      const std::uint32_t m = exchange_cell_count(*bags[p]);
      const std::uint32_t last = exchange_cell_count(*bags[1 - p]) - 1;
      if (code == kExchangeUp) {
        if (c >= 2) c -= 2;
      } else if (code == kExchangeDown) {
        if (c + 2 < m) c += 2;
      } else if (code == kExchangeRight) {
        if (c % 2 == 0) {
          ++c;
        } else if (!trade_selecting) {
          trade_pane = 1 - p;
          // Crossing keeps the row and enters at the opposite column, limited to the other bag's
          // last cell: right from cell 3 lands on 2, but from cell 9 into a bag of 8 cells it
          // lands on 7.
          trade_cells[1 - p] = std::min(c - 1, last);
        }
      } else {
        if (c % 2 == 1) {
          --c;
        } else if (!trade_selecting) {
          trade_pane = 1 - p;
          trade_cells[1 - p] = std::min(c + 1, last);
        }
      }
      trade_note.clear();
      sound_cue = kCueMove;
      return;
    }
    default:
      return;
  }
}

// The order must match action_command, which takes entry 1 as the reload when there is one and the
// last entry as BACK.
std::vector<std::string> ItemExchangeScreen::action_entries(World& world) const {
  const ItemWork* bag = partner_bag(world);
  if (!bag) return {};
  const PartnerItem item = partner_item(*bag, trade_cells[1]);
  std::vector<std::string> entries;
  entries.push_back(item.weapon ? (item.equipped ? "UNEQUIP" : "EQUIP") : "USE");
  if (item.reloadable) entries.push_back("RELOAD");
  entries.push_back("BACK");
  return entries;
}

std::string ItemExchangeScreen::bottom_text(const std::string& message_text) const {
  if (message_no != 0) return message_text;
  if (trade_actions) return kHelpActions;
  return trade_note;
}

void ItemExchangeScreen::toggle_partner_actions(World& world) {
  message_no = 0;
  if (!trade_open || !still_in_reach(world)) return;
  if (trade_actions) {
    trade_actions = false;
    trade_note.clear();
    message_no = 0;
    sound_cue = kCueClose;
    return;
  }
  // The menu works on the partner's cell, so it is refused while an item is picked up or the
  // cursor is in the player's bag.
  if (trade_selecting || trade_pane != 1) {
    trade_note = "Select a partner item first.";
    sound_cue = kCueRefusal;
    return;
  }
  const PartnerItem item = partner_item(*partner_bag(world), trade_cells[1]);
  if (item.weapon || item.healing) {
    trade_actions = true;
    message_no = action_cursor = 0;
    trade_note.clear();
    sound_cue = kCueDecision;
  } else {
    trade_note = "Select a partner weapon or healing item.";
    sound_cue = kCueRefusal;
  }
}

void ItemExchangeScreen::action_command(std::uint32_t code, ItemWork& player_bag, World& world) {
  ItemWork& bag = *partner_bag(world);
  const PartnerItem item = partner_item(bag, trade_cells[1]);
  // Has to equal the number of entries action_entries builds for the same item.
  const std::uint32_t n = item.reloadable ? 3 : 2;
  switch (code) {
    case kExchangeCancel:
      trade_actions = false;
      trade_note.clear();
      sound_cue = kCueClose;
      return;
    case kExchangeUp:
      // Adding n before subtracting keeps the unsigned cursor from dropping below zero: from 0
      // with three entries, (0 + 3 - 1) % 3 gives 2.
      action_cursor = (action_cursor + n - 1) % n;
      sound_cue = kCueMove;
      return;
    case kExchangeDown:
      action_cursor = (action_cursor + 1) % n;
      sound_cue = kCueMove;
      return;
    case kExchangeConfirm:
      break;
    default:
      return;
  }
  // The menu closes on confirm whatever the outcome; success or failure shows only in the note,
  // message and cue.
  trade_actions = false;
  bool ok = false;
  if (action_cursor == n - 1) {
    sound_cue = kCueClose;
    return;
  }
  if (item.reloadable && action_cursor == 1) {
    ok = world.partner_reload_weapon(item.slot, player_bag.game_mode);
    trade_note = ok ? "Partner weapon reloaded." : "No matching ammunition or magazine full.";
  } else if (item.weapon) {
    // Read before the call, because the note depends on whether this slot was the equipped one
    // beforehand.
    const std::uint32_t equipped_before = bag.current_bank()[0];
    ok = world.partner_equip_item(item.slot);
    trade_note = !ok                              ? "Partner item unavailable."
                 : equipped_before == item.slot ? "Partner weapon unequipped."
                                                : "Partner weapon equipped.";
  } else {
    const PartnerItemUse r = world.partner_use_item(item.slot, player_bag.game_mode);
    if (r.used) {
      // A non-zero message takes precedence over the note in bottom_text, so the note appears only
      // once the message is cleared.
      message_no = r.result.message;
      ok = r.result.effect != 0;
      trade_note = ok ? "Partner healing item used." : "This item cannot be used now.";
    } else {
      trade_note = "Partner item unavailable.";
    }
  }
  sound_cue = ok ? kCueDecision : kCueRefusal;
}

}  // namespace orvek
