#pragma once
// The small steps every part of families 06 and 27 shares: the records, the
// module slots, random fractions, the player, motions, angles, line tests
// and the family's works in the table, each reporting the family's text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en06.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en06 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits of the family.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kPush = 0x8;
inline constexpr std::uint32_t kBodyWalls = 0x10;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kRiding = 0x1000;
inline constexpr std::uint32_t kRootHeight = 0x80000;
inline constexpr std::uint32_t kRootTurn = 0x100000;
inline constexpr std::uint32_t kBallistic = 0x200000;
inline constexpr std::uint32_t kFlying = 0x400000;
inline constexpr std::uint32_t kDown = 0x800000;
inline constexpr std::uint32_t kLeader = 0x1000000;
inline constexpr std::uint32_t kAvoiding = 0x2000000;

inline constexpr std::int32_t kHalf = 0x8000;

inline ORVEK_EN06* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN06*>(w->exp0); }
inline ORVEK_EN06S* part_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN06S*>(w->exp0); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "rand (en06)", "plp (en06)",
                                                  "plp (en06 Schreibzugriff)"};

// Module slots of ORVEK_EN06_SERVICES.
using SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*);
using SetCallFunc = void (*)(std::int32_t, ORVEK_ENEMY_ROUTINE);
using AllPartFlags = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t);
using PartFlagsOr = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t);
using PartMatrix = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, float*);
using SetPartMatrix = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const float*);
using ShadowScale = std::int32_t (*)(std::int32_t, std::int32_t*, std::int32_t);
using EffectTb = std::int32_t (*)(std::int32_t, std::uint32_t, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                  std::int32_t);
using EffectTexture = void (*)(std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using CheckWall = std::int32_t (*)(NJS_VECTOR*, float, float);
using MatColor = void (*)(ORVEK_ENEMY_WORK*, std::uint32_t);

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en06_get_services(), n);
}

// A random fraction; 0 after "rand (en06)".
inline float rnd(ORVEK_ENEMY_WORK* w) {
  float r = 0;
  family_steps::draw(w, r, kTexts);
  return r;
}
inline std::int32_t rnd_int(ORVEK_ENEMY_WORK* w, float n) { return static_cast<std::int32_t>(rnd(w) * n); }

// The player read with the caller's text; false after it.
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p, const char* text) {
  const family_steps::FamilyTexts t{&orvek_enemy_report, kTexts.random, text, kTexts.player_write};
  return family_steps::read_player(w, p, t);
}
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// 32-bit words wrap as the console's do.
inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int32_t add_angle(std::int32_t a, std::int64_t d) { return wrap32(std::int64_t{a} + d); }
// a eased toward goal by the signed 16-bit difference over n (truncated).
inline std::int32_t eased(std::int32_t a, std::int32_t goal, std::int32_t n) {
  return n == 0 ? a : add_angle(a, s16(std::int64_t{goal} - a) / n);
}
// A float made a 32-bit word: truncated, 0 for what no word holds.
inline std::int32_t float_word(float v) {
  if (!(std::fabs(v) < 2.1e9f)) return 0;
  return static_cast<std::int32_t>(v);
}

// A state counter: true on the tick it runs out (it was 0 before the step).
inline bool count_down(std::int32_t& ct) {
  const bool out = ct == 0;
  ct = wrap32(std::int64_t{ct} - 1);
  return out;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
inline void set_moves(ORVEK_ENEMY_WORK* w, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// Motion m from frame 0 with a blend of k frames at the rate.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t k, std::int32_t rate = kHalf) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->hokan_count = k;
  w->hokan_rate = rate;
}
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no >> 16; }

inline float& tgt_y(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<float&>(w.family_144[1]); }
inline std::int32_t& dir_ax(ORVEK_ENEMY_WORK* w) { return family_work::dir_ax(*w); }
inline std::int32_t& dir_ay(ORVEK_ENEMY_WORK* w) { return family_work::dir_ay(*w); }
inline float& ar(ORVEK_ENEMY_WORK* w) { return family_work::ar(*w); }

inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
inline void set_pos(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& p) {
  w->px = p.x;
  w->py = p.y;
  w->pz = p.z;
}
inline NJS_VECTOR add(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline NJS_VECTOR sub(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline NJS_VECTOR scaled(const NJS_VECTOR& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(const NJS_VECTOR& a, const NJS_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline NJS_VECTOR cross(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const NJS_VECTOR& a) { return std::sqrt(dot(a, a)); }
// The unit vector; a zero vector stays zero.
inline NJS_VECTOR unit(const NJS_VECTOR& a) {
  const float l = length(a);
  return l > 0 ? scaled(a, 1.0f / l) : NJS_VECTOR{0, 0, 0};
}
// v turned by the angle about y.
inline NJS_VECTOR turned_y(const NJS_VECTOR& v, std::int32_t ay) { return orvek_enemy_turned_y(v, ay); }
// The point d ahead along the heading.
inline NJS_VECTOR ahead(std::int32_t ay, float d) { return {-sin_a(ay) * d, 0, -cos_a(ay) * d}; }
// The matrix's rotation applied to v.
inline NJS_VECTOR rotated(const float* m, const NJS_VECTOR& v) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
          v.x * m[2] + v.y * m[6] + v.z * m[10]};
}
inline NJS_VECTOR translation(const float* m) { return {m[12], m[13], m[14]}; }

// The frame count of a motion; 0 after "mnwP[mtn_no].frm_num (en06)".
inline std::int32_t frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!count) {
    report(w, "mnwP[mtn_no].frm_num (en06)");
    return 0;
  }
  return count(w, motion);
}

// A line test through slot 5 (mode 1, flags 0, no excluded wall); `to` is
// shortened to the hit. False (with the text) without the slot.
inline bool line(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, NJS_VECTOR& to, NJS_VECTOR& normal, ORVEK_WALL* wall,
                 bool& hit, const char* text = "gkCollisionCheckLine (en06)") {
  hit = false;
  const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!check) {
    report(w, text);
    return false;
  }
  ORVEK_WALL spare{};
  hit = check(1, &from, &to, &normal, 0, -1, wall ? wall : &spare, nullptr) != 0;
  return true;
}

// The live works of id 6 in the table, this one and the leader excluded
// when asked.
template <typename Visit>
void each_fellow(ORVEK_ENEMY_WORK* w, Visit&& visit) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) return;
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    if (!o || o == w || o->id != 6 || !(o->flg & 0x1)) continue;
    visit(o);
  }
}

// A sound at the work through gkEne21_PlaySE.
void play(ORVEK_ENEMY_WORK* w, std::int32_t sound);

// The scale-dust step of the flight states after a player read.
void dust_step(ORVEK_ENEMY_WORK* w, const Player& p);
// The shadow's vertical scale eased toward the goal over n ticks.
void shadow_step(ORVEK_ENEMY_WORK* w, float goal, std::int32_t n);
// The climb toward tgt_y and the pitch toward the goals (rising, falling) with step 1/div.
void climb(ORVEK_ENEMY_WORK* w, std::int32_t rising, std::int32_t falling, std::int32_t div);
// gkAddSpeed (work, 0) through the en01 callback block.
void add_speed(ORVEK_ENEMY_WORK* w);

}  // namespace en06
