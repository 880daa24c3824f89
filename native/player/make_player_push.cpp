#include "player/player_push.h"
#include "world/world.h"

namespace orvek {

std::unique_ptr<PlayerPush> make_player_push(const PushBlockSetup& setup) {
  if (!setup.blocks.empty() && setup.world) setup.world->report("make_player_push: not built yet");
  return nullptr;
}

}  // namespace orvek
