// The push-block module on room data from bytes: room walls of every shape
// and attribute and up to eight block items become a module, which then runs
// 100 block steps and push steps with the pad from the input. Coordinates are
// bounded (room data within a room), so every block and player position must
// stay finite; a crash, a hang, a sanitizer report or a non-finite position is
// a finding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "player/push_block_module.h"

namespace {

using namespace orvek;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w |= std::uint32_t(byte()) << (8 * k);
    return w;
  }
  // -128.0 .. 128.0 in steps of 1/256.
  float coordinate() {
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(byte() | byte() << 8));
    return static_cast<float>(v) / 256.0f;
  }
};

bool finite(const NJS_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::array<float, 32> levels{};
  for (int i = 3; i < 32; ++i) levels[i] = static_cast<float>(i - 2) * (1.0f + static_cast<float>(in.byte() % 16));

  std::vector<CollisionWall> room(in.byte() % 24);
  for (CollisionWall& w : room) {
    w.flags = in.byte();
    w.shape = in.byte() % 9;
    w.direction = in.byte() % 6;
    w.floor = static_cast<std::int8_t>(in.byte() % 8) - 2;
    w.attribute = in.word();
    w.x = in.coordinate();
    w.y = in.coordinate();
    w.z = in.coordinate();
    w.width = in.coordinate();
    w.height = in.coordinate();
    w.depth = in.coordinate();
    w.tags = {in.byte(), in.byte(), in.byte(), in.byte()};
  }
  std::vector<PushBlockItem> items(in.byte() % 9);
  for (PushBlockItem& item : items) {
    item.object = in.byte();
    item.flags = in.word();
    item.type = in.byte() % 10;
    item.kind = in.byte();
    item.level = static_cast<std::int32_t>(in.byte() % 40) - 4;
    item.x = in.coordinate();
    item.y = in.coordinate();
    item.z = in.coordinate();
  }

  PushBlockModule module(static_cast<float>(in.byte()), levels, items, nullptr, PushBlockHost{});
  std::vector<std::uint32_t> frames(64);
  for (std::uint32_t& n : frames) n = in.byte() % 6;
  std::vector<float> distances(in.byte() % 12);
  for (float& d : distances) d = in.coordinate() / 16.0f;
  module.set_push_motions(frames, distances);
  module.set_mode(in.word());
  module.set_room_walls(room);

  std::array<std::uint32_t, 3> words{in.word(), in.word(), in.word()};
  NJS_VECTOR player{in.coordinate(), in.coordinate(), in.coordinate()};
  std::int32_t heading = static_cast<std::int32_t>(in.word() & 0xFFFF);
  for (int tick = 0; tick < 100; ++tick) {
    const std::uint8_t op = in.byte();
    if ((op & 0x7) == 0)
      module.start_push(static_cast<std::int32_t>(in.byte()), player, heading, op >> 4, op & 0x8, words);
    module.step_blocks(in.word(), static_cast<std::int32_t>(in.byte()) - 2, in.byte());
    module.push_step((op & 0x10) != 0, words, player, heading);
    if (!finite(player)) std::abort();
    for (std::size_t i = 0; i < module.block_count(); ++i)
      if (!finite(module.block_position(i))) std::abort();
  }
  return 0;
}
