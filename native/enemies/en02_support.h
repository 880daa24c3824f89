#pragma once
// The small steps every part of family 02 shares: its flag bits, its record,
// the module slots, random draws, reading and writing the player, joints and
// the 16-bit angle arithmetic, each reporting the family's own text.
#include <cmath>
#include <cstdint>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en02.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"

namespace en02 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kWalls = 0x10;
inline constexpr std::uint32_t kOut = 0x20;
inline constexpr std::uint32_t kShown = 0x40;
inline constexpr std::uint32_t kBuriedMark = 0x8000;
inline constexpr std::uint32_t kShakeHeld = 0x80000;
inline constexpr std::uint32_t kBuried = 0x100000;
inline constexpr std::uint32_t kVulnerable = 0x400000;
// Child mdflg bits.
inline constexpr std::uint32_t kHidden = 0x1;
inline constexpr std::uint32_t kMorph = 0x2;

inline constexpr std::int32_t kRumble = 0x11300;

inline ORVEK_EN02* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN02*>(w->exp0); }
inline void en02_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand (en02)", "plp (en02)",
                                                  "plp schreiben (en02)"};

inline bool en02_draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, kTexts); }
inline bool en02_read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void en02_write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

template <typename F>
F en02_slot(int n) {
  return family_steps::module_slot<F>(orvek_en02_get_services(), n);
}

// The module table's routines by slot.
using SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*, std::int32_t);
using ChildModel = std::int32_t (*)(ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t);
using ModelPair = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using GameMode = std::int32_t (*)(std::int32_t*);
using RoomFlag = void (*)(std::uint32_t, std::uint32_t);
using CameraOffset = void (*)(float, float, float);
using PlayerLink = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using PlayerModelFlag = std::int32_t (*)(std::int32_t);
using WarpFloor = std::int32_t (*)(std::int32_t, float, float, ORVEK_WALL*, std::int32_t*);
using SoundPan = void (*)(std::int32_t, const NJS_VECTOR*, std::int32_t);
using AddSpeed = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using EffectStart = std::int32_t (*)(std::uint32_t, const void*);
using EffectFields = void (*)(std::int32_t, std::uint32_t, const std::uint32_t*);
using DummyWall = std::int32_t (*)(std::int32_t, std::uint32_t*, NJS_VECTOR*, float, float);

using family_steps::cos_a;
using family_steps::hdist;
using family_steps::s16;
using family_steps::sin_a;

inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline std::int32_t whole_frame(const Player& p) { return p.frm_no / 65536; }
inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
// d units along forward(a) from the point.
inline NJS_VECTOR ahead(const NJS_VECTOR& from, std::int32_t a, float d) {
  return {from.x - d * sin_a(a), from.y, from.z - d * cos_a(a)};
}
inline NJS_VECTOR ahead(const ORVEK_ENEMY_WORK* w, float d) { return ahead(pos(w), w->ay, d); }
// v turned about y by a (the work's frame to the world's).
inline NJS_VECTOR turned(float x, float y, float z, std::int32_t a) {
  const float s = sin_a(a), c = cos_a(a);
  return {x * c + z * s, y, -x * s + z * c};
}
// The horizontal distance from d units ahead of the work to the player.
inline float reach(const ORVEK_ENEMY_WORK* w, const Player& p, float d) {
  const NJS_VECTOR t = ahead(w, d);
  return hdist(t.x, t.z, p.px, p.pz);
}
inline void en02_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
// Counts the word down; true on the tick it was already 0.
inline bool en02_count_down(std::int32_t& v) {
  if (v <= 0) return true;
  --v;
  return false;
}
// A child's new state, started from its first step.
inline void child_state(ORVEK_ENEMY_WORK* child, std::uint8_t m2) {
  if (!child) return;
  child->mode2 = m2;
  child->mode3 = 0;
}
// The joint's world position; false after `text`.
inline bool en02_joint(ORVEK_ENEMY_WORK* w, std::int32_t j, NJS_VECTOR& out, const char* text) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16]{};
  if (!matrix || !matrix(w, j, m)) {
    en02_report(w, text);
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}
// The shake of this frame: held at the amplitude, or released.
inline void hold_shake(ORVEK_ENEMY_WORK* w, bool held, float amplitude) {
  if (held) {
    w->flg |= kShakeHeld;
    if (ORVEK_EN02* e = ext(w)) e->shake = amplitude;
  } else {
    w->flg &= ~kShakeHeld;
  }
}
// The colour set of the work's sand.
inline std::int32_t colour(const ORVEK_ENEMY_WORK* w) { return w->type != 0 ? 1 : 0; }

// The work's mark that its own strike put the player into the reaction
// this work drives.
inline std::uint32_t& strike_mark(ORVEK_ENEMY_WORK* w) { return w->family_624; }
inline float tgt_y(const ORVEK_ENEMY_WORK* w) { return family_work::word_float(w->family_144[1]); }
inline void set_tgt_y(ORVEK_ENEMY_WORK* w, float v) { family_work::set_word_float(w->family_144[1], v); }
inline std::uint32_t& mtn_flg(ORVEK_ENEMY_WORK* w) { return family_work::mtn_flg(*w); }

}  // namespace en02
