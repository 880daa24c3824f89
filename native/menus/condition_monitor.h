#pragma once
// The status screen's heart trace: a line drawn left to right in four growing
// segments, tinted by the player's condition, fading from its left end until
// it has vanished and then starting again. Using a recovery item first
// flashes a band over it: a green sweep after healing, a blue rising band
// after a cure. The widget holds its state, steps once per tick and leaves
// this tick's quads (at most five, in a reused list) for the screen to draw on
// the menu texture.
#include <array>
#include <cstdint>
#include <vector>

#include "menus/menu_canvas.h"

namespace orvek {

inline constexpr int kMonitorSegments = 5;
// Bits of ConditionMonitor::flags besides the growing segment (0x1..0x10).
inline constexpr std::uint32_t kMonitorSecondHalf = 0x02;  // a band's second edge runs
inline constexpr std::uint32_t kMonitorFadedOut = 0x20;
inline constexpr std::uint32_t kMonitorHealed = 0x40;
inline constexpr std::uint32_t kMonitorCured = 0x80;
// Bit of ConditionMonitor::band_flags.
inline constexpr std::uint32_t kMonitorBandRunning = 0x20;

using MonitorQuad = std::array<QuadVertex, 4>;  // top-left, top-right, bottom-left, bottom-right

struct ConditionMonitor {
  // The segments, grouped by kind.
  std::array<float, kMonitorSegments> start{}, end{}, target{};
  std::array<std::int16_t, kMonitorSegments> texture_left{}, texture_right{};  // texels past the picture's left
  std::array<std::uint32_t, kMonitorSegments> left_colour{}, right_colour{};
  std::array<std::uint32_t, kMonitorSegments> left_offset{}, right_offset{};
  std::array<float, 2> heal_edges{};  // leading, trailing
  std::array<float, 2> cure_edges{};
  std::uint32_t flags = 0;
  std::uint32_t done = 0;  // bit 0 a restart, bit k + 1 segment k reached its target
  std::int32_t level = 0;  // 0..4, any other value drawn as 0
  std::uint32_t band_flags = 0;
  std::uint32_t started = 0;
  std::vector<MonitorQuad> quads;

  ConditionMonitor() { quads.reserve(kMonitorSegments); }

  // A new level: any band stops and the trace starts again.
  void set_level(std::int32_t new_level);
  // The band of a recovery item's effect (64 healed, 128 cured) over a fresh
  // trace at `new_level`.
  void flash(std::int32_t new_level, std::uint32_t effect);
  // One tick at the screen offset (x, y): this tick's quads.
  void step(float x, float y);
  // A band runs: the screen keeps the level until it ends.
  bool busy() const { return (band_flags & kMonitorBandRunning) != 0; }

  void restart();

 private:
  void advance();
  bool fade();
  void emit_trace(float x, float y, float u, float v);
  bool draw_heal_sweep(float x, float y);
  bool draw_cure_band(float x, float y);
};

}  // namespace orvek
