// Door members from arbitrary bytes, as the world asset catalogue reads them:
// the packet's model and bundle offsets, then the door model decoded with its
// textures. A bad member may only raise a standard exception; the offsets
// the reader hands on always lie inside the member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "assets/angles.h"
#include "assets/mdl_decode.h"
#include "assets/pose.h"
#include "tools/world_assets/door_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool sine = (orvek::init_sine_table(), true);
  (void)sine;
  const orvek::Bytes packet(data, data + size);
  if (!orvek::is_door_packet(packet)) return 0;
  try {
    const orvek::DoorPacketModel door = orvek::door_packet_model(packet);
    if (door.model > size || door.bundle > size || door.bundle < door.model) std::abort();
    const orvek::ModelInstance instance;
    const orvek::Scene model = orvek::decode_model_scene(packet, door.model, door.bundle, &instance);
    for (const orvek::SceneTexture& t : model.textures)
      if (orvek::texture_pixels(t).size() != std::size_t(t.width) * t.height) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
