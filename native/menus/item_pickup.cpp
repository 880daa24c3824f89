/*
 * Steps the pickup of a room item from the first look at the bag to the written item word.
 * item_pickup is the state machine: state 0 asks item_pickup_fits for the next state, and an item
 * accepted in state 0 or 1 goes on to pickup_take, which edits the player's bank. All three work
 * on the caller's flag word, where bits set or left by one step steer a later one, so the same
 * word has to come back with the next state.
 */
#include "menus/item_pickup.h"

#include <stdexcept>

#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "menus/item_use.h"

namespace orvek {

namespace {

constexpr std::uint32_t kPickupStackLimit = 999;

std::uint32_t pickup_count(std::uint32_t word) { return word & 0xFFFF; }
bool pickup_two_cells(std::uint32_t id) { return (item_flags_of(id) & kItemTwoCells) != 0; }
bool pickup_stacks(std::uint32_t id) { return (item_flags_of(id) & kItemStacks) != 0; }
// Indexes the table unchecked: id must be below kItemIds and game_mode at most 3, which
// item_pickup verifies before it gets here.
std::uint32_t pickup_maximum(const ItemWork& items, std::uint32_t id) { return item_maximum[id][items.game_mode]; }

// Puts the item into the bag; false when nothing was placed.
bool pickup_take(ItemWork& items, std::uint32_t id, std::uint32_t& flags, std::uint32_t room_code) {
  std::uint32_t* bank = items.current_bank();
  // Cell 1 is overwritten whatever it held. If it was the selected cell (bank[0] == 1), selection
  // and weapon are cleared as well, since they described the old word.
  if (flags & kPickupFixedCell) {
    bank[1] = id << 16 | pickup_maximum(items, id);
    if (bank[0] == 1) {
      bank[0] = 0;
      items.weapon = 0;
      items.equip_request = {1, 0, 0, 1};
    }
    flags &= ~kPickupFixedCell;
    return true;
  }
  if (flags & kPickupNotToBag) return false;

  const std::uint32_t capacity = items.side_pack ? 10 : 8;
  const std::int32_t weapon_before = items.weapon;
  // Counts places, not cells, because a two-cell item uses one word but two places. At slot 8 of 8
  // a one-cell item still fits, a two-cell item does not.
  std::uint32_t slot = 1;  // the bag position the cell stands at
  std::uint32_t left = 0;  // what the stacks passed on
  for (std::uint32_t cell = 2; cell <= 11; ++cell) {
    std::uint32_t& word = bank[cell];
    const std::uint32_t cell_id = item_word_id(word);
    bool placed = false;
    if (cell_id == id && id != 0) {
      if (!pickup_stacks(id) || pickup_count(word) >= kPickupStackLimit) {
        slot += pickup_two_cells(cell_id) ? 2 : 1;
        continue;
      }
      // An infinite stack absorbs the item and keeps its count.
      if (word & kItemInfinite) {
        word = (word & kItemInfinite) | (id << 16) | pickup_count(word);
        placed = true;
      } else {
        if (left == 0) left = id == 31 && room_code == 1 ? 1 : pickup_maximum(items, id) & 0xFFFF;
        // A stack of 990 that receives 30 becomes 999 and passes 21 on to the next stack or the
        // first empty cell.
        const std::uint32_t sum = pickup_count(word) + left;
        if (sum > kPickupStackLimit) {
          word = id << 16 | kPickupStackLimit;
          left = sum - kPickupStackLimit;
          slot += 1;
          continue;
        }
        word = id << 16 | sum;
        placed = true;
      }
    } else if (cell_id == 0) {
      // A cell past the bag's capacity would hold an item nobody sees.
      if (slot + (pickup_two_cells(id) ? 1 : 0) > capacity) return false;
      bool fresh = false;  // a new cell of the item's own maximum
      if (left != 0) {
        word = id << 16 | left;
      } else if (pickup_two_cells(id)) {
        fresh = true;
        word = id << 16 | pickup_maximum(items, id);
        if (items.player == 0 && (id == 33 || id == 34)) word &= 0xFFFF0000u;
        // The two-cell item will be re-packed in front of a selected one-cell item.
        const std::uint32_t sel = bank[0];
        if (sel >= 2 && sel <= 11 && item_word_id(bank[sel]) != 0 && !pickup_two_cells(item_word_id(bank[sel])))
          ++bank[0];
      } else if (id == 4 && (room_code == 706 || room_code == 926)) {
        word = 4u << 16 | (items.itm[224] & 0xFF);
      } else if (id == 55) {
        // Item 55 goes to cell 1; the empty cell that was found stays empty.
        bank[1] = 55u << 16 | (items.game_mode == 3 ? 0u : 1u);
      } else {
        fresh = true;
        word = id << 16 | pickup_maximum(items, id);
        if (id == 31 && room_code == 1) word = (word & 0xFFFF0000u) | 1;
        if ((id == 37 && room_code == 551) || id == 11) word |= kItemInfinite;
      }
      // A partly used weapon: item 3 takes two cells, so this is looked at
      // for both kinds of cell, or item 3 would never come with fewer rounds.
      if (fresh && (flags & kPickupPartlyUsed)) {
        // Item 9 comes with 15 - 3 = 12 and item 3 with 7 - 2 = 5. Masking to 16 bits keeps a
        // borrow out of the id above the count.
        if (id == 9) word = (word & 0xFFFF0000u) | ((pickup_count(word) - 3) & 0xFFFF);
        if (id == 3) word = (word & 0xFFFF0000u) | ((pickup_count(word) - 2) & 0xFFFF);
      }
      placed = true;
    } else {
      slot += pickup_two_cells(cell_id) ? 2 : 1;
      continue;
    }
    if (placed) {
      if (flags & kPickupPartlyUsed) {
        if (id == 9) item_set_equipped(items, cell, cell, weapon_before);
        flags &= ~kPickupPartlyUsed;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

std::uint32_t item_pickup_fits(std::uint32_t capacity, const ItemWork& items, std::uint32_t id,
                               std::uint32_t& flags) {
  const std::uint32_t* bank = items.current_bank();
  std::uint32_t taken = 0;
  bool into_stacks = false;
  bool merging = false;
  std::uint32_t remainder = 0;
  const bool stacks = id < kItemIds && pickup_stacks(id);
  for (std::uint32_t cell = 2; cell < 2 + capacity && cell <= 11; ++cell) {
    const std::uint32_t word = bank[cell];
    const std::uint32_t cell_id = item_word_id(word);
    if (word != 0) taken += cell_id < kItemIds && pickup_two_cells(cell_id) ? 2 : 1;
    if (!stacks || into_stacks || cell_id != id || pickup_count(word) >= kPickupStackLimit) continue;
    // A trial merge: what the stacks of the same item still take.
    if (!merging) {
      merging = true;
      // Works on a copy of the amount, so the bank stays as it is. For 30 arriving at stacks of
      // 990 and 980, 9 and 19 go in and 2 remain, so a free cell is still needed.
      remainder = item_maximum[id][items.game_mode & 3] & 0xFFFF;
    }
    const std::uint32_t room = kPickupStackLimit - pickup_count(word);
    remainder -= remainder < room ? remainder : room;
    if (remainder == 0) into_stacks = true;
  }
  // An item that its stacks swallow whole passes even with a full bag. The comparison before the
  // subtraction stops the unsigned result from wrapping when taken exceeds capacity.
  const std::uint32_t free = into_stacks ? capacity : (taken >= capacity ? 0 : capacity - taken);
  std::uint32_t result = 3;
  const auto ask_or_take = [&] {
    if (flags & kPickupWithoutAsking) {
      flags |= kPickupAccepted;
      return 2u;
    }
    return 1u;
  };
  if (flags & kPickupFixedCell) {
    flags |= kPickupAccepted;
    result = 2;
  } else if (id < kItemIds && pickup_two_cells(id)) {
    result = free > 1 ? ask_or_take() : 3;
  } else if (free > 0) {
    result = ask_or_take();
  } else {
    result = id == 20 || id == 21 || id == 23 ? 4 : 3;
  }
  // Has to follow the choice above, because ask_or_take reads this bit.
  flags &= ~kPickupWithoutAsking;
  return result;
}

PickupResult item_pickup(ItemWork& items, std::uint32_t id, std::uint32_t& flags, std::uint32_t stage,
                         std::uint32_t room, std::uint32_t state, std::int32_t answer, bool quiet) {
  if (id < 1 || id >= kItemIds || items.player > 3 || items.game_mode > 3 || state > 5 || answer < -1 ||
      answer > 101)
    throw std::runtime_error("invalid original pickup state");
  // From here on 130 is handled and stored as item 35, including its maximum, which differs in
  // game mode 3 (10 instead of 0).
  if (id == 130) id = 35;
  const std::uint32_t room_code = stage * 100 + room;
  PickupResult result;
  result.state = state;
  bool take = false;
  switch (state) {
    case 0: {
      const std::uint32_t fit = item_pickup_fits(items.side_pack ? 10 : 8, items, id, flags);
      result.state = fit;
      if (fit == 1) result.message = 157;
      if (fit == 3) result.message = 154;
      if (fit == 4) result.message = 153;
      take = fit == 2;
      break;
    }
    case 1:
      // Without an answer the state goes back unchanged, so the caller repeats this step and the
      // wait bit stays set.
      if (quiet || answer < 0) return result;
      flags &= ~kPickupAnswerWait;
      if (answer == 100) {
        flags |= kPickupAccepted;
        result.state = 2;
        take = true;
      } else {
        result.state = 3;
      }
      break;
    case 2:
      // While quiet, the state remains 2, which holds message 158 back until it may be shown.
      if (!quiet) {
        result.message = 158;
        result.state = 3;
      }
      break;
    case 4:
      if (quiet || answer < 0) return result;
      flags &= ~kPickupAnswerWait;
      result.state = 3;
      if (answer == 100) {
        // The item is consumed on the spot: take stays false, so the bank gets no word, and the
        // heal's own message is passed on if it has one.
        flags |= kPickupAccepted | kPickupNotToBag;
        const HealResult heal = item_heal(items, id, condition_level(items), quiet);
        result.condition = heal.condition;
        result.used = 1;
        if (heal.message != 0) result.message = heal.message;
      }
      break;
    default: break;
  }
  if (take && pickup_take(items, id, flags, room_code)) result.taken = 1;
  return result;
}

}  // namespace orvek
