#pragma once
// The routines that change the items of a game record outside pickups, item
// use, combination and the item box: adding and giving, removing, the event
// scripts' item operations, equipping, taking a shot, reloading and switching
// the current player. Each works on the current player's bank unless a bank is
// named; none allocates. A refusal shows only in the result, and an invalid
// cell, id or selection leaves the record unchanged.
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

// Adds count of item id (flags lands in bits 24..31); all or nothing.
bool item_add(ItemWork& items, std::uint32_t id, std::uint32_t count, std::uint32_t flags);
// Adds an item, or sets a file bit for ids 256..279; file items are refused.
bool item_give(ItemWork& items, std::uint32_t id, std::uint32_t count);
void item_remove(ItemWork& items, std::uint32_t id);
// item_remove after copying the word into storage area 2 entry n (only for n
// below 32: the area's own words).
void item_move_to_box(ItemWork& items, std::uint32_t id, std::uint32_t n);
void item_clear_cell(ItemWork& items, std::uint32_t cell);
void item_remove_0x91(ItemWork& items, bool in_bag);
// Empties every cell of banks 0..3 holding a file already obtained; returns
// the number of cells emptied.
std::uint32_t item_remove_read_files(ItemWork& items);
void item_select(ItemWork& items, std::uint32_t id);
void item_set_count(ItemWork& items, std::uint32_t id, std::uint32_t count);
void item_change_code(ItemWork& items, std::uint32_t id, std::uint32_t new_id);
// Throws "script item gift owner outside the original itm array" or, for
// item 34, "... outside the original ply_wno array", before writing anything.
void item_script_gift(ItemWork& items, std::uint32_t owner, std::uint32_t id, std::uint32_t mode);
void item_script_add(ItemWork& items, std::uint32_t bank, std::uint32_t id, std::uint32_t count, bool keep_selection);
// One shot from the selected cell; false when there is none to take.
bool item_use_round(ItemWork& items);
bool item_equip(ItemWork& items, std::uint32_t cell);
void item_set_equipped(ItemWork& items, std::uint32_t cell, std::uint32_t new_selection, std::int32_t current_weapon);
bool item_reload_weapon(ItemWork& items);
bool item_can_reload(const ItemWork& items);
// Stores the leaving player's hit points, status and weapon and loads the
// target's; returns the previous player. status: the player's status word or
// none. A target above 3 throws "gkPlayerChangeSet target outside the
// original player table".
std::uint32_t gkPlayerChangeSet(ItemWork& items, std::uint32_t target, std::uint32_t* status);

}  // namespace orvek
