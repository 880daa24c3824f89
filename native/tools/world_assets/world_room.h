#pragma once
// One room's World as the runtime builds it at room entry, with the tool's
// fixed host arguments: no spawn, player motion 42, no host clock, an empty
// data root (so no replacement textures apply) and the name "RM_0000".
#include <cstdint>
#include <filesystem>
#include <memory>

#include "assets/scene.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

inline constexpr std::uint64_t kWorldAssetsRoomLimit = 67108864;  // 64 MiB

class ExportRoom {
 public:
  // Reads and decodes the room file and builds its World; throws the read,
  // decode and build texts.
  explicit ExportRoom(const std::filesystem::path& room_file);
  ~ExportRoom();
  ExportRoom(const ExportRoom&) = delete;
  ExportRoom& operator=(const ExportRoom&) = delete;

  const World& world() const { return *world_; }

 private:
  SceneSpawn spawn_{};
  std::uint64_t motion_ = 42;
  std::unique_ptr<GameSound> sound_;
  std::unique_ptr<World> world_;
};

}  // namespace orvek
