#pragma once
// The typewriter save and load screen.
//
// Stand-in: saving and loading games come with the saves subsystem. Until
// then the screen stays closed: no request opens it, and a save request that
// would have opened it is noted for the report at exit.
#include <cstdint>

#include "assets/not_built_set.h"

namespace orvek {

struct TypewriterScreenState {
  std::uint8_t open = 0;
  std::int32_t mode = 0;      // 0 save, 1 load
  std::int32_t cursor = -1;
  std::int32_t slot_count = 6;
  NotBuiltSet not_built;
};

// Opens a pending typewriter screen; none opens yet. A save request (a game
// runs and the save bit was set the tick before and is clear now) notes
// "typewriter_open_pending".
void typewriter_open_pending(TypewriterScreenState& screen, bool game_running, bool save_bit_now,
                             bool save_bit_before);
void typewriter_tick(TypewriterScreenState& screen, std::uint32_t input_a, std::uint32_t input_b, bool save_allowed);
void typewriter_step(TypewriterScreenState& screen);

}  // namespace orvek
