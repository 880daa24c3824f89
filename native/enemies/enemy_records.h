#pragma once
// Small records that carried-over enemy routines pass to each other and to
// their service tables by value or by pointer.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"

struct ORVEK_ENEMY_WORK;

// The owner of an effect or a translation: a work, or the player when `player`
// is non-zero. Passed by value.
struct ORVEK_ENEMY_REF {
  ORVEK_ENEMY_WORK* work;
  std::int32_t player;
  std::int32_t spare;
};

static_assert(sizeof(ORVEK_ENEMY_REF) == 16);
static_assert(offsetof(ORVEK_ENEMY_REF, player) == 8);

// A body capsule: two end points and a radius.
struct ORVEK_ENEMY_CAPSULE {
  orvek::NJS_VECTOR p0;
  orvek::NJS_VECTOR p1;
  float r;
};

static_assert(sizeof(ORVEK_ENEMY_CAPSULE) == 28);
