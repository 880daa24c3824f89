#pragma once
// Small rooms for the tests of the World's construction: one camera, one
// spawn, a floor quad and an empty texture bundle, plus whatever sections a
// test appends; and the host records a World points at.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/room_decode.h"
#include "fixtures/mdl.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "world/world.h"

namespace world_test {

using fixtures::Bytes;

// The player pose, motion and clock a World keeps pointers to.
struct Host {
  orvek::SceneSpawn pose{5.0f, 0.0f, 5.0f, 0, 0};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

// A valid room whose sections `add` appends before the model and textures.
inline Bytes test_room(const std::function<void(fixtures::RoomFileBuilder&)>& add = {},
                       std::uint32_t clear_colour = 0x203040) {
  fixtures::RoomDesc desc;
  desc.clear_color = clear_colour;
  desc.cameras.push_back(fixtures::RoomCamera{});
  desc.spawns.push_back({5.0f, 0.0f, 5.0f, 0});
  fixtures::MdlObject object;
  object.model = 0;
  desc.model = fixtures::build_chunk_mdl({object}, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}})})
                   .bytes;
  desc.add_sections = add;
  return fixtures::build_room_file(desc).bytes;
}

inline std::unique_ptr<orvek::World> build_world(Host& host, const Bytes& room,
                                                 const std::filesystem::path& data_root = {},
                                                 const std::string& name = "RM_1000", std::int32_t mode = 0) {
  const orvek::Scene scene = orvek::decode_room_scene(room);
  return std::make_unique<orvek::World>(room, scene, &host.pose, &host.motion, &host.clock, nullptr, data_root,
                                        std::filesystem::path{}, name, mode);
}

// The World's diagnostics without the reports of routines other parts of the
// runtime have not built yet.
inline std::set<std::string> room_diagnostics(const orvek::World& world) {
  std::set<std::string> out;
  const std::string standin = ": not built yet";
  for (const std::string& d : world.diagnostics)
    if (d.size() < standin.size() || d.compare(d.size() - standin.size(), standin.size(), standin) != 0) out.insert(d);
  return out;
}

// The error text of building the room's World ("" when it builds).
inline std::string build_error(const Bytes& room, const std::filesystem::path& data_root = {},
                               const std::string& name = "RM_1000") {
  try {
    Host host;
    build_world(host, room, data_root, name);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// A plain model of one quad; `textured` sets the word at MDL + 8 that says
// whether the model has textures (0xFFFFFFFF: none).
inline Bytes quad_model(bool textured = true, float size = 4.0f) {
  fixtures::MdlObject object;
  object.model = 0;
  Bytes mdl = fixtures::build_chunk_mdl(
                  {object}, {fixtures::strip_model({{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {size, size, 0}})})
                  .bytes;
  if (!textured)
    for (int k = 8; k < 12; ++k) mdl[k] = 0xFF;
  return mdl;
}

}  // namespace world_test
