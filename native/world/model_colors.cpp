/*
 * Repaints the colours stored in the polygon chunks of a range of objects, directly in the model's
 * bytes. model_set_object_colors finds each object's chunk list through the model's offsets, and
 * paint_chunks walks that list and overwrites the colours. The buffer is not resized, so the view
 * stays valid while bytes change. A false result does not undo objects already painted.
 */
#include "world/model_colors.h"

namespace orvek {
namespace {

constexpr std::uint64_t kObjectBytes = 52;
constexpr std::uint32_t kColorsNone = 0xFFFFFFFFu;
constexpr std::uint8_t kHiddenObject = 0x08;
// Bounds the walk over a list without an end mark; reaching the bound counts as success.
constexpr std::uint32_t kMaxChunksPerObject = 65536;
constexpr std::uint8_t kChunkEnd = 0xFF;

// Writes the low byte first. The fourth byte changes only when the colour has one: 0x00112233
// stores 33 22 11 and keeps the old fourth byte.
void put_colour(Bytes& bytes, std::uint64_t at, std::uint32_t colour) {
  for (int k = 0; k < 3; ++k) bytes[at + k] = static_cast<std::uint8_t>(colour >> (8 * k));
  if (colour >> 24) bytes[at + 3] = static_cast<std::uint8_t>(colour >> 24);
}

// Walks one polygon chunk list; false when a chunk runs past the bytes.
bool paint_chunks(Bytes& bytes, std::uint64_t at, std::uint32_t colour) {
  const std::uint64_t size = bytes.size();
  for (std::uint32_t n = 0; n < kMaxChunksPerObject; ++n) {
    if (at >= size) return false;
    const std::uint8_t kind = bytes[at];
    if (kind == kChunkEnd) return true;
    std::uint64_t length = 2;
    const bool sized = (kind >= 17 && kind <= 23) || (kind >= 56 && kind <= 58) || (kind >= 64 && kind <= 66);
    if (kind == 8) {
      length = 4;
    } else if (sized) {
      if (size - at < 4) return false;
      // The stored size counts 16-bit units after the 4-byte head: a size of 2 gives 8 bytes, room
      // for one colour at offset 4.
      length = 4 + 2 * std::uint64_t(bytes[at + 2] | bytes[at + 3] << 8);
    }
    if (size - at < length) return false;
    const bool first_colour = kind == 17 || kind == 21;
    const bool both_colours = kind == 19 || kind == 23;
    // Tested against the buffer and not the chunk's own length, because the writes reach offset 8
    // or 12 whatever size is stored.
    if ((first_colour || both_colours) && size - at < (both_colours ? 12u : 8u)) return false;
    if (first_colour || both_colours) put_colour(bytes, at + 4, colour);
    if (both_colours) put_colour(bytes, at + 8, colour);
    at += length;
  }
  return true;
}

}  // namespace

bool model_set_object_colors(Bytes& bytes, std::uint64_t model, std::uint32_t total, std::uint32_t first,
                             std::uint32_t count, std::uint32_t colour) {
  const AssetView view(bytes);
  const std::uint64_t base = model + view.u16(model + 4);
  const std::uint64_t table = base + view.u32(model + 12);
  // The sum is taken in 64 bits so that a large first plus count cannot wrap to a small end.
  for (std::uint64_t object = first; object < std::uint64_t(first) + count; ++object) {
    if (object >= total) return false;
    const std::uint64_t record = table + kObjectBytes * object;
    if (view.u8(record) & kHiddenObject) continue;
    const std::uint32_t model_record = view.u32(record + 4);
    if (model_record == kColorsNone) continue;
    const std::uint32_t polygons = view.u32(base + model_record + 4);
    if (polygons == kColorsNone) continue;
    if (!paint_chunks(bytes, base + polygons, colour)) return false;
  }
  return true;
}

}  // namespace orvek
