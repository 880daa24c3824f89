/*
 * Drives gkEne01 and its phase functions against a ServiceDouble and checks the works, records and
 * reports they leave behind. En01Family stands in for child creation, model binding and
 * allocation, and keeps the results in static containers that its constructor empties. It installs
 * its functions in the current ServiceDouble, so one must exist first. Tests spawn a main work,
 * list it where the order of works matters, and then run whole frames, whose first call
 * initialises a work in mode0 0, or call single functions with modes set by hand. The last test
 * reads the position trace from stderr.
 */
#include "enemies/en01.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <sstream>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "fixtures/scoped_env.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Captureless lambdas cannot hold a double, so they look up the current one here at each call. It
// dereferences a pointer, so a ServiceDouble must be alive.
ServiceDouble& en01_dbl() { return *ServiceDouble::current; }

// The family around a double: children come from a pool of works, each
// linked (flg 0x81) and registered in the double's list; the data record
// and the context are bound.
struct En01Family {
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  ORVEK_EN01_DATA data{};
  // A deque, because the double's list, exp1 and the record keep pointers to these works, and
  // growing at the end must not move them.
  static inline std::deque<ORVEK_ENEMY_WORK> pool;
  // Number of children that can be made before create_child returns null; 0 makes each creation
  // fail.
  static inline std::size_t pool_limit = 64;
  static inline std::vector<std::int32_t> registered;
  static inline std::vector<std::pair<ORVEK_ENEMY_WORK*, std::int32_t>> models;
  static inline std::deque<EN01_EXP0> records;
  explicit En01Family(std::int32_t game_mode = 0) {
    // The containers are static and outlive a family, so whatever the last test left, including a
    // changed pool_limit, has to be reset here.
    pool.clear();
    pool_limit = 64;
    registered.clear();
    models.clear();
    records.clear();
    // Leaves id and lkwkp at zero, so the values that the tests find there were set by the code
    // under test. The child joins the double's list at once and is therefore visible to
    // table_count and table_work.
    callbacks.create_child = [](ORVEK_ENEMY_WORK* owner, std::int32_t, std::int32_t) -> ORVEK_ENEMY_WORK* {
      if (pool.size() >= pool_limit) return nullptr;
      ORVEK_ENEMY_WORK& child = pool.emplace_back();
      child.svc = owner->svc;
      child.flg = 0x81;
      en01_dbl().list.push_back(&child);
      return &child;
    };
    callbacks.gkEne_SetCallFunc = [](std::int32_t id) { registered.push_back(id); };
    callbacks.enemy_bind_model_slot = [](ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_WORK*, std::int32_t k) {
      models.emplace_back(w, k);
    };
    callbacks.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t) {};
    callbacks.object_window_shift = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    context.callbacks = &callbacks;
    context.world_mode = game_mode;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&context);
    orvek_en01_set_data(&data);
    ServiceDouble& d = en01_dbl();
    d.work.table_count = [] { return static_cast<std::int32_t>(en01_dbl().list.size()); };
    // An index outside the list gives null rather than reading past its end.
    d.work.table_work = [](std::int32_t i) {
      return i >= 0 && static_cast<std::size_t>(i) < en01_dbl().list.size() ? en01_dbl().list[static_cast<std::size_t>(i)]
                                                                       : nullptr;
    };
    // The size check catches any allocation that is not an EN01_EXP0. The new element is zeroed,
    // as emplace_back without arguments value-initialises it.
    d.work.world_alloc = [](std::uint32_t n) -> void* {
      EXPECT_EQ(n, sizeof(EN01_EXP0));
      return &records.emplace_back();
    };
    // The result carries the word that was passed in: a shadow_no of 101 shows that the shadow was
    // started with word 1.
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t word, float, float, float) {
      return 100 + word;
    };
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) { en01_dbl().player = *p; };
    // An identity rotation with the player's position in elements 12 to 14, so each node sits
    // exactly at the player.
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = en01_dbl().player.px;
      m[13] = en01_dbl().player.py;
      m[14] = en01_dbl().player.pz;
      return 1;
    };
    d.work_joints.assign(18, NJS_VECTOR{});
  }
  ~En01Family() {
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
};

ORVEK_ENEMY_WORK spawn(ServiceDouble& d, std::uint8_t stype, std::uint16_t type = 0) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.id = 1;
  w.flg = 0x1;
  w.stype = stype;
  w.type = type;
  return w;
}

// The pool grows only at its end, so these ids are in creation order.
std::vector<std::uint16_t> child_ids() {
  std::vector<std::uint16_t> ids;
  for (const ORVEK_ENEMY_WORK& c : En01Family::pool) ids.push_back(c.id);
  return ids;
}

TEST(En01Init, ChildrenBySubKind) {
  struct Case {
    std::uint8_t stype;
    std::vector<std::uint16_t> children;  // in creation order
    std::uint16_t type;                   // after initialisation
  } const cases[] = {
      {0, {1, 31, 32, 32, 33, 33, 38}, 0},
      {5, {1, 31, 32, 32, 33, 33, 34, 38}, 0},
      {21, {1, 31, 32, 32, 33, 33, 35, 38}, 0},
      {22, {1, 31, 32, 32, 33, 33, 34, 35, 38}, 0},
      {40, {1, 31, 32, 32, 33, 33, 36, 37, 38}, 0},
      {18, {1, 31, 32, 32, 33, 33, 38}, 10},
      {24, {1, 31, 32, 32, 33, 33, 38}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stype));
    ServiceDouble d;
    En01Family f;
    ORVEK_ENEMY_WORK w = spawn(d, c.stype);
    // Listed before the first call, so that this work is the first live main work and makes the
    // parent, id 38. An unlisted work would be passed over for any other live one.
    d.list.insert(d.list.begin(), &w);
    gkEne01(&w);
    EXPECT_EQ(child_ids(), c.children);
    EXPECT_EQ(w.type, c.type);
    EXPECT_EQ(w.mode0, 1);
    const EN01_EXP0* e = gkEne01_GetExp0(&w);
    ASSERT_NE(e, nullptr);
    // Creation order fixes the slots: pool[0] is the child with id 1, kept in exp1, and pool[1]
    // the one with id 31, kept as the record's head.
    EXPECT_EQ(w.exp1, &En01Family::pool[0]);
    EXPECT_EQ(e->head, &En01Family::pool[1]);
    EXPECT_EQ(e->shadow_no, 101);
    EXPECT_EQ(w.cap_list, en01_cap_list_w);
    EXPECT_EQ(w.wall_r, 3.8f);
    EXPECT_EQ(w.flg & 0x178u, c.type == 10 ? 0x158u : 0x178u);  // a fixed body drops 0x20
    EXPECT_EQ(e->mat_col, 0xFFB2B2B2u);
    for (const ORVEK_ENEMY_WORK& child : En01Family::pool) {
      // The parent belongs to the whole group, so it alone has no owner link.
      EXPECT_EQ(child.lkwkp, child.id == 38 ? nullptr : &w);
      EXPECT_EQ(child.mdflg & 0x21u, child.id == 34 ? 0x20u : 0x21u);  // the cap loses 0x1
    }
  }
}

TEST(En01Init, OneParentForTheFirstLiveMainWork) {
  ServiceDouble d;
  En01Family f;
  ORVEK_ENEMY_WORK fixed = spawn(d, 0, 10), first = spawn(d, 0), second = spawn(d, 0);
  first.flg = second.flg = 0x1;
  // The type 10 work comes first but does not count, so the parent falls to first. Initialising
  // second must therefore register no 38, and initialising first exactly one.
  d.list = {&fixed, &first, &second};
  gkEne01_Init(&second, nullptr);
  EXPECT_EQ(std::count(En01Family::registered.begin(), En01Family::registered.end(), 38), 0);
  gkEne01_Init(&first, nullptr);
  EXPECT_EQ(std::count(En01Family::registered.begin(), En01Family::registered.end(), 38), 1);
  // No live main work in the table at all: the work makes the parent.
  ServiceDouble e;
  // Building this family empties the shared containers, so the last id below belongs to a child of
  // alone.
  En01Family g;
  ORVEK_ENEMY_WORK alone = spawn(e, 0);
  alone.flg = 0;
  gkEne01_Init(&alone, nullptr);
  EXPECT_EQ(child_ids().back(), 38);
}

// The draw and the game mode pick the base value, which the personal type then scales. In mode 2
// the draws 0x0F and 0x10 lie on either side of a step, with bases of 60 and 20; the same 0x0F in
// mode 0 gives 120.
TEST(En01Init, HitPointsByPersonalTypeAndGameMode) {
  struct Case {
    std::uint8_t stype;
    std::int32_t game_mode;
    std::int32_t draw;
    std::int32_t hp;
  } const cases[] = {
      {9, 2, 0x10, 16},   // personal type 19, -20 %: 20 -> 16
      {9, 2, 0x0F, 48},   // 60 -> 48
      {9, 0, 0x0F, 96},   // 120 -> 96
      {4, 0, 0x0A, 168},  // personal type 5, +40 %: 120 -> 168
      {43, 0, 0x05, 117}, // personal type 26, +30 %: 90 -> 117
      {11, 0, 0x00, 60},  // no pair: personal type 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stype));
    ServiceDouble d;
    En01Family f(c.game_mode);
    d.randoms = {c.draw};
    ORVEK_ENEMY_WORK w = spawn(d, c.stype);
    En01Family::pool_limit = 0;  // no children: only the hit points draw
    gkEne01_Init(&w, nullptr);
    EXPECT_EQ(w.hp, c.hp);
  }
}

TEST(En01Init, AReusedRecordKeepsChildrenAndShadow) {
  ServiceDouble d;
  En01Family f;
  ORVEK_ENEMY_WORK w = spawn(d, 5);
  d.list = {&w};
  gkEne01_Init(&w, nullptr);
  const std::size_t made = En01Family::pool.size();
  EN01_EXP0* e = gkEne01_GetExp0(&w);
  ORVEK_ENEMY_WORK* head = e->head;
  // Both fields are dirtied so that the second initialisation has something to undo: the distance
  // must return to 0 and stair 3 must be released by a call with 0.
  e->pl_dist = 12;
  e->kaidan_no = 3;
  // Back to the start state while exp0 still holds the record, which is what makes this a reuse
  // instead of a first initialisation.
  w.mode0 = 0;
  // Static so that the captureless lambda can reach it, and cleared because a static keeps its
  // content if the test is repeated.
  static std::vector<std::pair<std::int32_t, std::int32_t>> stairs;
  stairs.clear();
  d.work.gkSetUseKaidanFlag = [](std::int32_t n, std::int32_t on) { stairs.emplace_back(n, on); };
  gkEne01_Init(&w, nullptr);
  EXPECT_EQ(En01Family::pool.size(), made);
  EXPECT_EQ(e->head, head);
  EXPECT_EQ(e->shadow_no, 101);
  EXPECT_EQ(e->pl_dist, 0.0f);
  EXPECT_EQ(stairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 0}}));
}

TEST(En01Frame, TypesOneThreeAndSevenBurnFromTheFirstFrame) {
  // Type 5 is the counterexample: it goes through the same two calls and must not get the flag.
  for (const std::uint16_t type : {1, 3, 5, 7}) {
    SCOPED_TRACE(type);
    ServiceDouble d;
    En01Family f;
    ORVEK_ENEMY_WORK w = spawn(d, 0, type);
    d.list = {&w};
    gkEne01(&w);  // initialisation
    gkEne01(&w);
    const bool burns = type != 5;
    EXPECT_EQ((gkEne01_GetExp0(&w)->flag & kEn01FlagFireLinked) != 0, burns);
  }
}

TEST(En01Frame, WithoutARecordOnlyTheDamageAndBodyPhasesRun) {
  ServiceDouble d;
  En01Family f;
  ORVEK_ENEMY_WORK w = spawn(d, 0);
  // Skips initialisation, so exp0 stays null.
  w.mode0 = 1;
  gkEne01(&w);
  gkEne01(&w);
  // Each frame files the same three reports, two from gkEne_CallocWork and one from
  // gkEne01_CalcEnemy. The exact list shows that no other phase reports and that the second frame
  // behaves like the first.
  EXPECT_EQ(d.work_reports,
            (std::vector<std::string>{"gkEne_CallocWork(0xb0, 8)", "gkEne_CallocWork(0xb0, 8)",
                                      "gkEne01_CalcEnemy: exp0", "gkEne_CallocWork(0xb0, 8)",
                                      "gkEne_CallocWork(0xb0, 8)", "gkEne01_CalcEnemy: exp0"}));
}

// Type 16 lies outside the type tables and is reported as such, before mode2 matters. With a valid
// type the mode2 is checked next, and a null entry such as 12 or 13 has its own text, apart from
// the one for an index outside the table.
TEST(En01Frame, StateTablesAndTheirReports) {
  struct Case {
    std::uint8_t mode0;
    std::uint16_t type;
    std::uint8_t mode2;
    bool upper;
    const char* report;  // null: none through the work's table
  } const cases[] = {
      {3, 0, 12, false, "gkEne01_DamageMode2W[12] == NULL (en01:2340)"},
      {3, 0, 13, false, "gkEne01_DamageMode2W[13] == NULL (en01:2341)"},
      {3, 0, 17, false, "gkEne01_DamageMode2W[mode2]"},
      {3, 2, 2, false, "gkEne01_DamageMode2W[12] == NULL (en01:2340)"},  // type 02: mode2 + 10
      {3, 16, 0, false, "gkEne01_DamageTypeW[type]"},
      {3, 16, 0, true, "gkEne01_DamageTypeB[type]"},
      {3, 0, 20, true, "gkEne01_DamageMode2B[mode2]"},
      {4, 0, 4, false, "gkEne01_DieMode2W[mode2]"},
      {4, 0, 4, true, "gkEne01_DieMode2B[mode2]"},
      {4, 16, 0, false, "gkEne01_DieTypeW[type]"},
      {1, 8, 13, false, "gkEne01_MoveMode2W[13] == NULL (en01:2270)"},
      {1, 8, 17, false, "gkEne01_MoveMode2W[mode2]"},
      {1, 16, 0, false, "gkEne01_MoveTypeW[type]"},
      {1, 16, 0, true, "gkEne01_MoveTypeB[type]"},
      {1, 10, 13, false, nullptr},  // type 10 never moves
      {7, 0, 0, false, "gkEne01_Mode0[mode0]"},
      {6, 0, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode0) + "/" + std::to_string(c.type) + "/" + std::to_string(c.mode2) +
                 (c.upper ? "B" : "W"));
    ServiceDouble d;
    En01Family f;
    EN01_EXP0 e{};
    ORVEK_ENEMY_WORK w = spawn(d, 0, c.type);
    w.exp0 = &e;
    w.mode0 = c.mode0;
    w.mode2 = c.mode2;
    // This flag in the record, not a bit of w.flg, switches the lookup from the W tables to the B
    // tables.
    if (c.upper) e.flag = kEn01FlagUpperBody;
    gkEne01_Mode0(&w);
    if (c.report) {
      // The decisions before a move state may file reports of their own first.
      EXPECT_TRUE(reported(d).count(c.report)) << c.report;
    } else
      EXPECT_TRUE(d.work_reports.empty()) << d.work_reports.front();
  }
}

TEST(En01Frame, DeathAndTheEndOfALightDamage) {
  ServiceDouble d;
  En01Family f;
  EN01_EXP0 e{}, ue{};
  ORVEK_ENEMY_WORK w = spawn(d, 0), upper = spawn(d, 0);
  w.exp0 = &e;
  upper.exp0 = &ue;
  w.exp1 = &upper;
  // 0x2B is 0x20, 0x8, 0x2 and 0x1. DD03 must drop 0x20 and 0x8 on both halves, which leaves 0x3,
  // and lower the work by 100, from 5 to -95.
  w.flg = upper.flg = 0x2B;
  w.py = 5;
  gkEne01_DD03(&w);
  EXPECT_EQ(w.flg, 0x3u);
  EXPECT_EQ(upper.flg, 0x3u);
  EXPECT_EQ(w.py, -95.0f);
  EXPECT_EQ(w.mode3, 1);
  w.mode3 = 2;
  gkEne01_DD01(&w);
  // The whole list is compared, so this also shows that DD03 reported nothing.
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkEne01_DD01: mode3 ausserhalb (en01:10110)"}));

  // The player 20 behind an enemy facing -z: it turns (mode2 7); in front: it walks on.
  struct Case {
    float player_z;
    float pl_dist;
    std::uint8_t mode1, mode2;
  } const cases[] = {{20, 20, 0, 7}, {-20, 20, 1, 1}, {20, 10, 1, 1}};
  // pl_dist is set by hand and need not match the player's position. The third case uses that: the
  // player is behind at z 20, but a distance of 10 is too short for a turn, so the enemy walks on.
  for (const Case& c : cases) {
    d.player.pz = c.player_z;
    e.pl_dist = c.pl_dist;
    w.flg = 0x1;
    gkEne01_DamageEnd(&w, &e, &upper);
    EXPECT_EQ(w.mode0, 1);
    EXPECT_EQ(w.mode1, c.mode1);
    EXPECT_EQ(w.mode2, c.mode2);
    EXPECT_EQ(upper.mode2, c.mode2);
  }
}

// Whether `line` is a whole trace line: POS phase=<name>(w) caller=u
// target=u parent=0|1 mode=u motion=u before=x,y,z after=x,y,z.
bool pos_line(const std::string& line) {
  char phase[64] = {};
  unsigned caller, target, parent, mode, motion;
  double b[3], a[3];
  int end = 0;
  // The width of 63 leaves room for the terminator in phase. %n stores how many characters were
  // read and does not add to the result, so a full match returns 12 for 13 pointers.
  const int n = std::sscanf(line.c_str(),
                            "POS phase=%63[a-z_0-9()] caller=%u target=%u parent=%u mode=%u motion=%u "
                            "before=%lf,%lf,%lf after=%lf,%lf,%lf%n",
                            phase, &caller, &target, &parent, &mode, &motion, &b[0], &b[1], &b[2], &a[0], &a[1],
                            &a[2], &end);
  // end stays 0 if the scan stops early, and comparing it with the length rejects a line with
  // extra text at its end. rfind from position 0 tests for the prefix.
  return n == 12 && static_cast<std::size_t>(end) == line.size() && parent <= 1 &&
         std::string(phase).rfind("orvek_en01_", 0) == 0;
}

TEST(En01Frame, ThePositionTraceNamesEveryPhaseThatMoved) {
  const auto run = [](bool traced) {
    fixtures::ScopedEnv trace("ORVEK_POSITION_TRACE", traced ? "1" : nullptr);
    ServiceDouble d;
    En01Family f;
    ORVEK_ENEMY_WORK owner = spawn(d, 0);
    ORVEK_ENEMY_WORK w = spawn(d, 0);
    // Different indices for work and owner, so that caller=4 target=4 in the trace can only mean
    // the work itself.
    w.set_index = 4;
    owner.set_index = 2;
    w.lkwkp = &owner;
    w.mode0 = 3;
    // The body phase moves nothing; the damage stand-in neither. The main
    // loop's initialisation-free path: move the work by hand in the wall pass.
    d.work.gkCalcModel = [](ORVEK_ENEMY_WORK* x) { x->px += 1; };
    EN01_EXP0 e{};
    w.exp0 = &e;
    // Capture starts after the set-up, so the text holds just what this one frame writes.
    testing::internal::CaptureStderr();
    gkEne01(&w);
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(run(false), "");
  std::istringstream lines(run(true));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(pos_line(line)) << line;
    got.push_back(line);
  }
  // One line for the whole frame: phases that left the position alone must not appear.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("phase=orvek_en01_calc_enemy(w) caller=4 target=4 parent=0 mode=3"), std::string::npos);
  EXPECT_NE(got[0].find("before=0,0,0 after=1,0,0"), std::string::npos);
}

}  // namespace
