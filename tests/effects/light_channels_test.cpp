// The room lights' animation channels (7 to 12) and the random offset of
// spread modes 1 to 6, 300 frames each, recomputed bit for bit by a Python
// replica of the console generator and float32 arithmetic; the random unit
// never reaches 1.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>

#include "assets/console_rand.h"
#include "effects/effect_light_channels.h"
#include "effects/effect_quad.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace {

using namespace orvek;

constexpr int kLightChannelFrames = 300;

// Printing the bit pattern as an integer keeps the text file exact: no decimal rounding, and -0
// stays distinct from +0.
std::uint32_t channel_bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The seed whose next draw is `value`: the inverse of the generator's step.
std::uint32_t seed_before(std::uint32_t value) {
  // The multiplier is odd, so it has an inverse modulo 2^32, found by Newton's iteration. An odd
  // number times itself is 1 modulo 8, so the start value is right in 3 bits, and each pass
  // doubles that: 6, 12, 24, 48. The unsigned wrap-around is the modulo.
  std::uint32_t inverse = 1103515245u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 1103515245u * inverse;
  // Undoes value = seed * 1103515245 + 12345 in reverse order. For 12345 the difference is 0, so
  // the seed is 0.
  return (value - 12345u) * inverse;
}

TEST(LightChannels, ChannelsAndOffsetsMatchThePythonReplicaBitForBit) {
  struct ChannelCase {
    std::int32_t channel, amount, flash;
    std::uint32_t seed;
  };
  const ChannelCase channels[] = {{7, 0, 37, 1}, {7, 0, 255, 1}, {8, 2, 0, 5},   {9, 7, 0, 6},  {10, 30, 0, 77},
                                  {10, 100, 0, 9}, {11, 45, 0, 123}, {11, 100, 0, 4}, {12, 8, 0, 31}, {12, 1, 0, 2}};
  struct OffsetCase {
    std::int32_t mode, step;
    std::uint32_t cursor, seed;
  };
  // Modes 7 and 0 lie outside the spread modes 1 to 6 and are recorded too, so the replica has to
  // agree on them as well.
  const OffsetCase offsets[] = {{1, 3, 0, 1}, {2, 5, 100, 1}, {3, 1, 0, 1}, {4, 9, 7, 55},
                                {5, 2, 0x7f00, 66}, {6, 20, 300, 77}, {7, 4, 0, 1}, {0, 4, 0, 1}};
  const NJS_VECTOR base{0.9f, 0.6f, 0.3f};
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "channels.txt").string();
  {
    // The inner scope closes the stream, so the whole file is on disk before the replica opens it.
    std::ofstream out(path);
    for (const ChannelCase& c : channels) {
      // Each case reseeds the shared generator, so its frames depend only on the values in its own
      // header line and not on the cases before it.
      console_srand(c.seed);
      // One state lives through all frames of a case, because the channel continues from what the
      // previous frame left in it.
      EffectLightChannel state;
      state.ax = 0x1000, state.az = 0x0800;
      NJS_VECTOR colour{}, direction{};
      out << "channel " << c.channel << ' ' << c.amount << ' ' << c.flash << ' ' << c.seed << '\n';
      for (int f = 0; f < kLightChannelFrames; ++f) {
        ASSERT_TRUE(effect_animate_channel(c.channel, c.amount, base, c.flash, state, colour, direction));
        out << channel_bits(colour.x) << ' ' << channel_bits(colour.y) << ' ' << channel_bits(colour.z) << ' '
            << channel_bits(direction.x) << ' ' << channel_bits(direction.y) << ' ' << channel_bits(direction.z)
            << ' ' << state.state << ' ' << state.counter << ' ' << state.ay << '\n';
      }
    }
    for (const OffsetCase& c : offsets) {
      console_srand(c.seed);
      std::uint32_t cursor = c.cursor;
      NJS_VECTOR colour{};
      out << "offset " << c.mode << ' ' << c.step << ' ' << c.cursor << ' ' << c.seed << '\n';
      for (int f = 0; f < kLightChannelFrames; ++f) {
        effect_random_offset(c.mode, c.step, cursor, base, colour, true);
        out << channel_bits(colour.x) << ' ' << channel_bits(colour.y) << ' ' << channel_bits(colour.z) << ' '
            << cursor << '\n';
      }
    }
  }
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/light_channels_replica.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // Ten channel cases and eight offset cases make 18. Adding a case to either table changes this
  // number.
  EXPECT_NE(run.out.find("cases 18"), std::string::npos) << run.out;
}

TEST(LightChannels, EdgesOfTheChannelsAndOffsets) {
  const NJS_VECTOR base{0.8f, 0.4f, 0.2f};
  NJS_VECTOR out{}, direction{};
  // Mode 3 at cursor 0: the sine is 0.
  std::uint32_t cursor = 0;
  effect_random_offset(3, 1, cursor, base, out, true);
  EXPECT_EQ(out.x, 0.0f);
  // Step 1 moved the cursor by 256, and the colour was taken from the cursor before that move.
  EXPECT_EQ(cursor, 256u);
  // Not enabled: out and the cursor stay as they are.
  out = {5, 5, 5};
  effect_random_offset(1, 1, cursor, base, out, false);
  EXPECT_EQ(out.x, 5.0f);
  EXPECT_EQ(cursor, 256u);
  // Channel 12 with amount 1 toggles every frame.
  EffectLightChannel blink;
  for (int f = 0; f < 6; ++f) {
    ASSERT_TRUE(effect_animate_channel(12, 1, base, 0, blink, out, direction));
    // Even frames show the full base, 0.8, and odd frames half of it, 0.4.
    EXPECT_EQ(out.x, f % 2 == 0 ? 0.8f : 0.4f) << f;
  }
  // Channel 8 with amount 2 turns one degree (182 units) back per frame.
  EffectLightChannel turn;
  for (int f = 1; f <= 3; ++f) {
    ASSERT_TRUE(effect_animate_channel(8, 2, base, 0, turn, out, direction));
    // The mask wraps the angle into 16 bits: 65536 - 182 = 65354 after the first frame, 64990
    // after the third.
    EXPECT_EQ(turn.ay, (0x10000 - 182 * f) & 0xffff);
  }
  // Three frames make about 3 degrees: the cosine, 0.9986, is still within 0.01 of 1, while the
  // sine, about 0.05, already shows in x.
  EXPECT_NEAR(direction.z, -1.0f, 0.01f);
  EXPECT_NE(direction.x, 0.0f);
  // Other channels are not animated.
  EffectLightChannel none;
  out = {};
  EXPECT_FALSE(effect_animate_channel(6, 1, base, 0, none, out, direction));
  EXPECT_FALSE(effect_animate_channel(13, 1, base, 0, none, out, direction));
  EXPECT_EQ(out.x, 0.0f);
}

TEST(LightChannels, TheRandomUnitStaysBelowOneNextToTwoToThe31) {
  // Floats just below 2^31 are 128 apart. 2^31 - 1 rounds up to 2^31, and so does the tie at 2^31
  // - 64, so a plain division would give 1.0. 2^31 - 65 is the largest draw that rounds down, to
  // 2^31 - 128.
  for (std::uint32_t value : {0x7fffffffu, 0x80000000u - 64u, 0x80000000u - 65u}) {
    console_srand(seed_before(value));
    const std::uint32_t before = console_seed;
    ASSERT_EQ(static_cast<std::uint32_t>(console_rand()), value);
    // The check above used up the draw, so the seed is put back and the unit below is made from
    // the same value.
    console_srand(before);
    const float r = original_rand_unit();
    EXPECT_LT(r, 1.0f) << value;
    // Scaling must not round up to the limit either: the largest float below 1 times 200 is about
    // 199.99998, which truncates to 199.
    EXPECT_LT(static_cast<std::int32_t>(200.0f * r), 200) << value;
  }
  console_srand(seed_before(0x80000000u - 65u));
  EXPECT_EQ(original_rand_unit(), static_cast<float>(0x80000000u - 65u) / 2147483648.0f);
  console_srand(seed_before(12345u));
  EXPECT_EQ(original_rand_unit(), 12345.0f / 2147483648.0f);
  // The seed is global to the process, so it is set to a fixed value again for whatever runs next.
  console_srand(1);
}

}  // namespace
