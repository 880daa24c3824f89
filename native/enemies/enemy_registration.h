#pragma once
// The operations on enemy works and the enemy table: registering a work in a
// free slot, recounting the table, the run, draw and enemy tests, the
// per-work reset at the end of a frame, and saving and restoring a work's
// state record. Every operation accepts null arguments and then does nothing
// (the tests answer 0).
#include <cstdint>

#include "enemies/enemy_state.h"
#include "enemies/enemy_table.h"

struct ORVEK_ENEMY_SERVICES;

// Flag bits the framework reads.
inline constexpr std::uint32_t kEnemyLive = 0x1;
inline constexpr std::uint32_t kEnemySolid = 0x8;
inline constexpr std::uint32_t kEnemyLinked = 0x80;
inline constexpr std::uint32_t kEnemyNotEnemy = 0x8000;     // sub-players and ids above 40
inline constexpr std::uint32_t kEnemyFinished = 0x80000000u;
inline constexpr std::uint32_t kEnemyStHidden = 0x1000000;  // stflg: not shown
inline constexpr std::uint32_t kEnemyStGone = 0x40000000;   // stflg: not shown
inline constexpr std::uint32_t kEnemyMdNoDraw = 0x200;      // mdflg: drawn only when asked for

// Registers `work` (caller-owned storage) in the first slot whose pointer is
// null or whose work is not live, filled from the spawn record; the floor
// number comes from the room's floor heights through the services' slot 8.
// Null when every slot holds a live work (after a recount).
ORVEK_ENEMY_WORK* orvek_enemy_register(ORVEK_ENEMY_TABLE* table, ORVEK_ENEMY_WORK* work,
                                       const ORVEK_ENEMY_SPAWN* spawn, std::uint64_t handle, std::int32_t set_index,
                                       ORVEK_ENEMY_SERVICES* services);

// ene_n = 1 + the highest slot holding a live work, 0 when none.
void orvek_enemy_recount(ORVEK_ENEMY_TABLE* table);
// Zero-fills the whole table.
void orvek_enemy_clear_table(ORVEK_ENEMY_TABLE* table);

// Zero-fills the state, then copies the work's fields into it.
void orvek_enemy_save_state(const ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_STATE* state);
// Copies back the groups (kEnemyState*) selected by `groups`; type never.
void orvek_enemy_restore_state(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_STATE* state, std::uint32_t groups);

// Whether the enemy control runs the work this frame: shown, live, and a
// linked work only while its owner (the player with lk_pl) is shown.
std::int32_t orvek_enemy_should_run(const ORVEK_ENEMY_WORK* work);
// Whether the scene build draws it; `options` 0x20 draws mdflg-0x200 works.
std::int32_t orvek_enemy_should_draw(const ORVEK_ENEMY_WORK* work, std::uint32_t options);
// A live, shown enemy that is not a sub-player.
std::int32_t orvek_enemy_is_active_enemy(const ORVEK_ENEMY_WORK* work);

// The per-work reset after its routine ran: dam of the model's objects
// (at most 64), dm_time, and the per-frame damage and flag bits.
void orvek_enemy_end_frame(ORVEK_ENEMY_WORK* work);
