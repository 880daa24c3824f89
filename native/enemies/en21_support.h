#pragma once
// The small steps the parts of family 21 share: its record, its module
// slots, random numbers, joints and the player, each reporting the family's
// text.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/console_rand.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en21.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en21 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::add_angle;
using family_steps::cos_a;
using family_steps::count_down;
using family_steps::rnd;
using family_steps::rnd_mod;
using family_steps::s16;
using family_steps::set_modes;
using family_steps::sin_a;
using family_steps::wrap32;

// flg bits of the family.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kCollision = 0x8;
inline constexpr std::uint32_t kWallCheck = 0x10;
inline constexpr std::uint32_t kBiteSphere = 0x20;
inline constexpr std::uint32_t kPlayerCheck = 0x40;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kPassive = 0x8000;

inline constexpr std::int32_t kHalf = 0x8000;  // 0.5 in 16.16
inline constexpr std::int32_t kCrawlSound = 0x12300;
inline constexpr std::int32_t kChirpSound = 0x12301;
inline constexpr const char* kPlayerGet = "player_get (Spielerbesitzer)";
inline constexpr const char* kPlayerSet = "player_set (Spielerbesitzer)";

inline ORVEK_EN21* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN21*>(w->exp0); }
inline void report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

// Slot n of the bound module table, or null.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en21_get_services(), n);
}
using RouteCheck = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using GameMode = std::int32_t (*)(std::int32_t*);
using SetWay = void (*)(std::int32_t);
using EffectStart = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*,
                                     const std::int32_t*, const std::int32_t*, std::int32_t);

inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) {
  return family_steps::read_player(w, p, {&orvek_enemy_report, nullptr, kPlayerGet, nullptr});
}
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  family_steps::write_player(w, p, {&orvek_enemy_report, nullptr, nullptr, kPlayerSet});
}

// The world position of joint n of the work; false after the text.
inline bool joint_at(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out, const char* text) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, n, m)) {
    report(w, text);
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

// An angle in radians made angle units, truncated toward zero; NaN gives 0.
inline std::int32_t angle_units(double radians) {
  const double v = radians * static_cast<double>(orvek::kRadiansToAngle);
  return v == v && std::fabs(v) < 2147483647.0 ? static_cast<std::int32_t>(v) : 0;
}

// Every live work of the family, through the work's list slots; false after
// the text when the slots are missing.
template <typename F>
bool for_each_biter(ORVEK_ENEMY_WORK* w, const char* list_text, F&& f) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) {
    report(w, list_text);
    return false;
  }
  const std::int32_t n = count();
  for (std::int32_t i = 0; i < n && i < 128; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    if (o && (o->flg & 0x1u) && o->id == 21) f(o);
  }
  return true;
}

}  // namespace en21
