#pragma once
// Bounded access to loaded asset bytes. Every field a decoder takes from a file
// goes through an AssetView; an offset or length that reaches past the end
// becomes an exception naming the offset, the length and the size.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace orvek {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void throw_field_outside(std::uint64_t offset, std::uint64_t length, std::uint64_t size);
[[noreturn]] void throw_relative_outside(std::uint64_t base, std::uint32_t relative, std::uint64_t size);
[[noreturn]] void throw_nonfinite_coordinate();

struct AssetView {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;

  AssetView() = default;
  AssetView(const std::uint8_t* d, std::uint64_t n) : data(d), size(n) {}
  AssetView(const Bytes& bytes) : data(bytes.data()), size(bytes.size()) {}  // NOLINT: implicit by design

  // Bytes from offset to the end; throws unless [offset, offset + length) lies inside.
  std::uint64_t check(std::uint64_t offset, std::uint64_t length) const {
    if (offset > size || size - offset < length) throw_field_outside(offset, length, size);
    return size - offset;
  }

  std::uint64_t relative(std::uint64_t base, std::uint32_t rel, std::uint64_t length) const {
    check(base, 0);
    if (rel > size - base) throw_relative_outside(base, rel, size);
    check(base + rel, length);
    return base + rel;
  }

  std::uint8_t u8(std::uint64_t offset) const {
    check(offset, 1);
    return data[offset];
  }
  std::uint16_t u16(std::uint64_t offset) const {
    check(offset, 2);
    return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
  }
  std::uint32_t u32(std::uint64_t offset) const {
    check(offset, 4);
    return std::uint32_t(u16(offset)) | std::uint32_t(u16(offset + 2)) << 16;
  }
  std::int16_t s16(std::uint64_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
  std::int32_t s32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
  std::int8_t s8(std::uint64_t offset) const { return static_cast<std::int8_t>(u8(offset)); }

  // A float whose exponent bits are all ones (infinity, NaN) is refused;
  // zeros, subnormals and negatives pass.
  float f32(std::uint64_t offset) const {
    std::uint32_t bits = u32(offset);
    if ((bits & 0x7f800000u) == 0x7f800000u) throw_nonfinite_coordinate();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A sub-view of [offset, offset + length).
  AssetView sub(std::uint64_t offset, std::uint64_t length) const {
    check(offset, length);
    return AssetView(data + offset, length);
  }
};

// The operations under their plain names, for code that prefers free functions.
inline std::uint64_t asset_view_check(AssetView v, std::uint64_t offset, std::uint64_t length) { return v.check(offset, length); }
inline std::uint64_t asset_view_relative(AssetView v, std::uint64_t base, std::uint32_t rel, std::uint64_t length) { return v.relative(base, rel, length); }
inline std::uint8_t asset_view_u8(AssetView v, std::uint64_t offset) { return v.u8(offset); }
inline std::uint16_t asset_view_u16(AssetView v, std::uint64_t offset) { return v.u16(offset); }
inline std::uint32_t asset_view_u32(AssetView v, std::uint64_t offset) { return v.u32(offset); }
inline float asset_view_float(AssetView v, std::uint64_t offset) { return v.f32(offset); }

// Reads a whole file of at most max_bytes bytes.
Bytes read_asset(const std::filesystem::path& path, std::uint64_t max_bytes);

// Where the data after the end marker of a chain of length-prefixed chunks
// begins (rounded up to 32), or -1.
std::int64_t first_chunk_offset(const Bytes& bytes);

// Size limits of the files the system reads.
inline constexpr std::uint64_t kMaxVoiceIndexBytes = 0x1000;
inline constexpr std::uint64_t kMaxMessageFileBytes = 0x400000;
inline constexpr std::uint64_t kMaxAssetBytes = 0x800000;
inline constexpr std::uint64_t kMaxSoundBankBytes = 0x2000000;
inline constexpr std::uint64_t kMaxRoomFileBytes = 0x4000000;
inline constexpr std::uint64_t kMaxTgaFileBytes = 0x10010000;
inline constexpr std::uint64_t kMaxMovieBytes = 0x20000000;

}  // namespace orvek
