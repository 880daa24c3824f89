/*
 * Checks the pass that runs all registered enemy works, and the dispatch table it takes their
 * routines from. With bit 0x2 set, a pass calls a first hook, then walks the works in slot order,
 * handing over the services, choosing a target and running the routine found under the work's id.
 * It also updates old positions and timers and collects finished works in a list. Routines and
 * hooks log to static storage, which the Pass fixture clears, so the order of calls can be
 * compared as a list of strings.
 */
#include "enemies/enemy_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/en00.h"
#include "enemies/en01.h"
#include "enemies/en01_children.h"
#include "enemies/en02.h"
#include "enemies/en03s.h"
#include "enemies/en04.h"
#include "enemies/en05.h"
#include "enemies/en07.h"
#include "enemies/en08.h"
#include "enemies/en09.h"
#include "enemies/en11.h"
#include "enemies/en10.h"
#include "enemies/en12.h"
#include "enemies/en13.h"
#include "enemies/en14.h"
#include "enemies/en06.h"
#include "enemies/en16.h"
#include "enemies/en15.h"
#include "enemies/en17.h"
#include "enemies/en19.h"
#include "enemies/en29.h"
#include "enemies/en03_family.h"
#include "enemies/en20.h"
#include "enemies/en21.h"
#include "enemies/en22.h"
#include "enemies/en23.h"
#include "enemies/en25.h"
#include "enemies/en24.h"
#include "enemies/en26.h"
#include "enemies/en53.h"
#include "enemies/en56.h"
#include "enemies/en71.h"
#include "enemies/enemy_registration.h"
#include "enemies/subpl.h"
#include "service_double.h"

namespace {

using Services = enemy_test::ServiceDouble;

// What the routines and hooks of one pass saw.
struct Trace {
  // Static because a routine receives nothing but its work and has no other way to reach the test.
  // Building a Pass clears the events and sets the table, but leaves late_works alone.
  static inline std::vector<std::string> events;
  static inline ORVEK_ENEMY_TABLE* table = nullptr;
  static inline std::vector<ORVEK_ENEMY_WORK>* late_works = nullptr;
};

void routine(ORVEK_ENEMY_WORK* work) { Trace::events.push_back("run " + std::to_string(work->slot)); }

void finishing_routine(ORVEK_ENEMY_WORK* work) {
  // The top bit marks a work as finished; the pass then puts it on the table's done list.
  work->flg |= 0x80000000u;
  Trace::events.push_back("run " + std::to_string(work->slot));
}

// Registers one more work below the live count while the pass runs.
void spawning_routine(ORVEK_ENEMY_WORK* work) {
  Trace::events.push_back("run " + std::to_string(work->slot));
  // Spawns while the vector holds just its placeholder. The new work has id 6 too and runs this
  // same routine, so without the size test each new work would add another.
  if (Trace::late_works && Trace::late_works->size() == 1) {
    Trace::late_works->emplace_back();
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 1;
    s.id = 6;
    orvek_enemy_register(Trace::table, &Trace::late_works->back(), &s, 0, -1, work->svc);
  }
}

struct Pass {
  Services services;
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  // Sized once and not grown afterwards, because references from add() and the pointers on the
  // done list must stay valid.
  std::vector<ORVEK_ENEMY_WORK> works = std::vector<ORVEK_ENEMY_WORK>(130);

  Pass() {
    Trace::events.clear();
    Trace::table = &table;
    services.work.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t flags,
                                            ORVEK_ENEMY_SERVICES*) {
      Trace::events.push_back("first hook " + std::to_string(flags));
    };
    services.work.choose_target = [](ORVEK_ENEMY_WORK* w) {
      Trace::events.push_back("target " + std::to_string(w->slot));
    };
    services.work.gkControlMask = [](ORVEK_ENEMY_WORK* w) {
      Trace::events.push_back("mask " + std::to_string(w->slot));
    };
  }

  ORVEK_ENEMY_WORK& add(std::uint16_t id) {
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 1;
    s.id = id;
    // The live count doubles as the index of the next free work; registering raises it.
    ORVEK_ENEMY_WORK& w = works[table.ene_n];
    // Registered without services, so a work's svc stays null until a pass fills it in. Tests use
    // that to tell whether the pass reached the work.
    orvek_enemy_register(&table, &w, &s, 0, 0, nullptr);
    return w;
  }
};

TEST(EnemyControl, WithoutTheRunBitOnlyTheFirstHookRuns) {
  Pass pass;
  pass.dispatch.routine[2] = &routine;
  pass.add(2);
  // An arbitrary mark: a pass that walked the works would overwrite it with a slot number.
  pass.table.cur = 55;
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x1, &pass.services.work), 0);
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"first hook 1"}));
  EXPECT_EQ(pass.table.cur, 55u);
  EXPECT_EQ(pass.works[0].svc, nullptr);

  // A missing first hook is reported, every call.
  pass.services.work.player_offset_clear = nullptr;
  // The result counts routines run, so it is 1 here: a missing first hook is reported but doesn't
  // stop the pass.
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 1);
  EXPECT_EQ(enemy_test::reported(pass.services), (std::set<std::string>{"enemy-control:player-offset-clear"}));
  // Null table, dispatch and services together are accepted, and nothing counts as run.
  EXPECT_EQ(orvek_enemy_control(nullptr, nullptr, 0x2, nullptr), 0);
}

TEST(EnemyControl, RunsEachWorkInSlotOrderWithItsHooks) {
  Pass pass;
  pass.dispatch.routine[2] = &routine;
  pass.dispatch.routine[95] = &routine;
  ORVEK_ENEMY_WORK& a = pass.add(2);
  ORVEK_ENEMY_WORK& b = pass.add(95);
  // The old position starts at a different value, so finding 3 in it afterwards proves that the
  // pass copied px.
  a.px = 3.0f;
  a.ay = 1234;
  a.opx = -1.0f;
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 2);
  // The mask hook runs for id 95, a sub-player id, between target and routine; id 2 gets no mask
  // call.
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"first hook 2", "target 0", "run 0", "target 1", "mask 1",
                                                     "run 1"}));
  EXPECT_EQ(a.opx, 3.0f);
  EXPECT_EQ(a.oay, 1234);
  EXPECT_EQ(a.svc, &pass.services.work);
  EXPECT_EQ(b.svc, &pass.services.work);
  // After the pass cur still names the last slot visited, here 1 of slots 0 and 1.
  EXPECT_EQ(pass.table.cur, 1u);
}

TEST(EnemyControl, ReportsDispatchSlotsWithoutRoutines) {
  struct Case {
    std::uint16_t id;
    int dispatched;
    const char* report;  // null: silent
    bool cleared;        // the slot is nulled after the fill
  };
  // An emptied slot is reported under its routine's name, except for sub-player ids such as 33 and
  // 99, which stay silent. Id 120 lies beyond the 100 slots and has its own text. Ids 53 and 5 do
  // run, so their reports come from the routines themselves and the count is 1.
  const Case cases[] = {
      {30, 0, "gkEne30", true},   {53, 1, "EN53 CoreInit: model/material services", false}, {71, 0, "gkEne71", true},
      {0, 0, "gkEne00", true},    {33, 0, nullptr, true},    {99, 0, nullptr, true},
      {6, 0, "gkEne06", true},    {120, 0, "enemy-dispatch:out-of-range", false},
      {28, 1, nullptr, false},
      // Family 05 runs; without its module table its init says so every frame.
      {5, 1, "gkEne05_Init: sys->gm_mode", false},
  };
  for (const Case& c : cases) {
    Pass pass;
    orvek_enemy_fill_dispatch(&pass.dispatch);
    // Emptied after the fill, since the fill would put the routine back.
    if (c.cleared) orvek_enemy_set_dispatch_slot(&pass.dispatch, c.id, nullptr);
    pass.add(c.id);
    pass.services.work.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
    for (int frame = 0; frame < 2; ++frame)
      EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), c.dispatched) << c.id;
    EXPECT_EQ(enemy_test::reported(pass.services), c.report ? std::set<std::string>{c.report} : std::set<std::string>{})
        << c.id;
    // The set above merges equal texts, so the raw list is counted as well: two frames must give
    // two reports.
    EXPECT_EQ(pass.services.work_reports.size(), c.report ? 2u : 0u) << "one report every frame: " << c.id;
  }
}

TEST(EnemyControl, AHiddenWorkIsNeitherRunNorResetNorCollected) {
  Pass pass;
  // Had this routine run, it would have set the finished bit and done_n would be 1.
  pass.dispatch.routine[2] = &finishing_routine;
  ORVEK_ENEMY_WORK& w = pass.add(2);
  // This status bit hides the work. Old position and damage timer are given values that a reset
  // would change: -7 would become 5, and 4 would become 3.
  w.stflg = 0x1000000;
  w.px = 5.0f;
  w.opx = -7.0f;
  w.dm_time = 4;
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 0);
  EXPECT_EQ(w.opx, -7.0f);
  EXPECT_EQ(w.dm_time, 4);
  EXPECT_EQ(pass.table.done_n, 0u);
  EXPECT_EQ(w.svc, &pass.services.work) << "the table is handed over before the run test";
}

TEST(EnemyControl, ResetsAndCollectsWorksWhetherOrNotARoutineRan) {
  Pass pass;
  ORVEK_ENEMY_WORK& w = pass.add(33);  // a sub-player id whose slot is empty
  // Set by hand, since no routine runs here to do it. The result is 0, yet the timer still drops
  // from 3 to 2 and the work is collected.
  w.flg |= 0x80000000u;
  w.dm_time = 3;
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 0);
  EXPECT_EQ(w.dm_time, 2);
  ASSERT_EQ(pass.table.done_n, 1u);
  EXPECT_EQ(pass.table.done[0], &w);
}

TEST(EnemyControl, SeventeenFinishedWorksOverflowTheList) {
  Pass pass;
  pass.dispatch.routine[2] = &finishing_routine;
  // One more than the done list can hold. All 17 routines run; the first 16 works are kept in slot
  // order and the last one is reported instead of stored.
  for (int i = 0; i < 17; ++i) pass.add(2);
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 17);
  EXPECT_EQ(pass.table.done_n, 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pass.table.done[i], &pass.works[i]);
  EXPECT_EQ(enemy_test::reported(pass.services), (std::set<std::string>{"enemy-control:object-list-overflow"}));
}

TEST(EnemyControl, WorksRegisteredDuringThePassRunInIt) {
  Pass pass;
  std::vector<ORVEK_ENEMY_WORK> late;
  // Capacity is reserved because the second work is added while the pass runs; a reallocation
  // would leave the table with a pointer to freed memory.
  late.reserve(4);
  // A placeholder that isn't registered: it brings the size to 1, the state in which the spawning
  // routine adds its work.
  late.emplace_back();
  Trace::late_works = &late;
  pass.dispatch.routine[6] = &spawning_routine;
  pass.add(6);
  // Two routines ran although one work was registered at the start, so the pass compares against
  // the current count, not a count taken before the loop.
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 2);
  // The vector is local and a new Pass doesn't reset this pointer, so it has to be cleared before
  // the test returns.
  Trace::late_works = nullptr;
  EXPECT_EQ(pass.table.ene_n, 2u);
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"first hook 2", "target 0", "run 0", "target 1", "run 1"}));
}

TEST(EnemyControl, WithoutServicesWorksKeepTheirOwnTable) {
  Pass pass;
  pass.dispatch.routine[2] = &routine;
  ORVEK_ENEMY_WORK& w = pass.add(2);
  Services other;
  // Given after registering, so the pass would have to overwrite it; with null services it must
  // leave it in place.
  w.svc = &other.work;
  EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, nullptr), 1);
  EXPECT_EQ(w.svc, &other.work);
}

// Families 01, 03, 23 and 05 all install a child routine in slot 31. In a
// table that mixes them each child runs its owner family's routine whichever
// family installed last; an owner outside those families, or a routine that
// is no family's child routine, leaves the slot's routine in charge. Every
// child is left in an unknown mode0, so the routine that ran names itself.
TEST(EnemyControl, ChildrenOfFamiliesSharingSlot31RunTheirOwnersRoutine) {
  constexpr const char* kHead = "gkEne01Head_Mode0[mode0] NULL/ausserhalb (en01sub:44)";
  constexpr const char* kPiece = "gkEne03s_Mode0[mode0]";
  constexpr const char* kSmall = "gkEne05s_Mode0[mode0]";
  struct Case {
    ORVEK_ENEMY_ROUTINE held;
    std::uint16_t owner;  // 0: no owner work
    const char* report;
  };
  // Each row names the routine in the slot, the owner's family and the text that identifies what
  // ran. With gkEne03s held and owner 1, the head's text must appear; owners 3 and 23 share one
  // child routine and so one text.
  const Case cases[] = {
      {&gkEne03s, 1, kHead},    {&gkEne03s, 3, kPiece},  {&gkEne03s, 23, kPiece}, {&gkEne03s, 5, kSmall},
      {&gkEne01Head, 3, kPiece}, {&gkEne01Head, 23, kPiece}, {&gkEne01Head, 1, kHead}, {&gkEne05s, 1, kHead},
      {&gkEne05s, 3, kPiece},  {&gkEne01Head, 5, kSmall},
      // Owners outside the sharing families and orphans keep the slot's routine.
      {&gkEne03s, 7, kPiece},  {&gkEne01Head, 0, kHead},
      // A routine that is no family's child routine runs for every owner.
      {&routine, 1, nullptr},  {&routine, 3, nullptr},
  };
  for (const Case& c : cases) {
    Pass pass;
    orvek_enemy_fill_dispatch(&pass.dispatch);
    orvek_enemy_set_dispatch_slot(&pass.dispatch, 31, c.held);
    pass.services.work.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
    // The owner is reachable through the child's link alone and isn't registered, so the pass
    // counts one work, the child.
    ORVEK_ENEMY_WORK owner{};
    owner.id = c.owner;
    ORVEK_ENEMY_WORK& child = pass.add(31);
    child.lkwkp = c.owner ? &owner : nullptr;
    child.mode0 = 9;
    EXPECT_EQ(orvek_enemy_control(&pass.table, &pass.dispatch, 0x2, &pass.services.work), 1) << c.owner;
    EXPECT_EQ(enemy_test::reported(pass.services), c.report ? std::set<std::string>{c.report} : std::set<std::string>{})
        << "owner family " << c.owner;
  }
  EXPECT_EQ(orvek_enemy_is_child_routine(&gkEne03s), 1);
  EXPECT_EQ(orvek_enemy_is_child_routine(&gkEne01Parent), 1);
  EXPECT_EQ(orvek_enemy_is_child_routine(&gkSubpl), 0);
  EXPECT_EQ(orvek_enemy_is_child_routine(nullptr), 0);
}

TEST(EnemyDispatch, FillsOnlyTheRoutinesTheProgramHolds) {
  ORVEK_ENEMY_DISPATCH dispatch;
  // Every slot starts out occupied, so the null expected for ids without a routine proves that the
  // fill clears slots as well as setting them.
  for (auto& r : dispatch.routine) r = &routine;
  orvek_enemy_fill_dispatch(&dispatch);
  for (std::uint32_t id = 0; id < 100; ++id) {
    if (orvek_is_subpl_id(id))
      EXPECT_EQ(dispatch.routine[id], &gkSubpl) << id;
    else if (id == 1)
      EXPECT_EQ(dispatch.routine[id], &gkEne01);
    else if (id == 2)
      EXPECT_EQ(dispatch.routine[id], &gkEne02);
    else if (id == 4)
      EXPECT_EQ(dispatch.routine[id], &gkEne04);
    else if (id == 9)
      EXPECT_EQ(dispatch.routine[id], &gkEne09);
    else if (id == 12)
      EXPECT_EQ(dispatch.routine[id], &gkEne12);
    else if (id == 13)
      EXPECT_EQ(dispatch.routine[id], &gkEne13);
    else if (id == 14)
      EXPECT_EQ(dispatch.routine[id], &gkEne14);
    else if (id == 5)
      EXPECT_EQ(dispatch.routine[id], &gkEne05);
    else if (id == 7)
      EXPECT_EQ(dispatch.routine[id], &gkEne07);
    else if (id == 8)
      EXPECT_EQ(dispatch.routine[id], &gkEne08);
    else if (id == 23)
      EXPECT_EQ(dispatch.routine[id], &gkEne23);
    else if (id == 3)
      EXPECT_EQ(dispatch.routine[id], &gkEne03);
    else if (id == 24)
      EXPECT_EQ(dispatch.routine[id], &gkEne24);
    else if (id == 22)
      EXPECT_EQ(dispatch.routine[id], &gkEne22);
    else if (id == 26)
      EXPECT_EQ(dispatch.routine[id], &gkEne26);
    else if (id == 17)
      EXPECT_EQ(dispatch.routine[id], &gkEne17);
    else if (id == 6)
      EXPECT_EQ(dispatch.routine[id], &gkEne06);
    else if (id == 27)
      EXPECT_EQ(dispatch.routine[id], &gkEne27);
    else if (id == 15)
      EXPECT_EQ(dispatch.routine[id], &gkEne15);
    else if (id == 19)
      EXPECT_EQ(dispatch.routine[id], &gkEne19);
    else if (id == 29)
      EXPECT_EQ(dispatch.routine[id], &gkEne29);
    else if (id == 54)
      EXPECT_EQ(dispatch.routine[id], &gkEne54);
    else if (id == 55)
      EXPECT_EQ(dispatch.routine[id], &gkEne55);
    else if (id == 11)
      EXPECT_EQ(dispatch.routine[id], &gkEne11);
    else if (id == 16)
      EXPECT_EQ(dispatch.routine[id], &gkEne16);
    else if (id == 25)
      EXPECT_EQ(dispatch.routine[id], &gkEne25);
    else if (id == 28)
      EXPECT_NE(dispatch.routine[id], nullptr);
    else if (id == 0)
      EXPECT_EQ(dispatch.routine[id], &gkEne00);
    else if (id == 20)
      EXPECT_EQ(dispatch.routine[id], &gkEne20);
    else if (id == 10)
      EXPECT_EQ(dispatch.routine[id], &gkEne10);
    else if (id == 21)
      EXPECT_EQ(dispatch.routine[id], &gkEne21);
    else if (id == 56)
      EXPECT_EQ(dispatch.routine[id], &gkEne56);
    else if (id == 71)
      EXPECT_EQ(dispatch.routine[id], &gkEne71);
    else if (id == 53)
      EXPECT_EQ(dispatch.routine[id], &gkEne53);
    else if (id == 18)
      EXPECT_EQ(dispatch.routine[id], &gkEne18);
    else if (id == 30)
      EXPECT_EQ(dispatch.routine[id], &gkEne30);
    else
      EXPECT_EQ(dispatch.routine[id], nullptr) << id;  // the families still missing
  }
  // An extra routine is kept outside the dispatch struct and replaces the built-in one at the next
  // fill.
  orvek_enemy_fill_dispatch_extra(5, &routine);
  orvek_enemy_fill_dispatch(&dispatch);
  EXPECT_EQ(dispatch.routine[5], &routine);
  // Passing null removes the extra. Without this step, later fills in the same program would still
  // put the test's routine in slot 5.
  orvek_enemy_fill_dispatch_extra(5, nullptr);
  orvek_enemy_fill_dispatch(&dispatch);
  EXPECT_EQ(dispatch.routine[5], &gkEne05);

  // Slot 99 is the last valid one. Index 100 and a null dispatch must be ignored, as must the null
  // passed to the fill at the end.
  orvek_enemy_set_dispatch_slot(&dispatch, 99, &routine);
  orvek_enemy_set_dispatch_slot(&dispatch, 100, &routine);
  orvek_enemy_set_dispatch_slot(nullptr, 1, &routine);
  EXPECT_EQ(dispatch.routine[99], &routine);
  orvek_enemy_fill_dispatch(nullptr);
}

TEST(EnemyDispatch, SubPlayerIdsAndRoutineNames) {
  for (std::uint32_t id = 0; id < 110; ++id) {
    // The sub-player ids form three ranges, broken by 53 to 56 and by 71, which have families of
    // their own. The loop runs past 99 to check that higher ids answer 0.
    const bool subpl = (id >= 31 && id <= 52) || (id >= 57 && id <= 70) || (id >= 72 && id <= 99);
    EXPECT_EQ(orvek_is_subpl_id(id), subpl ? 1 : 0) << id;
  }
  struct Case {
    std::uint32_t id;
    const char* name;
  };
  const Case cases[] = {{0, "gkEne00"}, {9, "gkEne09"}, {30, "gkEne30"}, {31, "gkSubpl"}, {53, "gkEne53"},
                        {56, "gkEne56"}, {57, "gkSubpl"}, {71, "gkEne71"}, {99, "gkSubpl"}};
  for (const Case& c : cases) EXPECT_STREQ(orvek_enemy_routine_name(c.id), c.name);
  // The first id beyond the table has no name, so callers must expect a null pointer.
  EXPECT_EQ(orvek_enemy_routine_name(100), nullptr);
}

}  // namespace
