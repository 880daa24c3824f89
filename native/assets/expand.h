#pragma once
// Expand: the LZ77-style compression of the room files in the disc's room
// archive. Control bytes, interleaved with the data, supply command bits
// least significant bit first:
//   1        literal: one byte follows
//   0 1      long reference: a u16 word W follows (W = 0 ends the stream);
//            distance 8192 - (W >> 3); length (W & 7) + 2, or when W & 7 = 0
//            one more byte C and length C + 1
//   0 0 h l  short reference: one byte B follows; distance 256 - B,
//            length h * 2 + l + 2
// A reference copies from that far back in the output produced so far and may
// overlap the bytes it writes (distance 1 repeats the last byte).
#include <cstdint>
#include <span>

#include "assets/asset_view.h"

namespace orvek {

// Decompresses a whole stream up to its end command; bytes after it are
// ignored. Throws "truncated Expand stream", "invalid Expand back-reference" or
// "Expand output limit exceeded" (an output of exactly max_output bytes is fine).
Bytes expand_decompress(std::span<const std::uint8_t> input, std::uint64_t max_output);

}  // namespace orvek
