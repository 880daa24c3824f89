#include "world/world.h"

namespace orvek {

// A world without a room (the pre-room world) keeps the mode for the room
// set-up its room file would run.
void World::set_en01_mode(std::uint32_t game_mode) {
  en01_mode = static_cast<std::int32_t>(game_mode);
  if (!room_bytes.empty()) setup_room_tables(en01_mode);
}

}  // namespace orvek
