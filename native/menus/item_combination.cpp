/*
 * Combines two items of the current bag: finds the table row for the pair, then rewrites both
 * cells in place. Cell 0 of the bank is the selection and cells 1 to 11 hold item words, with
 * flags in the top byte, the id below it and the count in the low 16 bits. item_find_combination
 * gives the row that ItemCombination takes; the row's class picks a ComboHandler method and which
 * cell acts as X. The result code depends on the selection as it stands after the change, and
 * item_combination_fix_selection can then act on that code.
 */
#include "menus/item_combination.h"

#include <algorithm>
#include <stdexcept>

#include "menus/item_edit.h"
#include "menus/item_exchange.h"
#include "menus/item_tables.h"

namespace orvek {

namespace {

constexpr std::uint32_t kComboLoaded16 = 0x10000000;
constexpr std::uint32_t kComboLoaded17 = 0x20000000;
constexpr std::uint32_t kComboLoaded37 = 0x40000000;
constexpr std::uint32_t kComboLoadedBits = kComboLoaded16 | kComboLoaded17 | kComboLoaded37;

std::uint32_t combo_id(std::uint32_t word) { return item_word_id(word); }
std::uint32_t combo_count(std::uint32_t word) { return word & 0xFFFF; }
bool combo_infinite(std::uint32_t word) { return (word & kItemInfinite) != 0; }
// Builds a word without flags; callers must OR in those that should survive.
std::uint32_t combo_word(std::uint32_t id, std::uint32_t count) { return (id & 0xFF) << 16 | (count & 0xFFFF); }
// A word with count 0 of an item that is not a weapon is no item.
std::uint32_t combo_or_empty(std::uint32_t word) { return combo_count(word) == 0 ? 0 : word; }

// The maximum depends on the game mode; an id outside the table gives 0.
std::uint32_t combo_maximum(const ItemWork& items, std::uint32_t id) {
  return id < kItemIds ? item_maximum[id][items.game_mode & 3] & 0xFFFF : 0;
}

// The ammunition a loaded weapon 6 or 7 holds; for any other word `other`.
std::uint32_t combo_loaded_ammunition(std::uint32_t weapon, std::uint32_t other) {
  switch (combo_id(weapon)) {
    case 6:
      if (weapon & kComboLoaded16) return 16;
      if (weapon & kComboLoaded17) return 17;
      if (weapon & kComboLoaded37) return 37;
      return 15;
    case 7: return (weapon & kItemLoaded36) ? 36 : 18;
    default: return other;
  }
}

// The loaded bits that ammunition `ammunition` gives weapon `weapon_id`.
std::uint32_t combo_loaded_bits(std::uint32_t weapon_id, std::uint32_t ammunition) {
  if (weapon_id == 6) {
    if (ammunition == 16) return kComboLoaded16;
    if (ammunition == 17) return kComboLoaded17;
    if (ammunition == 37) return kComboLoaded37;
    return 0;
  }
  if (weapon_id == 7) return ammunition == 36 ? kItemLoaded36 : 0;
  return 0;
}

// Works directly on the bank, so its methods change the bag even when the caller ignores their
// result. X is the giving cell and Y the receiving one, whichever of them the player picked first.
struct ComboHandler {
  ItemWork& items;
  std::uint32_t* bank;
  bool quiet;
  std::uint32_t message = 0;

  // X into Y as item r; 0 nothing moved, 1 X used up, 2 both keep some, 4
  // Y was full; 0x81 when item 19 turned the equipped weapon 9.
  std::uint32_t load(std::uint32_t x_cell, std::uint32_t y_cell, std::uint32_t r) {
    std::uint32_t& x = bank[x_cell];
    std::uint32_t& y = bank[y_cell];
    const std::uint32_t xid = combo_id(x), yid = combo_id(y);
    const std::uint32_t limit = xid == 42 || yid == 42 ? 300 : combo_maximum(items, yid);
    // A full Y leaves both words untouched. Item 19 is let through because it adds no count, and
    // an infinite Y because its count is no limit.
    if (combo_count(y) == limit && xid != 19 && !combo_infinite(y)) {
      if (quiet) return 0;
      message = 156;
      return 4;
    }
    const std::uint32_t sum = combo_count(y) + (xid == 19 ? 0 : combo_count(x));
    const std::uint32_t limit_r = xid == 42 || r == 42 ? 300 : combo_maximum(items, r);
    const std::uint32_t x_flags = x & kItemInfinite;
    const std::uint32_t y_flags = y & 0xFF000000u;
    // Worked out before the words change, since Y may be the selected cell and is about to get the
    // id r. The range test keeps the selection from indexing outside the cells.
    const bool item9_selected = bank[0] >= 1 && bank[0] <= 11 && combo_id(bank[bank[0]]) == 9;
    std::uint32_t result = 0;
    std::uint32_t y_count = 0;
    if (xid == 19) {
      y_count = sum;
      x = 0;
      result = item9_selected ? 0x81 : 1;
    } else if (limit_r < sum && !combo_infinite(y)) {
      y_count = limit_r;
      if (!combo_infinite(x)) x = x_flags | combo_word(xid, sum - limit_r);
      result = 2;
    } else {
      y_count = combo_infinite(y) ? limit_r : sum;
      if (combo_infinite(x)) {
        result = 0;
      } else {
        x = 0;
        result = 1;
      }
    }
    // Rebuilding X drops every flag but the infinite one, while Y keeps its whole top byte.
    if (x != 0) x = x_flags | combo_word(xid, combo_count(x));
    y = y_flags | combo_word(r, y_count);
    // Comes after Y is written, so that the bank already holds the new word when the cell is
    // equipped.
    if (result == 0x81) item_set_equipped(items, y_cell, y_cell, items.weapon);
    return result;
  }

  // Weapon Y takes the ammunition X, which receives what Y held before.
  std::uint32_t swap_load(std::uint32_t x_cell, std::uint32_t y_cell, std::uint32_t r) {
    std::uint32_t& x = bank[x_cell];
    std::uint32_t& y = bank[y_cell];
    const std::uint32_t xid = combo_id(x), yid = combo_id(y);
    const std::uint32_t xc = combo_count(x), yc = combo_count(y);
    const bool reequip = bank[0] == x_cell || bank[0] == y_cell;
    std::uint32_t result = 0;
    if (yid == 7 && (xid == 35 || xid == 130)) {
      // Converting rounds: as many as both have become the loaded kind.
      if (yc == 0) return 0;
      // The old kind must be read before Y is overwritten, because only Y's loaded bit tells 18
      // from 36.
      const std::uint32_t old = combo_loaded_ammunition(y, 18);
      const std::uint32_t x_inf = x & kItemInfinite;
      // X 10 and Y 6 leave 6 converted rounds in Y and 4 of item 35 in X. X 4 and Y 6 leave 4 in Y
      // and put the other 2, of the old kind, in X's cell.
      y = (y & kItemInfinite) | kItemLoaded36 | combo_word(r, std::min(xc, yc));
      if (yc < xc) x = x_inf | combo_word(35, xc - yc);
      else x = combo_or_empty(x_inf | combo_word(old, yc - xc));
    } else {
      // Weapon 6 without a loaded bit holding 8, given 12 of item 16, ends with 12 and
      // kComboLoaded16, and X becomes 8 of item 15. For weapons other than 6 and 7 the cell of X
      // keeps its own id.
      const std::uint32_t old = combo_loaded_ammunition(y, xid);
      const std::uint32_t x_inf = x & kItemInfinite;
      y = (y & kItemInfinite) | combo_loaded_bits(yid, xid) | combo_word(r, xc);
      x = combo_or_empty(x_inf | combo_word(old, yc));
    }
    result = x == 0 ? 1 : 3;
    if (reequip) {
      // No weapon number is -1, so this equips and never takes off.
      result += 0x80;
      item_set_equipped(items, y_cell, y_cell, -1);
    }
    return result;
  }

  // Y takes as much of r as the smaller count; bit 0: X ended empty, bit 1:
  // Y ended empty, 0x80: X had at least as many.
  std::uint32_t mix(std::uint32_t x_cell, std::uint32_t y_cell, std::uint32_t r) {
    std::uint32_t& x = bank[x_cell];
    std::uint32_t& y = bank[y_cell];
    const std::uint32_t xid = combo_id(x), yid = combo_id(y);
    const std::uint32_t xc = combo_count(x), yc = combo_count(y);
    std::uint32_t result = 0;
    // When X has fewer, r lands in X's cell: 3 and 5 give 3 of r in X and 2 left in Y. Otherwise
    // it lands in Y: 5 and 3 leave 2 in X and 3 of r in Y. Equal counts empty X, giving 0x81. No
    // flags survive in either word.
    if (xc < yc) {
      x = combo_or_empty(combo_word(r, xc));
      y = combo_or_empty(combo_word(yid, yc - xc));
    } else {
      x = combo_or_empty(combo_word(xid, xc - yc));
      y = combo_or_empty(combo_word(r, yc));
      result |= 0x80;
    }
    if (x == 0) result |= 1;
    if (y == 0) result |= 2;
    return result;
  }

  void transform(std::uint32_t x_cell, std::uint32_t y_cell) {
    static constexpr std::uint32_t kTransformed[4][4] = {
        {122, 123, 124, 66}, {123, 124, 66, 0}, {124, 66, 0, 0}, {66, 0, 0, 0}};
    std::uint32_t& x = bank[x_cell];
    std::uint32_t& y = bank[y_cell];
    const std::uint32_t yid = combo_id(y);
    const std::uint32_t row = yid == 122 ? 1 : yid == 123 ? 2 : yid == 124 ? 3 : 0;
    // The low two bits of the word belong to the count, so counts 1 to 4 pick columns 0 to 3. Y
    // 122 with a count of 2 gives row 1, column 1: item 124. An entry of 0 empties both cells.
    const std::uint32_t v = kTransformed[row][(x - 1) & 3];
    x = 0;
    y = v == 0 ? 0 : combo_word(v, combo_maximum(items, v));
  }
};

}  // namespace

// Gives a loaded weapon 6 or 7 an id of its own, so that the table can hold different rows for
// each kind of ammunition. The bag word keeps the real id.
std::uint32_t item_combination_lookup_id(std::uint32_t word) {
  const std::uint32_t id = combo_id(word);
  if (id == 6) {
    if (word & kComboLoaded16) return 152;
    if (word & kComboLoaded17) return 153;
    if (word & kComboLoaded37) return 154;
  }
  if (id == 7 && (word & kItemLoaded36)) return 155;
  return id;
}

// Searches the target's rows for the source and returns the index of the matching row's first
// entry, or -1. A target's list is a row count followed by triples of source, result and kind;
// with start 10, row 2 begins at 10 + 1 + 6 = 17.
std::int32_t item_find_combination(const ItemWork& items, std::uint32_t source_cell, std::uint32_t target_cell) {
  if (source_cell < 1 || source_cell > 11 || target_cell < 1 || target_cell > 11 || source_cell == target_cell)
    return -1;
  const std::uint32_t* bank = items.current_bank();
  const std::uint32_t source = item_combination_lookup_id(bank[source_cell]);
  const std::uint32_t target = item_combination_lookup_id(bank[target_cell]);
  if (source == 0 || source >= kItemIds || target == 0 || target >= kItemIds) return -1;
  const std::int16_t start = item_attributes[target].combination;
  if (start < 0 || std::size_t(start) >= kCombinationEntries) return -1;
  const std::uint32_t rows = combination_table[std::size_t(start)];
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::size_t at = std::size_t(start) + 1 + 3 * r;
    if (at + 2 >= kCombinationEntries) break;
    if (combination_table[at] == source) return std::int32_t(at);
  }
  return -1;
}

CombinationResult ItemCombination(ItemWork& items, std::int32_t row, std::uint32_t source_cell,
                                  std::uint32_t target_cell, bool quiet) {
  CombinationResult out;
  if (source_cell < 1 || source_cell > 11 || target_cell < 1 || target_cell > 11 || source_cell == target_cell ||
      row < 0 || std::size_t(row) + 2 >= kCombinationEntries)
    return out;
  const std::uint32_t kind = combination_table[std::size_t(row) + 2];
  const std::uint32_t result_id = combination_table[std::size_t(row) + 1];
  const std::uint32_t item_class = kind & 0xFF;
  // Thrown before any cell is touched, so an unknown class leaves the bag as it was.
  if (item_class > 11) throw std::runtime_error("combination class outside the original ItemCombination switch");

  ComboHandler h{items, items.current_bank(), quiet};
  std::uint32_t* bank = h.bank;
  const std::uint32_t s = source_cell, t = target_cell;
  // Whether a cell lies below the selection read after the handler.
  const auto below = [&](std::uint32_t cell) { return cell < bank[0]; };
  const auto used_or_kept = [&](std::uint32_t cell) { return below(cell) ? 1u : 3u; };
  switch (item_class) {
    case 0:
    case 1: {
      const bool reversed = item_class == 1;
      const std::uint32_t r = reversed ? h.load(t, s, result_id) : h.load(s, t, result_id);
      const std::uint32_t giver = reversed ? t : s;
      // A giver below the selection passes the handler's result on, with 0 turned into 1.
      // Otherwise everything but "Y was full" becomes 3.
      out.code = below(giver) ? (r == 0 ? 1 : r) : (r == 4 ? 4 : 3);
      out.reversed = reversed;
      break;
    }
    case 2: {
      const std::uint32_t r = item_merge_words(bank[s], bank[t], result_id);
      out.code = below(s) ? (r == 3 ? 3 : 1) : 3;
      break;
    }
    case 3:
    case 4: {
      const bool reversed = item_class == 4;
      const std::uint32_t r = reversed ? h.swap_load(t, s, result_id) : h.swap_load(s, t, result_id);
      const std::uint32_t giver = reversed ? t : s;
      // A handler result of 0 means that nothing was converted and has its own code, 5, whatever
      // the selection.
      out.code = r == 0 ? 5 : bank[0] <= giver ? 3 : r;
      out.reversed = reversed;
      break;
    }
    case 5:
      item_merge_words(bank[t], bank[s], result_id);
      out.code = used_or_kept(t);
      out.reversed = true;
      break;
    case 6:
    case 9:
      bank[s] = 0;
      // The source is used up whole and the target becomes a full load of the result, whatever the
      // two counts were.
      bank[t] = combo_word(result_id, combo_maximum(items, result_id));
      out.code = used_or_kept(s);
      break;
    case 7: {
      const std::uint32_t r = h.mix(s, t, result_id);
      switch (r & 3) {
        // Both cells still hold something, so reversed tells where the result went: without 0x80
        // it is in X, here the source cell. Class 8 passes the cells the other way round, hence
        // its opposite test.
        case 0: out.code = 3; out.reversed = !(r & 0x80); break;
        case 1: out.code = used_or_kept(s); break;
        case 2: out.code = used_or_kept(t); break;
        default: out.code = r; break;
      }
      break;
    }
    case 8: {
      const std::uint32_t r = h.mix(t, s, result_id);
      switch (r & 3) {
        case 0: out.code = 3; out.reversed = (r & 0x80) != 0; break;
        case 1: out.code = used_or_kept(t); out.reversed = true; break;
        case 2: out.code = used_or_kept(s); break;
        default: out.code = r; break;
      }
      break;
    }
    case 10:
      h.transform(s, t);
      out.code = used_or_kept(s);
      break;
    case 11:
      h.transform(t, s);
      out.code = used_or_kept(t);
      out.reversed = true;
      break;
  }
  out.message = h.message;
  return out;
}

void item_combination_fix_selection(ItemWork& items, std::uint32_t code, std::uint32_t a, std::uint32_t b) {
  std::uint32_t& selection = items.current_bank()[0];
  // Moves the selection down one cell at most, even when both cells lie below it, and never under
  // 1: selection 5 with cell 3 used up becomes 4.
  if (code == 1 && (a < selection || b < selection) && selection > 1) --selection;
}

}  // namespace orvek
