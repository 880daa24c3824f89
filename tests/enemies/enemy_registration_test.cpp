/*
 * Exercises registration, the run/draw/enemy predicates, state save and restore, and the
 * end-of-frame reset by calling the C functions on works and tables that live inside each test.
 * Registration takes a free table slot, fills the work from a spawn record and stores the service
 * table pointer in it. The predicates and the frame reset later reach the player flags and the
 * object count through that pointer, so tests that skip registration set `svc` by hand. The
 * service double supplies those answers and collects the names of services that were reported.
 */
#include "enemies/enemy_registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "enemy_support.h"
#include "service_double.h"

namespace {

using Services = enemy_test::ServiceDouble;
using enemy_test::spawn;

TEST(EnemyRegistration, FillsANewWorkFromTheSpawnRecord) {
  Services services;
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_WORK work;
  // The pattern is non-zero in every byte, so a field that registration skipped would fail the
  // zero checks further down instead of passing by luck.
  std::memset(&work, 0x5A, sizeof work);  // registration must clear the console part
  const ORVEK_ENEMY_SPAWN s = spawn(12);
  // On success the caller's own work pointer comes back, because registration fills storage the
  // caller provides. The literals 0xABCDEF and 7 are expected again in `handle` and `set_index`.
  ASSERT_EQ(orvek_enemy_register(&table, &work, &s, 0xABCDEF, 7, &services.work), &work);

  EXPECT_EQ(table.ene[0], &work);
  EXPECT_EQ(table.ene_n, 1u);
  EXPECT_EQ(work.flg, 1u);
  EXPECT_EQ(work.mdflg, 0u);
  EXPECT_EQ(work.id, 12);
  EXPECT_EQ(work.type, 3);
  EXPECT_EQ(work.stype, 7);
  EXPECT_EQ(work.px, 1.5f);
  EXPECT_EQ(work.pz, -2.5f);
  EXPECT_EQ(work.ay, -1000);
  EXPECT_EQ(work.ax, 0);
  // The first two light entries have fixed start values for this id. Entries 2 to 7 depend on the
  // id range and have their own test below.
  EXPECT_EQ(work.lgt[0], 1);
  EXPECT_EQ(work.lgt[1], 255);
  EXPECT_EQ(work.lgt[2], 0);
  for (float f : work.scl) EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(work.mtn_add, 0x10000);
  EXPECT_EQ(work.slot, 0);
  EXPECT_EQ(work.handle, 0xABCDEFu);
  EXPECT_EQ(work.set_index, 7);
  EXPECT_EQ(work.spare_820, 0);
  EXPECT_EQ(work.svc, &services.work);
  // Every other console field is zero.
  EXPECT_EQ(work.hp, 0);
  EXPECT_EQ(work.lkwkp, nullptr);
  EXPECT_EQ(work.family_800, nullptr);
  // Entry 63 is the last of the 64 damage entries, so this shows that the clearing reaches the end
  // of the array.
  EXPECT_EQ(work.dam[63], 0);
}

// An id above 40 gets 0x8000 added to the live bit, giving 0x8001, and 0x20 in `mdflg`. The ids 41
// to 48 and 91 to 98 are sampled at both ends because each of the two ranges has its own light
// colours, and the upper one also adds 0x100, giving 0x120. The neighbours 40, 49, 90 and 99 pin
// the borders, where the colours go back to zero.
TEST(EnemyRegistration, IdsAboveFortyAreMarkedAsNotEnemies) {
  struct Case {
    std::uint16_t id;
    std::uint32_t flg;
    std::uint32_t mdflg;
    std::uint8_t colours[6];  // lgt[2..7]
  };
  const Case cases[] = {
      {40, 0x1, 0x0, {0, 0, 0, 0, 0, 0}},
      {41, 0x8001, 0x20, {5, 8, 12, 15, 19, 255}},
      {48, 0x8001, 0x20, {5, 8, 12, 15, 19, 255}},
      {49, 0x8001, 0x20, {0, 0, 0, 0, 0, 0}},
      {53, 0x8001, 0x20, {0, 0, 0, 0, 0, 0}},
      {71, 0x8001, 0x20, {0, 0, 0, 0, 0, 0}},
      {90, 0x8001, 0x20, {0, 0, 0, 0, 0, 0}},
      {91, 0x8001, 0x120, {5, 17, 21, 24, 28, 255}},
      {98, 0x8001, 0x120, {5, 17, 21, 24, 28, 255}},
      {99, 0x8001, 0x120, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Services services;
    // A fresh table for each id means that slot 0 is free every time and no case depends on the
    // one before.
    ORVEK_ENEMY_TABLE table{};
    ORVEK_ENEMY_WORK work{};
    const ORVEK_ENEMY_SPAWN s = spawn(c.id);
    ASSERT_NE(orvek_enemy_register(&table, &work, &s, 0, 0, &services.work), nullptr);
    EXPECT_EQ(work.flg, c.flg) << c.id;
    EXPECT_EQ(work.mdflg, c.mdflg) << c.id;
    // The comparison starts at entry 2 because entries 0 and 1 hold values that do not follow the
    // id range.
    EXPECT_EQ(std::memcmp(work.lgt + 2, c.colours, 6), 0) << c.id;
    // 53 to 56 and 71 are families, yet never count as enemies.
    EXPECT_EQ(orvek_enemy_is_active_enemy(&work), c.id <= 40 ? 1 : 0) << c.id;
  }
}

// The table holds 128 works. A slot counts as free when its work is not live, even if the table
// still points at that work, so the live bit decides and not the pointer alone.
TEST(EnemyRegistration, TakesTheFirstSlotWithoutALiveWork) {
  Services services;
  ORVEK_ENEMY_TABLE table{};
  // One work per registration, sized once so that the pointers kept in the table stay valid. Of
  // the 130 entries, 0 to 128 are registered over time and 129 is left for the attempt on the full
  // table.
  std::vector<ORVEK_ENEMY_WORK> works(130);
  const ORVEK_ENEMY_SPAWN s = spawn(2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(orvek_enemy_register(&table, &works[i], &s, 0, i, &services.work), &works[i]);
  // A work that is no longer live gives its slot up; the old pointer is replaced.
  works[0].flg = 0;
  // Works 1 and 2 still hold slots 1 and 2, so the search stops at slot 0 and the count stays at
  // three live works.
  ASSERT_EQ(orvek_enemy_register(&table, &works[3], &s, 0, 3, &services.work), &works[3]);
  EXPECT_EQ(table.ene[0], &works[3]);
  EXPECT_EQ(works[3].slot, 0);
  EXPECT_EQ(table.ene_n, 3u);

  // Three works are live here and indices 4 to 128 add 125 more, which fills the table exactly: 3
  // + 125 = 128.
  for (int i = 4; i < 129; ++i) ASSERT_NE(orvek_enemy_register(&table, &works[i], &s, 0, i, &services.work), nullptr);
  EXPECT_EQ(table.ene_n, 128u);
  // Full: nothing changes, not even the caller's storage.
  works[129].hp = 77;
  // The search for a slot has to come before the work is cleared. If the order were reversed, the
  // 77 would be lost even though the call returns null.
  EXPECT_EQ(orvek_enemy_register(&table, &works[129], &s, 0, 129, &services.work), nullptr);
  EXPECT_EQ(works[129].hp, 77);
  EXPECT_EQ(table.ene_n, 128u);
}

// Entry j of the height table stands for level j - 2, so entries 0 and 1 are the levels -2 and -1.
// A height is reached when y is equal to it or above it, and a zero height is skipped except at
// entry 2. For y 25 with heights 10 and 20 in entries 3 and 4, entry 4 is reached and gives 4 - 2
// = 2, while the zero entries above it are ignored. `set_flr` keeps the spawn floor when it
// differs from the result (5 against 2) and is 0 when both agree (1 against 1).
TEST(EnemyRegistration, FloorNumberFromTheFloorHeights) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> heights;  // other entries 0
    float y;
    std::uint8_t spawn_floor;
    std::int8_t flr_no;
    std::uint8_t set_flr;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"all zero, y 0", {}, 0.0f, 0, 0, 0},
      {"below every height", {{3, 10.0f}, {4, 20.0f}}, -5.0f, 0, 0, 0},
      {"on level 1", {{3, 10.0f}, {4, 20.0f}}, 10.0f, 0, 1, 0},
      {"above level 2, spawn said 5", {{3, 10.0f}, {4, 20.0f}}, 25.0f, 5, 2, 5},
      {"a zero entry above counts only at 2", {{3, 10.0f}, {5, 30.0f}}, 15.0f, 1, 1, 0},
      {"negative levels", {{0, -40.0f}, {1, -20.0f}, {2, 5.0f}}, -10.0f, 0, -1, 0},
      {"level -2", {{0, -40.0f}, {1, -20.0f}, {2, 5.0f}}, -30.0f, 0, -2, 0},
      {"entry 31 is never used", {{31, -100.0f}}, 0.0f, 0, 0, 0},
      {"NaN reaches nothing", {{3, 10.0f}}, nan, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Services services;
    for (auto [j, h] : c.heights) services.floor_heights[j] = h;
    ORVEK_ENEMY_TABLE table{};
    ORVEK_ENEMY_WORK work{};
    const ORVEK_ENEMY_SPAWN s = spawn(2, c.y, c.spawn_floor);
    ASSERT_NE(orvek_enemy_register(&table, &work, &s, 0, 0, &services.work), nullptr) << c.name;
    EXPECT_EQ(work.flr_no, c.flr_no) << c.name;
    EXPECT_EQ(work.set_flr, c.set_flr) << c.name;
  }
}

TEST(EnemyRegistration, WithoutFloorHeightsTheSpawnFloorStays) {
  Services services;
  // Only this one slot is emptied. The rest of the table stays usable, so the missing service can
  // still be reported.
  services.work.floor_height = nullptr;
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_WORK work{};
  const ORVEK_ENEMY_SPAWN s = spawn(2, 50.0f, 3);
  ASSERT_NE(orvek_enemy_register(&table, &work, &s, 0, 0, &services.work), nullptr);
  EXPECT_EQ(work.flr_no, 3);
  // The reports come back as a set, so this checks which names were reported and not how often.
  EXPECT_EQ(enemy_test::reported(services), (std::set<std::string>{"gkSetFloorNum:rom->grand"}));

  // Without any table nothing is reported.
  services.work_reports.clear();
  ORVEK_ENEMY_WORK other{};
  // A null service table is accepted: the work is still registered and keeps spawn floor 3, but
  // there is nowhere to send a report. The earlier reports were cleared so that a new one would
  // show.
  ASSERT_NE(orvek_enemy_register(&table, &other, &s, 0, 0, nullptr), nullptr);
  EXPECT_EQ(other.flr_no, 3);
  EXPECT_TRUE(enemy_test::reported(services).empty());
}

TEST(EnemyRegistration, NullArgumentsDoNothing) {
  Services services;
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_WORK work{};
  const ORVEK_ENEMY_SPAWN s = spawn(1);
  EXPECT_EQ(orvek_enemy_register(nullptr, &work, &s, 0, 0, &services.work), nullptr);
  EXPECT_EQ(orvek_enemy_register(&table, nullptr, &s, 0, 0, &services.work), nullptr);
  EXPECT_EQ(orvek_enemy_register(&table, &work, nullptr, 0, 0, &services.work), nullptr);
  orvek_enemy_recount(nullptr);
  orvek_enemy_clear_table(nullptr);
  orvek_enemy_save_state(nullptr, nullptr);
  orvek_enemy_restore_state(nullptr, nullptr, 0x1F);
  orvek_enemy_end_frame(nullptr);
  EXPECT_EQ(orvek_enemy_should_run(nullptr), 0);
  EXPECT_EQ(orvek_enemy_should_draw(nullptr, 0x20), 0);
  EXPECT_EQ(orvek_enemy_is_active_enemy(nullptr), 0);
  // Two of the calls above were given this table together with a null work or a null spawn record,
  // so the null checks must run before a slot is written.
  EXPECT_EQ(table.ene[0], nullptr);
}

TEST(EnemyRegistration, SaveAndRestoreByGroups) {
  ORVEK_ENEMY_WORK work{};
  enemy_test::set_state_fields(work, {.px = 1, .py = 2, .pz = 3, .ax = 4, .ay = 5, .az = 6, .flr_no = -2, .type = 9,
                                      .hp = 50, .mtn_no = 12, .mtn_grp = 1, .frm_no = 0x30000, .mtn_add = 0x8000,
                                      .flg = 0x11, .flg2 = 0x22, .stflg = 0x33, .mdflg = 0x44, .mode0 = 1, .mode1 = 2,
                                      .mode2 = 3, .mode3 = 4});
  ORVEK_ENEMY_STATE state;
  // Padding bytes would keep 0xEE if saving left them alone. The zero checks on bytes 25 and 37 to
  // 39 therefore show that saving writes the whole record.
  std::memset(&state, 0xEE, sizeof state);
  orvek_enemy_save_state(&work, &state);
  // The 68 bytes in the record's own layout.
  const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&state);
  // Six 4-byte fields, three floats and three angles, come first, so the floor number sits at byte
  // 24. As a signed byte, -2 is stored as 0x100 - 2 = 0xFE.
  EXPECT_EQ(b[24], 0xFE);  // flr_no -2
  EXPECT_EQ(b[25], 0);
  // The shift binds tighter than the or, so this joins the low byte at 26 and the high byte at 27,
  // giving 9 + 0 * 256 = 9.
  EXPECT_EQ(b[26] | b[27] << 8, 9);
  EXPECT_EQ(b[36], 1);
  EXPECT_EQ(b[37] | b[38] | b[39], 0);
  EXPECT_EQ(b[64], 1);
  EXPECT_EQ(b[67], 4);

  struct Case {
    std::uint32_t groups;
    bool pose, motion, modes, hp, flags;
  };
  // One bit selects one group: 0x1 pose, 0x2 motion, 0x4 modes, 0x8 hit points and 0x10 flags,
  // with 0x1F for all five. Bit 0x20 belongs to no group and must restore nothing.
  const Case cases[] = {
      {0x1, true, false, false, false, false}, {0x2, false, true, false, false, false},
      {0x4, false, false, true, false, false}, {0x8, false, false, false, true, false},
      {0x10, false, false, false, false, true}, {0x1F, true, true, true, true, true},
      {0x20, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    ORVEK_ENEMY_WORK target{};
    // The saved record holds type 9, so a restore that copied the type would replace this 77.
    target.type = 77;
    orvek_enemy_restore_state(&target, &state, c.groups);
    EXPECT_EQ(target.px == 1 && target.ay == 5 && target.flr_no == -2, c.pose) << c.groups;
    EXPECT_EQ(target.mtn_no == 12 && target.mtn_grp == 1 && target.frm_no == 0x30000 && target.mtn_add == 0x8000,
              c.motion)
        << c.groups;
    EXPECT_EQ(target.mode0 == 1 && target.mode3 == 4, c.modes) << c.groups;
    EXPECT_EQ(target.hp == 50, c.hp) << c.groups;
    EXPECT_EQ(target.flg == 0x11 && target.mdflg == 0x44, c.flags) << c.groups;
    EXPECT_EQ(target.type, 77) << "type is never restored";
  }
}

TEST(EnemyRegistration, RunDrawAndEnemyTests) {
  Services services;
  ORVEK_ENEMY_WORK owner{};
  owner.flg = 1;
  struct Case {
    const char* name;
    std::uint32_t flg, stflg, mdflg;
    std::uint8_t lk_pl;
    bool with_owner;
    std::uint32_t owner_stflg, player_flags;
    std::uint32_t options;
    int run, draw, enemy;
  };
  // Running needs live bit 0x1 and neither 0x1000000 nor 0x40000000 in `stflg`. Drawing also fails
  // on 0x80000000 in `flg`, and on 0x200 in `mdflg` unless option 0x20 asks for such models. With
  // link bit 0x80 the answer also depends on what the work is linked to: the player's flag word
  // when `lk_pl` is 1, otherwise the owner's `stflg`. A link without an owner counts as hidden.
  const Case cases[] = {
      {"plain live", 0x1, 0, 0, 0, false, 0, 0, 0, 1, 1, 1},
      {"not live", 0x0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"hidden", 0x1, 0x1000000, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"gone", 0x1, 0x40000000, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"finished runs but is not drawn", 0x80000001, 0, 0, 0, false, 0, 0, 0, 1, 0, 1},
      {"no-draw model", 0x1, 0, 0x200, 0, false, 0, 0, 0, 1, 0, 1},
      {"no-draw model asked for", 0x1, 0, 0x200, 0, false, 0, 0, 0x20, 1, 1, 1},
      {"sub-player", 0x8001, 0, 0, 0, false, 0, 0, 0, 1, 1, 0},
      {"linked without owner", 0x81, 0, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"linked, owner shown", 0x81, 0, 0, 0, true, 0, 0, 0, 1, 1, 1},
      {"linked, owner hidden", 0x81, 0, 0, 0, true, 0x1000000, 0, 0, 0, 0, 0},
      {"linked to the shown player", 0x81, 0, 0, 1, false, 0, 0, 0, 1, 1, 1},
      {"linked to the hidden player", 0x81, 0, 0, 1, false, 0, 0x1000000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ORVEK_ENEMY_WORK work{};
    work.flg = c.flg;
    work.stflg = c.stflg;
    work.mdflg = c.mdflg;
    work.lk_pl = c.lk_pl;
    work.svc = &services.work;
    // The owner is shared by all rows, so its status is written again on each pass and a hidden
    // owner does not carry over into a later row.
    owner.stflg = c.owner_stflg;
    work.lkwkp = c.with_owner ? &owner : nullptr;
    services.player_flags = c.player_flags;
    EXPECT_EQ(orvek_enemy_should_run(&work), c.run) << c.name;
    EXPECT_EQ(orvek_enemy_should_draw(&work, c.options), c.draw) << c.name;
    EXPECT_EQ(orvek_enemy_is_active_enemy(&work), c.enemy) << c.name;
  }
  // Linked to the player without a service table (no player flag word).
  ORVEK_ENEMY_WORK orphan{};
  // The same flags with a service table and a visible player give 1 in the rows above. Without the
  // table the player counts as hidden.
  orphan.flg = 0x81;
  orphan.lk_pl = 1;
  EXPECT_EQ(orvek_enemy_should_run(&orphan), 0);
}

TEST(EnemyRegistration, EndOfFrameReset) {
  struct Case {
    std::int32_t objects;
    int cleared;  // dam entries cleared from the start
  };
  // The object count is limited to 0 through 64: -3 clears nothing, and 100 stops at 64 because
  // the array ends there.
  const Case cases[] = {{0, 0}, {-3, 0}, {10, 10}, {64, 64}, {100, 64}};
  for (const Case& c : cases) {
    Services services;
    services.object_count = c.objects;
    ORVEK_ENEMY_WORK work{};
    work.svc = &services.work;
    // The values run from 1 to 64, so no entry starts at zero and each untouched entry can be told
    // from its neighbours.
    for (int i = 0; i < 64; ++i) work.dam[i] = i + 1;
    work.djnt_no = 99;  // the word after dam stays
    work.dm_time = 2;
    work.dmflg = 0x7F;
    work.flg2 = 0x5;
    orvek_enemy_end_frame(&work);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(work.dam[i], i < c.cleared ? 0 : i + 1) << c.objects << " " << i;
    EXPECT_EQ(work.djnt_no, 99);
    EXPECT_EQ(work.dm_time, 1);
    // Bits 4 to 6 are dropped and the low four stay: 0x7F becomes 0x0F. In the same way `flg2`
    // loses bit 2, and 0x5 becomes 0x1.
    EXPECT_EQ(work.dmflg, 0x0Fu);
    EXPECT_EQ(work.flg2, 0x1u);
  }
  // Without an object count the damage entries stay; dm_time 0 stays 0.
  ORVEK_ENEMY_WORK work{};
  work.dam[0] = 5;
  orvek_enemy_end_frame(&work);
  EXPECT_EQ(work.dam[0], 5);
  EXPECT_EQ(work.dm_time, 0);
  // The lowest timer wraps as the console's 32-bit count does.
  work.dm_time = INT32_MIN;
  // Only zero stops the timer, so negative values keep counting down. Signed overflow is undefined
  // in C++, so the step from INT32_MIN to INT32_MAX has to be done in unsigned arithmetic.
  orvek_enemy_end_frame(&work);
  EXPECT_EQ(work.dm_time, INT32_MAX);
}

}  // namespace
