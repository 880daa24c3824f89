#pragma once
// The small steps every part of family 03 shares: its flag bits, its records
// and module slots, random draws, reading and writing the player, motion
// starts, the frame of the body and its heading, each reporting its own text.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/en03_family.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en03 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits of the family.
inline constexpr std::uint32_t kDying = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kPlayerPush = 0x8;
inline constexpr std::uint32_t kWallPushes = 0x10;
inline constexpr std::uint32_t kContacts = 0x60;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kBurst = 0x8000;
inline constexpr std::uint32_t kClimbing = 0x80000;
inline constexpr std::uint32_t kRootCentre = 0x100000;
inline constexpr std::uint32_t kCentreY = 0x200000;
inline constexpr std::uint32_t kWallY = 0x800000;
inline constexpr std::uint32_t kWallRoot = 0x1000000;
inline constexpr std::uint32_t kSpitter = 0x2000000;
inline constexpr std::uint32_t kLeader = 0x4000000;
inline constexpr std::uint32_t kClimbBits = 0x1b00000;
inline constexpr std::uint32_t kFallBits = 0x1b80000;

inline constexpr float kGravity = 0.33f;
inline constexpr std::uint8_t kRootList[] = {0, 255};
// The first joint of each leg; its three joints are that one and the next two.
inline constexpr std::int32_t kLegJoints[kEn03Legs] = {10, 16, 22, 28, 7, 13, 19, 25};

inline ORVEK_EN03_EXP* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN03_EXP*>(w->exp0); }
inline ORVEK_EN03_GROUP* group(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN03_GROUP*>(w->exp1); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand (en03)", "plp (en03)",
                                                  "plp schreiben (en03)"};

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en03_get_services(), n);
}

// The module table's routines by slot.
using SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*, std::int32_t);
using Route = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using GameMode = std::int32_t (*)(std::int32_t*);
using MotionLink = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using EffectId = void (*)(std::int32_t, std::int32_t);
using EffectStart = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*);
using MatColour = void (*)(ORVEK_ENEMY_WORK*, std::uint32_t);
using PlayerWalls = std::int32_t (*)(NJS_VECTOR*, float, float);
using PlayerPush = void (*)(const NJS_VECTOR*);
using EffectPos = std::int32_t (*)(std::int32_t, NJS_VECTOR*, std::int32_t);

// u = njRandom / 2^31 in [0, 1); false after "rand (en03)".
inline bool draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, kTexts); }
// The raw draw; false after "rand (en03)".
inline bool draw_int(ORVEK_ENEMY_WORK* w, std::int32_t& r) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    report(w, "rand (en03)");
    return false;
  }
  r = random();
  return true;
}
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

using family_steps::cos_a;
using family_steps::hdist;
using family_steps::s16;
using family_steps::sin_a;

// Counter and hit-point arithmetic wraps as the console's does: the words
// may hold any value a room or a poke left in them.
inline std::int32_t wrap_add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// The 16.16 frame of whole frame n (the last frame of an n + 1 frame motion).
inline std::int32_t frame_fixed(std::int32_t n) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{n} * 65536, INT32_MIN, INT32_MAX));
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
// A brain decision: state n with the brain off.
inline void go_state(ORVEK_ENEMY_WORK* w, std::uint8_t n) { set_modes(w, 1, 0, n, 0); }
// The end of a state: state n with the brain on (brain) or off.
inline void end_state(ORVEK_ENEMY_WORK* w, std::uint8_t n, bool brain) { set_modes(w, 1, brain ? 1 : 0, n, 0); }

// Chooses motion m at frame 0 with the blend given.
inline void choose_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t count = 10, std::int32_t rate = 0x8000) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->hokan_count = count;
  w->hokan_rate = rate;
}

inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }

// Counts ct0 down; true on the tick it was already 0.
inline bool count_down(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 <= 0) return true;
  --w->ct0;
  return false;
}

// The heading of the orientation (the body faces along -row 2).
inline std::int32_t heading(const ORVEK_EN03_EXP& e) { return gkEne_GetVectorAngle(e.matrix[8], e.matrix[10]); }
inline NJS_VECTOR row(const ORVEK_EN03_EXP& e, int r) { return {e.matrix[4 * r], e.matrix[4 * r + 1], e.matrix[4 * r + 2]}; }

// ar eases toward 6 by a sixteenth of the difference.
inline void ease_ar(ORVEK_ENEMY_WORK* w) { w->wall_r += (6.0f - w->wall_r) / 16.0f; }

// The y-up turn: the up axis turns toward `goal` by `fraction` of the
// remaining angle about their cross product.
void turn_up_toward(ORVEK_EN03_EXP& e, const NJS_VECTOR& goal, float fraction, bool flipped = false);
// The fall of a body in the air: the position moves by the velocity and the
// velocity's y loses the gravity, while no wall holds it.
void fall_step(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e);
// The model root angle from motion m's second key at frame f; false after a report.
bool root_angle_from(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame);
// The position and orientation taken from the root part at the current
// frame (the climbs' and throws' start); false after a report.
bool take_root_pose(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool turn);
// The hit-shape table by type bit 1.
const void* capsule_table(std::int32_t type);
// The blood pool of every death.
void blood_pool(ORVEK_ENEMY_WORK* w);
// Root offset tables applied with gkEne03_AddNullTrans; `count` entries each.
struct RootTable {
  const float (*rows)[3];
  std::int32_t count;
};
RootTable leap_table(std::int32_t type);
RootTable recover_table(std::int32_t type);
RootTable death0_table();
RootTable reaction2_table();
RootTable reaction8_table();
RootTable reaction9_table();

}  // namespace en03
