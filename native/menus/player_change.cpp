/*
 * Changes the current player number, after a check that leaves the record untouched on failure.
 */
#include "menus/player_change.h"

#include <stdexcept>

namespace orvek {

void gkPlayerChangeSet(ItemWork& items, std::uint32_t character, std::uint32_t) {
  if (character > 3) throw std::runtime_error("gkPlayerChangeSet target outside the original player table");
  items.player = character;
}

}  // namespace orvek
