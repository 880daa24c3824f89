#pragma once
// The small steps every part of family 09 shares: its record, the data
// record's tables and the module slots, the names it gives the work's
// family words, reads of the player and the model's nodes, motion starts and
// angles, each reporting its own text.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/en09.h"
#include "enemies/enemy_player.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_report.h"
#include "enemies/zonzon_sound.h"

namespace en09 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
namespace st = en09_state;

// flg bits.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kWalls = 0x10;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kRootMotion = 0x40000;
inline constexpr std::uint32_t kMotionEnd = 0x2000000;
// flg2 bit.
inline constexpr std::uint32_t kAirborne = 0x1;
// mdflg bits.
inline constexpr std::uint32_t kStepped = 0x2;
inline constexpr std::uint32_t kBurnt = 0x400;
// mtn_md bit while leaping.
inline constexpr std::int32_t kLeapMode = 0x100;

inline constexpr const char* kUnbound = "en09: Datensatz nicht gebunden (orvek_en09_set_data)";
inline constexpr const char* kNoOwner = "gkEne09: Spielerbesitzer fehlt";

inline ORVEK_EN09_WORK* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN09_WORK*>(w->exp0); }
inline void report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "rand (en09)", kNoOwner, kNoOwner};

inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// Table n of the bound data record, or null.
template <typename T>
const T* table(std::int32_t n) {
  const ORVEK_EN09_DATA* d = orvek_en09_get_data();
  return d ? static_cast<const T*>(d->table[n]) : nullptr;
}
// False after the binding report when the record or one of its tables is
// missing.
inline bool bound(const ORVEK_ENEMY_WORK* w) {
  const ORVEK_EN09_DATA* d = orvek_en09_get_data();
  bool whole = d != nullptr;
  for (int n = 0; whole && n < 22; ++n) whole = d->table[n] != nullptr;
  if (!whole) report(w, kUnbound);
  return whole;
}

// Slot n of the bound module table, or null.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en09_get_services(), n);
}
using GameMode = std::int32_t (*)();
using WeaponWord = std::int32_t (*)(std::int32_t, std::uint32_t*);
using ModelColour = void (*)(ORVEK_ENEMY_WORK*, std::uint32_t);
using NodePose = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t*);
using NodeSetPosition = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float);
using NodeSetAngle = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t);
using FixOffset = void (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR*);
using ResetColour = std::int32_t (*)(ORVEK_ENEMY_WORK*);
using PlayerNodeFlags = std::int32_t (*)(std::int32_t, std::uint32_t);
using SearchPlayer = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t*);
using CheckRoute = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using WallType = std::int32_t (*)(const NJS_VECTOR*, std::uint32_t, float, float, ORVEK_WALL*);
using AreaSearch = std::int32_t (*)(const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL*);
using PlayerRoot = std::int32_t (*)(float*);
using Smoke = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t);

using family_steps::cos_a;
using family_steps::hdist;
using family_steps::s16;
using family_steps::sin_a;
inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline constexpr std::int32_t frame(std::int32_t f) { return f * 65536; }
inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
inline float dist3(const ORVEK_ENEMY_WORK* w, const Player& p) {
  return std::sqrt((w->px - p.px) * (w->px - p.px) + (w->py - p.py) * (w->py - p.py) +
                   (w->pz - p.pz) * (w->pz - p.pz));
}
// The signed difference of the angle from the work to (x, z) and its facing.
inline std::int32_t bearing(const ORVEK_ENEMY_WORK* w, float x, float z) {
  return s16(std::int64_t{gkEne_GetVectorAngle(w->px - x, w->pz - z)} - w->ay);
}
inline bool within(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t half) {
  const std::int32_t d = bearing(w, x, z);
  return d >= -half && d <= half;
}
// Turns the facing by the given part of the angle to the point.
inline void ease_toward(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t div) {
  if (div != 0) w->ay = s16(std::int64_t{w->ay} + bearing(w, x, z) / div);
}
inline void face(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t step) {
  const NJS_VECTOR at{x, w->py, z};
  gkEne_TurnToward(w, &at, step);
}

// The family's names for the work's words.
inline float& chk_r(ORVEK_ENEMY_WORK* w) { return w->wall_r; }
inline float& chk_h(ORVEK_ENEMY_WORK* w) { return w->wall_h; }
inline float& cap_h(ORVEK_ENEMY_WORK* w) { return family_work::car_h(*w); }
inline std::uint8_t& event_byte(ORVEK_ENEMY_WORK* w) { return family_work::calc_flg(*w); }
inline std::uint32_t& hit_flags(ORVEK_ENEMY_WORK* w) { return family_work::comb_flg(*w); }
inline std::int32_t& target_angle(ORVEK_ENEMY_WORK* w) { return family_work::dir_ay(*w); }
inline std::int32_t& turn_left(ORVEK_ENEMY_WORK* w) { return family_work::dir_ax(*w); }
inline std::int16_t& turn_step(ORVEK_ENEMY_WORK* w) { return family_work::turn_word(*w); }
inline std::int16_t& player_angle(ORVEK_ENEMY_WORK* w) { return family_work::link_turn(*w); }
inline float& pulse(ORVEK_ENEMY_WORK* w) { return w->family_196; }

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
inline void set_packed_modes(ORVEK_ENEMY_WORK* w, std::int32_t packed) {
  const auto u = static_cast<std::uint32_t>(packed);
  set_modes(w, u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF, (u >> 24) & 0xFF);
}
// Back to walking: mode1 1, mode2 1, mode3 0.
inline void to_walk(ORVEK_ENEMY_WORK* w) {
  w->mode1 = 1;
  w->mode2 = 1;
  w->mode3 = 0;
}
// A new motion's root handling: the three root bits cleared, then `bits`.
inline void root_bits(ORVEK_EN09_WORK* e, std::uint32_t bits) { e->state = (e->state & ~st::kRootBits) | bits; }

// gkEne_ChangeMotion with the start frame in whole frames.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t f, std::int32_t h) {
  gkEne_ChangeMotion(w, m, frame(f), h);
}
// The frame count of the current motion; 0 after "gkEne09: mnwP[mtn_no].frm_num fehlt".
std::int32_t frame_count(ORVEK_ENEMY_WORK* w);
// The motion played its last frame: the step reported the end this tick or
// the frame stands at the count - 1. False when the count is missing.
bool motion_done(ORVEK_ENEMY_WORK* w);

// Model nodes through module slots 3 to 5; false after the given report.
bool node_x(ORVEK_ENEMY_WORK* w, std::int32_t node, float& x, const char* text);
bool set_node_x(ORVEK_ENEMY_WORK* w, std::int32_t node, float x, const char* text);
// The world position of joint j (service slot 26); false after the report.
bool joint(ORVEK_ENEMY_WORK* w, std::int32_t j, NJS_VECTOR& out, const char* text);
// The world position at the end of node chain c of the data record (0 A, 1 B,
// 2 the arm, 3 the head); false after the report.
bool chain_end(ORVEK_ENEMY_WORK* w, std::int32_t c, NJS_VECTOR& out);

// Line test through service slot 5; -1 after "gkCollisionCheckLine", else 0 or 1.
std::int32_t line(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, NJS_VECTOR& to, ORVEK_WALL* wall = nullptr);
// The walls at a point through module slot 11; -1 after its report.
std::int32_t wall_at(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, float radius, float height, ORVEK_WALL* out);
// The floor height of level n through service slot 8; false after "EN09 rom->grand".
bool floor_height(ORVEK_ENEMY_WORK* w, std::int32_t n, float& y);
// Drops the work to its floor's height + 0.001.
void drop_to_floor(ORVEK_ENEMY_WORK* w);
// The arm back at rest over the first ticks of a state: a sixth (fifth) a
// tick while the step is below n, then the rest positions.
void arm_home(ORVEK_ENEMY_WORK* w, std::int32_t tick, std::int32_t n);
// The arm stretch of tick n of a reach: max(10 - 1.2 n, 0.1).
inline float stretch_step(std::int32_t n) { return std::max(10.0f - 1.2f * static_cast<float>(n), 0.1f); }

// The player's hit from an arm, a hand or a swipe: the hit spark, the hit
// joint, flag 0x4, the hit points, the damage mode, the side, the sound and
// the vibration; the player is written back.
void strike_player(ORVEK_ENEMY_WORK* w, Player& p, const NJS_VECTOR& at, std::int32_t damage, std::uint8_t sub,
                   std::uint8_t side);
void vibrate(ORVEK_ENEMY_WORK* w, std::int32_t kind);

// gkSearchPlayer through module slot 9: the player within 18204 of the
// facing; false after "gkSearchPlayer: Anbieter fehlt".
bool en09_sees_player(ORVEK_ENEMY_WORK* w);

// The trace lines, written only while their variable is set.
bool trace_on(const char* variable);

}  // namespace en09
