/*
 * Loads the effects a room places and the effect assets common to all rooms. build_room_effects
 * turns each record into a slot and an entity, takes texture entries from the cursor shared with
 * the room actors, and resolves links once all slots exist. Room actors must be built before it,
 * because links look up their entities and node counts. load_common_effect_assets fills
 * effect_textures only for ids that have none, while the room's bundles overwrite, so the room's
 * textures win in either order.
 */
#include "world/room_effects.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "assets/fs_error.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "effects/effect_ids.h"
#include "world/room_actors.h"
#include "world/world.h"

namespace orvek {
namespace {

// Room header fields of the tables links name.
constexpr std::uint64_t kEffectTableField = 20;
constexpr std::uint64_t kEffectCountField = 148;
// Indexed by link kind minus one, so an lkflg of 2 to 5 reads entry lkflg - 2.
constexpr std::uint64_t kLinkTableCountFields[4] = {136, 140, 144, 148};  // NPC, object, item, room effect

// Effects whose texture entry is decoded although they are not room effects.
bool decodes_own_textures(std::uint32_t id, const std::set<std::uint32_t>& typed_by_id20) {
  // Asked only for ids that own a texture entry, so an id outside those ranges is not decoded even
  // when an effect of id 20 names it as its type.
  return id == 41 || id == 58 || id == 59 || (id >= 70 && id <= 79) || id == 414 || id == 415 ||
         typed_by_id20.count(id) != 0 || is_room_effect_id(id);
}

// Effects that own a texture-table entry, whether it is decoded or not.
bool takes_texture_entry(std::uint32_t id) { return (id >= 30 && id <= 99) || id >= 400; }

// Checks a slot's link against the world and copies it into the sprite. lkflg is the owner's kind
// plus one: 3 means kind 2, an object, whose row is checked against counts[1].
void resolve_link(World& world, EffectSlot& slot, const std::uint32_t counts[4]) {
  EffectSprite& sprite = slot.sprite;
  if (slot.lkflg == 0) {
    sprite.flg &= ~kEffectLinked;
    sprite.lkono = static_cast<std::int32_t>(slot.lkono_link);
    return;
  }
  // Clears the link in the slot only; world.effect_links was filled earlier and keeps the value
  // from the record.
  if (slot.lkflg >= 5) {
    world.report("gkSetEffectLink: lkflg 5 (eff[efid[lkno]]) has no native owner");
    slot.lkflg = 0;
    return;
  }
  const std::uint32_t kind = slot.lkflg - 1;
  // The player is tested first because it has no table and kind - 1 would not be a valid index. A
  // row past its table falls back to row 0.
  if (kind == kEntityPlayer || slot.lkno >= counts[kind - 1]) slot.lkno = 0;
  const std::uint32_t index = slot.lkno;
  if (kind != kEntityPlayer) {
    const WorldEntity* owner = world.find_entity(kind, index);
    // Objects and items must also have bit 0 of their flags set; a character only has to exist.
    if (!owner || ((kind == kEntityObject || kind == kEntityItem) && !(owner->object_flags & 1))) {
      sprite.flg &= ~kEffectLinked;
      return;
    }
  }
  sprite.flg |= kEffectLinked;
  if (kind != kEntityPlayer) {
    // Keeps the node index inside the owner's model: with 12 nodes, 11 stays and 12 becomes 0. An
    // owner without a RoomActor has no count to compare with, so its index is left as it is.
    for (const RoomActor& actor : world.room_actors) {
      if (actor.kind != kind || actor.index != index) continue;
      const std::uint64_t nodes = actor.asset ? actor.asset->object_slots.size() : actor.node_poses.size();
      if (slot.lkono_link >= nodes) slot.lkono_link = 0;
      break;
    }
  }
  sprite.lkono = static_cast<std::int32_t>(slot.lkono_link);
  sprite.link_kind = static_cast<std::int32_t>(kind);
  sprite.link_index = static_cast<std::int32_t>(index);
  sprite.lox = slot.link_offset[0], sprite.loy = slot.link_offset[1], sprite.loz = slot.link_offset[2];
}

}  // namespace

void build_room_effects(World& world, RoomTableCursor& cursor, const std::string& room_name) {
  const AssetView room(world.room_bytes);
  const std::uint64_t header = world.room_header_offset;
  const std::uint64_t table = room.u32(header + kEffectTableField);
  const std::uint32_t count = room.u32(header + kEffectCountField);
  // Tested before the count is used for sizes or loops.
  if (count > kMaxRoomEffects) throw std::runtime_error("too many original room effects");
  room.check(table, std::uint64_t(count) * kRoomEffectRecordBytes);

  // A separate pass, because a record of id 20 may stand after the effect whose textures it causes
  // to be decoded.
  std::set<std::uint32_t> typed_by_id20;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t record = table + kRoomEffectRecordBytes * i;
    if (room.u16(record + 4) == 20) typed_by_id20.insert(room.u16(record + 6));
  }

  world.eff.reserve(kEffectSlots);
  std::set<std::uint32_t> seen;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t record = table + kRoomEffectRecordBytes * i;
    const std::uint32_t id = room.u16(record + 4);
    const std::uint32_t type = room.u16(record + 6);
    EffectSlot slot;
    EffectSprite& sprite = slot.sprite;
    sprite.id = static_cast<std::int32_t>(id);
    sprite.type = static_cast<std::int32_t>(type);
    sprite.flg = room.u32(record);
    float position[3], scale[3];
    for (std::uint64_t k = 0; k < 3; ++k) {
      position[k] = room.f32(record + 12 + 4 * k);
      scale[k] = room.f32(record + 24 + 4 * k);
      slot.slot_scale[k] = scale[k];
      slot.link_offset[k] = room.f32(record + 52 + 4 * k);
    }
    sprite.px = position[0], sprite.py = position[1], sprite.pz = position[2];
    sprite.sx = sprite.bsx = scale[0];
    sprite.sy = sprite.bsy = scale[1];
    sprite.sz = sprite.bsz = scale[2];
    // The record stores ay at 36, ahead of ax at 38.
    sprite.ax = room.u16(record + 38);
    sprite.ay = room.u16(record + 36);
    // Stays 0 when link resolution finds no usable owner.
    sprite.lkono = 0;
    slot.lkflg = room.u32(record + 40);
    slot.lkno = room.u32(record + 44);
    slot.lkono_link = room.u32(record + 48);
    // The slot is moved away here, so the lines below read it through world.eff.back() and not
    // through slot or sprite.
    world.eff.push_back(std::move(slot));

    WorldEntity& e = world.entity(kEntityEffect, i);
    e.identity = static_cast<std::int32_t>(id);
    e.variant = static_cast<std::int32_t>(type);
    e.angle[0] = world.eff.back().sprite.ax;
    e.angle[1] = world.eff.back().sprite.ay;
    e.angle[2] = 0;
    e.position = effect_position(world.eff.back().sprite);

    // The first record of an id takes the entry and later ones share it: ids 30, 30, 414 take two
    // entries.
    if (takes_texture_entry(id) && seen.insert(id).second) {
      // Taken even when the bundle is not decoded; otherwise every later id would get its
      // neighbour's bundle.
      const std::uint64_t bundle = cursor.take_texture(room);
      if (decodes_own_textures(id, typed_by_id20)) {
        Scene scene;
        scene.textures = decode_texture_bundle(world.room_bytes, bundle);
        if (!world.data_root.empty())
          apply_texture_overrides(scene, world.data_root, world.mods_root,
                                  std::filesystem::path("effects") / room_name / archive_entry_name(id));
        world.effect_textures[id] = std::move(scene.textures);
      }
    }
  }
  world.efid.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) world.efid[i] = i;

  std::uint32_t counts[4];
  for (int t = 0; t < 4; ++t) counts[t] = room.u32(header + kLinkTableCountFields[t]);
  world.effect_links.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const EffectSlot& slot = world.eff[i];
    std::uint32_t lkno = slot.lkno;
    // Works on a copy, so the slot still holds the record's row. With 5 objects, lkflg 3 and lkno
    // 7 are stored as 3 and 0.
    if (slot.lkflg == 1 || (slot.lkflg >= 2 && slot.lkflg <= 5 && lkno >= counts[slot.lkflg - 2])) lkno = 0;
    world.effect_links.push_back({slot.lkflg, lkno});
  }
  // Comes last because it rewrites lkflg and lkno in the slots, which effect_links must record as
  // the room gave them.
  for (EffectSlot& slot : world.eff) resolve_link(world, slot, counts);
}

// Does nothing when there is no data root, no regular file at the path or no end to the model
// chain.
void load_common_effect_assets(World& world) {
  if (world.data_root.empty()) return;
  const std::filesystem::path path = world.data_root / "archives" / "SYSTEM" / "0001.bin";
  if (fs_status(path).type() != std::filesystem::file_type::regular) return;
  const Bytes file = read_asset(path, kMaxCommonEffectFileBytes);
  const AssetView view(file);
  const std::int64_t bundle = common_effect_model_chain_end(view);
  if (bundle < 0) return;
  // Decoded into a local first, so a bundle that throws leaves the world unchanged.
  std::vector<SceneTexture> textures = decode_texture_bundle(file, static_cast<std::uint64_t>(bundle));

  std::uint64_t at = 0;
  // The groups lie one behind the other from offset 0, each after its u32 length; the check comes
  // before the iterators are formed from that length.
  for (Bytes& group : world.common_effect_groups) {
    const std::uint32_t length = view.u32(at);
    view.check(at + 4, length);
    group.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                 file.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    at += 4 + std::uint64_t(length);
  }
  world.common_effect_textures = std::move(textures);
  // Shadow models are appended, not replaced, so a second call would add them again.
  for (ShadowGeometry& shadow : load_shadow_geometry(file))
    world.common_shadow_models.push_back(std::make_shared<const ShadowGeometry>(std::move(shadow)));

  const std::vector<SceneTexture>& common = world.common_effect_textures;
  // Copies the textures from first up to but not including end.
  const auto range = [&](std::uint64_t first, std::uint64_t end) {
    return std::vector<SceneTexture>(common.begin() + static_cast<std::ptrdiff_t>(first),
                                     common.begin() + static_cast<std::ptrdiff_t>(end));
  };
  const auto& groups = effect_model_group_ranges();
  for (std::uint32_t g = 0; g < kEffectModelGroups; ++g) {
    const auto [first, texture_count] = groups[g];
    // The group number serves as the effect id. A group without textures, or whose range runs past
    // the bundle, gets no entry.
    if (texture_count > 0 && std::uint64_t(first) + texture_count <= common.size() && !world.effect_textures.count(g))
      world.effect_textures[g] = range(first, std::uint64_t(first) + texture_count);
  }
  // Each of these ids gets the textures from its own number to the end: with 40 textures, id 31
  // gets 31 to 39. Entries set by a group above are kept.
  for (const std::uint32_t id : {31u, 33u, 34u, 36u})
    if (id < common.size() && !world.effect_textures.count(id)) world.effect_textures[id] = range(id, common.size());
  // At least 8 textures are needed for the range from 7 to hold one.
  if (common.size() >= 8 && !world.effect_textures.count(449)) world.effect_textures[449] = range(7, common.size());
}

}  // namespace orvek
