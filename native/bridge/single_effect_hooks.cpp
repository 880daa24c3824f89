// The single effect hooks of the player pass, the particle work hooks, the
// projectiles' wall attribute test and the push-wall effect.
#include "bridge/single_effect_hooks.h"

#include <algorithm>

#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "world/record_pool.h"
#include "world/wall_queries.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kExtraWorkState = 0x3;  // low two bits of the flag word
constexpr std::uint32_t kExtraWork = 0x2;

// Wall attribute bits of the projectile test.
constexpr std::uint32_t kSwitchedWall = 0x100;
constexpr std::uint32_t kGroupWall = 0x200;
constexpr std::uint32_t kWallsOpen = 0x1;  // st_flg: flag 31 of bank 5
// Wall attribute bit particles pass through.
constexpr std::uint32_t kParticlePassable = 0x4;
constexpr std::uint32_t kParticleWallFlags = 0x119;
constexpr float kParticleRadius = 0.2f;
constexpr float kParticleStep = 0.01f;

// The push-wall effect.
constexpr std::int32_t kPushWallEffect = 29;
constexpr std::uint32_t kEffectRunning = 1;
}  // namespace

// Frees the slot by zeroing its whole flag word, but only when the low two bits are exactly 2:
// 0x12 is released, 0x11 and 0x13 stay. Numbers outside the slot list are ignored, so a negative
// result of a failed allocation can be passed in.
void release_extra_effect_slot(World& world, std::int32_t slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= world.eff.size()) return;
  EffectSprite& sprite = world.eff[static_cast<std::size_t>(slot)].sprite;
  if ((sprite.flg & kExtraWorkState) == kExtraWork) sprite.flg = 0;
}

// The player answers true even without a pose, with angle 0, and its index is not looked at. Any
// other entity needs a model; on false the caller's angle is left untouched.
bool effect_link_angle(World& world, std::uint32_t kind, std::uint32_t index, std::int32_t& angle) {
  if (kind == kEntityPlayer) {
    angle = world.player_pose ? static_cast<std::int32_t>(world.player_pose->word) : 0;
    return true;
  }
  const WorldEntity* entity = world.find_entity(kind, index);
  if (!entity || !entity->model) return false;
  angle = entity->angle[1];
  return true;
}

void release_moving_wall(World& world, std::int32_t wall) {
  if (wall < 0 || static_cast<std::size_t>(wall) >= world.moving_walls.size()) {
    world.report("gkEff017: sys->mwalp[ct0] ohne Zuteilung");
    return;
  }
  // The wall is switched off, not erased, so the indices that others hold into moving_walls stay
  // right. The refresh after it brings the collision walls in line with the cleared bit.
  world.moving_walls[static_cast<std::size_t>(wall)].flags &= ~kWallActive;
  world.refresh_collision_walls();
}

// True for a wall without the switched bit, or while the walls are open. Otherwise the group bit
// decides: attribute 0x100 alone gives false, and 0x300 gives false only if one of tags 1 to 3
// matches event value 2. With tags 5, 6, 7 a value of 5 gives false, 9 gives true.
bool gkCheckWallAttrB89(World& world, std::int32_t wall) {
  const std::vector<CollisionWall> walls = world.collision_walls();
  if (wall < 0 || static_cast<std::size_t>(wall) >= walls.size()) {
    world.report("gkCheckWallAttrB89: op->exp0 ausserhalb des Wandsatzes");
    return false;
  }
  const CollisionWall& w = walls[static_cast<std::size_t>(wall)];
  const std::uint32_t st = world.event_vm ? world.event_vm->flags.word0(kStFlg) : 0u;
  // Without an event interpreter both words are 0: switched walls count as not open, and a group
  // tag whose low byte is 0 matches.
  const std::uint32_t v = world.event_vm ? (static_cast<std::uint32_t>(world.event_vm->values[2]) & 0xFFu) : 0u;
  if (!(w.attribute & kSwitchedWall) || (st & kWallsOpen)) return true;
  if (!(w.attribute & kGroupWall)) return false;
  // Starts at 1 because tags[0] takes no part. Low bytes are compared, so a tag of 0x105 matches a
  // value of 5.
  for (int g = 1; g <= 3; ++g) {
    if ((w.tags[g] & 0xFFu) == v) return false;
  }
  return true;
}

bool particle_wall_test(const World& world, const NJS_VECTOR& point) {
  const WallHit hit = world.find_wall_hit(point, kParticleWallFlags, kParticleRadius, kParticleStep);
  return hit.valid && !(hit.wall.attribute & kParticlePassable);
}

NJS_VECTOR particle_link_position(World& world, const ParticleLink& link, const NJS_VECTOR& offset) {
  const EntityMatrix m = world.entity_matrix(static_cast<std::uint32_t>(link.kind), link.index,
                                             static_cast<std::uint32_t>(link.node));
  // Without a valid node matrix the offset itself becomes the position.
  if (!m.valid) return offset;
  NJS_VECTOR out;
  njCalcPoint(m.matrix.m, offset, out);
  return out;
}

bool start_push_wall_effect(World& world, std::size_t index) {
  // The index runs through the room's walls first, then the added ones: with 40 and 3 of them, 0
  // to 42 are accepted. Checking before the allocation keeps a bad index from taking a slot.
  if (index >= world.room_walls.size() + world.wall_list.size()) {
    world.report("gkEff029: Link auf gkObj001-ATR (PlayerPush)");
    return false;
  }
  const std::int32_t n = world.alloc_effect_slot(0);
  if (n < 0) return false;
  const NJS_VECTOR at =
      world.player_pose ? NJS_VECTOR{world.player_pose->x, world.player_pose->y, world.player_pose->z} : NJS_VECTOR{};
  EffectSlot slot;
  slot.sprite.id = kPushWallEffect;
  slot.sprite.flg = kEffectRunning;
  slot.sprite.tex_id = -1;  // no texture of its own
  set_effect_position(slot.sprite, at);
  slot.sprite.sx = slot.sprite.sy = slot.sprite.sz = 1.0f;
  // Placed natively: not live for drawing until the effect pass ran it.
  slot.slot_bytes[1] = 0;
  slot.slot_bytes[2] = 1;
  // The wall the effect follows.
  slot.wall_armed = 1;
  slot.wall_index = index;
  // The slot is replaced as a whole, so nothing of its previous effect stays behind.
  world.eff[static_cast<std::size_t>(n)] = std::move(slot);
  WorldEntity& entity = world.effect_placement_entity(static_cast<std::uint32_t>(n));
  entity.position = at;
  entity.hidden = 0;  // shown, as every natively created effect
  return true;
}

// The hooks capture a raw pointer to the world, and the wall set is bound by address, so the world
// must outlive these bindings. The owner argument is that same address. The walls are collected
// before their set is bound.
void bind_effect_world_hooks(World& world) {
  World* w = &world;
  const void* owner = w;
  world.collect_collision_walls(world.effect_walls);
  bind_effect_wall_set(&world.effect_walls, world.room_height, owner);
  bind_effect_wall_type_hook([w](NJS_VECTOR point, float& top) { return w->check_water(point, top); }, owner);
  bind_effect_position_check_hook(
      [w](NJS_VECTOR point, float& top, float& depth) { return w->water_box_at(point, top, depth); }, owner);
  // The push areas are the native floor list; the copy lives as long as the binding.
  if (world.push_blocks) world.effect_floor_areas = world.push_blocks->push_areas();
  else world.effect_floor_areas.clear();
  bind_effect_ground_provider(world.wall_set.get(), world.sound_floors, world.effect_floor_areas, owner);
  bind_extra_effect_work_hooks(
      [w] { return w->alloc_effect_slot(0); }, [w](std::int32_t slot) { release_extra_effect_slot(*w, slot); },
      [w](std::int32_t) { return take_unheld_record(w->extra_work_blocks); }, owner);
  bind_effect_anim_record_hook([w] { return take_unheld_record(w->anim_records); }, owner);
  bind_effect_node_matrix_hook(
      [w](std::uint32_t kind, std::uint32_t index, std::uint32_t node, BoneMatrix& matrix) {
        // An invalid matrix leaves the caller's output unchanged, and the hook returns false.
        const EntityMatrix m = w->entity_matrix(kind, index, node);
        if (m.valid) matrix = m.matrix;
        return m.valid != 0;
      },
      owner);
  bind_effect_extra_work_lookup_hook(
      [w](const void* work, std::uint32_t joint, BoneMatrix& matrix) {
        std::uint32_t actor = 0;
        // Effects know the work only by its address; it has to be turned into a character index
        // before a joint matrix can be looked up.
        if (!w->actor_id_of_work(work, actor)) return false;
        const EntityMatrix m = w->entity_matrix(kEntityCharacter, actor, joint);
        if (m.valid) matrix = m.matrix;
        return m.valid != 0;
      },
      owner);
  bind_effect_player_hit_hook([w](NJS_VECTOR point, NJS_VECTOR& end) { return w->check_collision_player(point, end); },
                              owner);
}

void bind_effect_particle_hooks(World& world) {
  World* w = &world;
  const void* owner = w;
  bind_effect_blood_hook(
      [w](std::int32_t link_kind, std::uint32_t index, std::uint32_t node, NJS_VECTOR position, NJS_VECTOR velocity,
          std::uint32_t a, std::uint32_t b, std::int32_t typ_no) -> std::int32_t {
        // The cast makes one comparison catch both ends: -1 becomes 0xFFFFFFFF and is rejected
        // like a type past the last.
        if (static_cast<std::uint32_t>(typ_no) > kLastParticleType) {
          w->report("gkSetEffParticleMk2: typ_no ausserhalb PtclTbl");
          return -1;
        }
        // A negative kind means no link: the first field becomes false and the kind 0, so the
        // negative number never reaches the particle code.
        const ParticleLink link{link_kind >= 0, link_kind >= 0 ? link_kind : 0, index,
                                static_cast<std::int32_t>(node)};
        if (!w->particles) return -1;
        return w->particles->set_particle_mk2(static_cast<std::uint32_t>(typ_no), link, position, velocity, a, b);
      },
      owner);
  bind_effect_work_lookup_hook(
      [w](std::int32_t slot) -> EffectSprite* {
        // The sprite returned lies inside the world's slot list, so the pointer should not be kept
        // beyond a change of that list's size.
        if (slot < 0 || static_cast<std::size_t>(slot) >= w->eff.size()) return nullptr;
        return &w->eff[static_cast<std::size_t>(slot)].sprite;
      },
      owner);
}

void bind_effect_link_hooks(World& world) {
  World* w = &world;
  const void* owner = w;
  bind_effect_link_angle_hook(
      [w](std::uint32_t kind, std::uint32_t index, std::int32_t& angle) {
        return effect_link_angle(*w, kind, index, angle);
      },
      owner);
  bind_effect_link_hook([w](std::int32_t wall) { release_moving_wall(*w, wall); }, owner);
}

}  // namespace orvek
