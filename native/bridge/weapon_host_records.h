#pragma once
// The records the world hands to the carried-over weapon routines that run on
// a temporary weapon work (the bullet hit check, the near-enemy search, gun
// fire, shell casings): the table block, the function table through which
// they reach the world, the request context of that table, the system view,
// the wall record of a sweep, the effect request they hand back and the shot
// record. Each lives on the caller's stack for exactly one call into
// carried-over code; nothing keeps a pointer to it afterwards.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"

struct ORVEK_ENEMY_TABLE;

// The shot record of a bullet (68 bytes) in the world's order.
struct ORVEK_GA_WORK {
  float start[3];         // 0: the ray's start
  float dir[3];           // 12: the ray
  float mzl[3];           // 24: the muzzle point
  std::uint32_t flags;    // 36
  std::int32_t wpn_no;    // 40: the firing weapon
  float hit_rad;          // 44
  float range;            // 48
  float rad_grow;         // 52
  float rad_max;          // 56
  std::int32_t hit_ax;    // 60: the pitch
  std::int32_t hit_ay;    // 64: the yaw
};

static_assert(sizeof(ORVEK_GA_WORK) == 68 && offsetof(ORVEK_GA_WORK, flags) == 36);

namespace orvek {

class World;

// The wall a sweep hit, as the weapon routines read it. Zeroed first; without
// a hit only the point (the segment's end) is written.
struct WeaponWallHit {
  float point[3] = {};               // 0: the hit point, or the segment's end
  std::uint32_t flags = 0;           // 12: the wall's flags word
  std::uint32_t shape = 0;           // 16
  std::uint32_t attribute = 0;       // 20
  std::int32_t floor = 0;            // 24: the wall's fourth word
  float x = 0, y = 0, z = 0;         // 28
  float width = 0;                   // 40
  float height = 0;                  // 44
  float depth = 0;                   // 48
  std::uint8_t tags[4] = {};         // 52: low bytes of the wall's four tag words
  std::uint8_t direction = 0;        // 56: low byte of the wall's direction
  std::uint8_t zero_57[3] = {};
  std::int32_t index = 0;            // 60: the wall's index in the room's wall list
};

static_assert(sizeof(WeaponWallHit) == 64);
static_assert(offsetof(WeaponWallHit, flags) == 12 && offsetof(WeaponWallHit, floor) == 24);
static_assert(offsetof(WeaponWallHit, x) == 28 && offsetof(WeaponWallHit, height) == 44);
static_assert(offsetof(WeaponWallHit, tags) == 52 && offsetof(WeaponWallHit, direction) == 56);
static_assert(offsetof(WeaponWallHit, index) == 60);

// The effect request the weapon routines hand to slot 17; the world turns it
// into an EF (weapon_request_ef).
struct WeaponEffectRequest {
  std::uint32_t flg = 0;             // 0
  std::uint16_t id = 0;              // 4
  std::uint16_t type = 0;            // 6
  std::int16_t flr_no = 0;           // 8
  std::uint16_t mdlver = 0;          // 10
  float position[3] = {};            // 12
  float scale[3] = {};               // 24
  std::int16_t ay = 0;               // 36
  std::int16_t ax = 0;               // 38
  std::uint32_t offset_set = 0;      // 40: non-zero when offset holds a link offset
  float offset[3] = {};              // 44
  std::uint32_t linked = 0;          // 56: non-zero: the effect follows the firing entity
  std::int32_t lkono = 0;            // 60: the node the effect follows
  std::uint8_t spare_64[68] = {};    // 64: read by the linked weapon effect only
  std::uint32_t global_mode = 0;     // 132: 0 none, 1 copy into the global request, 2 the same with ax
};

static_assert(sizeof(WeaponEffectRequest) == 136);
static_assert(offsetof(WeaponEffectRequest, position) == 12 && offsetof(WeaponEffectRequest, ay) == 36);
static_assert(offsetof(WeaponEffectRequest, offset_set) == 40 && offsetof(WeaponEffectRequest, linked) == 56);
static_assert(offsetof(WeaponEffectRequest, lkono) == 60 && offsetof(WeaponEffectRequest, global_mode) == 132);

// Eight pointers to the weapon code's constant tables. The bullet hit check
// passes all eight; gun fire and shell casings pass the weapon table and the
// parameter block and leave the rest null.
struct WeaponHostData {
  const void* weapon_table = nullptr;     // WpnTab
  void* parameter_block = nullptr;        // the weapon code's shared parameter block
  const char16_t* name = nullptr;         // the five-letter wide text "dhmre"
  const void* timing_table = nullptr;
  const void* damage_near = nullptr;      // EneDamNear
  const void* damage_middle = nullptr;
  const void* damage_far = nullptr;
  const void* weapon_table_2 = nullptr;
};

static_assert(sizeof(WeaponHostData) == 64);

// Slot 0 of a table in request-context form points at this record; in
// world-context form slot 0 is the World itself.
struct WeaponRequestContext {
  World* world = nullptr;
  std::int32_t link_kind = 0;   // the firing entity's kind
  std::int32_t link_index = 0;  // and index
};

// Thirty pointer-sized slots; the routines copy the table into their work and
// call the slots by position, passing slot 0 back as the first argument. A
// null slot is a service the caller did not offer; every caller starts from
// an all-null table.
struct WeaponHostTable {
  // 0: the World (world context) or a WeaponRequestContext (request context).
  void* context = nullptr;
  // 1: adds the text to the world's gap set.
  void (*report)(void* context, const char* text) = nullptr;
  void* unused_2_8[7] = {};
  // 9: the world's enemy table.
  ORVEK_ENEMY_TABLE* (*enemy_table)(void* context) = nullptr;
  // 10: sweeps a 0.1 sphere from segment[0..2] by segment[3..5] through the
  // room's walls; the distance travelled into *distance, the wall into *hit
  // (either may be null); non-zero on a hit, 0 for a null segment.
  std::uint32_t (*sweep_walls)(void* context, const float* segment, std::uint32_t flags, float* distance,
                               WeaponWallHit* hit) = nullptr;
  // 11: 1 when the capsule from segment[0..2] to segment[3..5] touches a wall.
  std::int32_t (*check_wall_sphere)(void* context, const float* segment, std::int32_t flags) = nullptr;
  // 12: 1 when the line from segment[0..2] to segment[3..5] crosses a round
  // wall's top; the crossing into out.
  std::int32_t (*line_round_walls)(void* context, const float* segment, float* out) = nullptr;
  // 13: 1 when the point stands in water.
  std::int32_t (*check_water)(void* context, const NJS_VECTOR* point) = nullptr;
  void* unused_14_16[3] = {};
  // 17: a WeaponEffectRequest: set at once (request context; the effect
  // slot or a negative failure) or queued for the drain (world context; 0).
  std::int32_t (*set_effect)(void* context, const WeaponEffectRequest* request) = nullptr;
  void* unused_18 = nullptr;
  // 19: a gun spark at a towards b; the effect slot or a negative failure.
  std::int32_t (*set_gun_spark)(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                                std::int32_t q, std::int32_t r) = nullptr;
  // 20: the water splash of a shot from a to b.
  void (*gun_splash)(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p, std::int32_t q,
                     std::int32_t r) = nullptr;
  // 21: the pair of water rings at the position.
  void (*effect_011_pair)(void* context, const NJS_VECTOR* position, std::uint32_t a, std::uint32_t b,
                          std::uint32_t c, std::int32_t d, std::int32_t e) = nullptr;
  void* unused_22 = nullptr;
  // 23: the world's scratch model work, refilled from the request.
  void* (*model_work)(void* context, const void* request) = nullptr;
  // 24: the player's weapon sound at the position.
  void (*weapon_se)(void* context, const NJS_VECTOR* position, std::int32_t a, std::int32_t b) = nullptr;
  void* unused_25_29[5] = {};
};

static_assert(sizeof(WeaponHostTable) == 240);
static_assert(offsetof(WeaponHostTable, sweep_walls) == 10 * 8 && offsetof(WeaponHostTable, set_effect) == 17 * 8);
static_assert(offsetof(WeaponHostTable, set_gun_spark) == 19 * 8 && offsetof(WeaponHostTable, model_work) == 23 * 8);
static_assert(offsetof(WeaponHostTable, enemy_table) == 9 * 8 && offsetof(WeaponHostTable, weapon_se) == 24 * 8);
static_assert(offsetof(WeaponHostTable, check_water) == 13 * 8 && offsetof(WeaponHostTable, effect_011_pair) == 21 * 8);

// The world's state as the weapon routines see it, 96 bytes.
struct WeaponSystemView {
  std::uint8_t lead[32] = {};
  std::uint32_t event_value = 0;         // 32: the event interpreter's variable 2
  std::uint32_t spare_36 = 0;
  std::uint32_t* gm_flg = nullptr;       // 40: word 0 of event flag bank 11
  std::uint32_t* st_flg = nullptr;       // 48: word 0 of event flag bank 5
  std::uint8_t middle[12] = {};
  std::uint32_t weapon_state = 0;        // 68: the word after the current weapon number
  std::uint8_t tail[24] = {};
};

static_assert(sizeof(WeaponSystemView) == 96);
static_assert(offsetof(WeaponSystemView, event_value) == 32 && offsetof(WeaponSystemView, st_flg) == 48);
static_assert(offsetof(WeaponSystemView, weapon_state) == 68);

// The 17 words of a shot record in the carried-over routines' order: the
// eight shot words (the world's words 9 to 16) first, then the three vectors
// (the world's words 0 to 8).
using WeaponShotWords = std::array<std::uint32_t, 17>;

WeaponShotWords to_weapon_order(const ORVEK_GA_WORK& shot);
void from_weapon_order(const WeaponShotWords& words, ORVEK_GA_WORK& shot);

}  // namespace orvek
