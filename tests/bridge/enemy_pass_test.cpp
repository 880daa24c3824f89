/*
 * Runs the world's enemy pass on rooms filled with a stub enemy family and checks what surrounds
 * the enemy code: module bindings, run flags, deferred requests and the copy of world changes into
 * the works. A hook in the enemy services records what is bound while the pass is under way, and
 * the stub's script records its runs and sightings. The room helper removes the bindings left by
 * the setup, so whatever the hook sees was bound by the pass itself. Afterwards the modules must
 * be unbound and the former current world back in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge_support.h"
#include "enemies/en12_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "fixtures/stub_enemy_family.h"
#include "player/weapon_tables.h"

namespace {

using bridge_test::enemy;
using bridge_test::Host;
using orvek::World;
using orvek::WorldEntity;

using bridge_test::kStubId;

// What the enemy control's first hook saw; it runs on every pass, also with
// the enemy AI off.
struct FirstHook {
  // The results are static because the service entry is a plain function without an object. They
  // carry over between tests; the fixture resets calls, and a test that relies on another value
  // from a fresh pass has to reset it.
  static inline int calls = 0;
  static inline std::uint32_t flags = 0;
  static inline bool modules_bound = false;
  static inline ORVEK_EN01_CONTEXT en01{};
  static inline orvek::World* world = nullptr;
  static inline std::size_t deferred_left = 0;
  static inline const ORVEK_EN16_SERVICES* en16 = nullptr;
  static inline std::int32_t en16_word = 0;
  static inline void (*en11_slot0)() = nullptr;

  static void hook(ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t f, ORVEK_ENEMY_SERVICES*) {
    ++calls;
    flags = f;
    world = orvek::current_world;
    // One getter that returns null makes the whole result false, so a single unbound module is
    // enough to fail the check.
    modules_bound = orvek_zonzon_get_services() && orvek_en19_get_services() && orvek_en09_get_services() &&
                    orvek_en09_get_data() && orvek_en14_get_services() && orvek_en21_get_services() &&
                    orvek_en11_get_services() && orvek_en16_get_services() && orvek_en24_get_services() &&
                    orvek_en04_get_services() && orvek_en01_get_context();
    // The context is copied because its getter no longer gives it once the pass has unbound the
    // modules. For en16 the pointer is kept instead, so a test can write into the table between
    // passes.
    if (orvek_en01_get_context()) en01 = *orvek_en01_get_context();
    // Without a world the value is 99, which cannot be taken for the expected 0 of a drained list.
    deferred_left = world ? world->deferred_enemy_requests.size() : 99;
    en16 = orvek_en16_get_services();
    en16_word = en16 ? en16->weapon13_word : -99;
    en11_slot0 = orvek_en11_get_services() ? orvek_en11_get_services()->slot[0] : nullptr;
  }
};

class EnemyPass : public bridge_test::StubFamilyTest {
 protected:
  void SetUp() override {
    StubFamilyTest::SetUp();
    stub_family_set_services(&script);
    FirstHook::calls = 0;
  }

  // The order matters: the enemies are registered first with the world's own services, then the
  // hook and the allocator are put in, and the bindings are removed last.
  std::unique_ptr<World> room(const std::vector<fixtures::EnemyEntry>& list) {
    auto world = bridge_test::world_with_enemies(host, list);
    world->setup_room_enemies();
    world->enemy_services.player_offset_clear = &FirstHook::hook;
    // Records of family 12's size; a larger request is refused.
    world->enemy_services.world_alloc = [](std::uint32_t n) -> void* {
      if (n > sizeof(ORVEK_EN12_EXP)) return nullptr;
      // The static list owns the blocks until the program ends, so a work's exp0 stays valid for
      // as long as its world exists. make_unique value-initialises each block.
      static std::vector<std::unique_ptr<ORVEK_EN12_EXP>> blocks;
      blocks.push_back(std::make_unique<ORVEK_EN12_EXP>());
      return blocks.back().get();
    };
    bridge_test::unbind_all();
    return world;
  }

  Host host;
  StubCall calls[1] = {{STUB_ENEMY, 34, 0, 0, 0, 0, {}}};
  StubAnswer answers[1]{};
  StubSighting sightings[8]{};
  // The script points into the arrays above and gives their lengths as 1 and 8; a change to an
  // array's size must be repeated here.
  StubScript script{calls, 1, answers, sightings, 8, 0};
};

TEST_F(EnemyPass, RunsTheEnemiesWithTheirModulesBoundAndUnbindsThemAfter) {
  auto world = room({enemy(kStubId), enemy(kStubId, 3.0f)});
  world->sp_flags = 0x7;
  Host outer_host;
  auto outer = bridge_test::make_world(outer_host);
  // An outer world is set so that the check at the end can tell restoring the former pointer from
  // merely clearing it.
  orvek::current_world = outer.get();
  world->enemy_pass();
  EXPECT_EQ(script.runs, 2u);
  // Both works answer into the same entry, so the later run's slot number, 1, is what remains.
  EXPECT_EQ(answers[0].result, 1) << "the second work ran in slot 1";
  EXPECT_EQ(FirstHook::calls, 1);
  EXPECT_EQ(FirstHook::flags, 0x7u);
  EXPECT_TRUE(FirstHook::modules_bound);
  EXPECT_EQ(FirstHook::world, world.get());
  EXPECT_EQ(sightings[0].current_world, world.get());
  EXPECT_EQ(sightings[0].en01_has_event_vm, 0) << "a world without an interpreter still binds en01";
  EXPECT_EQ(FirstHook::en01.table, &world->enemy_table);
  EXPECT_EQ(FirstHook::en01.world_mode, 3);
  EXPECT_EQ(FirstHook::en01.stage, 0);
  EXPECT_TRUE(bridge_test::modules_unbound());
  EXPECT_EQ(orvek::current_world, outer.get());
  // last_en19_services outlasts the unbinding and must be the same table the stub saw during its
  // run.
  EXPECT_EQ(orvek::last_en19_services, sightings[0].en19);
  EXPECT_NE(orvek::last_en19_services, nullptr);
}

// Bit 0x2 lets the enemies run. Switching the AI off clears it, so 0x7 becomes 0x5, but switching
// the AI on does not set it: 0x5 stays 0x5. The hook runs in either case.
TEST_F(EnemyPass, TheEnemySwitchesDecideTheRunBit) {
  struct Case {
    const char* name;
    std::int32_t sp_flags;
    std::uint8_t enemy_ai;
    std::uint32_t flags;
    std::size_t runs;
  };
  const Case cases[] = {
      {"both on", 0x7, 1, 0x7, 1},
      {"enemy AI off", 0x7, 0, 0x5, 0},
      {"run bit clear", 0x5, 1, 0x5, 0},
      {"all bits of a world without an interpreter", -1, 1, 0xFFFFFFFFu, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = room({enemy(kStubId)});
    world->sp_flags = c.sp_flags;
    world->enemy_ai = c.enemy_ai;
    script.runs = 0;
    FirstHook::calls = 0;
    // Reset so that a true left by the previous case cannot satisfy the check.
    FirstHook::modules_bound = false;
    world->enemy_pass();
    EXPECT_EQ(script.runs, c.runs);
    EXPECT_EQ(FirstHook::calls, 1);
    EXPECT_EQ(FirstHook::flags, c.flags);
    EXPECT_TRUE(FirstHook::modules_bound) << "bound also when nothing is dispatched";
    EXPECT_TRUE(bridge_test::modules_unbound());
  }
}

// en11 and en16 are written again by every pass: whatever a module left in
// them, the next pass binds the slot lists' entries, and en16's entry 7 is
// the weapon table's word at byte 94 of row 13 as it reads at that pass.
TEST_F(EnemyPass, RefilledTablesAreWrittenAgainOnEveryPass) {
  std::int16_t shipped = 0;
  shipped = orvek::WpnTab[13].spark;
  auto world = room({enemy(kStubId)});
  world->enemy_pass();
  ASSERT_NE(FirstHook::en16, nullptr);
  EXPECT_EQ(FirstHook::en16_word, shipped);
  // Saved before the second pass, because the hook overwrites its record each time it runs.
  const auto en11_slot0 = FirstHook::en11_slot0;
  ASSERT_NE(en11_slot0, nullptr);

  // A module that scribbled over both tables during the pass.
  auto* en16 = const_cast<ORVEK_EN16_SERVICES*>(FirstHook::en16);
  // A wrong word and a null entry stand for damage done by a module. Both must be gone when the
  // hook looks at the table in the next pass.
  en16->weapon13_word = 0x7777;
  en16->slot[0] = nullptr;
  world->enemy_pass();
  EXPECT_EQ(FirstHook::en16_word, shipped);
  EXPECT_NE(FirstHook::en16->slot[0], nullptr);
  EXPECT_EQ(FirstHook::en11_slot0, en11_slot0);
  EXPECT_TRUE(bridge_test::modules_unbound());
}

TEST_F(EnemyPass, DeferredRequestsRunOnce) {
  auto world = room({enemy(kStubId)});
  // With the AI off the stub does not run, so the sand counted below comes from the requests.
  world->enemy_ai = 0;
  ORVEK_ENEMY_WORK* work = world->enemy_table.ene[0];
  world->deferred_enemy_requests = {
      {nullptr, 1, 2, 3, 4, 5, 0},  // no work: skipped
      {work, 1, 2, 3, 4, 5, 1},     // at the work
      {work, 1, 2, 3, 4, 5, 0},     // at its point
  };
  world->enemy_pass();
  EXPECT_EQ(FirstHook::deferred_left, 0u) << "drained before the enemy control runs";
  EXPECT_TRUE(world->deferred_enemy_requests.empty());
  // Both requests raise sand: sprays (effect 253) and particles (254), and no gap.
  const auto sand = [&] {
    std::size_t n = 0;
    // The comparison adds 1 for a slot in use with one of the two sand effects and 0 for the rest.
    for (const auto& slot : world->eff) n += slot.sprite.flg != 0 && (slot.sprite.id == 253 || slot.sprite.id == 254);
    return n;
  };
  const std::size_t raised = sand();
  EXPECT_GT(raised, 0u);
  EXPECT_FALSE(world->diagnostics.contains("orvek_en02_sand_particle: not built yet"));
  EXPECT_FALSE(world->diagnostics.contains("orvek_en02_sand_particle_at: not built yet"));
  world->enemy_pass();
  // The count may fall as effects end, so equality is not required; running the requests again
  // would raise it.
  EXPECT_LE(sand(), raised) << "a drained request is not run again";
}

// Four works share the room: two of identity 12, one stub and one of identity 11. The binding has
// to reach both of the first kind, including the one registered after the room was set up, and
// leave exp0 null on the others.
TEST_F(EnemyPass, Enemy12WorksAreBoundPerWorkByIdentity) {
  auto world = room({enemy(12), enemy(kStubId)});
  // An id-12 enemy and one of another identity that appear in mid-room.
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 1;
  spawn.id = 12;
  WorldEntity& late12 = world->entity(orvek::kEntityCharacter, 40);
  WorldEntity& late11 = world->entity(orvek::kEntityCharacter, 41);
  {
    // The entry object covers the two registrations and ends with this block, before the pass
    // starts.
    orvek::OneShotEntry entry(*world);
    ASSERT_NE(orvek_enemy_register(&world->enemy_table, &late12.enemy_work, &spawn, 0, 40, &world->enemy_services),
              nullptr);
    spawn.id = 11;
    ASSERT_NE(orvek_enemy_register(&world->enemy_table, &late11.enemy_work, &spawn, 0, 41, &world->enemy_services),
              nullptr);
  }
  // Registration is handed the work and not the entity, so the entity's own mark and identity are
  // set by hand.
  late12.has_enemy_work = late11.has_enemy_work = 1;
  late12.identity = 12;
  late11.identity = 11;
  world->enemy_pass();
  const WorldEntity* first12 = world->find_entity(orvek::kEntityCharacter, 0);
  const WorldEntity* stub = world->find_entity(orvek::kEntityCharacter, 1);
  ASSERT_TRUE(first12 && stub);
  for (const WorldEntity* e : {first12, static_cast<const WorldEntity*>(&late12)}) {
    ASSERT_NE(e->enemy_work.exp0, nullptr);
    EXPECT_NE(static_cast<const ORVEK_EN12_EXP*>(e->enemy_work.exp0)->services, nullptr);
  }
  EXPECT_EQ(late11.enemy_work.exp0, nullptr);
  EXPECT_EQ(stub->enemy_work.exp0, nullptr);
  // The binding stays after the pass, as the family keeps it.
  EXPECT_TRUE(bridge_test::modules_unbound());
  EXPECT_NE(static_cast<const ORVEK_EN12_EXP*>(late12.enemy_work.exp0)->services, nullptr);
}

TEST_F(EnemyPass, NativeChangesReachTheWorksFirst) {
  auto world = room({enemy(kStubId)});
  // The run bit alone is enough for the stub to be dispatched.
  world->sp_flags = 0x2;
  WorldEntity* e = world->find_entity(orvek::kEntityCharacter, 0);
  ASSERT_NE(e, nullptr);
  e->position.x = 42.0f;
  // The stub reads its own slot's work: the restored position is there
  // before the routine runs.
  world->enemy_pass();
  EXPECT_EQ(e->enemy_work.px, 42.0f);
  // Had the position been copied after the run, opx would still hold the old place.
  EXPECT_EQ(e->enemy_work.opx, 42.0f) << "kept as the previous pose when the work ran";
}

}  // namespace
