#pragma once
// Enemy family 26: a slow biting creature built on the family-01 routines.
// It stands, crawls, turns toward noise and sight, follows the room's route
// net toward the player, lunges and grabs, bites the held player, throws the
// player off or feeds on a dead one, burns, blackens, takes acid and dies at
// once from a head blow.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// bound family-01 context's callbacks and data, and the module table bound
// with orvek_en26_set_services; every missing slot, record or read is
// reported through slot 0 of the work's table and the step goes on without
// it. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The family's record (exp0), 200 bytes from the allocation service. Its
// words from the search byte on lie where the family-01 record keeps the
// same words, since the family-01 push and collision checks read the flag
// word of family-26 works and set its bits 0x200 and 0x2000.
struct ORVEK_EN26_EXP0 {
  std::uint8_t unused_0[76];
  std::uint8_t search;         // 0..4 counter 0..30, 0x20 found this frame, 0x40 seen
  std::uint8_t spare_77;
  std::uint8_t route_area;     // area of the next route point
  std::uint8_t route_count;
  std::uint8_t twitch;         // twitch index 0..7
  std::uint8_t spare_81[3];
  std::int32_t blood_count;
  std::int32_t acid_count;
  std::uint32_t fire_mask;     // one bit per fire point burning
  std::uint32_t colour;        // material colour 0xAARRGGBB
  std::uint32_t flag;          // see the kEn26* bits
  std::uint32_t flag2;         // 0x20 hit from the right half, 0x80 crawl switch started
  std::uint32_t spare_108[2];
  std::int32_t neck;           // object 13's y angle
  float dist;                  // to the player's root joint
  float target[3];             // route target
  float anchor[3];             // link anchor in the work's space
  std::int32_t wall;           // wall between the work and the player, 0 clear
  std::uint32_t spare_152;
  std::int32_t head_damage;    // -1 after the head-kill
  std::uint32_t spare_160;
  std::int32_t upper_frame;    // 16.16 frame of the upper-body motion 23
  std::uint32_t spare_168[8];
};

static_assert(sizeof(ORVEK_EN26_EXP0) == 200);
static_assert(offsetof(ORVEK_EN26_EXP0, search) == 76);
static_assert(offsetof(ORVEK_EN26_EXP0, blood_count) == 84);
static_assert(offsetof(ORVEK_EN26_EXP0, fire_mask) == 92);
static_assert(offsetof(ORVEK_EN26_EXP0, flag) == 100);
static_assert(offsetof(ORVEK_EN26_EXP0, neck) == 116);
static_assert(offsetof(ORVEK_EN26_EXP0, dist) == 120);
static_assert(offsetof(ORVEK_EN26_EXP0, target) == 124);
static_assert(offsetof(ORVEK_EN26_EXP0, anchor) == 136);
static_assert(offsetof(ORVEK_EN26_EXP0, wall) == 148);
static_assert(offsetof(ORVEK_EN26_EXP0, head_damage) == 156);
static_assert(offsetof(ORVEK_EN26_EXP0, upper_frame) == 164);

// Flag word bits.
inline constexpr std::uint32_t kEn26Posture = 0xF;
inline constexpr std::uint32_t kEn26GrabLink = 0x80;
inline constexpr std::uint32_t kEn26EnemyTest = 0x100;
inline constexpr std::uint32_t kEn26KnockedAside = 0x200;
inline constexpr std::uint32_t kEn26Aware = 0x400;
inline constexpr std::uint32_t kEn26Neck = 0x800;
inline constexpr std::uint32_t kEn26HitFront = 0x2000;
inline constexpr std::uint32_t kEn26FaceToFace = 0x4000;
inline constexpr std::uint32_t kEn26FaceDown = 0x8000;
inline constexpr std::uint32_t kEn26Burning = 0x10000;
inline constexpr std::uint32_t kEn26Held = 0x20000;
inline constexpr std::uint32_t kEn26PlayerLink = 0x80000;
inline constexpr std::uint32_t kEn26Translate1 = 0x1000000;
inline constexpr std::uint32_t kEn26Translate2 = 0x2000000;
inline constexpr std::uint32_t kEn26Twitch = 0x8000000;
inline constexpr std::uint32_t kEn26BiteTables = 0x10000000;
inline constexpr std::uint32_t kEn26EnemyInWay = 0x20000000;

// Dispatch slot 26.
void gkEne26(ORVEK_ENEMY_WORK* work);
void gkEne26_Init(ORVEK_ENEMY_WORK* work);

// ---- Body, senses and movement (en26.cpp) ----
void gkEne26_ModeControl(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne26_SetMtn(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne26_SetMotion(ORVEK_ENEMY_WORK* work, std::int32_t rate);
void gkEne26_MotionEvents(ORVEK_ENEMY_WORK* work, std::int32_t frame);
void gkEne26_NeckControl(ORVEK_ENEMY_WORK* work);
void gkEne26_CalcModel(ORVEK_ENEMY_WORK* work);
void gkEne26_CollCheck(ORVEK_ENEMY_WORK* work);
void gkEne26_WallCheck(ORVEK_ENEMY_WORK* work);
void gkEne26_Move(ORVEK_ENEMY_WORK* work);
void gkEne26_Search(ORVEK_ENEMY_WORK* work);
void gkEne26_Route(ORVEK_ENEMY_WORK* work);
void gkEne26_Brain(ORVEK_ENEMY_WORK* work);
bool gkEne26_CheckPlayerFront(ORVEK_ENEMY_WORK* work, std::int32_t half_angle, float reach);
bool gkEne26_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
bool gkEne26_GetPlayerJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
std::int32_t gkEne26_GetFrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion);
std::int32_t gkEne26_Rand(ORVEK_ENEMY_WORK* work);
void gkEne26_PlaySe(ORVEK_ENEMY_WORK* work, std::int32_t code);
void gkEne26_VoiceTimer(ORVEK_ENEMY_WORK* work);
void gkEne26_MV00(ORVEK_ENEMY_WORK* work);
void gkEne26_MV01(ORVEK_ENEMY_WORK* work);
void gkEne26_MV02(ORVEK_ENEMY_WORK* work);
void gkEne26_MV03(ORVEK_ENEMY_WORK* work);  // quick turn
void gkEne26_MV05(ORVEK_ENEMY_WORK* work);
void gkEne26_MV06(ORVEK_ENEMY_WORK* work);
void gkEne26_MV07(ORVEK_ENEMY_WORK* work);  // slow turn
void gkEne26_MV16(ORVEK_ENEMY_WORK* work);  // feed

// ---- Grab, player reactions, damage and death (en26_contact.cpp) ----
void gkEne26_DmgCheck(ORVEK_ENEMY_WORK* work);
void gkEne26_DamageEffect(ORVEK_ENEMY_WORK* work);
void gkEne26_SetDamageMode(ORVEK_ENEMY_WORK* work);
void gkEne26_HitBlood(ORVEK_ENEMY_WORK* work);
void gkEne26_SetNikuhen(ORVEK_ENEMY_WORK* work);
void gkEne26_LinkFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t list);
void gkEne26_Damage(ORVEK_ENEMY_WORK* work);
void gkEne26_DG02(ORVEK_ENEMY_WORK* work);
void gkEne26_DG04(ORVEK_ENEMY_WORK* work);
void gkEne26_Die(ORVEK_ENEMY_WORK* work);
void gkEne26_DD00(ORVEK_ENEMY_WORK* work);
void gkEne26_Nage(ORVEK_ENEMY_WORK* work);
void gkEne26_NG00(ORVEK_ENEMY_WORK* work);
void gkEne26_PlayerLink(ORVEK_ENEMY_WORK* work);
void gkEne26_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne26_PadClear(ORVEK_ENEMY_WORK* work);
// The grab that the brain, the wait and the lunge start: the player is
// held and the work goes to mode0 2.
void gkEne26_Grab(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, bool lunge);

// The family's constant tables, for the checks.
struct ORVEK_EN26_WPN_ROW {
  std::uint32_t flags;
  std::int32_t light, light_blood, heavy, heavy_blood, fatal, last;
};
const ORVEK_EN26_WPN_ROW* orvek_en26_weapon_rows();  // 22 rows
// Foot-fix window kind of a motion at a frame, -1 none.
std::int32_t orvek_en26_foot_kind(std::int32_t motion, std::int32_t frame);
