#pragma once
// Sequence files in the console's chunked layout and the SQ blocks they hold:
// a compact MIDI event stream with running status, deltas left out after a
// data byte with bit 7 set, and an optional dictionary of common events.
// Every failure is a std::runtime_error with its own text; a block that fails
// gives no events at all.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvek {

struct SqEvent {
  std::uint64_t delta = 0;  // ticks since the previous stored event
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;  // the type of a meta event
  std::uint8_t data2 = 0;
  std::vector<std::uint8_t> data;  // the bytes of a meta event
};

inline constexpr std::uint8_t kSqMetaStatus = 0xFF;
inline constexpr std::uint8_t kSqMetaTempo = 0x51;
inline constexpr std::uint8_t kSqMetaEnd = 0x2F;

// A read position inside one block.
struct SqCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  std::size_t end = 0;
};

// One variable-length number of 1 to 4 bytes, most significant group first.
std::uint64_t read_sq_vlq(SqCursor& cursor);

// The events of the block [start, end) of `file`.
std::vector<SqEvent> parse_sq_block(std::span<const std::uint8_t> file, std::size_t start, std::size_t end);

struct SqSequence {
  std::vector<SqEvent> events;
  std::uint32_t ppqn = 0;
};

// Sequence `number` of a sequence file: its block runs to the next sequence
// of the table or to the end of the file.
SqSequence locate_sq_sequence(std::span<const std::uint8_t> file, std::uint32_t number);

}  // namespace orvek
