// Whole-room World construction from arbitrary bytes: the input is a room
// file, decoded into its Scene and built into a World against a temporary
// data root that holds the sample disc's common effect file. A room either
// builds or is refused with a std::exception; anything else (a crash, a
// sanitizer report, another exception type) stops the run. The seeds are the
// sample disc's rooms (world-build-fuzz-seeds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "assets/room_decode.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "world/world.h"

namespace {

// The data root of every run: archives/SYSTEM/0001.bin of the sample disc.
const std::filesystem::path& data_root() {
  static const std::unique_ptr<fixtures::TempDir> dir = [] {
    auto d = std::make_unique<fixtures::TempDir>();
    fixtures::write_file(*d / "archives/SYSTEM/0001.bin", fixtures::export_sample().system_members.at(1));
    return d;
  }();
  return dir->path();
}

}  // namespace

// The sample disc is built once, before the first input: under the fuzzing
// instrumentation it takes longer than one input may.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  data_root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = data_root();
  try {
    orvek::Bytes room(data, data + size);
    const orvek::Scene scene = orvek::decode_room_scene(room);
    orvek::SceneSpawn pose = scene.spawns.empty() ? orvek::SceneSpawn{} : scene.spawns.front();
    std::uint64_t motion = 0;
    std::int64_t clock = 0;
    orvek::World world(std::move(room), scene, &pose, &motion, &clock, nullptr, root, {}, "RM_1050", 1);
    // One run of the fade and draw-class pass on what was built.
    world.control_object_fades();
  } catch (const std::exception&) {
    // Refused: the only allowed failure.
  } catch (...) {
    std::abort();
  }
  return 0;
}
