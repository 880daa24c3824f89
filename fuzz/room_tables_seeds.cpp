// Writes seed inputs for the room tables fuzzer, built by the fixture
// writers: sample rooms with and without route zones and enemy lists, and
// small rooms with hostile zone counts, blobs and area tables.
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_file.h"
#include "fixtures/room_tables.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: room-tables-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    for (std::uint32_t i : {0u, 1u, 3u, 4u, 12u, 23u}) write_file(dir / ("sample" + std::to_string(i)), sample_room(i));

    RoomFileBuilder path;
    add_route_tables(path, std::vector<RouteZoneBytes>(4), path_route_table(4));
    const Bytes clip = simple_motion_clip(3, 4);
    ByteWriter list;
    list.u32(static_cast<std::uint32_t>(clip.size())).raw(clip).u32(0xFFFFFFFF);
    const std::uint32_t list_offset = path.append(list.bytes(), 4);
    ByteWriter table;
    table.u32(list_offset).u32(0).u32(0).u32(0);
    path.put_u32(24, path.append(table.bytes(), 4));
    write_file(dir / "path", path.build());

    RoomFileBuilder hostile;
    std::vector<RouteZoneBytes> zones(2);
    zones[1].height = std::numeric_limits<float>::infinity();
    add_route_tables(hostile, zones, path_route_table(2));
    set_route_zone_count(hostile, 300);
    hostile.put_u32(hostile.room_header_offset() + kFirstAreaField, 0x40);
    hostile.put_u32(hostile.room_header_offset() + kFirstAreaCountField, 3);
    write_file(dir / "hostile", hostile.build());
  } catch (const std::exception& e) {
    std::cerr << "room-tables-fuzz-seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
