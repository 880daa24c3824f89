#pragma once
// The wind of the weather effects: one global record that the rain effect
// drives and that rain, snow, spark streaks, light channels and the room
// objects whose materials follow the wind read.
//
// Stand-in: the record stays zero until the weather effects write it.
#include <cstdint>

namespace orvek {

struct EffectWind {
  float strength = 0;               // world units per frame
  float last_strength = 0;          // of the previous frame
  std::int32_t direction = 0;       // angle units; the wind carries along (-sin, 0, -cos)
  std::int32_t last_direction = 0;
  std::int32_t flash = 0;           // fifth word: lightning brightness 0..255
};

// The process-wide wind record.
EffectWind& effect_wind_state();

}  // namespace orvek
