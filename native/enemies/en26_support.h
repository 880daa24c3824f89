#pragma once
// The small steps both halves of family 26 share: its record, its module
// slots, random numbers, joints, reading and writing the player, motion
// starts with foot fixing and the posture kind, each reporting the family's
// text.
#include <cmath>
#include <cstdint>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_body.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/en26.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en26 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits of the family.
inline constexpr std::uint32_t kCollisionOff = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kBodyChecks = 0x8;
inline constexpr std::uint32_t kWallChecks = 0x10;
inline constexpr std::uint32_t kLetGo = 0x20;
inline constexpr std::uint32_t kNotHolding = 0x40;
inline constexpr std::uint32_t kBodyOffset = 0x80;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kFootFix = 0x40000;
inline constexpr std::uint32_t kSecondFootList = 0x80000;
inline constexpr std::uint32_t kMotionEnded = 0x2000000;

// The 16-bit turn from angle b to angle a, 0 to 0xFFFF.
inline std::int32_t turn_from(std::int32_t a, std::int32_t b) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Integer steps of the family's counters and hit points wrap as the
// console's registers do, whatever value a record was handed.
inline std::int32_t wrap_add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline ORVEK_EN26_EXP0* ext(ORVEK_ENEMY_WORK* w) { return w ? static_cast<ORVEK_EN26_EXP0*>(w->exp0) : nullptr; }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en26_get_services(), n);
}
using EffectStart = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);
using EffectWords = void (*)(std::int32_t, float, std::int32_t);
using WindowShift = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t);

// The effect request of the family: 1, id, variant, position, scale, y angle.
struct Request {
  std::uint32_t flg = 1;
  std::int32_t id = 0, type = 0;
  float px = 0, py = 0, pz = 0;
  float sx = 0, sy = 0, sz = 0;
  std::int32_t ay = 0;
};

inline std::int32_t rand_int(ORVEK_ENEMY_WORK* w) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    report(w, "rand (en26)");
    return 0;
  }
  return random();
}

inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p, const char* text) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, text, nullptr});
}
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "plp (en26 Schreibzugriff)"});
}

inline bool joint_at(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, n, m)) {
    report(w, "mlwP->owP[joint].mtx (en26)");
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}
inline bool joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix || !matrix(w, n, m)) {
    report(w, "mlwP->owP[joint].mtx (en26)");
    return false;
  }
  return true;
}
inline bool player_joint(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!node || !node(n, m)) return false;
  out = {m[12], m[13], m[14]};
  return true;
}

inline void set_posture(ORVEK_EN26_EXP0* e, std::uint32_t kind) { e->flag = (e->flag & ~kEn26Posture) | kind; }

// Starts motion m at a whole frame with the interpolation; foot fixing and
// a root-translation mode (0 none, 1, 2) on request.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t frame, std::int32_t blend,
                         bool foot_fix = false, std::int32_t translate = 0) {
  gkEne01_ChangeMotion(w, m, frame * 65536, blend);
  if (foot_fix) w->flg |= kFootFix;
  if (ORVEK_EN26_EXP0* e = ext(w)) {
    e->flag &= ~(kEn26Translate1 | kEn26Translate2);
    if (translate == 1) e->flag |= kEn26Translate1;
    if (translate == 2) e->flag |= kEn26Translate2;
  }
}
inline std::int32_t frame_of(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline bool motion_ended(const ORVEK_ENEMY_WORK* w) { return (w->flg & kMotionEnded) != 0; }
inline bool mirrored(ORVEK_ENEMY_WORK* w) { return (family_work::mtn_flg(*w) & 0x2u) != 0; }

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

inline void add_speed(ORVEK_ENEMY_WORK* w, std::int32_t offset) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(w, offset);
  else
    report(w, "gkAddSpeed (pwksub.c:133)");
}

inline void set_colour(ORVEK_ENEMY_WORK* w, std::uint32_t colour) {
  if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::model_colour))
    set(w, colour);
  else
    report(w, "npSetAllMatColor (en26)");
}

// Whether the player can be attacked: not dead or held, attacks on, a target.
inline bool attackable(const Player& p) {
  return !(p.flg & 0x6u) && !p.not_grabbable && !(p.stflg & 0x80000000u);
}

inline bool search_player(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle, std::int32_t half,
                          bool& found) {
  const auto search = en01_callback(&ORVEK_EN01_CALLBACKS::view_cone_angle);
  if (!search) {
    report(w, "gkSearchPlayer2 (en01b.c:922)");
    return false;
  }
  std::int32_t out = -1;
  found = search(w, &at, angle, half, &out) && out != -1;
  return true;
}

}  // namespace en26
