// World records from arbitrary bytes. The first byte chooses the reader, the
// rest is its input:
//   0  the event camera table of a room (header offset at 16, as in a room file)
//   1  the room light and cut light tables of a room
//   2  the shadow geometry of a common effect file
//   3  the frame count of a motion block
//   4  an identity-1 enemy motion library whose chunk list starts at 0: every
//      clip decoded and joined as an entity plays it, then the library lookup
// Every reader returns a whole result or throws a std::exception; anything
// else escapes and stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "world/event_camera.h"
#include "world/room_light.h"
#include "world/shadow_geometry.h"
#include "world/world.h"

namespace {

using orvek::AssetView;

void event_cameras(AssetView room) {
  const auto cameras = orvek::read_event_cameras(room, room.u32(16));
  for (const orvek::EventCamera& camera : cameras)
    if (camera.keys.empty() || camera.keys.size() > orvek::kMaxEventCameraKeys) std::abort();
}

void room_lights(AssetView room) {
  std::vector<orvek::RoomLight> lights;
  const std::uint64_t header = room.u32(16);
  try {
    orvek::read_room_lights(room, header, orvek::kRoomLightTable, lights);
  } catch (const std::exception&) {
    if (!lights.empty()) std::abort();  // a failed table appends nothing
    throw;
  }
  const std::size_t room_count = lights.size();
  orvek::read_room_lights(room, header, orvek::kCutLightTable, lights);
  if (room_count > 1024 || lights.size() - room_count > 128) std::abort();
}

void shadows(AssetView file) {
  const orvek::Bytes bytes(file.data, file.data + file.size);
  for (const orvek::ShadowGeometry& piece : orvek::load_shadow_geometry(bytes))
    for (const auto& triangle : piece.triangles)
      for (std::uint32_t index : triangle)
        if (index >= piece.vertices.size()) std::abort();
}

struct Host {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

// One World for the whole run: building one per input would measure the
// World's construction instead of the readers.
orvek::World& library_world() {
  static Host host;
  static orvek::World world(&host.pose, &host.motion, &host.clock, nullptr, {}, {}, 0);
  return world;
}

void library(AssetView bytes) {
  orvek::World& world = library_world();
  world.room_bytes.assign(bytes.data, bytes.data + bytes.size);
  world.enemy_motion_library.clear();
  orvek::EnemyMotionLibrary& lib = world.enemy_motion_library[1];
  const AssetView room(world.room_bytes);
  for (std::uint64_t at = 0; lib.clips.size() < 1024;) {
    const std::uint32_t length = room.u32(at);
    if (length == 0xFFFFFFFFu) break;
    room.check(at + 4, length);
    lib.clips.push_back({at + 4, length});
    at += 4 + std::uint64_t(length);
  }
  orvek::WorldEntity entity;
  entity.identity = 1;
  for (std::uint32_t clip = 0; clip < lib.clips.size(); ++clip) {
    entity.state_word = static_cast<std::int32_t>(lib.clips.size() - 1 - clip);
    try {
      const orvek::DecodedMotion& motion = world.segmented_entity_motion(entity, clip, false);
      if (&world.segmented_entity_motion(entity, clip, false) != &motion) std::abort();  // cached
      if (&world.enemy_library_motion(1, clip) != &lib.decoded.at(clip)) std::abort();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const AssetView input(data + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: event_cameras(input); break;
      case 1: room_lights(input); break;
      case 2: shadows(input); break;
      case 3: orvek::motion_block_frames(input); break;
      default: library(input); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
