// The one-time tables are filled by the first enemy pass of the process, so
// these cases run in a program of their own, in the order written.
#include <gtest/gtest.h>

#include "bridge/en01_callbacks.h"
#include "bridge/module_tables.h"
#include "bridge_support.h"

namespace {

using bridge_test::enemy;
using bridge_test::kStubId;

std::int32_t marked_node_pose(ORVEK_ENEMY_WORK*, std::int32_t, orvek::NJS_VECTOR*, std::int32_t*) { return 77; }

// What the bound tables looked like while the pass ran.
struct Seen {
  static inline const ORVEK_EN14_SERVICES* en14 = nullptr;
  static inline const void* en18 = nullptr;
  static inline const void* en30 = nullptr;
  static inline const void* en22 = nullptr;
  static inline std::uint32_t fills = 99;

  static void hook(ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*) {
    const ORVEK_EN14_GETTER getter = orvek_en14_get_services();
    en14 = getter ? getter() : nullptr;
    en18 = orvek_en18_get_services();
    en30 = orvek_en30_get_services();
    en22 = orvek_en22_get_services();
    fills = orvek::one_time_module_table_fills();
  }
};

class FirstPass : public bridge_test::StubFamilyTest {
 protected:
  std::unique_ptr<orvek::World> room() {
    auto world = bridge_test::world_with_enemies(host, {enemy(kStubId)});
    world->setup_room_enemies();
    world->enemy_services.player_offset_clear = &Seen::hook;
    bridge_test::unbind_all();
    return world;
  }

  bridge_test::Host host;
  StubCall calls[1] = {{STUB_EN17, 9, 0, 0, 0, 0, {}}};
  StubAnswer answers[1]{};
  StubScript script{calls, 1, answers, nullptr, 0, 0};
};

TEST_F(FirstPass, FillsTheOneTimeTablesOnceWithTheCallbacksOfThatMoment) {
  ASSERT_EQ(orvek::one_time_module_table_fills(), 0u) << "nothing fills a table before the first pass";
  auto first = room();
  const auto original = orvek_en01_callbacks.node_pose;
  orvek_en01_callbacks.node_pose = &marked_node_pose;
  stub_family_set_services(&script);
  first->enemy_pass();
  orvek_en01_callbacks.node_pose = original;

  EXPECT_EQ(Seen::fills, 1u) << "filled before the modules run";
  ASSERT_NE(Seen::en14, nullptr);
  const auto marked = reinterpret_cast<void (*)()>(&marked_node_pose);
  EXPECT_EQ(Seen::en14->slot[0], marked);
  const orvek::OneTimeModuleTables& once =
      orvek::one_time_module_tables(orvek::current_module_table_sources(first->zonzon_services));
  EXPECT_EQ(once.en12.slot[1], marked);
  EXPECT_EQ(orvek_en14_get_services(), nullptr) << "the getter is unbound between passes";

  // en17's slot 9 is null: the module's test of it reports and skips.
  EXPECT_EQ(answers[0].status, STUB_SLOT_NULL);
  EXPECT_TRUE(first->diagnostics.count("stub: table EN17 slot 9 missing"));

  // A second pass in another room: nothing is filled again, the one-time
  // tables keep the first pass's copies, and the constant tables are the same.
  const ORVEK_EN14_SERVICES* en14 = Seen::en14;
  const void* en18 = Seen::en18;
  const void* en30 = Seen::en30;
  const void* en22 = Seen::en22;
  auto second = room();
  second->enemy_pass();
  EXPECT_EQ(orvek::one_time_module_table_fills(), 1u);
  EXPECT_EQ(Seen::en14, en14);
  EXPECT_EQ(Seen::en14->slot[0], marked);
  EXPECT_EQ(Seen::en18, en18);
  EXPECT_EQ(Seen::en30, en30);
  EXPECT_EQ(Seen::en22, en22);
  EXPECT_TRUE(bridge_test::modules_unbound());
}

}  // namespace
