#include "tools/world_assets/door_packet.h"

#include <cstring>

namespace orvek {

bool is_door_packet(const Bytes& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "MPAC", 4) == 0; }

DoorPacketModel door_packet_model(const Bytes& bytes) {
  const AssetView view(bytes);
  // The model block's offset counts from byte 4; the model and the bundle
  // each follow their byte length.
  const std::uint64_t block = view.relative(4, view.u32(4), 4);
  const std::uint64_t model_length = view.u32(block);
  DoorPacketModel door;
  door.model = block + 4;
  view.check(door.model, model_length);
  const std::uint64_t bundle_length = view.u32(door.model + model_length);
  door.bundle = door.model + model_length + 4;
  view.check(door.bundle, bundle_length);
  return door;
}

}  // namespace orvek
