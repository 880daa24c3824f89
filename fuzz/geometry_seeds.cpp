// Writes seed inputs for the room and model fuzzers, built by the fixture
// writers: <dir>/room/ (sample rooms and small hand-made rooms) and <dir>/mdl/
// (models, items and Basic meshes, each behind the two selector bytes the
// model fuzzer reads first).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/mdl.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "fixtures/sample_geometry.h"
#include "fixtures/tim2.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: geometry-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    for (std::uint32_t i : {0u, 1u, 2u, 7u, 204u}) write_file(dir / "room" / ("sample" + std::to_string(i)), sample_room(i));
    RoomDesc small;
    small.model = build_chunk_mdl({MdlObject{.model = 0}}, {strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})}).bytes;
    RoomCamera optional;
    optional.enabled = false;
    optional.areas = {{0, 1, 2, 0, 0, 10, 10}};
    optional.flags = 0x20;
    small.cameras = {RoomCamera{}, optional};
    small.spawns = {{1, 2, 3, 4}};
    write_file(dir / "room" / "small", build_room_file(small).bytes);

    auto model_seed = [&](const std::string& name, std::uint8_t select, std::uint8_t mode, const Bytes& bytes) {
      ByteWriter w;
      w.u8(select).u8(mode).raw(bytes);
      write_file(dir / "mdl" / name, w.bytes());
    };
    const Bytes room_model = sample_room_model(3);
    for (std::uint8_t select = 0; select < 5; ++select) model_seed("room_model_" + std::to_string(select), select, 0x1f, room_model);
    model_seed("room_model_posed", 1, 0, room_model);
    BasicModelData basic;
    basic.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    basic.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    basic.materials = {{0xff808080u, 1, 1u << 21}};
    basic.meshsets = {{0x4000, 1, {0, 1, 3, 2}, {0, 0, 255, 0, 255, 255, 0, 255}},
                      {0xC000, 1, {4, 0, 1, 2, 3}, {}},
                      {0x8000, 1, {0x10000 - 3, 2, 1, 0}, {}}};
    std::vector<MdlObject> two(2);
    two[0].model = 0;
    two[0].child = 1;
    two[1].model = 0;
    two[1].flags = 0x20;
    two[1].angle[0] = 0x1000;
    model_seed("basic", 0, 0, build_basic_mdl(two, {basic}).bytes);
    Bytes bundle = sample_room_textures(5);
    model_seed("item", 2, 0, build_item_file(build_chunk_mdl({MdlObject{.model = 0}}, {strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 66)}).bytes, bundle, true));
  } catch (const std::exception& e) {
    std::cerr << "geometry-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
