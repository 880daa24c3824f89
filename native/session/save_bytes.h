/*
 * The wider fields are built from the narrower ones, u32 from u16 and u16 from u8, in both
 * classes, which keeps the byte order the same throughout. Nothing marks a field's type or length,
 * so a reader must make its calls in the order and with the sizes the writer used.
 */
#pragma once
// Little-endian byte forms of the save record and the snapshot image: an
// appending writer and a bounds-checked reader whose every read beyond the
// end throws the caller's text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvek {

// Appends to the caller's vector, which must outlive the writer; bytes already in it stay.
class SaveBytesWriter {
 public:
  explicit SaveBytesWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  // The bit pattern is copied, not the number converted, so the value returns exactly.
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  // The source must not lie inside the output vector, whose storage the insert may move.
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  template <class Words>
  void words(const Words& w) {
    for (const std::uint32_t v : w) u32(v);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Keeps only pointers: the data and the error text must outlive the reader.
class SaveBytesReader {
 public:
  SaveBytesReader(const std::uint8_t* data, std::size_t size, const char* past_end)
      : data_(data), size_(size), past_end_(past_end) {}
  std::uint8_t u8() {
    need(1);
    return data_[at_++];
  }
  std::uint16_t u16() {
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (std::uint32_t(u16()) << 16);
  }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::string text(std::size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  template <class Words>
  void words(Words& w) {
    for (std::uint32_t& v : w) v = u32();
  }
  std::size_t left() const { return size_ - at_; }

 private:
  void need(std::size_t n) const {
    // at_ never exceeds size_, so the subtraction cannot wrap, whereas at_ + n could for a huge n.
    if (n > size_ - at_) throw std::runtime_error(past_end_);
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  const char* past_end_;
};

}  // namespace orvek
