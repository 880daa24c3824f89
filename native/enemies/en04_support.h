#pragma once
// The small steps every part of family 04 shares: its state bits, the names
// it gives the work's family words, its module table, reads and writes of
// the player, random numbers, motion starts, angles, poses and the floor
// heights, each reporting its own text.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/en04_services.h"
#include "bridge/enemy_services.h"
#include "enemies/en04.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en04 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kCollisionOn = 0x10;
inline constexpr std::uint32_t kGrounded = 0x100;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kMotionEnded = 0x2000000;

// exp0 state bits.
inline constexpr std::uint32_t kCollisionMode = 0xF;
inline constexpr std::uint32_t kOnStairs = 0x10;
inline constexpr std::uint32_t kCheckPlayer = 0x20;
inline constexpr std::uint32_t kLook = 0x80;
inline constexpr std::uint32_t kStrongHit = 0x100;
inline constexpr std::uint32_t kFacedAway = 0x200;
inline constexpr std::uint32_t kAirborne = 0x400;
inline constexpr std::uint32_t kJumpedBack = 0x800;
inline constexpr std::uint32_t kTurnAround = 0x1000;
inline constexpr std::uint32_t kPlayerAhead = 0x2000;
inline constexpr std::uint32_t kEscaped = 0x4000;
inline constexpr std::uint32_t kSecondSet = 0x8000;
inline constexpr std::uint32_t kClimbUp = 0x10000;
inline constexpr std::uint32_t kStairInUse = 0x20000;
inline constexpr std::uint32_t kPlayerSide = 0x40000;
inline constexpr std::uint32_t kHolding = 0x80000;
inline constexpr std::uint32_t kJustUp = 0x100000;
inline constexpr std::uint32_t kPlayerZone = 0x200000;
inline constexpr std::uint32_t kAlerted = 0x400000;
inline constexpr std::uint32_t kRecovering = 0x2000000;
inline constexpr std::uint32_t kGrabbing = 0x4000000;
inline constexpr std::uint32_t kRootLock = 0x40000000;

// Module flags.
inline constexpr std::uint32_t kCameOut = 0x1;
inline constexpr std::uint32_t kSeenClose = 0x2;

// The module state (en04.cpp).
std::uint32_t& stair_used_mask();
std::uint32_t& module_flags();

inline ORVEK_EN04* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN04*>(w->exp0); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// The names of the work's family words.
inline float& chk_r(ORVEK_ENEMY_WORK* w) { return w->wall_r; }
inline float& chk_h(ORVEK_ENEMY_WORK* w) { return w->wall_h; }
inline float& body_h(ORVEK_ENEMY_WORK* w) { return w->family_196; }
inline float& body_top(ORVEK_ENEMY_WORK* w) { return w->family_204; }
inline float stair_h(const ORVEK_ENEMY_WORK* w) { return std::bit_cast<float>(w->family_144[1]); }
inline void set_stair_h(ORVEK_ENEMY_WORK* w, float v) { w->family_144[1] = std::bit_cast<std::uint32_t>(v); }
inline std::int32_t& stair_ang(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int32_t&>(w->family_180[0]); }
inline std::int32_t& turn_d(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int32_t&>(w->family_180[2]); }
inline std::int16_t& turn_acc(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int16_t&>(w->family_652[0]); }
inline std::int16_t& turn_spd(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int16_t&>(w->family_652[1]); }
inline std::int16_t& esc_side(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int16_t&>(w->family_652[2]); }
inline std::int16_t& hold_ang(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int16_t&>(w->family_652[3]); }
inline std::uint8_t& mtn_evt_off(ORVEK_ENEMY_WORK* w) { return family_work::calc_flg(*w); }
inline std::int32_t& mtn_blend(ORVEK_ENEMY_WORK* w) { return w->hokan_rate; }

inline float vspeed(const ORVEK_EN04* e) { return std::bit_cast<float>(e->vspeed_word); }
inline void set_vspeed(ORVEK_EN04* e, float v) { e->vspeed_word = std::bit_cast<std::uint32_t>(v); }
inline std::int32_t esc_state(const ORVEK_EN04* e) { return static_cast<std::int32_t>(e->vspeed_word); }
inline void set_esc_state(ORVEK_EN04* e, std::int32_t v) { e->vspeed_word = static_cast<std::uint32_t>(v); }

inline const ORVEK_EN04_SERVICES* table() {
  const ORVEK_EN04_SERVICE_PAIR* pair = orvek_en04_get_services();
  return pair ? pair->table : nullptr;
}
// A slot of the bound module table, or null.
template <typename Slot>
Slot module(Slot ORVEK_EN04_SERVICES::*slot) {
  const ORVEK_EN04_SERVICES* t = table();
  return t ? t->*slot : nullptr;
}
template <typename Slot>
Slot work_slot(const ORVEK_ENEMY_WORK* w, Slot ORVEK_ENEMY_SERVICES::*slot) {
  return orvek_work_service(w, slot);
}

// A random number 0 to 2^31 - 1; false after "rand".
inline bool rand_number(ORVEK_ENEMY_WORK* w, std::int32_t& r) {
  const auto random = work_slot(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    report(w, "rand");
    return false;
  }
  r = random();
  return true;
}

// The player's reads and writes report the family's own texts.
inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand", "plp (EN04)", "plp write (EN04)"};
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// 32-bit arithmetic that wraps as the console's does, for counters any value may reach.
inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int32_t step(std::int32_t& c, std::int32_t d) { return c = wrap(std::int64_t{c} + d); }
inline std::int32_t post_inc(std::int32_t& c) {
  const std::int32_t old = c;
  c = wrap(std::int64_t{c} + 1);
  return old;
}

inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;
inline std::int32_t add_angle(std::int32_t a, std::int64_t d) { return static_cast<std::int32_t>(
    static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + d)); }

// Starts motion m with blend b: a new motion from frame 0.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t b = 0) {
  w->mtn_add = 0x10000;
  if (w->mtn_no == m) return;
  w->flg &= ~(kMotionEnded | 0x40000u);
  w->mtn_no = m;
  w->mtn_md = 0;
  w->frm_no = 0;
  w->hokan_count = b;
  mtn_blend(w) = 0x8000;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
// mode1, mode2 and mode3 of a movement hand-over.
inline void set_move(ORVEK_ENEMY_WORK* w, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// gkAddSpeed: one step of spd along ay + offset.
inline void add_speed(ORVEK_ENEMY_WORK* w, std::int32_t offset) {
  const std::int32_t a = add_angle(w->ay, offset);
  w->px -= sin_a(a) * w->spd;
  w->pz -= cos_a(a) * w->spd;
}

inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
inline NJS_VECTOR player_pos(const Player& p) { return {p.px, p.py, p.pz}; }

// A model-space point through the work's pose.
inline NJS_VECTOR pose_point(const ORVEK_ENEMY_WORK* w, const NJS_VECTOR& local) {
  float m[16];
  orvek_enemy_pose_matrix(w, m);
  NJS_VECTOR out{};
  orvek::njCalcPoint(m, local, out);
  return out;
}

// The ground height of floor level f (slot 8 takes f + 2); false after "rom->grand".
inline bool ground(ORVEK_ENEMY_WORK* w, std::int32_t floor, float& y) {
  const auto height = work_slot(w, &ORVEK_ENEMY_SERVICES::floor_height);
  if (!height) {
    report(w, "rom->grand");
    return false;
  }
  y = height(floor + 2);
  return true;
}

// The player within +-range of the facing (gkEne_GetTurnDir gives 0).
inline bool within(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t range) {
  const NJS_VECTOR at{x, 0, z};
  return gkEne_GetTurnDir(w, &at, range) == 0;
}
inline bool within(const ORVEK_ENEMY_WORK* w, const Player& p, std::int32_t range) {
  return within(w, p.px, p.pz, range);
}
inline std::int32_t turn_dir(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t step) {
  const NJS_VECTOR at{x, 0, z};
  return gkEne_GetTurnDir(w, &at, step);
}
inline void turn_toward(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t step) {
  const NJS_VECTOR at{x, 0, z};
  gkEne_TurnToward(w, &at, step);
}

// A line check (variant 1) from a to b; -1 after "gkCollisionCheckLine", else 0 or 1.
std::int32_t line_check(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& a, const NJS_VECTOR& b, NJS_VECTOR* normal = nullptr,
                        ORVEK_WALL* wall = nullptr);
// The wall type at a point through work slot 2; -1 after "gkCheckWallType".
std::int32_t wall_type_at(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at);
// The world position of node n of the work; false after its report.
inline bool joint(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  return gkEne04_GetJointPos(w, n, &out) != 0;
}
// The vertical step of a leap or fall: py += v - ct * k.
inline void rise(ORVEK_ENEMY_WORK* w, float v, std::int32_t ct, float k) {
  w->py += v - static_cast<float>(ct) * k;
}
// Lands on the ground height g: true when py reached it.
inline bool land(ORVEK_ENEMY_WORK* w, float g) {
  if (w->py > g) return false;
  w->py = g;
  w->flg |= kGrounded;
  return true;
}
// The speed falls by d toward the floor m.
inline void slow_to(ORVEK_ENEMY_WORK* w, float d, float m) {
  if (w->spd > m) w->spd = std::fmax(w->spd - d, m);
}
inline void speed_up(ORVEK_ENEMY_WORK* w, float d, float m) { w->spd = std::fmin(w->spd + d, m); }
// Player hp lowered by n through a fresh read and write.
void hurt_player(ORVEK_ENEMY_WORK* w, std::int32_t n);
// Node 0's y angle set to 0 (EN04 slot 10); false after "mlwP->objP[0].ang".
bool clear_root_angle(ORVEK_ENEMY_WORK* w);
// A node position component through EN04 slot 9; false after "mlwP->objP[0].pos".
bool set_root(ORVEK_ENEMY_WORK* w, std::int32_t axis, float value);
// Room object `index` through EN04 slot 27, both object slots present;
// false after "sys->obwp", "sys->obwp write" or `text` for a failed read.
bool read_object(ORVEK_ENEMY_WORK* w, std::int32_t index, ORVEK_EN04_OBJECT& o, const char* text);
// Writes it back through EN04 slot 28.
void write_object(std::int32_t index, const ORVEK_EN04_OBJECT& o);
// The controller vibration (1, strength) through work slot 47.
void vibrate(ORVEK_ENEMY_WORK* w, std::int32_t strength);
inline std::uint16_t as_u16(std::int16_t v) { return static_cast<std::uint16_t>(v); }

// gkEne_CompareSideDistance: the normal points back at a work facing ay within +-arc.
inline bool faces_back(const NJS_VECTOR& n, std::int32_t ay, std::int32_t arc) {
  const std::int32_t d = s16(std::int64_t{gkEne_GetVectorAngle(n.x, n.z)} - ay);
  return d >= -arc && d <= arc;
}

// A walk motion swapped in without restarting its frame; a short blend
// becomes seven frames.
inline void swap_walk_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  if (motion == w->mtn_no) return;
  w->mtn_no = motion;
  if (w->hokan_count <= 7) {
    w->hokan_count = 7;
    mtn_blend(w) = 0;
    w->mtn_md = 32;
  }
}

// The speed of a turn on the spot: it falls by 0.07 to 0.05 (then ct0 = 1)
// and afterwards rises by 0.07 to 1.2.
inline void turn_speed_step(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 == 0) {
    w->spd -= 0.07f;
    if (w->spd <= 0.05f) {
      w->spd = 0.05f;
      w->ct0 = 1;
    }
  } else {
    speed_up(w, 0.07f, 1.2f);
  }
}

// The area kinds of the floor records.
inline bool family_area(const ORVEK_WALL& r, std::uint16_t id) {
  return (r.flags & 1) && r.shape == 2 && r.kind == id;
}

}  // namespace en04
