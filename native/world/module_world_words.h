#pragma once
// Words of the world that only the enemy modules' services read and write:
// the pt_flg flag word, the shared value pair the host copies when its flag
// is raised, the player's step vector, action word, word pair, selected model
// and pending request, as the console player and system records held them.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct ModuleWorldWords {
  std::uint32_t pt_flg = 0;               // the flag word of index 2 of the module flag tables
  float shared_float = 0;                 // copied by the host while shared_float_changed is set
  std::uint8_t shared_float_changed = 0;  // the host clears it after copying
  std::int32_t shared_int = 0;
  NJS_VECTOR player_step{};               // the player's step vector
  std::int32_t player_action_word = 0;
  std::uint8_t player_action_valid = 0;   // player_action_word holds a value
  std::int32_t player_word_pair[2] = {};  // the second is the player's facing word
  std::int32_t player_model_number = 0;   // the player's selected model (0 the main model)
  std::int32_t player_request_word = 0;
  std::uint8_t player_request_flag = 0;   // player_request_word is new
};

}  // namespace orvek
