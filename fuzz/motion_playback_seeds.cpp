// Writes seed inputs for the motion playback fuzzer: the 30-byte head (five
// state words, increment, mode word, node count, table length), one flag byte
// per node, the channel table and a motion clip of 22 channels, as the
// player bodies carry them, in each of the clip formats.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/motion_clip_bytes.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: motion-playback-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    struct Seed {
      const char* name;
      std::uint8_t format;
      std::uint32_t frames;
      std::int32_t frm_no, hokan_count, hokan_rate, increment;
      std::uint32_t mode;
      std::uint8_t node_flag;
      bool table;
    } const seeds[] = {
        {"walk-set", 0x40, 36, 5 << 16, 0, 0, 0x10000, 0, 0, false},
        {"run-blended", 0x40, 24, 0, 4, 0xA666, 0x10000, 0x100, 0x8, false},
        {"turn-sampled", 0x20, 20, 3 << 16 | 0x8000, 8, 0, -0x10000, 0x20, 0, false},
        {"per-channel-mirrored", 0x10, 12, 0, 2, 0x8000, 0x10000, 0x3, 0x2, true},
        {"ping-pong-end", 0x40, 10, 9 << 16, 0, 0, 0x30000, 0x9, 0x4, false},
    };
    for (const Seed& s : seeds) {
      ByteWriter w;
      w.s32(s.frm_no).s32(0).s32(s.hokan_count).s32(0).s32(s.hokan_rate).s32(s.increment).u32(s.mode);
      w.u8(22).u8(s.table ? 22 : 0);
      for (int n = 0; n < 22; ++n) w.u8(n % 5 == 1 ? s.node_flag : 0);
      if (s.table)
        for (int j = 0; j < 22; ++j) w.u8(static_cast<std::uint8_t>(j < 6 ? j : (j < 14 ? j + 4 : j - 8)));
      w.raw(simple_motion_clip(22, s.frames, s.format));
      write_file(dir / s.name, w.bytes());
    }
  } catch (const std::exception& e) {
    std::cerr << "motion-playback-fuzz-seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
