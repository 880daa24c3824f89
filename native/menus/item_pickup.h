#pragma once
// Taking an item that lies in a room: whether it fits the bag, and the small
// state machine the event interpreter steps once per tick while a pickup is
// under way (asking, answering, taking, or using a recovery item at once
// when the bag is full). It shows nothing itself: the result names the
// system message to show. Room codes are stage x 100 + room.
#include <cstdint>

#include "menus/item_operations.h"
#include "menus/item_work.h"

namespace orvek {

// Bits of the room item's flag word that the pickup reads and changes.
inline constexpr std::uint32_t kPickupNotToBag = 0x0400;      // the item is not put into the bag
inline constexpr std::uint32_t kPickupAccepted = 0x0800;      // set when the item is accepted
inline constexpr std::uint32_t kPickupAnswerWait = 0x1000;    // cleared when an answer arrives
inline constexpr std::uint32_t kPickupWithoutAsking = 0x4000;
inline constexpr std::uint32_t kPickupPartlyUsed = 0x8000;    // items 3 and 9 come with fewer rounds
inline constexpr std::uint32_t kPickupFixedCell = 0x1000000;  // the item goes into cell 1

// 1 ask, 2 take, 3 no room, 4 no room but usable now (items 20, 21, 23).
// Clears kPickupWithoutAsking from flags, and sets kPickupAccepted when the
// item is taken without a question.
std::uint32_t item_pickup_fits(std::uint32_t capacity, const ItemWork& items, std::uint32_t id,
                               std::uint32_t& flags);

// One step of the pickup of item id (state 0..5; answer: the chosen line +
// 100, -1 not answered yet; quiet: no message may be shown now). Throws
// "invalid original pickup state" before changing anything for an id not
// 1..155, a player or game mode above 3, a state above 5 or an answer
// outside -1..101. The take does not re-pack the bank.
PickupResult item_pickup(ItemWork& items, std::uint32_t id, std::uint32_t& flags, std::uint32_t stage,
                         std::uint32_t room, std::uint32_t state, std::int32_t answer, bool quiet);

}  // namespace orvek
