// The weapon tables as the weapon code reaches them: the zero entry with its
// report, the damage tables' shape and the native queries of the entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/gun_fire.h"
#include "player/weapon_tables.h"

namespace {

using orvek::EneDamTable;

class WeaponTableLookups : public testing::Test {
 protected:
  void SetUp() override {
    services = world.services();
    work = orvek::weapon_work_create(&world.tables, &services);
    ASSERT_NE(work, nullptr);
  }
  void TearDown() override {
    orvek::weapon_work_destroy(work);
    orvek::reset_weapon_run_state();
  }
  std::size_t reports_of(const std::string& text) const {
    return static_cast<std::size_t>(std::count(world.report_log.begin(), world.report_log.end(), text));
  }
  fixtures::CombatWorld world;
  ORVEK_COMBAT_SERVICES services;
  ORVEK_COMBAT_WORK* work = nullptr;
};

TEST_F(WeaponTableLookups, Weapon23IsTheZeroEntryWithOneReportPerLookup) {
  world.pose(work->plp);
  orvek::gkSetWeapon(work, 23);
  work->plp.mode1 = 1;
  work->plp.mode2 = 65;
  world.sys.held = 0x110;  // aim and fire held
  world.report_log.clear();
  ORVEK_COMBAT_OUTPUT out{};
  orvek::weapon_work_tick(work, &world.sys, &out);
  // Every lookup of the pass reported; nothing fired, nothing was taken.
  EXPECT_GT(reports_of("WpnTab (weapon:116)"), 1u);
  EXPECT_EQ(out.fires, 0);
  EXPECT_EQ(world.rounds, 18);
  const std::size_t before = reports_of("WpnTab (weapon:116)");
  orvek::gkSetGunFire(work, 23, 9, 0, 0);
  // gkSetGunFire looks up WpnTab once (and WpnEffTab once, with its own text).
  EXPECT_EQ(reports_of("WpnTab (weapon:116)"), before + 1);
  EXPECT_EQ(reports_of("WpnEffTab (weapon)"), 1u);
  EXPECT_TRUE(world.lights.empty());
  EXPECT_TRUE(world.effects.empty());
}

TEST(WeaponDamageTables, EmptyRowsAndColumnsKillColumnsAndTheBowColumn) {
  const struct {
    const char* name;
    const EneDamTable& table;
    std::set<int> zero_rows, zero_columns, sparse_rows;
  } tables[] = {
      {"near", orvek::EneDamNear, {0, 11, 25, 16, 27, 28}, {0, 1, 21}, {}},
      {"mid", orvek::EneDamMid, {0, 11, 25, 16}, {0, 1, 21}, {27, 28}},
      {"far", orvek::EneDamFar, {0, 11, 25, 22}, {0, 1, 21, 2, 14, 15}, {16, 27, 28}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    for (int r = 0; r < orvek::kDamageRows; ++r)
      for (int c = 0; c < orvek::kDamageColumns; ++c) {
        const int v = t.table[r][c];
        if (t.zero_rows.contains(r) || t.zero_columns.contains(c)) {
          EXPECT_EQ(v, 0) << r << "," << c;
        } else if ((c == 18 || c == 20) && !t.sparse_rows.contains(r)) {
          EXPECT_EQ(v, 999) << r << "," << c;
        }
      }
  }
  // The sparse rows: middle 27, 28 and far 16 hold only column 9 = 8, far 27
  // and 28 only column 17 = 1.
  for (const auto& [table, row, column, value] :
       {std::tuple{&orvek::EneDamMid, 27, 9, 8}, std::tuple{&orvek::EneDamMid, 28, 9, 8},
        std::tuple{&orvek::EneDamFar, 16, 9, 8}, std::tuple{&orvek::EneDamFar, 27, 17, 1},
        std::tuple{&orvek::EneDamFar, 28, 17, 1}})
    for (int c = 0; c < orvek::kDamageColumns; ++c)
      EXPECT_EQ((*table)[row][c], c == column ? value : 0) << row << "," << c;
  // The knife column: near only (3 to 16), and middle row 7 = 5.
  for (int r = 0; r < orvek::kDamageRows; ++r) {
    const int near = orvek::EneDamNear[r][2];
    if (near != 0) {
      EXPECT_TRUE(near >= 3 && near <= 16) << r;
    }
    EXPECT_EQ(orvek::EneDamMid[r][2], r == 7 ? 5 : 0) << r;
  }
  // Far column 17 is 1 exactly for the kinds the bow affects.
  const std::set<int> bow = {1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 21, 23, 26, 27, 28};
  for (int r = 0; r < orvek::kDamageRows; ++r) EXPECT_EQ(orvek::EneDamFar[r][17], bow.contains(r) ? 1 : 0) << r;
}

TEST(WeaponTableQueries, MuzzlePointAttachmentAndAutoFight) {
  EXPECT_EQ(orvek::wpn_tab_muzzle_point(1).x, 1.01f);
  EXPECT_EQ(orvek::wpn_tab_muzzle_point(1).z, -0.67f);
  for (int weapon : {-1, 23}) {
    try {
      orvek::wpn_tab_muzzle_point(weapon);
      ADD_FAILURE() << weapon;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "weapon outside WpnTab");
    }
  }
  std::uint32_t set = 0, sound = 0;
  EXPECT_TRUE(orvek::wpn_tab_attachment(3, set, sound));
  EXPECT_EQ(set, 0u);             // weapon 3's model number
  EXPECT_EQ(sound, 261u & 0xFF);  // the low byte of its firing sound
  EXPECT_FALSE(orvek::wpn_tab_attachment(21, set, sound));  // silent
  EXPECT_FALSE(orvek::wpn_tab_attachment(23, set, sound));
  // Rapid weapons only; a burst weapon (5) only while not restricted.
  EXPECT_TRUE(orvek::wpn_tab_ai_usable(8, true));
  EXPECT_TRUE(orvek::wpn_tab_ai_usable(5, false));
  EXPECT_FALSE(orvek::wpn_tab_ai_usable(5, true));
  EXPECT_FALSE(orvek::wpn_tab_ai_usable(3, false));
  EXPECT_FALSE(orvek::wpn_tab_ai_usable(23, false));
}

}  // namespace
