#include "world/world.h"

namespace orvek {

void World::bind_player_asset(const PlayerAsset* asset) {
  player_asset = asset;
  // The node cache and the node-override map come with the player model.
  if (asset) report("World::bind_player_asset: player node cache not built yet");
}

}  // namespace orvek
