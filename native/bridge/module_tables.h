#pragma once
// The contents of the enemy modules' service tables. Each table is written
// from one list of (service name, entry) in slot order, so that its layout
// is data: the slot order is the interface between the bridge and a module,
// exactly like a file format. An entry named "EN01 slot n" is a copy of that
// slot of ORVEK_EN01_CALLBACKS, "table B slot n" one of the world's
// ORVEK_ZONZON_SERVICES slot n, "EN04 slot n" one of ORVEK_EN04_SERVICES,
// taken when the table is filled.
//
// Lifetimes: constant tables are fixed when the program starts and never
// change; one-time tables are filled on the first enemy pass of the process
// and kept; refilled tables are written again on every pass; pass-local
// tables live in the pass's stack frame. World::enemy_pass binds them all
// and unbinds them when the pass ends.
#include <cstdint>
#include <string_view>
#include <vector>

#include "bridge/module_service_tables.h"

struct ORVEK_EN01_CALLBACKS;
struct ORVEK_EN04_SERVICES;
struct ORVEK_ZONZON_SERVICES;

namespace orvek {

struct WpnTabRow;

enum class TableLifetime { constant, one_time, refilled, pass_local };

struct ModuleSlot {
  std::string_view service;
  void (*entry)();
};

struct ModuleTableLayout {
  std::string_view table;  // "EN02" ... "EN53"
  TableLifetime lifetime;
  std::vector<ModuleSlot> slots;
};

// Where the copied entries come from.
struct ModuleTableSources {
  const ORVEK_EN01_CALLBACKS* en01;
  const ORVEK_EN04_SERVICES* en04;
  const ORVEK_ZONZON_SERVICES* zonzon;
  const WpnTabRow* weapon_table;  // rows 0 to 22
};

// Every table's layout, EN02 to EN53 in family order, with the entries the
// sources hold now. en16's entry 7 is a number, listed with a null entry.
std::vector<ModuleTableLayout> module_table_layouts(const ModuleTableSources& sources);

// The one-time tables, filled on the first call of the process from the
// sources of that moment; later calls return the same tables.
struct OneTimeModuleTables {
  ORVEK_EN02_SERVICES en02;
  ORVEK_EN03_SERVICES en03;
  ORVEK_EN05_SERVICES en05;
  ORVEK_EN06_SERVICES en06;
  ORVEK_EN12_SERVICES en12;
  ORVEK_EN14_SERVICES en14;
  ORVEK_EN15_SERVICES en15;
  ORVEK_EN17_SERVICES en17;
  ORVEK_EN19_SERVICES en19;
  ORVEK_EN23_SERVICES en23;
  ORVEK_EN25_SERVICES en25;
  ORVEK_EN29_SERVICES en29;
};
const OneTimeModuleTables& one_time_module_tables(const ModuleTableSources& sources);
// How often the one-time tables were filled in this process (0 or 1).
std::uint32_t one_time_module_table_fills();

// The constant tables.
const ORVEK_EN03S_SERVICES& en03s_module_table();
const ORVEK_EN13_SERVICES& en13_module_table();
const ORVEK_EN18_SERVICES& en18_module_table();
const ORVEK_EN22_SERVICES& en22_module_table();
const ORVEK_EN24_SERVICES& en24_module_table();
const ORVEK_EN26_SERVICES& en26_module_table();
const ORVEK_EN27_SERVICES& en27_module_table();
const ORVEK_EN30_SERVICES& en30_module_table();
const ORVEK_EN53_SERVICES& en53_module_table();

// Refilled and pass-local tables, written from the sources given. en16's
// entry 7 is the signed 16-bit word at byte 94 of weapon-table row 13.
ORVEK_EN11_SERVICES build_en11_table(const ModuleTableSources& sources);
ORVEK_EN16_SERVICES build_en16_table(const ModuleTableSources& sources);
ORVEK_EN09_SERVICES build_en09_table(const ModuleTableSources& sources);
ORVEK_EN21_SERVICES build_en21_table(const ModuleTableSources& sources);

// The sources as the program holds them now.
ModuleTableSources current_module_table_sources(const ORVEK_ZONZON_SERVICES& zonzon);

}  // namespace orvek
