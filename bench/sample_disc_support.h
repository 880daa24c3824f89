#pragma once
// The sample disc the benchmarks run on, written once per process, and the
// room whose file is largest.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_disc.h"
#include "world/world.h"

namespace benchsupport {

// The sample disc and a data tree with the common effect file, as a run
// with --data on the disc finds them.
struct SampleDisc {
  fixtures::TempDir dir;
  std::filesystem::path disc, data;
};

inline const SampleDisc& sample_disc() {
  static const std::unique_ptr<SampleDisc> disc = [] {
    auto d = std::make_unique<SampleDisc>();
    d->disc = d->dir / "disc";
    d->data = d->dir / "data";
    fixtures::write_sample_disc(d->disc);
    fixtures::write_file(d->data / "archives/SYSTEM/0001.bin", fixtures::export_sample().system_members.at(1));
    return d;
  }();
  return *disc;
}

// The index of the sample disc's largest room file: its World holds the most
// (characters, objects, effects, lights); every sample room's stage is one quad.
inline std::uint32_t largest_room_file(const orvek::RoomSource& source) {
  std::uint32_t best = 0;
  std::size_t most = 0;
  for (std::uint32_t i = 0; i < orvek::room_count(); ++i) {
    const std::size_t n = orvek::read_room_file(source, i, orvek::kMaxRoomFileBytes).size();
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best;
}

// Room `index` as the sample disc holds it, built the way a room entry builds
// its World (which sets the room's enemies up), with the enemy pass's run bits.
struct DiscRoomWorld {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;
  explicit DiscRoomWorld(std::uint32_t index) {
    const SampleDisc& disc = sample_disc();
    const orvek::RoomSource source = orvek::open_room_source(disc.disc);
    orvek::Bytes bytes = orvek::read_room_file(source, index, orvek::kMaxRoomFileBytes);
    const orvek::Scene scene = orvek::decode_room_scene(bytes);
    pose = scene.spawns.empty() ? orvek::SceneSpawn{} : scene.spawns.front();
    const std::string file = orvek::room_file_name(index);
    world = std::make_unique<orvek::World>(std::move(bytes), scene, &pose, &motion, &clock, nullptr, disc.data,
                                           std::filesystem::path{}, file.substr(0, file.size() - 4), 1);
    world->sp_flags = 0x7;
  }
};

}  // namespace benchsupport
