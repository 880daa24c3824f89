#pragma once
// The enemy control: once per enemy pass it walks the enemy table in slot
// order, keeps each work's previous pose, runs the routine the dispatch table
// holds for the work's id, resets the work's per-frame fields and collects
// the works that finished. The dispatch table is filled once per room from
// the fixed list of family routines; a family whose routine is not part of
// the program yet leaves its slot null, which the control reports by the
// family routine's name.
#include <cstdint>

#include "enemies/enemy_table.h"

struct ORVEK_ENEMY_SERVICES;

// Runs the pass; the number of works whose routine was called. Bit 0x2 of
// flags runs the enemies; without it only the services' first hook (slot 58)
// is called. `services` may be null; when set, every work run takes it.
std::int32_t orvek_enemy_control(ORVEK_ENEMY_TABLE* table, ORVEK_ENEMY_DISPATCH* dispatch, std::uint32_t flags,
                                 ORVEK_ENEMY_SERVICES* services);

// Clears the 100 slots, puts gkSubpl into every sub-player slot and the
// family routines the program holds into theirs (slot 28 does nothing).
void orvek_enemy_fill_dispatch(ORVEK_ENEMY_DISPATCH* dispatch);

// Stores the routine in slot `index` (below 100) of a non-null table.
void orvek_enemy_set_dispatch_slot(ORVEK_ENEMY_DISPATCH* dispatch, std::uint32_t index, ORVEK_ENEMY_ROUTINE routine);

// 1 for a child routine that families sharing a child id install (the
// family-01 children, the leg and piece routine of families 03 and 23, family
// 05's child). A child whose slot holds one runs the routine of its owner's
// family, so rooms may mix these families.
std::int32_t orvek_enemy_is_child_routine(ORVEK_ENEMY_ROUTINE routine);

// 1 for the sub-player ids 31 to 52, 57 to 70 and 72 to 99.
std::int32_t orvek_is_subpl_id(std::uint32_t id);

// The family routine's name of dispatch slot id ("gkEne05", "gkSubpl"); null
// for ids of 100 and more.
const char* orvek_enemy_routine_name(std::uint32_t id);

// For tests only: one extra routine that every later fill puts into slot id
// after the built-in list (null routine: none).
void orvek_enemy_fill_dispatch_extra(std::uint32_t id, ORVEK_ENEMY_ROUTINE routine);
