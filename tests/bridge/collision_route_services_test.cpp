// The wall, movable-wall, push-apart, route-zone and view-cone services as
// an enemy family reaches them: the stub family calls the slots by position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bridge_support.h"
#include "bridge/service_entries.h"
#include "enemies/en05_support.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "assets/player_asset.h"

namespace {

using orvek::CollisionWall;
using orvek::World;
using orvek::WorldEntity;

CollisionWall box(float x, float z, float size, std::uint32_t attribute = 0) {
  CollisionWall w;
  w.flags = orvek::kWallActive;
  w.shape = orvek::kWallBox;
  w.attribute = attribute;
  w.x = x;
  w.z = z;
  w.width = w.depth = size;
  w.height = 10.0f;
  return w;
}

class CollisionRouteServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
  }
};

struct LineOut {
  orvek::NJS_VECTOR to;
  std::int32_t number;
  ORVEK_WALL wall;
};

LineOut line_out(const StubAnswer& a) {
  LineOut out;
  std::memcpy(&out, a.out, sizeof out);
  return out;
}

TEST_F(CollisionRouteServices, LineChecksByVariant) {
  world.room_walls = {box(100, 100, 1), box(4, -1, 2, orvek::kWallSwitchable)};
  struct Case {
    std::int32_t variant;
    std::int64_t result;
    const char* report;  // "" none
  };
  const Case cases[] = {
      {0, 0, "gkCollisionCheckLine: unbekannte Variante"},
      {4, 0, "gkCollisionCheckLine: unbekannte Variante"},
      {1, 1, ""},
      {2, 1, ""},
      {3, 0, ""},  // the skip switch passes the switchable wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    world.diagnostics.clear();
    const auto a = run({{STUB_ENEMY, 5, c.variant, 0, 10, 0, {0, 1, 0}}});
    EXPECT_EQ(a[0].result, c.result);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
    const LineOut out = line_out(a[0]);
    if (c.result) {
      EXPECT_FLOAT_EQ(out.to.x, 4.0f) << "to ends at the wall's near face";
      EXPECT_EQ(out.number, 2);
      EXPECT_EQ(out.wall.x, 4.0f);
      EXPECT_EQ(out.wall.attribute, orvek::kWallSwitchable);
      EXPECT_FLOAT_EQ(world.last_line_hit.x, 4.0f);
    } else {
      EXPECT_EQ(out.to.x, 10.0f) << "to stays";
      std::uint8_t rest[52];
      std::memcpy(rest, a[0].out + 12, sizeof rest);
      for (std::uint8_t byte : rest) EXPECT_EQ(byte, 0xCD);
    }
  }
}

TEST_F(CollisionRouteServices, MovableWallsAddReadWrite) {
  const auto a = run({
      {STUB_ENEMY, 64, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 65, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 66, 0, 7, 2.5f, 0, {}},
      {STUB_ENEMY, 65, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 65, 1, 0, 0, 0, {}},
      {STUB_ENEMY, 66, 1, 7, 2.5f, 0, {}},
  });
  EXPECT_EQ(a[0].result, 0);
  EXPECT_EQ(a[1].result, 1);
  const std::uint8_t zero[48] = {};
  EXPECT_EQ(std::memcmp(a[1].out, zero, sizeof zero), 0) << "a new wall reads back all zero";
  ORVEK_WALL w;
  std::memcpy(&w, a[3].out, sizeof w);
  EXPECT_EQ(w.flags, 1u);
  EXPECT_EQ(w.x, 2.5f);
  EXPECT_EQ(w.kind, 7);
  EXPECT_EQ(a[4].result, 0);
  EXPECT_TRUE(bridge_test::output_untouched(a[4], 48));
  EXPECT_TRUE(world.diagnostics.contains("sys->mwalp: Index ohne Zuteilung"));
  ASSERT_EQ(world.moving_walls.size(), 1u);
  EXPECT_EQ(world.collision_walls().back().x, 2.5f) << "the written wall is among the walls";
}

TEST_F(CollisionRouteServices, RouteZonesAndTheRouteTable) {
  // Three zones in a row along x; from zone 0 towards zone 2 go by zone 1.
  world.zone_list = {box(0, 0, 10), box(10, 0, 10), box(20, 0, 10)};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> table;
    float from_x, to_x;
    std::int64_t result;
    float out_x;  // NaN: untouched
    const char* report;
  };
  const float untouched = std::nanf("");
  const std::vector<std::uint8_t> full = {0, 1, 1, 0, 1, 2, 1, 1, 2};
  const Case cases[] = {
      {"next zone", full, 5, 25, 1, 15.0f, ""},
      {"box edges count", full, 10, 30, 1, 15.0f, ""},  // 10 lies in zone 0 first
      {"one zone copies to", full, 2, 8, 255, 8.0f, ""},
      {"outside every zone", full, -5, 25, 255, untouched, ""},
      {"table one byte short", {0, 1, 1, 0, 1, 2, 1, 1}, 15, 25, 255, untouched,
       "rom->ruttp: Tabelle kuerzer als rut_n*rut_n"},
      {"entry past the zones", {0, 1, 3, 0, 1, 2, 3, 1, 2}, 5, 25, 255, untouched,
       "rom->ruttp: Zonenindex ausserhalb rom->rutp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    world.route_table = c.table;
    const auto a = run({{STUB_EN01, 26, 0, 0, c.to_x, 5, {c.from_x, 5, 5}}});
    EXPECT_EQ(a[0].result, c.result);
    float out[3];
    std::memcpy(out, a[0].out, sizeof out);
    if (std::isnan(c.out_x)) EXPECT_TRUE(bridge_test::output_untouched(a[0], 12));
    else EXPECT_EQ(out[0], c.out_x);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
  world.route_table = full;
  const auto a = run({{STUB_EN04, 3, 0, 0, 25, 5, {5, 5, 5}}, {STUB_EN04, 3, 0, 0, 45, 5, {5, 5, 5}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(a[1].result, 0) << "the target lies in no zone";
}

TEST_F(CollisionRouteServices, PushApartMovesToTheMeanOfThePushes) {
  // Reference from numpy float32: the work's centre at (0, 0), the
  // neighbours' at (1, 0.5) and (-0.5, 1), every body radius 1.
  ORVEK_ENEMY_WORK others[3]{};
  const float places[3][2] = {{1, 0.5f}, {-0.5f, 1}, {0.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    others[i].flg = 0x9;
    others[i].px = places[i][0];
    others[i].pz = places[i][1];
    others[i].car = 1;
    others[i].wall_h = 2;
    world.enemy_table.ene[i + 1] = &others[i];
  }
  others[2].stflg = 0x1000000;  // inactive: not pushed against
  work.flg = 0x9;
  work.car = 1;
  work.wall_h = 2;
  world.enemy_table.ene[0] = &work;
  world.enemy_table.ene_n = 4;
  const auto a = run({{STUB_ENEMY, 54, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_NEAR(work.px, -0.1972135603427887f, 1e-5f);
  EXPECT_NEAR(work.pz, -0.5916407108306885f, 1e-5f);
  EXPECT_EQ(others[0].stflg, 2u);
  EXPECT_EQ(others[1].stflg, 2u);
  EXPECT_EQ(others[2].stflg, 0x1000000u);

  work.flg2 = 1;
  work.px = 0;
  run({{STUB_ENEMY, 54, 0, 0, 0, 0, {}}});
  EXPECT_EQ(work.px, 0.0f) << "a work that is not pushed stays";
}

TEST_F(CollisionRouteServices, BodyMovesAgainstTheWalls) {
  // A box from x 4 to 6, z -1 to 1; the body walks from x 2.5 along x at z
  // 0, so the push goes back along x.
  world.room_walls = {box(4, -1, 2)};
  work.wall_r = 1.0f;
  work.wall_h = 5.0f;
  struct Case {
    const char* name;
    float to_x;
    std::int32_t size_tenths;  // 0: the work's own radius
    std::int64_t result;
    float end_x;
  };
  const Case cases[] = {
      {"free path", 2.0f, 10, 0, 2.0f},
      {"into the box, radius 1", 4.2f, 10, 1, 3.0f},
      {"into the box, radius 2", 4.2f, 20, 1, 2.0f},
      {"size 0 takes the work's radius", 4.2f, 0, 1, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = run({{STUB_ENEMY, 3, c.size_tenths, 50, c.to_x, 0, {2.5f, 0, 0}}});
    EXPECT_EQ(a[0].result, c.result);
    float end[3];
    std::memcpy(end, a[0].out, sizeof end);
    EXPECT_NEAR(end[0], c.end_x, 1e-5f);
    EXPECT_NEAR(end[2], 0.0f, 1e-5f);
  }

  // Standing inside the box's reach, the check pushes the work out and keeps
  // its floor and the valid half of its motion-floor word.
  auto* bytes = reinterpret_cast<std::uint8_t*>(&work);
  const std::uint8_t marks[4] = {0x07, 0x00, 0x34, 0x12};
  std::memcpy(bytes + 680, marks, sizeof marks);
  work.px = 3.5f;
  work.flr_no = 2;
  auto a = run({{STUB_ENEMY, 55, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_NEAR(work.px, 3.0f, 1e-5f);
  EXPECT_EQ(work.flr_no, 2);
  EXPECT_EQ(bytes[682], 0x34);
  EXPECT_EQ(bytes[683], 0x12);
  work.px = 0.0f;
  a = run({{STUB_ENEMY, 55, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0);
  EXPECT_EQ(work.px, 0.0f);
}

TEST_F(CollisionRouteServices, PushAgainstThePlayer) {
  // The player (body radius 2.5) at the origin, the work (radius 1) on the
  // x axis: they overlap below 3.5 apart.
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  world.player_asset = &asset;
  world.flag_substitutes.bank13 = 0;  // the player is not released: its tracked body point counts
  struct Case {
    const char* name;
    std::uint32_t flg, flg2;
    float work_x, anchor_x;
    std::int64_t result;
    float work_after, player_after;
    bool marked;
  };
  const Case cases[] = {
      {"not pushing the player", 0x08, 0, 2.5f, 0, 1, 2.5f, 0, false},
      {"fixed work", 0x48, 0x1, 2.5f, 0, 1, 2.5f, 0, false},
      {"apart", 0x48, 0, 5.0f, 0, 1, 5.0f, 0, false},
      {"half the overlap each", 0x48, 0, 2.5f, 0, 1, 3.0f, -0.5f, true},
      {"the tracked body point counts", 0x48, 0, 3.0f, 1.0f, 1, 3.75f, -0.75f, true},
      {"snapped to the player's edge", 0x48, 0x40, 2.5f, 0, 1, 3.5f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.pose.x = 0;
    world.player_exchange.player_anchor = {c.anchor_x, 0, 0};
    world.flag_substitutes.bank14 = 0;
    work.flg = c.flg;
    work.flg2 = c.flg2;
    work.stflg = 0;
    work.px = c.work_x;
    work.car = 1.0f;
    work.wall_h = 5.0f;
    const auto a = run({{STUB_ENEMY, 53, 0, 0, 0, 0, {}}});
    EXPECT_EQ(a[0].result, c.result);
    EXPECT_NEAR(work.px, c.work_after, 1e-5f);
    EXPECT_NEAR(b.pose.x, c.player_after, 1e-5f);
    EXPECT_EQ(work.stflg, c.marked ? 4u : 0u);
    EXPECT_EQ(world.flag_substitutes.bank14 & 2u, c.marked ? 2u : 0u);
  }
  world.player_asset = nullptr;
  const auto a = run({{STUB_ENEMY, 53, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0) << "no player state";
}

TEST_F(CollisionRouteServices, ViewConeHeadings) {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  struct Case {
    const char* name;
    float x, z;
    std::int32_t angle;
    std::int64_t result;
    std::int32_t out;
  };
  // The player stands at the origin; with angle 0 the first direction is
  // (0, 0, -1), and a point counts when it lies against it beyond the width.
  const Case cases[] = {
      {"no player asset", 0, 5, 0, 0, 0},
      {"against the direction", 0, 5, 0, 1, 0},
      {"along the direction", 0, -5, 0, 1, -1},
      {"a quarter turned", 5, 0.5f, 0x4000, 1, 15344},
      {"a heading of -1 becomes -2", -0.00072f, 5, 0, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.player_asset = c.result ? &asset : nullptr;
    const auto a = run({{STUB_EN01, 27, c.angle, 0x2000, 0, 0, {c.x, 0, c.z}}});
    EXPECT_EQ(a[0].result, c.result);
    std::int32_t out;
    std::memcpy(&out, a[0].out, sizeof out);
    if (c.result) EXPECT_EQ(out, c.out);
    else EXPECT_TRUE(bridge_test::output_untouched(a[0], 4));
  }
}

// A hit hands out the face's normal, not a second copy of the hit point:
// the families tell floors from walls by it.
TEST_F(CollisionRouteServices, LineHitHandsOutTheFaceNormal) {
  CollisionWall floor = box(-5, -5, 10);
  floor.y = 4.0f;
  floor.height = 0.5f;  // its top at y 4.5
  world.room_walls = {floor};
  orvek::BindScope scope(world);
  const orvek::NJS_VECTOR from{0, 8, 0};
  orvek::NJS_VECTOR to{0, 2, 0}, normal{9, 9, 9};
  ASSERT_EQ(orvek::collision_check_line_entry(1, &from, &to, &normal, 0, 0, nullptr, nullptr), 1);
  EXPECT_FLOAT_EQ(to.y, 4.5f) << "to ends on the top face";
  EXPECT_EQ(normal.x, 0.0f);
  EXPECT_GT(normal.y, 0.0f);
  EXPECT_EQ(normal.z, 0.0f);
}

// Slot 9 hands out the normal of the face the last line check hit, which the
// families turn into a wall angle (a hit point there made the angle the
// direction of the point from the room's origin).
TEST_F(CollisionRouteServices, TheLastLineHitsNormalIsTheFacesNormal) {
  world.room_walls = {box(10, 10, 10)};  // x and z from 10 to 20, y 0 to 10
  orvek::BindScope scope(world);
  struct Case {
    const char* name;
    orvek::NJS_VECTOR from, to, normal;
  };
  const Case cases[] = {
      {"the -x face", {0, 5, 15}, {30, 5, 15}, {-1, 0, 0}},
      {"the +x face", {30, 5, 12}, {0, 5, 12}, {1, 0, 0}},
      {"the -z face", {15, 5, 0}, {15, 5, 30}, {0, 0, -1}},
      {"the +z face", {18, 5, 30}, {18, 5, 0}, {0, 0, 1}},
      {"the top", {15, 20, 15}, {15, 2, 15}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvek::NJS_VECTOR to = c.to, line_normal{}, kept{9, 9, 9};
    ASSERT_EQ(orvek::collision_check_line_entry(1, &c.from, &to, &line_normal, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(world.enemy_services.last_line_normal(&kept), 1);
    EXPECT_NEAR(kept.x, c.normal.x, 1e-6f);
    EXPECT_NEAR(kept.y, c.normal.y, 1e-6f);
    EXPECT_NEAR(kept.z, c.normal.z, 1e-6f);
    EXPECT_EQ(kept.x, line_normal.x);
    EXPECT_EQ(kept.z, line_normal.z);
    EXPECT_FLOAT_EQ(world.last_line_hit.x, to.x) << "the world still keeps the hit point";
  }
  // A miss keeps the last hit's normal.
  orvek::NJS_VECTOR from{0, 50, 0}, to{1, 50, 0}, normal{}, kept{};
  EXPECT_EQ(orvek::collision_check_line_entry(1, &from, &to, &normal, 0, 0, nullptr, nullptr), 0);
  world.enemy_services.last_line_normal(&kept);
  EXPECT_EQ(kept.y, 1.0f);
}

// A falling climber meets a floor with the line from its previous position
// and stands on it, whatever the floor's height: the floor is known by its
// upward normal (a hit point below y 0.9 once kept it falling through).
TEST_F(CollisionRouteServices, AFallingClimberLandsOnAFloorOfAnyHeight) {
  struct Case {
    const char* name;
    std::uint32_t shape;
    float y, height;  // the wall's base and height
    float from_x, from_y, to_x, to_y;
    bool grounded;
    float end_x, end_y;
  };
  const Case cases[] = {
      {"a slab whose top is y 0", orvek::kWallSlab, 0.0f, -10.0f, 0, 3, 0, -1, true, 0, 0},
      {"a box whose top is y 0", orvek::kWallBox, -1.0f, 1.0f, 0, 3, 0, -1, true, 0, 0},
      {"a box whose top is y 0.5", orvek::kWallBox, -0.5f, 1.0f, 0, 3, 0, -1, true, 0, 0.5f},
      {"the platform's top at y 8", orvek::kWallBox, 0.0f, 8.0f, 0, 10, 0, 6, true, 0, 8},
      {"the side of a box is no floor", orvek::kWallBox, 0.0f, 10.0f, -8, 3, -4, 3, false, -5, 3},
  };
  alignas(16) std::uint8_t record[kEn05RecordSize] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollisionWall wall = box(-5, -5, 10);
    wall.shape = c.shape;
    wall.y = c.y;
    wall.height = c.height;
    world.room_walls = {wall};
    std::memset(record, 0, sizeof record);
    reinterpret_cast<ORVEK_EN05*>(record)->vy = -1.0f;
    work.exp0 = record;
    work.flg = 0;
    work.flr_no = 0;
    work.opx = c.from_x, work.opy = c.from_y, work.opz = 0;
    work.px = c.to_x, work.py = c.to_y, work.pz = 0;
    {
      orvek::BindScope scope(world);
      en05::en05_airborne_floor(&work);
    }
    EXPECT_EQ((work.flg & en05::kGrounded) != 0, c.grounded);
    EXPECT_FLOAT_EQ(work.px, c.end_x);
    EXPECT_FLOAT_EQ(work.py, c.end_y);
  }
  work.exp0 = nullptr;
}

}  // namespace
