// The service entries of the player state exchange and of the water boxes.
#include <cstring>

#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_player.h"
#include "world/world.h"

namespace orvek {

std::int32_t player_get_entry(ORVEK_ENEMY_PLAYER* state) {
  World* world = served_world();
  return world && state && world->read_player_state(*state) ? 1 : 0;
}

void player_set_entry(const ORVEK_ENEMY_PLAYER* state) {
  World* world = served_world();
  if (world && state) world->write_player_state(*state);
}

std::int32_t player_node_matrix_entry(std::int32_t node, float* matrix) {
  World* world = served_world();
  BoneMatrix m;
  if (!world || !matrix || node < 0 || !world->player_node_matrix(static_cast<std::uint32_t>(node), m)) return 0;
  std::memcpy(matrix, m.m, sizeof m.m);
  return 1;
}

std::uint8_t check_water_entry(const NJS_VECTOR* point) {
  World* world = served_world();
  float top = 0;
  return world && point && world->check_water(*point, top) ? 1 : 0;
}

}  // namespace orvek
