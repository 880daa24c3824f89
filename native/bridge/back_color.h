#pragma once
// The back colour: the colour a frame is cleared with before anything is drawn.
// One process-wide 0xAARRGGBB word, as the console game kept it, whose alpha
// uses the console's scale (128 is opaque). Room events pick it from the
// background tables, the host and the screens set it; the scene build, the
// door transition and the death scene clear their pictures with it.
#include <cstdint>

namespace orvek {

std::uint32_t back_color();
void set_back_color(std::uint32_t color);

// A colour of console alpha with its alpha widened to 8 bits: 128 or more
// becomes 255, anything less (a * 255 + 64) >> 7; the colour bits stay.
constexpr std::uint32_t widen_console_alpha(std::uint32_t color) {
  const std::uint32_t a = color >> 24;
  const std::uint32_t wide = a >= 128 ? 255 : (a * 255 + 64) >> 7;
  return wide << 24 | (color & 0x00FFFFFFu);
}

// The back colour with its alpha widened to 8 bits.
inline std::uint32_t back_color_argb() { return widen_console_alpha(back_color()); }

}  // namespace orvek
