#pragma once
// Enemy family 02: the large creature that lives under the sand. Buried it
// travels unseen toward the player with a rumble and a camera shake, jumps
// in front of a player who steps onto a warp floor, bursts out to bite and
// knock the player down or swallows a weakened player whole; the rock
// variant (type 1) brings rocks down when its bite meets a wall. Its long
// death leaves the body in the room as a mobile wall. Each creature owns a
// mouth, a ring and sixteen rocks (id 31, gkEne02sub), and sand accompanies
// most of its motions.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// shared ORVEK_ZONZON_SERVICES and the 14-slot ORVEK_EN02_SERVICES bound with
// orvek_en02_set_services for the length of an enemy pass (slot order in
// bridge/module_tables.cpp). Every missing slot, record or read is reported
// through slot 0 of the work's table and the step is skipped. Nothing here
// throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The extension record (exp0), 176 zeroed bytes from the world's allocator.
struct ORVEK_EN02 {
  float shake;                  // camera shake amplitude
  std::uint32_t spare_4;
  ORVEK_ENEMY_WORK* maul;       // the mouth child (type 0)
  ORVEK_ENEMY_WORK* ring;       // the ring child (type 1)
  ORVEK_ENEMY_WORK* felsen[16]; // the rock children (type 2)
  std::int32_t attack_ct;       // bites before the next swallow try
  std::int32_t warp_floor;      // the warp floor last used, -1 for none
  float ene_r_goal;             // the goal of car
  std::int32_t mwal_no;         // the creature's mobile wall
  float hold_x, hold_z;         // where a swallowed player is drawn to
};

static_assert(sizeof(ORVEK_EN02) == 176);
static_assert(offsetof(ORVEK_EN02, maul) == 8 && offsetof(ORVEK_EN02, felsen) == 24);
static_assert(offsetof(ORVEK_EN02, attack_ct) == 152 && offsetof(ORVEK_EN02, hold_z) == 172);

inline constexpr std::uint32_t kEn02RecordSize = 176;

// Dispatch slot 2 and the child routine of slot 31.
void gkEne02(ORVEK_ENEMY_WORK* work);
void gkEne02sub(ORVEK_ENEMY_WORK* work);

void gkEne02_Init(ORVEK_ENEMY_WORK* work);
void gkEne02_Move(ORVEK_ENEMY_WORK* work);
void gkEne02_BR00(ORVEK_ENEMY_WORK* work);
void gkEne02_MV00(ORVEK_ENEMY_WORK* work);
void gkEne02_MV05(ORVEK_ENEMY_WORK* work);
void gkEne02_CameraShake(ORVEK_ENEMY_WORK* work);
void gkEne02_FrameSE(ORVEK_ENEMY_WORK* work);
// 1 with the frame count of motion m in *count; 0 after a report.
std::int32_t gkEne02_GetFrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t* count);
// StartVibrationEx(a, b): 1, or 0 after "StartVibrationEx (en02)".
std::int32_t gkEne02_SetVibration(ORVEK_ENEMY_WORK* work, std::int32_t a, std::int32_t b);
float gkEne02_Length(float x, float y, float z);

// ---- Strikes, the held player, damage and death ----
void gkEne02_MV02(ORVEK_ENEMY_WORK* work);
void gkEne02_MV03(ORVEK_ENEMY_WORK* work);
void gkEne02_MV04(ORVEK_ENEMY_WORK* work);
void gkEne02_Damage(ORVEK_ENEMY_WORK* work);
void gkEne02_Dead(ORVEK_ENEMY_WORK* work);
void gkEne02_DD00(ORVEK_ENEMY_WORK* work);
void gkEne02_DD01(ORVEK_ENEMY_WORK* work);
void gkEne02_HitMark(ORVEK_ENEMY_WORK* work);
// The hit of the move (move true) or damage state; true when the work died
// in it.
bool gkEne02_HitCheck(ORVEK_ENEMY_WORK* work, bool move);
void gkEne02_PlayerControl(ORVEK_ENEMY_WORK* work);
void gkEne02_FallingRock(ORVEK_ENEMY_WORK* work);
// The side (1 behind, 0 in front) the player was struck from, the vector
// from the player to the reference in *v; -1 after a report.
std::int32_t gkEne02_GetHitSide(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player,
                                const orvek::NJS_VECTOR* reference, orvek::NJS_VECTOR* v);

// ---- Sand ----
void gkEne02_SetSand(ORVEK_ENEMY_WORK* work, std::int32_t colour, const orvek::NJS_VECTOR* point, std::int32_t kind);
std::int32_t gkEne02_SetSandSpr(ORVEK_ENEMY_WORK* work, std::int32_t colour, const orvek::NJS_VECTOR* point,
                                std::int32_t sprite, std::uint32_t mirror, float scale, std::int32_t angle);
std::int32_t gkEne02_SetSandParticle(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t index);
void gkEne02_PlayerSand(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);
// The schedule entries of the work's motion at its current whole frame.
void gkEne02_ScheduleSand(ORVEK_ENEMY_WORK* work);

namespace en02 {

// One entry of the sand schedule: the frame, the offset in the work's frame
// and the kind of gkEne02_SetSand.
struct SandEntry {
  std::int32_t frame;
  float x, y, z;
  std::int32_t kind;
};
struct SandRow {
  std::int32_t motion;
  const SandEntry* entries;
  std::int32_t count;
};
inline constexpr std::int32_t kSandRows = 8;
inline constexpr std::int32_t kSandEntries = 302;
// The eight rows and the end row (motion -1).
extern const SandRow kSandSchedule[kSandRows + 1];
// The schedule's row of motion m, or null; built once at start-up.
const SandRow* sand_row(std::int32_t motion);

// The player's reaction motions by ply_id 0 and 1-3.
extern const std::int32_t kReaction[2][8];
// The player's root translations of one reaction row: knock front and knock
// back (20 entries each) and recover back (51 for row 0, 50 for row 1).
struct RootSet {
  const orvek::NJS_VECTOR* front;
  const orvek::NJS_VECTOR* back;
  const orvek::NJS_VECTOR* recover;
  std::int32_t recover_count;
};
inline constexpr std::int32_t kKnockFrames = 20;
const RootSet& root_set(std::int32_t row);
extern const std::int32_t kBiteNear[16], kBiteFar[16];

}  // namespace en02

// The bridge's host entries: sand of `kind` at the point or at the work with
// a colour set; a null work is ignored.
void orvek_en02_sand_particle_at(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t kind);
void orvek_en02_sand_particle(ORVEK_ENEMY_WORK* work, std::int32_t colour, std::int32_t kind);
