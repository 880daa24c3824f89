/*
 * Walks through the room list, decodes each room and aims the camera for its spawns, counting what
 * succeeds. An exception ends only the current room: it is reported on err and the loop goes on,
 * so one run lists the failing rooms together.
 */
#include "runtime/verify_scenes.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "assets/room_decode.h"
#include "assets/scene_camera.h"
#include "runtime/room_load.h"

namespace orvek {

int verify_scenes(const RoomSource& source, std::ostream& out, std::ostream& err) {
  std::uint32_t decoded = 0;
  std::uint64_t triangles = 0;
  std::uint64_t targets = 0;
  for (std::uint32_t i = 0; i < room_count(); ++i) {
    try {
      const Scene scene = decode_room_scene(read_room_file(source, i, kMaxRoomFileBytes));
      for (const SceneSpawn& spawn : scene.spawns) {
        const NJS_VECTOR position{spawn.x, spawn.y, spawn.z};
        const auto camera = find_camera_area(scene, position, 0);
        // A spawn outside any camera area is no error; it is just not counted as a target.
        if (!camera) continue;
        const SceneCamera aimed = resolve_scene_camera(scene, *camera, position, 0, nullptr, nullptr, nullptr);
        // The throw lands in this room's own catch, so one NaN or infinite coordinate makes the
        // whole room count as failed.
        if (!std::isfinite(aimed.x) || !std::isfinite(aimed.y) || !std::isfinite(aimed.z))
          throw std::runtime_error("nonfinite active camera position");
        ++targets;
      }
      // Reached only after the spawns have passed, so the triangle total covers decoded rooms
      // alone.
      triangles += scene.triangles.size();
      ++decoded;
      out << room_file_name(i) << ": " << scene.object_count << " objects, " << scene.triangles.size()
          << " triangles\n";
    } catch (const std::exception& e) {
      err << room_file_name(i) << ": " << e.what() << '\n';
    }
  }
  out << "Decoded " << decoded << "/" << room_count() << " room scenes (" << triangles << " triangles, " << targets
      << " active camera targets).\n";
  return decoded < room_count() ? 1 : 0;
}

}  // namespace orvek
