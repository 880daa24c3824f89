#pragma once
// The 128-slot enemy table and the per-id routine table. The world stores
// both inline; the table lists the works (which live inside world entities,
// so it owns none of them), the dispatch table holds one routine per enemy id.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

struct ORVEK_ENEMY_TABLE {
  ORVEK_ENEMY_WORK* ene[128];  // the work of each slot, or null
  std::uint32_t ene_n;         // 1 + the highest live slot, 0 when none
  std::uint32_t cur;           // slot being run by the enemy control
  ORVEK_ENEMY_WORK* done[16];  // works that finished during this frame's pass
  std::uint32_t done_n;
  std::uint32_t spare;
};

static_assert(sizeof(ORVEK_ENEMY_TABLE) == 1168);
static_assert(offsetof(ORVEK_ENEMY_TABLE, ene) == 0);
static_assert(offsetof(ORVEK_ENEMY_TABLE, ene_n) == 1024);
static_assert(offsetof(ORVEK_ENEMY_TABLE, cur) == 1028);
static_assert(offsetof(ORVEK_ENEMY_TABLE, done) == 1032);
static_assert(offsetof(ORVEK_ENEMY_TABLE, done_n) == 1160);
static_assert(offsetof(ORVEK_ENEMY_TABLE, spare) == 1164);

// The per-frame routine of one enemy id.
using ORVEK_ENEMY_ROUTINE = void (*)(ORVEK_ENEMY_WORK* work);

struct ORVEK_ENEMY_DISPATCH {
  ORVEK_ENEMY_ROUTINE routine[100];  // by enemy id; null: no routine
};

static_assert(sizeof(ORVEK_ENEMY_DISPATCH) == 800);
