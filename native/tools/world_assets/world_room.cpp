/*
 * Builds a World from one room file and tears it down in a fixed order.
 */
#include "tools/world_assets/world_room.h"

#include "assets/asset_view.h"
#include "assets/room_decode.h"

namespace orvek {

ExportRoom::ExportRoom(const std::filesystem::path& room_file) {
  Bytes bytes = read_asset(room_file, kWorldAssetsRoomLimit);
  // Decoded before the World is built, because that call moves bytes away. The World also gets
  // pointers to members of this object, so the sound context must exist first.
  const Scene scene = decode_room_scene(bytes);
  sound_ = std::make_unique<GameSound>(std::filesystem::path(), std::filesystem::path());
  world_ = std::make_unique<World>(std::move(bytes), scene, &spawn_, &motion_, nullptr, sound_.get(),
                                   std::filesystem::path(), std::filesystem::path(), "RM_0000", 0);
}

// The World goes before the sound context it plays through.
ExportRoom::~ExportRoom() { world_.reset(); }

}  // namespace orvek
