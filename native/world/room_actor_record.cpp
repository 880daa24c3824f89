#include "world/room_actor_record.h"

namespace orvek {
namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
constexpr std::uint64_t kBundleRecordHeader = 32;

void put_u32(Bytes& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void put_u16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

Bytes empty_motion_block(std::uint16_t node_count) {
  Bytes block;
  block.reserve(16 + 8 * std::size_t(node_count) + 12);
  block.insert(block.end(), {'M', 'T', 'N', 0x80});
  put_u16(block, 16);                  // base
  put_u16(block, node_count);
  put_u32(block, 8u * node_count);     // motion header, after the channel table
  put_u32(block, kEnd);                // no frame track
  for (std::uint32_t n = 0; n < node_count; ++n) {
    put_u32(block, kEnd);
    put_u32(block, kEnd);
  }
  put_u32(block, 0);                   // channel table at the base
  put_u32(block, 1);                   // one frame
  put_u32(block, 3);                   // positions and angles
  return block;
}

namespace {

// The length of the bundle at `start`, up to and including its end record,
// or up to the last record taken when it runs past the record limit.
std::uint64_t bundle_length(AssetView room, std::uint64_t start) {
  std::uint64_t at = start;
  for (std::uint32_t records = 0; records < kMaxActorBundleRecords; ++records) {
    if (room.u32(at) == kEnd) {
      // The whole end record, so that the copied bundle decodes on its own.
      room.check(at, kBundleRecordHeader);
      return at + kBundleRecordHeader - start;
    }
    const std::uint32_t payload = room.u32(at + 4);
    room.relative(at + kBundleRecordHeader, payload, 0);
    at += kBundleRecordHeader + payload;
  }
  return at - start;
}

void append_section(Bytes& record, const std::uint8_t* data, std::uint64_t length) {
  put_u32(record, static_cast<std::uint32_t>(length));
  record.insert(record.end(), data, data + length);
}

}  // namespace

Bytes build_room_actor_record(AssetView room_bytes, Bytes model_blocks, std::uint16_t node_count,
                              const std::vector<std::uint64_t>& texture_offsets) {
  put_u32(model_blocks, kEnd);

  Bytes motions;
  const Bytes motion = empty_motion_block(node_count);
  append_section(motions, motion.data(), motion.size());
  put_u32(motions, kEnd);

  Bytes record;
  append_section(record, model_blocks.data(), model_blocks.size());
  append_section(record, motions.data(), motions.size());
  put_u32(record, 4);                  // translation curves: none
  put_u32(record, kEnd);
  append_texture_sections(record, room_bytes, texture_offsets);
  return record;
}

void append_texture_sections(Bytes& record, AssetView room_bytes, const std::vector<std::uint64_t>& texture_offsets) {
  if (texture_offsets.empty()) put_u32(record, 0);
  for (const std::uint64_t offset : texture_offsets) {
    const std::uint64_t length = offset == 0 ? 0 : bundle_length(room_bytes, offset);
    append_section(record, room_bytes.data + offset, length);
  }
}

}  // namespace orvek
