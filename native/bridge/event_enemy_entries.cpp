// The event command executor's entries into enemy works (blood, the sand
// particle requests the next enemy pass runs) and the lookups from an enemy
// work back to its character, its table slot and its model's node angles.
#include "bridge/event_enemy_entries.h"

#include "assets/player_asset.h"
#include "assets/saturate.h"
#include "bridge/bind_scope.h"
#include "enemies/zonzon.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMirrored = 0x2;
constexpr std::size_t kEntriesTableSlots = 128;

// Gives null for a character without an enemy work as well as for a missing one, so callers need a
// single test before they use enemy_work.
WorldEntity* character_with_work(World& world, std::uint32_t index) {
  WorldEntity* e = world.find_entity(kEntityCharacter, index);
  return e && e->has_enemy_work ? e : nullptr;
}

}  // namespace

// Turns degrees into 65536 units per turn: 90 gives 16384, and with the mirror bit -16384. The
// degrees are cut to 16 bits before the scaling.
std::int16_t event_blood_angle(std::int32_t degrees, std::uint32_t flags) {
  const auto d = static_cast<std::int16_t>((flags & kMirrored) ? -degrees : degrees);
  return saturate_to_angle16(static_cast<float>(d) * 65536.0f / 360.0f);
}

bool World::event_enemy_blood(std::uint32_t character, std::int32_t joint, std::int32_t kind, std::uint32_t flags,
                              std::int32_t degrees, const NJS_VECTOR& point) {
  WorldEntity* e = character_with_work(*this, character);
  if (!e) return false;
  OneShotEntry entry(*this);
  entry.bind_shared_routines();
  // gkEne_SetBlood2 has no joint parameter, so the joint is handed over in the work, where it
  // stays after the call.
  e->enemy_work.djnt_no = joint;
  NJS_VECTOR at = point;
  gkEne_SetBlood2(&e->enemy_work, static_cast<std::uint8_t>(kind), &at, event_blood_angle(degrees, flags));
  return true;
}

bool World::event_move_enemy(std::uint32_t character, NJS_VECTOR& point, bool relative, std::int32_t value) {
  WorldEntity* e = character_with_work(*this, character);
  if (!e) return false;
  // Only x and z are offsets; y is taken as given. With px at 100 an x of 20 becomes 120, and the
  // caller's point is changed too.
  if (relative) {
    point.x += e->enemy_work.px;
    point.z += e->enemy_work.pz;
  }
  // The request keeps a pointer into the entity, which must therefore stay in place until the
  // queue is run. The last value is 0 here and 1 for the requests of set_enemy_words.
  deferred_enemy_requests.push_back({&e->enemy_work, point.x, point.y, point.z, value, 0, 0});
  return true;
}

bool World::set_enemy_words(std::uint32_t slot, std::int32_t a, std::int32_t b) {
  // A slot below ene_n can still be empty, hence the null test after the two bounds.
  if (slot >= enemy_table.ene_n || slot >= kEntriesTableSlots || !enemy_table.ene[slot]) return false;
  deferred_enemy_requests.push_back({enemy_table.ene[slot], 0, 0, 0, a, b, 1});
  return true;
}

bool World::enemy_index_of_work(const ORVEK_ENEMY_WORK* work, std::uint32_t& slot) const {
  if (!work) return false;
  for (std::uint32_t i = 0; i < enemy_table.ene_n && i < kEntriesTableSlots; ++i) {
    if (enemy_table.ene[i] != work) continue;
    slot = i;
    return true;
  }
  return false;
}

WorldEntity* World::character_of_work(const void* work, const ORVEK_ENEMY_WORK** words) {
  if (!work) return nullptr;
  const auto* enemy = static_cast<const ORVEK_ENEMY_WORK*>(work);
  std::uint32_t id = 0;
  // The table search compares addresses only, so `handle` is read only once the pointer is known
  // to be an enemy work.
  if (enemy_index_of_work(enemy, id) && enemy->handle) {
    // The handle is compared with the living entities and children, never followed. One that
    // matches none of them falls through to the actor lookup below.
    const auto* host = reinterpret_cast<const WorldEntity*>(enemy->handle);
    WorldEntity* found = nullptr;
    for (auto& [key, entity] : entities)
      if (key.kind == kEntityCharacter && &entity == host) found = &entity;
    for (WorldEntity& child : enemy_children)
      if (&child == host) found = &child;
    if (found) {
      if (words) *words = enemy;
      return found;
    }
  }
  if (!actor_id_of_work(work, id)) return nullptr;
  WorldEntity* entity = find_entity(kEntityCharacter, id);
  // Here `words` gets the entity's own work, while the table path returns the pointer passed in.
  // On a null result it is left untouched.
  if (entity && words) *words = &entity->enemy_work;
  return entity;
}

bool World::linked_object_angle(const ORVEK_ENEMY_WORK* work, std::uint32_t object, std::int32_t& angle) {
  std::uint32_t id = 0;
  if (!actor_id_of_work(work, id)) return false;
  WorldEntity* e = find_entity(kEntityCharacter, id);
  if (!e) return false;
  // A character that borrows its model takes the node base and the poses from the owner, so both
  // belong to the same model.
  const WorldEntity& o = e->model_owner ? *e->model_owner : *e;
  const PlayerAsset* model = o.model ? o.model : o.override_asset;
  // The sum is 64 bits wide so that it cannot wrap: object 0xFFFFFFFF with base 1 gives
  // 0x100000000 and fails the bound instead of becoming node 0.
  const std::uint64_t node = std::uint64_t(object) + static_cast<std::uint32_t>(o.node_base);
  if (!model || node >= o.node_poses.size()) return false;
  angle = o.node_poses[node].angle[2];
  return true;
}

}  // namespace orvek
