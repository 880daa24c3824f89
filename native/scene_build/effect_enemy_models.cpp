// gkEff_ModelDraw and gkEff30cDrw: one part of an enemy's model drawn where
// an effect work puts it (effect 364 at the work's place, effect 312 at the
// claw's matrix), with the enemy's textures or the effect's own.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/player_asset.h"
#include "assets/put_model_draw_type.h"
#include "effects/effect_claw.h"
#include "scene_build/effect_models.h"
#include "world/model_colors.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEnemyModelHidden = 0x1000000;    // flg or flg2
constexpr std::uint32_t kEnemyModelMirrorFlag = 0x4000;   // pass game flags
constexpr std::uint8_t kEnemyModelNoMirror = 0x40;        // draw_flg
constexpr std::uint32_t kEnemyModelLinked = 0x80, kEnemyModelUnlinked = 0x200000;
constexpr std::uint32_t kEnemyModelOwnTextures = 0x20;    // flg2
constexpr std::uint32_t kEnemyModelPointFilter = 0x20000000;
constexpr std::uint32_t kEnemyModelClass = 6, kEnemyModelMirrorClass = 10;
constexpr std::uint32_t kEnemyModelLightClass = 5;
constexpr std::uint8_t kEnemyModelMirrorView = 3;
constexpr std::uint32_t kEnemyModelVariantOverride = 0x02;  // the work's mdflg

std::uint32_t enemy_model_object_count(const Bytes& bytes) { return AssetView(bytes).u16(6); }

// Variant n of a model: the model itself for 0, else entry n of its variant
// list; none beyond it.
const PlayerAsset* enemy_model_variant(const PlayerAsset* model, std::int64_t n) {
  if (!model || n < 0) return nullptr;
  if (n == 0) return model;
  const auto& list = model->variant_assets;
  return static_cast<std::size_t>(n) <= list.size() ? list[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

// The bytes a model part is decoded from: the skinned chunks rebased.
Bytes enemy_model_bytes(const PlayerAsset& model) {
  return model.skin_bytes.empty() ? model.model_bytes : model.patched_model_bytes();
}

// One zero matrix per object, `m` at `object`, which alone is decoded.
ModelInstance enemy_model_instance(std::uint32_t objects, std::uint32_t object, const float* m) {
  ModelInstance instance;
  instance.work_matrices.assign(objects, BoneMatrix{});
  std::copy(m, m + 16, instance.work_matrices[object].m);
  std::copy(m, m + 16, instance.world.begin());
  instance.direct_object = static_cast<std::int32_t>(object);
  return instance;
}

// Appends the part's textures and triangles; the texture check has run.
void enemy_model_append(Scene& scene, const Scene& part) {
  const std::uint64_t base = scene.textures.size();
  if (base + part.textures.size() > 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
  scene.textures.insert(scene.textures.end(), part.textures.begin(), part.textures.end());
  scene.append_actor(part, base);
}

void enemy_model_check_textures(const Scene& part, const char* text) {
  for (const SceneTriangle& t : part.triangles)
    if (t.textured && t.texture >= part.textures.size()) throw std::runtime_error(text);
}

// The work of the character entity: its redirect target when it has one.
const WorldEntity& enemy_model_work(const WorldEntity& e) { return e.model_owner ? *e.model_owner : e; }

// gkEff_ModelDraw's steps 4 and 5: the texture list, or none after its report.
bool enemy_model_textures(World& world, const EffectSprite& w, const std::vector<SceneTexture>* slot_list,
                          std::vector<SceneTexture>& out) {
  if (w.flg2 & kEnemyModelOwnTextures) {
    if (slot_list) out = *slot_list;
  } else {
    const std::vector<SceneTexture>& shared = world.common_effect_textures;
    const std::int64_t first = std::int64_t(w.tex_id) + w.ani_ct;
    if (w.tex_id < 0 || first < 0 || first >= static_cast<std::int64_t>(shared.size())) {
      world.report("gkEff_ModelDraw: ef_tlist.textures[tex_id + ani_ct] fehlt");
      return false;
    }
    out.assign(shared.begin() + first, shared.end());
  }
  if (out.empty()) {
    world.report("gkEff_ModelDraw: txp[0] = mlwP->texP fehlt");
    return false;
  }
  return true;
}

// gkEff_ModelDraw's step 7 with the material colour switch: the work's
// material stream for variant k, filled from the model on first use, with
// the effect's colour painted on the drawn object.
Bytes* enemy_model_painted(World& world, WorldEntity& work, const EffectSprite& w, const PlayerAsset& model,
                           std::uint32_t objects) {
  Bytes& stream = w.k != 0 ? work.model_number_bytes[static_cast<std::uint32_t>(w.k)] : work.model_bytes_copy;
  if (stream.empty()) stream = enemy_model_bytes(model);
  if (!model_set_object_colors(stream, 0, objects, static_cast<std::uint32_t>(w.mdlver), 1, w.vtx[0].colour)) {
    world.report("gkEff_ModelDraw: npSetAllMatColor ueber das Ende des Modellstroms");
    return nullptr;
  }
  return &stream;
}

// The classes of an effect's model part: light class 5, draw class 6 (10 in
// the mirror pass, which draws it after the shadows through the mirror
// view), no object masks.
void enemy_model_classes(Scene& scene, bool mirror_pass) {
  const std::uint32_t layer = mirror_pass ? kEnemyModelMirrorClass : kEnemyModelClass;
  for (SceneTriangle& t : scene.triangles) {
    t.draw_type = kEnemyModelLightClass;
    t.layer = layer;
    t.after_shadow = mirror_pass ? 1 : 0;
    t.room = 0;
    t.view = mirror_pass ? kEnemyModelMirrorView : 0;
  }
  for (SceneAmbientRun& run : scene.ambient_runs) {
    run.layer = layer;
    run.room = 0;
  }
}

}  // namespace

void set_effect_model_draw_type(Scene& scene, bool mirror_pass) {
  set_put_model_draw_type(scene, 0);
  enemy_model_classes(scene, mirror_pass);
}

void gkEff_ModelDraw(World& world, Scene& scene, const EffectSprite& w, const std::vector<SceneTexture>* slot_list,
                     EffectBlendPair* blend, std::uint32_t game_flags, bool mirror_pass) {
  // 1.
  if (((w.flg | w.flg2) & kEnemyModelHidden) ||
      ((game_flags & kEnemyModelMirrorFlag) && (w.draw_flg & kEnemyModelNoMirror)))
    return;
  // 2.
  if (w.mlwP < 0) return world.report("gkEff_ModelDraw: op->mlwP ohne Gegnerwerk");
  if ((w.flg & (kEnemyModelLinked | kEnemyModelUnlinked)) == kEnemyModelLinked)
    return world.report("gkEff_ModelDraw: verlinkte Lage (flg 0x80 ohne 0x200000) ohne Hostpfad");
  // 3.
  WorldEntity* entity = world.find_entity(kEntityCharacter, static_cast<std::uint32_t>(w.mlwP));
  if (!entity) return world.report("gkEff_ModelDraw: ene[] des mlwP fehlt");
  WorldEntity& work = entity->model_owner ? *entity->model_owner : *entity;
  const PlayerAsset* own = work.override_asset ? work.override_asset : work.model;
  if (!own) return world.report("gkEff_ModelDraw: Gegnermodell fehlt");
  const PlayerAsset* model = enemy_model_variant(own, w.k);
  if (!model) return world.report("gkEff_ModelDraw: epw->mdl[k] fehlt");
  const std::uint32_t objects = enemy_model_object_count(model->model_bytes);
  if (w.mdlver < 0 || static_cast<std::uint32_t>(w.mdlver) >= objects)
    return world.report("gkEff_ModelDraw: objP[mdlver] ausserhalb des Modells");
  // 4. and 5.
  Scene part;
  if (!enemy_model_textures(world, w, slot_list, part.textures)) return;
  // 6.
  float m[16];
  matrix_unit(m);
  matrix_translate(m, w.px, w.py, w.pz);
  matrix_rotate_zyx(m, w.ax, w.ay, w.az);
  matrix_scale(m, w.sx, w.sy, w.sz);
  const auto object = static_cast<std::uint32_t>(w.mdlver);
  const ModelInstance instance = enemy_model_instance(objects, object, m);
  // 7.
  Bytes plain;
  const Bytes* bytes = &plain;
  if (w.flr_no) {
    bytes = enemy_model_painted(world, work, w, *model, objects);
    if (!bytes) return;
  } else {
    plain = enemy_model_bytes(*model);
  }
  // 8.
  std::vector<SceneTexture> textures = std::move(part.textures);
  part = decode_model_scene(*bytes, 0, 0, &instance);
  part.textures = std::move(textures);
  set_put_model_draw_type(part, 1);
  enemy_model_classes(part, mirror_pass);
  for (SceneTriangle& t : part.triangles) t.filter_mode = (w.flg & kEnemyModelPointFilter) ? 1 : 2;
  // 9. and 10.
  material_blend_of_object(*bytes, object, blend);
  enemy_model_check_textures(part, "gkEff_ModelDraw: Textur ausserhalb von txp[0]");
  // 11.
  enemy_model_append(scene, part);
}

void gkEff30cDrw(World& world, Scene& scene, const EffectSprite& w, EffectBlendPair* blend, bool mirror_pass) {
  if (!w.claw30c) return;
  const EffectClaw30c& claw = *w.claw30c;
  // 1.
  const RoomActor* record = nullptr;
  for (const RoomActor& r : world.room_actors)
    if (r.kind == kEntityCharacter && r.index == static_cast<std::uint32_t>(claw.enemy_index) && r.asset) record = &r;
  const WorldEntity* entity =
      claw.enemy_index < 0 ? nullptr : world.find_entity(kEntityCharacter, static_cast<std::uint32_t>(claw.enemy_index));
  if (!record || !entity) return world.report("gkEff30cDrw: PRM_WRK.mdlP ohne nativen Modellbesitzer");
  // 2. The variant the enemy shows.
  const WorldEntity& work = enemy_model_work(*entity);
  // The work's variant number is the part it shows; its current variant the
  // row slot enemy code switched to.
  const std::int64_t mdlver = work.current_part;
  std::int64_t variant = mdlver;
  const bool native = work.has_enemy_work && work.native_enemy;
  if (!work.part_override_on && !(native && (work.enemy_work.mdflg & kEnemyModelVariantOverride)) &&
      work.override_asset)
    variant = work.override_slot != 0 ? std::int64_t(work.override_slot) : mdlver;
  const PlayerAsset* model = record->asset.get();
  if (variant != 0) {
    const PlayerAsset* shown = enemy_model_variant(model, variant);
    if (shown && shown->rest_poses.size() == model->rest_poses.size()) model = shown;
  }
  // 3.
  const std::uint32_t objects = enemy_model_object_count(model->model_bytes);
  if (claw.model_part < 0 || static_cast<std::uint32_t>(claw.model_part) >= objects)
    return world.report("gkEff30cDrw: objP[obj] ausserhalb des Modells");
  // 4.
  const auto object = static_cast<std::uint32_t>(claw.model_part);
  const ModelInstance instance = enemy_model_instance(objects, object, claw.matrix);
  const Bytes bytes = enemy_model_bytes(*model);
  Scene part = decode_model_scene(bytes, 0, 0, &instance);
  part.textures = record->scene.textures.empty() ? record->asset->textures : record->scene.textures;
  set_effect_model_draw_type(part, mirror_pass);
  // 5.
  enemy_model_check_textures(part, "gkEff30cDrw: Textur ausserhalb der Liste des Werks");
  // 6.
  enemy_model_append(scene, part);
  material_blend_of_object(bytes, object, blend);
}

}  // namespace orvek
