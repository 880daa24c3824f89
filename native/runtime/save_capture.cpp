/*
 * Builds a save from the running Host in two stages: host_save_spawn fixes the placement, and
 * host_capture_snapshot combines it with the game's record.
 */
#include "runtime/save_capture.h"

#include "runtime/host.h"

namespace orvek {

SaveSpawn host_save_spawn(const Host& host, const SceneSpawn& s, std::uint32_t facing) {
  // Without a world the floor is 0; the cast below keeps its low 8 bits.
  const std::int32_t floor = host.world ? host.world->floor_level({s.x, s.y, s.z}) : 0;
  return SaveSpawn{s.x,
                   s.y,
                   s.z,
                   facing,
                   static_cast<std::uint8_t>(floor),
                   static_cast<std::uint8_t>(host.options.spawn),
                   static_cast<std::uint8_t>(host.camera_index)};
}

Snapshot host_capture_snapshot(const Host& host, const SaveSpawn& spawn, bool keep_status) {
  // Only the low four bits are kept, so 0x12 is saved as 2.
  const std::uint8_t sound_case =
      host.game_sound ? static_cast<std::uint8_t>(host.game_sound->current_room_sound_case & 15) : 0;
  Snapshot s = savefile_capture(host.item_work, *host.event_vm, static_cast<std::uint32_t>(host.options.player),
                                room_file_name(host.room_index), spawn, sound_case, keep_status);
  // Runs last because it works on the snapshot the capture returned.
  snapshot_capture_player2(s, host.partner_asset != nullptr, host.options.player2, host.options.player2_model,
                           host.partner_progress.get());
  return s;
}

}  // namespace orvek
