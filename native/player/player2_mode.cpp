/*
 * Turns the mode word into its constant by exact comparison and throws on any other text.
 */
#include "player/player2_mode.h"

#include <stdexcept>

namespace orvek {

std::int32_t parse_player2_mode(std::string_view text) {
  if (text == "off") return kPlayer2Off;
  if (text == "local") return kPlayer2Local;
  if (text == "npc") return kPlayer2Npc;
  throw std::runtime_error("Player 2 mode expects off, local or npc");
}

}  // namespace orvek
