#pragma once
// The labels of the title menu's OPTION screen (title_options.cpp).
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

// round(value x 100) in decimal and " %": 0.25 gives "25 %".
std::string percent_label(float value);
// "16:9 (widescreen)" or "4:3 (original)".
std::string widescreen_label(bool widescreen);
// "Stereo" or "Mono".
std::string sound_mode_label(std::uint32_t mode);
// The label of OPTION row 0..33; empty outside.
std::string_view option_row_label(std::int32_t row);

}  // namespace orvek
