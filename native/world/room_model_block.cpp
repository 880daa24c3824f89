/*
 * Builds a player model record in memory from pieces of a room file. The room's SKIN block becomes
 * an image of two length-prefixed chunks, then the library builder wraps it with the motions, an
 * empty curve section and the textures. Room offsets are checked before bytes are copied, and a
 * failed check throws out of the whole build, so no partial record is returned.
 */
#include "world/room_model_block.h"

#include <cstddef>

#include "world/room_actor_record.h"

namespace orvek {
namespace {

constexpr std::uint32_t kBlockEnd = 0xFFFFFFFFu;

// The clips of one chunk list, each behind its length, appended to `motions`.
void append_chunk_list(AssetView room, std::uint64_t list, Bytes& motions, std::uint32_t& count) {
  // The error takes a 32-bit offset, so a larger one is reported as 0xFFFFFFFF.
  if (list > room.size) throw_relative_outside(0, list > kBlockEnd ? kBlockEnd : static_cast<std::uint32_t>(list), room.size);
  std::uint64_t at = list;
  // The count runs on across all lists, so the limit holds for the record as a whole. Absent clips
  // count too: lengths 40, 0, 60 in the first list give motions 0 and 2, with 1 absent.
  for (; count < kMaxLibraryMotions; ++count) {
    const std::uint32_t length = room.u32(at);
    if (length == kBlockEnd) return;
    const std::uint64_t data = at + 4;
    room.relative(data, length, 0);
    const AssetView clip(room.data + data, length);
    if (length != 0 && read_mtn_header(clip)) {
      append_u32_le(motions, length);
      motions.insert(motions.end(), clip.data, clip.data + clip.size);
    } else {
      append_u32_le(motions, 0);  // no clip under this number
    }
    at = data + length;
  }
}

}  // namespace

std::uint32_t append_u32_le(Bytes& bytes, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  return value;
}

Bytes asset_byte_slice(const Bytes& bytes, std::uint64_t offset, std::uint64_t length) {
  AssetView(bytes).check(offset, length);
  const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(length));
}

bool read_mtn_header(AssetView blob) {
  if (blob.size < 3 || blob.data[0] != 'M' || blob.data[1] != 'T' || blob.data[2] != 'N') return false;
  const std::uint64_t base = blob.u16(4);
  blob.relative(base, blob.u32(8), 12);
  return true;
}

Bytes build_motion_library(AssetView room, Bytes image, std::uint16_t node_count,
                           const std::vector<std::uint64_t>& chunk_lists,
                           const std::vector<std::uint64_t>& texture_offsets) {
  Bytes motions;
  std::uint32_t count = 0;
  for (const std::uint64_t list : chunk_lists) append_chunk_list(room, list, motions, count);
  // Absent motions count as well, so the empty motion is added only when the lists gave no entry.
  if (count == 0) {
    const Bytes empty = empty_motion_block(node_count);
    append_u32_le(motions, static_cast<std::uint32_t>(empty.size()));
    motions.insert(motions.end(), empty.begin(), empty.end());
  }
  append_u32_le(motions, kBlockEnd);

  Bytes record;
  record.reserve(image.size() + motions.size() + 32);
  // The extra 4 covers the terminator after the image: 100 image bytes give a length of 104.
  append_u32_le(record, static_cast<std::uint32_t>(image.size() + 4));
  record.insert(record.end(), image.begin(), image.end());
  append_u32_le(record, kBlockEnd);
  append_u32_le(record, static_cast<std::uint32_t>(motions.size()));
  record.insert(record.end(), motions.begin(), motions.end());
  append_u32_le(record, 4);  // translation curves: none
  append_u32_le(record, kBlockEnd);
  append_texture_sections(record, room, texture_offsets);
  return record;
}

Bytes room_model_image(AssetView room, std::uint64_t block) {
  const std::uint64_t length = room.u32(block);
  room.check(block + 4, length + 4);
  // With length 100 and the block at 0x1000, the word lies at 0x1068 and the model chunk at
  // 0x106C.
  const std::uint64_t model = block + 8 + length;  // the model chunk, after the block and its word
  Bytes image;
  image.reserve(8 + (room.size - block));
  append_u32_le(image, static_cast<std::uint32_t>(length + 4));
  image.insert(image.end(), room.data + block + 4, room.data + model);
  append_u32_le(image, static_cast<std::uint32_t>(room.size - model));
  image.insert(image.end(), room.data + model, room.data + room.size);
  return image;
}

Bytes extract_room_model_block(AssetView room, std::uint64_t block, std::uint64_t motion_chunks,
                               std::uint64_t texture_bundle) {
  Bytes image = room_model_image(room, block);
  // Byte 6 of the model chunk, which starts at block + 8 + length; room_model_image has already
  // checked the block.
  const std::uint16_t nodes = room.u16(block + 14 + room.u32(block));
  std::vector<std::uint64_t> lists;
  if (motion_chunks != 0) lists.push_back(motion_chunks);
  std::vector<std::uint64_t> bundles;
  if (texture_bundle != 0) bundles.push_back(texture_bundle);
  return build_motion_library(room, std::move(image), nodes, lists, bundles);
}

}  // namespace orvek
