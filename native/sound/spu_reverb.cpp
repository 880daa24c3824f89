#include "sound/spu_reverb.h"

#include <stdexcept>

namespace orvek {

void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool) {
  if (mode >= kReverbModes) throw std::runtime_error("SPU reverb mode outside libsd table");
  unit.mode = mode;
  unit.depth = depth;
}

}  // namespace orvek
