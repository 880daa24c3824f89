#pragma once
// Combining two items of the bag: the look-up of the row that the two cells'
// items share in the combination lists, and the twelve handlers a row's
// class selects (load, swap-load, merge, mix, transform, replace). Both work
// on the current bank; neither allocates.
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

// What a combination did: the code the status screen animates by (1 the
// source was used up, 3 both cells keep an item, 4 refused, 5 refused by a
// swap; 0x80 the weapon was equipped again), whether the result went the
// other way (into the source cell), and the message to show (156: the
// target is already full).
struct CombinationResult {
  std::uint32_t code = 0;
  bool reversed = false;
  std::uint32_t message = 0;
};

// The id an item word is looked up by in the combination lists: its id, but
// 152, 153, 154 for weapon 6 loaded with item 16, 17, 37 and 155 for weapon 7
// loaded with item 36.
std::uint32_t item_combination_lookup_id(std::uint32_t word);

// The entry index in combination_table of the first row of the target
// item's list whose partner is the source item, or -1: also for cells not
// 1..11, equal cells, empty cells, ids above 155 and items without a list.
std::int32_t item_find_combination(const ItemWork& items, std::uint32_t source_cell, std::uint32_t target_cell);

// Runs the row (an index from item_find_combination) on the two cells; quiet
// suppresses the message. Nothing changes for cells not 1..11, equal cells or
// a negative row. A class above 11 throws "combination class outside the
// original ItemCombination switch".
CombinationResult ItemCombination(ItemWork& items, std::int32_t row, std::uint32_t source_cell,
                                  std::uint32_t target_cell, bool quiet);

// After the combination's animation, before the re-pack: with code 1 and a
// or b below the selection (which is above 1), the selection moves down one.
void item_combination_fix_selection(ItemWork& items, std::uint32_t code, std::uint32_t a, std::uint32_t b);

}  // namespace orvek
