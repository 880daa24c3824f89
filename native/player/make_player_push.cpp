/*
 * Turns a setup's block entries into the items of a PushBlockModule and returns it as a
 * PlayerPush, or null when there are no blocks or the module's construction throws
 * std::out_of_range.
 */
#include <exception>
#include <string>
#include <vector>

#include "player/player_push.h"
#include "player/push_block_module.h"
#include "world/world.h"

namespace orvek {

std::unique_ptr<PlayerPush> make_player_push(const PushBlockSetup& setup) {
  if (setup.blocks.empty()) return nullptr;
  // The object's three parameter bytes give the block type, its push area's
  // kind and its floor level.
  std::vector<PushBlockItem> items;
  items.reserve(setup.blocks.size());
  for (const PushBlockEntry& e : setup.blocks)
    items.push_back({e.object, e.flags, static_cast<std::int32_t>(e.parameters[0]),
                     static_cast<std::int32_t>(e.parameters[1]), static_cast<std::int32_t>(e.parameters[2]), e.x, e.y,
                     e.z});
  // Only out_of_range becomes a null result, reported when the setup has a world; other exceptions
  // pass on to the caller.
  try {
    return std::make_unique<PushBlockModule>(setup.default_height, setup.floor_heights, items, setup.asset,
                                             setup.host);
  } catch (const std::out_of_range& error) {
    if (setup.world) setup.world->report(std::string("make_player_push: ") + error.what());
    return nullptr;
  }
}

}  // namespace orvek
