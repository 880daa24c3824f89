#pragma once
// The enemy-12 family keeps its service table per work, in the work's
// extension record (exp0), which the enemy pass binds for every id-12 work
// before the enemy control runs and never unbinds.
#include <cstddef>
#include <cstdint>

struct ORVEK_ENEMY_WORK;
struct ORVEK_EN12_SERVICES;

// The family's extension record, allocated zero-filled through the work's
// allocation service (ORVEK_ENEMY_SERVICES slot 74).
struct ORVEK_EN12_EXP {
  std::int32_t timer[5];            // cooldowns; [4] is set to 60 by the family's start-up
  const std::uint8_t* foot_nodes;   // node list of the foot that stays fixed
  std::int32_t look_count;
  std::int32_t eff;                 // the ground effect's slot; -1 none, -2 failed
  std::int32_t fire[16];            // slots of the burning-hand flames, -1 free
  float hand[3];
  const ORVEK_EN12_SERVICES* services;
  std::int32_t eff_made;
};

static_assert(sizeof(ORVEK_EN12_EXP) == 136);
static_assert(offsetof(ORVEK_EN12_EXP, foot_nodes) == 24);
static_assert(offsetof(ORVEK_EN12_EXP, fire) == 40);
static_assert(offsetof(ORVEK_EN12_EXP, services) == 120);
static_assert(offsetof(ORVEK_EN12_EXP, eff_made) == 128);

// Allocates and initialises a record (zero, then eff and every fire entry
// -1, services = table) through the work's slot 74. Null when the slot is
// missing ("gkEne_CallocWork(en12)") or gives nothing
// ("gkEne_CallocWork(en12): exhausted"), both reported through the work's
// slot 0.
ORVEK_EN12_EXP* orvek_en12_alloc_exp(ORVEK_ENEMY_WORK* work, const ORVEK_EN12_SERVICES* table);

// Binds the table into the work's record, allocating the record when the
// work has none; 1 on success, 0 for a null work or a failed allocation.
std::int32_t orvek_en12_set_services(ORVEK_ENEMY_WORK* work, const ORVEK_EN12_SERVICES* table);
