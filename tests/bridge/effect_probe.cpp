// Prints what the Python cross-check recomputes: an item's blink over a run
// of passes from a seed ("blink SEED PASSES": one "glint angle state" line
// per pass) and the angles of matrices read as 16 hex float words per line
// ("angles": one "x y z" line per matrix), and the ground mark's size
// ("mark": per input line "ay base_width base_depth x z n x1 z1 ... xn zn",
// the mark's angle, base size and position and its joints' positions, one
// "width depth" line).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "bridge/effect_entries.h"
#include "bridge/ground_mark.h"
#include "bridge/world_passes.h"
#include "fixtures/bare_world.h"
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
  if (argc >= 2 && std::strcmp(argv[1], "mark") == 0) {
    fixtures::BareWorld bare;
    std::int32_t ay = 0;
    float base_width = 0, base_depth = 0, x = 0, z = 0;
    std::size_t n = 0;
    while (std::cin >> ay >> base_width >> base_depth >> x >> z >> n) {
      orvek::EffectSprite work;
      work.mode0 = 1;
      work.bsx = base_width;
      work.bsz = base_depth;
      work.px = x;
      work.pz = z;
      std::memset(work.gauge, 0xFF, sizeof work.gauge);
      std::vector<orvek::BoneMatrix> joints(n);
      for (std::size_t i = 0; i < n; ++i) {
        joints[i].m[0] = joints[i].m[5] = joints[i].m[10] = joints[i].m[15] = 1;
        std::cin >> joints[i].m[12] >> joints[i].m[14];
        if (i < 15) work.gauge[i] = static_cast<std::uint8_t>(i);  // the mark reads 15 joints
      }
      orvek::GroundMarkView view;
      view.live = 1;
      view.status = 0x2000;  // the ground is given: no wall set needed
      view.angle_y = ay;
      orvek::gkEff001_place_on_ground(work, view, 3, {&joints, 0}, bare.world);
      std::printf("%.6f %.6f\n", work.sx, work.sz);
    }
    return 0;
  }
  std::fprintf(stderr, "usage: effect_probe blink SEED PASSES | angles | mark\n");
  return 2;
}
