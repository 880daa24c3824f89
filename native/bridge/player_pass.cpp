// The player pass gkObjLinkSetObjPly: the effect routines' hooks for this
// world, then, with the world current, the effect works, push blocks, room
// objects, the item blink, the effect-node draw map, the models of
// everything that is not a character, the faces, the light and the enemy
// model pass.
#include <stdexcept>

#include "assets/console_rand.h"
#include "assets/player_asset.h"
#include "bridge/afterimage_hooks.h"
#include "bridge/bind_scope.h"
#include "bridge/effect_callbacks.h"
#include "bridge/projectile_hooks.h"
#include "bridge/single_effect_hooks.h"
#include "bridge/world_passes.h"
#include "effects/effect_hooks.h"
#include "effects/effect_particles.h"
#include "effects/effect_tick_geometry.h"
#include "effects/effect_work_update.h"
#include "events/event_vm.h"
#include "world/light_pass.h"
#include "world/model_publication.h"
#include "world/room_objects.h"
#include "world/wall_set.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kSpPlayer = 0x1;
constexpr std::int32_t kSpItemBlink = 0x4;
constexpr std::int32_t kSpEffects = 0x8;
constexpr std::uint32_t kForceEffects = 0x1;         // effect_run
constexpr std::uint32_t kDrawEffectNodes = 0x10;     // draw_flags
constexpr std::uint32_t kEffectLive = 0x1;           // flg
constexpr std::uint32_t kEffectPaused = 0x1000000u;  // flg2
constexpr std::int32_t kLastEffectNumber = 399;
constexpr std::int32_t kParticleEffects[2] = {300, 302};
constexpr std::uint32_t kNoItemBlink = 0x40000000u;  // cb_flg
constexpr std::uint32_t kPlayerGone = 0x1000000u;    // stflg
constexpr std::uint32_t kProbeFromNode0 = 0x30;      // stflg
constexpr std::uint8_t kProbeMode = 7;
constexpr std::uint32_t kBlinkTurn = 0x2000;
constexpr std::uint32_t kItemActive = 0x1;           // object_flags

const char kLinkReport[] = "gkObjLinkSetObjPly: freier Spielerpass mit flg 0x80 (gkCalcModel/gkFixPosition Motion:885)";

std::uint32_t cb_flg(const World& w) { return w.event_vm ? w.event_vm->flags.word0(kCbFlg) : 0u; }
std::uint32_t stflg(const World& w) {
  return w.event_vm ? w.event_vm->flags.word0(kPlayerStFlg) : w.flag_substitutes.bank14;
}

// Hands the effect routines this world, in the order they are bound: the
// wall set, water, ground, extra-work, matrix and beam hooks; the callback
// record; the blood particles and effect-work lookup; the afterimage hooks;
// the projectile hooks; the link angle and the moving-wall release.
void bind_effect_hooks(World& world) {
  const void* owner = &world;
  bind_effect_world_hooks(world);
  bind_effect_callbacks(make_effect_callbacks(world), owner);
  bind_effect_particle_hooks(world);
  bind_effect_owner_hooks(make_effect_owner_hooks(world), owner);
  bind_eff130_hook(make_world_hook_set(world), owner);
  bind_effect_link_hooks(world);
}

// The works in ascending slot order, with the outbox drained after each.
// Only the walk's slots are looked at: any other slot is free and not shown,
// so neither runs nor changes, and its drain has nothing to place as long as
// the outbox is empty. While it is not (what was queued before the walk, or
// what a drain queued), the walk steps one index at a time as the drains of
// every index would take it.
void run_effect_works(World& world) {
  if (!(world.sp_flags & kSpEffects) && !(world.effect_run & kForceEffects)) return;
  const EffectSlotSet& walk = world.effect_walk;
  for (std::uint32_t i = effect_outbox().empty() ? walk.next(0) : 0; i < kEffectSlots;
       i = effect_outbox().empty() ? walk.next(i + 1) : i + 1) {
    if (i < world.eff.size()) {
      EffectSlot& slot = world.eff[i];
      slot.slot_bytes[kSlotRanThisTick] = 0;
      const EffectSprite& s = slot.sprite;
      if (!slot.slot_flag && (s.flg & kEffectLive) && !(s.flg2 & kEffectPaused)) {
        if (s.id > kLastEffectNumber) {
          slot.sprite.flg = 0;
        } else if (s.id == kParticleEffects[0] || s.id == kParticleEffects[1]) {
          if (world.particles) {
            World* w = &world;
            world.particles->dispatch(
                i, [w](const ParticleLink& link, NJS_VECTOR offset) { return particle_link_position(*w, link, offset); },
                [w](NJS_VECTOR point) { return particle_wall_test(*w, point); }, world.draw_flags);
          }
        } else {
          run_effect_work(world, i);
        }
      }
    }
    // Effects slot i asked for exist before slot i + 1 runs.
    world.flush_effect_requests();
  }
}

void retire_effect_slots(World& world) {
  const EffectSlotSet& walk = world.effect_walk;
  for (std::uint32_t n = walk.next(0); n < world.eff.size(); n = walk.next(n + 1)) {
    EffectSlot& slot = world.eff[n];
    if (slot.sprite.flg == 0 && (slot.slot_bytes[kSlotHoldA] || slot.slot_bytes[kSlotHoldB])) slot.slot_flag = 1;
  }
}

void step_push_blocks(World& world) {
  world.sync_push_blocks();
  world.sync_push_block_walls();
  if (!world.push_blocks) return;
  PlayerPush& push = *world.push_blocks;
  const WallCheckContext body = world.player_fields();
  push.update_blocks(cb_flg(world), body.touched_wall ? *body.touched_wall : -1, stflg(world));
  for (std::size_t i = 0; i < push.block_count(); ++i)
    world.entity(kEntityObject, push.block_object(i)).position = push.block_position(i);
  world.refresh_collision_walls();
}

void run_room_objects(World& world) {
  world.control_water_waves();
  gkObj008(world);
  gkObj010(world);
  world.control_object_type7();
  world.control_object_type9();
  world.control_turning_objects();
  world.control_object_fades();
}

void blink_items(World& world) {
  if (!(world.sp_flags & kSpItemBlink) || (cb_flg(world) & kNoItemBlink)) return;
  // The items alone: the map holds them in one run of keys.
  const auto end = world.entities.lower_bound(EntityKey{kEntityItem + 1, 0});
  for (auto it = world.entities.lower_bound(EntityKey{kEntityItem, 0}); it != end; ++it) {
    WorldEntity& item = it->second;
    if (item.inactive || !(item.object_flags & kItemActive)) continue;
    if (item.aspd != 0) step_item_blink(item);
    if (item.fade_active) gkControlAlphaFadeObject(world, kEntityItem, it->first.index);
  }
}

void map_effect_nodes(World& world) {
  world.effect_pass_maps[0] = world.effect_pass_maps[1];
  if (!(world.draw_flags & kDrawEffectNodes)) return;
  world.effect_draw_works.clear();
  const EffectSlotSet& walk = world.effect_walk;
  for (std::uint32_t n = walk.next(0); n < world.eff.size(); n = walk.next(n + 1)) {
    EffectSlot& slot = world.eff[n];
    if (!slot.slot_flag && slot.slot_bytes[kSlotRanThisTick] && slot.sprite.link_kind >= 0)
      world.effect_draw_works.push_back(&slot.sprite);
  }
  for (EffectSprite* s : collect_draw_objects(world.effect_draw_works)) {
    if (!s) continue;
    const auto kind = static_cast<std::uint32_t>(s->link_kind);
    const auto index = static_cast<std::uint32_t>(s->link_index);
    const auto part = static_cast<std::uint32_t>(s->k);
    const auto node = static_cast<std::uint32_t>(s->lkono);
    if (world.is_node_hidden(kind, index, part, node)) continue;
    world.effect_pass_maps[1][EffectPassKey{node, part, index, kind}] = static_cast<std::int32_t>(s->afterimage_alpha);
  }
}

// The faces of the room's characters with a face asset, one tick: their
// expression keys and lip streams. A sub-player work (id above 90) whose
// model its enemy code computes steps its face in the enemy control's mask
// step instead.
void player_pass_step_faces(World& world) {
  constexpr std::uint16_t kLastEnemyId = 90;
  for (const RoomActor& actor : world.room_actors) {
    if (!actor.asset || !actor.asset->face) continue;
    WorldEntity& e = world.entity(actor.kind, actor.index);
    if (actor.kind == kEntityCharacter && e.has_enemy_work && e.native_enemy && e.enemy_work.id > kLastEnemyId)
      continue;
    world.step_entity_face_reported(e, *actor.asset);
  }
}

}  // namespace

void step_item_blink(WorldEntity& item) {
  switch (item.blink_state) {
    case 1:
      if (static_cast<std::int64_t>(++item.blink_count) > item.blink_limit) {
        item.glint = 1;
        item.blink_angle = 0;
        item.blink_count = 0;
        item.blink_state = 2;
      }
      break;
    case 2:
      item.blink_angle += kBlinkTurn;
      item.blink_count = (item.blink_count + 1) & 7;
      if (item.blink_count == 0) {
        item.glint = 0;
        item.blink_state = 3;
      }
      break;
    default: {
      item.glint = 0;
      item.blink_state = 1;
      item.blink_count = 0;
      const double r = static_cast<double>(console_rand());
      item.blink_limit = 60 - static_cast<std::int32_t>(r * -0x1p-31 * 30.0);
      break;
    }
  }
}

void World::probe_player_ground() {
  PlayerProbe& probe = player_probe;
  probe.valid = false;
  if (!player_asset || !(sp_flags & kSpPlayer)) return;
  sync_push_blocks();
  sync_push_block_walls();
  const std::uint32_t flags = stflg(*this);
  if ((flags & kPlayerGone) || player_hidden) return;
  calc_player_model(*player_asset, probe_matrices, {}, probe_scene);
  if (probe_matrices.size() < 5)
    throw std::runtime_error("player model lacks original gkControlPlayer ground/water nodes 0, 1, 4");
  const float* node0 = probe_matrices[0].m;
  const float* node1 = probe_matrices[1].m;
  const float* node4 = probe_matrices[4].m;
  const bool from_node0 = (flags & kProbeFromNode0) || player_control[0] == kProbeMode;
  NJS_VECTOR point{0, node1[13], 0};
  if (from_node0) {
    point.x = node0[12];
    point.z = node0[14];
  } else if (player_pose) {
    point.x = player_pose->x;
    point.z = player_pose->z;
  }
  probe.ground = point;
  if (wall_set) probe.ground.y = wall_set->ground_position(point);
  probe.node4 = {node4[12], node4[13], node4[14]};
  probe.node0 = {node0[12], node0[13], node0[14]};
  probe.radius = 2.5f;
  probe.wall = {};
  if (wall_set)
    if (const auto selected = wall_set->selected_wall()) probe.wall = selected->wall;
  probe.valid = true;
}

void World::mirror_player_pass() {
  constexpr std::uint32_t kEffectDraws = 0x10;  // ts_flg
  constexpr std::uint32_t kMirrorGameFlag = 0x4000;
  if (frame_count == 0 || !(ts_flg & kEffectDraws)) return;
  PlayerView view;
  world_player_snapshot(*this, view);
  view.draw_st = frame_sp_flags;
  gkDrawEffect(*this, 0, view, SpecialGeometryCall::object_link, &effect_walk);
  if (!mirror_active()) return;
  view.gm_flg |= kMirrorGameFlag;
  gkDrawEffect(*this, 1, view, SpecialGeometryCall::object_link, &effect_walk);
}

void gkObjLinkSetObjPly(World& world) {
  // 1. Buttons the events consumed.
  if (world.event_vm) {
    world.pad_trigger &= ~world.event_vm->window_flags;
    if (world.event_vm->take_input_swallow()) world.pad_trigger = 0;
  }
  // 2.
  if (world.player_object_link && !world.player_model.grab.held) world.report(kLinkReport);
  // 3, 4. A probe that throws leaves before any hook is bound.
  world.probe_player_ground();
  world.player_weapon_effects();
  // 5.
  bind_effect_hooks(world);

  BindScope scope(world);
  world.refresh_effect_walk();
  world.mirror_player_pass();
  ++world.frame_count;
  world.frame_sp_flags = static_cast<std::uint32_t>(world.sp_flags);
  run_effect_works(world);
  retire_effect_slots(world);
  step_push_blocks(world);
  run_room_objects(world);
  blink_items(world);
  map_effect_nodes(world);
  world.release_motion_overrides(false);
  player_pass_step_faces(world);
  world.object_map.entries.clear();
  gkSetEasyDirLight(world);
  world.advance_entity_motions(false);
  world.enemy_model_pass();
}

}  // namespace orvek
