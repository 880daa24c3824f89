// Step 12 of the scene build: the enemy works that show a part of a parent
// model (a room enemy's or the player's), posed by their own work and drawn
// with the parent's textures.
#include <stdexcept>
#include <string>

#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "enemies/enemy_registration.h"
#include "scene_build/room_model_fields.h"
#include "scene_build/scene_build_steps.h"
#include "scene_build/scene_mirror.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kChildDrawnAnyway = 0x80000001u;  // work flg: live and drawn with every light
constexpr std::uint32_t kChildHidden = 0x41000000u;       // work stflg
constexpr std::uint32_t kChildNotMirrored = 0x40;         // work mdflg
constexpr std::uint32_t kChildLightClass = 1, kChildClass = 7;
constexpr std::uint8_t kChildMirrorKind = 1;

// Variant n of a model: the model itself for 0, else entry n of its variant
// list; none beyond it.
const PlayerAsset* child_model_variant(const PlayerAsset* model, std::int64_t n) {
  if (!model || n < 0) return nullptr;
  if (n == 0) return model;
  const auto& list = model->variant_assets;
  return static_cast<std::size_t>(n) <= list.size() ? list[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

// Step 2: whether the candidate is drawn this frame.
bool child_model_drawn(const SceneBuildState& s, const WorldEntity& e) {
  if (!has_native_work(e) || !e.model_part_source || e.model_owner || !e.model || !e.model_ready) return false;
  const ORVEK_ENEMY_WORK& w = e.enemy_work;
  const bool shown = orvek_enemy_should_draw(&w, s.status_flags) != 0 ||
                     (!s.render_to_texture && (w.flg & kChildDrawnAnyway) == kChildDrawnAnyway && !(w.stflg & kChildHidden));
  return shown && !(w.mdflg & 1u);
}

// The room model record whose model is `parent`, or none.
const RoomActor* child_parent_record(const World& world, const PlayerAsset* parent) {
  for (const RoomActor& record : world.room_actors)
    if (record.kind == kEntityCharacter && record.asset && record.asset.get() == parent) return &record;
  return nullptr;
}

// Step 6: the parent's textures for variant n, the nearest variant below n
// with a list of its own, else the record's.
const std::vector<SceneTexture>* child_record_textures(const RoomActor& record, std::int64_t n) {
  for (; n > 0; --n) {
    const std::vector<SceneTexture>& list = record.asset->texture_set(static_cast<std::uint32_t>(n));
    if (!list.empty()) return &list;
  }
  return record.scene.textures.empty() ? &record.asset->textures : &record.scene.textures;
}

// Whether the model is marked for mirrors (bit 7 of header byte 3).
bool child_model_mirrored(const PlayerAsset& model) {
  return model.model_bytes.size() > 3 && (model.model_bytes[3] & 0x80u);
}

void draw_enemy_child(World& world, Scene& scene, SceneBuildState& s, WorldEntity& e) {
  if (!child_model_drawn(s, e)) return;
  // 3.
  const PlayerAsset* parent = e.model_part_source;
  const RoomActor* record = child_parent_record(world, parent);
  const bool player_parent = !record && world.player_asset == parent;
  if (!record && !player_parent) return world.report("eneset:797 Kind: Elternmodell fehlt");
  // 4.
  const std::int64_t base = e.model_part, mdlver = e.current_part;
  const PlayerAsset* own = e.model;
  const PlayerAsset* shown = child_model_variant(parent, base + mdlver);
  const bool own_shown = !shown || shown->rest_poses.size() != own->rest_poses.size();
  const PlayerAsset& model = own_shown ? *own : *shown;
  const Bytes* stream = nullptr;
  if (!own_shown && mdlver != 0) {
    const auto kept = e.model_number_bytes.find(static_cast<std::uint32_t>(mdlver));
    if (kept != e.model_number_bytes.end() && !kept->second.empty()) stream = &kept->second;
  }
  if (!stream && !e.model_bytes_copy.empty()) stream = &e.model_bytes_copy;
  // 5.
  Scene& local = world.scene_build_scratch;
  local = Scene{};
  // A child that cannot be posed this frame is left out and named once, as
  // a room model is; it does not end the frame.
  try {
    actor_work_scene(model, local, e.node_poses, e.node_matrices, e.node_flags, nullptr, nullptr, stream, nullptr);
  } catch (const std::runtime_error& error) {
    world.render_warnings.insert("enemy child " + std::to_string(e.enemy_work.id) + " not drawn: " + error.what());
    return;
  }
  // 6.
  const std::int64_t variant = base + (own_shown ? 0 : mdlver);
  if (player_parent) {
    const std::vector<SceneTexture>& list = parent->texture_set(static_cast<std::uint32_t>(variant < 0 ? 0 : variant));
    if (variant < 0 || list.empty()) return world.report("eneset:797: plp->mdl[k].texP leer (mlwP = &plp->mdl[k])");
    local.textures = list;
  } else {
    local.textures = *child_record_textures(*record, variant);
  }
  // 7.
  for (SceneTriangle& t : local.triangles) {
    t.draw_type = kChildLightClass;
    t.after_shadow = 1;
    t.layer = kChildClass;
  }
  for (SceneAmbientRun& run : local.ambient_runs) run.layer = kChildClass;
  // 8.
  for (const SceneTriangle& t : local.triangles)
    if (t.textured && t.texture >= local.textures.size())
      throw std::runtime_error("enemy child " + std::to_string(e.enemy_work.id) + " texture " +
                               std::to_string(t.texture) + " of " + std::to_string(local.textures.size()));
  // 9.
  const std::uint64_t texture_base = scene.textures.size();
  scene.textures.insert(scene.textures.end(), local.textures.begin(), local.textures.end());
  const std::uint64_t first = scene.triangles.size();
  scene.append_actor(local, texture_base);
  const std::uint64_t end = scene.triangles.size();
  if (s.mirror && child_model_mirrored(*own) && !(e.enemy_work.mdflg & kChildNotMirrored))
    scene.duplicate_triangles(first, end, end, kChildMirrorKind, 0, -1);
}

}  // namespace

void draw_enemy_child_models(World& world, Scene& scene, SceneBuildState& state) {
  if (!(state.draw_flags & kDrawCharacters)) return;
  // 1. The entity map's children that no room record draws, then the
  // children enemies made, in the order they were made.
  for (auto& [key, e] : world.entities) {
    if (key.kind != kEntityCharacter || !e.model_part_source) continue;
    bool recorded = false;
    for (const RoomActor& record : world.room_actors)
      recorded = recorded || (record.kind == key.kind && record.index == key.index);
    if (!recorded) draw_enemy_child(world, scene, state, e);
  }
  for (WorldEntity& e : world.enemy_children) draw_enemy_child(world, scene, state, e);
}

}  // namespace orvek
