#pragma once
// The typewriter save and load screen.
//
// Stand-in: saving and loading games come with the saves subsystem. Until
// then the screen stays closed: no request opens it, and a save request that
// would have opened it is noted for the report at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/not_built_set.h"

namespace orvek {

// One save slot as the screen lists it.
struct TypewriterSlot {
  std::uint32_t number = 0;
  bool exists = false;
  std::uint32_t play_time = 0;
  std::uint32_t save_room = 0;
  bool damaged = false;
};

struct TypewriterScreenState {
  std::uint8_t open = 0;
  std::int32_t mode = 0;      // 0 save, 1 load
  std::int32_t cursor = -1;
  std::int32_t slot_count = 6;
  std::int32_t phase = 0;     // 0 files .. 8 special save
  std::uint32_t selection = 0;
  std::vector<TypewriterSlot> slots;  // empty until the save slots are read
  NotBuiltSet not_built;
};

// The message number the screen shows in its phase, 0 for none: none yet.
std::uint32_t typewriter_message_no(const TypewriterScreenState& screen);
// The screen's own text for message n where it replaces the message table's;
// empty for the others (all of them until the screen's texts exist).
std::string typewriter_phase_text(std::uint32_t n);

// Opens a pending typewriter screen; none opens yet. A save request (a game
// runs and the save bit was set the tick before and is clear now) notes
// "typewriter_open_pending".
void typewriter_open_pending(TypewriterScreenState& screen, bool game_running, bool save_bit_now,
                             bool save_bit_before);
void typewriter_tick(TypewriterScreenState& screen, std::uint32_t input_a, std::uint32_t input_b, bool save_allowed);
void typewriter_step(TypewriterScreenState& screen);

}  // namespace orvek
