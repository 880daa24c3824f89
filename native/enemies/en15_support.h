#pragma once
// The small steps the parts of family 15 share: its flag bits, the module
// slots by signature, the reports, joint points, the player's and the push
// record's read and write, sounds and the frame arithmetic.
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/en15.h"
#include "enemies/enemy_records.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en15 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using Push = ORVEK_EN15_PUSH;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits of the work.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kShown = 0x40;
inline constexpr std::uint32_t kNoTurn = 0x80;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kMirrored = 0x2000000;
// The player's flg bits the family sets and clears.
inline constexpr std::uint32_t kPlayerDead = 0x2;
inline constexpr std::uint32_t kPlayerNoTurn = 0x80;
inline constexpr std::uint32_t kPlayerControlled = 0x200000;

// The motions the player plays from the creature's set.
enum : std::int32_t {
  kKnockFacing = 14, kKnockBack = 15, kRiseFacing = 16, kRiseBack = 17,
  kPinnedFace = 19, kThrownFace = 20, kPinnedBack = 21, kThrownBack = 22,
  kRiseThrownBack = 23, kRiseThrownFace = 24, kSlideFacing = 25, kSlideBack = 26,
  kDieBack = 27, kDieFacing = 28,
};

inline ORVEK_EN15* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN15*>(w->exp0); }
inline void en15_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr const char* kJointText = "epw->mlwP->owP[n].mtx (en15)";
inline constexpr const char* kPlayerJointText = "plp->mlwP->owP[n].mtx (en15)";
inline constexpr const char* kPushText = "plp->dvx/dax/day/spd/pxb (en15)";
inline constexpr const char* kPushWriteText = "plp->dvx/dax/day/spd schreiben (en15)";
inline constexpr const char* kLinkText = "plp->mnwP = epw->mnwP (en15)";
inline constexpr const char* kUnlinkText = "plp->mnwP = plp->mnwPb (en15)";
inline constexpr const char* kVoiceText = "CallPlayerVoice (en15)";
inline constexpr const char* kFlagsWriteText = "sys->gm_flg/st_flg/pt_flg/ts_flg schreiben (en15)";
inline constexpr const char* kMotionText = "uninitialisiert (Original liest einen Stapelwert)";

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand (en15)", "plp (en15)",
                                                  "plp schreiben (en15)"};
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// The raw console generator's next number; false after the family's text.
inline bool random_word(ORVEK_ENEMY_WORK* w, std::int32_t& r) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    en15_report(w, "rand (en15)");
    return false;
  }
  r = random();
  return true;
}
inline bool draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, kTexts); }

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en15_get_services(), n);
}
using PushRead = std::int32_t (*)(void*);
using PushWrite = void (*)(const void*);
using PlayerMotion = std::int32_t (*)(Player*, std::int32_t);
using MotionSet = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using FixOffset = void (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR*);
using RoomPoint = std::int32_t (*)(std::int32_t, NJS_VECTOR*);
using HasModel = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using ModelWords = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using GameMode = std::int32_t (*)(std::int32_t*);
using FlagWord = std::uint32_t (*)(std::int32_t);
using FlagUpdate = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint32_t);
using EventFlag = void (*)(std::int32_t, std::int32_t);
using EffectRequest = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);
using EffectParameters = void (*)(std::int32_t, ORVEK_ENEMY_WORK*, const void*);

inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }
inline std::int32_t whole_frame(const Player& p) { return p.frm_no / 65536; }
inline std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// The last frame of the creature's current motion (frame count = whole frame + 1).
inline bool last_frame(ORVEK_ENEMY_WORK* w) {
  const std::int32_t count = gkEne15_GetFrameNum(w, w->mtn_no);
  return count != 0 && count == whole_frame(w) + 1;
}
inline bool player_last_frame(ORVEK_ENEMY_WORK* w, const Player& p) {
  const std::int32_t count = gkEne15_GetPlyFrameNum(w, &p);
  return count != 0 && count == whole_frame(p) + 1;
}

// The matrix of the work's joint n (slot 25); false after the text.
inline bool joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix || !matrix(w, n, m)) {
    en15_report(w, kJointText);
    return false;
  }
  return true;
}
// The translation of the player's joint n (shared slot 27); false after the text.
inline bool player_joint(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto matrix = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_node_matrix);
  float m[16];
  if (!matrix || !matrix(n, m)) {
    en15_report(w, kPlayerJointText);
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

inline bool read_push(ORVEK_ENEMY_WORK* w, Push& push) {
  const auto read = module_slot<PushRead>(0);
  if (!read || !read(&push)) {
    en15_report(w, kPushText);
    return false;
  }
  return true;
}
inline void write_push(ORVEK_ENEMY_WORK* w, const Push& push) {
  if (const auto write = module_slot<PushWrite>(1))
    write(&push);
  else
    en15_report(w, kPushWriteText);
}
// The velocity's angles: dax = atan2(vy, vz), day = atan2(vx, vz).
inline void set_push_angles(Push& push) {
  push.dax = orvek::radians_to_angle(std::atan2(push.dvy, push.dvz));
  push.day = orvek::radians_to_angle(std::atan2(push.dvx, push.dvz));
}

// The player plays this work's motion set (on) or its own.
inline void link_motion_set(ORVEK_ENEMY_WORK* w, Player& p, bool on) {
  if (on) {
    family_work::enemy_motion(p) = 1;
    family_work::enemy_motion_id(p) = w->id;
    family_work::enemy_motion_work(p) = w;
  } else {
    family_work::enemy_motion(p) = 0;
    family_work::enemy_motion_id(p) = 0;
    family_work::enemy_motion_work(p) = nullptr;
  }
  if (const auto set = module_slot<MotionSet>(3))
    set(w, on ? 1 : 0);
  else
    en15_report(w, on ? kLinkText : kUnlinkText);
}

inline void play_sound(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t sound) {
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) return en15_report(w, "RequestEnemySe (en15)");
  se(w->slot, &at, sound);
}
inline void vibrate(ORVEK_ENEMY_WORK* w, std::int32_t code, std::int32_t value) {
  const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
  if (!vibration) return en15_report(w, "StartVibrationEx (en15)");
  vibration(code, value);
}
inline void player_voice(ORVEK_ENEMY_WORK* w, std::int32_t voice) {
  const auto play = orvek_shared_service(&ORVEK_ZONZON_SERVICES::voice);
  if (!play) return en15_report(w, kVoiceText);
  play(voice);
}
// Game-flag word 3 gains bit 0x4000: the player died to this creature.
inline void mark_player_death(ORVEK_ENEMY_WORK* w) {
  if (const auto update = module_slot<FlagUpdate>(10))
    update(3, 0x4000, 0);
  else
    en15_report(w, kFlagsWriteText);
}

// The step turn of an angle toward a goal: shared by the creature's and the
// held player's turns.
inline std::int32_t step_turn(std::int32_t angle, std::int32_t goal, std::int32_t step) {
  const std::uint32_t a = static_cast<std::uint16_t>(wrap(static_cast<std::int64_t>(step) + goal - angle));
  if (a < 2u * static_cast<std::uint32_t>(step)) return goal;
  return a <= 32768u ? wrap(static_cast<std::int64_t>(angle) + step) : wrap(static_cast<std::int64_t>(angle) - step);
}

// The capsule table: joint a, joint b, radius x 10 and, when a = b, an
// offset x 10 in joint a's frame; a radius of 0 ends it.
inline constexpr std::int8_t kCapsules[][6] = {
    {3, 3, 4, 0, 12, -8},  {4, 4, 12, 0, 9, -2},   {3, 3, 10, 18, 14, 6},  {3, 3, 10, 18, 5, 7},
    {3, 3, 10, 18, -4, 8}, {3, 3, 10, -18, 14, 6}, {3, 3, 10, -18, 5, 7},  {3, 3, 10, -18, -4, 8},
    {4, 3, 12, 0, 0, 0},   {3, 2, 15, 0, 0, 0},    {18, 19, 10, 0, 0, 0},  {19, 20, 10, 0, 0, 0},
    {21, 22, 10, 0, 0, 0}, {22, 23, 10, 0, 0, 0},  {0, 0, 0, 0, 0, 0},
};

// Player states of the strikes and the grab (en15_strikes.cpp).
inline constexpr std::int32_t kPlayerKnocked = 5;
inline constexpr std::int32_t kPlayerPinned = 4;

}  // namespace en15
