// Room files from arbitrary bytes: a whole scene or a std::runtime_error. A
// decoded scene keeps one enabled bit and one area bit per camera, areas that
// name a decoded camera, and at most the triangle limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "assets/mesh_decode.h"
#include "assets/room_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    const orvek::Scene scene = orvek::decode_room_scene(bytes);
    if (scene.camera_enabled.size() != scene.cameras.size()) std::abort();
    if (scene.camera_has_areas.size() != scene.cameras.size()) std::abort();
    for (const auto& area : scene.camera_areas) {
      if (area.camera >= scene.cameras.size() || !scene.camera_has_areas[area.camera]) std::abort();
      if (area.shape < 0 || area.shape > 4) std::abort();
    }
    if (scene.triangles.size() > orvek::kMaxSceneTriangles) std::abort();
    if (scene.spawns.size() > orvek::kMaxRoomSpawns) std::abort();
    if ((scene.clear_color >> 24) != 0xff) std::abort();
    for (const auto& run : scene.ambient_runs)
      if (run.first_triangle > scene.triangles.size()) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
