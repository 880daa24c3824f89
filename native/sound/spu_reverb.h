#pragma once
// The reverb unit of each sound-processor core, fed by the voices routed to
// reverb and added to the dry mix by the mixer.
//
// Stand-in: the reverb's work area and filters come with the reverb. Until
// then a unit keeps its mode and output depth and sounds silent; a unit that
// is fed a signal notes "spu_reverb_process: not built yet" once. Voices of
// the sample data are routed dry.
#include <cstdint>
#include <utility>

namespace orvek {

inline constexpr std::uint32_t kReverbModes = 10;

struct ReverbUnit {
  std::uint32_t mode = 0;
  std::int16_t depth = 0;
  bool fed = false;  // a signal reached the unit
};

// Sets the unit's mode 0..9 and depth; `clear` empties the work area.
// Throws "SPU reverb mode outside libsd table" for a mode above 9, before
// changing anything.
void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool clear);

// One output frame: the unit's contribution to the left and right sums.
inline std::pair<std::int32_t, std::int32_t> spu_reverb_process(ReverbUnit& unit, std::int32_t left_in,
                                                                std::int32_t right_in) {
  if (((left_in | right_in) & 0xFFFF) != 0) unit.fed = true;
  return {0, 0};
}

}  // namespace orvek
