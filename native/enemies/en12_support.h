#pragma once
// The small steps every part of family 12 shares: its flag bits, the names
// it gives the work's family words, its per-work module table, random
// fractions, reading and writing the player, motion starts, angles and the
// effect requests, each reporting its own text.
#include <bit>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/saturate.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en12.h"
#include "enemies/enemy_player.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en12 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kHeadWalls = 0x10;
inline constexpr std::uint32_t kEventRun = 0x100;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kFixFoot = 0x40000;
inline constexpr std::uint32_t kLook = 0x80000;
inline constexpr std::uint32_t kTrack = 0x100000;
inline constexpr std::uint32_t kProtected = 0x400000;

// mtn_md bits.
inline constexpr std::uint32_t kMirrored = 0x2;

// Damage flag bits.
inline constexpr std::uint32_t kCombo = 0x1;
inline constexpr std::uint32_t kKeepCount = 0x2;
inline constexpr std::uint32_t kFront = 0x4;
inline constexpr std::uint32_t kBack = 0x8;

inline ORVEK_EN12_EXP* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN12_EXP*>(w->exp0); }
inline void report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand(en12)", "gkEne12: plp owner",
                                                  "gkEne12: plp owner"};

// u = njRandom / 2^31 in [0, 1): the work's random slot, checked by the
// caller; 0 without it.
inline float unit(ORVEK_ENEMY_WORK* w) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) return 0.0f;
  return std::min(static_cast<float>(static_cast<double>(random()) / 2147483648.0), family_steps::kBelowOne);
}
inline bool has_random(const ORVEK_ENEMY_WORK* w) {
  return orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random) != nullptr;
}
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }

// The work's module table slot n, or null (no record or no table).
template <typename F>
F module_slot(ORVEK_ENEMY_WORK* w, int n) {
  const ORVEK_EN12_EXP* e = w ? ext(w) : nullptr;
  return family_steps::module_slot<F>(e ? e->services : nullptr, n);
}

// The module table's routines by slot.
using En12Route = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using En12NodePose = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t*);
using En12AngleKey = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR*);
using En12SetPose = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*, const float*);
using En12FixOffset = std::int32_t (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR*);
using En12ShapePair = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using En12FloorFind = std::int32_t (*)(std::int32_t, float, float, ORVEK_WALL*);
using En12FlagsClear = void (*)(std::int32_t, std::uint32_t);
using En12Effect = std::int32_t (*)(const void*, std::uint32_t, ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t);
using En12EffectGet = std::int32_t (*)(std::int32_t, void*);
using En12EffectSet = std::int32_t (*)(std::int32_t, const void*);
using En12EffectTexture = void (*)(std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t);
using En12PairGet = std::int32_t (*)(std::int32_t*, std::int32_t*);
using En12PairSet = std::int32_t (*)(std::int32_t, std::int32_t);
using En12GrabWork = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using En12PlayerWall = std::int32_t (*)(NJS_VECTOR*);
using En12TextureClear = void (*)();
using En12PlayerColour = std::int32_t (*)(std::int32_t);
using En12PartColour = void (*)(std::int32_t, std::int32_t, std::uint32_t);
using En12PlayerFire = void (*)(std::int32_t, const NJS_VECTOR*, float, std::int32_t);

// 32-bit wrap for counters any value may reach.
inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline constexpr std::int32_t frame(std::int32_t f) { return f * 65536; }

// The angle from the work to a point.
inline std::int32_t angle_to(const ORVEK_ENEMY_WORK* w, float x, float z) {
  return gkEne_GetVectorAngle(w->px - x, w->pz - z);
}
// The point within +-half of the facing.
inline bool within(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t half) {
  const std::int32_t d = s16(std::int64_t{angle_to(w, x, z)} - w->ay);
  return d >= -half && d <= half;
}

// To set the motion m: frame 0 at full speed.
inline void set_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
}
// The frame count of motion m; 0 after "gkEne12: MN_WORK.frm_num".
inline std::int32_t frame_count(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  const std::int32_t n = frames ? frames(w, m) : 0;
  if (n == 0) report(w, "gkEne12: MN_WORK.frm_num");
  return n;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// The family's names for the work's words.
inline std::uint32_t& mtn_flags(ORVEK_ENEMY_WORK* w) { return family_work::mtn_flg(*w); }
inline std::uint8_t& event_byte(ORVEK_ENEMY_WORK* w) { return family_work::calc_flg(*w); }
inline std::uint32_t& dmg_flags(ORVEK_ENEMY_WORK* w) { return family_work::comb_flg(*w); }
inline std::int32_t& last_weapon(ORVEK_ENEMY_WORK* w) { return family_work::comb_wep(*w); }
inline std::int32_t& combo_count(ORVEK_ENEMY_WORK* w) { return family_work::comb_cnt(*w); }
inline std::int32_t& combo_timer(ORVEK_ENEMY_WORK* w) { return w->dm_time; }
inline std::int32_t& damage(ORVEK_ENEMY_WORK* w) { return family_work::dmg(*w); }
inline float& body_r(ORVEK_ENEMY_WORK* w) { return w->wall_r; }
inline float& interp(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<float&>(w->hokan_rate); }
// The attack origin, the flame reach, the last turn step and the route target.
inline float origin(const ORVEK_ENEMY_WORK* w, int axis) { return family_work::word_float(w->family_128[axis]); }
inline void set_origin(ORVEK_ENEMY_WORK* w, int axis, float v) { family_work::set_word_float(w->family_128[axis], v); }
inline float reach(const ORVEK_ENEMY_WORK* w) { return family_work::word_float(w->family_92[0]); }
inline void set_reach(ORVEK_ENEMY_WORK* w, float v) { family_work::set_word_float(w->family_92[0], v); }
inline std::int32_t& turn_step(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<std::int32_t&>(w->family_180[2]); }
inline NJS_VECTOR route_target(const ORVEK_ENEMY_WORK* w) {
  return {family_work::tgt(*w, 0), family_work::tgt(*w, 1), family_work::tgt(*w, 2)};
}
inline void set_route_target(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& v) {
  family_work::set_tgt(*w, 0, v.x);
  family_work::set_tgt(*w, 1, v.y);
  family_work::set_tgt(*w, 2, v.z);
}

// The player's words the family names.
inline std::uint32_t& stflg2(Player& p) { return family_work::flg2(p); }
inline std::uint32_t& dmflg(Player& p) { return family_work::player_weapon(p); }
inline std::uint32_t& ctrl_flg(Player& p) { return family_work::action_flags(p); }
inline std::int32_t& counter(Player& p) { return p.wk0; }

inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }

// A fresh request.
inline ORVEK_EN12_EFFECT_REQUEST effect_request(std::int32_t id, std::int32_t kind, std::int32_t count,
                                                const NJS_VECTOR& at, float sx, float sy, float sz) {
  ORVEK_EN12_EFFECT_REQUEST r{};
  r.id = id;
  r.kind = kind;
  r.count = count;
  r.pos[0] = at.x, r.pos[1] = at.y, r.pos[2] = at.z;
  r.size[0] = sx, r.size[1] = sy, r.size[2] = sz;
  return r;
}

}  // namespace en12
