// The second player's side of the enemy exchange. Until the second player is
// part of the program, a hit meant for it and a motion step asked for it are
// filed among the world's gaps as not built and change nothing.
#include "world/world.h"

namespace orvek {

bool World::apply_player2_hit(const ORVEK_ENEMY_PLAYER&) {
  report("World::apply_player2_hit: not built yet");
  return false;
}

std::int32_t World::set_player2_motion(std::int32_t, const DecodedMotion** record) {
  if (record) *record = nullptr;
  report("World::set_player2_motion: not built yet");
  return -2;
}

}  // namespace orvek
