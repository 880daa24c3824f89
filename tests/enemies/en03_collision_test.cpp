// The body sphere against the room walls: the push-out rule of each wall
// shape, the pass over a wall list in order, and the distance and polygon
// routines beside them. The expected points are worked out by hand from the
// shapes' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using orvek::CompactWall;
using orvek::NJS_VECTOR;

std::vector<CompactWall> en03_walls;
float en03_room_h = 50.0f;

CompactWall en03_wall(std::uint8_t shape, float x, float y, float z, float w, float h, float d,
                      std::uint8_t direction = 0) {
  CompactWall wall;
  wall.flags = 1;
  wall.shape = shape;
  wall.direction = direction;
  wall.x = x, wall.y = y, wall.z = z;
  wall.width = w, wall.height = h, wall.depth = d;
  return wall;
}

class En03Collision : public ::testing::Test {
 protected:
  enemy_test::ServiceDouble d;
  ORVEK_ENEMY_WORK work{};

  void SetUp() override {
    en03_walls.clear();
    en03_room_h = 50.0f;
    d.shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(en03_walls.size()); };
    d.shared.wall_cache_read = [](std::int32_t i, CompactWall* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= en03_walls.size()) return 0;
      *out = en03_walls[static_cast<std::size_t>(i)];
      return 1;
    };
    d.shared.default_wall_height = [] { return en03_room_h; };
    work.svc = &d.work;
    work.wall_r = 2.0f;
  }
  void place(float x, float y, float z) { work.px = x, work.py = y, work.pz = z; }
  NJS_VECTOR pos() const { return {work.px, work.py, work.pz}; }
};

void en03_expect_near(const NJS_VECTOR& got, const NJS_VECTOR& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// One wall, one sphere of radius 2: contact and where the centre ends.
struct En03ShapeCase {
  const char* what;
  CompactWall wall;
  NJS_VECTOR from;
  std::int32_t contact;
  NJS_VECTOR to;
};

TEST_F(En03Collision, EachShapePushesTheSphereByItsRule) {
  const float corner = 10.0f + std::sqrt(2.0f);  // a corner pushed along its diagonal
  const std::vector<En03ShapeCase> cases = {
      // Box 0..10 on every axis: the strictly smallest penetration's face.
      {"box face", en03_wall(0, 0, 0, 0, 10, 10, 10), {11, 5, 5}, 1, {12, 5, 5}},
      {"box face below", en03_wall(0, 0, 0, 0, 10, 10, 10), {5, -1, 4}, 1, {5, -2, 4}},
      {"box outside", en03_wall(0, 0, 0, 0, 10, 10, 10), {12, 5, 5}, 0, {12, 5, 5}},
      // A tie of the two smallest penetrations moves nothing.
      {"box tie", en03_wall(0, 0, 0, 0, 10, 10, 10), {9, 5, 9}, 1, {9, 5, 9}},
      // Edge along y, within the radius of the edge line: out to distance 2.
      {"box edge", en03_wall(0, 0, 0, 0, 10, 10, 10), {11, 5, 11}, 1, {corner, 5, corner}},
      // Corner zone but farther than the radius from the corner: a hit, no move.
      {"box far corner", en03_wall(0, 0, 0, 0, 10, 10, 10), {11.5f, 11.5f, 11.5f}, 1, {11.5f, 11.5f, 11.5f}},
      // Height 0 takes the room height (50).
      {"box room height", en03_wall(0, 0, 0, 0, 10, 0, 10), {5, 40, 11}, 1, {5, 40, 12}},
      // Cylinder of radius 5 around (0, 0) from 0 to 10: out along the line
      // from the axis; on the axis along +x.
      {"cylinder side", en03_wall(2, 0, 0, 0, 5, 10, 0), {0, 5, 6}, 1, {0, 5, 7}},
      {"cylinder axis", en03_wall(2, 0, 0, 0, 5, 10, 0), {0, 5, 0}, 1, {7, 5, 0}},
      // Above the top by 1: the reach shrinks to 5 + sqrt(4 - 1).
      {"cylinder top rim", en03_wall(3, 0, 0, 0, 5, 10, 0), {0, 11, 6}, 1, {0, 11, 5 + std::sqrt(3.0f)}},
      {"cylinder above", en03_wall(2, 0, 0, 0, 5, 10, 0), {0, 13, 1}, 0, {0, 13, 1}},
      // Hanging box from y 10 down by 10 (0..10), and one of height 0: a slab
      // 0.01 thick just below y.
      {"hanging box", en03_wall(7, 0, 10, 0, 10, -10, 10), {5, 11, 5}, 1, {5, 12, 5}},
      {"hanging slab", en03_wall(7, 0, 10, 0, 10, 0, 10), {5, 11, 5}, 1, {5, 12, 5}},
      {"below the slab", en03_wall(7, 0, 10, 0, 10, 0, 10), {5, 7.9f, 5}, 0, {5, 7.9f, 5}},
      // Triangle, legs 10 along +x and +z: a sphere by the hypotenuse goes to
      // its band's far line; its bottom below the base: no contact.
      {"triangle hypotenuse", en03_wall(4, 0, 0, 0, 10, 10, 10), {5.5f, 2, 5.5f}, 1,
       {5 + std::sqrt(2.0f), 2, 5 + std::sqrt(2.0f)}},
      {"triangle below base", en03_wall(4, 0, 0, 0, 10, 10, 10), {5.5f, 1, 5.5f}, 0, {5.5f, 1, 5.5f}},
      {"triangle above", en03_wall(5, 0, 0, 0, 10, 10, 10), {2, 11, 2}, 1, {2, 11, 2}},
      // Slope over 0..10 rising by 10 toward +x (direction 0 raises x1):
      // pushed along its normal (-1, 1, 0)/sqrt 2 to distance 2.
      {"slope", en03_wall(6, 0, 0, 0, 10, 10, 10), {5, 5, 5}, 1, {5 - std::sqrt(2.0f), 5 + std::sqrt(2.0f), 5}},
      // Direction 4: flat at its base, pushed straight up.
      {"flat slope", en03_wall(6, 0, 0, 0, 10, 10, 10, 4), {5, 1, 5}, 1, {5, 2, 5}},
  };
  for (const En03ShapeCase& c : cases) {
    en03_walls = {c.wall};
    place(c.from.x, c.from.y, c.from.z);
    std::int32_t index = 7;
    EXPECT_EQ(gkEne03_Collision(&work, &index), c.contact) << c.what;
    EXPECT_EQ(index, c.contact ? 0 : -1) << c.what;
    SCOPED_TRACE(c.what);
    en03_expect_near(pos(), c.to);
  }
  EXPECT_TRUE(d.all_reports().empty());
}

TEST_F(En03Collision, WallsPushInListOrderAndTheLastTouchedOneIsNamed) {
  // Two boxes side by side along x, the second one higher: the first lifts
  // the sphere on to its top at 12, where it meets the second's edge (10, 11)
  // and goes out from it to distance 2.
  en03_walls = {en03_wall(0, 0, 0, 0, 10, 10, 10), en03_wall(1, 10, 0, 0, 10, 11, 10),
                en03_wall(0, 100, 0, 100, 1, 1, 1)};
  place(9, 11, 5);
  std::int32_t index = -5;
  EXPECT_EQ(gkEne03_Collision(&work, &index), 1);
  EXPECT_EQ(index, 1);
  en03_expect_near(pos(), {10 - std::sqrt(2.0f), 11 + std::sqrt(2.0f), 5});
  // The excluded index is the loop's: 0 passes over the first wall.
  place(9, 9.5f, 5);
  EXPECT_EQ(gkEne03_CollisionExcept(&work, 0, &index), 1);
  EXPECT_EQ(index, 1);
  en03_expect_near(pos(), {8, 9.5f, 5});
  // Inactive walls and, with flg 0x400, shapes 1, 3 and 5 are passed over.
  en03_walls[0].flags = 0;
  work.flg = 0x400;
  place(9, 9.5f, 5);
  EXPECT_EQ(gkEne03_Collision(&work, &index), 0);
  EXPECT_EQ(index, -1);
  en03_expect_near(pos(), {9, 9.5f, 5});
  EXPECT_EQ(gkEne03_Collision(&work, nullptr), 0);
}

TEST_F(En03Collision, MissingWallServicesAreReportedAndNothingMoves) {
  en03_walls = {en03_wall(0, 0, 0, 0, 10, 10, 10)};
  place(11, 5, 5);
  d.shared.wall_cache_read = nullptr;
  std::int32_t index = 3;
  EXPECT_EQ(gkEne03_Collision(&work, &index), 0);
  EXPECT_EQ(index, -1);
  en03_expect_near(pos(), {11, 5, 5});
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"en03:5222 rom->walp/sys->mwalp"}));
  // Without the room height a wall of height 0 is 0 high, and says so.
  d.shared.wall_cache_read = [](std::int32_t i, CompactWall* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= en03_walls.size()) return 0;
    *out = en03_walls[static_cast<std::size_t>(i)];
    return 1;
  };
  d.shared.default_wall_height = nullptr;
  en03_walls[0].height = 0;
  place(5, 1, 11);
  EXPECT_EQ(gkEne03_Collision(&work, &index), 1);
  EXPECT_EQ(d.shared_reports.back(), "en03:5418 rom->h (Raumhoehe)");
  EXPECT_EQ(gkEne03_Collision(nullptr, &index), 0);
}

TEST_F(En03Collision, TheEdgeSlabsOfAWallPushTheSphereOffItsEdges) {
  // Box 0..10: the top edge along x before the box is the slab x 0..10,
  // y 10..12, z -2..0 for radius 1; a sphere above it goes up on to it.
  const CompactWall box = en03_wall(0, 0, 0, 0, 10, 10, 10);
  NJS_VECTOR p{5, 12.5f, -1};
  EXPECT_EQ(gkEne03_CheckWallHeight(&box, &p, 1.0f), 1);
  en03_expect_near(p, {5, 13, -1});
  // By an upright edge, clear of the top and bottom slabs.
  p = {-1.2f, 5, 11.5f};
  EXPECT_EQ(gkEne03_CheckWallHeight(&box, &p, 1.0f), 1);
  en03_expect_near(p, {-1.2f, 5, 13});
  p = {5, 5, 5};  // inside, away from every edge
  EXPECT_EQ(gkEne03_CheckWallHeight(&box, &p, 1.0f), 0);
  // A hanging wall's top is its y, its bottom y + height.
  const CompactWall hanging = en03_wall(7, 0, 10, 0, 10, -10, 10);
  p = {5, -2.5f, -1};
  EXPECT_EQ(gkEne03_CheckWallHeight(&hanging, &p, 1.0f), 1);
  en03_expect_near(p, {5, -3, -1});
}

// The model routines forward to the module's table and report a missing
// table, slot or object through the work's reporter.
std::vector<std::int32_t> en03_parts_calls;

TEST_F(En03Collision, TheModelRoutinesForwardToTheModulesTable) {
  ORVEK_EN03S_SERVICES table{};
  table.slot[0] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t on) {
    en03_parts_calls.push_back(n * 10 + on);
    return n < 5 ? 1 : 0;
  });
  table.slot[1] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*, std::uint32_t keep, std::uint32_t set) {
    en03_parts_calls.push_back(static_cast<std::int32_t>(keep + set));
    return 1;
  });
  table.slot[5] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*, const std::int32_t* a) {
    en03_parts_calls.push_back(a[0] + a[1] + a[2]);
    return 1;
  });
  en03_parts_calls.clear();
  orvek_en03s_set_services(&table);
  EXPECT_EQ(gkEne03_HideParts(&work, 2, 1), 1);
  EXPECT_EQ(gkEne03_HideParts(&work, 7, 0), 0);  // outside the model
  EXPECT_EQ(gkEne03_SetModelFlg(&work, 0xF0, 0x8), 1);
  EXPECT_EQ(gkEne03_OrPartsFlag(&work, 1, 0x8), 0);  // no slot 2
  EXPECT_EQ(gkEne03_SetRootAngle(&work, 1, 2, 3), 1);
  orvek_en03s_set_services(nullptr);
  EXPECT_EQ(gkEne03_SetRootAngle(&work, 1, 2, 3), 0);
  EXPECT_EQ(en03_parts_calls, (std::vector<std::int32_t>{21, 70, 0xF8, 6}));
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkEne03_HideParts: objP[n].evalflags", "owP[n].flg |= (en03)",
                                                      "mlwP->objP->ang (en03)"}));
  EXPECT_TRUE(d.shared_reports.empty());
}

TEST(En03Geometry, DistancesAndPolygons) {
  const NJS_VECTOR line[2] = {{0, 0, 0}, {0, 0, 5}};
  const NJS_VECTOR p{3, 4, 7};
  NJS_VECTOR foot{};
  EXPECT_FLOAT_EQ(gkEne03_LineDistance(&p, line, &foot), 5.0f);
  en03_expect_near(foot, {0, 0, 7});
  EXPECT_FLOAT_EQ(gkEne03_LineDistance(&line[0], line, &foot), 0.0f);
  const NJS_VECTOR o{0, 0, 0};
  EXPECT_FLOAT_EQ(gkEne03_Distance(&p, &o), std::sqrt(74.0f));
  const NJS_VECTOR square[4] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  const NJS_VECTOR inside{5, 0, 5}, edge{0, 0, 5}, outside{11, 0, 5};
  EXPECT_EQ(gkEne03_InPolygon(&inside, square, nullptr, 4), 1);
  EXPECT_EQ(gkEne03_InPolygon(&edge, square, nullptr, 4), 1);
  EXPECT_EQ(gkEne03_InPolygon(&outside, square, nullptr, 4), 0);
  EXPECT_EQ(gkEne03_InPolygon(&inside, square, nullptr, 2), 0);
  // Seen from the other side the winding turns round.
  const NJS_VECTOR down{0, -1, 0};
  EXPECT_EQ(gkEne03_InPolygon(&inside, square, &down, 4), 0);
}

}  // namespace
