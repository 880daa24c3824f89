// Writes seed inputs for enemy-list-fuzz into the given directory: the enemy
// lists of the sample rooms, each as its u32 entry count and the entries, and
// the climbers of RM_7000.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/enemy_list.h"
#include "fixtures/sample_enemy05_room.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: enemy-list-fuzz-seeds <directory>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (std::uint32_t index = 0; index < 12; ++index) {
    const auto list = fixtures::sample_room_enemies(index);
    fixtures::ByteWriter w;
    w.u32(static_cast<std::uint32_t>(list.size())).raw(fixtures::enemy_list_bytes(list));
    fixtures::write_file(dir / ("room-" + std::to_string(index)), w.bytes());
  }
  const auto climbers = fixtures::sample_enemy05_groups(fixtures::kSampleEnemy05Room);
  fixtures::ByteWriter w;
  w.u32(static_cast<std::uint32_t>(climbers.size())).raw(fixtures::enemy_list_bytes(climbers));
  fixtures::write_file(dir / "room-7000", w.bytes());
  return 0;
}
