#pragma once
// The small steps the enemy families beyond the first share, each reporting
// the family's own text through the family's own reporter: a random fraction,
// random numbers, reading and writing the player, the bound module table's
// slots, the modes and state counters and the 16-bit angle arithmetic. A
// family's support header names its texts once and forwards to these.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "bridge/enemy_services.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_report.h"

namespace family_steps {

using Reporter = void (*)(const ORVEK_ENEMY_WORK*, const char*);

// The largest float below 1: a fraction of a value close to 2^31 would
// otherwise round to 1.
inline constexpr float kBelowOne = 0x1.fffffep-1f;

// The texts a family reports for the steps below.
struct FamilyTexts {
  Reporter report;
  const char* random;        // no random slot
  const char* player;        // no player read, or it failed
  const char* player_write;  // no player write
};

// u = njRandom / 2^31 in [0, 1); false after the family's text.
inline bool draw(ORVEK_ENEMY_WORK* w, float& u, const FamilyTexts& t) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    t.report(w, t.random);
    return false;
  }
  u = std::min(static_cast<float>(static_cast<double>(random()) / 2147483648.0), kBelowOne);
  return true;
}

// The next random number: the work's slot 1, else the console generator.
inline std::int32_t rnd(ORVEK_ENEMY_WORK* w) {
  if (const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random)) return random();
  return orvek::console_rand();
}
// r mod n of a fresh draw (a negative answer of the slot is taken as its
// magnitude's remainder, so the result stays in 0 .. n - 1).
inline std::int32_t rnd_mod(ORVEK_ENEMY_WORK* w, std::int32_t n) {
  const std::int64_t r = rnd(w);
  const std::int64_t m = r % n;
  return static_cast<std::int32_t>(m < 0 ? m + n : m);
}

inline bool read_player(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p, const FamilyTexts& t) {
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  if (!get || !get(&p)) {
    t.report(w, t.player);
    return false;
  }
  return true;
}

inline void write_player(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p, const FamilyTexts& t) {
  if (const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set))
    set(&p);
  else
    t.report(w, t.player_write);
}

// Slot n of a bound module table, or null.
template <typename F, typename Table>
F module_slot(const Table* table, int n) {
  return table ? reinterpret_cast<F>(table->slot[n]) : nullptr;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

inline std::int32_t add_angle(std::int32_t a, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + d));
}
inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// A state counter: true on the tick it runs out (it was 0 before the step).
inline bool count_down(std::int32_t& ct) {
  const bool out = ct == 0;
  ct = wrap32(std::int64_t{ct} - 1);
  return out;
}

inline std::int32_t s16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xffff)); }
inline float sin_a(std::int32_t a) { return orvek::angle_sin(static_cast<orvek::Angle>(a)); }
inline float cos_a(std::int32_t a) { return orvek::angle_cos(static_cast<orvek::Angle>(a)); }
inline float hdist(float x1, float z1, float x2, float z2) { return std::hypot(x1 - x2, z1 - z2); }

}  // namespace family_steps
