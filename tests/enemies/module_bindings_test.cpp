/*
 * Checks how each enemy module takes in the tables and records that the host gives it: what a set
 * function stores, what its get function returns, and that null unbinds. Most modules keep a
 * pointer to the caller's table, some copy a small record, one keeps a getter function, and one
 * stores its table in a record attached to the work itself. The difference decides how long the
 * caller's object has to live. Bindings belong to the modules and outlast a test, so the tests
 * unbind before they end.
 */
#include "enemies/module_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "bridge/en04_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/en01_binding.h"
#include "enemies/en12_binding.h"
#include "service_double.h"

namespace {

using Services = enemy_test::ServiceDouble;

// Binding and unbinding every module's table through its own pair.
TEST(ModuleBindings, EverySetFunctionStoresWhatItsGetFunctionAnswers) {
  struct Case {
    const char* module;
    std::function<void(bool)> bind;  // true: a table, false: null
    std::function<const void*()> get;
    const void* table;
  };
// Pastes the family name into the set and get function names. The table is a static inside the
// lambda, so each expansion owns one object and it is still there after the bind call has
// returned.
#define CASE(family, TABLE)                                                                       \
  Case {                                                                                          \
    #family, [](bool on) { static TABLE table{}; orvek_##family##_set_services(on ? &table : nullptr); }, \
        [] { return static_cast<const void*>(orvek_##family##_get_services()); }, nullptr          \
  }
  const Case cases[] = {
      CASE(en02, ORVEK_EN02_SERVICES), CASE(en03, ORVEK_EN03_SERVICES), CASE(en03s, ORVEK_EN03S_SERVICES),
      CASE(en05, ORVEK_EN05_SERVICES), CASE(en06, ORVEK_EN06_SERVICES), CASE(en09, ORVEK_EN09_SERVICES),
      CASE(en11, ORVEK_EN11_SERVICES), CASE(en13, ORVEK_EN13_SERVICES), CASE(en15, ORVEK_EN15_SERVICES),
      CASE(en16, ORVEK_EN16_SERVICES), CASE(en17, ORVEK_EN17_SERVICES), CASE(en18, ORVEK_EN18_SERVICES),
      CASE(en19, ORVEK_EN19_SERVICES), CASE(en21, ORVEK_EN21_SERVICES), CASE(en22, ORVEK_EN22_SERVICES),
      CASE(en23, ORVEK_EN23_SERVICES), CASE(en24, ORVEK_EN24_SERVICES), CASE(en25, ORVEK_EN25_SERVICES),
      CASE(en26, ORVEK_EN26_SERVICES), CASE(en27, ORVEK_EN27_SERVICES), CASE(en29, ORVEK_EN29_SERVICES),
      CASE(en30, ORVEK_EN30_SERVICES), CASE(en53, ORVEK_EN53_SERVICES),
  };
#undef CASE
  // Each module has its own pointer: binding all, then unbinding one at a
  // time, leaves the others bound.
  for (const Case& c : cases) c.bind(true);
  // Each module must still be bound just before its own turn. If two modules shared one pointer,
  // unbinding the earlier one would make the later one's first check fail.
  for (const Case& c : cases) {
    EXPECT_NE(c.get(), nullptr) << c.module;
    c.bind(false);
    EXPECT_EQ(c.get(), nullptr) << c.module;
  }

  static ORVEK_EN14_SERVICES en14{};
  // This module stores a function that returns the table, not the table itself. The lambda
  // captures nothing, so it converts to a plain function pointer, and it can name `en14` because
  // that is static.
  const ORVEK_EN14_GETTER getter = [] { return static_cast<const ORVEK_EN14_SERVICES*>(&en14); };
  orvek_en14_set_services(getter);
  EXPECT_EQ(orvek_en14_get_services(), getter);
  EXPECT_EQ(orvek_en14_get_services()(), &en14);
  orvek_en14_set_services(nullptr);
  EXPECT_EQ(orvek_en14_get_services(), nullptr);
}

TEST(ModuleBindings, ContextRecordsAreCopiedIntoTheModule) {
  ORVEK_ENEMY_TABLE table{};
  {
    ORVEK_EN01_CONTEXT context{&table, nullptr, nullptr, 2, 3, 14, 1};
    orvek_en01_set_context(&context);
    context.world_mode = 99;  // the caller's record may change or die
  }
  // The caller's record was changed and has gone out of scope by now, so the 2 and 14 below can
  // only come from a copy held by the module.
  const ORVEK_EN01_CONTEXT* bound = orvek_en01_get_context();
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->table, &table);
  EXPECT_EQ(bound->world_mode, 2);
  EXPECT_EQ(bound->room, 14);
  orvek_en01_set_context(nullptr);
  EXPECT_EQ(orvek_en01_get_context(), nullptr);

  ORVEK_EN01_DATA data{};
  data.table[32] = &table;
  orvek_en01_set_data(&data);
  // Changing the caller's array after binding shows that the pointers in it were copied too. What
  // they point at is still the caller's object, since the copy is shallow.
  data.table[32] = nullptr;
  ASSERT_NE(orvek_en01_get_data(), nullptr);
  EXPECT_EQ(orvek_en01_get_data()->table[32], &table);
  orvek_en01_set_data(nullptr);
  EXPECT_EQ(orvek_en01_get_data(), nullptr);

  static const ORVEK_EN04_SERVICES en04{};
  {
    // The pair may be a local because it is copied. The table it points to is not, which is why
    // `en04` is static.
    const ORVEK_EN04_SERVICE_PAIR pair{&en04, 2};
    orvek_en04_set_services(&pair);
  }
  ASSERT_NE(orvek_en04_get_services(), nullptr);
  EXPECT_EQ(orvek_en04_get_services()->table, &en04);
  EXPECT_EQ(orvek_en04_get_services()->gm_mode, 2);
  orvek_en04_set_services(nullptr);
  EXPECT_EQ(orvek_en04_get_services(), nullptr);
}

TEST(ModuleBindings, Enemy04HitPointTable) {
  const ORVEK_EN04_DATA* data = orvek_en04_get_data();
  ASSERT_NE(data, nullptr);
  const std::int32_t row0[16] = {60, 60, 60, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 120, 120, 120};
  const std::int32_t row1[16] = {30, 30, 30, 45, 45, 45, 45, 45, 60, 60, 60, 60, 60, 75, 75, 75};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(data->hp_tbl[i], row0[i]) << i;
    // The table is two rows of 16 laid end to end, so row 1 starts at index 16. Index 13, for
    // example, is 120 in row 0, and index 16 + 13 = 29 is 75 in row 1.
    EXPECT_EQ(data->hp_tbl[16 + i], row1[i]) << i;
  }
  orvek_en04_set_data(data);
  // The same address comes back, so binding keeps a pointer into the data it was given and makes
  // no copy.
  EXPECT_EQ(orvek_en04_bound_hp_table(), data->hp_tbl);
  orvek_en04_set_data(nullptr);
  EXPECT_EQ(orvek_en04_bound_hp_table(), nullptr);
}

TEST(ModuleBindings, SharedRoutineReportsGoThroughTheBoundTable) {
  // Static because the report slot takes a plain function pointer, and a lambda without captures
  // can only reach static or global storage.
  static std::string last;
  ORVEK_ZONZON_SERVICES table{};
  last.clear();
  orvek_zonzon_report("dropped while nothing is bound");
  orvek_zonzon_set_services(&table);
  orvek_zonzon_report("dropped without slot 0");
  EXPECT_EQ(last, "");
  // Filled in after binding on purpose: the module holds the address of this table, so a slot set
  // later takes effect without a second bind.
  table.report = [](const char* text) { last = text; };
  orvek_zonzon_report("zonzon:1279 hitchk gkCheckWallType");
  EXPECT_EQ(last, "zonzon:1279 hitchk gkCheckWallType");
  EXPECT_EQ(orvek_zonzon_get_services(), &table);
  // The table is a local, so leaving it bound would give the module a dangling pointer once the
  // test returns.
  orvek_zonzon_set_services(nullptr);
}

TEST(ModuleBindings, Enemy12TableLivesInTheWorksExtensionRecord) {
  static ORVEK_EN12_EXP storage;
  static int allocations = 0;
  static bool exhausted = false;
  static ORVEK_EN12_SERVICES en12{};
  struct Case {
    const char* name;
    bool has_alloc_slot;
    bool exhausted;
    std::int32_t result;
    const char* report;
  };
  const Case cases[] = {
      {"allocated", true, false, 1, nullptr},
      {"no allocation slot", false, false, 0, "gkEne_CallocWork(en12)"},
      {"allocation refused", true, true, 0, "gkEne_CallocWork(en12): exhausted"},
  };
  for (const Case& c : cases) {
    Services services;
    allocations = 0;
    exhausted = c.exhausted;
    // The allocator hands out memory full of 0x77, so the -1, zero and null checks below show that
    // binding sets up the record itself.
    std::memset(&storage, 0x77, sizeof storage);
    if (c.has_alloc_slot) {
      services.work.world_alloc = [](std::uint32_t length) -> void* {
        ++allocations;
        // A request of any other length is refused as well, which ties the success case to the
        // exact size of the record.
        return exhausted || length != sizeof(ORVEK_EN12_EXP) ? nullptr : &storage;
      };
    }
    ORVEK_ENEMY_WORK work{};
    work.svc = &services.work;
    // The result is 1 when a record is in place and 0 otherwise. The two failures are told apart
    // by their report: an empty slot gives the bare name, and a refused request adds "exhausted".
    EXPECT_EQ(orvek_en12_set_services(&work, &en12), c.result) << c.name;
    EXPECT_EQ(enemy_test::reported(services), c.report ? std::set<std::string>{c.report} : std::set<std::string>{}) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(work.exp0, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(work.exp0, &storage);
    EXPECT_EQ(storage.services, &en12);
    EXPECT_EQ(storage.eff, -1);
    for (std::int32_t fire : storage.fire) EXPECT_EQ(fire, -1);
    EXPECT_EQ(storage.timer[4], 0);
    EXPECT_EQ(storage.foot_nodes, nullptr);
    EXPECT_EQ(storage.eff_made, 0);
    // A second binding only changes the table.
    static ORVEK_EN12_SERVICES other{};
    // A value the binding itself would not choose. If the second call set the record up again or
    // allocated a new one, the 16 or the allocation count of 1 would change.
    storage.look_count = 16;
    EXPECT_EQ(orvek_en12_set_services(&work, &other), 1);
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(storage.services, &other);
    EXPECT_EQ(storage.look_count, 16);
  }
  EXPECT_EQ(orvek_en12_set_services(nullptr, &en12), 0);
}

}  // namespace
