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
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/tga.h"

namespace {

std::atomic<std::size_t> largest{0};

void note(std::size_t size) {
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* watched_alloc(std::size_t size) {
  note(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* watched_aligned_alloc(std::size_t size, std::align_val_t align) {
  note(size);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return watched_alloc(size); }
void* operator new[](std::size_t size) { return watched_alloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return watched_aligned_alloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return watched_aligned_alloc(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using fixtures::Bytes;

// The error text of fn and the largest allocation it made.
std::pair<std::string, std::size_t> refusal_of(const std::function<void()>& fn) {
  largest.store(0);
  std::string error = fixtures::error_of(fn);
  return {error, largest.load()};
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
