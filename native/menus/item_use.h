#pragma once
// Using the item of a bag cell (ItemUse) and the recovery items (item_heal):
// what the item's class does, the message number the caller shows, and the
// item consumed when it was used up. Both work on the current bank and show
// nothing themselves.
#include <array>
#include <cstdint>

#include "menus/item_operations.h"
#include "menus/item_work.h"

namespace orvek {

// The use flags a caller keeps.
inline constexpr std::uint32_t kUsedAtInteraction = 0x0200;
inline constexpr std::uint32_t kItemWasUsed = 0x0400;

// What a recovery item did.
struct HealResult {
  std::uint8_t applied = 0;
  std::uint32_t message = 0;  // system message, 0 none
  std::uint32_t effect = 0;   // 64 healed, 128 cured
  std::uint32_t condition = 0;
};

inline constexpr std::uint32_t kHealEffect = 64;
inline constexpr std::uint32_t kCureEffect = 128;

// Recovery item `id` (20..29) on the record: hp raised or filled up to the
// ceiling (320 in game mode 2, else 160), the curable status cleared; an
// id outside 20..29 does nothing. quiet suppresses the messages.
HealResult item_heal(ItemWork& items, std::uint32_t id, std::uint32_t condition, bool quiet);

// Uses the item of cell 1..11 of the current bank, with the four items an
// interaction asks for (none: a use from the bag). Throws "invalid original
// ItemUse slot" before changing anything for a player above 3, another cell,
// an empty cell or an id above 155, or a condition above 4.
UseResult ItemUse(ItemWork& items, std::uint32_t cell, const std::array<std::uint32_t, 4>* interaction,
                  std::uint32_t& use_flags, std::uint32_t stage, std::uint32_t room, std::uint32_t condition,
                  bool quiet);

}  // namespace orvek
