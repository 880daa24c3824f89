#pragma once
// The bridge's back-colour rule: the colour a room cut or an event camera
// clears the frame with, from the console game's background tables.
//
// Stand-in: the tables come with the event camera part of the bridge. Until
// then every cut answers the room's default colour, as the rule does for a
// cut its tables do not list, and "back_color_rule: not built yet" is
// reported to the World.
#include <cstdint>

namespace orvek {

class World;

struct BackColorQuery {
  std::int32_t stage = 0;       // the interpreter's values 0, 1 and 21
  std::int32_t room = 0;
  std::int32_t value21 = 0;
  std::int32_t number = 0;      // the cut, or the event camera when `event`
  bool event = false;
  std::uint32_t default_colour = 0;
  std::uint32_t key_colour = 0;
  std::uint32_t ev_word9 = 0;   // words 9 and 12 of event flag bank 1
  std::uint32_t ev_word12 = 0;
};

// The 0xAARRGGBB back colour of the query.
std::uint32_t back_color_rule(World& world, const BackColorQuery& query);

}  // namespace orvek
