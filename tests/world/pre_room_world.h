#pragma once
// A World before any room is read into it, with the host records it points
// at, for the tests of the world's passes.
#include <memory>

#include "sound/game_sound.h"
#include "world/world.h"

namespace world_test {

struct PreRoomWorld {
  orvek::SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::GameSound sound{"data", ""};
  std::unique_ptr<orvek::World> world =
      std::make_unique<orvek::World>(&pose, &motion, &clock, &sound, "data", "", 0);

  orvek::World* operator->() { return world.get(); }
  orvek::World& operator*() { return *world; }
};

}  // namespace world_test
