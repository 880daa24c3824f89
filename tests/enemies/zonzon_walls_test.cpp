/*
 * Checks the wall probes, the step trials and the floor lookup against box walls and floor records
 * held by the service double. Probes look from the work, its body centre or a given point and
 * answer with a wall type or a side. Step trials try a position, return the correction for it and
 * must leave the work as they found it. Clearing slots then shows which service a routine asks
 * first and that it answers 0 without it.
 */
#include "enemies/zonzon_walls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "service_double.h"

namespace {

using enemy_test::BoxWall;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// A work at the origin facing -z (ay 0), with its wall-check parameters.
ORVEK_ENEMY_WORK walls_work_of(ServiceDouble& d) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.wall_r = 1;
  w.wall_h = 18.2f;
  w.flg = 0x109;
  return w;
}

// Walls around the origin: a type-3 box ahead of ay 0 (-z), a type-5 box at
// -x and, where asked, a type-7 box at +x.
void walls(ServiceDouble& d, bool right) {
  // The near faces lie 8 units from the origin, so from there a reach of 10 ends inside a box and
  // a reach of 6 stops short.
  d.walls = {BoxWall{{-2, -1, -12}, {2, 20, -8}, 3}, BoxWall{{-12, -1, -2}, {-8, 20, 2}, 5}};
  if (right) d.walls.push_back(BoxWall{{8, -1, -2}, {12, 20, 2}, 7});
}

TEST(EnemyWalls, ProbesAheadAndToTheSides) {
  // For the ahead probes, want is the type of the wall hit. For the side probes it is a side: 1
  // for a wall at ay - 0x4000, -1 for one at ay + 0x4000, 0 for none, and the value of both when
  // both hit. Side rows that must not return that value pass 9, which would stand out.
  struct Case {
    const char* name;
    bool right_wall;
    std::int32_t ay, a;
    float d, aox, aoz;
    std::int32_t (*probe)(ORVEK_ENEMY_WORK*, std::int32_t, float, float, std::int32_t);
    std::int32_t both;
    std::int32_t want;
  } const cases[] = {
      {"ahead", false, 0, 0, 10, 0, 0, [](ORVEK_ENEMY_WORK* w, std::int32_t a, float d, float, std::int32_t) {
         return gkEne_CheckWallAhead(w, a, d); }, 0, 3},
      {"ahead too short", false, 0, 0, 6, 0, 0, [](ORVEK_ENEMY_WORK* w, std::int32_t a, float d, float, std::int32_t) {
         return gkEne_CheckWallAhead(w, a, d); }, 0, 0},
      {"ahead from the body centre", false, 0, 0, 6, 0, -3,
       [](ORVEK_ENEMY_WORK* w, std::int32_t a, float d, float, std::int32_t) { return gkEne_CheckWallAhead(w, a, d); },
       0, 3},
      // ay + a wraps to a 16-bit angle: 0x10000 + 0x4000 faces -x.
      {"offset angle wraps", false, 0x10000, 0x4000, 10, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t a, float d, float, std::int32_t) { return gkEne_CheckWallAhead(w, a, d); },
       0, 5},
      // The probe at ay - 0x4000 faces +x from ay 0.
      {"only the probe at ay - 0x4000", false, 0x8000, 0, 10, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         // From ay 0x8000 this probe looks along 0x4000, which is -x, and meets the type-5 box;
         // the opposite one looks to +x, which is open.
         return gkEne_CheckSideWalls(w, d, both); }, 9, 1},
      {"only the probe at ay + 0x4000", false, 0, 0, 10, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         return gkEne_CheckSideWalls(w, d, both); }, 9, -1},
      {"both sides give the caller's value", true, 0, 0, 10, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         return gkEne_CheckSideWalls(w, d, both); }, -1, -1},
      {"both sides, value 1", true, 0, 0, 10, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         // The row above expects -1, which is also the answer for one side alone; only together
         // with this row is it clear that the caller's value comes back.
         return gkEne_CheckSideWalls(w, d, both); }, 1, 1},
      {"neither side", true, 0, 0, 5, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         return gkEne_CheckSideWalls(w, d, both); }, 9, 0},
      {"sides from the body centre", false, 0, 0, 6, -3, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         // The body centre is at x -3, so a reach of 6 ends at -9, past the face at -8.
         return gkEne_CheckSideWallsAhead(w, d, both); }, 9, -1},
      {"sides from a point", true, 0, 0, 6, 0, 0,
       [](ORVEK_ENEMY_WORK* w, std::int32_t, float d, float, std::int32_t both) {
         // From x 3 a reach of 6 ends at 9, inside the +x box, but only at -3 the other way, so
         // one side answers.
         const NJS_VECTOR p{3, 0, 0};
         return gkEne_CheckSideWallsAt(w, &p, d, both); }, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceDouble d;
    walls(d, c.right_wall);
    ORVEK_ENEMY_WORK w = walls_work_of(d);
    w.ay = c.ay;
    w.aox = c.aox;
    w.aoz = c.aoz;
    EXPECT_EQ(c.probe(&w, c.a, c.d, 0, c.both), c.want);
    EXPECT_TRUE(d.all_reports().empty());
  }
}

TEST(EnemyWalls, StepTrials) {
  ServiceDouble d;
  walls(d, false);
  ORVEK_ENEMY_WORK w = walls_work_of(d);
  // The work stands off the origin while an open trial still expects 0, so out is the shift of the
  // trial point, not the distance from the work.
  w.px = 0.5f;
  w.py = 0.25f;
  w.pz = 0.75f;
  const ORVEK_ENEMY_WORK before = w;
  // At z -7.5 with radius 1 the trial reaches -8.5, 0.5 past the face at -8, and is pushed back by
  // that much. At -6.5 radius 1 ends at -7.5 and is clear, but radius 2 reaches -8.5 again. A step
  // raise shows in out.y without changing the return value.
  struct Case {
    const char* name;
    NJS_VECTOR trial;
    float raise, radius;
    std::int32_t want;
    NJS_VECTOR out;
  } const cases[] = {
      {"open floor", {0, 0, -4}, 0, 1, 0, {0, 0, 0}},
      {"only the height changes", {0, 0, -4}, 0.5f, 1, 0, {0, 0.5f, 0}},
      {"into the wall ahead", {0, 0, -7.5f}, 0, 1, 1, {0, 0, 0.5f}},
      {"clear of the wall with radius 1", {0, 0, -6.5f}, 0, 1, 0, {0, 0, 0}},
      {"the trial radius counts", {0, 0, -6.5f}, 0, 2, 1, {0, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.step_raise = c.raise;
    NJS_VECTOR out{9, 9, 9};
    EXPECT_EQ(gkEne_CheckStepWall(&w, &c.trial, &out, c.radius, 3.0f), c.want);
    EXPECT_FLOAT_EQ(out.x, c.out.x);
    EXPECT_FLOAT_EQ(out.y, c.out.y);
    EXPECT_FLOAT_EQ(out.z, c.out.z);
    EXPECT_EQ(std::memcmp(&w, &before, sizeof w), 0);
  }
  // One raise and one wall check per trial, even where no wall is hit.
  EXPECT_EQ(d.step_raises, 5);
  EXPECT_EQ(d.wall_pushes, 5);

  // Without the step raise and the wall check: a report each, nothing moves,
  // and the work is still restored.
  d.shared.floor_trigger_check = nullptr;
  d.work.work_check_walls = nullptr;
  NJS_VECTOR out{};
  const NJS_VECTOR into{0, 0, -7.5f};
  EXPECT_EQ(gkEne_CheckStepWall(&w, &into, &out, 1, 3), 0);
  EXPECT_EQ(std::memcmp(&w, &before, sizeof w), 0);
  // The raise is reported before the wall check, and to the work's table although its slot is in
  // the shared one.
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:1173 hitchk:5391 Stufenanhebung",
                                                      "zonzon:1173 hitchk gkCheckWall"}));
}

TEST(EnemyWalls, ExtendedStepTrial) {
  ServiceDouble d;
  walls(d, false);
  ORVEK_ENEMY_WORK w = walls_work_of(d);
  const NJS_VECTOR from{0, 0, 0};
  NJS_VECTOR out{};
  const NJS_VECTOR into{0, 0, -7.5f};
  // The plain trial returns 1 for this position; the extended one returns the type of the wall.
  EXPECT_EQ(gkEne_CheckStepWallType(&w, &into, &from, &out, 1, 3), 3);
  EXPECT_FLOAT_EQ(out.z, 0.5f);
  EXPECT_EQ(w.flg, 0x109u);
  const NJS_VECTOR open{0, 0, -4};
  EXPECT_EQ(gkEne_CheckStepWallType(&w, &open, &from, &out, 1, 3), 0);
  EXPECT_EQ(out.z, 0.0f);
  EXPECT_EQ(d.extended_from.size(), 2u);

  d.work.wall_in_way = nullptr;
  EXPECT_EQ(gkEne_CheckStepWallType(&w, &into, &from, &out, 1, 3), 0);
  // wall_in_way is still null, yet the list below holds no second gkCheckWallType entry: without
  // the extended check the routine never gets as far as asking for the type.
  d.work.work_move_to = nullptr;
  d.shared.floor_trigger_check = nullptr;
  EXPECT_EQ(gkEne_CheckStepWallType(&w, &into, &from, &out, 1, 3), 0);
  EXPECT_EQ(w.flg, 0x109u);
  EXPECT_EQ(d.work_reports,
            (std::vector<std::string>{"zonzon:1222 hitchk gkCheckWallType", "zonzon:1222 hitchk:5391 Stufenanhebung",
                                      "zonzon:1222 hitchk gkCheckWallEx"}));
}

// The parameters do not match the field names: kind goes into shape, key into floor, floor into
// kind and level into group1. x and z are a corner, not the centre, so the area spans x 10 to 14
// and z -5 to -3.
ORVEK_WALL floor_record(std::uint32_t flags, std::uint32_t kind, std::int32_t key, std::uint8_t floor,
                        std::uint8_t level) {
  ORVEK_WALL r{};
  r.flags = flags;
  r.shape = kind;
  r.floor = key;
  r.x = 10;
  r.z = -5;
  r.width = 4;
  r.depth = 2;
  r.kind = floor;
  r.group1 = level;
  return r;
}

TEST(EnemyWalls, FloorRecords) {
  // Edges and the level range 4 to 6 are inclusive. Each row that expects 0 breaks a single
  // condition, so a dropped check fails under its own name.
  struct Case {
    const char* name;
    ORVEK_WALL record;
    float x, z;
    std::int32_t want;
  } const cases[] = {
      {"inside", floor_record(1, 2, 7, 3, 5), 12, -4, 1},
      {"near edges", floor_record(1, 2, 7, 3, 5), 10, -5, 1},
      {"far edges", floor_record(1, 2, 7, 3, 5), 14, -3, 1},
      {"past x", floor_record(1, 2, 7, 3, 5), 14.01f, -4, 0},
      {"before z", floor_record(1, 2, 7, 3, 5), 12, -5.01f, 0},
      {"inactive", floor_record(0, 2, 7, 3, 5), 12, -4, 0},
      {"other kind", floor_record(1, 1, 7, 3, 5), 12, -4, 0},
      {"other key", floor_record(1, 2, 8, 3, 5), 12, -4, 0},
      {"other floor", floor_record(1, 2, 7, 4, 5), 12, -4, 0},
      {"level below", floor_record(1, 2, 7, 3, 3), 12, -4, 0},
      {"level at the low end", floor_record(1, 2, 7, 3, 4), 12, -4, 1},
      {"level at the high end", floor_record(1, 2, 7, 3, 6), 12, -4, 1},
      {"level above", floor_record(1, 2, 7, 3, 7), 12, -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceDouble d;
    // The zeroed record in front makes the search pass an entry that does not match before it
    // finds the one under test.
    d.floors = {floor_record(0, 0, 0, 0, 0), c.record};
    EXPECT_EQ(gkEne_CheckFloorAt(7, c.x, c.z, 3, 4, 6), c.want);
  }
  ServiceDouble d;
  d.floors = {floor_record(1, 2, 7, 3, 5)};
  d.shared.floor_cache_read = nullptr;
  EXPECT_EQ(gkEne_CheckFloorAt(7, 12, -4, 3, 4, 6), 0);
  // floor_cache_read is still missing too, but this call adds only the flr_n report: the routine
  // stops at the first service it lacks.
  d.shared.floor_cache_refresh = nullptr;
  EXPECT_EQ(gkEne_CheckFloorAt(7, 12, -4, 3, 4, 6), 0);
  EXPECT_EQ(d.shared_reports,
            (std::vector<std::string>{"zonzon:373 rom->flrp/sys->mflrp", "zonzon:373 rom->flr_n/sys->mflr_n"}));
}

}  // namespace
