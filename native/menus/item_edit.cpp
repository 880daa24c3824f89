/*
 * Edits a bank of item words in place: word 0 names the selected cell, the bag runs from cell 2 to
 * cell 11, and a word packs flags, id and a 16-bit count. Routines that look an item up by id take
 * the first cell that holds it, and those that empty a cell below the selection move the selection
 * down with it. Equipping and reloading start from that same selection, and equipping hands the
 * new weapon on through equip_request. gkPlayerChangeSet changes which bank later calls work on.
 */
#include "menus/item_edit.h"

#include <algorithm>
#include <stdexcept>

#include "menus/item_tables.h"

namespace orvek {

namespace {

constexpr std::uint32_t kFirstBagCell = 2;
constexpr std::uint32_t kLastCell = 11;

std::uint32_t id_of(std::uint32_t word) { return item_word_id(word); }
std::uint32_t count_of(std::uint32_t word) { return word & 0xFFFF; }
std::uint32_t capacity_of(const ItemWork& items) { return items.side_pack ? 10u : 8u; }
bool two_cells(std::uint32_t id) { return (item_flags_of(id) & kItemTwoCells) != 0; }

// Whether one more item of id fits the bag.
bool has_room(const ItemWork& items, std::uint32_t id) {
  // With 8 cells and 7 in use a one-cell item still fits (8), while a two-cell item is refused
  // (9).
  return item_used_cells(items) + (two_cells(id) ? 2 : 1) <= capacity_of(items);
}

// The first bag cell whose id byte is 0, else 0.
std::uint32_t first_empty_cell(const std::uint32_t* bank) {
  // Scans up to cell 11 even without the side pack, so the capacity limit has to come from
  // has_room first. 0 can mean "none" because word 0 is the selection, not a cell.
  for (std::uint32_t cell = kFirstBagCell; cell <= kLastCell; ++cell)
    if (id_of(bank[cell]) == 0) return cell;
  return 0;
}

std::uint32_t find_in(const std::uint32_t* bank, std::uint32_t id, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t cell = first; cell <= last; ++cell)
    if (id_of(bank[cell]) == id) return cell;
  return 0;
}

// Empties a cell and closes the gap above it, keeping the selection on its item.
void remove_cell(std::uint32_t* bank, std::uint32_t cell) {
  // With the selection on 5, removing cell 3 makes it 4, because the selected item slides down by
  // one in the loop below.
  if (bank[0] == cell)
    bank[0] = 0;
  else if (bank[0] > cell)
    --bank[0];
  for (std::uint32_t c = cell; c < kLastCell; ++c) bank[c] = bank[c + 1];
  bank[kLastCell] = 0;
}

// Empties a cell; a selection on it becomes 0, one above it moves down one
// with a re-pack.
void clear_with_selection(ItemWork& items, std::uint32_t* bank, std::uint32_t cell) {
  // Unlike remove_cell this leaves the gap open when the cell is at or above the selection, so the
  // caller re-packs afterwards.
  bank[cell] = 0;
  if (bank[0] == cell) {
    bank[0] = 0;
  } else if (cell < bank[0]) {
    --bank[0];
    item_repack(items);
  }
}

std::uint32_t* named_bank(ItemWork& items, std::uint32_t bank, const char* message) {
  // Multiplies in 64 bits, so a huge bank number from a script cannot wrap round and pass the
  // check.
  if (std::uint64_t(bank) * kItemBankWords > kItemWords - 1) throw std::runtime_error(message);
  return items.itm.data() + std::size_t(bank) * kItemBankWords;
}

struct ReloadMatch {
  std::uint32_t weapon_cell = 0;
  std::uint32_t ammunition_cell = 0;
};

// The selected weapon and the first ammunition of the bag with a reload row
// for it.
bool find_reload(const ItemWork& items, ReloadMatch& match) {
  const std::uint32_t* bank = items.current_bank();
  const std::uint32_t selection = bank[0];
  if (selection == 0 || selection > kLastCell) return false;
  const std::uint32_t weapon = bank[selection];
  // Weapon 7 loaded with item 36 has rows of its own under 155, so the ammunition that matches
  // depends on what is loaded now.
  const std::uint32_t lookup = id_of(weapon) == 7 && (weapon & kItemLoaded36) ? 155 : id_of(weapon);
  if (lookup == 0) return false;
  const std::uint32_t last = kFirstBagCell + capacity_of(items) - 1;
  for (std::uint32_t cell = kFirstBagCell; cell <= last; ++cell) {
    const std::uint32_t id = id_of(bank[cell]);
    if (id == 0 || id >= kItemIds) continue;
    const ItemAttribute& a = item_attributes[id];
    if (!(a.flags & kItemAmmunition) || a.combination < 0) continue;
    const std::size_t start = std::size_t(a.combination);
    const std::size_t rows = combination_table[start];
    for (std::size_t r = 0; r < rows; ++r) {
      // A list is its row count followed by three words a row: for a list at 10, row 2 occupies 17
      // to 19. The first word is the partner's id, and a third word above 4095 marks the row as a
      // reload.
      const std::size_t at = start + 1 + 3 * r;
      if (at + 2 >= combination_table.size()) break;
      if (combination_table[at] == lookup && combination_table[at + 2] > 4095) {
        match = {selection, cell};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool item_add(ItemWork& items, std::uint32_t id, std::uint32_t count, std::uint32_t flags) {
  if (id < 1 || id >= kItemIds || count > 0xFFFF || (flags & ~0xFF00u)) return false;
  std::uint32_t* bank = items.current_bank();
  // Shifted up by 16 later, so id 5 with flags 0x100 becomes the word 0x01050000.
  const std::uint32_t upper = id | flags;
  const ItemAttribute& a = item_attributes[id];
  if (count == 0) {
    // A count of 0 is accepted only for a weapon, which is then added empty; for other items it is
    // a refusal.
    if (!(a.flags & kItemWeapon) || !has_room(items, id)) return false;
    const std::uint32_t cell = first_empty_cell(bank);
    if (cell == 0) return false;
    bank[cell] = upper << 16;
    item_repack(items);
    return true;
  }
  // Stacks may already have been topped up when the bag turns out to be full, so the whole array
  // is kept for putting back.
  const auto copy = items.itm;
  const bool stacks = (a.flags & kItemStacks) != 0;
  const std::uint32_t limit = id == 42 ? 300 : 999;
  std::uint32_t left = count;
  if (stacks) {
    for (std::uint32_t cell = kFirstBagCell; cell <= kLastCell && left > 0; ++cell) {
      // Compares id and flags together, so an infinite stack and an ordinary one of the same item
      // stay apart.
      if ((bank[cell] >> 16) != upper) continue;
      const std::uint32_t have = count_of(bank[cell]);
      // A stack of 990 takes 9 of 20 and leaves 11 for a new cell. The inner min makes a stack
      // already over the limit take 0 instead of wrapping below zero.
      const std::uint32_t take = std::min(left, limit - std::min(have, limit));
      bank[cell] = upper << 16 | (have + take);
      left -= take;
    }
  }
  while (left > 0) {
    // Asked again for each new cell, since the cells filled so far use up room.
    const std::uint32_t cell = has_room(items, id) ? first_empty_cell(bank) : 0;
    if (cell == 0) {
      items.itm = copy;
      return false;
    }
    // An item that does not stack is split by its capacity: 15 of capacity 6 become 6, 6 and 3.
    // The lower bound of 1 keeps the loop moving for items of capacity 0.
    const std::uint32_t amount = stacks ? std::min(left, limit) : std::min<std::uint32_t>(left, std::max<std::uint32_t>(a.capacity, 1));
    bank[cell] = upper << 16 | amount;
    left -= amount;
  }
  item_repack(items);
  return true;
}

bool item_give(ItemWork& items, std::uint32_t id, std::uint32_t count) {
  if (id >= 256 && id <= 279) {
    // Id 258 sets bit 2; no bag cell is used.
    items.file_flags() |= 1u << (id - 256);
    return true;
  }
  if (id < 1 || id >= kItemIds || file_item_bits(id) != 0) return false;
  const ItemAttribute& a = item_attributes[id];
  // Sends such a weapon down the zero-count path of item_add, whatever count was asked for.
  if ((a.flags & kItemWeapon) && a.capacity == 0) count = 0;
  return item_add(items, id, count, 0);
}

void item_remove(ItemWork& items, std::uint32_t id) {
  std::uint32_t* bank = items.current_bank();
  if (const std::uint32_t cell = find_in(bank, id, kFirstBagCell, kLastCell)) remove_cell(bank, cell);
}

void item_move_to_box(ItemWork& items, std::uint32_t id, std::uint32_t n) {
  std::uint32_t* bank = items.current_bank();
  const std::uint32_t cell = find_in(bank, id, kFirstBagCell, kLastCell);
  if (cell == 0) return;
  // Only the 32 words of storage area 2: past them lie saved words and the
  // obtained-files mask.
  if (n < 32) items.itm[224 + n] = bank[cell];
  remove_cell(bank, cell);
}

// A selection on the cleared cell stays where it is, and the bank is re-packed only when the cell
// lay below the selection.
void item_clear_cell(ItemWork& items, std::uint32_t cell) {
  if (cell < 1 || cell > kLastCell) return;
  std::uint32_t* bank = items.current_bank();
  bank[cell] = 0;
  if (cell < bank[0]) {
    --bank[0];
    item_repack(items);
  }
}

void item_remove_0x91(ItemWork& items, bool in_bag) {
  if (!in_bag) {
    // Outside the bag the whole word must match, that is id 145 with count 1 and no flags; in the
    // bag the id alone decides. Either way only the first match goes.
    for (std::uint32_t i = 0; i < kSecurityFirstWord; ++i)
      if (items.itm[i] == 0x910001u) {
        items.itm[i] = 0;
        return;
      }
    return;
  }
  std::uint32_t* bank = items.current_bank();
  const std::uint32_t cell = find_in(bank, 145, 1, kLastCell);
  if (cell == 0) return;
  bank[cell] = 0;
  if (cell < bank[0]) {
    --bank[0];
    item_repack(items);
  }
}

std::uint32_t item_remove_read_files(ItemWork& items) {
  const std::uint32_t saved = items.player;
  std::uint32_t emptied = 0;
  for (std::uint32_t player = 0; player < 4; ++player) {
    // current_bank and item_repack follow items.player, so it is switched for each bank and put
    // back at the end.
    items.player = player;
    std::uint32_t* bank = items.current_bank();
    bool lost = false;
    for (std::uint32_t cell = 1; cell <= kLastCell; ++cell) {
      if ((file_item_bits(id_of(bank[cell])) & items.file_flags()) == 0) continue;
      clear_with_selection(items, bank, cell);
      lost = true;
      ++emptied;
    }
    if (lost) item_repack(items);
  }
  items.player = saved;
  return emptied;
}

void item_select(ItemWork& items, std::uint32_t id) {
  std::uint32_t* bank = items.current_bank();
  if (const std::uint32_t cell = find_in(bank, id, kFirstBagCell, kFirstBagCell + capacity_of(items) - 1))
    bank[0] = cell;
}

void item_set_count(ItemWork& items, std::uint32_t id, std::uint32_t count) {
  std::uint32_t* bank = items.current_bank();
  // Rebuilds the word from id and count, which drops the flags in bits 24 to 31.
  if (const std::uint32_t cell = find_in(bank, id, kFirstBagCell, kLastCell)) bank[cell] = id << 16 | (count & 0xFFFF);
}

void item_change_code(ItemWork& items, std::uint32_t id, std::uint32_t new_id) {
  std::uint32_t* bank = items.current_bank();
  if (const std::uint32_t cell = find_in(bank, id, kFirstBagCell, kLastCell)) bank[cell] = (new_id & 0xFF) << 16;
}

void item_script_gift(ItemWork& items, std::uint32_t owner, std::uint32_t id, std::uint32_t mode) {
  std::uint32_t* bank = named_bank(items, owner, "script item gift owner outside the original itm array");
  // Both bounds before anything is written.
  if (id == 34 && (mode == 0 || mode == 2) && owner > 3)
    throw std::runtime_error("script item gift owner outside the original ply_wno array");
  // Overwrites whatever cell 2 held. Modes other than 0 and 2 stop after this, leaving selection
  // and weapon alone.
  bank[2] = (id & 0xFF) << 16 | (id == 34 ? 500 : 0);
  if (mode != 0 && mode != 2) return;
  bank[0] = 2;
  if (mode == 2) bank[2] |= kItemInfinite;
  if (id == 34) items.ply_wno[owner] = 8;
}

void item_script_add(ItemWork& items, std::uint32_t bank_index, std::uint32_t id, std::uint32_t count,
                     bool keep_selection) {
  std::uint32_t* bank = named_bank(items, bank_index, "script item gift owner outside the original itm array");
  const std::uint32_t last = kFirstBagCell + capacity_of(items) - 1;
  for (std::uint32_t cell = kFirstBagCell; cell <= last; ++cell) {
    // Tests the whole word, not just the id. With no empty cell inside the capacity nothing is
    // added.
    if (bank[cell] != 0) continue;
    bank[cell] = (id & 0xFF) << 16 | (count & 0xFFFF);
    // The two-cell item will be re-packed in front of the selected one.
    if (id == 33) ++bank[0];
    if (!keep_selection) bank[0] = cell;
    return;
  }
}

bool item_use_round(ItemWork& items) {
  std::uint32_t* bank = items.current_bank();
  const std::uint32_t selection = bank[0];
  if (selection >= 12) return false;
  std::uint32_t& word = bank[selection];
  // A selection of 0 reads word 0 itself, which is then 0, so it ends here as no shot. Counts of
  // 0x8000 and up read as negative and are refused too.
  const std::int16_t count = static_cast<std::int16_t>(word & 0xFFFF);
  if (count < 1) return false;
  if ((word & kItemInfinite) || items.infinite_ammo) return true;
  word = (word & 0xFFFF0000u) | std::uint16_t(count - 1);
  if (count - 1 < 1) items.last_shot_used = 1;
  return true;
}

bool item_equip(ItemWork& items, std::uint32_t cell) {
  if (cell < 1 || cell > kLastCell) return false;
  if (!(item_flags_of(id_of(items.current_bank()[cell])) & kItemWeapon)) return false;
  // Passing the cell as the new selection makes a second call on the equipped weapon take it off;
  // the result is true in both cases.
  item_set_equipped(items, cell, cell, items.weapon);
  return true;
}

void item_set_equipped(ItemWork& items, std::uint32_t cell, std::uint32_t new_selection, std::int32_t current_weapon) {
  if (cell > kLastCell) return;
  std::uint32_t* bank = items.current_bank();
  std::int32_t w = item_weapon_kind(bank[cell], current_weapon);
  bool taken_off = false;
  // Both must match: choosing another cell with the same weapon kind moves the selection instead
  // of unequipping.
  if (w == current_weapon && bank[0] == new_selection) {
    bank[0] = 0;
    w = 0;
    taken_off = true;
  } else {
    bank[0] = new_selection;
  }
  items.weapon = w;
  items.equip_request.pending = 1;
  items.equip_request.weapon = w;
  items.equip_request.variant = !taken_off && id_of(bank[cell]) == 131 ? 1 : 0;
  items.equip_request.refresh = 1;
}

bool item_can_reload(const ItemWork& items) {
  ReloadMatch match;
  return find_reload(items, match);
}

bool item_reload_weapon(ItemWork& items) {
  ReloadMatch match;
  if (!find_reload(items, match)) return false;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t& weapon = bank[match.weapon_cell];
  std::uint32_t& ammunition = bank[match.ammunition_cell];
  const std::uint32_t limit = item_maximum[id_of(weapon)][items.game_mode & 3] & 0xFFFF;
  std::uint32_t loaded = 0;
  bool emptied = false;
  if (!(ammunition & kItemInfinite)) {
    const std::uint32_t sum = count_of(weapon) + count_of(ammunition);
    // With limit 15, 4 loaded and 20 in the bag, 15 are loaded and 9 stay. A sum equal to the
    // limit empties the ammunition cell.
    if (limit < sum) {
      loaded = limit;
      ammunition = (ammunition & 0xFFFF0000u) | (sum - limit);
    } else {
      loaded = sum;
      ammunition = 0;
      emptied = true;
    }
  } else {
    loaded = limit;
  }
  ammunition &= kItemInfinite | 0x00FFFFFFu;
  weapon = (weapon & (0x00FF0000u | kItemInfinite | kItemLoaded36)) | (loaded & 0xFFFF);
  // Has to come before the re-pack, which closes the gap below the weapon.
  if (emptied && match.ammunition_cell < bank[0]) --bank[0];
  item_repack(items);
  return true;
}

std::uint32_t gkPlayerChangeSet(ItemWork& items, std::uint32_t target, std::uint32_t* status) {
  if (target > 3) throw std::runtime_error("gkPlayerChangeSet target outside the original player table");
  const std::uint32_t old = items.player;
  if (target == old) return old;
  if (old > 3) throw std::runtime_error("gkPlayerChangeSet current player outside the original player table");
  const std::uint32_t own = 0x40000000u | (items.curable_status ? 0x80000u : 0u) |
                            (items.lasting_status ? 0x200000u : 0u);
  // Keeps bits 19, 21 and 27 to 30 of the status word; 19 is the curable status and 21 the lasting
  // one. The leaving player is stored in full before items.player changes.
  items.player_status[old] = (status ? *status : own) & 0x78280000u;
  items.player_hp[old] = items.hp;
  items.ply_wno[old] = static_cast<std::uint8_t>(items.weapon & 0xFF);
  items.player = target;
  items.hp = items.player_hp[target];
  items.curable_status = (items.player_status[target] >> 19) & 1;
  items.lasting_status = (items.player_status[target] >> 21) & 1;
  if (status) *status = items.player_status[target] | 0x40000000u;
  items.weapon = items.ply_wno[target];
  items.equip_request.refresh = 1;
  return old;
}

}  // namespace orvek
