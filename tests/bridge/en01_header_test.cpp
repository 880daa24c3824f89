// The en01 header accessors.
#include "bridge/en01_header.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

// A block whose header words are all 0x11111111 (position and angle too).
std::shared_ptr<ORVEK_EN01> filled_block() {
  auto block = make_en01_block();
  // Filling by bytes gives the same word in either byte order. The non-zero pattern lets a test
  // tell a word that was left alone from one that was set to zero.
  std::memset(&block->header, 0x11, sizeof block->header);
  return block;
}

TEST(En01Header, ANewBlockIsZero) {
  const auto block = make_en01_block();
  // Reading raw bytes covers the whole block, including parts outside the header and any padding
  // between members.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.get());
  for (std::size_t k = 0; k < sizeof(ORVEK_EN01); ++k) ASSERT_EQ(bytes[k], 0) << k;
}

// Each case runs on a freshly filled block and compares all 15 words, so a write outside the
// expected range fails as surely as a missing one.
TEST(En01Header, ResetsZeroTheirRangesAndSetTheirFields) {
  constexpr std::uint32_t kFill = 0x11111111;
  struct Case {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, which is why the cases
    // repeat the literals instead of using x, y and z.
    void (*apply)(ORVEK_EN01*);
    // Expected header words in order; kFill where the word is left alone.
    std::uint32_t words[15];
  };
  // The expected words are integers, so the floats are given as their bit patterns, and the
  // comparison is exact.
  const std::uint32_t x = std::bit_cast<std::uint32_t>(1.5f), y = std::bit_cast<std::uint32_t>(-2.0f),
                      z = std::bit_cast<std::uint32_t>(8.0f);
  // The two room and header setters differ from the plain reset in leaving word 5 alone. In the
  // pair cases, 0x1AB changes only the low byte of word 6, giving 0x111111AB, while a negative
  // frame or mode leaves its word as it was: -1 and -5 both do so.
  const Case cases[] = {
      {"reset", [](ORVEK_EN01* b) { orvek_en01_reset(b, 1.5f, -2.0f, 8.0f, 77); },
       {x, y, z, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"reset for the room",
       [](ORVEK_EN01* b) {
         orvek_en01_reset_for_room(b, 5, std::bit_cast<std::uint32_t>(1.5f), std::bit_cast<std::uint32_t>(-2.0f),
                                   std::bit_cast<std::uint32_t>(8.0f), 77);
       },
       {x, y, z, 77, 0, kFill, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"set header",
       [](ORVEK_EN01* b) {
         orvek_en01_set_header(b, 3, -9, std::bit_cast<std::uint32_t>(1.5f), std::bit_cast<std::uint32_t>(-2.0f),
                               std::bit_cast<std::uint32_t>(8.0f), 77);
       },
       {x, y, z, 77, 0, kFill, 3, std::uint32_t(-9), 0, 0, 0, 0, 0, 0, 0}},
      {"index", [](ORVEK_EN01* b) { orvek_en01_set_index(b, 42); },
       {kFill, kFill, kFill, kFill, kFill, 42, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill}},
      {"motion", [](ORVEK_EN01* b) { orvek_en01_set_motion(b, 12, 0x30000, 0x8000); },
       {kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, 12, 0x30000, 0x8000, kFill, kFill, kFill, kFill}},
      {"pair with frames", [](ORVEK_EN01* b) { orvek_en01_set_motion_pair(b, 1, 2, 3, 4, 0x1AB); },
       {kFill, kFill, kFill, kFill, kFill, kFill, 0x111111AB, kFill, kFill, kFill, kFill, 1, 2, 3, 4}},
      {"pair keeping frames and mode", [](ORVEK_EN01* b) { orvek_en01_set_motion_pair(b, 1, -1, 3, -5, -1); },
       {kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, 1, kFill, 3, kFill}},
      {"event word", [](ORVEK_EN01* b) { orvek_en01_set_event_word(b, -6); },
       {kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill,
        std::uint32_t(-6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = filled_block();
    c.apply(block.get());
    std::uint32_t words[15];
    // Copies the first 15 words in memory order, so the expected tables depend on the header's
    // layout and must follow any reordering of its fields.
    std::memcpy(words, &block->header, sizeof words);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(words[k], c.words[k]) << "word " << k;
    c.apply(nullptr);  // nothing happens without a block
  }
}

TEST(En01Header, TheStateViewCopiesTheHeader) {
  const auto block = make_en01_block();
  // The setters get distinct values, so most mixed-up fields in the copy would show.
  orvek_en01_set_position(block.get(), 1.0f, 2.0f, 3.0f, -300);
  orvek_en01_set_state(block.get(), 0x21);
  orvek_en01_set_motion(block.get(), 9, 0x48000, 0x10000);
  orvek_en01_set_motion_pair(block.get(), 5, 6, 7, 8, 4);
  block->header.sub_mode = -2;

  ORVEK_EN01_STATE view;
  // Pre-filling with 0xEE exposes a view field that the read forgets to write.
  std::memset(&view, 0xEE, sizeof view);
  orvek_en01_read_state(block.get(), &view);
  EXPECT_EQ(view.valid, 1u);
  EXPECT_EQ(view.state, 0x21u);
  EXPECT_EQ(view.mode, 4u);
  EXPECT_EQ(view.sub_mode, -2);
  EXPECT_EQ(view.mtn_no, 9u);
  EXPECT_EQ(view.frame, 0x48000);
  // The single frame value given to the motion setter is expected in both frame fields.
  EXPECT_EQ(view.start_frame, 0x48000);
  EXPECT_EQ(view.mtn_rate, 0x10000);
  EXPECT_EQ(view.pair0_value, 5);
  EXPECT_EQ(view.pair1_frame, 8);
  EXPECT_EQ(view.ang, -300);
  EXPECT_EQ(view.z, 3.0f);
  // Joining the fields with OR checks them together: one set bit in any of them makes the result
  // non-zero.
  EXPECT_EQ(view.status_bits | view.hide_bits | view.aux_word | view.busy | view.aux_index | view.aux_byte |
                view.aux_pair[0] | view.aux_pair[1],
            0u);

  std::memset(&view, 0xEE, sizeof view);
  orvek_en01_read_state(nullptr, &view);
  ORVEK_EN01_STATE expected{};
  // Without a block the view still reports valid as 1, with everything else zero; the byte
  // comparison below holds the whole struct to that.
  expected.valid = 1;
  EXPECT_EQ(std::memcmp(&view, &expected, sizeof view), 0);
  orvek_en01_read_state(block.get(), nullptr);  // no view: nothing happens
}

}  // namespace
