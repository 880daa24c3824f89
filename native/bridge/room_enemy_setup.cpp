// The room's enemy set-up, and the two other places that make enemy works:
// child enemies and moth eggs.
#include "bridge/room_enemy_setup.h"

#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/model_part.h"
#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/en04_services.h"
#include "bridge/enemy_model_pass.h"
#include "enemies/en01_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "enemies/module_bindings.h"
#include "events/event_vm.h"
#include "world/room_tables.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMaskedFaceNode = 0x4;
constexpr std::uint32_t kFirstFaceControl = 6;
constexpr std::uint32_t kLastFaceControl = 14;
constexpr std::uint32_t kLastControlWithoutFace = 10;
constexpr std::uint32_t kMothEggId = 27;

std::uint64_t handle_of(WorldEntity& entity) { return reinterpret_cast<std::uint64_t>(&entity); }

WorldEntity* setup_entity_of(const ORVEK_ENEMY_WORK* work) {
  return work ? reinterpret_cast<WorldEntity*>(work->handle) : nullptr;
}

WorldEntity& model_owner_of(WorldEntity& entity) { return entity.model_owner ? *entity.model_owner : entity; }

// The asset of the first character asset record of (1, index) that has one.
const PlayerAsset* character_asset(const World& world, std::uint32_t index) {
  for (const RoomActor& actor : world.room_actors) {
    if (actor.kind == kEntityCharacter && actor.index == index && actor.asset) return actor.asset.get();
  }
  return nullptr;
}

// Gives the entity the asset's model: its node list, evaluation flags, and
// zeroed node words and node matrices.
void take_model(WorldEntity& entity, const PlayerAsset& asset) {
  entity.model = &asset;
  entity.node_poses = asset.rest_poses;
  entity.node_flags = asset.node_eval_flags();
  entity.node_words.assign(entity.node_poses.size(), 0);
  entity.node_matrices.assign(entity.node_poses.size(), BoneMatrix{});
}

// Enemies above id 90 show a face whose nodes the enemy code animates: mask 4
// on the node words of the model's face controls.
void mask_face_nodes(World& world, WorldEntity& entity, const PlayerAsset& asset) {
  const std::uint32_t last = asset.face ? kLastFaceControl : kLastControlWithoutFace;
  for (std::uint32_t control = kFirstFaceControl; control <= last; ++control) {
    std::uint32_t node = 0;
    try {
      node = asset.control_node(control);
    } catch (const std::exception&) {
      world.report("gkInitMask: owP[6..14] ausserhalb des Modellbaums");
      return;
    }
    if (node < entity.node_words.size()) entity.node_words[node] |= kMaskedFaceNode;
  }
}

ORVEK_ENEMY_SPAWN read_spawn(AssetView room, std::uint64_t entry, std::uint32_t flg) {
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = flg;
  spawn.id = room.u16(entry + 4);
  spawn.type = room.u16(entry + 6);
  spawn.floor = room.u8(entry + 8);
  spawn.stype = room.u8(entry + 9);
  spawn.px = room.f32(entry + 12);
  spawn.py = room.f32(entry + 16);
  spawn.pz = room.f32(entry + 20);
  spawn.ay = room.s16(entry + 28);
  return spawn;
}

// Registers the entity's work in the world's enemy table and marks the entity
// as holding one of the spawn's id; false when the table is full.
bool register_work(World& world, WorldEntity& entity, const ORVEK_ENEMY_SPAWN& spawn, std::int32_t set_index) {
  if (!orvek_enemy_register(&world.enemy_table, &entity.enemy_work, &spawn, handle_of(entity), set_index,
                            &world.enemy_services))
    return false;
  entity.has_enemy_work = 1;
  entity.identity = spawn.id;
  return true;
}

void register_room_enemy(World& world, WorldEntity& entity, const ORVEK_ENEMY_SPAWN& spawn, std::uint32_t index) {
  if (!register_work(world, entity, spawn, static_cast<std::int32_t>(index))) {
    world.report("eneset:170 ene[128] voll");
    return;
  }
  if (const PlayerAsset* asset = character_asset(world, index)) {
    take_model(entity, *asset);
    gkCalcModel(&entity.enemy_work);
    if (spawn.id > 90) mask_face_nodes(world, entity, *asset);
  }
  entity.enemy_driven = spawn.id < 100 && world.enemy_dispatch.routine[spawn.id] ? 1 : 0;
  if (entity.enemy_driven) world.capture_enemy_state(entity);
}

// Drops what a previous set-up made: the enemy side allocations, the walls
// enemy code added, and the extra entities (from the back).
void drop_previous_enemies(World& world) {
  world.enemy_allocations.clear();
  world.enemy_allocation_total = 0;
  world.wall_list.clear();
  while (!world.enemy_children.empty()) world.enemy_children.pop_back();
  std::deque<WorldEntity>().swap(world.enemy_children);
}

}  // namespace

void World::setup_room_enemies() {
  OneShotEntry entry(*this);
  install_services();

  static const ORVEK_EN01_DATA en01_data = [] {
    ORVEK_EN01_DATA data{};
    orvek_en01_fill_data(&data);
    return data;
  }();
  orvek_en01_set_data(&en01_data);

  // Left bound: the next enemy pass binds them again and unbinds them.
  const ORVEK_EN01_CONTEXT context = en01_context_of(*this);
  orvek_en01_set_context(&context);
  const ORVEK_EN04_SERVICE_PAIR en04{&orvek_en04_services, world_mode};
  orvek_en04_set_services(&en04);
  orvek_en04_set_data(orvek_en04_get_data());

  orvek_enemy_clear_table(&enemy_table);
  orvek_enemy_fill_dispatch(&enemy_dispatch);
  drop_previous_enemies(*this);

  const AssetView room(room_bytes);
  // The room's enemy list: one 36-byte record per enemy index.
  const std::uint32_t count = room.u32(room_header_offset + kEnemyCountField);
  const std::uint64_t list = room.u32(room_header_offset + kEnemyTableField);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = list + std::uint64_t{i} * kRoomRecordBytes;
    room.check(at, kRoomRecordBytes);
    const std::uint32_t flg = room.u32(at);
    if (!(flg & 1)) continue;
    WorldEntity& enemy = entity(kEntityCharacter, i);
    register_room_enemy(*this, enemy, read_spawn(room, at, flg), i);
  }
}

WorldEntity* World::create_child_enemy(ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN& spawn, std::int32_t part,
                                       ORVEK_ENEMY_WORK* source) {
  WorldEntity* parent_entity = setup_entity_of(parent);
  if (!parent_entity) return nullptr;
  // Registration asks the world's services (floor heights, reports).
  OneShotEntry entry(*this);
  WorldEntity& owner = model_owner_of(*parent_entity);
  if (!source && part != -1 && !owner.override_asset && !owner.model) {
    report("eneset:170 Kind: Elternwork ohne Modellreihe");
    return nullptr;
  }

  WorldEntity& child = enemy_children.emplace_back();
  if (!register_work(*this, child, spawn, parent->set_index)) {
    enemy_children.pop_back();
    return nullptr;
  }
  child.enemy_driven = 1;
  // Its work poses it (the child routine and gkCalcModel), so the scene
  // draws it from the work's pose.
  child.native_enemy = 1;

  if (WorldEntity* source_entity = setup_entity_of(source)) {
    child.model_owner = &model_owner_of(*source_entity);
    child.model_part_source = source_entity->model_part_source;
    child.model_part = source_entity->model_part;
    return &child;
  }
  if (part == -1) {
    child.no_model = 1;
    return &child;
  }

  const PlayerAsset* owner_asset = owner.override_asset ? owner.override_asset : owner.model;
  child.model_part_source = owner_asset;
  child.model_part = part;
  const PlayerAsset* asset = owner_asset;
  if (asset && part != 0) asset = model_part(*asset, static_cast<std::uint32_t>(part));
  if (!asset) {
    child.no_model = 1;
    const std::uint32_t index = static_cast<std::uint32_t>(part) - 1;
    if (part != 0 && owner_asset && index < owner_asset->variant_failed.size() && owner_asset->variant_failed[index])
      report("eneset:170 Kind: epw->mdl[base] liess sich nicht lesen");
    return &child;
  }
  child.no_model = 0;
  take_model(child, *asset);
  return &child;
}

void gkCheckMothEgg(World& world) {
  if (!world.event_vm) return;
  OneShotEntry entry(world);
  const std::uint32_t stflg = world.event_vm->flags.word0(kPlayerStFlg);
  for (std::uint32_t egg = 0; egg < 3; ++egg) {
    if (!(stflg & (0x8000000u << egg))) continue;
    WorldEntity& moth = world.enemy_children.emplace_back();
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 1;
    spawn.id = kMothEggId;
    spawn.type = static_cast<std::uint16_t>(egg);
    if (!register_work(world, moth, spawn, -1)) {
      world.enemy_children.pop_back();
      world.report("gkCheckMothEgg: ene[] voll");
      continue;
    }
    moth.enemy_driven = 1;
    moth.no_model = 1;
  }
}

}  // namespace orvek
