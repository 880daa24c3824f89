// The World's own operations on its effect table: placing a prepared
// request with its effect entity, resetting every slot, stopping the
// effects the room's events end, clearing the works of ids 0 and 7, the
// texture list and visibility the drawing and the state dump use, and the
// explosions placed along the active camera's view.
#include <algorithm>
#include <array>

#include "effects/effect_explosions.h"
#include "effects/effect_hooks.h"
#include "effects/effect_particles.h"
#include "world/player_view.h"
#include "world/world.h"

namespace orvek {
namespace {

// Bits of the sprite's flag words.
constexpr std::uint32_t kOperationsEffectRunning = 0x1;
constexpr std::uint32_t kOwnTextures = 0x20;        // flg2: the slot's own texture list
constexpr std::uint32_t kEffectHidden = 0x1000000;  // flg | flg2
constexpr std::uint32_t kDrawPass = 0x10;           // world_flg
constexpr std::uint32_t kMirrorPass = 0x4000;       // gm_flg
constexpr std::uint32_t kNoMirror = 0x40;           // draw_flg
constexpr std::uint32_t kShowHeldLight = 0x8;       // draw_st
constexpr std::uint32_t kPlayerHidden = 0x1000000;  // pl_word3

// The stop lists of the room's events, in pass order.
constexpr std::array<std::int32_t, 8> kStopFirst = {5, 11, 113, 114, 136, 159, 225, 398};
constexpr std::array<std::int32_t, 4> kReleaseFirst = {22, 24, 25, 27};
constexpr std::int32_t kStopSecond = 301;
constexpr std::int32_t kClearParticles = 302;
constexpr std::array<std::int32_t, 8> kStopThird = {250, 253, 256, 257, 272, 296, 297, 298};
constexpr std::array<std::int32_t, 2> kReleaseThird = {254, 260};

template <std::size_t N>
bool listed(const std::array<std::int32_t, N>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void stop(EffectSlot& slot) {
  slot.sprite.flg = 0;
  slot.slot_bytes[1] = 0;
}

}  // namespace

std::int32_t World::add_effect_work(const EF& request, std::uint32_t link_kind_plus_one, std::uint32_t link_index,
                                    WorldEntity** placed_entity) {
  WorldEntity* fresh = nullptr;
  const std::int32_t slot = alloc_effect_slot(0, fresh);
  if (slot < 0) return -1;
  // The slot comes reset from the allocation: the request is copied into it
  // in place.
  EffectSlot& placed = eff[static_cast<std::size_t>(slot)];
  copy_effect_request(placed.sprite, request);
  placed.slot_scale[0] = request.sx;
  placed.slot_scale[1] = request.sy;
  placed.slot_scale[2] = request.sz;
  placed.slot_bytes[1] = 0;
  placed.slot_bytes[2] = 1;
  if (link_kind_plus_one != 0) {
    placed.sprite.flg |= kEffectLinked;
    placed.lkflg = link_kind_plus_one;
    placed.lkno = link_index;
    placed.lkono_link = static_cast<std::uint32_t>(request.lkono);
    placed.link_offset[0] = request.lox;
    placed.link_offset[1] = request.loy;
    placed.link_offset[2] = request.loz;
    placed.sprite.link_kind = static_cast<std::int32_t>(link_kind_plus_one - 1);
    placed.sprite.link_index = static_cast<std::int32_t>(link_index);
  }
  placed.sprite.own_slot = slot;
  WorldEntity& e = *fresh;
  if (placed_entity) *placed_entity = fresh;
  e.position = {request.px, request.py, request.pz};
  e.angle[0] = request.ax;
  e.angle[1] = request.ay;
  e.angle[2] = request.az;
  e.hidden = 0;
  return slot;
}

void World::reset_effect_slots() {
  for (std::size_t i = 0; i < eff.size(); ++i) {
    eff[i] = EffectSlot{};
    eff[i].sprite.flg = 0;
    eff[i].slot_flag = 1;
    eff[i].slot_bytes[1] = 0;
    entities[EntityKey{kEntityEffect, static_cast<std::uint32_t>(i)}] = WorldEntity{};
  }
  render_targets.clear();
  if (particles) particles->reset();
}

void World::stop_room_effects() {
  auto pass = [this](auto&& step) {
    for (std::size_t i = 0; i < eff.size(); ++i) {
      if (eff[i].sprite.flg & kOperationsEffectRunning) step(i, eff[i]);
    }
  };
  auto stop_listed = [](const auto& stopped, const auto& released) {
    return [&stopped, &released](std::size_t, EffectSlot& slot) {
      const std::int32_t id = slot.sprite.id;
      if (listed(released, id)) {
        stop(slot);
        release_extra_effect_work(slot.sprite);
      } else if (listed(stopped, id)) {
        stop(slot);
      }
    };
  };
  pass(stop_listed(kStopFirst, kReleaseFirst));
  pass([this](std::size_t i, EffectSlot& slot) {
    if (slot.sprite.id == kStopSecond) stop(slot);
    else if (slot.sprite.id == kClearParticles && particles) gkClrEff_WN(*particles, static_cast<std::uint32_t>(i));
  });
  pass(stop_listed(kStopThird, kReleaseThird));
}

void World::clear_effect_works() {
  for (EffectSlot& slot : eff) {
    if ((slot.sprite.flg & kOperationsEffectRunning) && (slot.sprite.id == 0 || slot.sprite.id == 7)) stop(slot);
  }
}

const std::vector<SceneTexture>* World::effect_texture_list(const EffectSlot& slot) const {
  if (slot.sprite.flg2 & kOwnTextures) return slot.slot_word.get();
  const auto found = effect_textures.find(static_cast<std::uint32_t>(slot.sprite.tex_id));
  return found == effect_textures.end() ? nullptr : &found->second;
}

bool World::effect_visible(std::uint32_t n) const {
  if (n >= eff.size()) return false;
  const EffectSlot& slot = eff[n];
  const EffectSprite& s = slot.sprite;
  // Works drawn by their special geometry or as screen-space polygons are not billboards.
  if (slot.slot_tail[kSlotHiddenByte] || slot.slot_flag || !slot.slot_bytes[1] || s.special_draw || s.draw2d_tex ||
      ((s.flg | s.flg2) & kEffectHidden))
    return false;
  PlayerView frame;
  world_player_snapshot(*this, frame);
  if (!(frame.world_flg & kDrawPass)) return false;
  if ((frame.gm_flg & kMirrorPass) && (s.draw_flg & kNoMirror)) return false;
  if (!(frame.draw_st & kShowHeldLight) && s.id == 9 && s.type == 2 && ((frame.pl_word3 & kPlayerHidden) || frame.pl_hold))
    return false;
  const std::vector<SceneTexture>* list = effect_texture_list(slot);
  // A negative cell would index before the list: never visible.
  if (!list || s.tex_id < 0 || s.ani_ct < 0) return false;
  const std::int64_t cell = std::int64_t(s.ani_ct) + ((s.flg2 & kOwnTextures) ? std::int64_t(s.tex_id) : 0);
  return cell < static_cast<std::int64_t>(list->size());
}

bool gkSetExplosionEffect(World& world, const NJS_VECTOR& point) {
  PlayerView frame;
  world_player_snapshot(world, frame);
  if (!frame.aim_set) {
    world.report("gkSetExplosionEffect: cam.vx/vy/vz ohne gueltige Kamera");
    return false;
  }
  set_explosion_debris_effects(point, {frame.view_dir[0], frame.view_dir[1], frame.view_dir[2]});
  return world.flush_effect_requests() == 0;
}

std::int32_t World::spawn_explosion_at(const NJS_VECTOR& point) {
  PlayerView frame;
  world_player_snapshot(*this, frame);
  set_bomb_explosion_effect(point, {frame.view_dir[0], frame.view_dir[1], frame.view_dir[2]});
  return flush_effect_requests();
}

}  // namespace orvek
