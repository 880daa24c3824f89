#pragma once
// The constant item tables every item routine consults, the starting contents
// of the party's items, and the read-only questions about a bank.
#include <array>
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

inline constexpr std::uint32_t kItemIds = 156;  // ids 0..155 have attribute rows

// Item word bits.
inline constexpr std::uint32_t kItemInfinite = 0x08000000;  // the count is never reduced
inline constexpr std::uint32_t kItemLoaded36 = 0x20000000;  // weapon 7 loaded with item 36

// Attribute classes (low byte of the flags) and the high-byte flags.
inline constexpr std::uint16_t kItemWeapon = 0x01;
inline constexpr std::uint16_t kItemAmmunition = 0x02;
inline constexpr std::uint16_t kItemTwoCells = 0x0100;
inline constexpr std::uint16_t kItemStacks = 0x0200;

struct ItemAttribute {
  std::uint16_t capacity = 0;     // most one cell holds; the 100 percent of a percentage count
  std::int16_t combination = -1;  // first entry of the item's list in combination_table, -1 none
  std::uint16_t flags = 0;
};

extern const std::array<ItemAttribute, kItemIds> item_attributes;
// By item id and game mode column: the count an item brings, the magazine a
// reload fills, the limit of a combination result (low 16 bits; an entry may
// carry the infinite bit).
extern const std::array<std::array<std::uint32_t, 4>, kItemIds> item_maximum;
// The combination lists: a count n, then n rows of partner, result, kind.
// Kinds above 4095 are also reload rows.
inline constexpr std::size_t kCombinationEntries = 410;
extern const std::array<std::uint16_t, kCombinationEntries> combination_table;
// The extra-game item sets: a count, then entries (id | flag byte << 8).
extern const std::array<std::array<std::uint32_t, 16>, 5> itemset;

// Attribute flags of an item word's id; 0 for ids without a row.
std::uint16_t item_flags_of(std::uint32_t id);
// Whether id is one of the fixed-cell items of player 0..2.
bool fixed_cell_item(std::uint32_t player, std::uint32_t id);

std::uint32_t item_used_cells(const ItemWork& items);
std::uint32_t item_find_cell(const ItemWork& items, std::uint32_t id);
bool item_has(const ItemWork& items, std::uint32_t id);
void item_repack(ItemWork& items);
void item_compact(ItemWork& items);
std::int32_t item_weapon_kind(std::uint32_t word, std::int32_t current_weapon);
std::uint32_t item_picture_id(std::uint32_t word);
bool item_transferable(std::uint32_t word);
// 4 with a status flag set, else 0..3 by falling hit points.
std::uint32_t condition_level(const ItemWork& items);

// Fills bank cng_pid from an item set; throws "ExtraGameItemInit: cng_pid
// outside itemset[5]" or "ExtraGameItemInit: cng_pid bank outside itm[384]".
void ExtraGameItemInit(ItemWork& items, std::uint32_t cng_pid, bool use_set_4, bool with_item_11);

// The files an item stands for (bit f: file f), 0 for none.
std::uint32_t file_item_bits(std::uint32_t id);
// The file of a file item lying in room stage × 100 + room; ids above 255
// throw "invalid file item".
std::int32_t file_for_room_item(std::uint32_t id, std::uint32_t stage, std::uint32_t room);

}  // namespace orvek
