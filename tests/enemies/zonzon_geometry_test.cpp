#include "enemies/zonzon_geometry.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <limits>

#include "assets/matrix.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

ORVEK_ENEMY_WORK work_at(float x, float z, std::int32_t ay) {
  ORVEK_ENEMY_WORK w{};
  w.px = x;
  w.pz = z;
  w.ay = ay;
  return w;
}

// The point in direction t from the work, 10 units away: the vector from the
// point to the work then has angle t.
NJS_VECTOR point_toward(const ORVEK_ENEMY_WORK& w, std::int32_t t) {
  return {w.px - 10.0f * orvek::angle_sin(t), 0.0f, w.pz - 10.0f * orvek::angle_cos(t)};
}

TEST(EnemyGeometry, VectorAngles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float dx, dz;
    std::int32_t angle;
  } const cases[] = {
      {0, -1, -32768}, {1, 0, 16384}, {0, 0, 0}, {-1, 0, -16384}, {0, 5, 0}, {0, -0.5f, -32768}, {nan, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gkEne_GetVectorAngle(c.dx, c.dz), c.angle) << c.dx << " " << c.dz;
    EXPECT_EQ(gkEne16_GetVectorAngle(c.dx, c.dz), c.angle);
  }
  EXPECT_EQ(gkEne_Atan2(1, 0, 0, 0), 16384);
  EXPECT_EQ(gkEne_Atan2(0, -1, 0, 0), 32768);
  EXPECT_EQ(gkEne_Atan2(nan, 0, 0, 0), 0);
}

TEST(EnemyGeometry, ArcsRangesAndTurnLimits) {
  struct Arc {
    std::int32_t a, b, in;
  } const arcs[] = {{0, 0, 1}, {0, 0x4000, 1}, {0, 0x4001, 0}, {0, -0x3FFF, 1}, {0, -0x4000, 0}, {0x10000, 0x3FFF, 1}};
  for (const Arc& c : arcs) EXPECT_EQ(gkEne_InFrontArc(c.a, c.b), c.in) << c.a << " " << c.b;

  ORVEK_ENEMY_WORK w = work_at(0, 0, 0x1000);
  // The point at (-10, 0) lies along angle 0x4000 from the work: d = 0x3000.
  EXPECT_EQ(gkEne_CheckDirRange(&w, -10, 0, 0x3000), 1);
  EXPECT_EQ(gkEne_CheckDirRange(&w, -10, 0, 0x2FFF), 0);
  EXPECT_EQ(gkEne_GetTurnToward(&w, -10, 0, 0x100), 0x100);
  EXPECT_EQ(gkEne_GetTurnToward(&w, -10, 0, 0x3000), 0x3000);
  w.ay = 0x7000;
  EXPECT_EQ(gkEne_GetTurnToward(&w, -10, 0, 0x100), -0x100);
  EXPECT_EQ(gkEne_CheckDirRange(nullptr, 0, 0, 100), 0);
}

TEST(EnemyGeometry, TurnTowardAPoint) {
  // Points along the axes, so that the direction to them is exact.
  struct Case {
    std::int32_t ay;
    std::int32_t toward;  // direction of the point: a multiple of 0x4000
    std::int32_t step;
    std::int32_t ay_after;
    std::int32_t turn_dir;
  } const cases[] = {
      {0, 0x8000, 0x200, -0x200, -0x200},                 // straight behind: d = 0x8200
      {0, 0x4000, 0x200, 0x200, 0x200},                   // a quarter turn: d = 0x4200
      {0x3F00, 0x4000, 0x200, 0x4000, 0},                 // within the step: faces it exactly
      {0x41FF, 0x4000, 0x200, 0x4000, 0},
      {0x13F00, 0x4000, 0x200, 0x4000, 0},                // only the low 16 bits carry the direction
      {0, 0, -0x200, -0x200, 0x200},                      // away from a point ahead
      {0x7FFFFF00, 0x4000, 0x200, static_cast<std::int32_t>(0x80000100u), 0x200},  // never wrapped
  };
  for (const Case& c : cases) {
    ORVEK_ENEMY_WORK w = work_at(3, -4, c.ay);
    const NJS_VECTOR p = point_toward(w, c.toward);
    EXPECT_EQ(gkEne_GetTurnDir(&w, &p, c.step), c.turn_dir) << std::hex << c.ay << " " << c.toward;
    gkEne_TurnToward(&w, &p, c.step);
    EXPECT_EQ(w.ay, c.ay_after) << std::hex << c.ay << " " << c.toward;
  }
  ORVEK_ENEMY_WORK linked = work_at(0, 0, 100);
  linked.flg = 0x80;
  const NJS_VECTOR p = point_toward(linked, 0x4000);
  gkEne_TurnToward(&linked, &p, 0x200);
  EXPECT_EQ(linked.ay, 100);
  EXPECT_EQ(gkEne_GetTurnDir(&linked, &p, 0x200), 0);
}

TEST(EnemyGeometry, FrontBehindQuadrantsAndCones) {
  const NJS_VECTOR ahead{0, 0, -2};  // the facing of angle 0
  const NJS_VECTOR behind{0, 0, 3};
  EXPECT_EQ(gkEne_IsInFront(&ahead, 0), 1);
  EXPECT_EQ(gkEne_IsInFront(&behind, 0), 0);
  EXPECT_EQ(gkEne_IsInFront(&behind, 0x8000), 1);
  const NJS_VECTOR zero{0, 0, 0};
  EXPECT_EQ(gkEne_IsInFront(&zero, 0), 1);  // a zero vector stays zero: dot 0

  float m[16];
  orvek::matrix_unit(m);
  EXPECT_EQ(gkEne_IsInFrontOfMatrix(&ahead, m), 1);
  orvek::matrix_rotate_y(m, 0x8000);
  EXPECT_EQ(gkEne_IsInFrontOfMatrix(&ahead, m), 0);

  EXPECT_EQ(gkEne_IsBehind(0, &ahead), 1);
  EXPECT_EQ(gkEne_IsBehind(0, &behind), 0);
  ORVEK_ENEMY_WORK w{};
  w.dvz = -1.0f;
  EXPECT_EQ(gkEne_IsHitFromBehind(&w), 1);
  w.ay = 0x8000;
  EXPECT_EQ(gkEne_IsHitFromBehind(&w), 0);

  // The target point (tgt_x, tgt_z) against the facing, from a work at (10, 20).
  struct Target {
    float x, z;
    std::int32_t ay, behind;
  } const targets[] = {{10, 15, 0, 0}, {10, 25, 0, 1}, {10, 25, 0x8000, 0}, {14, 20, 0x4000, 1},
                       {6, 20, 0x4000, 0},  {12, 20, 0, 0}};
  for (const Target& t : targets) {
    ORVEK_ENEMY_WORK tw{};
    tw.px = 10, tw.pz = 20, tw.ay = t.ay;
    std::memcpy(&tw.family_144[0], &t.x, 4);
    std::memcpy(&tw.family_144[2], &t.z, 4);
    EXPECT_EQ(gkEne_IsTargetBehind(&tw), t.behind) << t.x << " " << t.z << " " << t.ay;
  }
  EXPECT_EQ(gkEne_IsTargetBehind(nullptr), 0);

  struct Quadrant {
    NJS_VECTOR v;
    std::int32_t a, q;
  } const quadrants[] = {{{0, 0, 1}, 0, 0},  {{1, 0, 0}, 0, 1},  {{0, 0, -1}, 0, 2},
                         {{-1, 0, 0}, 0, 3}, {{1, 0, 0}, 0x4000, 0}};
  for (const Quadrant& c : quadrants) EXPECT_EQ(gkEne_GetDirQuadrant(&c.v, c.a), c.q) << c.v.x << " " << c.v.z;

  NJS_VECTOR v{0, 0, 5};  // half a turn from facing 0: the cone's axis
  EXPECT_EQ(gkEne_InAngleCone(&v, 0, 0x1000), 1);
  EXPECT_EQ(v.z, 1.0f) << "the caller's vector becomes unit length";
  NJS_VECTOR side{4, 0, 0};
  EXPECT_EQ(gkEne_InAngleCone(&side, 0, 0x1000), 0);
  EXPECT_EQ(side.x, 1.0f);

  EXPECT_EQ(gkEne_InRect(1, 1, 0, 0, 1, 1), 1);
  EXPECT_EQ(gkEne_InRect(1.01f, 1, 0, 0, 1, 1), 0);
  EXPECT_EQ(gkEne_InRect(0, -0.01f, 0, 0, 1, 1), 0);
}

TEST(EnemyGeometry, KeyedTables) {
  ServiceDouble d;
  const P_WORK list[] = {{0, 1.0f}, {10, 3.0f}, {20, -1.0f}};
  struct Case {
    std::int32_t n, key;
    float value;
    const char* report;
  } const cases[] = {
      {3, 5, 2.0f, nullptr},       {3, 20, -1.0f, nullptr},  {3, 15, 1.0f, nullptr},
      {3, 10, 3.0f, nullptr},      {3, 21, 0.0f, "zonzon1:701 P_WORK-Liste ohne Schluessel >= key"},
      {0, 0, 0.0f, "zonzon1:701 P_WORK-Liste ohne Schluessel >= key"},
      {3, -5, 1.0f, "zonzon1:701 Interpolation vor dem ersten Schluessel"},
  };
  for (const Case& c : cases) {
    d.shared_reports.clear();
    EXPECT_EQ(gkEne_InterpKey(list, c.n, c.key), c.value) << c.key;
    EXPECT_EQ(d.shared_reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.key;
  }
  // Extreme keys interpolate without overflowing.
  const P_WORK wide[] = {{std::numeric_limits<std::int32_t>::min(), 0.0f}, {std::numeric_limits<std::int32_t>::max(), 2.0f}};
  EXPECT_EQ(gkEne_InterpKey(wide, 2, 0), 1.0f);
}

TEST(EnemyGeometry, NodePositions) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = work_at(10, 20, 0x4000);
  w.py = 1;
  d.skeleton = {{{0, 2, 0}, {0, 0, 0}}, {{0, 0, -1}, {0, 0x4000, 0}}, {{0, 0, -1}, {0, 0, 0}}};
  w.svc = &d.work;

  NJS_VECTOR out{};
  const std::uint8_t start_only[] = {255};
  ASSERT_EQ(gkEne_CalcChainPos(&w, start_only, &out), 1);
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 1.0f);
  EXPECT_EQ(out.z, 20.0f);

  // Up 2, then one unit along the work's -z (its facing (-1, 0, 0) at 0x4000),
  // turned a quarter more, then one unit along the new -z (0, 0, 1).
  const std::uint8_t chain[] = {0, 1, 2, 255};
  ASSERT_EQ(gkEne_CalcChainPos(&w, chain, &out), 1);
  EXPECT_NEAR(out.x, 9.0f, 1e-5f);
  EXPECT_NEAR(out.y, 3.0f, 1e-5f);
  EXPECT_NEAR(out.z, 21.0f, 1e-5f);

  // gkEne_CalcNodePos continues the caller's matrix unless asked to start at the work.
  float m[16];
  orvek::matrix_unit(m);
  const std::int32_t nodes[] = {0};
  ASSERT_EQ(gkEne_CalcNodePos(&w, m, &out, nodes, 1, 0), 1);
  EXPECT_EQ(out.y, 2.0f);
  EXPECT_EQ(out.x, 0.0f);
  ASSERT_EQ(gkEne_CalcNodePos(&w, m, &out, nodes, 1, 0), 1);
  EXPECT_EQ(out.y, 4.0f);

  // A node past the skeleton fails: the work's table hears it, out stays.
  const std::uint8_t broken[] = {0, 7, 255};
  out = {5, 5, 5};
  EXPECT_EQ(gkEne_CalcChainPos(&w, broken, &out), 0);
  const std::int32_t broken_nodes[] = {9};
  EXPECT_EQ(gkEne_CalcNodePos(&w, m, &out, broken_nodes, 1, 1), 0);
  EXPECT_EQ(out.x, 5.0f);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon1:465 mlwP->objP[n].pos/.ang",
                                                      "zonzon:286 mlwP->objP[n].pos/.ang"}));
  // Without the node service, the shared table is missing the slot.
  d.shared.node_pose = nullptr;
  EXPECT_EQ(gkEne_CalcChainPos(&w, chain, &out), 0);
  EXPECT_EQ(d.work_reports.size(), 3u);
}

}  // namespace
