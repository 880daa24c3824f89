#pragma once
// MD5 message digest (RFC 1321). HD replacement textures are named after the
// digest of a texture's uncompressed TGA form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvek {

std::array<std::uint8_t, 16> md5_digest(const std::uint8_t* data, std::size_t size);

// The 16 digest bytes in order, each as two lower-case hexadecimal digits.
template <typename ByteVector>
std::string md5_hex(const ByteVector& bytes);

std::string md5_hex(const std::uint8_t* data, std::size_t size);

template <typename ByteVector>
std::string md5_hex(const ByteVector& bytes) {
  return md5_hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace orvek
