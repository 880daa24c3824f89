/*
 * Runs the wandering enemy with id 8 on a rig whose random draws, walls, service table and report
 * list the tests control. Most tests take a work through its init, write its mode bytes and
 * counters by hand, then tick it and compare the goals and counters it leaves behind. State 0
 * cruises, state 1 bursts and state 2 turns, with mode3 at 0 standing for a state's entry. The
 * rest call the ball push directly, or take services away and expect a report while movement goes
 * on.
 */
#include "enemies/en08.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assets/angles.h"
#include "en07_rig.h"
#include "enemies/family_work.h"

namespace {

using enemy_test::En07Rig;
using orvek::NJS_VECTOR;

// Draws run from 0 to 0x7FFFFFFF, so this is their midpoint, which a symmetric spread must map to
// 0.
constexpr std::int32_t kEn08Half = 0x40000000;
constexpr std::int32_t kEn08Top = 0x7FFFFFFF;

float en08_goal_height(ORVEK_ENEMY_WORK* w) { return family_work::word_float(w->family_144[1]); }

// A en08_wanderer 10 above the floor, far under the ceiling, through its init.
ORVEK_ENEMY_WORK* en08_wanderer(En07Rig& r) {
  r.ceiling = 0;
  r.w->id = 8;
  r.w->py = 10.0f;
  r.tick();
  return r.w;
}

// Ticks until the state changes; the ticks it took.
int en08_ticks_in_state(En07Rig& r) {
  const std::uint8_t state = r.w->mode2;
  // The cap of 1000 ends the loop if the state never changes, so the caller's comparison fails
  // instead of hanging.
  int n = 0;
  while (r.w->mode2 == state && n < 1000) r.tick(), ++n;
  return n;
}

TEST(En08RandAngle, SpansPlusMinusTheDegreesInAngleUnits) {
  struct Case {
    std::int32_t degrees, random, angle;
  };
  // A full turn is 65536 units, so 3 degrees is 546.1 and 10 degrees 1820.4, both cut to whole
  // units. The top draw gives 1819, not 1820: the upper end of the spread is exclusive.
  for (const Case& c : {Case{3, 0, -546}, Case{10, 0, -1820}, Case{3, kEn08Half, 0}, Case{10, kEn08Half, 0},
                        Case{10, kEn08Top, 1819}}) {
    SCOPED_TRACE(c.degrees * 100 + c.random % 7);
    En07Rig r;
    r.d.randoms = {c.random};
    EXPECT_EQ(gkEne08_RandAngle(r.w, c.degrees), c.angle);
  }
}

TEST(En08States, CruiseBurstAndTurnLastTheirTicks) {
  struct Case {
    std::int32_t random;
    int cruise, burst;
  };
  // The cruise lasts ct0 + 1 (120 to 300), the burst ct0 + 2 (92 to 151).
  for (const Case& c : {Case{0, 121, 92}, Case{kEn08Top, 300, 151}}) {
    SCOPED_TRACE(c.random);
    En07Rig r;
    en08_wanderer(r);
    // Every queued draw has the same value, so the length does not depend on which draw sets it.
    // The queue is filled again before the next state because ticks use it up.
    r.d.randoms.assign(8, c.random);
    EXPECT_EQ(en08_ticks_in_state(r), c.cruise);
    r.d.randoms.assign(8, c.random);
    EXPECT_EQ(en08_ticks_in_state(r), c.burst);
    EXPECT_EQ(r.w->mode2, 0);
  }
  En07Rig r;
  en08_wanderer(r);
  r.w->mode2 = 2;
  // With mode3 at 0 the turn begins at its entry step, which the 31 ticks include.
  r.w->mode3 = 0;
  EXPECT_EQ(en08_ticks_in_state(r), 31);
  EXPECT_EQ(r.w->mode2, 1) << "a burst follows every turn";
}

TEST(En08States, WithoutARandomServiceEveryDrawIsZero) {
  En07Rig r;
  r.d.work.random = nullptr;
  en08_wanderer(r);
  EXPECT_EQ(r.w->ct1, -1);
  r.w->ay = 1000;
  r.tick();  // the cruise's entry
  EXPECT_EQ(r.w->ct0, 119);
  // A draw of 0 is the low end of the spread: 3 degrees below the heading here, 10 degrees in the
  // burst. The height goals likewise land 1 and 3 below the work.
  EXPECT_EQ(family_work::dir_ay(*r.w), 1000 - 546);
  EXPECT_FLOAT_EQ(en08_goal_height(r.w), 9.0f);
  r.w->mode2 = 1, r.w->mode3 = 0;
  // Height and heading are saved first because the burst's goals are relative to them and the tick
  // moves both.
  const float y = r.w->py;
  const std::int32_t before = r.w->ay;
  r.tick();
  EXPECT_FLOAT_EQ(r.w->spd, std::max(0.2f * 0.96f, 0.01f));
  EXPECT_EQ(family_work::dir_ay(*r.w), before - 1820);
  EXPECT_FLOAT_EQ(en08_goal_height(r.w), y - 3.0f);
  // With ct1 at -1 the stored offset of 300 changes sign before the heading is added. The state
  // function is called directly so that no other step of a tick alters the result.
  r.w->mode2 = 2, r.w->mode3 = 0, r.w->ct1 = -1;
  family_work::dir_ay(*r.w) = 300;
  const std::int32_t ay = r.w->ay;
  gkEne08_MV02(r.w);
  EXPECT_EQ(family_work::dir_ay(*r.w), -300 + ay);
  EXPECT_TRUE(r.said("rand"));
}

TEST(En08States, TheCruiseEasesItsHeightTwiceATickAndPitchesWithIt) {
  En07Rig r;
  en08_wanderer(r);
  r.d.randoms = {0, 0, 0, kEn08Top};  // ct0, the side, the heading, then the height goal near py + 1
  r.tick();
  const float goal = en08_goal_height(r.w);
  const float y0 = 10.0f;
  // With a goal near 11 the first easing step goes from 10 to about 10.01 and the second adds
  // about 0.0099, giving 10.0199.
  const float p = y0 + (goal - y0) / 100.0f;
  const float d = (goal - p) / 100.0f;
  EXPECT_FLOAT_EQ(r.w->py, p + d);
  // Only the second step sets the pitch. 10430.381 turns radians into angle units, so
  // atan2(0.0099, 0.1) is about 1029, and ax covers a sixteenth of that, 64, in this tick.
  EXPECT_EQ(family_work::dir_ax(*r.w), static_cast<std::int32_t>(std::atan2(d, 0.1f) * 10430.381f));
  EXPECT_EQ(r.w->ax, family_work::dir_ax(*r.w) / 16);
}

TEST(En08Walls, AWallTwentyAheadBendsTheGoalAndALineHitSevenAheadTurns) {
  En07Rig r;
  en08_wanderer(r);
  r.w->ay = 0;
  r.w->mode3 = 1;
  r.w->ct0 = 50;
  r.w->ct1 = 1;
  family_work::dir_ay(*r.w) = 0;
  // At heading 0 the work looks along -z, so the point 20 ahead, z = -20, lies within this box,
  // which spans -22 to -19.
  r.d.walls.push_back({{-5, 0, -22}, {5, 100, -19}});
  r.tick();
  EXPECT_EQ(family_work::dir_ay(*r.w), 91) << "half a degree to the side of ct1";
  EXPECT_EQ(r.w->mode2, 0);
  // A wall whose normal, in the body frame, points back and to the left.
  r.d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR* to, NJS_VECTOR* n, std::uint32_t,
                                     std::int32_t, ORVEK_WALL*, std::int32_t*) -> std::int32_t {
    // Lines that end at another height miss, so only a level line reports the wall. The slot is a
    // plain function pointer, hence the work is reached through the static rig.
    if (to->y != En07Rig::rig().w->py) return 0;
    *n = {-3.0f, 0, 4.0f};
    return 1;
  };
  r.tick();
  EXPECT_EQ(r.w->mode2, 2);
  EXPECT_EQ(r.w->mode3, 0);
  EXPECT_EQ(r.w->ct1, 1) << "the normal's x is negative";
  // The normal (-3, 0, 4) has length 5, so its unit z is 0.8 and the expected turn about 9672
  // units.
  const float nz = 4.0f / 5.0f;
  EXPECT_NEAR(family_work::dir_ay(*r.w), static_cast<std::int32_t>(std::asin(nz) * 10430.381f), 40);
}

TEST(En08Ball, TheLastOverlappingWorkDecidesAndMarksItsNeighbour) {
  En07Rig r;
  r.w->id = 8;
  r.w->flg = 0x9;
  r.w->car = 3.0f;
  ORVEK_ENEMY_WORK* a = r.add_work(8);
  ORVEK_ENEMY_WORK* b = r.add_work(8);
  a->flg = b->flg = 0x9;
  a->car = b->car = 3.0f;
  // Both neighbours overlap the work at 0, since the radii add up to 6. Solving a alone gives 4 -
  // 6 = -2, which is b's centre; the expected 4 therefore also shows that b's push starts from the
  // old position.
  a->px = 4.0f;
  b->px = -2.0f;
  gkEne_CheckEnemiesBall(r.w);
  EXPECT_FLOAT_EQ(r.w->px, 4.0f) << "pushed out from b alone: 6 from it on the line from b";
  EXPECT_EQ(a->stflg & 0x2u, 0x2u);
  EXPECT_EQ(b->stflg & 0x2u, 0x2u);
}

TEST(En08Ball, ASkippingWorkStaysCoincidentCentresStayAndFlagsMatter) {
  struct Case {
    std::uint32_t own_flg2, other_flg;
    float other_x, expected_x;
  };
  // In turn: the work's own skip bit, equal centres, a neighbour lacking 0x8, one lacking 0x1, and
  // a full match that pushes to 1 - 6 = -5.
  for (const Case& c : {Case{0x1, 0x9, 1.0f, 0.0f}, Case{0, 0x9, 0.0f, 0.0f}, Case{0, 0x1, 1.0f, 0.0f},
                        Case{0, 0x8, 1.0f, 0.0f}, Case{0, 0x9, 1.0f, -5.0f}}) {
    SCOPED_TRACE(c.other_x * 100 + c.other_flg);
    En07Rig r;
    r.w->id = 8;
    r.w->flg2 = c.own_flg2;
    r.w->car = 3.0f;
    ORVEK_ENEMY_WORK* o = r.add_work(8);
    o->flg = c.other_flg;
    o->car = 3.0f;
    o->px = c.other_x;
    gkEne_CheckEnemiesBall(r.w);
    EXPECT_FLOAT_EQ(r.w->px, c.expected_x);
    // Equal centres give no direction, and dividing by their zero distance would yield NaN.
    EXPECT_FALSE(std::isnan(r.w->py));
  }
}

TEST(En08MissingSlots, EachTextOnceAndTheWorkStillMoves) {
  struct Case {
    std::size_t slot;
    const char* text;
  };
  for (const Case& c : {Case{1, "rand"}, Case{2, "gkCheckWallType"}, Case{5, "gkCollisionCheckLine"},
                        Case{23, "gkSetMotion"}, Case{14, "gkEne03_Collision(en03.c:5220)"},
                        Case{24, "gkCalcModel"}, Case{33, "gkEne_CheckEnemiesBall:ene"}}) {
    SCOPED_TRACE(c.text);
    En07Rig r;
    // The service record is indexed as an array of pointers, so the slot numbers above depend on
    // the order of its members.
    reinterpret_cast<void**>(&r.d.work)[c.slot] = nullptr;
    en08_wanderer(r);
    // The longest cruise is 300 ticks, so 400 also reach the burst.
    for (int i = 0; i < 400; ++i) r.tick();
    EXPECT_TRUE(r.said(c.text));
    EXPECT_GT(std::hypot(r.w->px, r.w->pz), 0.0f);
  }
  En07Rig r;
  en08_wanderer(r);
  // Neither mode0 6 nor, below, mode2 3 has a handler; each is reported under its dispatcher's
  // name.
  r.w->mode0 = 6;
  r.tick();
  r.w->mode0 = 1, r.w->mode2 = 3;
  r.tick();
  r.w->mode0 = 5;
  r.d.work.gkEne_Event = nullptr;
  r.tick();
  EXPECT_TRUE(r.said("gkEne08_Mode0"));
  EXPECT_TRUE(r.said("gkEne08_MoveMode2"));
  EXPECT_TRUE(r.said("gkEne_Event(subpl_mv01_tbl)"));
  // Without services it moves but starts no motion, collision or model.
  En07Rig bare;
  bare.w->id = 8;
  bare.w->svc = nullptr;
  for (int i = 0; i < 200; ++i) gkEne08(bare.w);
  EXPECT_GT(std::hypot(bare.w->px, bare.w->pz), 0.0f);
  EXPECT_FLOAT_EQ(bare.w->wall_r, 5.0f);
  EXPECT_TRUE(bare.d.motions.empty());
  EXPECT_TRUE(bare.d.models.empty());
}

}  // namespace
