#pragma once
// Items between a bag and the world outside it: the exchange of one bag
// cell with an outside item word (an item box entry, a storage area entry or
// a hand-over slot), with the rules of the fixed cell, two-cell items,
// stacking and rooms that refuse items; and the move or swap of an item
// between the bags of two records, undone unless both bags end with exactly
// the same items between them. Room codes are stage x 100 + room.
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

// The stack merge of the combination rows (class 2): the giving word x into
// the receiving word y as item `result`. Returns 3 when x keeps a rest
// (above 999, or 300 for item 42), 1 when x was emptied.
std::uint32_t item_merge_words(std::uint32_t& x, std::uint32_t& y, std::uint32_t result);

// Exchanges bag cell `cell` (1 to 9, or 11 with the side pack) of the
// current bank with the outside word. message (when given) receives the
// refusal's system message (0 none); cursor (when given) is the item box
// screen's cell cursor, kept on the same item; flags bit 0 moves a cursor
// that stands just behind the leading two-cell items. False when refused.
bool item_box_exchange(ItemWork& items, std::uint32_t cell, std::uint32_t& outside, std::uint32_t stage,
                       std::uint32_t room, std::uint32_t* message, std::int32_t* cursor, std::uint32_t flags);

// item_box_exchange with entry `index` of an outside area of the record:
// the item box (64, 128 entries) or a storage area (192, 224; 32 entries).
bool item_box_exchange_entry(ItemWork& items, std::uint32_t cell, std::uint32_t index, std::uint32_t area,
                             std::uint32_t stage, std::uint32_t room, std::uint32_t* message, std::int32_t* cursor,
                             std::uint32_t flags);

// The result of a move between two bags: 0 done, 1 both cells empty, 2 no
// room (message 159), 3 refused, 4 invalid or undone; and the message.
struct ExchangeResult {
  std::uint32_t code = 0;
  std::uint32_t message = 0;
};

// Moves the item of the giver's cell to the receiver's cell (2..9, or 2..11
// with that bag's side pack), whose item goes back to the giver. With the
// tests asked for, an item a bag may not hand over is refused. Every result
// other than 0 and 1 leaves both records exactly as they were.
ExchangeResult item_exchange_move(ItemWork& giver, ItemWork& receiver, std::uint32_t giver_cell,
                                  std::uint32_t receiver_cell, std::uint32_t stage, std::uint32_t room,
                                  bool test_receiver_item, bool test_giver_item);

}  // namespace orvek
