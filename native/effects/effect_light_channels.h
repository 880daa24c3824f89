#pragma once
// The animation channels and random modulation of the room lights: the
// lightning flash (7), a turning direction (8, 9), two flickers (10, 11) and
// a blink (12), and the wobble of spread modes 1 to 6. The world's light pass
// hands each light's words to them every frame.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

// What a channel keeps from frame to frame.
struct EffectLightChannel {
  std::int32_t state = 0;
  std::int32_t counter = 0;
  NJS_VECTOR value{};                 // the flickering colour
  std::int32_t ax = 0, ay = 0, az = 0;  // the turning direction's angles
};

// Spread mode `mode` (1..6) of `base` into `out` by the sine of the cursor,
// which advances by `step`; nothing when not enabled, out = base for other
// modes.
void effect_random_offset(std::int32_t mode, std::int32_t step, std::uint32_t& cursor, const NJS_VECTOR& base,
                          NJS_VECTOR& out, bool enabled);

// One frame of channel `channel` with its amount, the base colour and the
// lightning flash (0..255): the colour into `out` and, for 8 and 9, the
// direction. False, with nothing changed, for channels other than 7 to 12.
bool effect_animate_channel(std::int32_t channel, std::int32_t amount, const NJS_VECTOR& base, std::int32_t flash,
                            EffectLightChannel& state, NJS_VECTOR& out, NJS_VECTOR& direction);

}  // namespace orvek
