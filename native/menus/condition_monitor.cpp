/*
 * Steps a heart trace that grows, fades and restarts, and the coloured bands that replace it for a
 * moment. set_level and flash pick a level and call restart; step then runs once per tick. While a
 * band runs, step draws only the band and holds the trace still; at its end restart prepares a
 * fresh trace for the next tick. Otherwise advance lengthens one segment, fade dims the finished
 * joints and emit_trace turns the segment arrays into quads. Trace and bands share the bits of
 * `flags`.
 */
#include "menus/condition_monitor.h"

namespace orvek {

namespace {

// The targets are right ends measured from the picture's left, not widths: with 34 and 89 the
// second segment covers 34 to 89, 55 texels.
struct MonitorLevelLook {
  std::uint32_t right_offset;
  std::array<float, 4> targets;
  std::uint32_t inner_left_offset;  // segments 1..3
  float u, v;                       // the trace picture's top-left texel
};

constexpr std::array<MonitorLevelLook, 5> kMonitorLevels{{
    {0xFF80FF80u, {34, 89, 144, 216}, 0xFF00FF00u, 0, 296},
    {0x00ADAD00u, {34, 89, 144, 216}, 0, 0, 368},
    {0x00D64200u, {23, 82, 141, 216}, 0, 0, 440},
    {0x00AD0000u, {34, 74, 118, 216}, 0, 216, 368},
    {0x00BD008Cu, {23, 113, 183, 216}, 0, 216, 440},
}};

constexpr float kMonitorTexture = 512;  // the menu texture addressed in 1/512
constexpr float kMonitorHeight = 72;
constexpr float kMonitorWidth = 216;

const MonitorLevelLook& monitor_look(std::int32_t level) {
  return kMonitorLevels[level >= 0 && level <= 4 ? level : 0];
}

// Alpha down by 8, never below 0.
std::uint32_t monitor_fade_alpha(std::uint32_t colour) {
  const std::uint32_t alpha = colour >> 24;
  return (alpha > 8 ? alpha - 8 : 0) << 24 | (colour & 0xFFFFFFu);
}

MonitorQuad monitor_band_quad(float left, float top, float right, float bottom, float u0, float u1, float v0,
                              float v1, float depth) {
  MonitorQuad q;
  q[0] = {left, top, u0, v0, 0, 0, depth};
  q[1] = {right, top, u1, v0, 0, 0, depth};
  q[2] = {left, bottom, u0, v1, 0, 0, depth};
  q[3] = {right, bottom, u1, v1, 0, 0, depth};
  return q;
}

// The leading edge runs first; the trailing one starts once the leading one
// is past `start_at`; the band ends once the trailing edge has reached `span`.
bool monitor_band_edges(std::array<float, 2>& edges, std::uint32_t& flags, float span, float start_at) {
  // With span 216 and start_at 54 the leading edge goes 16, 32, 48, 64; the fourth call passes 54
  // and moves the trailing edge in that same call. The trailing edge overshoots to 224 on call 17,
  // and call 18 returns true.
  if (edges[0] < span) {
    edges[0] += 16;
    if (edges[0] > start_at) flags |= kMonitorSecondHalf;
  }
  if (!(flags & kMonitorSecondHalf)) return false;
  if (edges[1] < span) {
    edges[1] += 16;
    return false;
  }
  return true;
}

}  // namespace

void ConditionMonitor::set_level(std::int32_t new_level) {
  level = new_level;
  // restart leaves band_flags alone, so a running band has to be stopped here.
  band_flags = 0;
  started = 1;
  quads.clear();
  restart();
}

void ConditionMonitor::flash(std::int32_t new_level, std::uint32_t effect) {
  if (!started) {
    started = 1;
    quads.clear();
  }
  level = new_level;
  restart();
  // Has to follow restart, which sets flags to 1 and would wipe these bits. If both are given only
  // the heal sweep is shown, since the restart at its end drops the cure bit.
  flags |= effect & (kMonitorHealed | kMonitorCured);
  band_flags |= kMonitorBandRunning;
}

void ConditionMonitor::restart() {
  const MonitorLevelLook& look = monitor_look(level);
  for (int i = 0; i < kMonitorSegments; ++i) {
    start[i] = end[i] = 0;
    target[i] = i < 4 ? look.targets[i] : 0;
    texture_left[i] = texture_right[i] = 0;
    left_colour[i] = right_colour[i] = 0xFFFFFFFFu;
    left_offset[i] = i >= 1 && i <= 3 ? look.inner_left_offset : 0;
    right_offset[i] = look.right_offset;
  }
  heal_edges = {};
  cure_edges = {};
  flags = 1;
  done = 1;
}

void ConditionMonitor::step(float x, float y) {
  if (!started) return;
  quads.clear();
  if (band_flags & kMonitorBandRunning) {
    bool ended = true;  // a band without an effect ends at once
    if (flags & kMonitorHealed)
      ended = draw_heal_sweep(x + 176, y + 134);
    else if (flags & kMonitorCured)
      ended = draw_cure_band(x + 176, y + 206);
    if (ended) {
      band_flags &= ~kMonitorBandRunning;
      restart();
    }
    return;
  }
  advance();
  const MonitorLevelLook& look = monitor_look(level);
  emit_trace(x + 176, y + 134, look.u, look.v);
}

void ConditionMonitor::advance() {
  for (int k = 0; k < 4; ++k) {
    if (!(flags & (1u << k))) continue;
    if (end[k] < target[k]) {
      end[k] += 4;
      texture_right[k] = static_cast<std::int16_t>(texture_right[k] + 4);
    }
    // Steps of 4 can overshoot, so the end is clamped: for target 34 the ninth tick reaches 36 and
    // is set back to 34.
    if (end[k] > target[k] - 1) {
      end[k] = target[k];
      texture_right[k] = static_cast<std::int16_t>(target[k]);
      start[k + 1] = end[k + 1] = target[k];
      texture_left[k + 1] = texture_right[k + 1] = static_cast<std::int16_t>(target[k]);
      flags = (flags & ~(1u << k)) | (1u << (k + 1));
      done |= 1u << (k + 1);
    }
    // Without this the loop would go on to the bit just set and grow the next segment in the same
    // tick.
    break;
  }
  if (fade()) restart();
}

// Segment k's right side and segment k + 1's left side fade together, so alpha stays equal across
// the joint. It runs 255, 247 and so on to 7, then 0: the last joint is gone after 32 ticks, which
// makes advance restart the trace.
bool ConditionMonitor::fade() {
  if (done & 1u) left_colour[0] = monitor_fade_alpha(left_colour[0]);
  for (int k = 0; k < 4; ++k) {
    if (!(done & (1u << (k + 1)))) continue;
    right_colour[k] = monitor_fade_alpha(right_colour[k]);
    left_colour[k + 1] = monitor_fade_alpha(left_colour[k + 1]);
  }
  if ((right_colour[3] >> 24) == 0) flags |= kMonitorFadedOut;
  return (flags & kMonitorFadedOut) != 0;
}

void ConditionMonitor::emit_trace(float x, float y, float u, float v) {
  const float v0 = v / kMonitorTexture, v1 = (v + kMonitorHeight) / kMonitorTexture;
  for (int i = 0; i < kMonitorSegments; ++i) {
    const float ul = (u + texture_left[i]) / kMonitorTexture, ur = (u + texture_right[i]) / kMonitorTexture;
    const float l = x + start[i], r = x + end[i];
    MonitorQuad q;
    q[0] = {l, y, ul, v0, left_colour[i], left_offset[i], 0.1f};
    q[1] = {r, y, ur, v0, right_colour[i], right_offset[i], 0.1f};
    q[2] = {l, y + kMonitorHeight, ul, v1, left_colour[i], left_offset[i], 0.1f};
    q[3] = {r, y + kMonitorHeight, ur, v1, right_colour[i], right_offset[i], 0.1f};
    quads.push_back(q);
  }
}


bool ConditionMonitor::draw_heal_sweep(float x, float y) {
  const bool ended = monitor_band_edges(heal_edges, flags, kMonitorWidth, 54);
  MonitorQuad q = monitor_band_quad(x + heal_edges[1], y, x + heal_edges[0], y + kMonitorHeight, 0.84375f,
                                    0.845703f, 0.8125f, 0.814453f, 0.2f);
  q[1].colour = q[1].offset = q[3].colour = q[3].offset = 0xFF00FF00u;
  quads.push_back(q);
  if (ended) flags &= ~(kMonitorHealed | kMonitorSecondHalf);
  return ended;
}

bool ConditionMonitor::draw_cure_band(float x, float y) {
  const bool ended = monitor_band_edges(cure_edges, flags, kMonitorHeight, 32);
  // y is the foot of the trace picture (206 = 134 + 72). The edges are subtracted from it, so the
  // leading edge is the band's top side and the band rises.
  MonitorQuad q = monitor_band_quad(x, y - cure_edges[0], x + kMonitorWidth, y - cure_edges[1], 0.564453f,
                                    0.574219f, 0.3125f, 0.316406f, 0.2f);
  q[0].colour = q[1].colour = 0xFF0000FFu;
  q[0].offset = q[1].offset = 0x000000FFu;
  q[2].colour = q[3].colour = 0x800000FFu;
  quads.push_back(q);
  if (ended) flags &= ~(kMonitorCured | kMonitorSecondHalf);
  return ended;
}

}  // namespace orvek
