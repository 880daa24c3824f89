#pragma once
// The records the world hands to the carried-over weapon routines that run on
// a temporary weapon work (gun fire, shell casings, the bullet hit check):
// the table block, the function table through which they reach the world,
// the request context of that table and the system view. Each lives on the
// caller's stack for exactly one call into carried-over code.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"

struct ORVEK_ENEMY_TABLE;

namespace orvek {

class World;
struct WeaponWallHit;

// Eight pointers to the weapon code's constant tables; gun fire passes the
// weapon table and the parameter block and leaves the rest null.
struct WeaponHostData {
  const void* weapon_table = nullptr;     // WpnTab
  void* parameter_block = nullptr;        // the weapon code's shared parameter block
  const void* rest[6] = {};
};

static_assert(sizeof(WeaponHostData) == 64);

// Slot 0 of a table in request-context form points at this record.
struct WeaponRequestContext {
  World* world = nullptr;
  std::int32_t link_kind = 0;   // the firing entity's kind
  std::int32_t link_index = 0;  // and index
};

// Thirty pointer-sized slots; the routines copy the table into their work and
// call the slots by position, passing slot 0 back as the first argument. A
// null slot is a service the caller did not offer.
struct WeaponHostTable {
  void* context = nullptr;                                                       // 0
  void (*report)(void* context, const char* text) = nullptr;                     // 1: into the world's gap set
  void* unused_2_8[7] = {};                                                      // 2..8
  ORVEK_ENEMY_TABLE* (*enemy_table)(void* context) = nullptr;                    // 9
  std::uint32_t (*sweep_walls)(void* context, const float* segment, std::uint32_t flags, float* distance,
                               WeaponWallHit* hit) = nullptr;                    // 10: a segment query
  std::int32_t (*check_wall_sphere)(void* context, const float* segment, std::int32_t flags) = nullptr;  // 11
  std::int32_t (*line_round_walls)(void* context, const float* segment, float* out) = nullptr;          // 12
  std::int32_t (*check_water)(void* context, const NJS_VECTOR* point) = nullptr;                        // 13
  void* unused_14_16[3] = {};                                                    // 14..16
  std::int32_t (*set_effect)(void* context, const void* request) = nullptr;      // 17: a request record
  void* unused_18 = nullptr;                                                     // 18
  std::int32_t (*set_gun_spark)(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                                std::int32_t q, std::int32_t r) = nullptr;       // 19: a two-point query
  void (*gun_splash)(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p, std::int32_t q,
                     std::int32_t r) = nullptr;                                  // 20
  void (*effect_011_pair)(void* context, const NJS_VECTOR* position, std::uint32_t a, std::uint32_t b,
                          std::uint32_t c, std::int32_t d, std::int32_t e) = nullptr;  // 21
  void* unused_22 = nullptr;                                                     // 22
  void* (*model_work)(void* context, const void* request) = nullptr;             // 23: an object lookup
  void (*weapon_se)(void* context, const NJS_VECTOR* position, std::int32_t a, std::int32_t b) = nullptr;  // 24
  void* unused_25_29[5] = {};                                                    // 25..29
};

static_assert(sizeof(WeaponHostTable) == 240);
static_assert(offsetof(WeaponHostTable, sweep_walls) == 10 * 8 && offsetof(WeaponHostTable, set_effect) == 17 * 8);
static_assert(offsetof(WeaponHostTable, set_gun_spark) == 19 * 8 && offsetof(WeaponHostTable, model_work) == 23 * 8);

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

}  // namespace orvek
