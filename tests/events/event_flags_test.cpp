// The flag banks: the bit rule, the six operations, the refused banks and
// operations, and the character flag byte that follows bank 11.
#include <gtest/gtest.h>

#include "event_support.h"
#include "fixtures/expect.h"

namespace {

using orvek::EventFlags;

struct BitCase {
  std::uint32_t n;
  std::uint32_t op;
  std::uint32_t word;
  std::uint32_t before;
  std::uint32_t after;
};

TEST(EventFlags, OperationsChangeTheAddressedBitsOfTheirWord) {
  const BitCase cases[] = {
      {0, 0, 0, 0, 0x80000000},            // bit 0 is the top bit of word 0
      {31, 0, 0, 0, 0x00000001},           // bit 31 its lowest
      {33, 0, 1, 0, 0x40000000},           // bit 33: second bit of word 1
      {35, 3, 1, 0, 0x1FFFFFFF},           // op 3: bit 35 and every later bit of word 1
      {35, 4, 1, 0xFFFFFFFF, 0xE0000000},  // op 4 clears the same mask
      {35, 5, 1, 0xF0F0F0F0, 0xF0F0F0F0 ^ 0x1FFFFFFF},
      {31, 3, 0, 0, 0x00000001},           // from the last bit: that bit alone
      {5, 1, 0, 0xFFFFFFFF, 0xFBFFFFFF},
      {5, 2, 0, 0x04000000, 0},
      {1024 + 33, 0, 1, 0, 0x40000000},    // bit numbers are taken modulo 1024
      {1023, 0, 31, 0, 0x00000001},
  };
  for (const BitCase& c : cases) {
    EventFlags flags;
    flags.word(8, c.word) = c.before;
    orvek::event_flag_apply(flags, 8, c.n, c.op);
    EXPECT_EQ(flags.word(8, c.word), c.after) << "bit " << c.n << " op " << c.op;
    for (std::uint32_t w = 0; w < orvek::kEventFlagWords; ++w) {
      if (w == c.word) continue;
      EXPECT_EQ(flags.word(8, w), 0u) << "bit " << c.n << " op " << c.op << " word " << w;
    }
    EXPECT_EQ(orvek::event_flag_test(flags, 8, c.n), (c.after & (0x80000000u >> (c.n & 31))) != 0);
  }
}

TEST(EventFlags, RefusedBanksAndOperationsChangeNothing) {
  EventFlags flags;
  using fixtures::error_of;
  EXPECT_EQ(error_of([&] { orvek::event_flag_test(flags, 0, 1); }), "event flag outside matrix");
  EXPECT_EQ(error_of([&] { orvek::event_flag_test(flags, 17, 1); }), "event flag outside matrix");
  EXPECT_EQ(error_of([&] { orvek::event_flag_apply(flags, 0, 1, 0); }), "invalid event flag operation");
  EXPECT_EQ(error_of([&] { orvek::event_flag_apply(flags, 17, 1, 0); }), "invalid event flag operation");
  EXPECT_EQ(error_of([&] { orvek::event_flag_apply(flags, 2, 1, 6); }), "invalid event flag operation");
  EXPECT_EQ(flags.words, EventFlags{}.words);
  EXPECT_EQ(error_of([&] { orvek::event_flag_test(flags, 16, 1023); }), "(no error)");
}

TEST(EventFlags, Bank11BitFourIsMirroredIntoTheCharacterFlagByte) {
  events_test::Room room(events_test::program(fixtures::EventScript().yield()));
  room->apply_flag(11, 4, 0);
  EXPECT_EQ(room.game.side_pack, 1);
  EXPECT_EQ(room->flags.word0(11) & 0x08000000u, 0x08000000u);
  room->apply_flag(11, 4, 1);
  EXPECT_EQ(room.game.side_pack, 0);
  room.game.side_pack = 7;
  room->apply_flag(12, 4, 0);
  room->apply_flag(1, 4, 0);
  EXPECT_EQ(room.game.side_pack, 7);  // other banks leave the byte alone
  room->apply_flag(11, 100, 0);       // any operation on bank 11 rewrites it
  EXPECT_EQ(room.game.side_pack, 0);
}

}  // namespace
