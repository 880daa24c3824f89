#pragma once
// The small steps the three files of family 19 share: its record, its
// module slots, random fractions, joints of the work and of the player,
// reading and writing the player, each reporting the family's text.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en19.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en19 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// The module slots, by number, as the bridge fills them.
using GameMode = std::int32_t (*)(std::int32_t*);                                   // 0
using GameFlags = std::int32_t (*)(std::uint32_t*);                                 // 1
using RoomFlags = void (*)(std::uint32_t, std::uint32_t);                           // 2
using ObjRead = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t*);  // 3
using ObjPos = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float);      // 4
using ObjAng = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t);  // 5
using JointFlags = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t);  // 6
using MotionAttr = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t*);  // 7
using FixOffset = std::int32_t (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR*);  // 8
using FloorFind = std::int32_t (*)(std::int32_t, float, float, ORVEK_WALL*, std::int32_t*);  // 9
using Route = std::int32_t (*)(const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*);        // 10
using RouteId = std::int32_t (*)(const NJS_VECTOR*);                                // 11
using WallReflect = std::int32_t (*)(NJS_VECTOR*, std::uint32_t, float, float, std::int32_t*);  // 12
using WallPush = std::int32_t (*)(NJS_VECTOR*, float, float);                       // 13
using ExtFloat = void (*)(std::uint32_t, float);                                    // 14
using MotionSwitch = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);                     // 15
using EffectTb = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);  // 16
using Shadow = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t, float, float);  // 17
using Rap = std::int32_t (*)(const void*);                                          // 18
using Dust = std::int32_t (*)(void*);                                               // 19
using Claw = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);       // 20
using ClawMatrix = std::int32_t (*)(std::int32_t, void*);                           // 21
using Flash = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t, std::int32_t);                         // 22
using Spark = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t);  // 23
using Blood = std::int32_t (*)(const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t);  // 24, 25

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en19_get_services(), n);
}

inline ORVEK_EN19_EXP0* e19_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN19_EXP0*>(w->exp0); }
inline void e19_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// The module slot, or null after the text.
template <typename F>
F e19_slot_or_report(ORVEK_ENEMY_WORK* w, int n, const char* text) {
  const F f = module_slot<F>(n);
  if (!f) e19_report(w, text);
  return f;
}

inline bool e19_read_player(ORVEK_ENEMY_WORK* w, Player& p) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, "plp (en19)", nullptr});
}
inline void e19_write_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "plp schreiben (en19)"});
}

// A random fraction r × 2^-31; 0 after "rand (en19)".
inline float e19_fraction(ORVEK_ENEMY_WORK* w) {
  float u = 0;
  family_steps::draw(w, u, {&orvek_enemy_report_own, "rand (en19)", nullptr, nullptr});
  return u;
}

// The transform of a point by a row-vector matrix (translation in row 3),
// with the translation.
inline NJS_VECTOR apply(const float* m, const NJS_VECTOR& v) {
  NJS_VECTOR out{};
  orvek::njCalcPoint(m, v, out);
  return out;
}
// The same without the translation.
inline NJS_VECTOR rotate(const float* m, const NJS_VECTOR& v) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
          v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

// The player-search step on the player p already read: the down bit, the
// distances, the bearing and its sides, and the reach ellipses.
void e19_sense_player(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, const Player& p);
// The work's joint matrix, or false after the joint report.
bool e19_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m);
// The player's joint matrix, or false after the player-joint report.
bool e19_player_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m);
// Updates a joint's flag word with the family's two reports.
void e19_joint_flags(ORVEK_ENEMY_WORK* w, std::int32_t joint, std::uint32_t keep, std::uint32_t set);
// The floor kind and sub-kind under (floor, x, z); false when none.
bool e19_floor_kind(ORVEK_ENEMY_WORK* w, std::int32_t floor, float x, float z, const char* text, std::uint8_t& kind,
                std::uint8_t& sub);
// A table effect with the usual twelve-word record.
struct TableEffect {
  std::uint32_t flg = 1;
  std::int32_t id = 0, type = 0, word = 0, floor = 0;
  float px = 0, py = 0, pz = 0;
  float sx = 1, sy = 1, sz = 1;
  std::int32_t ax = 0, ay = 0;
};
static_assert(sizeof(TableEffect) == 52);
// Sends the sound index into the tick's sound request.
inline void e19_request_sound(ORVEK_EN19_EXP0* e, std::int32_t snd) { e->snd_no = snd; }
// The blood record handed to the blood slots: its first word is the work.
struct BloodLink {
  ORVEK_ENEMY_WORK* work;
};
// Starts the blood effect of slot 24 with count n; false when it is missing.
void e19_blood(ORVEK_ENEMY_WORK* w, std::int32_t n, const NJS_VECTOR& at, const NJS_VECTOR& direction,
           const char* missing);

// Family 19's action routine table, by index 0 to 21.
extern const action_table::ActionRoutine kActionRoutines[22];
// The damage-level routines by type.
using LevelRoutine = std::int32_t (*)(ORVEK_ENEMY_WORK*, ORVEK_EN19_EXP0*);
extern const LevelRoutine kLevelRoutines[3];
// The rap-effect records of type 1 (A) and of types 0 and 2 (B).
extern const ORVEK_EN19_RAP kRapA;
extern const ORVEK_EN19_RAP kRapB;

}  // namespace en19
