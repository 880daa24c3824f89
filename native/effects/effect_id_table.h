#pragma once
// The effect-id table: the numbered effect routines of the console game by
// effect id, 209 entries in a fixed order (grouped by family, the shared
// no-op entries last), each id once, so an id finds its entry through an
// index rather than a walk of the table; and the ids the native dispatcher
// accepts at all.
#include <cstdint>
#include <span>

#include "effects/effect_routine.h"

namespace orvek {

struct EffectIdEntry {
  std::uint64_t id = 0;               // only the low 32 bits are compared
  EffectRoutine routine = nullptr;
};

inline constexpr std::size_t kEffectIdTableEntries = 209;

// The table in its search order.
std::span<const EffectIdEntry> effect_id_table();

// The shared entry (id 0, end_reserved_effect) for an id of a reserved range
// (30..84, 86..89, 106, 139..142, 277..295, 313..348, 358, 359, 374..395),
// tested first; else the first table entry of the id; else null.
const EffectIdEntry* find_effect_routine(std::uint32_t id);

// Whether id lies in a reserved range.
bool effect_id_reserved(std::uint32_t id);

// The ids the dispatcher accepts: the natively run ids 0, 2, 5, 7, 9, 17,
// 110, 111, 120, 122, 123, 125, 126, 133, 134, 137, 138, 181, 182, 199, 218,
// 230, 261, 270, 296, 297, 307..312, 349, 357, 360, 361, 368, 369, 396, 398,
// 399, and every id find_effect_routine gives an entry for.
bool effect_id_known(std::uint32_t id);

// The ids of the character effects the world places itself, outside the
// dispatcher: 1 (a ground mark), 258 (an enemy's shadow), 304 (a ground mark
// spanned between three joints).
constexpr bool effect_id_world_placed(std::uint32_t id) { return id == 1 || id == 258 || id == 304; }

}  // namespace orvek
