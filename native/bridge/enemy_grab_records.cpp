// What the carried-over enemy code tells the world about the enemy that holds
// the player and about enemy joints.
//
// Stand-ins until the enemy bridge is built: no enemy holds the player and no
// joint has a matrix; each call is recorded among the run's gaps.
#include "world/world.h"

namespace orvek {

std::optional<ActiveEnemyRecord> World::active_enemy_record() {
  report("World::active_enemy_record: not built yet");
  return std::nullopt;
}

EntityMatrix World::enemy_joint_matrix(std::uint32_t, std::uint32_t) {
  report("World::enemy_joint_matrix: not built yet");
  return {};
}

}  // namespace orvek
