#pragma once
// Enemy family 03: an eight-legged crawler that walks on floors, walls and
// ceilings, spits acid, drops from the ceiling onto the player, leaps at it
// and holds it, and loses legs that fall off as their own works when it is
// shot. The room's first crawler makes the group's leader (which drives the
// held player) and every crawler makes its eight legs and fifteen small
// crawlers of family 24, which stay dormant until a family-23 work sets them
// loose.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// shared table and the module table bound with orvek_en03_set_services; a
// missing slot, record or read is reported through slot 0 of the work's
// table and the step is skipped. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en03s.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

inline constexpr std::size_t kEn03Legs = 8;
inline constexpr std::size_t kEn03Small = 15;

// The family's record (exp0), 464 bytes from the allocation service.
struct ORVEK_EN03_EXP {
  float matrix[16];           // orientation: row 1 the surface normal, the body faces along -row 2
  float dist;                 // distance to the player
  std::int32_t angle;         // the player's angle in the body frame
  float target[3];            // route point while walking, climb point while climbing
  float vel[3];               // fall and jump velocity
  std::int32_t wall;          // the wall the body clings to, -1 in the air
  std::int32_t next_wall;     // the wall of the surface it climbs onto
  std::uint8_t seen;          // 1 seen this tick, counting up while unseen
  std::uint8_t face;          // 0 floor, 1 ceiling, 2 and 4 walls along x, 3 and 5 along z
  std::uint8_t next_face;
  std::uint8_t spare_107;
  float target_dir[3];        // the forward axis to turn to while climbing or jumping
  std::int32_t lower_hp;      // the lower body's hit points
  ORVEK_ENEMY_WORK* legs[kEn03Legs];
  std::uint8_t leg_lost[kEn03Legs];
  ORVEK_ENEMY_WORK* small[kEn03Small];
  ORVEK_EN03S_LINK leg_links[kEn03Legs];
  ORVEK_ENEMY_WORK* leader;
  std::int32_t attack_wait;   // ticks until the next attack decision
  std::int32_t climb_wait;    // 20 after a climb, counted down while walking
};

static_assert(sizeof(void*) == 8, "the record's layout is the 64-bit one");
static_assert(sizeof(ORVEK_EN03_EXP) == 464);
static_assert(offsetof(ORVEK_EN03_EXP, dist) == 64);
static_assert(offsetof(ORVEK_EN03_EXP, wall) == 96);
static_assert(offsetof(ORVEK_EN03_EXP, face) == 105);
static_assert(offsetof(ORVEK_EN03_EXP, next_face) == 106);
static_assert(offsetof(ORVEK_EN03_EXP, target_dir) == 108);
static_assert(offsetof(ORVEK_EN03_EXP, legs) == 128);
static_assert(offsetof(ORVEK_EN03_EXP, leg_lost) == 192);
static_assert(offsetof(ORVEK_EN03_EXP, small) == 200);
static_assert(offsetof(ORVEK_EN03_EXP, leg_links) == 320);
static_assert(offsetof(ORVEK_EN03_EXP, leader) == 448);
static_assert(offsetof(ORVEK_EN03_EXP, climb_wait) == 460);

// The group record (exp1) shared by every crawler of the room and their
// leader, 12 bytes.
struct ORVEK_EN03_GROUP {
  std::uint32_t flags;        // kEn03GroupDropping, kEn03GroupClimbing, kEn03GroupHeld
  std::uint32_t spare;
  std::int32_t grab_wait;     // the group's grab cooldown in ticks
};
static_assert(sizeof(ORVEK_EN03_GROUP) == 12);
inline constexpr std::uint32_t kEn03GroupDropping = 0x1;
inline constexpr std::uint32_t kEn03GroupClimbing = 0x2;
inline constexpr std::uint32_t kEn03GroupHeld = 0x4;

// Dispatch slot 3.
void gkEne03(ORVEK_ENEMY_WORK* work);
void gkEne03_Init(ORVEK_ENEMY_WORK* work);
void gkEne03_MotionSE(ORVEK_ENEMY_WORK* work);
// The frame count of a motion of the work's library; 0 after a report.
std::int32_t gkEne03_FrameNum(ORVEK_ENEMY_WORK* work, std::int32_t motion);
// The body's collisions: the landing line of a body in the air and the wall
// push-outs (1 when a wall was touched), with the walls' edge probes.
void gkEne03_CollisionLine(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne03_CollisionWalls(ORVEK_ENEMY_WORK* work);
void gkEne03_CollisionBoxEdge2(ORVEK_ENEMY_WORK* work);

// ---- Brain and movement (en03_moves.cpp) ----
void gkEne03_Move(ORVEK_ENEMY_WORK* work);
void gkEne03_BR00(ORVEK_ENEMY_WORK* work);
void gkEne03_BR01(ORVEK_ENEMY_WORK* work);
void gkEne03_LookPlayer(ORVEK_ENEMY_WORK* work, std::int32_t half_angle);
std::int32_t gkEne03_CheckDrop(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne03_CheckClimb(ORVEK_ENEMY_WORK* work);
void gkEne03_Acid(ORVEK_ENEMY_WORK* work, std::int32_t kind);
std::int32_t gkEne03_LineHit(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to);
// Runs movement state n (0 to 19) of the work.
void gkEne03_MoveState(ORVEK_ENEMY_WORK* work, std::int32_t n);
// The top of wall `index` as a landing height (y0 for shape 7, else y0 +
// height, the room height for a height of 0); false after a report.
bool gkEne03_WallTop(ORVEK_ENEMY_WORK* work, std::int32_t index, float* top);
// The coordinate a climb over an edge onto surface `next_face` of wall
// `index` sets; false after a report (the position is left as it was).
bool gkEne03_ClimbCoordinate(ORVEK_ENEMY_WORK* work, std::int32_t index, std::int32_t next_face, const char* state);

// ---- Damage, reactions and deaths (en03_damage.cpp) ----
void gkEne03_DamageCheck(ORVEK_ENEMY_WORK* work);
void gkEne03_Damage(ORVEK_ENEMY_WORK* work);
void gkEne03_HitMark(ORVEK_ENEMY_WORK* work);
void gkEne03_Dead(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne03_MotionRoot(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame,
                                orvek::NJS_VECTOR* out);
// Takes leg g off (its flag, its part flags, the leg work started falling).
void gkEne03_LoseLeg(ORVEK_ENEMY_WORK* work, std::int32_t g);
// The death (mode2 of mode0 4) and the reaction (mode2 of mode0 3, 0 none)
// a hit chooses; -1 for the reaction when the joint matrix cannot be read.
std::int32_t gkEne03_DeathChoice(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne03_ReactionChoice(ORVEK_ENEMY_WORK* work);

// ---- Grabs and the held player (en03_grab.cpp) ----
void gkEne03_Nage(ORVEK_ENEMY_WORK* work);
void gkEne03_NG00(ORVEK_ENEMY_WORK* work);
void gkEne03_NG01(ORVEK_ENEMY_WORK* work);
// The leader's control of the held player; its exp2 names the crawler that
// holds the player, from whose library the player's motions come.
void gkEne03_PlayerControl(ORVEK_ENEMY_WORK* leader);
void gkEne03_SetPlayerPush(ORVEK_ENEMY_WORK* work, float x, float y, float z);
std::int32_t gkEne03_PlayerFrameNum(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t enemy);
// The grab's target offset of the player's entry, null after the report.
const float* gkEne03_GrabOffset(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER& player);
