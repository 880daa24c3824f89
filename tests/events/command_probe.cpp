// Runs world commands read from stdin on one World, for the numpy
// cross-check of the key blends. One command per line, decimal numbers:
//   loop_left loop_total byte0 byte1 ...   (byte 0 is the code; task 0)
// The World has one room wall. After each command one line is printed:
//   result, room object 1's position x y z (float bits in hex), its angles
//   x y z (decimal), the fill colour (hex) and wall 0's ground position
//   x y z (float bits in hex)
#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "events/event_records.h"
#include "world/world.h"

int main() {
  using namespace orvek;
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};
  world.room_walls.resize(1);
  CollisionWall& wall = world.room_walls[0];
  wall.flags = 1;
  wall.width = wall.depth = wall.height = 100.0f;
  world.refresh_collision_walls();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    EventCommand command;
    in >> command.loop_left >> command.loop_total;
    unsigned byte = 0;
    while (in >> byte) command.bytes.push_back(static_cast<std::uint8_t>(byte));
    if (command.bytes.empty()) continue;
    command.code = command.bytes[0];
    int result = 0;
    try {
      result = world.execute_event_command(command) ? 1 : 0;
    } catch (const std::exception& e) {
      std::printf("error %s\n", e.what());
      continue;
    }
    const WorldEntity& owner = world.entity(2, 1);
    const auto bits = [](float f) { return static_cast<unsigned>(std::bit_cast<std::uint32_t>(f)); };
    std::printf("%d %08x %08x %08x %d %d %d %08x %08x %08x %08x\n", result, bits(owner.position.x),
                bits(owner.position.y), bits(owner.position.z), owner.angle[0], owner.angle[1], owner.angle[2],
                static_cast<unsigned>(world.fog_state.override_colour), bits(world.room_walls[0].x),
                bits(world.room_walls[0].y), bits(world.room_walls[0].z));
  }
  return 0;
}
