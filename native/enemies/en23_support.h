#pragma once
// The small steps every part of family 23 shares: its flag bits, its record
// and module slots, random fractions, reading and writing the player, motion
// starts, model object matrices and the heading of the orientation matrix,
// each reporting its own text.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/en23.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en23 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits of the family.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHit = 0x4;
inline constexpr std::uint32_t kWallPushes = 0x10;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kKeepRootHeight = 0x80000;
inline constexpr std::uint32_t kRootAngles = 0x100000;
inline constexpr std::uint32_t kClimbing = 0x400000;
inline constexpr std::uint32_t kRootOffset = 0x800000;
inline constexpr std::uint32_t kRootOffsetY = 0x1000000;
inline constexpr std::uint32_t kOnSurface = 0x4000000;
inline constexpr std::uint32_t kSlow = 0x8000000;
inline constexpr std::uint32_t kRootTravel = 0x10000000;

// Motions by the work's type (0 or 1).
struct En23Motions {
  std::int32_t wait, walk, climb, bite_floor, bite_ceiling, drop, landing;
  float walk_speed;
};
inline constexpr En23Motions kEn23Motions[2] = {{0, 2, 3, 10, 12, 37, 0, 0.7f}, {53, 22, 24, 27, 28, 42, 53, 1.0f}};
inline const En23Motions& motions_of(const ORVEK_ENEMY_WORK* w) { return kEn23Motions[w->type == 1 ? 1 : 0]; }

inline constexpr std::uint8_t kRootList[] = {0, 255};

inline ORVEK_EN23_EXP* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN23_EXP*>(w->exp0); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand (en23)", "plp (en23)",
                                                  "plp schreiben (en23)"};

// Slot n of the bound module table, or null.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en23_get_services(), n);
}

// The module table's routines by slot.
using En23SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*);
using En23Route = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using En23GameMode = std::int32_t (*)(std::int32_t*);
using En23GrabWork = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using En23EffectId = void (*)(std::int32_t, std::int32_t);
using En23ModelTexture = const void* (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using En23EffectPos = std::int32_t (*)(std::int32_t, NJS_VECTOR*, std::int32_t);
using En23MatColor = void (*)(ORVEK_ENEMY_WORK*, std::uint32_t);
using En23RoomFlag = void (*)(std::uint32_t, std::uint32_t);
using En23Effect = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*);
using En23ShapePair = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);

// u = njRandom / 2^31 in [0, 1); false after "rand (en23)".
inline bool draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, kTexts); }
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// The matrix of model object n; false after its report.
inline bool object_matrix(ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix || !matrix(w, n, m)) {
    report(w, "mlwP->owP[n].mtx (en23)");
    return false;
  }
  return true;
}

// The root angles of a motion at a frame (work slot 29: the key's three
// words are angles); false after the report.
inline bool root_angles(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame, std::int32_t (&out)[3]) {
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
  NJS_VECTOR words{};
  if (!key || !key(w, motion, frame, &words)) {
    report(w, "mnwP[mtn].md2P->p[1] (en23)");
    return false;
  }
  out[0] = std::bit_cast<std::int32_t>(words.x);
  out[1] = std::bit_cast<std::int32_t>(words.y);
  out[2] = std::bit_cast<std::int32_t>(words.z);
  return true;
}

// To set motion m: a new motion starts at frame 0 with a 10-frame blend.
inline void set_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  if (w->mtn_no != m) {
    w->frm_no = 0;
    w->hokan_count = 10;
    w->hokan_rate = 0x8000;
    w->mtn_no = m;
  }
  w->mtn_add = 0x10000;
}

// The walk rule: a motion changed while the work plays mirrored starts at
// frame 9 and plays unmirrored.
inline void set_walk_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  const bool changed = w->mtn_no != m;
  set_motion(w, m);
  if (changed && (family_work::mtn_flg(*w) & 0x2)) {
    w->frm_no = 9 * 65536;
    family_work::mtn_flg(*w) &= ~0x2u;
  }
}

// A motion restarted at frame 0 with a 10-frame blend at full speed.
inline void restart_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  w->frm_no = 0;
  w->hokan_count = 10;
  w->hokan_rate = 0x8000;
  w->mtn_add = 0x10000;
  w->mtn_no = m;
}

// Counts ct0 down; true on the tick it was already 0.
inline bool count_down(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 == 0) return true;
  // A counter left negative counts on down, wrapping as the console's does.
  w->ct0 = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->ct0) - 1u);
  return false;
}

using family_steps::cos_a;
using family_steps::hdist;
using family_steps::s16;
using family_steps::sin_a;

// The heading of the orientation matrix.
inline std::int32_t heading(const ORVEK_EN23_EXP& e) { return gkEne_GetVectorAngle(-e.matrix[2], e.matrix[0]); }

// Whether the player lies within +-range of the orientation's heading.
inline bool facing(ORVEK_ENEMY_WORK* w, const Player& p, std::int32_t range) {
  const NJS_VECTOR at{p.px, p.py, p.pz};
  return gkEne23_InSight(w, &at, range) != 0;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// The part table of the type (0 with the back rows, 1 without).
const void* part_table(std::int32_t type);
// The return to move after a damage state.
void return_to_move(ORVEK_ENEMY_WORK* w);

}  // namespace en23
