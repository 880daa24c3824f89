#pragma once
// The bindings of the enemy modules: each carried-over family that takes a
// service table of its own keeps one process-wide pointer to it, written by
// its set function (null unbinds) and read by its get function. The passes
// of the bridge bind them around every enemy pass and leave them null
// between passes; the family code tests the pointer and the slot before each
// call and reports through its work's ORVEK_ENEMY_SERVICES slot 0 when either
// is null. Main thread only.
#include <cstdint>

struct ORVEK_ENEMY_WORK;
struct ORVEK_ZONZON_SERVICES;
struct ORVEK_EN02_SERVICES;
struct ORVEK_EN03_SERVICES;
struct ORVEK_EN03S_SERVICES;
struct ORVEK_EN04_SERVICES;
struct ORVEK_EN05_SERVICES;
struct ORVEK_EN06_SERVICES;
struct ORVEK_EN09_SERVICES;
struct ORVEK_EN11_SERVICES;
struct ORVEK_EN12_SERVICES;
struct ORVEK_EN13_SERVICES;
struct ORVEK_EN14_SERVICES;
struct ORVEK_EN15_SERVICES;
struct ORVEK_EN16_SERVICES;
struct ORVEK_EN17_SERVICES;
struct ORVEK_EN18_SERVICES;
struct ORVEK_EN19_SERVICES;
struct ORVEK_EN21_SERVICES;
struct ORVEK_EN22_SERVICES;
struct ORVEK_EN23_SERVICES;
struct ORVEK_EN24_SERVICES;
struct ORVEK_EN25_SERVICES;
struct ORVEK_EN26_SERVICES;
struct ORVEK_EN27_SERVICES;
struct ORVEK_EN29_SERVICES;
struct ORVEK_EN30_SERVICES;
struct ORVEK_EN53_SERVICES;

// The shared enemy routines' table.
void orvek_zonzon_set_services(ORVEK_ZONZON_SERVICES* table);
ORVEK_ZONZON_SERVICES* orvek_zonzon_get_services();
// Calls slot 0 of the bound shared table with the text; drops the text when
// nothing is bound or slot 0 is null.
void orvek_zonzon_report(const char* text);

// One table pointer per family.
// Every family bound through a table pointer: X(family, table type).
#define ORVEK_ENEMY_MODULE_FAMILIES(X) \
  X(en02, ORVEK_EN02_SERVICES) \
  X(en03, ORVEK_EN03_SERVICES) \
  X(en03s, ORVEK_EN03S_SERVICES) \
  X(en05, ORVEK_EN05_SERVICES) \
  X(en06, ORVEK_EN06_SERVICES) \
  X(en09, ORVEK_EN09_SERVICES) \
  X(en11, ORVEK_EN11_SERVICES) \
  X(en13, ORVEK_EN13_SERVICES) \
  X(en15, ORVEK_EN15_SERVICES) \
  X(en16, ORVEK_EN16_SERVICES) \
  X(en17, ORVEK_EN17_SERVICES) \
  X(en18, ORVEK_EN18_SERVICES) \
  X(en19, ORVEK_EN19_SERVICES) \
  X(en21, ORVEK_EN21_SERVICES) \
  X(en22, ORVEK_EN22_SERVICES) \
  X(en23, ORVEK_EN23_SERVICES) \
  X(en24, ORVEK_EN24_SERVICES) \
  X(en25, ORVEK_EN25_SERVICES) \
  X(en26, ORVEK_EN26_SERVICES) \
  X(en27, ORVEK_EN27_SERVICES) \
  X(en29, ORVEK_EN29_SERVICES) \
  X(en30, ORVEK_EN30_SERVICES) \
  X(en53, ORVEK_EN53_SERVICES)

#define ORVEK_ENEMY_MODULE_BINDING(family, TABLE)          \
  void orvek_##family##_set_services(const TABLE* table); \
  const TABLE* orvek_##family##_get_services();

ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_ENEMY_MODULE_BINDING)

#undef ORVEK_ENEMY_MODULE_BINDING

// en14 is bound through a getter that returns its table.
using ORVEK_EN14_GETTER = const ORVEK_EN14_SERVICES* (*)();
void orvek_en14_set_services(ORVEK_EN14_GETTER getter);
ORVEK_EN14_GETTER orvek_en14_get_services();

// en04 is bound with its table and the world's mode word, copied into the
// module; null clears both.
struct ORVEK_EN04_SERVICE_PAIR {
  const ORVEK_EN04_SERVICES* table;
  std::int32_t gm_mode;
};
void orvek_en04_set_services(const ORVEK_EN04_SERVICE_PAIR* pair);
// The bound pair, or null while unbound.
const ORVEK_EN04_SERVICE_PAIR* orvek_en04_get_services();

// en04's data record: its first word points to the hit-point table (two rows
// of sixteen, the second for game mode 2).
struct ORVEK_EN04_DATA {
  const std::int32_t* hp_tbl;
};
// Stores the hit-point table the record points to; null clears it.
void orvek_en04_set_data(const ORVEK_EN04_DATA* data);
// The family's constant data record.
const ORVEK_EN04_DATA* orvek_en04_get_data();
// The bound hit-point table, or null.
const std::int32_t* orvek_en04_bound_hp_table();

// en09's data record: 22 pointers to the family's constant tables.
struct ORVEK_EN09_DATA {
  const void* table[22];
};
// Writes the 22 table pointers into the record and returns it.
ORVEK_EN09_DATA* orvek_en09_fill_data(ORVEK_EN09_DATA* record);
// Binds the record (null clears it).
void orvek_en09_set_data(const ORVEK_EN09_DATA* record);
const ORVEK_EN09_DATA* orvek_en09_get_data();
