/*
 * Gives the sources of this family one set of helpers: typed views of a work's extension pointers,
 * module slots cast to a signature, and guarded access to joint matrices and the player. The joint
 * helpers report what is missing and return false, so a caller only has to stop; a module slot
 * comes back as a plain pointer that the caller tests and reports itself. Frames are 16.16 numbers
 * and angles count 65536 to the turn, and the conversions here keep both within 32 bits.
 */
#pragma once
// The small steps the parts of family 17 share: its records, the module
// slots by signature, reports, joint points, the player's read and write and
// the frame arithmetic.
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en17.h"
#include "enemies/enemy_records.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en17 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kNoParts = 0x80;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kFootLock = 0x40000;
inline constexpr std::uint32_t kMotionEnd = 0x2000000;
// exp0 flags.
inline constexpr std::uint32_t kExCheckPlayer = 0x10;
inline constexpr std::uint32_t kExFrozen = 0x20;
inline constexpr std::uint32_t kExHitFlag4 = 0x80;
inline constexpr std::uint32_t kExFlinch = 0x100;
inline constexpr std::uint32_t kExSecondHit = 0x200;
inline constexpr std::uint32_t kExBrainBlocked = 0x400;
inline constexpr std::uint32_t kExShake = 0x800;
inline constexpr std::uint32_t kExStruck = 1u << 29;
inline constexpr std::uint32_t kExRootOffset = 1u << 30;
// exp0 spare byte 44: the player is this work's (the knock-back or throw
// handlers may run).
inline constexpr std::size_t kHoldMark = 0;

// Casts without a test: a work whose record is not yet allocated gives null, so callers look at
// exp0 before they use the result.
inline ORVEK_EN17_WORK* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN17_WORK*>(w->exp0); }
inline ORVEK_EN17_TRAIL* trail(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN17_TRAIL*>(w->exp1); }
inline ORVEK_ENEMY_WORK* arm(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_ENEMY_WORK*>(w->exp2); }
inline ORVEK_ENEMY_WORK* part(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_ENEMY_WORK*>(family_work::exp3(*w)); }
inline void en17_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "rand (en17)", "plp (en17)",
                                                  "plp schreiben (en17)"};
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }
inline bool draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, kTexts); }

// F is taken on trust: the number and the signature have to be paired by hand, from the aliases
// below, because a wrong pair still compiles and would call the slot with the wrong arguments.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en17_get_services(), n);
}
using SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t);
using SetCallFunc = void (*)(std::int32_t, ORVEK_ENEMY_ROUTINE);
using ModelSetup = void (*)(ORVEK_ENEMY_WORK*);
using CheckRoute = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using FixOffset = void (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR*);
using WorkOrigin = std::int32_t (*)(ORVEK_ENEMY_WORK*);
using PlayerOrigin = std::int32_t (*)();
using SharedGet = std::int32_t (*)(std::int32_t*, std::uint32_t*);
using SharedSet = void (*)(std::int32_t, float);
using Blood2 = void (*)(std::int32_t, NJS_VECTOR*, std::int32_t);
using Ptcl = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t);
using Ptcl2 = std::int32_t (*)(std::int32_t, const NJS_VECTOR*, const void*);
using Ptcl2V = std::int32_t (*)(const NJS_VECTOR*, NJS_VECTOR*, std::int32_t);
using Afterimage = void (*)(ORVEK_ENEMY_WORK*, const float*, const NJS_VECTOR*, std::int32_t);
using ShakeY = void (*)(float);
using ShakeEnd = void (*)();
using RoomLight = void (*)(std::int32_t, const void*);
using CapsuleCheck = std::int32_t (*)(const ORVEK_ENEMY_CAPSULE*, const ORVEK_ENEMY_CAPSULE*);
using GrabWork = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);

// Division rounds toward zero: 0x18000 is frame 1, and -0x8000 is frame 0, where a shift would
// give -1.
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
// Fits 32 bits up to frame 32767; one more overflows.
inline constexpr std::int32_t frame(std::int32_t f) { return f * 65536; }
// Callers add in 64 bits and fold here, because overflow in a signed 32-bit sum is undefined;
// 2147483648 comes out as -2147483648.
inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// The factor is 65536 over a full turn in radians, so a quarter turn gives about 16384. NaN fails
// v == v, and both it and values from 2.0e9 up give 0, since casting them to an integer would be
// undefined.
inline std::int32_t angle_units(float radians) {
  const float v = radians * 10430.381f;
  return v == v && std::fabs(v) < 2.0e9f ? static_cast<std::int32_t>(v) : 0;
}

// The matrix of joint n of the work (slot 25); false after the texts.
inline bool joint_matrix(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_WORK* of, std::int32_t n, float* m) {
  // The service and the reports go by w, while the matrix is that of the work passed as `of`,
  // which may be another one, or null when a child is absent.
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix) {
    en17_report(w, "mlwP->owP[n].mtx (en17)");
    return false;
  }
  if (!of || !matrix(of, n, m)) {
    en17_report(w, "mlwP->owP[n].mtx ausserhalb des Modells (en17)");
    return false;
  }
  return true;
}
// A point in a row-vector matrix.
inline NJS_VECTOR through(const float* m, float x, float y, float z) {
  NJS_VECTOR out;
  orvek::njCalcPoint(m, {x, y, z}, out);
  return out;
}
inline bool joint_point(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  float m[16];
  if (!joint_matrix(w, w, n, m)) return false;
  // In a row-vector matrix the last row holds the translation, so this is the joint's own origin.
  // On failure out keeps its old value.
  out = {m[12], m[13], m[14]};
  return true;
}
inline bool player_joint_point(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!matrix || !matrix(n, m)) {
    en17_report(w, "plp->mlwP->owP[n].mtx fehlt (en17)");
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

// Smokes (effect 369) of the family.
void dust_puff(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle);
void dust_ring(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle);

}  // namespace en17
