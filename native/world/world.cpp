#include "world/world.h"

#include <stdexcept>

#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "enemies/en15.h"

namespace orvek {

World::World(SceneSpawn* player_pose_record, std::uint64_t* player_motion_number, std::int64_t* player_clock,
             GameSound* sound_context, std::filesystem::path data, std::filesystem::path mods, std::int32_t game_mode)
    : wall_set(std::make_unique<CollisionWallSet>()),
      player_pose(player_pose_record),
      player_motion(player_motion_number),
      player_motion_clock(player_clock),
      sound(sound_context),
      data_root(std::move(data)),
      mods_root(std::move(mods)),
      world_mode(game_mode),
      particles(make_effect_particles()) {
  // Carried-over works keep pointers to effect slots (lkwkp): the table must
  // never relocate them.
  eff.reserve(kEffectSlots);
  // The room the effect ticks fill is made now, sized from the table's 512
  // slots, so that no tick allocates for a need that comes late: an extra
  // work's block for every slot (an extra work takes a slot of its own), a
  // part list with room for a particle work's quads for every slot, the
  // requests of a whole table in both outboxes the drain trades, and spare
  // report texts here and in the outboxes.
  extra_work_blocks.reserve(kEffectSlots);
  while (extra_work_blocks.size() < kEffectSlots) extra_work_blocks.push_back(std::make_shared<EffectExtraWork>());
  slot_part_room.resize(kEffectSlots);
  for (std::vector<CustomEffectPart>& parts : slot_part_room) parts.reserve(kParticleWorkQuads);
  effect_outbox().reserve_room();
  effect_outbox_spare.reserve_room();
  make_spare_report_texts(report_text_spares, kReportTextSpares);
  // Family 15's cooldowns belong to the room: a new world starts them at 0.
  orvek_en15_reset_counters();
  // The particle pool marks its indices in this World's effect table, bound
  // once while the pool is still empty.
  particles->bind_owner_callbacks(
      [this](std::uint32_t slot) { return slot < eff.size() ? eff[slot].sprite.flg : 0u; },
      [this](std::uint32_t slot, std::uint32_t flags, std::uint32_t id) { alloc_particle_effect(slot, flags, id); });
  // A blood pool names its enemy by table slot: the work there now is its
  // owner, an empty slot none.
  particles->bind_owner_flags([this](const BloodPoolOwner& owner, std::uint32_t& flags) {
    if (owner.kind != kBloodPoolOwnerEnemy || owner.index >= 128 || !enemy_table.ene[owner.index]) return false;
    flags = enemy_table.ene[owner.index]->flg;
    return true;
  });
}

World::~World() {
  // The effect code's hooks capture this world: none may outlive it.
  unbind_effect_hooks_of(this);
}

WorldEntity& World::entity(std::uint32_t kind, std::uint32_t index) {
  if (kind > kMaxEntityKind || index > kMaxEntityIndex)
    throw std::runtime_error("invalid world entity kind " + std::to_string(kind) + " index " + std::to_string(index));
  WorldEntity& e = entities.try_emplace(EntityKey{kind, index}).first->second;
  if (kind == kEntityEffect && index < kEffectSlots) {
    effect_entities[index] = &e;
    effect_entity_fresh.reset(index);
  }
  return e;
}

WorldEntity* World::find_entity(std::uint32_t kind, std::uint32_t index) {
  const auto found = entities.find(EntityKey{kind, index});
  if (found == entities.end()) return nullptr;
  if (kind == kEntityEffect && index < kEffectSlots) effect_entity_fresh.reset(index);
  return &found->second;
}

const WorldEntity* World::find_entity(std::uint32_t kind, std::uint32_t index) const {
  const auto found = entities.find(EntityKey{kind, index});
  return found == entities.end() ? nullptr : &found->second;
}

bool World::is_entity_hidden(std::uint32_t kind, std::uint32_t index) const {
  // Parent chains are walked, not recursed: events can link entities into a
  // loop. A chain longer than the 32 links entity matrices follow counts as
  // not hidden.
  constexpr int kMaxLinks = 32;
  for (int links = 0;; ++links) {
    if (kind == kEntityPlayer) return player_hidden != 0;
    const WorldEntity* e = find_entity(kind, index);
    if (!e) return false;
    if (e->hidden || e->inactive) return true;
    if (kind == kEntityItem || !e->linked) return false;
    if (links == kMaxLinks || e->parent_kind < 0 || e->parent_index < 0) return false;
    kind = static_cast<std::uint32_t>(e->parent_kind);
    index = static_cast<std::uint32_t>(e->parent_index);
  }
}

void World::report(std::string_view text) {
  add_report_text(diagnostics, report_text_spares, text);
}

}  // namespace orvek
