#pragma once
// Switching the game record to another character.
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

// Makes `character` (0..3) the current player of the game record. A character
// outside the player table throws "gkPlayerChangeSet target outside the
// original player table". Stand-in: saving and restoring each character's HP,
// status and weapon come with the item rules; until then only the current
// player changes.
void gkPlayerChangeSet(ItemWork& items, std::uint32_t character, std::uint32_t status_word);

}  // namespace orvek
