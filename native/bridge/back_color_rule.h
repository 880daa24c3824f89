#pragma once
// The bridge's back-colour rule: the colour a room cut or an event camera
// clears the frame with, from the console game's background tables (one for
// room cuts, one for event cameras, each listed per stage 0 to 9).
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

// The back colour of the first row of the stage's list (the event table when
// `event`, else the cut table) with the room, value 21 and number: colour A,
// or colour B as the row's selector reads the event flags (297, 410, and for
// the cut table's selector 3 the flags 292 and 291 through the next row).
// A key the list does not hold answers the default colour. Throws
// "background stage outside original table" for a stage above 9 and the
// selector texts for rows the rule cannot read.
std::uint32_t gkChangeBackColorEvt(std::int32_t stage, std::int32_t room, std::int32_t value21, std::int32_t number,
                                   bool event, std::uint32_t default_colour, std::uint32_t key_colour,
                                   std::uint32_t ev_word9, std::uint32_t ev_word12);

// gkChangeBackColorEvt with the query's values.
std::uint32_t back_color_rule(World& world, const BackColorQuery& query);

}  // namespace orvek
