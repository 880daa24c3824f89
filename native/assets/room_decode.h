#pragma once
// The scene of one expanded room file: fixed cameras with their switch areas,
// player spawn positions, clear colour, the room model's triangles and the
// room's stage textures.
#include "assets/asset_view.h"
#include "assets/scene.h"

namespace orvek {

inline constexpr std::uint64_t kRoomCameraRecordSize = 680;
inline constexpr std::uint64_t kRoomCameraAreaSize = 32;
inline constexpr std::uint64_t kRoomSpawnSize = 16;
inline constexpr std::uint32_t kMaxRoomSpawns = 4096;

// Decodes a whole room file. Throws std::runtime_error naming what is wrong;
// nothing of a failed decode survives.
Scene decode_room_scene(const Bytes& bytes);

}  // namespace orvek
