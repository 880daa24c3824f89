/*
 * Checks that entering a world through a bind scope, a one-shot entry or an enemy pass puts the
 * process-wide bindings back on leaving, by return or by exception. Further tests cover what the
 * enemy 01 context carries, how reports gather in a world's diagnostics and are written out, and
 * what a dying world unbinds. A test builds a Host and a World on it, fills the enemies where it
 * needs them, and then enters the world. What holds during a pass is seen through the stub family,
 * which follows a script and records the bindings it meets. The bindings are globals shared by all
 * tests, so each starts and ends with them cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "bridge/enemy_gaps.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "bridge_support.h"
#include "enemies/en12_binding.h"
#include "enemies/enemy_control.h"
#include "fixtures/stub_enemy_family.h"

namespace {

using bridge_test::Bindings;
using bridge_test::Host;
using orvek::World;

using bridge_test::kStubId;

class BridgeFrame : public bridge_test::StubFamilyTest {};

TEST_F(BridgeFrame, ScopesAndPassesLeaveTheBindingsAsTheyFoundThem) {
  enum class Kind { bind_scope, one_shot, enemy_pass };
  enum class Exit { normal, exception_in_call, exception_in_service };
  struct Case {
    const char* name;
    Kind kind;
    Exit exit;
    bool outer;  // another world with its bindings is current before
  };
  const Case cases[] = {
      {"scope", Kind::bind_scope, Exit::normal, false},
      {"scope in scope", Kind::bind_scope, Exit::normal, true},
      {"scope, throwing", Kind::bind_scope, Exit::exception_in_call, true},
      {"one-shot", Kind::one_shot, Exit::normal, false},
      {"one-shot in scope", Kind::one_shot, Exit::normal, true},
      {"one-shot, throwing", Kind::one_shot, Exit::exception_in_call, true},
      {"pass", Kind::enemy_pass, Exit::normal, false},
      {"pass, routine throws", Kind::enemy_pass, Exit::exception_in_call, false},
      {"pass, service throws", Kind::enemy_pass, Exit::exception_in_service, false},
  };
  static ORVEK_EN19_SERVICES outer_en19{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    // The stub sits in dispatch slot 5 and runs the script; enemy 12 comes second, so it becomes
    // character 1, whose work is looked up after the pass.
    auto world = bridge_test::world_with_enemies(host, {bridge_test::enemy(kStubId), bridge_test::enemy(12, 5.0f)});
    world->sp_flags = 0x2;
    world->setup_room_enemies();
    // Each request up to 256 bytes gets the same static block, so it serves one owner at a time; a
    // longer one gets null.
    world->enemy_services.world_alloc = [](std::uint32_t length) -> void* {
      static std::uint8_t block[256];
      return length <= sizeof block ? block : nullptr;
    };
    // The set-up leaves module tables bound. Clearing them makes the snapshot below start from
    // null, or from the outer scope alone.
    bridge_test::unbind_all();

    Host outer_host;
    auto outer_world = bridge_test::make_world(outer_host);
    // Held by pointer so that the outer scope can be ended by hand after the comparison, yet still
    // ends if an assertion returns early.
    std::unique_ptr<orvek::BindScope> outer;
    if (c.outer) {
      orvek_en19_set_services(&outer_en19);
      outer = std::make_unique<orvek::BindScope>(*outer_world);
    }
    // Taken with the outer scope in place: the inner entry must bring back the outer world, not
    // merely null.
    const Bindings before;

    // The stub calls a cheap slot, then throws or calls slot 24 (which throws
    // here), then would call one more.
    if (c.exit == Exit::exception_in_service)
      world->enemy_services.gkCalcModel = [](ORVEK_ENEMY_WORK*) { throw std::runtime_error("gkCalcModel failed"); };
    // On a normal exit the second call goes to slot 34 instead. The third call is there to show
    // whether the routine went on after the second.
    const StubCall calls[] = {
        {STUB_ENEMY, 32, 0, 0, 0, 0, {}},
        {c.exit == Exit::exception_in_call ? STUB_THROW : STUB_ENEMY, c.exit == Exit::normal ? 34 : 24, 0, 0, 0, 0, {}},
        {STUB_ENEMY, 1, 0, 0, 0, 0, {}},
    };
    StubAnswer answers[3]{};
    StubSighting sightings[2]{};
    // The script holds pointers to these local arrays, so they have to live until the pass has
    // ended.
    StubScript script{calls, 3, answers, sightings, 2, 0};
    stub_family_set_services(&script);

    const bool throws = c.exit != Exit::normal;
    // Throws for the scope and the one-shot entry only; in an enemy pass the exception comes from
    // inside the stub's routine.
    const auto body = [&] {
      if (throws) throw std::runtime_error("call failed");
    };
    std::string error;
    try {
      switch (c.kind) {
        case Kind::bind_scope: {
          // Scope and entry live inside their case blocks, so an exception destroys them before
          // the handler runs and the second snapshot sees the restored state.
          orvek::BindScope scope(*world);
          EXPECT_EQ(orvek::current_world, world.get());
          EXPECT_EQ(orvek_zonzon_get_services(), &world->zonzon_services);
          ASSERT_NE(orvek_en01_get_context(), nullptr);
          EXPECT_EQ(orvek_en01_get_context()->table, &world->enemy_table);
          // A scope binds the enemy 19 table remembered from the latest pass, which is null until
          // a pass has run.
          EXPECT_EQ(orvek_en19_get_services(), orvek::last_en19_services);
          body();
          break;
        }
        case Kind::one_shot: {
          orvek::OneShotEntry entry(*world);
          entry.bind_shared_routines();
          EXPECT_EQ(orvek::current_world, world.get());
          EXPECT_EQ(orvek_zonzon_get_services(), &world->zonzon_services);
          body();
          break;
        }
        case Kind::enemy_pass:
          world->enemy_pass();
          break;
      }
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error.empty(), !throws);
    const Bindings after;
    EXPECT_TRUE(after == before);
    if (c.kind == Kind::enemy_pass) {
      EXPECT_TRUE(bridge_test::modules_unbound()) << "F2: every module table is unbound on every exit";
      EXPECT_EQ(world->acting_player, 0);
      // Stops here if the stub did not run, since the sightings below would then hold nothing
      // recorded.
      ASSERT_EQ(script.runs, 1u);
      EXPECT_EQ(sightings[0].current_world, world.get());
      EXPECT_EQ(sightings[0].zonzon, &world->zonzon_services);
      EXPECT_NE(sightings[0].en19, nullptr);
      EXPECT_NE(sightings[0].en09, nullptr) << "the pass-local en09 table is bound while the pass runs";
      EXPECT_EQ(orvek::last_en19_services, sightings[0].en19) << "last_en19_services stays";
      const orvek::WorldEntity* en12 = world->find_entity(orvek::kEntityCharacter, 1);
      ASSERT_NE(en12, nullptr);
      ASSERT_NE(en12->enemy_work.exp0, nullptr) << "the en12 work binding stays";
      EXPECT_NE(static_cast<ORVEK_EN12_EXP*>(en12->enemy_work.exp0)->services, nullptr);
      // After an exception the third call was never reached and keeps STUB_NOT_RUN; otherwise it
      // holds the next status value.
      EXPECT_EQ(answers[2].status, STUB_NOT_RUN + (throws ? 0 : 1));
    }
    // The outer scope must end before unbind_all, because its end puts outer_en19 back; in the
    // other order that table would stay bound into the next case.
    outer.reset();
    bridge_test::unbind_all();
  }
}

TEST_F(BridgeFrame, ABindScopeCarriesTheRoomIntoTheEnemy01Context) {
  Host host;
  // Mode 2 differs from make_world's default of 3, so the context cannot match by chance.
  auto world = bridge_test::make_world(host, 2);
  {
    orvek::BindScope scope(*world);
    const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->services, &world->enemy_services);
    EXPECT_EQ(context->callbacks, &orvek_en01_callbacks);
    EXPECT_EQ(context->world_mode, 2);
    EXPECT_EQ(context->stage, 0);
    EXPECT_EQ(context->room, 0);
    EXPECT_EQ(context->has_event_vm, 0);
  }
  EXPECT_EQ(orvek_en01_get_context(), nullptr);

  bridge_test::EventRoom room(4, 17);
  // EventRoom stores 4 and 17 as the interpreter's values 0 and 1. The second scope is built after
  // event_vm is set, so its context carries them as stage and room.
  world->event_vm = room.vm.get();
  orvek::BindScope scope(*world);
  ASSERT_NE(orvek_en01_get_context(), nullptr);
  EXPECT_EQ(orvek_en01_get_context()->stage, 4);
  EXPECT_EQ(orvek_en01_get_context()->room, 17);
  EXPECT_EQ(orvek_en01_get_context()->has_event_vm, 1);
}

TEST_F(BridgeFrame, BeforeTheFirstEnemyPassAScopeBindsNoEnemy19Table) {
  // last_en19_services outlives the clearing between tests, so the check needs a process in which
  // no pass has run, for example one started for this test alone.
  if (orvek::last_en19_services) GTEST_SKIP() << "an enemy pass ran earlier in this program";
  Host host;
  auto world = bridge_test::make_world(host);
  orvek::BindScope scope(*world);
  EXPECT_EQ(orvek_en19_get_services(), nullptr);
}

TEST_F(BridgeFrame, ReportsAreKeptOncePerText) {
  Host host;
  auto world = bridge_test::make_world(host);
  // The entry alone is enough for enemy_report to find the world; the shared routines need not be
  // bound.
  orvek::OneShotEntry entry(*world);
  orvek::enemy_report("gkEne01_MV04: mode3 ausserhalb (en01.c:5423)");
  orvek::enemy_report("gkEne01_MV04: mode3 ausserhalb (en01.c:5423)");
  orvek::enemy_report("gkEne01_MV04: mode3 ausserhalb (en01.c:5424)");
  // Null adds no entry, and the two texts that differ only in 5423 and 5424 count separately,
  // which makes 2.
  orvek::enemy_report(nullptr);
  EXPECT_EQ(world->diagnostics.size(), 2u);
  world->install_services();
  // Both service tables report into the same set: this text is already there, so only the next one
  // raises the count to 3.
  world->enemy_services.report("gkEne01_MV04: mode3 ausserhalb (en01.c:5423)");
  world->zonzon_services.report("eneset:170 ene[128] voll");
  EXPECT_EQ(world->diagnostics.size(), 3u);
  EXPECT_TRUE(world->diagnostics.contains("eneset:170 ene[128] voll"));
}

// The exit statistics list the distinct texts in byte-wise order; the state
// dump writes them as a JSON array.
TEST_F(BridgeFrame, TheGapsAsTheRunAndTheDumpShowThem) {
  struct Case {
    const char* name;
    std::vector<const char*> reports;
    const char* lines;
    const char* json;
  };
  // Byte order puts capitals first: Z is 0x5A, e is 0x65 and g is 0x67. Four reports with Zonzon
  // twice give 3 lines.
  const Case cases[] = {
      {"no gaps: no line", {}, "", "[]"},
      {"byte-wise order, each text once",
       {"gkEne01_MV04: mode3", "Zonzon", "eneset:170 ene[128] voll", "Zonzon"},
       "Enemy gaps: 3\n  Zonzon\n  eneset:170 ene[128] voll\n  gkEne01_MV04: mode3\n",
       R"(["Zonzon","eneset:170 ene[128] voll","gkEne01_MV04: mode3"])"},
      {"quotes, backslashes and control bytes",
       {"a \"b\" c\\d", "tab\there\x01"},
       "Enemy gaps: 2\n  a \"b\" c\\d\n  tab\there\x01\n",
       R"(["a \"b\" c\\d","tab\u0009here\u0001"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    auto world = bridge_test::make_world(host);
    {
      orvek::OneShotEntry entry(*world);
      for (const char* text : c.reports) orvek::enemy_report(text);
    }
    std::ostringstream lines;
    orvek::write_enemy_gaps(lines, *world);
    EXPECT_EQ(lines.str(), c.lines);
    EXPECT_EQ(orvek::enemy_gaps_json(*world), c.json);
  }
}

TEST_F(BridgeFrame, ADestroyedWorldLeavesNoBindingNamingIt) {
  Host host;
  auto world = bridge_test::world_with_enemies(host, {bridge_test::enemy(2)});
  world->setup_room_enemies();
  // The set-up leaves en01 and en04 bound for the next enemy pass.
  ASSERT_NE(orvek_en01_get_context(), nullptr);
  ASSERT_NE(orvek_en04_get_services(), nullptr);
  EXPECT_EQ(orvek::current_world, nullptr);
  // Bound by hand so that the destructor has these two to clear as well as en01 and en04.
  orvek_zonzon_set_services(&world->zonzon_services);
  orvek::current_world = world.get();
  world.reset();
  EXPECT_EQ(orvek_en01_get_context(), nullptr);
  EXPECT_EQ(orvek_en04_get_services(), nullptr);
  EXPECT_EQ(orvek_zonzon_get_services(), nullptr);
  EXPECT_EQ(orvek::current_world, nullptr);

  // Bindings of another world stay when a world dies.
  Host other_host;
  auto other = bridge_test::world_with_enemies(other_host, {bridge_test::enemy(2)});
  other->setup_room_enemies();
  {
    // This world was never bound, so its destructor must compare before clearing; clearing blindly
    // would drop the other world's context.
    Host dying_host;
    auto dying = bridge_test::make_world(dying_host);
  }
  ASSERT_NE(orvek_en01_get_context(), nullptr);
  EXPECT_EQ(orvek_en01_get_context()->table, &other->enemy_table);
}

TEST_F(BridgeFrame, TheFramePassRunsBothPasses) {
  Host host;
  auto world = bridge_test::world_with_enemies(host, {bridge_test::enemy(kStubId)});
  world->sp_flags = 0x2;
  world->setup_room_enemies();
  const StubCall calls[] = {{STUB_ENEMY, 32, 0, 0, 0, 0, {}}};
  StubAnswer answers[1];
  StubSighting sightings[1];
  StubScript script{calls, 1, answers, sightings, 1, 0};
  // The script has to be in place before the frame pass, which runs the stub's routine once for
  // its single work.
  stub_family_set_services(&script);
  world->frame_pass();
  EXPECT_EQ(script.runs, 1u);
  EXPECT_EQ(world->frame_count, 1u);
  EXPECT_TRUE(bridge_test::modules_unbound());
}

using BridgeFrameDeathTest = BridgeFrame;

// A service called while no world is current is a fault of its caller: debug
// builds stop at it, release builds answer the neutral result.
TEST_F(BridgeFrameDeathTest, ServicesWithoutACurrentWorld) {
  Host host;
  auto world = bridge_test::make_world(host);
  // Fills the service tables without making the world current, which is the state under test.
  world->install_services();
  const ORVEK_ENEMY_SERVICES& e = world->enemy_services;
  // In debug builds the call runs in a child process that must die with this message; in release
  // builds it runs here, and the inner check sees the neutral result.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(e.table_count(), 0), "no world is current");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(e.table_work(0), nullptr), "no world is current");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(e.floor_height(2), 0.0f), "no world is current");
  EXPECT_DEBUG_DEATH(e.report("dropped"), "no world is current");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(world->zonzon_services.wall_cache_refresh(), 0), "no world is current");
  // Holds in both builds: a child's changes do not reach this process, and without a current world
  // the report is dropped.
  EXPECT_TRUE(world->diagnostics.empty());
}

}  // namespace
