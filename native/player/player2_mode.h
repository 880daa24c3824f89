#pragma once
// The second player's mode as the command line names it.
#include <cstdint>
#include <string_view>

namespace orvek {

inline constexpr std::int32_t kPlayer2Off = 0;
inline constexpr std::int32_t kPlayer2Local = 1;
inline constexpr std::int32_t kPlayer2Npc = 2;

// "off" 0, "local" 1, "npc" 2 (case-sensitive); any other text throws
// "Player 2 mode expects off, local or npc".
std::int32_t parse_player2_mode(std::string_view text);

}  // namespace orvek
