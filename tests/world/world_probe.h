#pragma once
// The World's test probe: one operation per input line, a name followed by
// 32-bit words in hex (float bits or two's complement integers); the answer is
// one line of hex words, "?" for an unknown name, or "!" and the text of a
// thrown error. The Python cross-checks drive it.
//
// Operations live in tests/world/probe_*.cpp, one file per area of the World;
// each registers its operations under the name of the function they run:
//
//   const world_probe::Register ground{"wall_ground_height", &ground_height};
//
// so adding operations never means editing a shared file.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fixtures/probe_words.h"
#include "world/collision_wall.h"

namespace world_probe {

using Words = fixtures::ProbeWords;
using Op = void (*)(Words&);

// Registers an operation when the program starts; a name registered twice is
// a mistake that stops the probe before it reads anything.
struct Register {
  Register(std::string_view name, Op op);
};

// A CollisionWall as its fifteen words in field order.
orvek::CollisionWall read_wall(Words& w);
void put_wall(Words& w, const orvek::CollisionWall& wall);
// A count followed by that many walls (at most 65536).
std::vector<orvek::CollisionWall> read_walls(Words& w);

}  // namespace world_probe
