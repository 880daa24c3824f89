// Decoders size their outputs from what the input can fill, not from what a
// header claims: the largest single allocation made while a hostile input is
// refused stays small. Allocations are watched through a replaced global
// operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "assets/tga.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;

// The error text of fn and the largest allocation it made.
std::pair<std::string, std::size_t> refusal_of(const std::function<void()>& fn) {
  fixtures::reset_largest_allocation();
  std::string error = fixtures::error_of(fn);
  return {error, fixtures::largest_allocation()};
}

constexpr std::size_t kSmall = 1 << 20;

TEST(DecodeAllocation, RunLengthTgaIsCheckedBeforeItsOutputIsMade) {
  // 8192 x 8192 pixels of 32 bits claimed by headers with few or no packets:
  // the output (256 MiB, and for colour-mapped images a 64 MiB index buffer)
  // is never allocated.
  fixtures::TgaHeader rgb;
  rgb.image_type = 10;
  rgb.width = rgb.height = 8192;
  rgb.depth = 32;
  fixtures::TgaHeader mapped = rgb;
  mapped.image_type = 9;
  mapped.map_type = 1;
  mapped.map_length = 1;
  mapped.map_entry_bits = 32;
  mapped.depth = 8;
  const Bytes one_run = {0xFF, 1, 2, 3, 4};  // 128 of 67 million pixels
  struct Case {
    const char* what;
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {"no packet", fixtures::tga_file(rgb, {}, {}, {}), "binary field outside asset: offset 18, bytes 1, asset size 18"},
      {"one run packet", fixtures::tga_file(rgb, {}, {}, one_run),
       "binary field outside asset: offset 23, bytes 1, asset size 23"},
      {"colour-mapped, no packet", fixtures::tga_file(mapped, {}, {1, 2, 3, 4}, {}),
       "binary field outside asset: offset 22, bytes 1, asset size 22"},
      {"a packet past the image", fixtures::tga_file(rgb, {}, {}, {0x7F}),
       "binary field outside asset: offset 19, bytes 512, asset size 19"},
  };
  for (const Case& c : cases) {
    const auto [error, biggest] = refusal_of([&] { orvek::decode_tga(c.file, "t.tga"); });
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_LT(biggest, kSmall) << c.what;
  }
}

}  // namespace
