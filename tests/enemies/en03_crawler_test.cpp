// The crawlers' routines: the motion's root translation along the surface,
// the hit side, turning toward a point in the surface's frame, the wall under
// the crawler, moving along the heading, the surface matrices of the six
// faces and the world position of a chain of model objects. Expected values
// are worked by hand from the matrix conventions (row vectors, rotation of
// rows by the console's sine table).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "enemies/en03.h"
#include "service_double.h"

namespace {

using orvek::NJS_VECTOR;

void crawler_expect_near(const NJS_VECTOR& got, const NJS_VECTOR& want, float eps = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// The line test of the wall under a crawler: the segment it was asked, and
// the wall number it answers (0: a hit on nothing numbered; -1: no hit).
std::vector<std::pair<NJS_VECTOR, NJS_VECTOR>> crawler_lines;
std::int32_t crawler_wall_number = 0;

class En03Crawler : public ::testing::Test {
 protected:
  enemy_test::ServiceDouble d;
  ORVEK_ENEMY_WORK work{};
  float m[16];

  void SetUp() override {
    crawler_lines.clear();
    crawler_wall_number = 0;
    work.svc = &d.work;
    work.px = 1, work.py = 2, work.pz = 3;
    orvek::matrix_unit(m);
    d.work.gkCollisionCheckLine = [](std::int32_t variant, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR*,
                                     std::uint32_t, std::int32_t, ORVEK_WALL*, std::int32_t* number) {
      crawler_lines.emplace_back(*from, *to);
      if (variant != 1 || crawler_wall_number < 0) return 0;
      if (number) *number = crawler_wall_number;
      return 1;
    };
  }
};

TEST_F(En03Crawler, TheRootTranslationOfTheFrameMovesAlongTheSurfaceInXAndZ) {
  const float table[2][3] = {{1, 1, 1}, {0, 5, 2}};
  orvek::matrix_rotate_y(m, 0x4000);  // row 2 becomes +x: a step along z goes along x
  work.frm_no = 0x18000;              // frame 1.5 reads entry 1
  gkEne03_AddNullTrans(&work, m, table, 2);
  EXPECT_NEAR(work.px, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(work.py, 2.0f);  // y never moves
  EXPECT_NEAR(work.pz, 3.0f, 1e-5f);
  EXPECT_TRUE(d.work_reports.empty());

  for (const std::int32_t frame : {-1, 2 * 0x10000}) {
    work.frm_no = frame;
    gkEne03_AddNullTrans(&work, m, table, 2);
  }
  EXPECT_NEAR(work.px, 3.0f, 1e-5f);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>(2, "gkEne03_AddNullTrans: mtn[frm_no/65536] hinter der Tabelle")));
}

TEST_F(En03Crawler, AHitCountsFromTheSideUnlessItPointsAlongTheHeadingRow) {
  struct Case {
    NJS_VECTOR direction;
    std::int32_t side;
  };
  for (const Case& c : {Case{{0, 0, -1}, 1}, Case{{1, 0, 0}, 1}, Case{{0, 0, 0}, 1}, Case{{0, 0.5f, 0.1f}, 0}}) {
    work.dvx = c.direction.x, work.dvy = c.direction.y, work.dvz = c.direction.z;
    EXPECT_EQ(gkEne03_CheckHitSide(&work, m), c.side) << c.direction.x << " " << c.direction.z;
  }
}

TEST_F(En03Crawler, TheTurnTowardAPointIsTakenInTheSurfacesFrameAndClamped) {
  work.px = 0, work.py = 0, work.pz = 0;
  // The crawler faces -z (against row 2) and turns by a negative angle
  // toward +x.
  const NJS_VECTOR ahead{0, 0, -10}, right{10, 0, 0}, behind{0, 0, 10}, ahead_right{10, 0, -10};
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, m, &ahead, 0x8000), 0);
  // Straight behind is the half turn, as the vector angle gives it: -0x8000.
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, m, &behind, 0x8000), -0x8000);
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, m, &behind, 0x100), -0x100);
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, m, &right, 0x1000), -0x1000);
  EXPECT_NEAR(gkEne03_GetTurnAngle(&work, m, &ahead_right, 0x8000), -0x2000, 1);
  // On the ceiling (turned half round about z) left and right swap.
  orvek::matrix_rotate_z(m, 0x8000);
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, m, &right, 0x1000), 0x1000);
  // A matrix without an inverse gives no turn.
  float flat[16] = {};
  EXPECT_EQ(gkEne03_GetTurnAngle(&work, flat, &right, 0x8000), 0);
}

TEST_F(En03Crawler, TheWallUnderTheCrawlerIsTheLineTestsNumberLessOne) {
  orvek::matrix_rotate_z(m, 0x8000);  // on the ceiling: up is -y
  crawler_wall_number = 5;
  EXPECT_EQ(gkEne03_GetWall(&work, m), 4);
  ASSERT_EQ(crawler_lines.size(), 1u);
  crawler_expect_near(crawler_lines[0].first, {1, 1, 3});
  crawler_expect_near(crawler_lines[0].second, {1, 1000, 3});
  crawler_wall_number = 0;
  EXPECT_EQ(gkEne03_GetWall(&work, m), -1);
  crawler_wall_number = -1;
  EXPECT_EQ(gkEne03_GetWall(&work, m), -1);
  EXPECT_TRUE(d.work_reports.empty());

  d.work.gkCollisionCheckLine = nullptr;
  EXPECT_EQ(gkEne03_GetWall(&work, m), -1);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkEne03_GetWall: gkCollisionCheckLine"}));
  work.svc = nullptr;
  EXPECT_EQ(gkEne03_GetWall(&work, m), -1);
  EXPECT_EQ(d.work_reports.size(), 1u);  // no table: nothing to report through
}

TEST_F(En03Crawler, MovingAlongTheMatrixGoesAgainstRowTwoBySpeed) {
  orvek::matrix_rotate_x(m, 0x4000);  // row 2 becomes -y
  work.spd = 2.0f;
  EXPECT_NEAR(gkEne03_MoveAlongMatrix(&work, m), 3.0f, 1e-5f);
  crawler_expect_near({work.px, work.py, work.pz}, {1, 4, 3});
}

TEST_F(En03Crawler, EachFaceGetsItsSurfaceNormalAndKeepsTheHeading) {
  struct Case {
    std::uint8_t face;
    NJS_VECTOR up;
  };
  const Case cases[] = {{0, {0, 1, 0}},  {1, {0, -1, 0}}, {2, {1, 0, 0}}, {3, {0, 0, -1}},
                        {4, {-1, 0, 0}}, {5, {0, 0, 1}},  {6, {0, 1, 0}}};
  for (const Case& c : cases) {
    float w[16];
    orvek::matrix_unit(w);
    orvek::matrix_rotate_y(w, 0x2000);
    w[12] = 7, w[13] = 8, w[14] = 9;
    gkEne03_SetWallMatrix(w, c.face);
    SCOPED_TRACE(c.face);
    crawler_expect_near({w[4], w[5], w[6]}, c.up);
    crawler_expect_near({w[12], w[13], w[14]}, {0, 0, 0});
    // The rows stay an orthonormal frame, to the sine table's measure: its
    // cosine of a is the sine of 16383 - a units, one unit off.
    for (int r = 0; r < 3; ++r) {
      const float* a = w + 4 * r;
      EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 2e-4f);
      const float* b = w + 4 * ((r + 1) % 3);
      EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f, 2e-4f);
    }
  }
  // On the floor and on the ceiling the heading row keeps its direction.
  for (const std::uint8_t face : {0, 1}) {
    float w[16];
    orvek::matrix_unit(w);
    w[8] = 3, w[9] = 0, w[10] = 4;
    gkEne03_SetWallMatrix(w, face);
    crawler_expect_near({w[8], w[9], w[10]}, {0.6f, 0, 0.8f}, 1e-3f);
  }
}

TEST_F(En03Crawler, APartsPositionFollowsTheChainOfObjects) {
  d.skeleton = {{{0, 5, 0}, {0, 0x4000, 0}}, {{0, 0, 2}, {0, 0, 0}}};
  const std::uint8_t chain[] = {0, 1, 255}, root[] = {255}, missing[] = {0, 2, 255};
  NJS_VECTOR out{};
  ASSERT_EQ(gkEne03_GetPartsPos(&work, m, chain, &out), 1);
  // Node 0 turns the chain a quarter about y: node 1's step along z goes along +x.
  crawler_expect_near(out, {3, 7, 3});
  ASSERT_EQ(gkEne03_GetPartsPos(&work, m, root, &out), 1);
  crawler_expect_near(out, {1, 2, 3});
  // The orientation turns the whole chain: on the ceiling node 0 hangs below.
  orvek::matrix_rotate_z(m, 0x8000);
  ASSERT_EQ(gkEne03_GetPartsPos(&work, m, chain, &out), 1);
  crawler_expect_near(out, {-1, -3, 3});
  EXPECT_TRUE(d.work_reports.empty());

  EXPECT_EQ(gkEne03_GetPartsPos(&work, m, missing, &out), 0);
  d.shared.node_pose = nullptr;
  EXPECT_EQ(gkEne03_GetPartsPos(&work, m, chain, &out), 0);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>(2, "gkEne03_GetPartsPos: mlwP->objP[n].pos/.ang")));
}

}  // namespace
