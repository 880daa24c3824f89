#pragma once
// The wind of the weather effects: one process-wide record that the wind and
// lightning effects write and that rain, snow, spark streaks, light channels
// and the room objects whose materials follow the wind read. All zero at
// program start; the record stays calm until a weather effect runs.
#include <cstdint>

namespace orvek {

struct EffectWind {
  float strength = 0;                 // world units per frame
  float last_strength = 0;            // the strength of the previous frame
  std::int32_t direction = 0;         // what the wind carries moves by (-sin, 0, -cos) of it
  std::int32_t last_direction = 0;
  std::int32_t flash = 0;             // lightning brightness 0..255

  // The byte the wind materials take: the low byte of the flash word.
  std::uint8_t material_byte() const { return static_cast<std::uint8_t>(flash & 0xFF); }
};

// The process-wide wind record.
EffectWind& effect_wind_state();

}  // namespace orvek
