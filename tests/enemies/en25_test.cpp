#include "enemies/en25.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

struct Pool {
  NJS_VECTOR at;
  std::int32_t angle;
  std::array<float, 16> table;
};

// Family 25 on the doubles: one trap at (0, 0, 0) whose motions 0 (the
// drop), 1 (the rest after it) and 2 (the rise) have 12, 8 and 10 frames
// and play one frame per tick; joint 0's height is `block_y`; the room has
// room for `wall_room` mobile walls; the flag words of selectors 0 to 3.
struct En25Rig {
  static inline En25Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN25_SERVICES table{};
  ORVEK_ENEMY_WORK w{};
  std::map<std::int32_t, std::int32_t> frames = {{0, 12}, {1, 8}, {2, 10}};
  std::vector<ORVEK_WALL> walls;
  std::int32_t wall_room = 4;
  std::vector<std::int32_t> wall_writes;  // the index of each write
  float block_y = 30.0f;
  std::uint32_t flags[4] = {};
  std::vector<std::pair<std::int32_t, std::int32_t>> shakes;
  std::vector<std::uint32_t> system_sounds;
  std::vector<Pool> pools;

  static En25Rig& rig() { return *current; }

  En25Rig() {
    current = this;
    d.serve_family_rig(12);
    w.id = 25;
    w.flg = 0x1;
    w.svc = &d.work;
    d.player.hp = 200;
    d.player.px = 40.0f;  // away from the block
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) {
      const auto it = rig().frames.find(m);
      return it == rig().frames.end() ? 0 : it->second;
    };
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t) {
      work->frm_no = static_cast<std::int32_t>(static_cast<std::uint32_t>(work->frm_no) + static_cast<std::uint32_t>(step));
      if (work->frm_no >= std::int64_t{rig().frames[work->mtn_no]} * 65536) work->frm_no = 0;
      return 0;
    };
    d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
      if (joint != 0) return 0;
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[13] = rig().block_y;
      return 1;
    };
    d.work.mwal_add = [] {
      if (static_cast<std::int32_t>(rig().walls.size()) >= rig().wall_room) return -1;
      rig().walls.push_back(ORVEK_WALL{});
      return static_cast<std::int32_t>(rig().walls.size() - 1);
    };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || i >= static_cast<std::int32_t>(rig().walls.size())) return 0;
      *out = rig().walls[static_cast<std::size_t>(i)];
      return 1;
    };
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* wall) {
      rig().wall_writes.push_back(i);
      if (i >= 0 && i < static_cast<std::int32_t>(rig().walls.size())) rig().walls[static_cast<std::size_t>(i)] = *wall;
    };
    d.work.vibration = [](std::int32_t code, std::int32_t value) {
      rig().shakes.emplace_back(code, value);
      return code;
    };
    d.work.CallSystemSeBasic = [](std::uint32_t code) { rig().system_sounds.push_back(code); };
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR* at, std::int32_t angle, const void* t) {
      Pool p{*at, angle, {}};
      std::memcpy(p.table.data(), t, sizeof p.table);
      rig().pools.push_back(p);
    };
    table.slot[0] = reinterpret_cast<void (*)()>(+[](std::int32_t s) { return rig().flags[s & 3]; });
    table.slot[1] = reinterpret_cast<void (*)()>(+[](std::int32_t s, std::uint32_t set, std::uint32_t clear) {
      std::uint32_t& word = rig().flags[s & 3];
      word = set | (word & ~clear);
      return 1;
    });
    orvek_en25_set_services(&table);
  }
  ~En25Rig() {
    orvek_en25_set_services(nullptr);
    current = nullptr;
  }
  ORVEK_EN25* e() { return static_cast<ORVEK_EN25*>(w.exp0); }
  void tick() { gkEne25(&w); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // Ticks until the state is (mode2, mode3); how many ran (at most limit).
  int until(std::uint8_t m2, std::uint8_t m3, int limit = 200) {
    int n = 0;
    while (!(w.mode2 == m2 && w.mode3 == m3) && n < limit) {
      tick();
      ++n;
    }
    return n;
  }
  std::int32_t frame() const { return w.frm_no >> 16; }
};

TEST(En25Init, ArmsTheTrapAndHangsItsWallThirtyAboveThePosition) {
  En25Rig r;
  r.w.px = 100.0f, r.w.py = 5.0f, r.w.pz = -20.0f;
  r.w.flg = 0x1 | 0x6;
  r.w.wall_r = 3.0f;
  r.w.family_204 = 9.0f;
  r.tick();
  ASSERT_NE(r.e(), nullptr);
  EXPECT_EQ(r.d.records.front().size(), 12u);
  EXPECT_EQ(r.e()->wall, 0);
  ASSERT_EQ(r.walls.size(), 1u);
  const ORVEK_WALL& wall = r.walls[0];
  EXPECT_EQ(wall.flags, 0x81u);
  EXPECT_EQ(wall.shape, 0u);
  EXPECT_EQ(wall.attribute, 2u);
  EXPECT_EQ(wall.floor, 0);
  EXPECT_FLOAT_EQ(wall.x, 93.0f);
  EXPECT_FLOAT_EQ(wall.y, 35.0f);
  EXPECT_FLOAT_EQ(wall.z, -27.0f);
  EXPECT_FLOAT_EQ(wall.width, 14.0f);
  EXPECT_FLOAT_EQ(wall.height, 4.0f);
  EXPECT_FLOAT_EQ(wall.depth, 14.0f);
  EXPECT_EQ(r.w.flg, 0x8001u);
  EXPECT_EQ(r.w.hp, 100);
  EXPECT_EQ(r.w.wall_r, 0.0f);
  EXPECT_EQ(r.w.family_204, 0.0f);
  EXPECT_EQ(r.w.mdflg & 0x20u, 0x20u);
  EXPECT_EQ((std::array<int, 4>{r.w.mode0, r.w.mode1, r.w.mode2, r.w.mode3}), (std::array<int, 4>{1, 1, 0, 0}));
  EXPECT_TRUE(r.d.work_reports.empty());
}

// Type 1 is inert in mode0 4; type 2 keeps mode0 0 and runs the init again
// every tick, on the one record and wall it made first.
TEST(En25Init, TypeOneIsInertAndTypeTwoRerunsTheInitWithoutASecondWall) {
  for (const std::uint16_t type : {1, 2}) {
    SCOPED_TRACE(type);
    En25Rig r;
    r.w.type = type;
    r.d.player.px = 0;  // under the block
    r.ticks(40);
    EXPECT_EQ(r.w.mode0, type == 1 ? 4 : 0);
    EXPECT_EQ(r.w.mode2, 0);
    EXPECT_EQ(r.walls.size(), 1u);
    EXPECT_EQ(r.d.records.size(), 1u);
    EXPECT_EQ(r.w.mtn_add, 0);
    EXPECT_EQ(r.d.player.hp, 200);
  }
}

// The area and the crush square are strict: 6.9 is outside the area, 6.85
// triggers the drop but cannot be crushed, 6.8 is not under, 6.79 is.
TEST(En25Trap, TheAreaAndTheCrushSquareAreStrict) {
  struct Case {
    float dx;
    bool in_area, under;
  };
  for (const Case c : {Case{6.9f, false, false}, Case{6.85f, true, false}, Case{6.8f, true, false},
                       Case{6.79f, true, true}}) {
    for (const bool on_z : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.dx << (on_z ? " on z" : " on x"));
      En25Rig r;
      r.tick();
      (on_z ? r.d.player.pz : r.d.player.px) = on_z ? -c.dx : c.dx;
      if (on_z) r.d.player.px = 0;
      r.tick();
      EXPECT_EQ(r.e()->in_area, c.in_area);
      EXPECT_EQ(r.e()->under, c.under);
      EXPECT_EQ(r.w.mode2, c.in_area ? 1 : 0);
      r.ticks(60);
      EXPECT_EQ(r.e()->killed, c.under);
      EXPECT_EQ(r.d.player.hp, c.under ? -1 : 200);
    }
  }
}

// Under the block from the start: 13 ticks after the trigger the drop
// starts; at frame 6 the player is crushed; frame 9 lands (shake, sound,
// the dust report); the last frame shakes again; then 8 frames of rest, 16
// ticks, the rise, 21 ticks of rest, armed.
TEST(En25Trap, ThePlayerUnderTheBlockIsCrushedAtFrameSixAndTheTrapCycles) {
  En25Rig r;
  r.tick();
  r.d.player.px = 1.0f;
  r.tick();  // the trigger
  ASSERT_EQ(r.w.mode2, 1);
  int n = 0;
  while (r.w.mtn_add == 0 && n < 50) {
    r.tick();
    ++n;
  }
  EXPECT_EQ(n, 13);
  while (!r.e()->killed && n < 100) {
    const std::int32_t f = r.frame();
    r.tick();
    ++n;
    if (r.e()->killed) {
      EXPECT_EQ(f, 6);
    }
  }
  ASSERT_TRUE(r.e()->killed);
  EXPECT_EQ(r.w.flg & 0x2u, 0x2u);
  EXPECT_EQ(r.d.player.hp, -1);
  EXPECT_EQ(r.d.player.mode0, 6);
  r.until(1, 3);
  EXPECT_EQ(r.shakes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 11}, {1, 11}}));
  EXPECT_EQ(r.system_sounds, (std::vector<std::uint32_t>{0x80000202u}));
  EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(),
                       std::string("gkSetEffectTb(&sys->ef,id 2,flg 0x100001,type 3,mdlver 0,sx=sy=sz 2.0) 40x "
                                   "(en25.c:338/343/348/353)")),
            1);
  EXPECT_EQ(r.until(1, 4), 7);  // frames 1 to 7 of motion 1
  EXPECT_EQ(r.until(2, 0), 16);
  EXPECT_EQ(r.until(3, 0), 10);
  EXPECT_EQ(r.system_sounds.back(), 0x80000203u);
  EXPECT_FLOAT_EQ(r.walls[0].y, 30.0f);
  EXPECT_EQ(r.until(0, 0), 21);
  // Re-armed; the player (still in the square) triggers again, but the
  // crush happens once per trap.
  const int writes = r.d.player_writes;
  r.d.player.hp = 50;
  r.d.player.mode0 = 1;
  r.ticks(60);
  EXPECT_EQ(r.d.player.hp, 50);
  EXPECT_GE(r.d.player_writes, writes);
  EXPECT_EQ(r.shakes.size(), 4u);
}

TEST(En25Trap, APlayerWhoLeavesBeforeFrameSixSurvivesAndTheBlockStillLands) {
  En25Rig r;
  r.tick();
  r.d.player.px = 0;
  r.tick();
  while (r.frame() < 5) r.tick();
  r.d.player.px = 20.0f;
  r.until(2, 0);
  EXPECT_FALSE(r.e()->killed);
  EXPECT_EQ(r.d.player.hp, 200);
  EXPECT_EQ(r.shakes.size(), 2u);
  EXPECT_EQ(r.system_sounds, (std::vector<std::uint32_t>{0x80000202u}));
  r.until(0, 0);
  EXPECT_EQ(r.system_sounds.back(), 0x80000203u);
}

// The wall's corner follows joint 0 through the drop and the rise and goes
// back to py + 30 when the rise ends.
TEST(En25Trap, TheWallCornerFollowsTheBlockAndReturnsAboveThePosition) {
  En25Rig r;
  r.w.py = 2.0f;
  r.tick();
  r.d.player.px = 30.0f;
  r.d.player.pz = 0.0f;
  r.d.player.px = 0.0f;
  r.tick();
  r.until(1, 2);
  r.block_y = 11.5f;
  r.tick();
  EXPECT_FLOAT_EQ(r.walls[0].y, 11.5f);
  EXPECT_FLOAT_EQ(r.walls[0].x, -7.0f);
  r.until(2, 1);
  r.block_y = 20.0f;
  r.tick();
  EXPECT_FLOAT_EQ(r.walls[0].y, 20.0f);
  r.until(3, 0);
  EXPECT_FLOAT_EQ(r.walls[0].y, 32.0f);
}

// The flag words at the crush, by the state of selectors 0 and 1: 0x40 of
// selector 0 and 0x800000 of selector 1 together clear 0x800000 of
// selector 1 and 0x80000 of selector 0, and, unless selector 0 has
// 0x1000000, set 0x800 and clear 0xC0 in selector 0; bit 1 of selector 2
// is cleared in every case.
TEST(En25Trap, TheCrushChangesTheFlagWordsByTheirState) {
  struct Case {
    std::uint32_t s0, s1;
    std::uint32_t after0, after1;
  };
  const std::uint32_t base0 = 0x80000u | 0x80u;
  const Case cases[] = {
      {0x40u | base0, 0x800000u, 0x800u, 0},
      {0x40u | base0 | 0x1000000u, 0x800000u, 0x40u | 0x80u | 0x1000000u, 0},
      {0x40u | base0, 0, 0x40u | base0, 0},
      {base0, 0x800000u, base0, 0x800000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.s0 << " " << c.s1);
    En25Rig r;
    r.flags[0] = c.s0;
    r.flags[1] = c.s1;
    r.flags[2] = 0x3;
    r.tick();
    r.d.player.px = 0;
    r.until(1, 3);
    ASSERT_TRUE(r.e()->killed);
    EXPECT_EQ(r.flags[0], c.after0);
    EXPECT_EQ(r.flags[1], c.after1);
    EXPECT_EQ(r.flags[2], 0x2u);
  }
}

// The crushed player: on its first tick in mode 6 the pool under it, its
// flags, and y -30; afterwards it stays at mode3 2.
TEST(En25PlayerControl, TheCrushedPlayerGetsItsPoolAndSinksToMinusThirty) {
  En25Rig r;
  r.w.px = 10.0f, r.w.pz = 4.0f;
  r.tick();
  r.d.player.px = 10.0f, r.d.player.pz = 4.0f, r.d.player.py = 1.0f;
  r.d.player.flg = 0x40018u | 0x1u;
  r.until(1, 3);
  ASSERT_TRUE(r.e()->killed);
  ASSERT_EQ(r.pools.size(), 1u);
  EXPECT_FLOAT_EQ(r.pools[0].at.x, 15.0f);
  EXPECT_FLOAT_EQ(r.pools[0].at.y, 1.0f);
  EXPECT_FLOAT_EQ(r.pools[0].at.z, 4.0f);
  std::array<float, 16> table{};
  table[1] = 0.2f;
  table[5] = 0.3f;
  EXPECT_EQ(r.pools[0].table, table);
  EXPECT_FLOAT_EQ(r.d.player.py, -30.0f);
  EXPECT_EQ(r.d.player.mode3, 2);
  EXPECT_EQ(r.d.player.flg, 0x10601u);
  EXPECT_EQ(r.d.player.word_36 & 0x2u, 0x2u);
  // Put back to step 1 from outside: y -30 again, no second pool.
  r.d.player.mode3 = 1;
  r.d.player.py = 5.0f;
  r.tick();
  EXPECT_FLOAT_EQ(r.d.player.py, -30.0f);
  EXPECT_EQ(r.pools.size(), 1u);
  r.d.player.mode3 = 7;
  r.tick();
  EXPECT_TRUE(r.d.work_reports.back() == "gkEne25_PlayerControl (plp->mode3 ausserhalb 0..2)");
}

// Each service missing in turn: its text, and the trap goes on without it.
TEST(En25Failures, EachMissingServiceReportsItsTextAndNothingThrows) {
  struct Case {
    const char* name;
    void (*take)(En25Rig&);
    const char* text;
  };
  const Case cases[] = {
      {"alloc", [](En25Rig& r) { r.d.work.world_alloc = nullptr; }, "gkEne_CallocWork(0xC)"},
      {"budget", [](En25Rig& r) { r.d.record_bytes = 4; }, "gkEne_CallocWork(0xC): Budget erschoepft"},
      {"wall alloc", [](En25Rig& r) { r.d.work.mwal_add = nullptr; }, "mobile_wall_alloc (sys->mwalp)"},
      {"no walls left", [](En25Rig& r) { r.wall_room = 0; }, "sys->mwalp erschoepft (en25.c:58)"},
      {"wall set", [](En25Rig& r) { r.d.work.mwal_write = nullptr; }, "mobile_wall_get/set (en25.c:58)"},
      {"joint", [](En25Rig& r) { r.d.work.control_matrix = nullptr; }, "joint_matrix(owP[0])"},
      {"flags", [](En25Rig&) { orvek_en25_set_services(nullptr); }, "sys->gm_flg/st_flg/pt_flg (en25.c:192-207)"},
      {"player", [](En25Rig& r) { r.d.work.player_get = nullptr; }, "plp (en25.c:126/140)"},
      {"shake", [](En25Rig& r) { r.d.work.vibration = nullptr; }, "StartVibrationEx(1,0xB)"},
      {"sound", [](En25Rig& r) { r.d.work.CallSystemSeBasic = nullptr; }, "CallSystemSe(0x80000202)"},
      {"pool", [](En25Rig& r) { r.d.work.gkEne_BloodPool = nullptr; }, "gkEne_BloodPool (en25.c:374)"},
      {"frames", [](En25Rig& r) { r.d.work.motion_frames = nullptr; }, "motion_frames (mnwP[mtn_no].frm_num)"},
      {"motion missing", [](En25Rig& r) { r.frames.erase(0); }, "mnwP[mtn_no].frm_num (Motion fehlt)"},
      {"set motion", [](En25Rig& r) { r.d.work.gkSetMotion = nullptr; }, "gkSetMotion"},
      {"calc", [](En25Rig& r) { r.d.work.gkCalcModel = nullptr; }, "gkCalcModel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En25Rig r;
    c.take(r);
    r.d.player.px = 0;
    EXPECT_NO_THROW(r.ticks(150));
    EXPECT_TRUE(enemy_test::reported(r.d).contains(c.text));
  }
  En25Rig r;
  r.w.mode0 = 6;
  r.tick();
  r.w.mode0 = 1;
  r.w.mode2 = 4;
  r.w.exp0 = r.d.work.world_alloc(12);
  r.tick();
  for (const std::uint8_t m2 : {1, 2, 3}) {
    r.w.mode2 = m2;
    r.w.mode3 = 9;
    r.tick();
  }
  EXPECT_EQ(enemy_test::reported(r.d),
            (std::set<std::string>{"gkEne25_Mode0 (mode0 ausserhalb 0..5)", "gkEne25_MoveMode2 (mode2 ausserhalb 0..3)",
                                   "gkEne25_MV01 (mode3 ausserhalb 0..4)", "gkEne25_MV02 (mode3 ausserhalb 0..1)",
                                   "gkEne25_MV03 (mode3 ausserhalb 0..1)"}));
  r.w.mode0 = 5;
  r.d.work.gkEne_Event = nullptr;
  r.tick();
  EXPECT_TRUE(enemy_test::reported(r.d).contains("gkEne_Event(subpl_mv01_tbl)"));
}

}  // namespace

namespace {

// Counters and frame counts of any value step without overflow.
TEST(En25Trap, CountersOfAnyValueStepWithoutOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  for (const std::uint8_t m2 : {1, 3}) {
    En25Rig r;
    r.tick();
    r.frames[0] = kMin;
    r.w.mode2 = m2;
    r.w.mode3 = 1;
    r.w.ct0 = kMin;
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(r.tick());
    r.w.mode3 = 2;
    EXPECT_NO_THROW(r.tick());
  }
}

}  // namespace
