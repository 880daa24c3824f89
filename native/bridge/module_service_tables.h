#pragma once
// The service tables of the enemy modules of the two family groups: one
// fixed-order array of 8-byte entries per module, which the module keeps in
// its binding (enemies/module_bindings.h) and calls by position. The enemy
// pass binds them around every pass. What each slot holds, in slot order, is
// the table's slot list in module_tables.cpp; a null entry (en17's slot 9)
// is reported by the module through its work's ORVEK_ENEMY_SERVICES slot 0,
// and the step is skipped.
#include <cstdint>

#define ORVEK_MODULE_TABLE(TABLE, slots) \
  struct TABLE {                         \
    void (*slot[slots])();               \
  };                                     \
  static_assert(sizeof(TABLE) == (slots) * 8);

ORVEK_MODULE_TABLE(ORVEK_EN02_SERVICES, 14)
ORVEK_MODULE_TABLE(ORVEK_EN03_SERVICES, 10)
ORVEK_MODULE_TABLE(ORVEK_EN03S_SERVICES, 6)
ORVEK_MODULE_TABLE(ORVEK_EN05_SERVICES, 19)
ORVEK_MODULE_TABLE(ORVEK_EN06_SERVICES, 11)
ORVEK_MODULE_TABLE(ORVEK_EN09_SERVICES, 15)
ORVEK_MODULE_TABLE(ORVEK_EN11_SERVICES, 8)
ORVEK_MODULE_TABLE(ORVEK_EN12_SERVICES, 20)
ORVEK_MODULE_TABLE(ORVEK_EN13_SERVICES, 10)
ORVEK_MODULE_TABLE(ORVEK_EN14_SERVICES, 12)
ORVEK_MODULE_TABLE(ORVEK_EN15_SERVICES, 14)
ORVEK_MODULE_TABLE(ORVEK_EN17_SERVICES, 20)
ORVEK_MODULE_TABLE(ORVEK_EN18_SERVICES, 8)
ORVEK_MODULE_TABLE(ORVEK_EN19_SERVICES, 26)
ORVEK_MODULE_TABLE(ORVEK_EN21_SERVICES, 4)
ORVEK_MODULE_TABLE(ORVEK_EN22_SERVICES, 7)
ORVEK_MODULE_TABLE(ORVEK_EN23_SERVICES, 11)
ORVEK_MODULE_TABLE(ORVEK_EN24_SERVICES, 1)
ORVEK_MODULE_TABLE(ORVEK_EN25_SERVICES, 2)
ORVEK_MODULE_TABLE(ORVEK_EN26_SERVICES, 3)
ORVEK_MODULE_TABLE(ORVEK_EN27_SERVICES, 8)
ORVEK_MODULE_TABLE(ORVEK_EN29_SERVICES, 10)
ORVEK_MODULE_TABLE(ORVEK_EN30_SERVICES, 6)
ORVEK_MODULE_TABLE(ORVEK_EN53_SERVICES, 5)

#undef ORVEK_MODULE_TABLE

// en16's table holds one number among its routines: entry 7, the signed
// 16-bit word at byte 94 of weapon-table row 13, read again on every pass.
struct ORVEK_EN16_SERVICES {
  void (*slot[7])();
  std::int32_t weapon13_word;
  std::int32_t spare_7;
  void (*slot_8)();
};
static_assert(sizeof(ORVEK_EN16_SERVICES) == 9 * 8);
