#pragma once
// Entering a room: every room entry (start-up, a new game, the preview's
// room keys, doors, teleports) goes through load_room.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/room_source.h"
#include "assets/scene.h"

namespace orvek {

struct Host;

// Loads host.room_index: reads the room (a replacement in the mods' "rooms"
// directory first), decodes it into the room Scene, resets the host's
// per-room state, rebuilds the World and the EventVm (the new interpreter
// carrying over the old one's persistent state), binds the room hooks and
// prints the two summary lines. `mode` 0 at start-up and from the title, 1 or
// 2 from a door, any value from a teleport. Throws on failure; what was
// replaced before the failure stays replaced.
void load_room(Host& host, std::uint32_t mode);

// The bytes of room `room_index` (RM_dddd.RDT): the mods' replacement when
// mods is not empty and it is a regular file, else the room source's room.
// Errors name the room: "RM_0040.RDT: RDT section outside buffer".
Bytes read_room_bytes(Host& host, std::uint32_t room_index);

// The Scene of room `room_index` decoded from its bytes; errors name the room.
Scene decode_room(std::uint32_t room_index, const Bytes& bytes);

// Runs f; an exception it throws comes back as a runtime error with the
// room's data-tree file name in front of its text.
template <typename F>
auto naming_room(std::uint32_t room_index, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    throw std::runtime_error(room_tree_file_name(room_index) + ": " + e.what());
  }
}

// The facing of a spawn record: the low half of its word.
inline std::uint16_t spawn_angle(const SceneSpawn& spawn) { return static_cast<std::uint16_t>(spawn.word & 0xFFFF); }

}  // namespace orvek
