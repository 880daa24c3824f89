/*
 * These tests check the blend formula against worked pixels, then the four-lane version against
 * the one-pixel version bit for bit. They go on to the mode calls, which change one half of a
 * source and destination pair at a time and keep the pair, the current ALPHA value and a list of
 * refused pairs in shared state. The last tests cover the two stateless lookups, by explicit pair
 * and by chunk index, which report a bad argument by throwing instead of recording it. Tests that
 * change the shared state start from reset_blend_state, because a value left by an earlier test
 * would change their results.
 */
#include "render/chunk_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>
#include "fixtures/expect.h"
#include "render/blend_lanes.h"

namespace orvek {
namespace {

using fixtures::error_of;

// The mode calls are free functions on shared state, so the reset runs on both sides of each test:
// before, to start from a known pair, and after, so that tests outside this fixture don't inherit
// a changed one.
class BlendState : public ::testing::Test {
 protected:
  void SetUp() override { reset_blend_state(); }
  void TearDown() override { reset_blend_state(); }
};

// ---- the per-pixel formula -------------------------------------------------

struct PixelCase {
  const char* name;
  // The low byte holds four two-bit selectors, A in bits 0 to 1, then B, C and D, and FIX starts
  // at bit 32. 0x44 is A=0, B=1, C=0, D=1, which reads as (Cs - Cd) * As + Cd.
  std::uint64_t alpha;
  std::uint32_t source;
  std::uint32_t destination;
  // Used twice: clamped to 0 to 1 as the factor when C is 0, and written as the result's top byte
  // whatever the selectors are. The destination alpha row shows the second use: its factor comes
  // from the destination, yet the result's alpha is 0.
  float source_alpha;
  std::uint32_t expected;
};

TEST(BlendGs, PerPixelFormula) {
  const PixelCase cases[] = {
      // (Cs - Cd) * As + Cd: 100 + 0.5 * 100 + 0.5 = 150.5, truncated.
      {"alpha blend half", 0x44, 0x00c80000, 0x00640000, 0.5f, 0x80u << 24 | 150u << 16},
      // alpha byte: 0.5 * 255 + 0.5 = 128.0 -> 128
      {"alpha blend all channels", 0x44, 0x00c8c8c8, 0x00646464, 0.5f, 0x80969696u},
      {"source alpha above one", 0x44, 0x00102030, 0x00ffffff, 1.5f, 0xff102030u},
      {"negative source alpha", 0x44, 0x00102030, 0x00405060, -0.25f, 0x00405060u},
      {"NaN source alpha counts as zero", 0x44, 0x00102030, 0x00405060, std::numeric_limits<float>::quiet_NaN(), 0x00405060u},
      // C = 2 with FIX 128: factor 1 whatever the alphas -> Cs + Cd, clamped.
      {"fixed factor one adds", 0x8000000068ull, 0x00102030, 0x00203040, 0.0f, 0x00305070u},
      {"sum above 255 clamps", 0x8000000068ull, 0x00f0f0f0, 0x00202020, 1.0f, 0xffffffffu},
      // FIX 0: factor 0, D (Cd) passes through.
      {"fixed factor zero keeps D", 0x0000000068ull, 0x00f0f0f0, 0x00123456, 1.0f, 0xff123456u},
      // (0 - Cd) * 16/128 + Cs: 0x10 - 0.125 * 0x80 = 0 -> 0, never wraps.
      {"darken by sixteenth", 0x1000000026ull, 0x00101010, 0x00808080, 1.0f, 0xff000000u | 0x000000u},
      // A < B with D = 0: (Cs - Cd) * 1 + 0 goes negative -> 0.
      {"negative intermediate clamps to zero", 0x84, 0x00101010, 0x00202020, 1.0f, 0xff000000u},
      // C = 1: destination alpha byte / 255.
      {"destination alpha factor", 0x54, 0x000000ff, 0xff000000u, 0.0f, 0x000000ffu},
      // ALPHA 0: A = Cs, B = Cs, D = Cs -> source colour.
      {"plain source", 0, 0x00abcdef, 0x00123456, 1.0f, 0xffabcdefu},
      // ALPHA 1: (Cd - Cs) * As + Cs.
      {"reverse blend", 1, 0x00000064, 0x000000c8, 0.25f, (64u << 24) | 125u},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
  // which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(blend_gs(c.alpha, c.source, c.destination, c.source_alpha), c.expected) << c.name;
  }
}

TEST(BlendGs, RedChannelOfHalfBlend) {
  std::uint32_t out = blend_gs(0x44, 200u << 16, 100u << 16, 0.5f);
  EXPECT_EQ((out >> 16) & 0xff, 150u);
}

// ---- njColorBlendingMode -----------------------------------------------------

// Four pixels at once give blend_gs's bits lane by lane: every selector of
// A, B, C and D (the values in use among them), fixed factors 0 to 255,
// and source alphas in range, beyond it, negative and NaN.
TEST(BlendGs, FourPixelsAtOnceMatchOneByOne) {
  // The fixed seed repeats the same integer draws on each run, so a mismatch can be reproduced.
  std::mt19937 random(114);
  // 0.4999f sits just under a rounding step: 0.4999 * 255 + 0.5 is about 127.97 and truncates to
  // 127, where 0.5 gives 128.
  const float odd[] = {0.0f, 1.0f, 1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 0.4999f};
  // Four selectors of two bits make 256 combinations; with 16 rounds of four lanes that is 16384
  // pixels.
  for (std::uint64_t selectors = 0; selectors < 256; ++selectors) {
    for (int round = 0; round < 16; ++round) {
      // The widening to 64 bits has to come before the shift, since shifting a 32-bit value by 32
      // is undefined.
      const std::uint64_t alpha = selectors | std::uint64_t(random() & 0xFF) << 32;
      // The aligned SSE loads and stores below need 16-byte addresses and may fault without them.
      alignas(16) std::uint32_t source[4], destination[4], got[4];
      alignas(16) float k[4];
      for (int lane = 0; lane < 4; ++lane) {
        source[lane] = static_cast<std::uint32_t>(random());
        destination[lane] = static_cast<std::uint32_t>(random());
        // About one lane in three takes a value from the odd list, so ordinary and extreme factors
        // meet in the same vector and a lane that disturbs its neighbour would show.
        k[lane] = random() % 3 == 0 ? odd[random() % 6] : std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
      }
      // The four lanes share one ALPHA value; the colours and the factor differ from lane to lane.
      const __m128i lanes = blend_gs_lanes(alpha, _mm_load_si128(reinterpret_cast<const __m128i*>(source)),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(destination)),
                                           _mm_load_ps(k));
      _mm_store_si128(reinterpret_cast<__m128i*>(got), lanes);
      for (int lane = 0; lane < 4; ++lane)
        ASSERT_EQ(got[lane], blend_gs(alpha, source[lane], destination[lane], k[lane]))
            << std::hex << "alpha 0x" << alpha << " source 0x" << source[lane] << " destination 0x"
            << destination[lane] << " k " << k[lane];
    }
  }
}

TEST_F(BlendState, StartsWithAlphaBlend) {
  const GsBlendState& s = gs_blend_state();
  // Slot 0 is the source mode, slot 1 the destination mode and slot 2 the target of the latest
  // call. The starting pair is therefore 8/6, whose ALPHA is 0x44.
  EXPECT_EQ(s.Ps2_nj_save_current.mode_bk[0], 8);
  EXPECT_EQ(s.Ps2_nj_save_current.mode_bk[1], 6);
  EXPECT_EQ(s.Ps2_nj_save_current.mode_bk[2], 1);
  EXPECT_EQ(s.current_pair[0], 8);
  EXPECT_EQ(s.current_pair[1], 6);
  EXPECT_EQ(current_gs_alpha(), 0x44u);
  EXPECT_TRUE(s.unavailable.empty());
}

// A mode below two picks its ALPHA without the pair table: 0 gives 1, while 1 and negative modes
// give 0x44. The other half of the pair plays no part.
TEST_F(BlendState, ModesBelowTwoChooseFixedBlends) {
  struct Case {
    std::int32_t target, mode;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 0, 1},     // source 0 with destination 6 still gives 1
      {1, 1, 0x44},  // destination 1
      {1, 0, 1},
      {0, -5, 0x44},  // a negative mode gives 0x44
      {0, 1, 0x44},
  };
  for (const auto& c : cases) {
    // Without the reset the rows would build on each other: the second row would run with the
    // source 0 left by the first and test 0/1 instead of 8/1.
    reset_blend_state();
    njColorBlendingMode(c.target, c.mode);
    EXPECT_EQ(current_gs_alpha(), c.expected) << c.target << " " << c.mode;
    EXPECT_EQ(gs_blend_state().Ps2_nj_save_current.mode_bk[2], c.target);
    EXPECT_TRUE(gs_blend_state().unavailable.empty());
  }
}

TEST_F(BlendState, PairWithLowMemberChangesNothingElse) {
  njColorBlendingMode(0, 0);  // ALPHA 1, pair 0/6
  // Mode 10 is not low itself, but the source is still 0, so the pair is not looked up: ALPHA
  // stays at 1 and nothing is recorded as unavailable.
  njColorBlendingMode(1, 10);  // pair 0/10: a member below 2
  EXPECT_EQ(current_gs_alpha(), 1u);
  EXPECT_EQ(gs_blend_state().current_pair[1], 10);
  EXPECT_TRUE(gs_blend_state().unavailable.empty());
}

TEST_F(BlendState, TablePairsBecomeCurrent) {
  // Each call replaces one half, so the pair passes through 2/6 before it reaches 2/7. The checks
  // look at ALPHA after both halves are set.
  njColorBlendingMode(0, 2);
  njColorBlendingMode(1, 7);
  EXPECT_EQ(current_gs_alpha(), 0x8000000068ull);
  njColorBlendingMode(0, 11);
  njColorBlendingMode(1, 11);
  EXPECT_EQ(current_gs_alpha(), 0u);
  njColorBlendingMode(0, 8);
  njColorBlendingMode(1, 10);
  // 0x48 is A=0, B=2, C=0, D=1, which adds Cs * As to the destination.
  EXPECT_EQ(current_gs_alpha(), 0x48u);
}

TEST_F(BlendState, UnsupportedPairsAreRecordedOnce) {
  njColorBlendingMode(0, 12);  // row 12 has no values
  EXPECT_EQ(current_gs_alpha(), 0x44u);
  EXPECT_EQ(gs_blend_state().unavailable, std::vector<std::string>{"12/6"});
  // Setting the same mode again meets the same refused pair, and the list must not grow.
  njColorBlendingMode(0, 12);
  EXPECT_EQ(gs_blend_state().unavailable, std::vector<std::string>{"12/6"});
  njColorBlendingMode(0, 13);  // outside the table: recorded without a lookup
  EXPECT_EQ(gs_blend_state().unavailable, (std::vector<std::string>{"12/6", "13/6"}));
  // The source is still 13 from the call before, so the new entry is 13/40. Entries name the whole
  // pair, not the half that changed.
  njColorBlendingMode(1, 40);
  EXPECT_EQ(gs_blend_state().unavailable, (std::vector<std::string>{"12/6", "13/6", "13/40"}));
  EXPECT_EQ(current_gs_alpha(), 0x44u);
  // The pair follows the calls even when it is refused; ALPHA alone stays behind.
  EXPECT_EQ(gs_blend_state().current_pair[0], 13);
  EXPECT_EQ(gs_blend_state().current_pair[1], 40);
}

TEST_F(BlendState, UnsupportedPairKeepsTheLastSupportedValue) {
  njColorBlendingMode(1, 10);  // 8/10
  // ASSERT, because the check below means something only once ALPHA has left its starting 0x44.
  ASSERT_EQ(current_gs_alpha(), 0x48u);
  njColorBlendingMode(1, 9);  // 8/9 has none
  EXPECT_EQ(current_gs_alpha(), 0x48u);
}

TEST_F(BlendState, BadTargetThrowsAndLeavesState) {
  // Target 2 is a real slot of mode_bk, but it stores the latest target and can't be set as a
  // mode, so it is refused like -1 and 3.
  for (std::int32_t target : {-1, 2, 3}) {
    EXPECT_EQ(error_of([&] { njColorBlendingMode(target, 8); }),
              "njColorBlendingMode target outside Ps2_nj_save_current.mode_bk");
  }
  // Slot 2 still holds 1, so the range check comes before any write.
  EXPECT_EQ(gs_blend_state().Ps2_nj_save_current.mode_bk[2], 1);
  EXPECT_EQ(current_gs_alpha(), 0x44u);
}

// ---- explicit pairs and chunk pairs --------------------------------------------

TEST(GsAlphaForPair, TableAndRefusals) {
  EXPECT_EQ(gs_alpha_for_pair(5, 11), 0x1000000026ull);
  EXPECT_EQ(gs_alpha_for_pair(9, 6), 0x44u);
  EXPECT_EQ(gs_alpha_for_pair(11, 3), 0x46u);
  // Unlike the mode call, this lookup gives low modes no fixed value: 1/6 and 8/1 throw like the
  // pairs outside the table.
  for (auto [s, d] : {std::pair{1, 6}, std::pair{8, 1}, std::pair{12, 6}, std::pair{13, 6}, std::pair{8, 12},
                      std::pair{8, 9}, std::pair{-3, 6}}) {
    // The init-captures copy the structured bindings, which a lambda can't capture by name before
    // C++20.
    EXPECT_EQ(error_of([s = s, d = d] { gs_alpha_for_pair(s, d); }), "njColorBlendingMode pair without an ALPHA register")
        << s << "/" << d;
  }
}

TEST(ChunkBlend, EveryIndexPair) {
  // The two index tables differ at index 2 (3 against 9) and index 3 (5 against 7), so source and
  // destination can't share one.
  const std::int32_t sources[8] = {11, 10, 3, 5, 8, 6, 2, 4};
  const std::int32_t destinations[8] = {11, 10, 9, 7, 8, 6, 2, 4};
  struct Supported {
    std::uint32_t s, d;
    std::uint64_t alpha;
  };
  // Index 4 as source is mode 8 and index 5 as destination is mode 6, so {4, 5} is pair 8/6 with
  // ALPHA 0x44.
  const Supported supported[] = {{0, 0, 0},    {0, 1, 0x46}, {0, 5, 0x46},
                                 {3, 0, 0x1000000026ull}, {4, 1, 0x48}, {4, 5, 0x44},
                                 {6, 3, 0x8000000068ull}};
  int supported_count = 0;
  for (std::uint32_t s = 0; s < 8; ++s) {
    for (std::uint32_t d = 0; d < 8; ++d) {
      // Each of the 64 index pairs translates to modes; the refusal comes later, when the ALPHA
      // value is asked for.
      BlendModePair pair = chunk_blend_pair(s, d);
      EXPECT_EQ(pair.source, sources[s]);
      EXPECT_EQ(pair.destination, destinations[d]);
      const Supported* hit = nullptr;
      for (const auto& entry : supported)
        if (entry.s == s && entry.d == d) hit = &entry;
      if (hit) {
        ++supported_count;
        EXPECT_EQ(chunk_blend_alpha(s, d), hit->alpha) << s << "," << d;
      } else {
        EXPECT_EQ(error_of([&] { chunk_blend_alpha(s, d); }), "unsupported original Ninja chunk blend pair")
            << s << "," << d;
      }
    }
  }
  // Proves that each row of the supported list was met in the loops, so a mistyped index can't
  // drop out unnoticed.
  EXPECT_EQ(supported_count, 7);
}

TEST(ChunkBlend, IndexOutsideTable) {
  EXPECT_EQ(error_of([] { chunk_blend_pair(8, 0); }), "chunk blend index outside Ninja table");
  EXPECT_EQ(error_of([] { chunk_blend_pair(0, 8); }), "chunk blend index outside Ninja table");
  EXPECT_EQ(error_of([] { chunk_blend_alpha(0xffffffffu, 0); }), "chunk blend index outside Ninja table");
  // 7 is the last valid index, so this gets past the range check and fails on the unsupported pair
  // instead.
  EXPECT_EQ(error_of([] { chunk_blend_alpha(7, 7); }), "unsupported original Ninja chunk blend pair");
}

// Indices 4 and 1 give 0x48, so a lookup that wrote to the shared state would show against the
// starting 0x44. This test is outside the fixture and resets the state itself.
TEST(ChunkBlend, DoesNotTouchTheModeState) {
  reset_blend_state();
  chunk_blend_alpha(4, 1);
  EXPECT_EQ(current_gs_alpha(), 0x44u);
  EXPECT_TRUE(gs_blend_state().unavailable.empty());
}

}  // namespace
}  // namespace orvek
