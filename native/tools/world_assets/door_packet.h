#pragma once
// Where a door packet keeps the door's model and its texture bundle: the
// export reads only these two chunks; the door transition reads the rest.
#include <cstdint>

#include "assets/asset_view.h"

namespace orvek {

struct DoorPacketModel {
  std::uint64_t model = 0;   // file offset of the door model
  std::uint64_t bundle = 0;  // file offset of its texture bundle
};

// True when the bytes start with the packet magic "MPAC".
bool is_door_packet(const Bytes& bytes);

// The model and bundle offsets of a packet, each length checked against the
// file: throws the asset view's bound texts for a packet cut short.
DoorPacketModel door_packet_model(const Bytes& bytes);

}  // namespace orvek
