// The probe's main loop and its table of operations (see world_probe.h).
#include "world_probe.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace world_probe {
namespace {

// The table sits inside the function so that it is built on first use. Register objects in other
// source files run before main, in an order the language leaves open between files, and a
// namespace-scope map might not exist yet when the first of them arrives.
std::map<std::string, Op, std::less<>>& operations() {
  static std::map<std::string, Op, std::less<>> table;
  return table;
}

}  // namespace

Register::Register(std::string_view name, Op op) {
  // emplace leaves an existing entry alone and reports false, so a second operation under one name
  // can't silently replace the first.
  if (!operations().emplace(std::string(name), op).second) {
    std::cerr << "world-probe: operation registered twice: " << name << "\n";
    std::abort();
  }
}

// The order of these reads is the wire format; put_wall writes the same order, so change both
// together.
orvek::CollisionWall read_wall(Words& w) {
  orvek::CollisionWall wall;
  wall.flags = w.word();
  wall.shape = w.word();
  wall.direction = w.word();
  wall.floor = w.i();
  wall.attribute = w.word();
  wall.x = w.f();
  wall.y = w.f();
  wall.z = w.f();
  wall.width = w.f();
  wall.height = w.f();
  wall.depth = w.f();
  for (std::uint32_t& tag : wall.tags) tag = w.word();
  return wall;
}

void put_wall(Words& w, const orvek::CollisionWall& wall) {
  w.put(wall.flags);
  w.put(wall.shape);
  w.put(wall.direction);
  w.put(wall.floor);
  w.put(wall.attribute);
  for (float v : {wall.x, wall.y, wall.z, wall.width, wall.height, wall.depth}) w.put(v);
  for (std::uint32_t tag : wall.tags) w.put(tag);
}

std::vector<orvek::CollisionWall> read_walls(Words& w) {
  const std::uint32_t count = w.word();
  std::vector<orvek::CollisionWall> walls;
  // The fixed bound stops the loop when the count word is huge, such as ffffffff.
  for (std::uint32_t k = 0; k < count && k < 65536; ++k) walls.push_back(read_wall(w));
  return walls;
}

}  // namespace world_probe

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    world_probe::Words w;
    std::string word;
    while (in >> word) w.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    const auto op = world_probe::operations().find(name);
    if (op == world_probe::operations().end()) {
      std::cout << "?\n";
      continue;
    }
    // Results gather in w.out and are printed once the operation has returned, so one that throws
    // halfway leaves just its "!" line.
    try {
      op->second(w);
    } catch (const std::exception& e) {
      std::cout << "! " << e.what() << "\n";
      continue;
    }
    for (std::size_t k = 0; k < w.out.size(); ++k) std::cout << (k ? " " : "") << std::hex << w.out[k];
    std::cout << "\n";
  }
}
