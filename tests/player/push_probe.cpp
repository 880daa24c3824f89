// Runs the push blocks' wall hit test and move resolver on cases read from
// standard input, one per line: the default height, the room and block wall
// counts, each wall (flags shape direction level attribute x y z width height
// depth owner), then the block (flags state level object x y z half width
// half depth height). Prints per case the hit wall index, the resolved
// position, the state flags, the level, the result and every wall's
// attribute.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "player/push_block_collision.h"

using namespace orvek;

int main() {
  float levels[32];
  for (int i = 0; i < 32; ++i) levels[i] = i < 2 ? 0.0f : 10.0f * static_cast<float>(i - 2);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    float default_height = 0;
    std::size_t room = 0, blocks = 0;
    in >> default_height >> room >> blocks;
    std::vector<CompactWall> walls(room + blocks);
    for (CompactWall& w : walls) {
      unsigned flags, shape, direction, owner;
      int level;
      in >> flags >> shape >> direction >> level >> w.attribute >> w.x >> w.y >> w.z >> w.width >> w.height >>
          w.depth >> owner;
      w.flags = static_cast<std::uint8_t>(flags);
      w.shape = static_cast<std::uint8_t>(shape);
      w.direction = static_cast<std::uint8_t>(direction);
      w.floor = static_cast<std::int8_t>(level);
      w.tags[3] = static_cast<std::uint8_t>(owner);
    }
    PushBlock b;
    in >> b.flags >> b.state >> b.level >> b.object >> b.x >> b.y >> b.z >> b.half_width >> b.half_depth >> b.height;
    PushWallSet set{std::span<CompactWall>(walls.data(), room), std::span<CompactWall>(walls.data() + room, blocks),
                    default_height, levels};
    const std::int64_t hit = push_wall_hit(set, b.x, b.y, b.z, b.flags, b.half_width, b.half_depth, b.height,
                                           static_cast<std::uint32_t>(b.object));
    const bool pushed = push_block_resolve(b, set);
    std::printf("%lld %.9g %.9g %.9g %u %d %d", static_cast<long long>(hit), b.x, b.y, b.z, b.state, b.level,
                pushed ? 1 : 0);
    for (const CompactWall& w : walls) std::printf(" %u", w.attribute);
    std::printf("\n");
  }
  return 0;
}
