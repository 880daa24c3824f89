// Where a sound is heard from: pan and level from the direction and the
// distance between the listener and the source, by the console game's tables.
#include <algorithm>
#include <array>
#include <cmath>

#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::size_t kPositionalDirections = 72;  // 5 degrees each
constexpr std::size_t kPositionalDistances = 510;  // one a world unit

// PanTbl: 0 ahead, -32 at the left, 0 behind, +32 at the right.
constexpr std::array<std::int8_t, kPositionalDirections> positional_pan_table() {
  std::array<std::int8_t, kPositionalDirections> t{};
  for (std::size_t k = 0; k < kPositionalDirections; ++k) {
    const int i = static_cast<int>(k);
    t[k] = static_cast<std::int8_t>(k <= 16 ? -2 * i : k <= 33 ? -2 * (33 - i) : k <= 50 ? 2 * (i - 34) : k <= 67 ? 2 * (67 - i) : 0);
  }
  return t;
}

// AngleLevelTbl: sounds behind the listener are up to 38 steps quieter.
constexpr std::array<std::int8_t, kPositionalDirections> positional_angle_table() {
  std::array<std::int8_t, kPositionalDirections> t{};
  for (std::size_t k = 0; k < kPositionalDirections; ++k) {
    const int i = static_cast<int>(k);
    t[k] = static_cast<std::int8_t>(k <= 14 ? 0 : k <= 33 ? -2 * (i - 14) : k <= 52 ? -2 * (53 - i) : 0);
  }
  return t;
}

// DistanceLevelTbl: 0 for 30 units, then a step every 5 units, except that
// the steps -1, -16, -17, -32, -33, -48, -49, -64 and -65 last 10 units.
constexpr std::array<std::int8_t, kPositionalDistances> positional_distance_table() {
  std::array<std::int8_t, kPositionalDistances> t{};
  std::size_t at = 30;
  for (int level = -1; at < kPositionalDistances; --level) {
    const int magnitude = -level;
    const bool long_step = magnitude == 1 || (magnitude >= 16 && magnitude <= 65 && (magnitude % 16 == 0 || magnitude % 16 == 1));
    for (std::size_t n = 0; n < (long_step ? 10u : 5u) && at < kPositionalDistances; ++n) t[at++] = static_cast<std::int8_t>(level);
  }
  return t;
}

constexpr std::array<std::int8_t, kPositionalDirections> kPanTbl = positional_pan_table();
constexpr std::array<std::int8_t, kPositionalDirections> kAngleLevelTbl = positional_angle_table();
constexpr std::array<std::int8_t, kPositionalDistances> kDistanceLevelTbl = positional_distance_table();
static_assert(kDistanceLevelTbl[509] == -87);
static_assert(kDistanceLevelTbl[39] == -1 && kDistanceLevelTbl[40] == -2);

}  // namespace

SoundPlacement sound_position_level(const GameSound& sound, const NJS_VECTOR& p, bool without_depth) {
  const SoundListener& l = sound.listener;
  const float dx = l.eye_x - p.x, dy = l.eye_y - p.y, dz = l.eye_z - p.z;
  SoundPlacement out;
  out.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A place that is not a number (an event's raw operand bytes can make one)
  // is heard from straight ahead, at the end of the distance table.
  const float angle = std::atan2(dx, dz) * -10430.380859375f;
  const std::int32_t direction = std::isnan(angle) ? 0 : static_cast<std::int32_t>(angle);
  const std::int32_t turn = (static_cast<std::int32_t>(l.camera_angle & 0xFFFF) - direction) & 0xFFFF;
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(static_cast<float>(turn) * 0.0054931640625f / 5.0f),
                                              kPositionalDirections - 1);
  out.pan = kPanTbl[k];
  const float whole = std::trunc(out.distance);
  const std::size_t d = whole >= 509.0f || !(whole >= 0.0f) ? kPositionalDistances - 1 : static_cast<std::size_t>(whole);
  out.level = kAngleLevelTbl[k] + kDistanceLevelTbl[d];
  if (!without_depth) out.level -= sound.room_reverb_depth / 12;
  return out;
}

}  // namespace orvek
