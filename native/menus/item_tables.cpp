/*
 * Builds the item tables and holds the functions that read them or lay out a player's bank.
 * Attributes, maximums and combinations are computed from attribute_row and kCombinationLists, so
 * a change to an item belongs there and reaches the public arrays by itself. The bank functions
 * share one layout: word 0 is the selected cell, word 1 the fixed cell, words 2 to 11 the bag, and
 * an item word has its id from bit 16 up and its count in the low 16 bits.
 */
#include "menus/item_tables.h"

#include <algorithm>
#include <stdexcept>

namespace orvek {

namespace {

// maximum is indexed by game mode and is the count a newly placed item gets. It may differ from
// capacity: item 12 has capacity 15 but starts with 30 in modes 1 and 2.
struct AttributeRow {
  std::uint16_t capacity;
  std::uint16_t flags;
  std::array<std::uint32_t, 4> maximum;
};

// Rows shared by groups of ids.
constexpr AttributeRow kKeyItem{1, 0x0040, {1, 1, 1, 0}};
constexpr AttributeRow kBoxKeyItem{1, 0x0440, {1, 1, 1, 0}};
constexpr AttributeRow kRecovery{1, 0x0008, {1, 1, 1, 1}};

// Gives the source row of an id. The switch goes first, so an id between 43 and 151 with a case of
// its own keeps it and the rest fall through to the key item row; id 0 ends with an all-zero row.
constexpr AttributeRow attribute_row(std::uint32_t id) {
  switch (id) {
    case 1: return {1, 0x0D01, {1, 1, 1, 1}};
    case 2: return {300, 0x1501, {300, 300, 300, 300}};
    case 3: return {7, 0x0901, {7, 7, 7, 7}};
    case 4: return {7, 0x0C01, {7, 7, 7, 7}};
    case 5: return {18, 0x0C01, {18, 18, 18, 18}};
    case 6: return {6, 0x0C01, {6, 6, 6, 0}};
    case 7: return {30, 0x0C01, {30, 30, 30, 30}};
    case 8: return {0, 0x0401, {0, 0, 0, 0}};
    case 9: return {15, 0x0C01, {15, 15, 15, 15}};
    case 10: return {20, 0x0C01, {20, 20, 20, 20}};
    case 11: return {5, 0x0801, {5, 5, 5, 5}};
    case 12: return {15, 0x0E02, {15, 30, 30, 15}};
    case 13: case 30: case 15: case 16: case 17: return {6, 0x0E02, {6, 12, 12, 6}};
    case 14: return {7, 0x0E02, {7, 14, 14, 7}};
    case 18: return {30, 0x0E02, {30, 60, 60, 30}};
    case 19: return {18, 0x0404, {18, 18, 18, 18}};
    case 20: return {1, 0x0408, {1, 1, 1, 1}};
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: return kRecovery;
    case 31: return {3, 0x0E10, {3, 6, 6, 1}};
    case 32: return {6, 0x0C01, {6, 6, 6, 6}};
    case 33: return {0, 0x0D01, {0, 0, 0, 0}};
    // The last maximum is more than a number: 0x190 is the count 400 and bit 27 sits above it.
    // Code that ORs the entry into an item word keeps that bit, while code that wants the count
    // has to mask with 0xFFFF.
    case 34: return {400, 0x1501, {400, 400, 400, 0x08000190}};
    case 35: return {10, 0x0E04, {10, 20, 20, 10}};
    case 36: return {20, 0x0E02, {20, 40, 40, 20}};
    case 37: return {6, 0x0E02, {3, 6, 6, 3}};
    case 38: return {400, 0x1402, {400, 600, 600, 400}};
    case 39: case 57: return {1, 0x0004, {1, 1, 1, 0}};
    case 40: return {7, 0x0C02, {7, 14, 14, 0}};
    case 41: case 63: case 128: case 129: return {1, 0x0404, {1, 1, 1, 0}};
    case 42: return {300, 0x1402, {150, 150, 150, 0}};
    case 50: case 52: case 53: case 59: case 60: case 61: case 65: case 67: case 68: case 72: case 75: case 78:
    case 82: case 83: case 84: case 116: case 118: case 119: case 136: case 137: case 56:
      return kBoxKeyItem;
    case 55: return {1, 0x0401, {1, 1, 1, 0}};
    case 120: return {1, 0x0A40, {1, 1, 1, 0}};
    case 130: return {10, 0x0E04, {10, 20, 20, 0}};
    case 131: return {18, 0x0C01, {18, 18, 18, 0}};
    case 142: return {100, 0x1501, {100, 100, 100, 100}};
    case 143: return {100, 0x1402, {100, 200, 200, 0}};
    case 145: return {1, 0x0002, {1, 1, 1, 0}};
    case 152: case 153: case 154: return {6, 0x0C01, {6, 0, 0, 0}};
    case 155: return {12, 0x0C01, {12, 0, 0, 0}};
    default: break;
  }
  if (id >= 43 && id < kItemIds) return kKeyItem;  // the remaining key items 43..151
  return {0, 0, {0, 0, 0, 0}};
}

// The combination lists in table order: the owner ids of each list (a second
// owner where two items share one list), then its rows.
constexpr std::uint16_t R = 0xF000;  // marks a reload row
// One combination seen from the list's owner: in the list of item 21, the row {21, 24, 6} says
// that two of item 21 make item 24 by kind 6.
struct ComboRow {
  std::uint16_t partner, result, kind;
};
// second_owner 0 means there is none. count decides how many rows reach the table, so it must be
// changed together with the rows: too small drops rows, too large adds rows of zeros. Five rows
// are the limit.
struct ComboList {
  std::uint8_t owner, second_owner;
  std::uint8_t count;
  ComboRow rows[5];
};
// A pair may stand under both of its items, and each side then has a row and kind of its own: 79
// with 120 is kind 10, 120 with 79 is kind 11, both making 122. An edit to one side does not reach
// the other. Items with count 0, such as 20, still get a list start and so differ from items
// without a list.
constexpr ComboList kCombinationLists[] = {
    {2, 0, 1, {{42, 2, 0}}},
    {3, 0, 1, {{40, 3, 0}}},
    {4, 0, 1, {{14, 4, 0}}},
    {5, 0, 1, {{12, 5, 0}}},
    {6, 0, 4, {{15, 6, 2}, {16, 6, 3}, {17, 6, 3}, {37, 6, 3}}},
    {7, 0, 3, {{18, 7, 2}, {36, 7, 3}, {35, 7, 3}}},
    {9, 0, 2, {{19, 10, 0}, {12, 9, 0}}},
    {10, 0, 1, {{12, 10, 0}}},
    {12, 0, 5, {{5, 5, R | 1}, {9, 9, R | 1}, {10, 10, R | 1}, {12, 12, 2}, {131, 131, R | 1}}},
    {13, 30, 2, {{32, 32, R | 1}, {13, 13, 2}}},
    {14, 0, 2, {{4, 4, R | 1}, {14, 14, 2}}},
    {15, 0, 5, {{6, 6, 5}, {152, 6, 4}, {153, 6, 4}, {154, 6, 4}, {15, 15, 2}}},
    {16, 0, 5, {{6, 6, 4}, {152, 6, 5}, {153, 6, 4}, {154, 6, 4}, {16, 16, 2}}},
    {17, 0, 5, {{6, 6, 4}, {152, 6, 4}, {153, 6, 5}, {154, 6, 4}, {17, 17, 2}}},
    {37, 0, 5, {{6, 6, 4}, {152, 6, 4}, {153, 6, 4}, {154, 6, 5}, {37, 37, 2}}},
    {18, 0, 5, {{7, 7, R | 5}, {155, 7, 4}, {18, 18, 2}, {35, 36, 7}, {130, 36, 7}}},
    {36, 0, 3, {{7, 7, 4}, {155, 7, R | 5}, {36, 36, 2}}},
    {19, 0, 1, {{9, 10, 1}}},
    {21, 0, 5, {{21, 24, 6}, {22, 25, 6}, {23, 26, 6}, {24, 28, 6}, {26, 27, 6}}},
    {22, 0, 2, {{21, 25, 6}, {26, 29, 6}}},
    {23, 0, 3, {{21, 26, 6}, {24, 27, 6}, {25, 29, 6}}},
    {24, 0, 2, {{21, 28, 6}, {23, 27, 6}}},
    {25, 0, 1, {{23, 29, 6}}},
    {26, 0, 2, {{21, 27, 6}, {22, 29, 6}}},
    {20, 0, 0, {}},
    {27, 0, 0, {}},
    {28, 0, 0, {}},
    {29, 0, 0, {}},
    {31, 0, 1, {{31, 31, 2}}},
    {32, 0, 1, {{13, 32, 0}}},
    {33, 0, 1, {{0xFFFF, 33, 0}}},
    {34, 0, 1, {{38, 34, 0}}},
    {35, 130, 4, {{18, 36, 8}, {35, 35, 2}, {130, 35, 2}, {7, 7, 4}}},
    {38, 0, 1, {{34, 34, R | 1}}},
    {40, 0, 2, {{3, 3, R | 1}, {40, 40, 2}}},
    {42, 0, 2, {{2, 2, R | 1}, {42, 42, 0}}},
    {152, 0, 4, {{15, 6, 3}, {16, 6, 2}, {17, 6, 3}, {37, 6, 3}}},
    {153, 0, 4, {{15, 6, 3}, {16, 6, 3}, {17, 6, 2}, {37, 6, 3}}},
    {154, 0, 4, {{15, 6, 3}, {16, 6, 3}, {17, 6, 3}, {37, 6, 2}}},
    {155, 0, 2, {{18, 7, 3}, {36, 7, 2}}},
    {79, 0, 1, {{120, 122, 10}}},
    {122, 0, 1, {{120, 123, 10}}},
    {123, 0, 1, {{120, 124, 10}}},
    {124, 0, 1, {{120, 66, 10}}},
    {120, 0, 5, {{79, 122, 11}, {122, 123, 11}, {123, 124, 11}, {124, 66, 11}, {120, 120, 2}}},
    {113, 0, 1, {{88, 114, 9}}},
    {88, 0, 1, {{113, 114, 9}}},
    {98, 0, 1, {{99, 144, 9}}},
    {99, 0, 1, {{98, 144, 9}}},
    {56, 0, 1, {{144, 81, 9}}},
    {144, 0, 1, {{56, 81, 9}}},
    {142, 0, 1, {{143, 142, 0}}},
    {143, 0, 1, {{142, 142, 1}}},
    {131, 0, 1, {{12, 131, 0}}},
};

// The lists flattened into 16-bit entries, with the index where each id's list begins, or -1 for
// an id that has none.
struct CombinationData {
  std::array<std::uint16_t, kCombinationEntries> table{};
  std::array<std::int16_t, kItemIds> start{};
};

// Writes each list as its count followed by three entries per row. The first list becomes 1, 42,
// 2, 0, so item 2 starts at 0 and item 3 at 4. Because kCombinations is constexpr, lists that
// outgrow kCombinationEntries stop the build instead of writing past the table.
constexpr CombinationData build_combinations() {
  CombinationData data;
  for (auto& s : data.start) s = -1;
  std::size_t at = 0;
  for (const ComboList& list : kCombinationLists) {
    data.start[list.owner] = static_cast<std::int16_t>(at);
    if (list.second_owner) data.start[list.second_owner] = static_cast<std::int16_t>(at);
    data.table[at++] = list.count;
    for (std::uint8_t r = 0; r < list.count; ++r) {
      data.table[at++] = list.rows[r].partner;
      data.table[at++] = list.rows[r].result;
      data.table[at++] = list.rows[r].kind;
    }
  }
  return data;  // the unused tail stays 0
}

constexpr CombinationData kCombinations = build_combinations();

// Joins each id's row with the start of its combination list, which is why kCombinations has to be
// defined above.
constexpr std::array<ItemAttribute, kItemIds> build_attributes() {
  std::array<ItemAttribute, kItemIds> rows{};
  for (std::uint32_t id = 0; id < kItemIds; ++id) {
    const AttributeRow row = attribute_row(id);
    rows[id] = {row.capacity, kCombinations.start[id], row.flags};
  }
  return rows;
}

constexpr std::array<std::array<std::uint32_t, 4>, kItemIds> build_maximum() {
  std::array<std::array<std::uint32_t, 4>, kItemIds> rows{};
  for (std::uint32_t id = 0; id < kItemIds; ++id) rows[id] = attribute_row(id).maximum;
  return rows;
}

// Room code (stage × 100 + room), item, file.
struct FileItemRow {
  std::uint16_t room;
  std::uint8_t item;
  std::uint8_t file;
};
// The same item can stand for different files by room: 48 is file 8 in room code 7 but file 15 in
// 601. File numbers must stay below 32, since file_item_bits shifts a 32-bit one by them.
constexpr FileItemRow kFileItemMap[] = {
    {7, 48, 8},     {11, 47, 9},    {108, 47, 10},  {207, 135, 12}, {207, 102, 18}, {204, 134, 13}, {106, 133, 14},
    {601, 48, 15},  {901, 48, 15},  {604, 48, 16},  {604, 132, 17}, {607, 132, 17}, {907, 132, 17}, {702, 102, 19},
    {922, 49, 20},  {904, 102, 21}, {904, 48, 16},  {919, 133, 22}, {918, 133, 23}, {4, 132, 1},    {9, 49, 3},
    {313, 132, 4},  {718, 132, 4},  {104, 58, 5},   {929, 125, 6},  {712, 132, 7},
};

std::uint32_t tables_id_of(std::uint32_t word) { return item_word_id(word); }

// An item set entry: id and flag byte.
constexpr std::uint32_t entry(std::uint32_t id, std::uint32_t flag) { return id | flag << 8; }

}  // namespace

// These initialisers are constant expressions, so the three tables are already filled when
// constructors of other static objects run.
const std::array<ItemAttribute, kItemIds> item_attributes = build_attributes();
const std::array<std::array<std::uint32_t, 4>, kItemIds> item_maximum = build_maximum();
const std::array<std::uint16_t, kCombinationEntries> combination_table = kCombinations.table;

// Word 0 of a set is its number of entries and must match the ids that follow; the remaining words
// are zero. Sets 0 to 4 are picked by bank number, and set 4 also by use_set_4.
const std::array<std::array<std::uint32_t, 16>, 5> itemset = {{
    {8, 8, 9, entry(7, 0x28), entry(12, 0x08), 29, 29, 29, 29},
    {6, 8, 4, entry(32, 0x08), entry(14, 0x08), 29, 29},
    {5, 8, entry(33, 0x08), entry(34, 0x08), 29, 29},
    {4, 8, 29, 29, 29},
    {7, 8, 6, entry(2, 0x08), 29, entry(15, 0x08), entry(16, 0x08), entry(17, 0x08)},
}};

// An id outside the table yields no flags, so callers treat it as a one-cell item that does not
// stack.
std::uint16_t item_flags_of(std::uint32_t id) { return id < kItemIds ? item_attributes[id].flags : 0; }

bool fixed_cell_item(std::uint32_t player, std::uint32_t id) {
  switch (player) {
    case 0: return id == 55 || id == 50;
    case 1: return id == 55;
    case 2: return id == 138;
    default: return false;
  }
}

void ItemWork::init() {
  *this = ItemWork{};
  // Everything from here on is written over the fresh defaults just assigned, so values set before
  // init are lost. Banks are 16 words apart: itm[16 + 2] is cell 2 of bank 1, and itm[32] = 2
  // selects cell 2 of bank 2.
  hp = 160;
  hp_initial = 160;
  player_hp.fill(160);
  player_status.fill(0x40000000);
  itm[1] = 55u << 16 | 1;
  itm[2] = 145u << 16 | 1;
  itm[16 + 2] = 8u << 16 | 1;
  itm[16 + 3] = 5u << 16 | 18;
  itm[16 + 4] = 12u << 16 | 30;
  itm[16 + 5] = 20u << 16 | 1;
  itm[32] = 2;
  itm[32 + 1] = 138u << 16 | 1;
  itm[32 + 2] = 34u << 16 | 400;
  file_flags() = 1;
}

// Refills the item words alone and leaves health and status as they are. It reads game_mode, so
// the mode has to be set before the call.
void ItemWork::reset_items(std::uint32_t flags) {
  itm.fill(0);
  auto word = [](std::uint32_t id, std::uint32_t count) { return id << 16 | count; };
  if (game_mode != 3) {
    itm[1] = word(55, 1);
    itm[2] = word(145, 1);
    // Keeps the optional items without a gap: in mode 2, item 31 lands in cell 4 when bit 1 of
    // flags added item 1, otherwise in cell 3.
    std::uint32_t next = 3;
    if (flags & 2) itm[next++] = word(1, 1) | kItemInfinite;
    if (game_mode == 2) itm[next] = word(31, 1) | kItemInfinite;
    itm[16 + 2] = word(8, 1);
    itm[16 + 3] = word(5, 18);
    itm[16 + 4] = word(12, 30);
    itm[16 + 5] = word(20, 1);
    if (game_mode == 2) itm[16 + 6] = word(31, 1) | kItemInfinite;
    itm[32] = 2;
    itm[32 + 1] = word(138, 1);
    itm[32 + 2] = word(34, 400);
  } else {
    itm[32 + 1] = word(138, 1);
  }
  // Modes 1 and 2 stock the box and the storage area; in the other modes both stay empty from the
  // fill above. The copies run for the length of each list, so a longer list must still fit its
  // area.
  if (game_mode == 1) {
    const std::uint32_t box[] = {word(12, 30), word(18, 36), word(35, 10), word(20, 1),
                                 word(20, 1),  word(20, 1),  word(31, 18)};
    std::copy(std::begin(box), std::end(box), itm.begin() + kItemBoxFirstWord);
    const std::uint32_t storage[] = {word(20, 1), word(20, 1), word(20, 1), word(31, 6)};
    std::copy(std::begin(storage), std::end(storage), itm.begin() + kSecurityFirstWord);
  } else if (game_mode == 2) {
    const std::uint32_t box[] = {word(7, 18),  word(18, 54), word(35, 30), word(6, 6),   word(15, 30),
                                 word(16, 20), word(17, 20), word(4, 7),   word(14, 42), word(32, 6),
                                 word(13, 18), word(2, 300), word(42, 300), word(19, 18), word(20, 1),
                                 word(20, 1),  word(20, 1),  word(20, 1),  word(20, 1),  word(20, 1)};
    std::copy(std::begin(box), std::end(box), itm.begin() + kItemBoxFirstWord);
    const std::uint32_t storage[] = {word(12, 120), word(20, 1), word(20, 1), word(20, 1)};
    std::copy(std::begin(storage), std::end(storage), itm.begin() + kSecurityFirstWord);
  }
  file_flags() = 1;
}

// Counts places rather than words, leaving out cell 1: one two-cell and one one-cell item give 3.
std::uint32_t item_used_cells(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  std::uint32_t used = 0;
  for (std::uint32_t cell = 2; cell <= 11; ++cell) {
    if (bank[cell] == 0) continue;
    used += (item_flags_of(tables_id_of(bank[cell])) & kItemTwoCells) ? 2 : 1;
  }
  return used;
}

// Looks at cell 1 too and returns the first match. Since 0 means not found, it can never be a cell
// number here; asking for id 0 finds the first empty cell.
std::uint32_t item_find_cell(const ItemWork& items, std::uint32_t id) {
  const std::uint32_t* bank = items.current_bank();
  for (std::uint32_t cell = 1; cell <= 11; ++cell)
    if (tables_id_of(bank[cell]) == id) return cell;
  return 0;
}

bool item_has(const ItemWork& items, std::uint32_t id) { return item_find_cell(items, id) != 0; }

// Closes gaps and puts two-cell items first, keeping the order within both groups: 4, empty, 3, 14
// becomes 3, 4, 14. The words are gathered in a separate array because the second pass still reads
// the old cells. The selection in bank[0] is not adjusted, so a caller whose selected item moves
// has to correct it.
void item_repack(ItemWork& items) {
  std::uint32_t* bank = items.current_bank();
  std::array<std::uint32_t, 10> packed{};
  std::size_t n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (std::uint32_t cell = 2; cell <= 11; ++cell) {
      const std::uint32_t w = bank[cell];
      if (tables_id_of(w) == 0) continue;
      const bool two = (item_flags_of(tables_id_of(w)) & kItemTwoCells) != 0;
      if (two == (pass == 0)) packed[n++] = w;
    }
  std::copy(packed.begin(), packed.end(), bank + 2);
}

void item_compact(ItemWork& items) { item_repack(items); }

// Maps an item word to a weapon number. An empty word gives 0, while an item without a case keeps
// current_weapon, so selecting such an item does not change the weapon.
std::int32_t item_weapon_kind(std::uint32_t word, std::int32_t current_weapon) {
  switch (tables_id_of(word)) {
    case 0: return 0;
    case 1: return 20;
    case 2: return 12;
    case 3: return 13;
    case 4: return 11;
    case 5: case 131: return 3;
    case 6:
      // Item 6 is one id with four weapon numbers, told apart by bits in the word's top byte. The
      // first bit found decides, and 14 stands for none of them.
      if (word & 0x10000000) return 15;
      if (word & 0x20000000) return 16;
      if (word & 0x40000000) return 17;
      return 14;
    case 7: return (word & kItemLoaded36) ? 19 : 10;
    case 8: return 2;
    case 9: return 4;
    case 10: return 5;
    case 11: return 18;
    case 32: return 6;
    case 33: return 7;
    case 34: return 8;
    case 55: return 1;
    case 142: return 9;
    default: return current_weapon;
  }
}

// The result is for choosing a picture only: 158 and 159 lie beyond the item ids and must not be
// used to index the item tables.
std::uint32_t item_picture_id(std::uint32_t word) {
  const std::uint32_t id = tables_id_of(word);
  if (id == 72) return (word & 0x80000000u) ? 158 : 72;
  if (id == 82) return (word & 0xFFFF) ? 82 : 149;
  if (id == 145) return 159;
  return id;
}

bool item_transferable(std::uint32_t word) {
  const std::uint32_t id = tables_id_of(word);
  if (word == 0) return true;
  if (id >= kItemIds) return false;
  const ItemAttribute& a = item_attributes[id];
  const std::uint16_t item_class = a.flags & 0xFF;
  // Tested before the classes below, so this bit overrules them: item 120 is refused although it
  // has a combination list. Ammunition passes only with a list, and an empty word has already
  // passed above.
  if (item_class & 0x40) return false;
  if (item_class & (0x01 | 0x08 | 0x10)) return true;
  if (item_class & kItemAmmunition) return a.combination >= 0;
  return false;
}

// Either status outranks health, whatever hp is. The thresholds must be tested from high to low:
// 160 gives 0, 59 gives 2 and 29 gives 3.
std::uint32_t condition_level(const ItemWork& items) {
  if (items.curable_status || items.lasting_status) return 4;
  if (items.hp >= 120) return 0;
  if (items.hp >= 60) return 1;
  if (items.hp >= 30) return 2;
  return 3;
}

void ExtraGameItemInit(ItemWork& items, std::uint32_t cng_pid, bool use_set_4, bool with_item_11) {
  // cng_pid picks both the bank and, without use_set_4, the item set. That is why the limit is 4
  // in one case and 23 in the other, the last of the 24 banks in itm.
  if (!use_set_4 && cng_pid > 4) throw std::runtime_error("ExtraGameItemInit: cng_pid outside itemset[5]");
  if (cng_pid > 23) throw std::runtime_error("ExtraGameItemInit: cng_pid bank outside itm[384]");
  const auto& set = itemset[use_set_4 ? 4 : cng_pid];
  std::uint32_t* bank = items.itm.data() + cng_pid * kItemBankWords;
  const std::uint32_t column = items.game_mode & 3;
  std::uint32_t cell = 2;
  // Item 11 takes cell 2 and moves the whole set one cell on. Cells that are not written keep
  // their old contents.
  if (with_item_11) bank[cell++] = 11u << 16 | 1 | kItemInfinite;
  for (std::uint32_t i = 1; i <= set[0] && i < set.size() && cell < kItemBankWords; ++i) {
    const std::uint32_t e = set[i];
    // The shift carries the entry's flag byte into the top byte of the word, and the mask removes
    // it for the table index. In mode 1, entry(12, 0x08) with maximum 30 becomes 0x080C001E.
    bank[cell++] = e << 16 | item_maximum[e & 0xFF][column];
  }
}

// Collects every file an item can stand for, whatever the room: item 47 has files 9 and 10, which
// gives 0x600. Item 85 is left out, as its file is not in the map.
std::uint32_t file_item_bits(std::uint32_t id) {
  if (id == 85 || id > 255) return 0;
  std::uint32_t bits = 0;
  for (const FileItemRow& row : kFileItemMap)
    if (row.item == id) bits |= 1u << row.file;
  return bits;
}

std::int32_t file_for_room_item(std::uint32_t id, std::uint32_t stage, std::uint32_t room) {
  if (id > 255) throw std::runtime_error("invalid file item");
  // Widened to 64 bits so that a large stage cannot wrap onto a listed room. Stage 6, room 4 is
  // 604, where item 48 gives file 16 and item 132 file 17.
  const std::uint64_t code = std::uint64_t(stage) * 100 + room;
  // Must come before the search: in this room any item other than 85 gives file 11, without a row
  // in the map.
  if (code == 551) return id == 85 ? 2 : 11;
  for (const FileItemRow& row : kFileItemMap)
    if (row.room == code && row.item == id) return row.file;
  return id == 85 ? 2 : 0;
}

}  // namespace orvek
