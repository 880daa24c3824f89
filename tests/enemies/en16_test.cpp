/*
 * Drives `gkEne16` tick by tick against scripted services and checks the work's modes, counters,
 * reports and player damage. The fixture fills a table of function pointers whose lambdas answer
 * from its own fields and record what they are called with, so a test sets the answers, ticks,
 * then reads the records. The first tick after construction is the init that attaches the record
 * and starts the laser, so anything meant to affect it must be set before that tick. Most tests
 * then either walk the attack from the watch state or jump straight to one of its steps.
 */
#include "enemies/en16.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en16_laser_points.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One recorded call of table slot 6; `colour` and `parameter` are kept unsigned so that values
// with the top bit set compare against plain hexadecimal constants.
struct Spark {
  NJS_VECTOR at, direction;
  std::uint32_t colour, parameter;
  std::int32_t count;
};
struct Splash {
  NJS_VECTOR origin, at;
  std::int32_t attribute, kind, angle;
};

// Family 16 on the doubles: a gunman at (0, 10, 0), the laser in effect
// slot 6 (`laser_slot` -1 refuses), its read answering `laser`; the
// player's joint 3 at `chest`; the gunman's joint 0 second row `recoil`.
struct En16Rig {
  // The service lambdas become plain function pointers and cannot capture, so they reach the
  // fixture through this pointer. Only one rig may be alive at a time: a second one would take
  // over the callbacks of the first, and its destructor would leave them a null pointer.
  static inline En16Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN16_SERVICES table{};
  ORVEK_ENEMY_WORK w{};
  std::int32_t laser_slot = 6;
  // The second vector is the point where a wall spark lands, which is why the miss test expects a
  // spark at z -60. With part -1 and a null wall, the default beam touches nothing.
  ORVEK_EN16_LASER laser{2, -1, {0, 0, -50.0f}, {0, 0, -60.0f}, nullptr};
  std::vector<std::pair<std::int32_t, std::uint32_t>> modes;
  std::vector<std::int32_t> first_steps;
  std::int32_t area_answer = 0, area_parameter = 16;
  std::int32_t wall_answer = 1, wall_kind = 3;
  std::vector<const void*> walls_asked;
  std::vector<Spark> sparks;
  std::vector<Splash> splashes;
  NJS_VECTOR chest{0, 10.0f, -40.0f};
  NJS_VECTOR recoil{0, 1.0f, 0};
  bool chest_ok = true;

  static En16Rig& rig() { return *current; }

  En16Rig() {
    current = this;
    d.serve_family_rig(104);
    w.id = 16;
    w.type = 1;
    w.flg = 0x1;
    w.py = 10.0f;
    w.svc = &d.work;
    d.player = {};
    d.player.hp = 200;
    d.player.pz = -40.0f;
    // Elements 0, 5, 10 and 15 satisfy `i % 5 == 0`, giving an identity matrix; the position then
    // goes into elements 12 to 14. Returning 0 for other joints, or when `chest_ok` is cleared,
    // plays the part of a failed lookup.
    d.work.player_node_matrix = [](std::int32_t node, float* m) {
      if (node != 3 || !rig().chest_ok) return 0;
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = rig().chest.x, m[13] = rig().chest.y, m[14] = rig().chest.z;
      return 1;
    };
    d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
      if (joint != 0) return 0;
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[4] = rig().recoil.x, m[5] = rig().recoil.y, m[6] = rig().recoil.z;
      return 1;
    };
    // The unary plus turns the lambda into a function pointer, which the cast then stores under
    // the table's common type. The lambda's signature must match what the caller casts back to,
    // since the compiler cannot check it and a mismatched call is undefined.
    table.slot[0] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*) { return rig().laser_slot; });
    table.slot[1] = reinterpret_cast<void (*)()>(+[](std::int32_t s, void* out) {
      if (s != rig().laser_slot) return 0;
      std::memcpy(out, &rig().laser, sizeof rig().laser);
      return 1;
    });
    table.slot[2] = reinterpret_cast<void (*)()>(
        +[](std::int32_t s, std::uint32_t mode) { rig().modes.emplace_back(s, mode); });
    table.slot[3] = reinterpret_cast<void (*)()>(+[](std::int32_t s) { rig().first_steps.push_back(s); });
    // The parameter is written even when the answer is 0, so a test can pair a matching parameter
    // with a refusal and show that the answer counts too.
    table.slot[4] = reinterpret_cast<void (*)()>(+[](std::int32_t, float, float, std::int32_t* out) {
      *out = rig().area_parameter;
      return rig().area_answer;
    });
    table.slot[5] = reinterpret_cast<void (*)()>(+[](const orvek::CollisionWall* wall, std::int32_t* out) {
      rig().walls_asked.push_back(wall);
      *out = rig().wall_kind;
      return rig().wall_answer;
    });
    table.slot[6] = reinterpret_cast<void (*)()>(+[](const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t c,
                                                     std::int32_t p, std::int32_t n) {
      rig().sparks.push_back({*a, *b, static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(p), n});
      return 0;
    });
    table.weapon13_word = 5;
    table.slot_8 = reinterpret_cast<void (*)()>(+[](const NJS_VECTOR* o, const NJS_VECTOR* at, std::int32_t attr,
                                                    std::int32_t kind, std::int32_t angle) {
      rig().splashes.push_back({*o, *at, attr, kind, angle});
    });
    d.player_hit = {4, {}, {}};
    // The table is registered by address, so a test can clear a slot after construction and the
    // next tick sees the change.
    orvek_en16_set_services(&table);
  }
  // Unregisters the table before its storage goes away with the fixture; otherwise the module
  // would keep a dangling pointer into the next test.
  ~En16Rig() {
    orvek_en16_set_services(nullptr);
    current = nullptr;
  }
  // Null until the init tick has attached the record, so call it only after a `tick()` whose
  // allocation succeeded.
  ORVEK_EN16* e() { return static_cast<ORVEK_EN16*>(w.exp0); }
  void tick() { gkEne16(&w); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // Puts the work straight at attack step `step` with the laser on the
  // player (or off it) and a slow aim.
  void at_step(std::uint8_t step) {
    tick();  // the init
    w.mode1 = 0;
    w.mode2 = 2;
    w.mode3 = step;
    w.ct0 = 0;
    w.ct1 = 7;
    w.aox = w.aoy = w.aoz = 0;
  }
};

TEST(En16Init, TypesChooseTheirStatesAndTheLaserStartsHidden) {
  for (const std::uint16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    En16Rig r;
    r.w.type = type;
    r.tick();
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.mode1, type ? 1 : 0);
    EXPECT_EQ(r.w.mode2, type ? 2 : 1);
    // The record holds the effect slot plus one: slot 6 is stored as 7, which keeps 0 free to mean
    // that no laser was started.
    EXPECT_EQ(r.e()->laser, 7);
    EXPECT_EQ(r.d.records.front().size(), 104u);
    ASSERT_FALSE(r.modes.empty());
    EXPECT_EQ(r.modes.front(), (std::pair<std::int32_t, std::uint32_t>{6, 0}));
    EXPECT_EQ(r.first_steps, std::vector<std::int32_t>{6});
    EXPECT_EQ(r.w.ct0, 45);
    EXPECT_EQ(r.w.flg & 0x8000u, 0x8000u);
    EXPECT_EQ(r.w.mdflg & 1u, 1u);
    // Type 0 shows its laser every tick and steps its motion.
    if (type == 0) EXPECT_EQ(r.modes.back(), (std::pair<std::int32_t, std::uint32_t>{6, 2}));
    r.tick();
    EXPECT_EQ((std::array<int, 4>{r.w.mode0, r.w.mode1, r.w.mode2, r.w.mode3}),
              type ? (std::array<int, 4>{1, 1, 0, 0}) : (std::array<int, 4>{1, 0, 1, 0}));
    // The second number tells the states apart: 0 was sent at init, type 1 sends 1 while it
    // watches, and type 0 sends 2.
    EXPECT_EQ(r.modes.back(), (std::pair<std::int32_t, std::uint32_t>{6, type ? 1u : 2u}));
    EXPECT_EQ(r.d.motions.size(), type ? 0u : 2u);
    EXPECT_TRUE(r.d.work_reports.empty());
  }
}

// Only an enemy floor area of parameter 16 starts the attack.
TEST(En16Watch, OnlyAFloorAreaOfParameterSixteenStartsTheAttack) {
  struct Case {
    std::int32_t answer, parameter;
    bool attacks;
  };
  // The second and third cases each spoil one condition of the first, so a check that ignored
  // either the answer or the parameter would fail.
  for (const Case c : {Case{1, 16, true}, Case{1, 15, false}, Case{0, 16, false}}) {
    En16Rig r;
    r.tick();
    r.area_answer = c.answer;
    r.area_parameter = c.parameter;
    r.tick();
    EXPECT_EQ(r.w.mode2, c.attacks ? 2 : 0);
    EXPECT_EQ(r.w.mode1, c.attacks ? 0 : 1);
  }
}

TEST(En16Laser, NinePointsKeepTheSevenNewestAndTheEighthInTheExtraEntry) {
  En16Rig r;
  r.tick();
  for (int i = 1; i <= 9; ++i) {
    const NJS_VECTOR p{float(i), 0, 0};
    gkEne16_AddEffPos(&r.w, &p);
  }
  EXPECT_EQ(gkEne16_EffPosCount(&r.w), 7);
  const NJS_VECTOR* list = gkEne16_EffPosList(&r.w);
  // The newest point is at the front: after pushing 1 to 9, entry 0 holds 9 and entry 6 holds 3.
  // Entry 7 holds 2 although the count stays at 7, and 1 has dropped off the end.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(list[i].x, float(9 - i)) << i;
  // The laser draws the history for a non-zero type only.
  EXPECT_EQ(orvek::en16_laser_points(&r.w).size(), 7u);
  r.w.type = 0;
  EXPECT_TRUE(orvek::en16_laser_points(&r.w).empty());
  gkEne16_AddEffPos(&r.w, nullptr);
  gkEne16_AddEffPos(nullptr, list);
  // A work with services but no record: adding a point must report the absent record, while
  // counting answers 0 without a further report.
  ORVEK_ENEMY_WORK bare{};
  bare.svc = &r.d.work;
  gkEne16_AddEffPos(&bare, list);
  EXPECT_EQ(gkEne16_EffPosCount(&bare), 0);
  EXPECT_EQ(gkEne16_EffPosList(nullptr), nullptr);
  EXPECT_EQ(enemy_test::reported(r.d),
            (std::set<std::string>{"gkEne16_AddEffPos(NULL)", "EXP0-Block (en16.c:399)"}));
}

// A shot's damage by the player's hit points.
TEST(En16Shot, TakesHalfAThirdOrEndsTheVolley) {
  struct Case {
    std::int32_t hp, after, shots_left;
  };
  // The cases sit on both sides of each limit. Above 150 half is taken, rounded down: 151 - 75 =
  // 76. From 51 to 150 a third goes: 150 - 50 = 100 and 51 - 17 = 34. At 50 or less the result is
  // -1 and the remaining shots drop to 0.
  for (const Case c : {Case{151, 76, 6}, Case{150, 100, 6}, Case{51, 34, 6}, Case{50, -1, 0}, Case{1, -1, 0}}) {
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(orvek_en16_shot_hp(c.hp), c.after);
    En16Rig r;
    r.at_step(4);
    r.d.player.hp = c.hp;
    r.laser.part = 2;
    r.tick();
    EXPECT_EQ(r.d.player.hp, c.after);
    EXPECT_EQ(r.w.ct1, c.shots_left);
    EXPECT_EQ(r.w.mode3, 5);
    EXPECT_EQ(r.d.sounds.front().bank, 127);
    EXPECT_EQ(r.d.sounds.front().sound, 0x12301);
    if (c.after > 0) {
      EXPECT_EQ(r.d.player.mode0, 2);
      EXPECT_EQ(r.d.player.mode2, 1);
      EXPECT_EQ(r.d.player.flg & 0x4u, 0x4u);
    }
    EXPECT_TRUE(r.sparks.empty());
    // The hit goes to the player's hit fields along the shot.
    ASSERT_EQ(r.d.player_hit_writes.size(), 1u);
    EXPECT_EQ(r.d.player_hit_writes[0].joint, 4);
  }
}

// The struck player's mode1 is 1 when the shot comes from behind it: v (gunman
// to aim point) turned by minus the player's heading has a negative z.
TEST(En16Shot, ThePlayersReactionFollowsTheSideOfTheShot) {
  struct Case {
    std::int32_t player_ay;
    float aim_z;
    std::uint8_t mode1;
  };
  // With heading 0 and the aim at z -40, the shot vector from z 0 keeps its negative z, giving 1.
  // A heading of 32768 is half of a 65536-unit turn, so the same vector flips to +40 and gives 0.
  for (const Case c : {Case{0, -40.0f, 1}, Case{0, 40.0f, 0}, Case{32768, -40.0f, 0}, Case{32768, 40.0f, 1}}) {
    En16Rig r;
    r.at_step(4);
    r.laser.part = 1;
    r.d.player.ay = c.player_ay;
    // These words hold the aim point's x, y and z as raw float bits, hence the `memcpy`; an
    // integer zero has the same bits as 0.0f. The y of 10 matches the gunman's height, leaving the
    // shot level.
    r.w.family_144[0] = 0;
    float y = 10.0f;
    std::memcpy(&r.w.family_144[1], &y, 4);
    std::memcpy(&r.w.family_144[2], &c.aim_z, 4);
    r.tick();
    EXPECT_EQ(r.d.player.mode1, c.mode1) << c.player_ay << " " << c.aim_z;
  }
}

// Shots while the player is unhurtable (stflg 0x10 or 0x20), or while the
// beam touches no part, leave the player; a beam on a wall then strikes it
// with one spark and a splash of kind 13 turned back towards the gunman.
TEST(En16Shot, AMissStrikesTheWallAndNeverHurtsThePlayer) {
  // Only the address matters: the wall service double records the pointer and does not read
  // through it.
  const int wall_block = 0;
  struct Case {
    std::uint32_t stflg;
    std::int32_t part;
    bool wall;
  };
  for (const Case c : {Case{0x10, 2, true}, Case{0x20, 2, true}, Case{0, -1, true}, Case{0x10, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.stflg << " " << c.part << " " << c.wall);
    En16Rig r;
    r.at_step(4);
    r.d.player.stflg = c.stflg;
    r.laser.part = c.part;
    r.laser.wall = c.wall ? &wall_block : nullptr;
    const float aim[3] = {12.0f, 4.0f, -30.0f};
    std::memcpy(r.w.family_144, aim, sizeof aim);
    r.tick();
    EXPECT_EQ(r.d.player.hp, 200);
    // Counting writes catches a write-back of unchanged values, which the hit point check alone
    // would let through.
    EXPECT_EQ(r.d.player_writes, 0);
    ASSERT_EQ(r.sparks.size(), c.wall ? 1u : 0u);
    if (!c.wall) continue;
    EXPECT_EQ(r.walls_asked, std::vector<const void*>{&wall_block});
    EXPECT_EQ(r.sparks[0].count, 1);
    EXPECT_EQ(r.sparks[0].colour, 0xFFF8F8A0u);
    EXPECT_EQ(r.sparks[0].parameter, 0x4CE04010u);
    EXPECT_EQ(r.sparks[0].at.z, -60.0f);
    // The direction is gunman minus aim point: 0 - 12 = -12 in x and 0 - (-30) = 30 in z. The
    // splash angle below is built from the same two numbers.
    EXPECT_FLOAT_EQ(r.sparks[0].direction.x, -12.0f);
    EXPECT_FLOAT_EQ(r.sparks[0].direction.z, 30.0f);
    ASSERT_EQ(r.splashes.size(), 1u);
    EXPECT_EQ(r.splashes[0].kind, 13);
    EXPECT_EQ(r.splashes[0].attribute, 3);
    EXPECT_EQ(r.splashes[0].angle, gkEne_GetVectorAngle(-12.0f, 30.0f));
  }
}

// A failed laser start leaves no laser and no report; the attack waits at
// step 2 for a beam that never comes.
TEST(En16Attack, WithoutALaserTheAttackWaitsAtStepTwo) {
  En16Rig r;
  // Has to precede the first tick, since the init is what asks for the laser.
  r.laser_slot = -1;
  r.tick();
  EXPECT_EQ(r.e()->laser, 0);
  r.area_answer = 1;
  r.ticks(200);
  EXPECT_EQ(r.w.mode2, 2);
  EXPECT_EQ(r.w.mode3, 2);
  EXPECT_TRUE(r.d.work_reports.empty());
  EXPECT_TRUE(r.modes.empty());
}

// The whole volley: aimed at the chest, the beam rests on the player, seven
// shots (or fewer when it ends), then 91 ticks with the laser off and back
// to watching.
TEST(En16Attack, AVolleyOfSevenShotsThenTheLaserRestsAndTheWatchResumes) {
  En16Rig r;
  r.tick();
  r.area_answer = 1;
  r.laser.part = 3;
  // Enough for seven hits above the limit that ends a volley: 5000, 2500, 1250, 625, 313, 157, 79.
  // The default 200 would go 100, 67, 45, -1 and stop after four.
  r.d.player.hp = 10000;
  std::vector<std::int32_t> hps;
  // The tick limit turns an attack that stalls into failed expectations instead of an endless
  // loop.
  for (int t = 0; t < 2000 && r.w.mode3 != 6; ++t) {
    const std::int32_t hp = r.d.player.hp;
    r.tick();
    if (r.d.player.hp != hp) hps.push_back(r.d.player.hp);
  }
  EXPECT_EQ(hps.size(), 7u);
  EXPECT_EQ(r.w.ct0, 90);
  EXPECT_EQ(r.modes.back(), (std::pair<std::int32_t, std::uint32_t>{6, 1}));
  EXPECT_EQ(r.d.sounds.back().sound, 0x12302);
  // Withdraws the floor area so that the resumed watch has no reason to start another attack.
  r.area_answer = 0;
  int n = 0;
  while (r.w.mode2 == 2 && n < 200) {
    r.tick();
    ++n;
  }
  EXPECT_EQ(n, 91);
  EXPECT_EQ(r.w.mode1, 1);
}

TEST(En16Failures, EachMissingServiceReportsItsTextAndNothingThrows) {
  struct Case {
    const char* name;
    void (*take)(En16Rig&);
    const char* text;
  };
  // Each entry removes one service and names the report it must cause. The two allocation cases
  // differ in kind: the first has no allocator, while the second has one whose budget of 8 bytes
  // cannot hold the 104-byte record.
  const Case cases[] = {
      {"alloc", [](En16Rig& r) { r.d.work.world_alloc = nullptr; }, "gkEne_CallocWork(104, 8)"},
      {"budget", [](En16Rig& r) { r.d.record_bytes = 8; }, "gkEne_CallocWork(104, 8) lieferte NULL"},
      {"laser start", [](En16Rig& r) { r.table.slot[0] = nullptr; },
       "gkSetEffectTb(EF{flg=1,id=270,type=0,scale=0,ay=0})"},
      {"first step", [](En16Rig& r) { r.table.slot[3] = nullptr; }, "gkEff_E16_LaserSight(eff)"},
      {"laser mode", [](En16Rig& r) { r.table.slot[2] = nullptr; }, "eff[slot].mode0 (O_WRK+0xC)"},
      {"laser read", [](En16Rig& r) { r.table.slot[1] = nullptr; },
       "Effektfeld-Sicht eff[mode0,ct0,gpx,lox,exp0] (effsub2.c:2390)"},
      {"area", [](En16Rig& r) { r.table.slot[4] = nullptr; },
       "gkCheckFloorEnemy(plp->flr_no,plp->px,plp->pz) (Ergebnis unbekannt, Zweig wie NULL)"},
      {"player", [](En16Rig& r) { r.d.work.player_get = nullptr; }, "player_get (Spielerbesitzer)"},
      {"chest", [](En16Rig& r) { r.chest_ok = false; }, "gkEne16_MV02:plp->mlwP->owP[3].mtx"},
      {"rand", [](En16Rig& r) { r.d.work.random = nullptr; }, "rand"},
      {"motion", [](En16Rig& r) { r.w.type = 0, r.d.work.gkSetMotion = nullptr; }, "gkSetMotion"},
      {"calc", [](En16Rig& r) { r.d.work.gkCalcModel = nullptr; }, "gkCalcModel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En16Rig r;
    // Runs before any tick so that the init meets the failure as well; the area answer then leads
    // the work into the attack, where the later services are used.
    c.take(r);
    r.area_answer = 1;
    EXPECT_NO_THROW(r.ticks(60));
    EXPECT_TRUE(enemy_test::reported(r.d).contains(c.text));
  }
  // The shot's own services, at step 4 with the beam on the player or a wall.
  const int wall_block = 0;
  const Case shots[] = {
      {"se", [](En16Rig& r) { r.d.work.enemy_se = nullptr; }, "gkEne_CallEffectSE(RequestEnemySe(127))"},
      {"write", [](En16Rig& r) { r.d.work.player_set = nullptr; }, "player_set (Spielerbesitzer)"},
      {"recoil", [](En16Rig& r) { r.d.work.control_matrix = nullptr; }, "gkEne16_MV02:epw->mlwP->owP->mtx[4..6]"},
      {"attr", [](En16Rig& r) { r.table.slot[5] = nullptr, r.laser.part = -1; }, "gkCheckWallAttrB89 (en16.c:253)"},
      {"spark", [](En16Rig& r) { r.table.slot[6] = nullptr, r.laser.part = -1; }, "gkSetEffGunSpark (en16.c:262)"},
      {"splash", [](En16Rig& r) { r.table.slot_8 = nullptr, r.laser.part = -1; }, "gkSetGunSplash (en16.c:265)"},
  };
  for (const Case& c : shots) {
    SCOPED_TRACE(c.name);
    En16Rig r;
    r.at_step(4);
    r.laser.part = 2;
    r.laser.wall = &wall_block;
    // Comes after the init, which still needs its services, and after `part` is set, because the
    // wall cases override it with -1 to turn the hit into a miss.
    c.take(r);
    EXPECT_NO_THROW(r.tick());
    EXPECT_TRUE(enemy_test::reported(r.d).contains(c.text));
  }
  En16Rig r;
  // The unknown modes are tried from the innermost outwards. Spoiling `mode0` first would stop the
  // dispatch there, and the reports for `mode2` and `mode3` would not appear.
  r.at_step(7);
  r.tick();
  r.w.mode2 = 3;
  r.tick();
  r.w.mode0 = 6;
  r.tick();
  EXPECT_EQ(enemy_test::reported(r.d),
            (std::set<std::string>{"gkEne16_MV02:mode3", "gkEne16_MoveMode2", "gkEne16_Mode0"}));
}

}  // namespace

namespace {

// Counters poked to any value step as registers do at every attack step.
TEST(En16Attack, CountersOfAnyValueStepWithoutOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const std::uint8_t step : {1, 3, 4, 5, 6}) {
    SCOPED_TRACE(step);
    En16Rig r;
    r.at_step(step);
    // Signed overflow is undefined, so each counter starts at the end of its range: step 5 gets
    // the largest value, to catch an unguarded increment, and the other steps the smallest, to
    // catch an unguarded decrement.
    r.w.ct0 = step == 5 ? kMax : kMin;
    r.w.ct1 = kMin;
    r.table.weapon13_word = kMin;
    // Any non-null address will do as a wall; together with the default part of -1 it sends the
    // shot at step 4 down the wall path.
    r.laser.wall = &r;
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(r.tick());
  }
}

}  // namespace
