// Door packets from arbitrary bytes, as the door transition begins them after
// reading the file: the first two bytes choose the request's work options and
// parameter variant, the rest is the packet. A packet is refused with a
// std::runtime_error, or it plays: up to 3600 ticks (the sequence's budget)
// with the door scene drawn into a small raster now and then. The work must
// keep to its records and nodes (the sanitizers watch), the lists hold only
// what the steps may raise, and the drawn picture keeps its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "events/door_transition.h"
#include "render/scene_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  orvek::DoorRequest request;
  request.flags = data[0] | std::uint32_t(data[1] & 1) << 8;
  request.door = data[1] >> 1;
  orvek::DoorTransition door;
  try {
    door.begin_packet(orvek::Bytes(data + 2, data + size), request, false, "/nonexistent/data", "");
  } catch (const std::runtime_error&) {
    if (door.active) std::abort();
    return 0;
  }
  if (door.nodes.size() < 64 || door.node_count < 1 || door.node_count > 128) std::abort();
  orvek::SceneRaster raster(16, 12);
  try {
    for (std::uint32_t tick = 0; door.active && tick < orvek::kDoorTickBudget; ++tick) {
      door.step();
      for (std::int32_t n : door.sound_events)
        if (n < 0 || n > 3) std::abort();
      for (std::int32_t n : door.triggers)
        if (n < 5 || n > 9) std::abort();
      door.sound_events.clear();
      door.triggers.clear();
      door.system_sounds.clear();
      door.vibrations.clear();
      if (tick % 97 == 0) door.draw(raster);
    }
    door.draw(raster);
  } catch (const std::runtime_error&) {
    // A model whose procedures broke its node table is refused by the decoder.
  }
  if (raster.color.size() != 16u * 12u) std::abort();
  return 0;
}
