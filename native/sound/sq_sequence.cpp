/*
 * Finds one numbered sequence in an SQ file image and decodes its packed event stream into a flat
 * list of events, each with the delta before it. locate_sq_sequence checks the chunk tags, turns a
 * table entry into a block's bounds and passes them to parse_sq_block, which walks the bytes
 * through an SqCursor shared by the byte, variable-length and meta readers. Positions are offsets
 * into the whole file, and the cursor's end stops its reads at the block's end. Malformed input
 * throws std::runtime_error, so a partial list is not returned.
 */
#include "sound/sq_sequence.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvek {

namespace {

constexpr std::size_t kSqDictionaryStart = 10;
constexpr std::uint32_t kSqEmptySlot = 0xFFFFFFFFu;

[[noreturn]] void sq_fail(const char* text) { throw std::runtime_error(text); }

std::uint8_t sq_byte(SqCursor& cursor) {
  if (cursor.position >= cursor.end) sq_fail("Sony SQ: truncated block");
  return cursor.bytes[cursor.position++];
}

// Little-endian with no bounds check of its own: the caller must first prove that at + 1 lies
// inside the span.
std::uint32_t sq_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t sq_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The data bytes a channel status carries (the dictionary reference aside).
std::uint32_t sq_data_count(std::uint8_t status) {
  // Status 0x8n carries one data byte here, where a standard MIDI note-off has two; reading a
  // second would swallow the start of the next event.
  switch (status >> 4) {
    case 0x8:
    case 0xC:
    case 0xD:
      return 1;
    default:
      return 2;
  }
}

struct SqDictionary {
  bool used = false;
  std::size_t start = 0;  // file offset of dictionary byte 0
  // Highest byte offset at which a pair may start; pairs sit at even offsets, so a limit of 5
  // admits 0, 2 and 4.
  std::uint32_t limit = 0;
};

// A meta event: type, length and bytes; checks the tempo and end events.
SqEvent sq_read_meta(SqCursor& cursor) {
  SqEvent event;
  event.status = kSqMetaStatus;
  event.data1 = sq_byte(cursor);
  if (event.data1 & 0x80) sq_fail("Sony SQ: invalid meta type");
  const std::uint64_t length = read_sq_vlq(cursor);
  if (length > cursor.end - cursor.position) sq_fail("Sony SQ: truncated block");
  const auto first = cursor.bytes.begin() + static_cast<std::ptrdiff_t>(cursor.position);
  event.data.assign(first, first + static_cast<std::ptrdiff_t>(length));
  cursor.position += static_cast<std::size_t>(length);
  // Must precede the zero-tempo test, which indexes data[0] to data[2] and relies on a length of
  // exactly 3.
  if ((event.data1 == kSqMetaTempo && length != 3) || (event.data1 == kSqMetaEnd && length != 0))
    sq_fail("Sony SQ: invalid tempo/end meta length");
  if (event.data1 == kSqMetaTempo && event.data[0] == 0 && event.data[1] == 0 && event.data[2] == 0)
    sq_fail("Sony SQ: zero tempo");
  return event;
}

}  // namespace

std::uint64_t read_sq_vlq(SqCursor& cursor) {
  std::uint64_t value = 0;
  // Seven bits a byte, high group first: 0x81 0x48 gives 1 * 128 + 72 = 200. Four bytes at most
  // keep the result below 2^28.
  for (int n = 0; n < 4; ++n) {
    const std::uint8_t b = sq_byte(cursor);
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return value;
  }
  sq_fail("Sony SQ: oversized VLQ");
}

std::vector<SqEvent> parse_sq_block(std::span<const std::uint8_t> file, std::size_t start, std::size_t end) {
  if (start > end || end > file.size()) sq_fail("Sony SQ: invalid block bounds");
  const std::size_t length = end - start;
  if (length < 6) sq_fail("Sony SQ: truncated block");
  const std::uint32_t event_offset = sq_u32(file, start);
  if (event_offset >= 12 && length < 10) sq_fail("Sony SQ: truncated block");
  if (event_offset < 6 || event_offset > length) sq_fail("Sony SQ: invalid event offset");
  if (sq_u16(file, start + 4) == 0) sq_fail("Sony SQ: zero PPQN");

  SqDictionary dictionary;
  if (event_offset >= 12 && sq_u16(file, start + 6) == 1 && sq_u16(file, start + 8) != 0) {
    dictionary.used = true;
    dictionary.start = start + kSqDictionaryStart;
    dictionary.limit = sq_u16(file, start + 8);
    // The last pair's start plus its two bytes: a limit of 5 ends at 10 + 4 + 2 = 16. Lookups in
    // the event loop index the file directly and depend on this check.
    const std::size_t dictionary_end = kSqDictionaryStart + (dictionary.limit & ~1u) + 2;
    if (dictionary_end > length) sq_fail("Sony SQ: truncated block");
    if (dictionary_end > event_offset) sq_fail("Sony SQ: dictionary overlaps events");
  }

  SqCursor cursor{file, start + event_offset, end};
  std::vector<SqEvent> events;
  // An event takes two bytes at least but for running status after a left-out
  // delta; a third of the stream's bytes holds most blocks without regrowing.
  events.reserve((end - cursor.position) / 3 + 1);
  std::uint64_t pending = 0;
  std::uint8_t running = 0;
  // Set by the high bit of an event's data bytes: the next event then has no delta field and adds
  // no time.
  bool suppress_delta = false;
  // An end meta is optional: running out of bytes between events also finishes the block, and
  // bytes after an end meta are ignored.
  while (cursor.position < cursor.end) {
    if (!suppress_delta) {
      const std::uint64_t delta = read_sq_vlq(cursor);
      if (delta > std::numeric_limits<std::uint64_t>::max() - pending) sq_fail("Sony SQ: delta overflow");
      pending += delta;
    }
    suppress_delta = false;
    std::uint8_t status = sq_byte(cursor);
    std::uint8_t first = 0;
    bool first_read = false;
    if (status & 0x80) {
      if (status == 0xF0 || status == 0xF7) sq_fail("Sony SQ: SysEx unsupported (uninspected semantics)");
      if (status == kSqMetaStatus) {
        SqEvent meta = sq_read_meta(cursor);
        meta.delta = pending;
        pending = 0;
        const bool ends = meta.data1 == kSqMetaEnd;
        events.push_back(std::move(meta));
        if (ends) break;
        continue;
      }
      if (status >= 0xF0) sq_fail("Sony SQ: unsupported system status");
      // Kept as read, before any dictionary translation, so a following running-status event does
      // its own lookup. Meta events leave it unchanged.
      running = status;
    } else {
      if (running == 0) sq_fail("Sony SQ: missing running status");
      first = status;
      first_read = true;
      status = running;
    }
    if (!first_read) first = sq_byte(cursor);

    SqEvent event;
    event.delta = pending;
    if (dictionary.used && (status & 0xF0) == 0xA0) {
      const std::uint8_t g = first;
      suppress_delta = (g & 0x80) != 0;
      // Status 0xA3 with g = 0x95 selects pair 0x93, byte offset 294; the low nibble 5 becomes
      // data2 = 5 * 8 + 7 = 47, and the high bit suppresses the next delta.
      const std::uint32_t j = ((g & 0xF0u) | (status & 0x0Fu)) * 2;
      if (j > dictionary.limit) continue;  // dropped: its delta goes to the next stored event
      event.status = file[dictionary.start + j];
      if (event.status < 0x80 || event.status > 0xEF) sq_fail("Sony SQ: invalid dictionary status");
      event.data1 = file[dictionary.start + j + 1] & 0x7F;
      event.data2 = static_cast<std::uint8_t>((g & 0x0F) * 8 + 7);
    } else {
      event.status = status;
      event.data1 = first & 0x7F;
      suppress_delta = (first & 0x80) != 0;
      if (sq_data_count(status) == 2) {
        const std::uint8_t second = sq_byte(cursor);
        event.data2 = second & 0x7F;
        suppress_delta = suppress_delta || (second & 0x80) != 0;
      }
    }
    pending = 0;
    events.push_back(std::move(event));
  }
  return events;
}

SqSequence locate_sq_sequence(std::span<const std::uint8_t> file, std::uint32_t number) {
  const std::uint64_t size = file.size();
  if (size < 64 || std::memcmp(file.data() + 16, "IECSuqeS", 8) != 0) sq_fail("no Sequ chunk");
  const std::uint64_t midi = sq_u32(file, 36);
  if (midi + 16 > size || std::memcmp(file.data() + midi, "IECSidiM", 8) != 0) sq_fail("no Midi chunk");
  const std::uint64_t highest = sq_u32(file, static_cast<std::size_t>(midi + 12));
  // The stored value is the last valid index, not a count, so the table has highest + 1 entries.
  if (number > highest) sq_fail("sequence outside table");
  const auto entry = [&](std::uint64_t i) {
    const std::uint64_t at = midi + 16 + 4 * i;
    if (at + 4 > size) sq_fail("SQ truncated");
    return sq_u32(file, static_cast<std::size_t>(at));
  };
  const std::uint32_t offset = entry(number);
  if (offset == kSqEmptySlot) sq_fail("empty sequence");
  // A block runs to the nearest higher table offset, or to the end of the file: with offsets 100,
  // 300 and 200, the block at 100 ends at 200. Entries equal to this offset are skipped, since
  // they would make the block empty.
  std::uint64_t block_end = size;
  for (std::uint64_t i = 0; i <= highest; ++i) {
    const std::uint32_t other = entry(i);
    if (other == kSqEmptySlot || other <= offset || midi + other >= size) continue;
    if (midi + other < block_end) block_end = midi + other;
  }
  const std::uint64_t block_start = midi + offset;
  SqSequence sequence;
  // A start past the file is clamped to size + 1, which still exceeds block_end, so parse_sq_block
  // rejects it.
  sequence.events = parse_sq_block(file, static_cast<std::size_t>(std::min(block_start, size + 1)),
                                   static_cast<std::size_t>(block_end));
  // Read only after parsing, which has proved that the block holds at least six bytes.
  sequence.ppqn = sq_u16(file, static_cast<std::size_t>(block_start + 4));
  if (sequence.ppqn == 0) sq_fail("PPQN 0 (divu break)");
  return sequence;
}

}  // namespace orvek
