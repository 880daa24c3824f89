// Step 16 of build_scene: the effect works of the world's table drawn into
// the frame's Scene in the console game's family order, once for the view
// and, with the mirror on, once more as the mirror pass.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/player_asset.h"
#include "assets/scene_camera.h"
#include "effects/effect_hooks.h"
#include "effects/effect_particles.h"
#include "effects/effect_tick_geometry.h"
#include "player/weapon_flash.h"
#include "render/chunk_blend.h"
#include "render/shadow_raster.h"
#include "scene_build/effect_billboard.h"
#include "scene_build/effect_models.h"
#include "scene_build/effect_quads.h"
#include "scene_build/scene_build_steps.h"
#include "world/player_view.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kPassMirrorFlag = 0x4000;  // gm_flg in the mirror pass
constexpr std::uint32_t kPassEffectDraws = 0x10;   // world_flg: effects may add draw records
constexpr std::uint32_t kPassHidden = 0x1000000;   // flg or flg2
constexpr std::uint32_t kPassLinkMask = 0x200080;  // linked (0x80) unless 0x200000 unlinks it
constexpr std::uint32_t kPassOwnTextures = 0x20;   // flg2: the frame counts from tex_id in the slot's list
constexpr std::uint8_t kPassNoMirror = 0x40;       // draw_flg
constexpr std::uint32_t kPassBackFace = 0x10;      // cull flags
constexpr std::uint32_t kPassShowHeldLight = 0x8;  // draw_st
constexpr std::uint32_t kPassPlayerHidden = 0x1000000;  // pl_word3
constexpr std::int32_t kParticleGroup = 4, kBloodPoolGroup = 17;
constexpr std::uint32_t kMirrorPassView = 3, kMirrorPassClass = 10;
constexpr std::uint32_t kModelEffectClass = 6;

// What one pass shares between its steps.
struct EffectPass {
  World& world;
  Scene& scene;
  const SceneCamera& camera;
  int number;                         // 0 the view, 1 the mirror pass
  std::uint32_t game_flags;           // P: with 0x4000 in the mirror pass
  PlayerView view;
  // Each texture list goes into the Scene once per pass: its first index.
  std::map<const std::vector<SceneTexture>*, std::uint16_t> appended;
  EffectAtlas atlas;                  // the custom-effect parts' groups
  std::int32_t blend_src = 8, blend_dst = 6;

  bool mirror() const { return number == 1; }
};

bool effect_pass_hidden(const EffectSprite& w) { return ((w.flg | w.flg2) & kPassHidden) != 0; }

// The Scene index of the list's first texture, the list appended the first
// time this pass meets it. Throws "texture offset exceeds renderer range"
// past the 16-bit texture index.
std::uint16_t effect_pass_textures(EffectPass& p, const std::vector<SceneTexture>& list) {
  const auto found = p.appended.find(&list);
  if (found != p.appended.end()) return found->second;
  const std::size_t base = p.scene.textures.size();
  if (base + list.size() > 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
  p.scene.textures.insert(p.scene.textures.end(), list.begin(), list.end());
  const auto first = static_cast<std::uint16_t>(base);
  p.appended.emplace(&list, first);
  return first;
}

// The linked node's matrix of a slot (link kind + 1 of 1..4), or none.
EntityMatrix effect_pass_node(World& world, const EffectSlot& slot) {
  if (slot.lkflg < 1 || slot.lkflg > 4) return {};
  return world.entity_matrix(slot.lkflg - 1, slot.lkno, slot.lkono_link);
}

// Steps 4.1 and 4.2's gate: whether the view shows the work at all.
bool effect_pass_shows(const EffectPass& p, const EffectSprite& w) {
  if (p.mirror() && (w.draw_flg & kPassNoMirror)) return false;
  if (w.id == 9 && w.type == 2 && !(p.view.draw_st & kPassShowHeldLight) &&
      ((p.view.pl_word3 & kPassPlayerHidden) || p.view.pl_word4))
    return false;
  return true;
}

// Step 4: the textured sprites through the shared billboard draw.
void draw_sprite_effects(EffectPass& p) {
  World& world = p.world;
  for (std::size_t n = 0; n < world.eff.size(); ++n) {
    EffectSlot& slot = world.eff[n];
    const EffectSprite& w = slot.sprite;
    if (slot.weapon_flash_slot || slot.slot_flag || slot.slot_tail[kSlotHiddenByte] || !slot.slot_bytes[kSlotRanThisTick])
      continue;
    if (w.special_draw || w.draw2d_tex || effect_pass_hidden(w) || !effect_pass_shows(p, w)) continue;
    // 2.
    const std::vector<SceneTexture>* list = world.effect_texture_list(slot);
    if (!list || w.tex_id < 0 || w.ani_ct < 0) continue;
    const std::int64_t frame = std::int64_t(w.ani_ct) + ((w.flg2 & kPassOwnTextures) ? std::int64_t(w.tex_id) : 0);
    if (frame >= static_cast<std::int64_t>(list->size())) continue;
    const std::uint16_t base = effect_pass_textures(p, *list);
    // 3.
    const WorldEntity* entity = std::as_const(world).find_entity(kEntityEffect, static_cast<std::uint32_t>(n));
    if (!entity) throw std::runtime_error("invalid map<K, T> key");
    // The work is drawn with its entity's angles: lent to it for the draw
    // rather than copied with all its lists.
    struct LentAngles {
      EffectSprite& work;
      std::int32_t ax, ay, az;
      ~LentAngles() { work.ax = ax, work.ay = ay, work.az = az; }
    } lent{slot.sprite, w.ax, w.ay, w.az};
    EffectSprite& copy = slot.sprite;
    copy.ax = entity->angle[0], copy.ay = entity->angle[1], copy.az = entity->angle[2];
    // 4. and 5.
    NJS_VECTOR position = entity->position;
    const bool linked = (w.flg & kPassLinkMask) == kEffectLinked;
    EntityMatrix node;
    float* m = slot.matrices[kSlotWorkMatrix];
    matrix_unit(m);
    if (linked) {
      node = effect_pass_node(world, slot);
      if (!node.valid) {
        world.report("gkDrawTrsEffect3D: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten");
        continue;
      }
      njCalcPoint(node.matrix.m, {w.lox, w.loy, w.loz}, position);
      matrix_copy(m, node.matrix.m);
      matrix_translate(m, w.lox, w.loy, w.loz);
    } else {
      matrix_translate(m, position.x, position.y, position.z);
    }
    matrix_rotate_xyz(m, copy.ax, copy.ay, copy.az);
    // 6.
    const std::size_t first = p.scene.triangles.size();
    std::uint32_t cull = copy.flg;
    draw_original_effect(p.scene, copy, position, slot.slot_scale, p.camera, static_cast<std::uint16_t>(base + frame),
                         linked ? node.matrix.m : nullptr, &cull, p.mirror(), true);
    // 7.
    const bool textured = !w.untextured;
    const bool keeps = textured && ((w.id == 204 && w.std_blend) ||
                                    (!w.std_blend && (w.id == 123 || w.id == 128 || w.id == 353)));
    if (!keeps) {
      for (std::size_t i = first; i < p.scene.triangles.size(); ++i) {
        p.scene.triangles[i].gs_cull_group = static_cast<std::uint32_t>(first + 1);
        p.scene.triangles[i].gs_cull = textured ? 1 : 0;
      }
    }
    // 8.
    world.effect_backfacing.set(n, (cull & kPassBackFace) != 0);
  }
}

// Step 6: the frame's view as the special geometry of the effects sees it.
void effect_pass_view(EffectPass& p, std::uint32_t game_flags) {
  world_player_snapshot(p.world, p.view);
  p.view.gm_flg = game_flags;
  p.view.world_flg |= kPassEffectDraws;
  p.view.aim_ax = p.camera.angle_x, p.view.aim_ay = p.camera.angle_y, p.view.aim_az = p.camera.angle_z;
  p.view.aim_set = 1;
  const NJS_VECTOR eye = scene_camera_eye(p.camera);
  p.view.focus[0] = eye.x, p.view.focus[1] = eye.y, p.view.focus[2] = eye.z;
  float turn[16];
  matrix_unit(turn);
  matrix_rotate_y(turn, p.camera.angle_y);
  matrix_rotate_x(turn, p.camera.angle_x);
  matrix_rotate_z(turn, p.camera.angle_z);
  NJS_VECTOR forward;
  transform_vector(turn, {0.0f, 0.0f, -1.0f}, forward);
  p.view.view_dir[0] = -forward.x, p.view.view_dir[1] = -forward.y, p.view.view_dir[2] = forward.z;
}

// Step 9.5: the line records of the works, their blend resolved now.
void append_effect_lines(EffectPass& p, const EffectSprite& w) {
  for (SceneLine line : w.lines) {
    if (line.resolve_blend) {
      line.gs_alpha = gs_alpha_for_pair(p.blend_src, p.blend_dst);
      line.resolve_blend = 0;
    }
    p.scene.lines.push_back(line);
  }
}

// Maps a texture group key to `list`, appended to the Scene now.
void effect_pass_map(EffectPass& p, std::uint32_t key, const std::vector<SceneTexture>& list) {
  p.atlas[key] = {static_cast<std::uint32_t>(p.scene.textures.size()), static_cast<std::uint32_t>(list.size())};
  if (p.scene.textures.size() + list.size() > 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
  p.scene.textures.insert(p.scene.textures.end(), list.begin(), list.end());
}

// Step 7: the effect texture groups the custom-effect parts name.
void map_custom_part_groups(EffectPass& p) {
  for (const EffectSlot& slot : p.world.eff) {
    if (!slot.slot_bytes[kSlotRanThisTick]) continue;
    for (const CustomEffectPart& part : slot.sprite.parts) {
      const auto key = static_cast<std::uint32_t>(part.category);
      if (!part.textured || p.atlas.count(key)) continue;
      const auto group = p.world.effect_textures.find(key);
      if (group != p.world.effect_textures.end()) effect_pass_map(p, key, group->second);
    }
  }
}

constexpr std::uint32_t kOwnListKey = 0xC0000000u;  // the slot's own texture list
constexpr std::uint32_t kEnemyListKey = 0x80000000u;  // low 31 bits: an enemy's model textures

// The textures of the room model record of character `index`, or none.
const std::vector<SceneTexture>* enemy_record_textures(const World& world, std::uint32_t index) {
  for (const RoomActor& record : world.room_actors) {
    if (record.kind != kEntityCharacter || record.index != index) continue;
    if (!record.scene.textures.empty()) return &record.scene.textures;
    if (record.asset) return &record.asset->textures;
  }
  return nullptr;
}

// Step 9.3: the custom-effect parts of one work, with the textures of the
// slot or of the enemies its parts name mapped first.
void draw_work_parts(EffectPass& p, std::size_t n, const EffectSlot& slot) {
  World& world = p.world;
  const EffectSprite& w = slot.sprite;
  const bool own = std::any_of(w.parts.begin(), w.parts.end(),
                               [](const CustomEffectPart& q) { return q.textured && std::uint32_t(q.category) == kOwnListKey; });
  const EffectSprite* drawn = &w;
  EffectSprite copy;
  if (own) {
    if (!slot.slot_word || slot.slot_word->empty()) {
      world.report("ef_fnc: txp[0] des Effektsatzes ohne Texturliste");
      return;
    }
    copy = w;
    const std::uint32_t key = static_cast<std::uint32_t>(n) | kOwnListKey;
    for (CustomEffectPart& q : copy.parts)
      if (std::uint32_t(q.category) == kOwnListKey) q.category = static_cast<std::int32_t>(key);
    effect_pass_map(p, key, *slot.slot_word);
    drawn = &copy;
  } else {
    for (const CustomEffectPart& q : w.parts) {
      const auto key = static_cast<std::uint32_t>(q.category);
      if (!q.textured || !(key & kEnemyListKey) || p.atlas.count(key)) continue;
      const std::vector<SceneTexture>* list = enemy_record_textures(world, key & ~kEnemyListKey);
      if (!list || q.frame < 0 || static_cast<std::size_t>(q.frame) >= list->size()) {
        world.report("gkEff307Drw: mlwP->texP[4] des Werks fehlt");
        continue;
      }
      effect_pass_map(p, key, *list);
    }
    for (const CustomEffectPart& q : w.parts)
      if (q.textured && !p.atlas.count(static_cast<std::uint32_t>(q.category))) return;
  }
  EffectBlendPair blend{p.blend_src, p.blend_dst};
  try {
    draw_custom_effect(p.scene, *drawn, p.camera, p.atlas, &blend, p.mirror());
  } catch (const EffectTextureError& e) {
    world.render_warnings.insert(std::string("Custom effect draw omitted: ") + e.what());
    if (w.next_blend_src >= 0 && w.next_blend_dst >= 0) blend = {w.next_blend_src, w.next_blend_dst};
  }
  p.blend_src = blend.first, p.blend_dst = blend.second;
}

// Step 10: the afterimages queued by their order key, as the draw-object
// list orders them: keys 6 and above (with their special draw) in queue
// order, then the last work queued with each key from 5 down to 0.
void draw_queued_afterimages(EffectPass& p, const std::vector<std::size_t>& queued) {
  const auto draw = [&p](std::size_t n) {
    gkDraw136(p.world, p.scene, p.world.eff[n].sprite, p.camera, nullptr, p.mirror());
  };
  for (const std::size_t n : queued)
    if (p.world.eff[n].sprite.afterimage_draw >= 6 && p.world.eff[n].sprite.special_draw) draw(n);
  for (std::int32_t key = 5; key >= 0; --key) {
    const auto last = std::find_if(queued.rbegin(), queued.rend(),
                                   [&](std::size_t n) { return p.world.eff[n].sprite.afterimage_draw == key; });
    if (last != queued.rend()) draw(*last);
  }
}

// Steps 9 and 10: the enemy effect models, the custom-effect parts, the
// afterimages and the line records.
void draw_special_effects(EffectPass& p) {
  World& world = p.world;
  std::vector<std::size_t> queued;
  for (std::size_t n = 0; n < world.eff.size(); ++n) {
    const EffectSlot& slot = world.eff[n];
    if (!slot.slot_bytes[kSlotRanThisTick]) continue;
    const EffectSprite& w = slot.sprite;
    // 1. and 2.
    if (w.special_draw && (w.id == 312 || w.id == 364)) {
      EffectBlendPair blend{p.blend_src, p.blend_dst};
      if (w.id == 312 && w.claw30c) gkEff30cDrw(world, p.scene, w, &blend, p.mirror());
      if (w.id == 364) gkEff_ModelDraw(world, p.scene, w, slot.slot_word.get(), &blend, p.game_flags, p.mirror());
      p.blend_src = blend.first, p.blend_dst = blend.second;
    }
    if (w.special_draw || !w.parts.empty()) draw_work_parts(p, n, slot);
    // 4.
    if (w.afterimage && w.afterimage_draw >= 0) {
      queued.push_back(n);
    } else if (w.afterimage && w.special_draw) {
      EffectBlendPair blend{p.blend_src, p.blend_dst};
      gkDraw136(world, p.scene, w, p.camera, &blend, p.mirror());
      p.blend_src = blend.first, p.blend_dst = blend.second;
    }
    append_effect_lines(p, w);
  }
  draw_queued_afterimages(p, queued);
}

// A particle billboard as the temporary work the billboard draw takes.
void draw_particle_billboard(EffectPass& p, const ParticleBillboard& b) {
  EffectSprite w;
  w.id = 302;
  w.flg = 0x100000;
  w.blend_src = 8, w.blend_dst = 6;
  for (EffectVertex& v : w.vtx) v.colour = b.colour;
  const float scale[3] = {b.width, b.height, b.depth};
  draw_original_effect(p.scene, w, b.position, scale, p.camera, static_cast<std::uint16_t>(b.texture), nullptr,
                       nullptr, p.mirror(), false);
}

// Step 11: the particle pool's billboards and streaks, then its blood pools.
void draw_particle_effects(EffectPass& p) {
  const EffectParticles* particles = p.world.particles.get();
  if (!particles || particles->live_count() == 0) return;
  const auto& groups = p.world.effect_textures;
  const auto sprites = groups.find(kParticleGroup);
  if (sprites != groups.end() && sprites->second.size() > 3) {
    const std::uint16_t base = effect_pass_textures(p, sprites->second);
    std::vector<ParticleBillboard> billboards;
    particles->draw(billboards, p.scene.lines, base, projection_aspect);
    for (const ParticleBillboard& b : billboards) draw_particle_billboard(p, b);
  }
  const auto pools = groups.find(kBloodPoolGroup);
  if (pools != groups.end() && !pools->second.empty())
    particles->draw_blood_pools(p.scene.triangles, effect_pass_textures(p, pools->second));
}

// The common effect model group of effect 0, 7 or 13 (the file's groups
// are those of 0, 1, 7 and 13).
const Bytes* effect_model_group(const World& world, std::int32_t id) {
  const std::size_t group = id == 0 ? 0 : id == 7 ? 2 : 3;
  const Bytes& bytes = world.common_effect_groups[group];
  return bytes.empty() ? nullptr : &bytes;
}

// Step 1: the polygon model effects (shell casings, clips, debris models).
void draw_model_effects(EffectPass& p) {
  World& world = p.world;
  for (EffectSlot& slot : world.eff) {
    const EffectSprite& w = slot.sprite;
    if (slot.slot_flag || (w.id != 0 && w.id != 7 && w.id != 13) || !w.disp || effect_pass_hidden(w)) continue;
    if (p.mirror() && (w.draw_flg & kPassNoMirror)) continue;
    // 1.
    const Bytes* model = effect_model_group(world, w.id);
    if (!model) {
      world.report("gkDrawPolEffect: sys->efm[" + std::to_string(w.id) + "] (SYSTEM 0001) fehlt");
      continue;
    }
    // 2.
    const std::vector<SceneTexture>& shared = world.common_effect_textures;
    if (w.tex_id < 0 || std::int64_t(w.tex_id) + w.ani_ct < 0 ||
        std::int64_t(w.tex_id) + w.ani_ct >= static_cast<std::int64_t>(shared.size())) {
      world.report("gkDrawPolEffect: ef_tlist.textures[tex_id + ani_ct] ausserhalb der gemeinsamen Liste");
      continue;
    }
    // 3.
    float* m = slot.matrices[kSlotWorkMatrix];
    NJS_VECTOR at{w.px, w.py, w.pz};
    matrix_unit(m);
    if ((w.flg & kPassLinkMask) == kEffectLinked) {
      const EntityMatrix node = effect_pass_node(world, slot);
      if (!node.valid) {
        world.report("gkDrawPolEffect: op->mtx ohne veroeffentlichte Elternmatrix");
        continue;
      }
      matrix_copy(m, node.matrix.m);
      at = {w.lox, w.loy, w.loz};
    }
    // 4.
    matrix_translate(m, at.x, at.y, at.z);
    matrix_rotate_xyz(m, w.ax, w.ay, w.az);
    ModelInstance instance;
    std::copy(m, m + 16, instance.world.begin());
    matrix_scale(instance.world.data(), w.sx, w.sy, w.sz);
    instance.direct_object = w.mdlver;
    // 5.
    Scene piece;
    try {
      piece = decode_model_scene(*model, 0, 0, &instance);
    } catch (const std::runtime_error& e) {
      world.report("gkDrawPolEffect: efm[" + std::to_string(w.id) + "].objP[mdlver] " + e.what());
      continue;
    }
    // 6.
    const auto texture = static_cast<std::uint16_t>(p.scene.textures.size());
    if (p.scene.textures.size() >= 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
    p.scene.textures.push_back(shared[static_cast<std::size_t>(w.tex_id + w.ani_ct)]);
    const std::uint64_t first = p.scene.triangles.size();
    for (SceneAmbientRun run : piece.ambient_runs) {
      run.first_triangle += first;
      run.layer = kModelEffectClass;
      run.room = 0;
      p.scene.ambient_runs.push_back(run);
    }
    for (SceneTriangle t : piece.triangles) {
      if (t.textured) t.texture = texture;
      t.room = 0;
      t.lit = 0;
      t.gouraud = 0;
      t.layer = kModelEffectClass;
      p.scene.triangles.push_back(t);
    }
  }
}

// Step 2's matrix of a shadow linked to a character's joint.
void shadow_linked_matrix(World& world, const EffectSprite& w, float* m) {
  const WorldEntity* owner = world.character_of_work(w.lkwkp);
  if (!owner) throw std::runtime_error("gkDrawMdfEffect: linked owner missing");
  const WorldEntity& t = owner->model_owner ? *owner->model_owner : *owner;
  if (w.lkono < 0 || !t.model_ready) throw std::runtime_error("gkDrawMdfEffect: linked matrix unavailable");
  const std::int64_t node = std::int64_t(w.lkono) + owner->node_base;
  if (node < 0 || node >= static_cast<std::int64_t>(t.node_matrices.size()))
    throw std::runtime_error("gkDrawMdfEffect: linked joint outside model");
  matrix_copy(m, t.node_matrices[static_cast<std::size_t>(node)].m);
}

// Step 2: the shadow volumes of the characters' shadow works as the Scene's
// casters.
void draw_shadow_effects(EffectPass& p) {
  World& world = p.world;
  const auto& models = world.common_shadow_models;
  if (models.empty()) return;
  for (EffectSlot& slot : world.eff) {
    const EffectSprite& w = slot.sprite;
    if (slot.slot_flag || !slot.slot_bytes[kSlotRanThisTick] || effect_pass_hidden(w)) continue;
    if (w.id != 1 && w.id != 258 && w.id != 304) continue;
    if (p.mirror() && (w.draw_flg & kPassNoMirror)) continue;
    // 1.
    if (w.mdlver < 0 || static_cast<std::size_t>(w.mdlver) >= models.size())
      throw std::runtime_error("gkDrawMdfEffect: original modifier model missing (mdlver " + std::to_string(w.mdlver) +
                               " of " + std::to_string(models.size()) + ")");
    // 2. and 3.
    float* m = slot.matrices[kSlotWorkMatrix];
    matrix_unit(m);
    NJS_VECTOR at{w.px, w.py, w.pz};
    if ((w.flg & kPassLinkMask) == kEffectLinked) {
      shadow_linked_matrix(world, w, m);
      at = {w.lox, w.loy, w.loz};
    }
    matrix_translate(m, at.x, at.y, at.z);
    matrix_rotate_xyz(m, w.ax, w.ay, w.az);
    float scaled[16];
    matrix_copy(scaled, m);
    matrix_scale(scaled, w.sx, w.sy, w.sz);
    // 4.
    p.scene.shadow_casters.push_back(make_shadow_caster(models[static_cast<std::size_t>(w.mdlver)], scaled, 0));
  }
}

// Step 12: what the mirror pass added is drawn through the mirror view.
void mark_mirror_pass(Scene& scene, std::size_t triangles, std::size_t runs, std::size_t lines, std::size_t casters) {
  for (std::size_t i = runs; i < scene.ambient_runs.size(); ++i) {
    scene.ambient_runs[i].layer = kMirrorPassClass;
    scene.ambient_runs[i].object = 0;
  }
  for (std::size_t i = triangles; i < scene.triangles.size(); ++i) {
    SceneTriangle& t = scene.triangles[i];
    t.view = kMirrorPassView;
    t.object = 0;
    t.layer = kMirrorPassClass;
    t.after_shadow = 1;
  }
  for (std::size_t i = lines; i < scene.lines.size(); ++i) scene.lines[i].mirror = kMirrorPassView;
  for (std::size_t i = casters; i < scene.shadow_casters.size(); ++i) scene.shadow_casters[i].mirror = 1;
}

void draw_effect_pass(World& world, Scene& scene, const SceneBuildState& state, int number) {
  const std::uint32_t game_flags = state.game_flags | (number == 1 ? kPassMirrorFlag : 0u);
  EffectPass p{world, scene, *state.camera, number, game_flags, {}, {}, {}, 8, 6};
  const std::size_t triangles = scene.triangles.size(), runs = scene.ambient_runs.size(), lines = scene.lines.size(),
                    casters = scene.shadow_casters.size();
  effect_pass_view(p, game_flags);
  draw_model_effects(p);
  draw_shadow_effects(p);
  // Step 3: the weapon flashes.
  draw_world_weapon_flashes(world, scene, game_flags);
  draw_sprite_effects(p);
  draw_quad_effects(world, scene, p.camera, p.view, p.mirror());
  // Step 6: the trails', sparks' and rain's geometry of the tick.
  gkDrawEffect(world, number, p.view);
  map_custom_part_groups(p);
  // Step 8.
  p.blend_src = 8, p.blend_dst = 6;
  if (number == 0) world.node_alpha_tables[2] = world.node_alpha_tables[0];
  draw_special_effects(p);
  draw_particle_effects(p);
  if (p.mirror()) mark_mirror_pass(scene, triangles, runs, lines, casters);
}

}  // namespace

void draw_effect_passes(World& world, Scene& scene, SceneBuildState& state) {
  if (!state.camera) return;
  draw_effect_pass(world, scene, state, 0);
  if (state.mirror) draw_effect_pass(world, scene, state, 1);
}

}  // namespace orvek
