#pragma once
// Enemy family 22: an electrically charged creature of one arena room. It
// wades through shallow water, wanders between four way points while the
// player stands on another floor, and hunts the player on floor 0: it
// charges, sends an expanding electric ring, lights the room with flashes,
// covers the player with sparks and knocks the player away.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// bound family-01 context's callbacks and the module table bound with
// orvek_en22_set_services; every missing slot, record or read is reported
// through slot 0 of the work's table and the step goes on without it.
// Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The family's record (exp0), 176 bytes from the allocation service.
struct ORVEK_EN22_EXP0 {
  std::uint8_t brain;          // 0..4 search counter, 0x20 found, 0x40 seen, 0x80 searching
  std::uint8_t pad_1[3];
  std::uint32_t shock_mark;    // 1 while this work holds the player in a shock reaction
  std::uint32_t flag;          // see the kEn22* flag bits
  std::uint32_t spare_12;
  std::int32_t blood_count;    // frames until the next blood drip
  std::int32_t spark_timer;    // frames to the next idle discharge
  std::int32_t wave;           // position of the colour wave
  std::int32_t contact;        // frames the contact shock stays open
  float dist;                  // body centre to the player's root joint
  float target[3];             // y stays 0
  std::uint32_t spare_48[7];
  std::int32_t flash_slot;     // the running flash effect, -1 none
  float ring_radius;
  std::uint32_t spare_84[3];
  std::uint32_t colour[20];    // the colour wave's words
};

static_assert(sizeof(ORVEK_EN22_EXP0) == 176);
static_assert(offsetof(ORVEK_EN22_EXP0, flag) == 8);
static_assert(offsetof(ORVEK_EN22_EXP0, blood_count) == 16);
static_assert(offsetof(ORVEK_EN22_EXP0, contact) == 28);
static_assert(offsetof(ORVEK_EN22_EXP0, dist) == 32);
static_assert(offsetof(ORVEK_EN22_EXP0, target) == 36);
static_assert(offsetof(ORVEK_EN22_EXP0, flash_slot) == 0x4C);
static_assert(offsetof(ORVEK_EN22_EXP0, ring_radius) == 80);
static_assert(offsetof(ORVEK_EN22_EXP0, colour) == 96);

// Flag word bits.
inline constexpr std::uint32_t kEn22StepKind = 0xF;
inline constexpr std::uint32_t kEn22PlayerCollision = 0x40;
inline constexpr std::uint32_t kEn22HitQuadrant = 0x30;
inline constexpr std::uint32_t kEn22Charging = 0x100;
inline constexpr std::uint32_t kEn22RestartCharge = 0x200;
inline constexpr std::uint32_t kEn22Flash = 0x1000;
inline constexpr std::uint32_t kEn22PlayerClose = 0x10000;
inline constexpr std::uint32_t kEn22ShockWindow = 0x20000;
inline constexpr std::uint32_t kEn22PlayerShocked = 0x40000;
inline constexpr std::uint32_t kEn22LightHeld = 0x80000;

// The room light record of light 2 (module slots 3 and 4), 21 words.
struct ORVEK_EN22_LIGHT {
  std::uint32_t flags;     // bits 0 and 1: lit and animated by the family
  std::int32_t step;       // angle step of the animation in units of 256
  std::int32_t word2, word3;
  float colour[3];         // s, s, 6.375 s
  float inner, outer;
  std::int32_t link[3];    // 2, the work's slot, 3; or 0, 0, 0 for a point
  float offset[3];
  float point[3];
  std::int32_t phase;
  std::int32_t angle;      // kept below 0x8000
  std::int32_t counter;
};
static_assert(sizeof(ORVEK_EN22_LIGHT) == 84);

// The effect field setter's record (module slot 1).
struct ORVEK_EN22_EFFECT_SET {
  std::uint32_t flags;          // mask 1
  std::uint32_t spare_4;
  ORVEK_ENEMY_WORK* link;       // mask 2
  std::int32_t link_value;      // mask 2
  std::int32_t ct3;             // mask 4
  std::uint32_t parameter;      // mask 8
  std::int32_t words[3];        // mask 16
  std::int32_t word;            // mask 32
  std::uint32_t spare_44;
  ORVEK_ENEMY_WORK* model_work; // mask 64
  std::int32_t model_part;      // mask 64
  std::uint32_t spare_60;
};
static_assert(sizeof(ORVEK_EN22_EFFECT_SET) == 64);
static_assert(offsetof(ORVEK_EN22_EFFECT_SET, link_value) == 16);
static_assert(offsetof(ORVEK_EN22_EFFECT_SET, words) == 28);
static_assert(offsetof(ORVEK_EN22_EFFECT_SET, model_work) == 48);

// A material chunk of a polygon list.
struct ORVEK_EN22_CHUNK {
  std::uint8_t* colour;   // its first colour word
  std::int32_t type;
  std::int32_t bytes;     // bytes left after the header
};

// Dispatch slot 22.
void gkEne22(ORVEK_ENEMY_WORK* work);
void gkEne22_Init(ORVEK_ENEMY_WORK* work);

// ---- Body, brain and movement (en22.cpp) ----
void gkEne22_ModeControl(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne22_MotionStep(ORVEK_ENEMY_WORK* work);
void gkEne22_CheckWallStep(ORVEK_ENEMY_WORK* work);
void gkEne22_JointStepCheck(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* push, float radius,
                            std::int32_t add_push);
void gkEne22_Move(ORVEK_ENEMY_WORK* work);
void gkEne22_Brain(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne22_SetTrgPos(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne22_GetArea(float x, float z);
std::int32_t gkEne22_SameArea(float x1, float z1, float x2, float z2);
void gkEne22_MV00(ORVEK_ENEMY_WORK* work);
void gkEne22_MV01(ORVEK_ENEMY_WORK* work);
void gkEne22_MV02(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne22_IsMotionEnd(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne22_Rand(ORVEK_ENEMY_WORK* work);
void gkEne22_CallSE(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* position, std::int32_t code);
void gkEne22_AddSpeed(ORVEK_ENEMY_WORK* work, std::int32_t offset);
void gkEne22_WaterEffect(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame);

// ---- Electric attacks, light, damage and death (en22_electric.cpp) ----
std::int32_t gkEne22_SetDengekiEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* offset,
                                      float scale, std::int32_t player_flag);
void gkEne22_SetDengekiEffect2(ORVEK_ENEMY_WORK* work);
void gkEne22_SetSpark(ORVEK_ENEMY_WORK* work, std::int32_t kind);
void gkEne22_SetPlayerDengeki(ORVEK_ENEMY_WORK* work);
void gkEne22_SetLight(ORVEK_ENEMY_WORK* work, std::int32_t link, const orvek::NJS_VECTOR* at, std::int32_t long_flash);
void gkEne22_LightOff(ORVEK_ENEMY_WORK* work);
void gkEne22_LightControl(ORVEK_ENEMY_WORK* work);
void gkEne22_GetDengekiColorAddr(ORVEK_ENEMY_WORK* work, std::int32_t frame);
// The n-th material chunk of the polygon list of model part `part`; false
// when the list has none there.
bool gkEne22_GetMaterialChunk(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t n, ORVEK_EN22_CHUNK* out);
// The same walk over a list of `size` bytes, without the services.
bool orvek_en22_find_material_chunk(std::uint8_t* list, std::int32_t size, std::int32_t n, ORVEK_EN22_CHUNK* out);
void gkEne22_MV04(ORVEK_ENEMY_WORK* work);
void gkEne22_PlyerHitCheck(ORVEK_ENEMY_WORK* work);
void gkEne22_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne22_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
std::int32_t gkEne22_GetPlayerJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
void gkEne22_SetDamageMode(ORVEK_ENEMY_WORK* work);
void gkEne22_Damage(ORVEK_ENEMY_WORK* work);
void gkEne22_DamageBlood(ORVEK_ENEMY_WORK* work);
void gkEne22_Die(ORVEK_ENEMY_WORK* work);
// Ends the running flash and releases the room light when the family holds it.
void gkEne22_EndFlash(ORVEK_ENEMY_WORK* work);

// The family's constant tables, for the checks.
struct ORVEK_EN22_WPN_ROW {
  std::int32_t flags, light, heavy, blood_light, blood_heavy;
};
const ORVEK_EN22_WPN_ROW* orvek_en22_weapon_rows();  // 22 rows
