#include "session/typewriter.h"

namespace orvek {

void typewriter_open_pending(TypewriterScreenState& screen, bool game_running, bool save_bit_now,
                             bool save_bit_before) {
  if (game_running && !save_bit_now && save_bit_before) screen.not_built.note("typewriter_open_pending");
}
void typewriter_tick(TypewriterScreenState&, std::uint32_t, std::uint32_t, bool) {}
void typewriter_step(TypewriterScreenState&) {}

std::uint32_t typewriter_message_no(const TypewriterScreenState&) { return 0; }

std::string typewriter_phase_text(std::uint32_t) { return {}; }

}  // namespace orvek
