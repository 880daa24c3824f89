#pragma once
// Enemy family 06: the small egg-laying flyer. It rests on walls, takes off,
// flutters about the room at a wandering height shedding scale dust, closes
// in on the player and grabs from behind: riding on the player's joint 3 it
// lays an egg (a family-27 work) in one of the player's three egg slots
// unless the player struggles free in time. A hit knocks it down to crawl on
// the floor, where the player can stomp it, or kills it; a heavy hit bursts
// it into twelve loose parts that fall, tumble and lie flat.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en06_set_services; every missing slot,
// record or read is reported through slot 0 of the work's table and the step
// is skipped. Nothing here throws.
//
// Family 27 is the parasite egg: it waits on the player's joint 3 until the
// player steps into a free egg area of the room (or a random timer runs
// out), incubates while holding the player, bursts unless the player
// struggles free, releases the player and drops off as a larva.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The work's own record (exp0), zero-filled by the allocation.
struct ORVEK_EN06 {
  float pl_dist;            // horizontal distance to the player, from the brain
  std::uint8_t pl_found;    // 1 when the brain's last player read succeeded
  std::uint8_t spare_5[3];
  std::int32_t touch;       // the body wall collision's result; 1 after a floor hit
  float vx, vy, vz;         // velocity while ballistic; vy the climb rate in flight
  float spot_x, spot_y, spot_z;  // the landing spot on a wall
  std::uint8_t spare_36[20];
  ORVEK_ENEMY_WORK* frag[14];  // the broken-part works
  float ar_goal, car_goal;  // ar and car ease toward these
  std::int32_t dust_timer;  // ticks to the next scale-dust burst
  float floor_nx, floor_ny, floor_nz;  // normal of the last floor hit
  std::int32_t shadow;      // the shadow's effect slot, -1 none
  float foot_pos[2][3];     // last positions of the player's joints 17 and 21
  std::int32_t foot_ay[2];  // and their headings
  std::uint8_t spare_228[4];
};

// A broken part's record (exp0 of an id-31 work).
struct ORVEK_EN06S {
  std::uint16_t fflg;       // bit 0 in flight
  std::uint8_t spare_2[2];
  float vx, vy, vz;
  float nx, ny, nz;         // normal of the last line hit
  float pt[3][3];           // the three collision points of the last tick (parts 0 to 3)
  std::int32_t touch_pt;    // the point that landed, 0 to 2
};

static_assert(sizeof(ORVEK_EN06) == 232);
static_assert(offsetof(ORVEK_EN06, touch) == 8);
static_assert(offsetof(ORVEK_EN06, spot_x) == 24);
static_assert(offsetof(ORVEK_EN06, frag) == 56);
static_assert(offsetof(ORVEK_EN06, ar_goal) == 168);
static_assert(offsetof(ORVEK_EN06, dust_timer) == 176);
static_assert(offsetof(ORVEK_EN06, shadow) == 192);
static_assert(offsetof(ORVEK_EN06, foot_pos) == 196);
static_assert(offsetof(ORVEK_EN06, foot_ay) == 220);
static_assert(sizeof(ORVEK_EN06S) == 68);
static_assert(offsetof(ORVEK_EN06S, vx) == 4);
static_assert(offsetof(ORVEK_EN06S, pt) == 28);
static_assert(offsetof(ORVEK_EN06S, touch_pt) == 64);

// Dispatch slot 6.
void gkEne06(ORVEK_ENEMY_WORK* work);
void gkEne06_Init(ORVEK_ENEMY_WORK* work);
void gkEne06_Move(ORVEK_ENEMY_WORK* work);
void gkEne06_BR00(ORVEK_ENEMY_WORK* work);
void gkEne06_SearchPlayer(ORVEK_ENEMY_WORK* work);
void gkEne06_NG00(ORVEK_ENEMY_WORK* work);
void gkEne06_PlayerControl(ORVEK_ENEMY_WORK* leader);
void gkEne06_FloorCollision(ORVEK_ENEMY_WORK* work);
// The body centre's offsets: a (the lift, turned) and b (model object 0
// turned by ay); 1 with both written.
std::int32_t gkEne06_CalcAtariOffset(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* a, orvek::NJS_VECTOR* b);
std::int32_t gkEne06_GetFrameNum(ORVEK_ENEMY_WORK* work, std::int32_t motion);
float gkEne06_Rand(ORVEK_ENEMY_WORK* work);

// ---- Flight and walls ----
void gkEne06_MV00(ORVEK_ENEMY_WORK* work);
void gkEne06_MV01(ORVEK_ENEMY_WORK* work);
void gkEne06_MV02(ORVEK_ENEMY_WORK* work);
void gkEne06_MV03(ORVEK_ENEMY_WORK* work);
void gkEne06_MV05(ORVEK_ENEMY_WORK* work);
void gkEne06_MV08(ORVEK_ENEMY_WORK* work);
// 1 when a landing spot ahead was found and kept in the record.
std::int32_t gkEne06_CheckWallSpot(ORVEK_ENEMY_WORK* work);
// 1 when it turned (side +1 or -1) or changed the height goal.
std::int32_t gkEne06_AvoidWall(ORVEK_ENEMY_WORK* work, std::int32_t side);
void gkEne06_Rinpun(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t variant);
std::int32_t gkEne06_SetLandPos(ORVEK_ENEMY_WORK* work, std::int32_t motion);

// ---- Damage, death and the broken parts ----
void gkEne06_Damage(ORVEK_ENEMY_WORK* work);
void gkEne06_HitMark(ORVEK_ENEMY_WORK* work);
void gkEne06_Dead(ORVEK_ENEMY_WORK* work);
void gkEne06_MV09(ORVEK_ENEMY_WORK* work, std::int32_t motion);
// The routine of child id 31.
void gkEne06s(ORVEK_ENEMY_WORK* work);

// Dispatch slot 27: the parasite egg.
void gkEne27(ORVEK_ENEMY_WORK* work);
void gkEne27_Init(ORVEK_ENEMY_WORK* work);
void gkEne27_Move(ORVEK_ENEMY_WORK* work);
void gkEne27_BR00(ORVEK_ENEMY_WORK* work);
void gkEne27_MV01(ORVEK_ENEMY_WORK* work);
void gkEne27_MV02(ORVEK_ENEMY_WORK* work);
void gkEne27_MotionSE(ORVEK_ENEMY_WORK* work);

namespace en06 {

// The player's egg-slot bits in stflg, by slot.
inline constexpr std::uint32_t kEggBits[3] = {0x8000000u, 0x10000000u, 0x20000000u};
inline constexpr std::uint32_t kAllEggBits = 0x38000000u;

// The broken parts' joints: part i drives joint 11 + i.
inline constexpr std::int32_t kBrokenParts[12] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// The three collision points of the big parts 0 to 3, in the joint's frame.
inline constexpr float kCollisionOffset[4][3][3] = {
    {{0, 0, 0}, {5.0f, -0.5f, -2.5f}, {3.5f, -0.5f, 1.5f}},
    {{0, 0, 0}, {-5.0f, -0.5f, -2.5f}, {-3.5f, -0.5f, 1.5f}},
    {{0, 0, 0}, {3.0f, -0.5f, 2.0f}, {0.5f, -0.3f, 5.0f}},
    {{0, 0, 0}, {-3.0f, -0.5f, 2.0f}, {-0.5f, -0.3f, 5.0f}},
};

// The hit marks by hit joint: the no-fire flag, the mark's offset and its spread.
struct BloodRow {
  std::int32_t no_fire;
  float offset[3];
  float spread[3];
};
extern const BloodRow kBloodTbl[23];

// The reaction by weapon kind: blood-burst kinds by column (negative none),
// the extra joint blood by column and the effect bits (0x1 fire, 0x2 acid,
// 0x4 the burn colour).
struct DamageRow {
  std::int8_t kind[3];
  std::int8_t extra[3];
  std::int8_t bits;
};
extern const DamageRow kDmgReact[21];

}  // namespace en06
