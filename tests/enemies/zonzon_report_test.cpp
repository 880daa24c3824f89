/*
 * Checks where a report lands when an enemy routine meets a missing service, and that the routine
 * then returns its neutral result. A report tries the work's own table first, then the bound
 * shared table, and is dropped if neither can take it. The double keeps one list per table, so a
 * report that took the wrong route shows up in the wrong list.
 */
#include "enemies/zonzon_report.h"

#include <gtest/gtest.h>

#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_sound.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;

TEST(MissingService, ReportsThroughTheWorkTableThenTheSharedTableThenNowhere) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK work{};
  work.svc = &d.work;

  orvek_enemy_report(&work, "a");
  d.work.report = nullptr;  // a table without slot 0 falls back to the shared table
  orvek_enemy_report(&work, "b");
  work.svc = nullptr;
  orvek_enemy_report(&work, "c");
  orvek_enemy_report(nullptr, "d");
  // Unlike the calls above, this one does not fall back to the shared table: with svc null, its
  // text ends up in neither list.
  orvek_enemy_report_own(&work, "never");
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"a"}));
  EXPECT_EQ(d.shared_reports, (std::vector<std::string>{"b", "c", "d"}));

  d.shared.report = nullptr;
  orvek_enemy_report(&work, "dropped");
  d.unbind();
  orvek_zonzon_report("dropped too");  // nothing bound: no call, no failure
  EXPECT_EQ(d.shared_reports.size(), 3u);
}

TEST(MissingService, OneReportPerCallAndTheNeutralResult) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK work{};
  work.svc = &d.work;
  d.work.enemy_se = nullptr;
  const orvek::NJS_VECTOR at{1, 2, 3};
  gkEne_CallSE(&work, &at, 7);
  gkEne_CallSE(&work, &at, 7);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>(2, "zonzon1:828 sdfunc RequestEnemySe(sys->enow)")));
  EXPECT_TRUE(d.sounds.empty());

  // A node routine with a null work and no shared table: neutral and silent.
  d.unbind();
  // The 9s reveal any write to out; without a work the routine must leave it alone.
  orvek::NJS_VECTOR out{9, 9, 9};
  const std::uint8_t chain[] = {0, 255};
  EXPECT_EQ(gkEne_CalcChainPos(nullptr, chain, &out), 0);
  EXPECT_EQ(out.x, 9.0f);
  EXPECT_TRUE(d.all_reports().size() == 2);
}

TEST(MissingService, WhileNothingIsBoundTheWorkTableStillHearsIt) {
  ServiceDouble d;
  d.unbind();
  ORVEK_ENEMY_WORK work{};
  work.svc = &d.work;
  d.skeleton = {{{1, 2, 3}, {0, 0, 0}}};
  orvek::NJS_VECTOR out{};
  const std::int32_t nodes[] = {0};
  float m[16];
  EXPECT_EQ(gkEne_CalcNodePos(&work, m, &out, nodes, 1, 1), 0);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:286 mlwP->objP[n].pos/.ang"}));
}

}  // namespace
