/*
 * Swaps one bag cell with a word held outside the bag, and builds the move between two bags on
 * that swap. The swap tries to stack first; otherwise it places the outside word, hands back what
 * the cell held and shifts the selection in bank cell 0 to suit the coming re-pack. The two-bag
 * move carries items in a local slot through such swaps: giver, receiver, then giver again until
 * the slot is empty. It re-packs a bag after each successful swap, whereas a caller of the single
 * swap gets the bag back without a re-pack. Tallies taken before and after decide whether the
 * result stands or both records are restored.
 */
#include "menus/item_exchange.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "menus/item_tables.h"

namespace orvek {

namespace {

constexpr std::uint32_t kInfinite = kItemInfinite;
// Compared with the whole low byte of the item flags, so an item with a further bit set in that
// byte does not match.
constexpr std::uint16_t kClassKey = 0x40;
constexpr std::uint16_t kBoxInRoom9 = 0x0400;

std::uint32_t exchange_id_of(std::uint32_t word) { return item_word_id(word); }
std::uint32_t exchange_count_of(std::uint32_t word) { return word & 0xFFFF; }
bool exchange_two_cells(std::uint32_t word) { return word != 0 && exchange_id_of(word) < kItemIds && (item_flags_of(exchange_id_of(word)) & kItemTwoCells); }
bool stacks(std::uint32_t word) { return exchange_id_of(word) < kItemIds && (item_flags_of(exchange_id_of(word)) & kItemStacks); }
// Counts cells from 2 on: 8 are cells 2..9, 10 are cells 2..11. Cell 0 holds the selection and
// cell 1 is the fixed cell, so neither adds to the room.
std::uint32_t exchange_capacity_of(const ItemWork& items) { return items.side_pack ? 10u : 8u; }
std::uint32_t last_cell_of(const ItemWork& items) { return items.side_pack ? 11u : 9u; }

// The result id of the first row of `giver`'s combination list whose partner
// is `partner`, or 0 without one.
std::uint32_t merge_result(std::uint32_t giver, std::uint32_t partner) {
  if (giver >= kItemIds) return 0;
  const std::int16_t start = item_attributes[giver].combination;
  if (start < 0 || std::size_t(start) >= kCombinationEntries) return 0;
  // The entry at start holds the number of rows, and rows of three entries follow. With start 10,
  // row 0 is entries 11..13 and row 1 is 14..16; the first is the partner, the second the result.
  const std::uint32_t rows = combination_table[std::size_t(start)];
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::size_t row = std::size_t(start) + 1 + 3 * i;
    if (row + 2 >= kCombinationEntries) break;
    if (combination_table[row] == partner) return combination_table[row + 1];
  }
  return 0;
}

// Cells taken by the first `capacity` cells of the bank from cell 2.
std::uint32_t cells_taken(const std::uint32_t* bank, std::uint32_t capacity) {
  // A two-cell item is a single word in the bank but counts as 2 here, so three words of which one
  // is a two-cell item give 4.
  std::uint32_t taken = 0;
  for (std::uint32_t cell = 2; cell < 2 + capacity && cell <= 11; ++cell)
    taken += bank[cell] == 0 ? 0 : exchange_two_cells(bank[cell]) ? 2 : 1;
  return taken;
}

// Clears the selection and the weapon together and posts an equip request, so that the record does
// not go on naming an item that has left its cell.
void take_off(ItemWork& items, std::uint32_t* bank) {
  bank[0] = 0;
  items.weapon = 0;
  items.equip_request = {1, 0, 0, 1};
}

}  // namespace

// Everything taken from the old x and y is computed before either is written, because both are
// overwritten in place. For 700 into 500 with the limit 999 the sum is 1200: y ends with 999, x
// with 201, and the code is 3.
std::uint32_t item_merge_words(std::uint32_t& x, std::uint32_t& y, std::uint32_t result) {
  const std::uint32_t xid = exchange_id_of(x), yid = exchange_id_of(y);
  const std::uint32_t limit = xid == 42 || yid == 42 ? 300 : 999;
  // The sum is cut to 16 bits before it is compared with the limit.
  const std::uint32_t h = (exchange_count_of(x) + exchange_count_of(y)) & 0xFFFF;
  std::uint32_t loaded = 0;
  std::uint32_t rest_id = xid;
  // For receiving items 6 and 7 the id of x becomes a load bit in the new y, while a rest takes
  // its id from the load bit y had before. Item 16 merged into an item 6 marked 0x20000000 sets
  // 0x10000000 in y and leaves any rest as item 17.
  if (yid == 6) {
    loaded = xid == 16 ? 0x10000000u : xid == 17 ? 0x20000000u : xid == 37 ? 0x40000000u : 0u;
    rest_id = (y & 0x10000000u) ? 16 : (y & 0x20000000u) ? 17 : (y & 0x40000000u) ? 37 : 15;
  } else if (yid == 7) {
    loaded = xid == 36 ? 0x20000000u : 0u;
    rest_id = (y & 0x20000000u) ? 36 : 18;
  }
  const std::uint32_t infinite = (x | y) & kInfinite;
  std::uint32_t code = 1;
  std::uint32_t count = h;
  if (h > limit) {
    x = rest_id << 16 | (h - limit);
    count = limit;
    code = 3;
  } else {
    x = 0;
  }
  y = (result & 0xFF) << 16 | infinite | loaded | count;
  return code;
}

bool item_box_exchange(ItemWork& items, std::uint32_t cell, std::uint32_t& outside, std::uint32_t stage,
                       std::uint32_t room, std::uint32_t* message, std::int32_t* cursor, std::uint32_t flags) {
  const auto say = [&](std::uint32_t m) {
    if (message) *message = m;
  };
  say(0);
  const std::uint32_t player = items.player;
  if (cell == 0 || cell >= (items.side_pack ? 12u : 10u) || player > 2) return false;
  std::uint32_t* bank = items.current_bank();
  const std::uint32_t o = outside, b = bank[cell];
  // Stage 9, room 26 gives 926; stage 0, room 9 gives 9.
  const std::uint32_t room_code = stage * 100 + room;
  if (player == 0) {
    if (o != 0 && exchange_id_of(o) < kItemIds && (item_flags_of(exchange_id_of(o)) & 0xFF) == kClassKey && room_code == 926) {
      say(151);
      return false;
    }
    const std::uint32_t bid = exchange_id_of(b);
    if (bid == 105 || bid == 106 || bid == 121) {
      say(150);
      return false;
    }
    if (b != 0 && !(item_flags_of(bid) & kBoxInRoom9) && room_code == 9) {
      say(200);
      return false;
    }
  }

  const std::uint32_t capacity = exchange_capacity_of(items);
  const std::uint32_t taken = cells_taken(bank, capacity);
  // The subtraction is unsigned, so an overfull bag is clamped to 0 instead of wrapping to a huge
  // number of free cells.
  const std::uint32_t free = taken >= capacity ? 0 : capacity - taken;
  // The number of two-cell items in a row from cell 2, counted before the bank changes because the
  // cursor rule at the end needs the old layout.
  std::uint32_t lead = 0;
  while (2 + lead <= 11 && exchange_two_cells(bank[2 + lead])) ++lead;
  const std::uint32_t last = last_cell_of(items);

  // How the bag takes the outside word; the default: the cell takes it.
  bool refused = false;
  enum class Place { cell, last_cell, fixed_cell } place = Place::cell;
  // A two-cell item needs two free cells when the target is empty or is cell 1, one when it
  // replaces a one-cell item, and none when it replaces another two-cell item. With 7 of 8 cells
  // taken it cannot enter the empty cell but can replace a one-cell item.
  if (exchange_two_cells(o)) {
    if (cell == 1) {
      refused = free <= 1;
      place = Place::last_cell;
    } else if (b == 0) {
      refused = free <= 1;
    } else if (!exchange_two_cells(b)) {
      refused = free == 0;
    }
  } else if (cell == 1) {
    if (!fixed_cell_item(player, exchange_id_of(o))) {
      // The last cell is later overwritten without a look at its content. That relies on a bag
      // without gaps, where a free cell means the last one is empty.
      if (free > 0) place = Place::last_cell;
      else refused = o != 0;
    }
  } else if (o != 0 && fixed_cell_item(player, exchange_id_of(o))) {
    // The fixed item goes into cell 1; an item already there would be lost.
    place = Place::fixed_cell;
    refused = bank[1] != 0;
  }

  // Stacking first, whatever the placement said.
  if (o != 0 && exchange_id_of(o) < kItemIds && stacks(o)) {
    const std::uint32_t id = exchange_id_of(o);
    std::uint32_t* stack = nullptr;
    // The chosen cell's own stack comes first; only an empty chosen cell starts a search for the
    // first stack below 999.
    if (exchange_id_of(b) == id && b != 0) {
      stack = &bank[cell];
    } else if (b == 0) {
      for (std::uint32_t c = 2; c <= capacity + 1 && c <= 11; ++c)
        if (exchange_id_of(bank[c]) == id && bank[c] != 0 && exchange_count_of(bank[c]) < 999) {
          stack = &bank[c];
          break;
        }
    }
    const std::uint32_t result = stack ? merge_result(id, id) : 0;
    // Returns ahead of the refusal, so a bag without room can still fill up a stack. What does not
    // fit stays in the outside word, and selection and cursor stay put because no item changed its
    // cell.
    if (stack && result) {
      item_merge_words(outside, *stack, result);
      return true;
    }
  }
  if (refused) {
    say(159);
    return false;
  }

  const std::uint32_t before[12] = {bank[0], bank[1], bank[2], bank[3], bank[4],  bank[5],
                                    bank[6], bank[7], bank[8], bank[9], bank[10], bank[11]};
  // Must come before the cell is overwritten: the selected item is leaving, and with the selection
  // at 0 the shifts below are skipped.
  if (bank[0] == cell) take_off(items, bank);
  outside = b;
  switch (place) {
    case Place::cell: bank[cell] = o; break;
    case Place::last_cell:
      bank[cell] = 0;
      bank[last] = o;
      break;
    case Place::fixed_cell:
      bank[1] = o;
      bank[cell] = 0;
      break;
  }

  // The selection names the same item after the next re-pack.
  std::uint32_t& sel = bank[0];
  // Selections 0 and 1 are left alone, since they name nothing and the fixed cell.
  if (sel >= 2 && sel <= 11) {
    const bool selected_two = exchange_two_cells(before[sel]);
    if (cell == 1) {
      if (exchange_two_cells(o) && !selected_two) ++sel;
    } else if (o == 0 || fixed_cell_item(player, exchange_id_of(o))) {
      // The cell is left empty and the items behind it close up: with cell 4 emptied, selection 6
      // becomes 5.
      if (sel > cell) --sel;
    } else if (b == 0 && exchange_two_cells(o)) {
      // A new two-cell item goes ahead of the one-cell items in the re-pack, so a selected
      // one-cell item at 4 moves to 5.
      if (!selected_two) ++sel;
    } else if (exchange_two_cells(o) && !exchange_two_cells(b)) {
      if (sel > cell && !selected_two) ++sel;
    } else if (exchange_two_cells(b) && !exchange_two_cells(o)) {
      if (cell > sel && selected_two) --sel;
    }
  }
  if (cursor && cell != 1 && (cell > lead + 2 || ((flags & 1) && cell == lead + 1))) {
    if (exchange_two_cells(b) && !exchange_two_cells(o)) *cursor = std::int32_t(cell) + 1;
    else if (exchange_two_cells(o) && !exchange_two_cells(b)) *cursor = std::int32_t(cell) - 1;
  }
  return true;
}

bool item_box_exchange_entry(ItemWork& items, std::uint32_t cell, std::uint32_t index, std::uint32_t area,
                             std::uint32_t stage, std::uint32_t room, std::uint32_t* message, std::int32_t* cursor,
                             std::uint32_t flags) {
  // The area number is also the offset of its first entry in itm, and the index limit keeps an
  // access inside that area: 64..191, 192..223 or 224..255. A refusal here leaves message
  // untouched.
  if (area != 64 && area != 192 && area != 224) return false;
  if (index >= (area == 64 ? 128u : 32u)) return false;
  return item_box_exchange(items, cell, items.itm[area + index], stage, room, message, cursor, flags);
}

namespace {

// The items of two bags: (stacks, value) -> count, a stacking item counted by
// its stack and keyed by its id, any other by its whole word.
using Tally = std::map<std::pair<bool, std::uint32_t>, std::uint64_t>;

void add_tally(Tally& tally, const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  for (std::uint32_t cell = 1; cell <= 11; ++cell) {
    const std::uint32_t word = bank[cell];
    if (word == 0) continue;
    // Summing by id makes splitting or joining stacks invisible to the comparison: 30 and 20 equal
    // one stack of 50.
    if (stacks(word)) tally[{true, exchange_id_of(word)}] += exchange_count_of(word);
    else tally[{false, word}] += 1;
  }
}

// Keeps the selection and the ids within the range of the lookups made later in the move.
bool valid_bank(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  if (bank[0] > 11) return false;
  for (std::uint32_t cell = 1; cell <= 11; ++cell)
    if (exchange_id_of(bank[cell]) >= kItemIds) return false;
  return true;
}

bool valid_cell(const ItemWork& items, std::uint32_t cell) { return cell >= 2 && cell <= (items.side_pack ? 11u : 9u); }

std::uint32_t first_empty_cell(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  for (std::uint32_t cell = 2; cell <= last_cell_of(items); ++cell)
    if (bank[cell] == 0) return cell;
  // 0 can stand for a full bag because cell 0 is the selection, never an item cell.
  return 0;
}

}  // namespace

ExchangeResult item_exchange_move(ItemWork& giver, ItemWork& receiver, std::uint32_t giver_cell,
                                  std::uint32_t receiver_cell, std::uint32_t stage, std::uint32_t room,
                                  bool test_receiver_item, bool test_giver_item) {
  ExchangeResult result;
  if (&giver == &receiver || giver.player > 2 || receiver.player > 2 || !valid_cell(giver, giver_cell) ||
      !valid_cell(receiver, receiver_cell) || !valid_bank(giver) || !valid_bank(receiver)) {
    result.code = 4;
    return result;
  }
  const std::uint32_t given = giver.current_bank()[giver_cell];
  const std::uint32_t taken = receiver.current_bank()[receiver_cell];
  if (given == 0 && taken == 0) {
    result.code = 1;
    return result;
  }
  // Both directions are tested, since the receiver's item travels back to the giver. Fixed-cell
  // items of the bag they would enter are refused even without the tests asked for.
  if ((test_giver_item && !item_transferable(given)) || (test_receiver_item && !item_transferable(taken)) ||
      fixed_cell_item(receiver.player, exchange_id_of(given)) || fixed_cell_item(giver.player, exchange_id_of(taken))) {
    result.code = 3;
    return result;
  }

  // Everything is undone byte for byte unless both bags end with the same items.
  ItemWork saved_giver, saved_receiver;
  std::memcpy(static_cast<void*>(&saved_giver), &giver, sizeof giver);
  std::memcpy(static_cast<void*>(&saved_receiver), &receiver, sizeof receiver);
  Tally before;
  add_tally(before, giver);
  add_tally(before, receiver);
  const auto fail = [&](std::uint32_t code, std::uint32_t message) {
    std::memcpy(static_cast<void*>(&giver), &saved_giver, sizeof giver);
    std::memcpy(static_cast<void*>(&receiver), &saved_receiver, sizeof receiver);
    return ExchangeResult{code, message};
  };

  std::uint32_t slot = 0;
  std::uint32_t message = 0;
  const auto exchange = [&](ItemWork& items, std::uint32_t cell) {
    return item_box_exchange(items, cell, slot, stage, room, &message, nullptr, 0);
  };
  // The slot is still 0, so this lifts the item out of the giver's cell and leaves the cell empty.
  if (!exchange(giver, giver_cell)) return fail(message == 159 ? 2 : 3, message);
  item_repack(giver);
  // Afterwards the slot holds the receiver's old item, the rest of a merge, or 0. Giving 100 to a
  // stack of 950 with the limit 999 leaves 51 to go back.
  if (!exchange(receiver, receiver_cell)) return fail(message == 159 ? 2 : 3, message);
  item_repack(receiver);
  // One round may not be enough, as a returning stack can top up another first: 50 meeting a stack
  // of 980 leaves 31, which the next round puts into an empty cell.
  for (int round = 0; slot != 0 && round < 12; ++round) {
    const std::uint32_t cell = first_empty_cell(giver);
    if (cell == 0) return fail(2, 159);
    const std::uint32_t before_slot = slot;
    if (!exchange(giver, cell)) return fail(message == 159 ? 2 : 3, message);
    item_repack(giver);
    // An unchanged slot means the round achieved nothing, and further rounds would only repeat it.
    if (slot == before_slot) return fail(4, 0);
  }
  if (slot != 0) return fail(4, 0);
  Tally after;
  add_tally(after, giver);
  add_tally(after, receiver);
  if (after != before) return fail(4, 0);
  return result;
}

}  // namespace orvek
