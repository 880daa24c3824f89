#pragma once
// The bindings of the enemy-01 family: its context (the world's enemy table,
// service table and family callbacks, the game mode and the room's identity)
// and its data record (33 pointers to the family's constant tables). Both are
// copied into the module when bound, so the caller's record may live on its
// stack; null clears the copy. The bridge binds them around every enemy pass
// and in the room's enemy set-up.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_table.h"

struct ORVEK_ENEMY_SERVICES;
struct ORVEK_EN01_CALLBACKS;

struct ORVEK_EN01_CONTEXT {
  ORVEK_ENEMY_TABLE* table;
  ORVEK_ENEMY_SERVICES* services;
  const ORVEK_EN01_CALLBACKS* callbacks;
  std::int32_t world_mode;    // game mode: 2 selects the second hit-point row
  std::int32_t stage;         // of the bound event interpreter, else 0
  std::int32_t room;
  std::int32_t has_event_vm;  // 1 when stage and room come from an interpreter
};

static_assert(sizeof(ORVEK_EN01_CONTEXT) == 40);
static_assert(offsetof(ORVEK_EN01_CONTEXT, world_mode) == 24);
static_assert(offsetof(ORVEK_EN01_CONTEXT, has_event_vm) == 36);

struct ORVEK_EN01_DATA {
  const void* table[33];
};

static_assert(sizeof(ORVEK_EN01_DATA) == 264);

// Copies the context and marks it bound; null clears the copy and the mark.
void orvek_en01_set_context(const ORVEK_EN01_CONTEXT* context);
// The module's copy while bound, else null.
const ORVEK_EN01_CONTEXT* orvek_en01_get_context();

// Whether the position trace (ORVEK_POSITION_TRACE) is on. The variable is
// read when the context is bound, once per enemy pass, since nothing in the
// process changes its environment; while unbound it is read on each call.
bool orvek_en01_position_trace();

// Copies the 33 pointers and marks them bound; null clears both.
void orvek_en01_set_data(const ORVEK_EN01_DATA* data);
// The module's copy while bound, else null.
const ORVEK_EN01_DATA* orvek_en01_get_data();
// Writes the 33 table pointers into the record and returns it.
ORVEK_EN01_DATA* orvek_en01_fill_data(ORVEK_EN01_DATA* data);
