// The small bindings through which events reach entities: an enemy's hit
// points and the restart of an entity's motion.
#include <stdexcept>

#include "enemies/enemy_registration.h"
#include "enemies/enemy_state.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {

void World::set_enemy_hp(std::uint32_t n, std::int32_t hp) {
  WorldEntity* e = find_entity(kEntityCharacter, n);
  if (!e) throw std::runtime_error("script HP assignment enemy unavailable");
  e->hp = hp;
  if (!e->has_enemy_work) return;
  ORVEK_ENEMY_STATE state;
  orvek_enemy_save_state(&e->enemy_work, &state);
  state.hp = hp;
  orvek_enemy_restore_state(&e->enemy_work, &state, kEnemyStateHp);
  e->enemy_synced.hp = hp;
}

void World::restart_entity_motion(WorldEntity& e) {
  e.latch_motion();
  if (!current_motion_on(e)) return;
  const DecodedMotion& clip = entity_motion(e, entity_current_motion(e), current_motion_source(e));
  const std::size_t nodes = std::max(clip.positions.size(), clip.angles.size());
  auto keyed = [](const auto& tracks, std::uint32_t node) { return node < tracks.size() && !tracks[node].empty(); };
  for (auto it = e.node_overrides.begin(); it != e.node_overrides.end();) {
    const std::uint32_t node = it->first;
    ModelNodeOverride& o = it->second;
    if (node < nodes) {
      // The clip's position keys take the node over from a position override;
      // an angle override gives way to the clip's angle keys and, where the
      // clip has none, stays on with its angles cleared.
      if (keyed(clip.positions, node)) {
        o.use_position = false;
        o.position[0] = o.position[1] = o.position[2] = 0.0f;
      }
      if (o.use_angle) {
        if (keyed(clip.angles, node)) o.use_angle = false;
        else o.angle[0] = o.angle[1] = o.angle[2] = 0;
      }
    }
    if (!o.use_position && !o.use_angle) it = e.node_overrides.erase(it);
    else ++it;
  }
}

}  // namespace orvek
