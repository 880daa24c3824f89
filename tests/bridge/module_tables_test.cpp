/*
 * Checks the module tables from three sides: the slot lists of module_table_layouts against a text
 * fixture, the bytes of the tables against those slot lists, and chosen entries against the table
 * they share a service with. Two more tests cover the number in en16's table and the services
 * pointer around an en11 command. The fixture installs the world's services first, because the
 * table sources are taken from the world's zonzon_services.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "bridge/module_tables.h"
#include "bridge/zonzon_services.h"
#include "bridge_support.h"
#include "player/weapon_tables.h"

namespace {

using orvek::ModuleTableLayout;
using orvek::TableLifetime;

// slots is the count the heading claims. It is kept apart from names, so a heading that disagrees
// with its own list fails one of the two comparisons.
struct GoldenTable {
  std::string lifetime;
  std::size_t slots = 0;
  std::vector<std::string> names;  // "slot name"
};

// The slot maps as written down from the tables' format: a heading line
// "EN02 one-time 14" and then "slot service" lines.
std::map<std::string, GoldenTable> golden_tables() {
  std::ifstream in(std::string(ORVEK_SOURCE_DIR) + "/tests/fixtures/module_table_slots.txt");
  // An ASSERT cannot stand in a function that returns a value. With no file the map stays empty,
  // and the size check of the caller stops the test.
  EXPECT_TRUE(in) << "golden slot map missing";
  std::map<std::string, GoldenTable> tables;
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    // rfind with position 0 is a prefix test. Slot lines start with their number, so they fall
    // through to the table of the last heading.
    if (line.rfind("EN", 0) == 0) {
      GoldenTable t;
      words >> current >> t.lifetime >> t.slots;
      tables[current] = t;
    } else {
      tables[current].names.push_back(line);
    }
  }
  return tables;
}

const char* lifetime_name(TableLifetime l) {
  switch (l) {
    case TableLifetime::constant: return "constant";
    case TableLifetime::one_time: return "one-time";
    case TableLifetime::refilled: return "refilled";
    case TableLifetime::pass_local: return "pass-local";
  }
  // Reached only by a value outside the enumerators; the text differs from the lifetimes above, so
  // the comparison fails.
  return "?";
}

class ModuleTables : public ::testing::Test {
 protected:
  void SetUp() override { world.install_services(); }
  orvek::ModuleTableSources sources() { return orvek::current_module_table_sources(world.zonzon_services); }

  fixtures::BareWorld b;
  // Refers into b, so b has to be declared first.
  orvek::World& world = b.world;
};

TEST_F(ModuleTables, EveryTableHasTheSlotMapOfItsFormat) {
  const std::map<std::string, GoldenTable> golden = golden_tables();
  const std::vector<ModuleTableLayout> layouts = orvek::module_table_layouts(sources());
  // With equal sizes and each layout name found below, distinct names leave no golden table
  // unmatched.
  ASSERT_EQ(layouts.size(), golden.size());
  for (const ModuleTableLayout& layout : layouts) {
    const std::string name(layout.table);
    SCOPED_TRACE(name);
    const auto it = golden.find(name);
    ASSERT_NE(it, golden.end());
    EXPECT_EQ(lifetime_name(layout.lifetime), it->second.lifetime);
    EXPECT_EQ(layout.slots.size(), it->second.slots);
    std::vector<std::string> names;
    // Rebuilds the fixture's line form, so slot 3 with service "abc" becomes "3 abc" and a changed
    // order fails like a changed name.
    for (std::size_t i = 0; i < layout.slots.size(); ++i)
      names.push_back(std::to_string(i) + " " + std::string(layout.slots[i].service));
    EXPECT_EQ(names, it->second.names);
  }
}

// Every entry is set except en16's number and en17's slot 9; the tables the
// pass binds hold exactly the entries of their slot lists.
TEST_F(ModuleTables, TablesHoldTheEntriesOfTheirSlotLists) {
  const orvek::OneTimeModuleTables& once = orvek::one_time_module_tables(sources());
  const ORVEK_EN16_SERVICES en16 = orvek::build_en16_table(sources());
  const ORVEK_EN11_SERVICES en11 = orvek::build_en11_table(sources());
  const ORVEK_EN09_SERVICES en09 = orvek::build_en09_table(sources());
  const ORVEK_EN21_SERVICES en21 = orvek::build_en21_table(sources());
  // The by-value tables above are locals, and the map keeps only their addresses, so they must
  // live until the loop ends.
  const std::map<std::string, const void*> tables = {
      {"EN02", &once.en02}, {"EN03", &once.en03}, {"EN05", &once.en05}, {"EN06", &once.en06},
      {"EN12", &once.en12}, {"EN14", &once.en14}, {"EN15", &once.en15}, {"EN17", &once.en17},
      {"EN19", &once.en19}, {"EN23", &once.en23}, {"EN25", &once.en25}, {"EN29", &once.en29},
      {"EN16", &en16},      {"EN11", &en11},      {"EN09", &en09},      {"EN21", &en21},
      {"EN03S", &orvek::en03s_module_table()},  {"EN13", &orvek::en13_module_table()},
      {"EN18", &orvek::en18_module_table()},    {"EN22", &orvek::en22_module_table()},
      {"EN24", &orvek::en24_module_table()},    {"EN26", &orvek::en26_module_table()},
      {"EN27", &orvek::en27_module_table()},    {"EN30", &orvek::en30_module_table()},
      {"EN53", &orvek::en53_module_table()}};
  for (const ModuleTableLayout& layout : orvek::module_table_layouts(sources())) {
    const std::string name(layout.table);
    SCOPED_TRACE(name);
    // at() throws for a layout whose table has no address here, so a new table cannot be skipped
    // silently.
    const auto* bytes = static_cast<const std::uint8_t*>(tables.at(name));
    for (std::size_t i = 0; i < layout.slots.size(); ++i) {
      SCOPED_TRACE(i);
      // This entry holds a number, not a function pointer.
      if (name == "EN16" && i == 7) continue;
      void (*entry)() = nullptr;
      // Entries are eight bytes apart, so slot 3 is read at byte 24.
      std::memcpy(&entry, bytes + 8 * i, sizeof entry);
      EXPECT_EQ(entry, layout.slots[i].entry);
      // Demands null for en17's slot 9 and non-null for the others in one line.
      EXPECT_EQ(entry == nullptr, name == "EN17" && i == 9);
    }
  }
}

TEST_F(ModuleTables, CopiedEntriesAreTheSameServices) {
  const orvek::OneTimeModuleTables& t = orvek::one_time_module_tables(sources());
  struct Copy {
    const char* what;
    void (*copy)();
    void (*source)();
  };
  const Copy copies[] = {
      {"en19 0 = en23 2", t.en19.slot[0], t.en23.slot[2]},  {"en19 2 = en23 8", t.en19.slot[2], t.en23.slot[8]},
      {"en19 6 = en05 17", t.en19.slot[6], t.en05.slot[17]}, {"en19 8 = en05 5", t.en19.slot[8], t.en05.slot[5]},
      {"en19 9 = en02 8", t.en19.slot[9], t.en02.slot[8]},  {"en29 0 = en23 8", t.en29.slot[0], t.en23.slot[8]},
      {"en29 1 = en19 17", t.en29.slot[1], t.en19.slot[17]}, {"en29 6 = en19 16", t.en29.slot[6], t.en19.slot[16]},
      {"en29 7 = en19 24", t.en29.slot[7], t.en19.slot[24]}, {"en29 8 = en19 25", t.en29.slot[8], t.en19.slot[25]},
      {"en25 0 = en15 9", t.en25.slot[0], t.en15.slot[9]},  {"en25 1 = en15 10", t.en25.slot[1], t.en15.slot[10]},
      {"en30 5 = EN01 26", orvek::en30_module_table().slot[5],
       reinterpret_cast<void (*)()>(orvek_en01_callbacks.route_next_zone)},
      {"en27 0 = table B 34", orvek::en27_module_table().slot[0],
       reinterpret_cast<void (*)()>(world.zonzon_services.floor_cache_refresh)},
      {"en27 1 = table B 35", orvek::en27_module_table().slot[1],
       reinterpret_cast<void (*)()>(world.zonzon_services.floor_cache_read)},
  };
  for (const Copy& c : copies) {
    // Two null entries would compare equal, so equality alone proves nothing.
    EXPECT_NE(c.copy, nullptr) << c.what;
    EXPECT_EQ(c.copy, c.source) << c.what;
  }
}

TEST_F(ModuleTables, En16EntrySevenIsTheWeaponWordOfTheSourceTable) {
  std::vector<orvek::WpnTabRow> rows(orvek::kWeaponCount);
  for (auto& row : rows) row = orvek::WpnTabRow{};
  orvek::ModuleTableSources s = sources();
  // Only this local copy of the sources points at the made-up rows.
  s.weapon_table = rows.data();
  struct Case {
    std::uint8_t lo, hi;
    std::int32_t word;
  };
  // The two bytes form a signed little-endian 16-bit word: FE FF is 0xFFFE, which widens to -2,
  // and 00 80 becomes -32768.
  for (const Case c : {Case{0x34, 0x12, 0x1234}, Case{0xFE, 0xFF, -2}, Case{0x00, 0x80, -32768}}) {
    auto* spark = reinterpret_cast<std::uint8_t*>(&rows[13].spark);
    spark[0] = c.lo;
    spark[1] = c.hi;
    rows[12].spark = 0x77;  // a neighbouring row never counts
    EXPECT_EQ(orvek::build_en16_table(s).weapon13_word, c.word);
  }
}

}  // namespace

namespace {

TEST_F(ModuleTables, TheEn11CommandBindsItsOwnTableOnlyWhileItRuns) {
  const ORVEK_EN11_SERVICES outer{};
  // Starting from null and from a bound table shows that the earlier pointer is restored, not
  // merely cleared.
  for (const ORVEK_EN11_SERVICES* before : {static_cast<const ORVEK_EN11_SERVICES*>(nullptr), &outer}) {
    orvek_en11_set_services(before);
    world.run_en11_command(nullptr, 2);
    EXPECT_EQ(orvek_en11_get_services(), before);
  }
  // The last round leaves &outer bound, and outer dies with this test.
  orvek_en11_set_services(nullptr);
}

}  // namespace
