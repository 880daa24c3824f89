#pragma once
// The small steps both halves of family 22 share: its record, its module
// slots, random numbers, joints of the work and of the player, reading and
// writing the player, and motion starts, each reporting the family's text.
#include <cmath>
#include <cstdint>

#include "assets/saturate.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en22.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_report.h"

namespace en22 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits of the family.
inline constexpr std::uint32_t kCollisionOff = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kPlayerPush = 0x8;
inline constexpr std::uint32_t kStepCheck = 0x10;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kMotionEnded = 0x2000000;
inline constexpr std::uint32_t kInWater = 0x100000;  // stflg

// The 16-bit turn from angle b to angle a, 0 to 0xFFFF.
inline std::int32_t turn_from(std::int32_t a, std::int32_t b) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Integer steps of the family's counters and hit points wrap as the
// console's registers do, whatever value a record was handed.
inline std::int32_t wrap_add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline ORVEK_EN22_EXP0* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN22_EXP0*>(w->exp0); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// Slot n of the bound module table, or null.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en22_get_services(), n);
}
using EffectStart = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using EffectSet = void (*)(std::int32_t, std::uint32_t, const void*);
using FlashEnd = void (*)(std::int32_t, const void*);
using LightGet = std::int32_t (*)(void*);
using LightSet = void (*)(const void*);
using PolygonList = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, void**, std::int32_t*);
using Splash = std::int32_t (*)(const NJS_VECTOR*, std::int32_t, float, float, float);

// The effect request of the family: 1, id, a third word, position, scale,
// then four words.
struct Request {
  std::uint32_t flg = 1;
  std::int32_t id = 0, type = 0;
  float px = 0, py = 0, pz = 0;
  float sx = 0, sy = 0, sz = 0;
  std::int32_t words[4] = {};
};
static_assert(sizeof(Request) == 52);

// The next console random number; 0 after "rand (en22)".
inline std::int32_t rand_int(ORVEK_ENEMY_WORK* w) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    report(w, "rand (en22)");
    return 0;
  }
  return random();
}
inline float rand_fraction(ORVEK_ENEMY_WORK* w) {
  return std::fmin(static_cast<float>(rand_int(w) / 2147483648.0), family_steps::kBelowOne);
}

inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p, const char* text) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, text, nullptr});
}
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "plp (en22 Schreibzugriff)"});
}

// The world position of joint n of the work; false without a report.
inline bool joint_at(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, n, m)) return false;
  out = {m[12], m[13], m[14]};
  return true;
}
inline bool joint_or_report(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  if (joint_at(w, n, out)) return true;
  report(w, "mlwP->owP[joint].mtx (en22)");
  return false;
}

// Motion m from frame 0 with the interpolation; mirrored on request.
inline void change_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t blend, bool mirror = false) {
  gkEne_ChangeMotion(w, m, 0, blend);
  if (mirror) family_work::mtn_flg(*w) |= 0x2u;
}
inline bool mirrored(ORVEK_ENEMY_WORK* w) { return (family_work::mtn_flg(*w) & 0x2u) != 0; }
inline std::int32_t frame_of(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline bool motion_ended(const ORVEK_ENEMY_WORK* w) { return (w->flg & kMotionEnded) != 0; }

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
inline void to_move(ORVEK_ENEMY_WORK* w, std::uint8_t m2) { set_modes(w, 1, 1, m2, 0); }

// The body centre (position plus the joint-4 offset).
inline float centre_x(const ORVEK_ENEMY_WORK* w) { return w->px + w->aox; }
inline float centre_z(const ORVEK_ENEMY_WORK* w) { return w->pz + w->aoz; }

// Whether the player can take a shock: same floor, not dead or held, a target.
inline bool shockable(const ORVEK_ENEMY_WORK* w, const Player& p) {
  return p.flr_no == w->flr_no && !(p.flg & 0x6u) && !(p.stflg & 0x80000000u);
}

// Puts the player into the shock reaction and marks this work as its owner.
void shock_player(ORVEK_ENEMY_WORK* w, Player& p, std::uint8_t reaction);

}  // namespace en22
