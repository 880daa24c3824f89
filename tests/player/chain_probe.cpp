// Steps one chain over attachment records read from standard input, one per
// line: the node's translation x, y, z, its angle about y, the hang-straight
// flag and the restart flag (the offset is fixed). Prints per step the result,
// drop, the four segment ends and the four (pitch, yaw) pairs.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "assets/matrix.h"
#include "player/player_records.h"

using namespace orvek;

int main() {
  ChainWork chain;
  const std::int32_t kind = reset_chain_work(chain, 0);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    float x, y, z;
    int angle, hang, restart;
    in >> x >> y >> z >> angle >> hang >> restart;
    ChainInput input;
    matrix_unit(input.matrix);
    matrix_translate(input.matrix, x, y, z);
    matrix_rotate_y(input.matrix, angle);
    input.angles[1] = angle;
    input.offset[1] = 1.5869f;
    input.offset[2] = 0.7747f;
    input.flag = static_cast<std::uint32_t>(hang);
    input.restart = restart != 0;
    ChainOutput out;
    const bool moved = chain_work_step(chain, kind, input, out);
    std::printf("%d %.9g", moved ? 1 : 0, chain.drop);
    for (const auto& s : chain.segments) std::printf(" %.9g %.9g %.9g", s[0], s[1], s[2]);
    for (const auto& a : out.angles) std::printf(" %d %d", a[0], a[1]);
    std::printf("\n");
  }
  return 0;
}
