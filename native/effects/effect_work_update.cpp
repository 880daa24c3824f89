// run_effect_work: one frame of one effect work, in thirteen steps.
#include "effects/effect_work_update.h"

#include "assets/matrix.h"
#include "effects/effect_id_table.h"
#include "effects/native_effects.h"
#include "effects/effect_tick_geometry.h"
#include "effects/world_effect_programs.h"
#include "player/weapon_flash.h"
#include "world/player_view.h"
#include "world/world.h"

namespace orvek {
namespace {

// lkflg: the world entity of kind lkflg - 1, another effect, or ene[lkno].
constexpr std::uint32_t kLinkPlayer = 1;
constexpr std::uint32_t kLinkCharacter = 2;
constexpr std::uint32_t kLinkItem = 4;
constexpr std::uint32_t kLinkEnemy = 6;
constexpr std::int32_t kLinkActorWork = 1;  // link_kind
constexpr std::int32_t kLinkEnemyWork = 5;
constexpr std::uint32_t kFacedAway = 0x10;  // flg2
constexpr std::uint32_t kPushWallEffect = 29;
constexpr std::uint32_t kPushWallFlag = 0x40;

bool update_links_to_entity(std::uint32_t lkflg) {
  return (lkflg >= kLinkPlayer && lkflg <= kLinkItem) || lkflg == kLinkEnemy;
}

void update_note_start(World& world, EffectSlot& slot) {
  if (slot.started) return;
  slot.started = 1;
  // A weapon flash keeps an empty sprite; it counts as the flash it is.
  world.effect_starts.note(slot.weapon_flash_slot ? kWeaponFlashEffect : slot.sprite.id);
}

// Step 4: the work follows its node; a node without a matrix leaves the
// offset itself as the position.
void update_follow_link(World& world, EffectSlot& slot) {
  EffectSprite& w = slot.sprite;
  if (!update_links_to_entity(slot.lkflg) || !(w.flg & kEffectLinked)) return;
  if ((slot.lkflg == kLinkCharacter || slot.lkflg == kLinkEnemy) && w.lkwkp &&
      !(*static_cast<const std::uint8_t*>(w.lkwkp) & 1u))
    return;
  if (w.id == 0 && w.mode0 != 0) return;
  const NJS_VECTOR offset{w.lox, w.loy, w.loz};
  NJS_VECTOR at = offset;
  const EntityMatrix m = world.entity_matrix(slot.lkflg - 1, slot.lkno, slot.lkono_link);
  if (m.valid) njCalcPoint(m.matrix.m, offset, at);
  w.px = at.x, w.py = at.y, w.pz = at.z;
}

// Step 5: the timed wall switch; true when the step ends the frame.
bool update_push_wall(World& world, EffectSlot& slot) {
  EffectSprite& w = slot.sprite;
  if (static_cast<std::uint32_t>(w.id) != kPushWallEffect || !slot.wall_armed) return false;
  update_note_start(world, slot);
  w.ct0 = (w.ct0 + 1) & 31;
  if (w.ct0 != 0) return true;
  const std::uint64_t n = slot.wall_index;
  if (n < world.room_walls.size()) world.room_walls[n].flags |= kPushWallFlag;
  else if (n - world.room_walls.size() < world.wall_list.size())
    world.wall_list[n - world.room_walls.size()].flags |= kPushWallFlag;
  w.flg = 0;
  return true;
}

// Step 6: the programs the world runs itself; true when the id is one.
bool update_world_program(World& world, std::uint32_t id, std::uint32_t index) {
  switch (id) {
    case 110: gkEff110(world, index); return true;
    case 111: gkEff111(world, index); return true;
    case 133: gkEff133(world, index); return true;
    case 134: gkEff134(world, index); return true;
    case 137: gkEff137(world, index); return true;
    case 138: gkEff138(world, index); return true;
    default: return false;
  }
}

// Step 7: a link by entity or enemy index that names no work yet takes it.
void update_find_linked_work(World& world, EffectSlot& slot) {
  EffectSprite& w = slot.sprite;
  if (w.lkwkp) return;
  if (slot.lkflg == kLinkCharacter) {
    if (WorldEntity* e = world.find_entity(kEntityCharacter, slot.lkno)) {
      if (e->work) w.lkwkp = e->work.get();
      else if (e->has_enemy_work) w.lkwkp = &e->enemy_work;
    }
  }
  if (!w.lkwkp && slot.lkflg == kLinkEnemy && slot.lkno < 128) w.lkwkp = world.enemy_table.ene[slot.lkno];
}

// Step 12: a link by work pointer becomes a link by actor id or enemy index.
void update_rebind_link(World& world, EffectSlot& slot) {
  EffectSprite& w = slot.sprite;
  if (!(w.flg & kEffectLinked)) return;
  if (w.lkwkp && slot.lkflg == 0) {
    std::uint32_t n = 0;
    if (world.actor_id_of_work(w.lkwkp, n)) {
      slot.lkflg = kLinkCharacter;
      w.link_kind = kLinkActorWork;
    } else if (world.enemy_index_of_work(static_cast<const ORVEK_ENEMY_WORK*>(w.lkwkp), n)) {
      slot.lkflg = kLinkEnemy;
      w.link_kind = kLinkEnemyWork;
    } else {
      world.report("effect:806: op->lkwkp ohne ene[]-Platz");
      return;
    }
    slot.lkno = n;
    slot.lkono_link = static_cast<std::uint32_t>(w.lkono);
    w.link_index = static_cast<std::int32_t>(n);
  }
  if (!w.lkwkp && slot.lkflg == 0 && w.link_kind == 0) {
    slot.lkflg = kLinkPlayer;
    slot.lkno = 0;
    slot.lkono_link = static_cast<std::uint32_t>(w.lkono);
  }
}

// Step 13.
void update_publish(World& world, EffectSlot& slot, std::uint32_t index) {
  const EffectSprite& w = slot.sprite;
  WorldEntity& e = world.effect_placement_entity(index);
  e.variant = w.type;
  e.angle[0] = w.ax, e.angle[1] = w.ay, e.angle[2] = w.az;
  e.position = {w.px, w.py, w.pz};
  slot.slot_scale[0] = w.sx, slot.slot_scale[1] = w.sy, slot.slot_scale[2] = w.sz;
}

}  // namespace

void run_effect_work(World& world, std::uint32_t& index) {
  EffectSlot& slot = world.eff.at(index);
  EffectSprite& w = slot.sprite;
  // 1.
  w.opx = w.px, w.opy = w.py, w.opz = w.pz;
  // 2. The placements of character effects.
  const auto id = static_cast<std::uint32_t>(w.id);
  if (effect_id_world_placed(id)) {
    update_note_start(world, slot);
    if (id == 1) gkEff001(world, index);
    else if (id == 258) gkEff_E03_Shadow(world, index);
    else gkEff304(world, index);
    return;
  }
  // 3. A weapon flash slot is stepped by its flash alone.
  if (slot.weapon_flash_slot) {
    update_note_start(world, slot);
    return step_slot_weapon_flash(world, slot);
  }
  // 4, 5, 6.
  update_follow_link(world, slot);
  if (update_push_wall(world, slot)) return;
  if (update_world_program(world, id, index)) return update_note_start(world, slot);
  // 7, 8.
  update_find_linked_work(world, slot);
  if (!effect_id_known(id)) return;
  // 9.
  if (index < world.effect_backfacing.size() && world.effect_backfacing.test(index)) w.flg2 |= kFacedAway;
  else w.flg2 &= ~kFacedAway;
  w.own_slot = static_cast<std::int32_t>(index);
  w.parent = w.parent_slot >= 0 && static_cast<std::size_t>(w.parent_slot) < world.eff.size()
                 ? &world.eff[static_cast<std::size_t>(w.parent_slot)].sprite
                 : nullptr;
  // 10.
  EntityMatrix node;
  if (update_links_to_entity(slot.lkflg)) node = world.entity_matrix(slot.lkflg - 1, slot.lkno, slot.lkono_link);
  w.node_mtx = node.valid ? &node.matrix : nullptr;
  // 11. Routines that build draw geometry only step here; the scene build draws them.
  PlayerView view;
  world_player_snapshot(world, view);
  view.update_only = 1;
  update_note_start(world, slot);
  dispatch_native_effect(w, view, &slot.slot_bytes[kSlotRanThisTick]);
  w.node_mtx = nullptr;
  if (w.special_draw) reserve_kept_special_lists(slot);
  // 12, 13.
  update_rebind_link(world, slot);
  update_publish(world, slot, index);
}

}  // namespace orvek
