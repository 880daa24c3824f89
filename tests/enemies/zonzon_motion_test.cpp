/*
 * Checks motion changes and the movement a motion gives its owner, taken from a translation table
 * or from root keys. Frame positions are 16.16 fixed point, so 0x10000 is one frame. The owner is
 * either a work, whose fields change directly, or the player, who is read and written back through
 * the service double. Failing calls must leave the position or output alone, and the tests compare
 * the reports they make.
 */
#include "enemies/zonzon_motion.h"

#include <gtest/gtest.h>

#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

TEST(EnemyMotion, ChangeMotion) {
  ORVEK_ENEMY_WORK w{};
  w.flg = 0x2040001;
  w.mtn_no = 4;
  w.mtn_add = 0;  // paused
  w.frm_no = 0x30000;
  w.hokan_rate = 77;
  // The motion already playing: -1, but it runs again.
  EXPECT_EQ(gkEne_ChangeMotion(&w, 4, 0, 8), -1);
  // Despite the -1, the paused motion gets its normal step back, while its frame and flags stay.
  EXPECT_EQ(w.mtn_add, 0x10000);
  EXPECT_EQ(w.frm_no, 0x30000);
  EXPECT_EQ(w.flg, 0x2040001u);
  // Another motion.
  w.mtn_add = 0x8000;
  EXPECT_EQ(gkEne_ChangeMotion(&w, 9, 0x18000, 6), 0);
  EXPECT_EQ(w.mtn_add, 0x10000);
  EXPECT_EQ(w.mtn_no, 9);
  EXPECT_EQ(w.frm_no, 0x18000);
  EXPECT_EQ(w.hokan_count, 6);
  EXPECT_EQ(w.hokan_rate, 0);
  EXPECT_EQ(w.mtn_md, 0x20);
  // A real change clears bits 0x2000000 and 0x40000 and keeps 0x1.
  EXPECT_EQ(w.flg, 0x1u);
  EXPECT_EQ(gkEne_ChangeMotion(nullptr, 1, 0, 0), -1);
}

TEST(EnemyMotion, TranslationTableOfAWork) {
  const NJS_VECTOR table[] = {{0, 9, -1}, {0, 9, -2}, {0, 9, -3}};
  struct Case {
    std::int32_t frm_no;
    std::int32_t ay;
    float px, pz;        // after the move from (10, 20)
    const char* report;  // null: none
  } const cases[] = {
      {-0x8000, 0, 10, 19, nullptr},           // -0.5 frames: entry 0
      {0x28000, 0, 10, 17, nullptr},           // 2.5 frames: entry 2
      {0x10000, 0x4000, 8, 20, nullptr},       // turned by the work's facing
      {-0x10000, 0, 10, 20, "zonzon1:668 Spielerbesitzer"},  // before the table
      {0x30000, 0, 10, 20, "zonzon1:668 Spielerbesitzer"},   // past it
  };
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.px = 10;
    w.py = 5;
    w.pz = 20;
    w.frm_no = c.frm_no;
    w.ay = c.ay;
    // The frame is truncated toward zero before the range check: -0x8000 becomes 0 and is
    // accepted, where an arithmetic shift would give -1. 0x30000 becomes 3, equal to the entry
    // count, and is refused.
    gkEne_AddNullTrans({&w, 0, 0}, table, 3);
    EXPECT_EQ(w.px, c.px) << c.frm_no;
    EXPECT_EQ(w.pz, c.pz) << c.frm_no;
    EXPECT_EQ(w.py, 5.0f) << "the y component is never applied";
    EXPECT_EQ(d.shared_reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
  ServiceDouble d;
  gkEne_AddNullTrans({nullptr, 0, 0}, table, 3);
  ORVEK_ENEMY_WORK w{};
  // An entry count of 0 refuses even frame 0, so the table is not read.
  gkEne_AddNullTransDir({&w, 0, 0}, 0, table, 0);
  EXPECT_EQ(d.shared_reports, (std::vector<std::string>{"zonzon1:668 epw->ay", "zonzon1:683 Spielerbesitzer"}));
}

TEST(EnemyMotion, TranslationTableOfThePlayer) {
  const NJS_VECTOR table[] = {{0, 0, -1}, {0, 0, -2}};
  ServiceDouble d;
  d.player.px = 1;
  d.player.pz = 2;
  d.player.ay = 0x8000;
  d.player.frm_no = 0x10000;
  gkEne_AddNullTrans({nullptr, 1, 0}, table, 2);
  EXPECT_EQ(d.player.px, 1.0f);
  EXPECT_EQ(d.player.pz, 4.0f);  // facing (0, 0, 1)
  EXPECT_EQ(d.player_writes, 1);
  // This form turns the entry by the angle passed in: at 0, entry 1 moves z by -2, from 4 to 2,
  // although the player still faces 0x8000.
  gkEne_AddNullTransDir({nullptr, 1, 0}, 0, table, 2);
  EXPECT_EQ(d.player.pz, 2.0f);
  EXPECT_TRUE(d.shared_reports.empty());

  struct Case {
    bool present, write_slot;
    std::int32_t frm_no;
    const char* report;
  } const cases[] = {
      {false, true, 0, "zonzon1:668 plp->ay/frm_no"},
      {true, false, 0, "zonzon1:668 Spielerbesitzer"},
      {true, true, 0x20000, "zonzon1:668 Spielerbesitzer"},
  };
  for (const Case& c : cases) {
    ServiceDouble e;
    e.player_present = c.present;
    e.player.frm_no = c.frm_no;
    if (!c.write_slot) e.shared.player_set = nullptr;
    gkEne_AddNullTrans({nullptr, 1, 0}, table, 2);
    EXPECT_EQ(e.shared_reports, (std::vector<std::string>{c.report}));
    EXPECT_EQ(e.player.pz, 0.0f);
  }
}

TEST(EnemyMotion, RootTranslationDelta) {
  ServiceDouble d;
  d.root_keys = {{1, 2, 3}, {1.5f, 2, 5}, {2, 4, 8}};
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.mtn_add = 0x10000;
  NJS_VECTOR out{7, 7, 7};
  ASSERT_EQ(gkEne_GetTranslateDelta(&w, 0, 1, &out, "t"), 1);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 2.0f);
  EXPECT_EQ(out.z, 3.0f);
  // After frame 0 the result is the key minus the one before it: x is 2 - 1.5 and z is 8 - 5. The
  // y keys go from 2 to 4, yet y comes out as 0.
  ASSERT_EQ(gkEne_GetTranslateDelta(&w, 2, 0, &out, "t"), 1);
  EXPECT_EQ(out.x, 0.5f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_EQ(out.z, 3.0f);

  // A stopped motion still at the frame: silent and unmoved.
  w.mtn_add = 0;
  // 0x2FFFF still lies in frame 2, the frame asked for below.
  w.frm_no = 0x2FFFF;
  EXPECT_EQ(gkEne_GetTranslateDelta(&w, 2, 0, &out, "t"), 0);
  EXPECT_TRUE(d.all_reports().empty());

  // A nonzero step avoids the stopped-motion exit, so the next calls get as far as the key lookup.
  w.mtn_add = 1;
  out = {7, 7, 7};
  EXPECT_EQ(gkEne_GetTranslateDelta(&w, 3, 0, &out, "failing key"), 0);
  d.work.motion_root_key = nullptr;
  EXPECT_EQ(gkEne_GetTranslateDelta(&w, 1, 0, &out, "no slot"), 0);
  w.svc = nullptr;
  EXPECT_EQ(gkEne_GetTranslateDelta(&w, 1, 0, &out, "no table"), 0);
  EXPECT_EQ(out.x, 7.0f);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"failing key", "no slot"}));
  // A work with no service table cannot carry the report, so it goes to the shared one.
  EXPECT_EQ(d.shared_reports, (std::vector<std::string>{"no table"}));
}

TEST(EnemyMotion, ApplyRootOffsetKeepsTheHeightToHundredths) {
  struct Case {
    NJS_VECTOR key;
    std::int32_t ay;
    float px, py, pz;
  } const cases[] = {
      {{0, 1.2345f, -1}, 0, 10, 1.23f, 19},        // frame 0: the whole key
      {{0, -1.2345f, -1}, 0x4000, 9, -1.23f, 20},   // in the work's frame of reference
      {{0, 0.0089f, 0}, 0, 10, 0.0f, 20},           // 0.0099 truncates to 0
      {{0, 2.0f, 0}, 0, 10, 2.0f, 20},
  };
  for (const Case& c : cases) {
    ServiceDouble d;
    d.root_keys = {c.key};
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    w.px = 10;
    w.pz = 20;
    w.ay = c.ay;
    w.mtn_add = 0x10000;
    // The height is cut toward zero at two decimals, so -1.2345 gives -1.23 and not -1.24. The
    // 0.001 added first, seen in the 0.0089 row, keeps a height such as 2.0 from slipping to 1.99
    // through float error.
    gkEne_ApplyRootOffset(&w, 0, 1);
    EXPECT_EQ(w.px, c.px) << c.key.y;
    EXPECT_EQ(w.py, c.py) << c.key.y;
    EXPECT_EQ(w.pz, c.pz) << c.key.y;
  }
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.py = 3.14159f;
  w.mtn_add = 0x10000;
  gkEne_ApplyRootOffset(&w, 4, 1);  // no key: nothing moves
  // The cut to hundredths is skipped too when the key is missing; otherwise py would become 3.14.
  EXPECT_EQ(w.py, 3.14159f);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:209 md2P->p[0]"}));
}

}  // namespace
