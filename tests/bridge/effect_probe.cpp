// Prints what the Python cross-check recomputes: an item's blink over a run
// of passes from a seed ("blink SEED PASSES": one "glint angle state" line
// per pass) and the angles of matrices read as 16 hex float words per line
// ("angles": one "x y z" line per matrix).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "assets/console_rand.h"
#include "bridge/effect_entries.h"
#include "bridge/world_passes.h"
#include "world/world_entity.h"

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "blink") == 0) {
    orvek::console_srand(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)));
    orvek::WorldEntity item;
    const long passes = std::strtol(argv[3], nullptr, 0);
    for (long i = 0; i < passes; ++i) {
      orvek::step_item_blink(item);
      std::printf("%d %u %u\n", int(item.glint), item.blink_angle, item.blink_state);
    }
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "angles") == 0) {
    std::uint32_t words[16];
    while (true) {
      for (std::uint32_t& w : words)
        if (!(std::cin >> std::hex >> w)) return 0;
      orvek::BoneMatrix m;
      std::memcpy(m.m, words, sizeof words);
      std::int32_t x = 0, y = 0, z = 0;
      orvek::matrix_angles(m, x, y, z);
      std::printf("%d %d %d\n", x, y, z);
    }
  }
  std::fprintf(stderr, "usage: effect_probe blink SEED PASSES | angles\n");
  return 2;
}
