#pragma once
// The weapon routines the world calls with a function table of its own
// (WeaponHostTable: slot 0 the context, slot 1 the reporter), and the water
// splash of a shot. Each receives the table, the table block (WeaponHostData)
// and the system view (WeaponSystemView) for one call.
//
// Stand-ins: the weapon code is not in the program yet. Each reports
// "<routine>: not built yet" through the table's reporter slot (the splash
// through its report hook), changes nothing and answers as named.
#include <cstdint>
#include <functional>

#include "assets/vector.h"

namespace orvek {

// Calls the reporter slot of a 30-slot function table with its context slot;
// nothing for a null table or an empty slot.
void report_through(const void* table, const char* text);

// Runs the weapon action on a temporary weapon work over the 17 words of a
// shot record (in the routine's order); the hit result. Answers 0.
std::int32_t call_weapon_action(const void* data, const void* table, void* view, std::uint32_t* shot_words);

// The near-enemy search of the weapon code at (x, y, z); non-zero when it
// found an enemy (a, b and c then describe it). Answers 0.
std::int32_t weapon_temp_work_call(const void* table, void* view, float x, float y, float z, std::int32_t n,
                                   std::int32_t* a, float* b, std::int32_t* c);

// Ejects a shell casing from the matrix and point; the new random state.
// Answers the state it was given.
std::uint32_t gkSetYakkyou(const void* data, const void* table, void* view, const float* matrix,
                           const NJS_VECTOR* point, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t extra, std::uint32_t state);

// What the bow routines reach the world through, in this order; it lives on
// the caller's stack for one call.
struct FlyHost {
  void* world = nullptr;  // passed back as the first argument of the two services
  // 1 when the capsule from segment[0..2] to segment[3..5] touches a wall.
  std::int32_t (*check_wall_sphere)(void* world, const float* segment, std::int32_t flags) = nullptr;
  // Adds the text to the world's gap set.
  void (*report)(void* world, const char* text) = nullptr;
  // The near, middle and far enemy damage tables (null until the weapon code
  // brings them).
  const void* damage_near = nullptr;
  const void* damage_middle = nullptr;
  const void* damage_far = nullptr;
};

// The bolt's hit test against the enemies of the table (a shot record of
// the world's order) and its damage. Answers 0, no hit.
std::int32_t gkCheckFlyAtari(void* enemy_table, const void* shot, std::int32_t n, const FlyHost& host);
void gkSetBowDamage(void* enemy_table, const FlyHost& host);

// The water splash of a shot from a to b; set_effect queues an effect with a
// link position, report files a text.
void gkSetGunSplash(const NJS_VECTOR& a, const NJS_VECTOR& b, std::int32_t p, std::int32_t q, std::int32_t r,
                    const std::function<void(std::int32_t lkono, const float* lo)>& set_effect,
                    const std::function<void(const char* text)>& report);

}  // namespace orvek
