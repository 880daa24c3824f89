// Probe operation of the room actor records. Byte strings travel as a byte
// count followed by the bytes packed four to a word, little-endian.
#include <cstdint>
#include <vector>

#include "world/room_actor_record.h"
#include "world_probe.h"

namespace {

using world_probe::Words;

orvek::Bytes read_bytes(Words& w) {
  const std::uint32_t count = w.word();
  orvek::Bytes bytes;
  std::uint32_t word = 0;
  for (std::uint32_t k = 0; k < count && k < (1u << 24); ++k) {
    if (k % 4 == 0) word = w.word();
    bytes.push_back(static_cast<std::uint8_t>(word >> (8 * (k % 4))));
  }
  return bytes;
}

void put_bytes(Words& w, const orvek::Bytes& bytes) {
  w.put(static_cast<std::uint32_t>(bytes.size()));
  for (std::size_t k = 0; k < bytes.size(); k += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4 && k + b < bytes.size(); ++b) word |= std::uint32_t(bytes[k + b]) << (8 * b);
    w.put(word);
  }
}

// room bytes, model blocks, node count, offset count, offsets -> record
void build_room_actor_record(Words& w) {
  const orvek::Bytes room = read_bytes(w);
  orvek::Bytes blocks = read_bytes(w);
  const auto nodes = static_cast<std::uint16_t>(w.word());
  std::vector<std::uint64_t> offsets(w.word() & 0xFFFF);
  for (std::uint64_t& offset : offsets) offset = w.word();
  put_bytes(w, orvek::build_room_actor_record(orvek::AssetView(room), std::move(blocks), nodes, offsets));
}

const world_probe::Register record{"build_room_actor_record", &build_room_actor_record};

}  // namespace
