#pragma once
// The wind of the weather effects: one process-wide record that the rain
// effect drives and that rain, snow, spark streaks, light channels and the
// room objects whose materials follow the wind read. Its fifth word is the
// wind strength; the low byte of that word is what wind materials copy into
// their alpha bytes.
//
// Stand-in: the record stays zero until the weather effects write it.
#include <array>
#include <cstdint>

namespace orvek {

struct EffectWind {
  std::array<std::uint32_t, 8> words{};

  std::uint32_t strength() const { return words[4]; }
  // The byte the wind materials take: the low byte of the strength word.
  std::uint8_t material_byte() const { return static_cast<std::uint8_t>(words[4] & 0xFFu); }
};

// The process-wide wind record.
EffectWind& effect_wind_state();

}  // namespace orvek
