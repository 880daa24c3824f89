/*
 * Pins down the numeric helpers: angles with 65536 units to a turn, the console random sequence
 * and the saturating casts. The angle tests share the global sine_table, which their fixture fills
 * before each test, because the lookups read from it. Results are often compared by bits, since
 * rounding and the sign of zero are part of what is expected.
 */
#include "assets/angles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "assets/console_rand.h"
#include "assets/saturate.h"

namespace {

using namespace orvek;

// An ordinary float comparison treats 0.0 and -0.0 as equal; comparing bits tells them apart.
std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

class Angles : public ::testing::Test {
 protected:
  void SetUp() override { init_sine_table(); }
};

TEST_F(Angles, StepIsTheFloatNearestOneUnit) {
  // One unit is 2 * pi / 65536. The float 2 * pi has the bits 0x40C90FDB, and dividing by 2^16
  // lowers only the exponent, giving 0x38C90FDB.
  EXPECT_EQ(bits_of(kAngleUnitRadians), 0x38C90FDBu);
  // The expected factor lies slightly above 65536 / (2 * pi), about 10430.378, so computing it by
  // that division would fail here.
  EXPECT_EQ(bits_of(kRadiansToAngle), bits_of(10430.381f));
}

TEST_F(Angles, TableEntries) {
  EXPECT_EQ(bits_of(sine_table[0]), 0u);
  EXPECT_EQ(sine_table[1], std::sin(kAngleUnitRadians));
  EXPECT_EQ(sine_table[8192], 0.70710677f);
  // The last entry is one unit short of a quarter turn, where the sine differs from 1 by about
  // 5e-9, too little for a float to hold.
  EXPECT_EQ(sine_table[16383], 1.0f);
  float before[kSineTableSize];
  std::copy(std::begin(sine_table), std::end(sine_table), before);
  init_sine_table();
  EXPECT_TRUE(std::equal(std::begin(sine_table), std::end(sine_table), before));
}

TEST_F(Angles, SineAndCosineLookups) {
  struct Case {
    Angle angle;
    float sine;
    float cosine;
  };
  const float t1 = sine_table[1];
  // In the first quarter the cosine reads the table backwards, at 16383 - angle: angle 1 reads
  // entry 16382 and 8192 reads 8191. The other quarters mirror or negate the same entries, which
  // is where the negative zeros come from.
  const Case cases[] = {
      {0, 0.0f, 1.0f},          {1, t1, sine_table[16382]},     {8192, 0.70710677f, sine_table[8191]},
      {16384, 1.0f, -0.0f},     {0x8000, -0.0f, -1.0f},         {0xC000, -1.0f, 0.0f},
      // The table has no entry for an exact quarter turn, so one unit past it
      // reads one entry lower and one unit before a full turn reads -table[0].
      {0x4001, sine_table[16382], -t1}, {-1, -0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // Only the low 16 bits of an angle may matter. For example, -1 plus 0x10000 leaves 0xFFFF,
    // which must give the same results as -1.
    for (Angle high : {0, 0x10000, 0x7fff0000}) {
      const Angle a = static_cast<Angle>(static_cast<std::uint32_t>(c.angle) + static_cast<std::uint32_t>(high));
      EXPECT_EQ(bits_of(angle_sin(a)), bits_of(c.sine)) << "sin " << a;
      EXPECT_EQ(bits_of(angle_cos(a)), bits_of(c.cosine)) << "cos " << a;
      float s, co;
      angle_sincos(a, s, co);
      EXPECT_EQ(bits_of(s), bits_of(c.sine));
      EXPECT_EQ(bits_of(co), bits_of(c.cosine));
    }
  }
}

TEST_F(Angles, ArcSine) {
  struct Case {
    float x;
    std::int32_t units;
  };
  // One half is a twelfth of a turn: 65536 / 12 = 5461.33, giving 5461, with the negative side
  // symmetric. Input outside -1 to 1 gives 0, not a clamped quarter turn.
  const Case cases[] = {{0.5f, 5461}, {1.0f, 16384}, {-1.0f, -16384}, {0.0f, 0}, {-0.5f, -5461},
                        {2.0f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(angle_asin(c.x), c.units) << c.x;
}

TEST_F(Angles, Scalars) {
  const float max = std::numeric_limits<float>::max();
  // Zero gives the largest finite float instead of infinity and keeps its sign. Negative input is
  // taken by magnitude, so -4 gives 1 / 2.
  EXPECT_EQ(bits_of(inverse_sqrt(0.0f)), bits_of(max));
  EXPECT_EQ(bits_of(inverse_sqrt(-0.0f)), bits_of(-max));
  EXPECT_EQ(inverse_sqrt(-4.0f), 0.5f);
  EXPECT_EQ(inverse_sqrt(4.0f), 0.5f);
  EXPECT_TRUE(std::isnan(inverse_sqrt(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(safe_sqrt(-9.0f), 3.0f);
  EXPECT_EQ(float_fract(2.25f), 0.25f);
  // The fraction is measured from the next lower whole number: -0.25 - (-1) = 0.75, so it is not
  // negative here.
  EXPECT_EQ(float_fract(-0.25f), 0.75f);
}

TEST(ConsoleRand, FirstValuesFromSeedOne) {
  console_srand(1);
  // From seed 1 the first step is 1 * 1103515245 + 12345 = 1103527590. Reseeding must restart the
  // sequence exactly.
  EXPECT_EQ(console_rand(), 1103527590);
  EXPECT_EQ(console_rand(), 377401575);
  EXPECT_EQ(console_rand(), 662824084);
  console_srand(1);
  EXPECT_EQ(console_rand(), 1103527590);
}

TEST(Saturate, EveryWidth) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(saturate_cast<std::int32_t>(nan), 0);
  EXPECT_EQ(saturate_cast<std::int32_t>(inf), INT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(saturate_cast<std::int32_t>(3e9f), INT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(saturate_cast<std::int32_t>(-2.9f), -2);
  EXPECT_EQ(saturate_cast<std::int32_t>(2.9f), 2);
  // This is the largest float below 2^31, so it must convert exactly and not be caught by the
  // clamp.
  EXPECT_EQ(saturate_cast<std::int32_t>(2147483520.0f), 2147483520);
  EXPECT_EQ(saturate_cast<std::int16_t>(40000.0f), INT16_MAX);
  EXPECT_EQ(saturate_cast<std::int16_t>(-32768.9f), INT16_MIN);
  EXPECT_EQ(saturate_cast<std::int16_t>(-32767.9f), -32767);
  EXPECT_EQ(saturate_cast<std::int8_t>(-1000.0), INT8_MIN);
  EXPECT_EQ(saturate_cast<std::uint8_t>(255.9f), 255);
  EXPECT_EQ(saturate_cast<std::uint8_t>(256.0f), 255);
  EXPECT_EQ(saturate_cast<std::uint8_t>(-0.5f), 0);
  EXPECT_EQ(saturate_cast<std::uint16_t>(-5.0f), 0);
  EXPECT_EQ(saturate_cast<std::uint32_t>(4294967040.0f), 4294967040u);
  EXPECT_EQ(saturate_cast<std::uint32_t>(4294967296.0f), UINT32_MAX);
  EXPECT_EQ(saturate_cast<std::int64_t>(1e19f), INT64_MAX);
  EXPECT_EQ(saturate_cast<std::int64_t>(-1e19), INT64_MIN);
  EXPECT_EQ(saturate_cast<std::uint64_t>(1e20), UINT64_MAX);
  EXPECT_EQ(saturate_cast<std::uint64_t>(nan), 0u);
  // Unlike the casts above, this one wraps at 16 bits: 65537.5 drops its fraction to 65537, whose
  // low 16 bits are 1, and 32768 becomes -32768.
  EXPECT_EQ(saturate_to_angle16(32768.0f), -32768);
  EXPECT_EQ(saturate_to_angle16(65537.5), 1);
  EXPECT_EQ(saturate_to_angle16(nan), 0);
}

}  // namespace
