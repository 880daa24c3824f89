// Writes seed inputs for room_model_fuzz (the sample room actors with the
// offsets of their skinned block, motion list and plain models) and
// lip_stream_fuzz (documented lip streams) into two directories.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/room_actor_models.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: posing-fuzz-seeds <room model seeds> <lip stream seeds>\n");
    return 2;
  }
  const fixtures::SampleRoomActors sample = fixtures::sample_room_actors();
  int n = 0;
  for (const std::uint32_t model : sample.object_models) {
    fixtures::ByteWriter w;
    w.u32(sample.skinned_block).u32(sample.skinned_motions).u32(model).u16(7).u16(0).raw(sample.room);
    fixtures::write_file(std::filesystem::path(argv[1]) / ("actors" + std::to_string(n++)), w.bytes());
  }
  const std::vector<std::vector<std::uint8_t>> streams = {
      {1, 12, 0x4, 3, 20, 5, 8, 255}, {0, 6, 0x7, 1, 0, 2, 4, 255}, {2, 18, 0x5, 3, 20}, {0, 30, 0x6, 0, 9, 1, 10, 2, 11, 255}};
  n = 0;
  for (const auto& s : streams)
    fixtures::write_file(std::filesystem::path(argv[2]) / ("lip" + std::to_string(n++)), s);
  return 0;
}
