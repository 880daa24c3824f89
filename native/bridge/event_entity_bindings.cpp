// The small bindings through which events reach entities: an enemy's hit
// points, a character's model controls and the restart of an entity's
// motion.
#include <stdexcept>

#include "assets/player_asset.h"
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

namespace {

// The room model realised for character n, or null.
const RoomActor* character_actor(const World& world, std::uint32_t n) {
  for (const RoomActor& actor : world.room_actors)
    if (actor.kind == kEntityCharacter && actor.index == n) return &actor;
  return nullptr;
}

}  // namespace

bool World::realize_model_controls(std::uint32_t n) {
  WorldEntity& e = entity(kEntityCharacter, n);
  if (!e.model_controls_realized) {
    const RoomActor* actor = character_actor(*this, n);
    if (!actor) return false;
    e.model_controls.assign(actor->asset ? actor->asset->object_slots.size() : actor->node_poses.size(), 0);
    e.model_controls_realized = 1;
  }
  // Values set while the model was held wait for the hold to end.
  if (e.event_pose_hold) return true;
  for (const auto& [control, pending] : e.pending_controls)
    if (pending.set && control < e.model_controls.size()) e.model_controls[control] = pending.value;
  e.pending_controls.clear();
  return true;
}

void World::set_npc_model_control(std::uint32_t n, std::uint32_t control, std::int32_t value) {
  WorldEntity& e = entity(kEntityCharacter, n);
  if (e.model_controls_realized && !e.event_pose_hold && control < e.model_controls.size()) {
    e.model_controls[control] = value;
    return;
  }
  // The node of the control, when the model can already name it.
  std::uint32_t node = control;
  try {
    node = model_control_node(kEntityCharacter, n, control);
  } catch (const std::runtime_error&) {
  }
  e.pending_controls[control] = {node, value, true};
}

bool World::model_control_of(std::uint32_t n, std::uint32_t control, std::int32_t& value) {
  if (!find_entity(kEntityCharacter, n) || !realize_model_controls(n)) return false;
  const WorldEntity& e = *find_entity(kEntityCharacter, n);
  if (control >= e.model_controls.size()) return false;
  value = e.model_controls[control];
  return true;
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
