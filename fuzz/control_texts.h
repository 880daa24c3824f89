/*
 * Sorts error messages into expected and unexpected: interpreter_text accepts one that equals a
 * listed text or begins with a listed prefix. The control-line target aborts on any other message
 * from a directly run line, and calls starts_with itself to check reading errors.
 */
#pragma once
// The error texts the control-line interpreter may throw, for the fuzz
// targets that feed it arbitrary lines: anything else is a fault.
#include <array>
#include <string_view>

namespace control_fuzz {

// substr clamps to the end of the text, so a text shorter than head compares unequal instead of
// throwing.
inline bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

inline bool interpreter_text(std::string_view what) {
  constexpr std::array<std::string_view, 20> exact = {
      "keys duration needs --control",
      "invalid stoul argument",
      "stoul argument out of range",
      "invalid replay position",
      "diagnostic NPC door order unavailable",
      "invalid diagnostic Player 2 position",
      "player2_damage expects positive damage in a loaded room",
      "start with --player2 local or npc before switching mode",
      "invalid debug selection",
      "dump needs a name and --control",
      "run on|off|auto [dist] needs --control",
      "fire 1..8 [low] needs --control",
      "autodump needs --control",
      "draw_flags needs two 32-bit masks in a loaded room",
      "goto needs x z",
      "face needs x z",
      "route needs x z",
      "Player 2 mode expects off, local or npc",
      "selection is unavailable",
      "cannot write state output",
  };
  for (const std::string_view e : exact)
    if (what == e) return true;
  // The count must match the entries: a spare element would be an empty view, and an empty prefix
  // matches every text.
  constexpr std::array<std::string_view, 9> prefixes = {
      "unknown replay action: ", "unknown replay key: ", "unknown Player 2 key: ", "sdl_key: unknown scancode ",
      "unknown debug action: ", "unavailable debug value for ", "goto: unknown option ", "face: unknown option ",
      "route: unknown option "};
  for (const std::string_view p : prefixes)
    if (starts_with(what, p)) return true;
  return false;
}

}  // namespace control_fuzz
