#include "assets/expand.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvek {

namespace {

[[noreturn]] void throw_truncated() { throw std::runtime_error("truncated Expand stream"); }
[[noreturn]] void throw_limit() { throw std::runtime_error("Expand output limit exceeded"); }
[[noreturn]] void throw_back_reference() { throw std::runtime_error("invalid Expand back-reference"); }

// Asks for transparent huge pages behind a large, not yet touched buffer. A
// fresh 64 MiB output costs 16384 page faults with 4 KiB pages, which on some
// virtual machines take longer than the whole decode; with 2 MiB pages it is a
// few dozen. Only a hint: nothing changes when the system declines.
void advise_huge_pages([[maybe_unused]] std::uint8_t* data, [[maybe_unused]] std::uint64_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (size < 2 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// The output buffer: a vector grown geometrically (never past the limit) and
// written through a raw pointer; `size` bytes of it are the output so far, the
// rest is room for what comes.
class Output {
 public:
  Output(std::uint64_t limit, std::uint64_t input_size) : limit_(limit) {
    const std::uint64_t guess = std::max<std::uint64_t>(64 * 1024, input_size * 4);
    grow_to(std::min(limit_, guess));
  }

  std::uint64_t size() const { return size_; }
  std::uint64_t room_left() const { return limit_ - size_; }
  // Bytes of buffer after the output: a copy may write past its own end into them.
  std::uint64_t slack() const { return capacity_ - size_; }

  // Makes space for n more bytes; the caller has checked n <= room_left().
  std::uint8_t* reserve(std::uint64_t n) {
    if (capacity_ - size_ < n) grow_to(std::min(limit_, std::max(capacity_ * 2, size_ + n)));
    return bytes_.data() + size_;
  }
  void commit(std::uint64_t n) { size_ += n; }

  Bytes finish() {
    bytes_.resize(size_);
    return std::move(bytes_);
  }

 private:
  void grow_to(std::uint64_t capacity) {
    Bytes next;
    next.reserve(capacity);
    advise_huge_pages(next.data(), capacity);
    next.resize(capacity);
    if (size_ != 0) std::memcpy(next.data(), bytes_.data(), size_);
    bytes_.swap(next);
    capacity_ = capacity;
  }

  Bytes bytes_;
  std::uint64_t limit_;
  std::uint64_t size_ = 0;
  std::uint64_t capacity_ = 0;
};

// Copies length bytes from distance back, with the result of copying byte by
// byte in order. Blocks of n bytes are safe when distance >= n: every byte a
// block reads lies before the block, so it is final already. The last block may
// write up to n - 1 bytes past the end, into the buffer's slack; they are
// overwritten by the output that follows.
inline void copy_reference(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t distance, std::uint64_t length,
                           std::uint64_t slack) {
  if (distance >= 16 && slack >= length + 15) {
    for (std::uint64_t i = 0; i < length; i += 16) std::memcpy(dst + i, src + i, 16);
  } else if (distance >= 8 && slack >= length + 7) {
    for (std::uint64_t i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
  } else if (distance >= length) {
    std::memcpy(dst, src, length);
  } else {
    for (std::uint64_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

}  // namespace

Bytes expand_decompress(std::span<const std::uint8_t> input, std::uint64_t max_output) {
  if (input.empty()) throw_truncated();
  const std::uint8_t* in = input.data();
  const std::uint64_t end = input.size();
  std::uint64_t p = 1;
  // The control byte with a marker bit above its unused bits: the value 1
  // means no bits are left.
  std::uint32_t control = in[0] | 0x100u;
  auto take_bit = [&]() -> std::uint32_t {
    if (control == 1) {
      if (p == end) throw_truncated();
      control = in[p++] | 0x100u;
    }
    const std::uint32_t bit = control & 1u;
    control >>= 1;
    return bit;
  };

  Output out(max_output, end);
  for (;;) {
    if (take_bit()) {
      if (p == end) throw_truncated();
      if (out.room_left() == 0) throw_limit();
      *out.reserve(1) = in[p++];
      out.commit(1);
      continue;
    }

    std::uint64_t distance;
    std::uint64_t length;
    if (take_bit()) {
      if (end - p < 2) throw_truncated();
      const std::uint32_t word = in[p] | std::uint32_t(in[p + 1]) << 8;
      if (word == 0) return out.finish();
      p += 2;
      distance = 8192 - (word >> 3);
      if (word & 7u) {
        length = (word & 7u) + 2;
      } else {
        if (p == end) throw_truncated();
        length = std::uint64_t(in[p++]) + 1;
      }
    } else {
      const std::uint32_t high = take_bit();
      const std::uint32_t low = take_bit();
      if (p == end) throw_truncated();
      distance = 256 - std::uint64_t(in[p++]);
      length = high * 2 + low + 2;
    }

    if (distance > out.size()) throw_back_reference();
    if (length > out.room_left()) throw_limit();
    std::uint8_t* dst = out.reserve(length);
    const std::uint8_t* src = dst - distance;
    copy_reference(dst, src, distance, length, out.slack());
    out.commit(length);
  }
}

}  // namespace orvek
