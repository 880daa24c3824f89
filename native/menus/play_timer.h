#pragma once
// The countdown of an event deadline near the top of the screen while a timed
// event runs: minutes, an apostrophe, seconds, a double quote and hundredths
// in 28 x 28 glyphs at y 76, red below the event's red limit, else green.
#include <cstdint>

namespace orvek {

class EventVm;
class MenuResources;
struct MenuCanvas;

inline constexpr std::uint32_t kTimerRed = 0xFFFF2020u;
inline constexpr std::uint32_t kTimerGreen = 0xFF20FF20u;

// Draws the countdown when EventVm::deadline_visible, else nothing.
void draw_play_timer(const MenuResources& resources, MenuCanvas& canvas, const EventVm& events);
// The countdown of n sixtieths of a second in the colour, whatever the event
// machine shows.
void draw_countdown(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, std::uint32_t colour);

}  // namespace orvek
