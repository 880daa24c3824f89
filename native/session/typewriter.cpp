#include "session/typewriter.h"

namespace orvek {

void typewriter_open_pending(TypewriterScreenState&, bool, bool, bool) {}
void typewriter_tick(TypewriterScreenState&, std::uint32_t, std::uint32_t, bool) {}
void typewriter_step(TypewriterScreenState&) {}

}  // namespace orvek
