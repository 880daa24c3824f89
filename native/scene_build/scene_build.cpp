// build_scene, step by step.
#include "scene_build/scene_build.h"

#include <algorithm>
#include <cstdlib>

#include "assets/widescreen_release.h"
#include "bridge/back_color.h"
#include "bridge/world_host_hooks.h"
#include "events/event_vm.h"
#include "scene_build/build_state.h"
#include "scene_build/room_model_fields.h"
#include "scene_build/scene_build_steps.h"
#include "scene_build/scene_lighting.h"
#include "world/world.h"

namespace orvek {

namespace {

// Assembles one frame's scene from what the host put in and from the world. A single build state
// carries the flags, light data and requests from step to step, so the order matters: room and
// player parts are removed before models are appended, the carrier lights and the mirror step come
// before the models that read them, and vertex lighting comes last. The render-to-texture pass
// takes the same path but leaves out the partner, the mirrored room and the effects.
constexpr std::uint32_t kGmFlagWord = 11, kStFlagWord = 5;

SceneBuildState start_state(const World& world, const SceneCamera& camera, const ScenePass& pass) {
  SceneBuildState s;
  s.render_to_texture = pass.render_to_texture != 0;
  const std::uint32_t g = world.event_vm ? world.event_vm->flags.word0(kGmFlagWord) : 0;
  const std::uint32_t st = world.event_vm ? world.event_vm->flags.word0(kStFlagWord) : 0;
  // The texture pass forces bit 0x80 here and 0x20 below, while status_word keeps the bare value.
  // The forced 0x20 also switches character_light off.
  s.game_flags = g | (s.render_to_texture ? 0x80u : 0u);
  s.status_word = st;
  s.status_flags = st | (s.render_to_texture ? 0x20u : 0u);
  s.character_light = (s.game_flags & 0x1000040u) != 0 && !(s.status_flags & 0x20u);
  if (s.render_to_texture) s.cut_override = static_cast<std::uint32_t>(pass.cut);
  s.draw_flags = world.ts_flg;
  s.camera = &camera;
  return s;
}

// Step 1.
void set_clear_color(World& world, Scene& scene) {
  const std::uint32_t raw = back_color();
  // Only reported; the value is still used. An alpha of exactly 0x80 passes.
  if ((raw >> 24) > 0x80) world.report("njSetBackColor: clear alpha >128 exceeds native destination-alpha domain");
  scene.clear_color = widen_console_alpha(raw);
}

// Step 2.
void copy_fog(const World& world, Scene& scene) {
  scene.fog_enabled = world.fog_table.in_use != 0;
  scene.fog_table = world.fog_table.table;
  scene.fog_scale = world.fog_table.density;
  scene.fog_color = world.fog_state.colour_in_use & 0xFFFFFFu;
}

// Step 4: what the host put in is the room (class 0) or the player (8).
void initial_classes(Scene& scene) {
  // Must run before models are appended, as they bring their own classes.
  for (SceneTriangle& t : scene.triangles) t.layer = t.room ? 0 : 8;
  for (SceneAmbientRun& r : scene.ambient_runs) r.layer = r.room ? 0 : 8;
}

// Removes the triangles (and their ambient runs) for which `drop` holds.
template <typename Drop>
void erase_scene_part(Scene& scene, Drop drop) {
  std::erase_if(scene.ambient_runs, [&](const SceneAmbientRun& r) { return drop(r.room != 0, r.object); });
  scene.erase_triangles_if([&](const SceneTriangle& t) { return drop(t.room != 0, t.object); });
}

// Step 6.
void drop_hidden_player_nodes(World& world, Scene& scene) {
  const WorldEntity* player = world.find_entity(kEntityPlayer, 0);
  if (!player || player->hidden_nodes.empty()) return;
  const auto& hidden = player->hidden_nodes;
  erase_scene_part(scene, [&](bool room, std::uint32_t node) {
    if (room) return false;
    const auto found = hidden.find(node);
    return found != hidden.end() && found->second;
  });
}

// Step 7.
void find_light_carriers(const World& world, SceneBuildState& s) {
  if (!(s.draw_flags & kDrawObjects)) return;
  std::int32_t light = -1;
  for (const auto& [key, e] : world.entities) {
    if (key.kind != kEntityObject || room_object_type_of(e) != kLightCarrierType) continue;
    if (is_special_room_object(world, key.kind, e) || world.hidden_in_cut(e, s.cut_override)) continue;
    // Each carrier is noted with the light of the last carrier before it that had a nonzero put
    // type. Put types 0, 1 and 0 with light 4 on the second give -1, -1 and 4, and
    // pass_light_index ends as 4.
    s.carrier_lights.emplace_back(key.index, light);
    if (put_type_of(e) != 0) light = light_number_of(e);
  }
  s.pass_light_index = light;
}

// Step 8.
void find_lit_item(const World& world, SceneBuildState& s) {
  if (!(s.draw_flags & kDrawItems)) return;
  for (const auto& [key, e] : world.entities) {
    if (key.kind != kEntityItem || e.hidden || e.inactive || !(e.state_word & 1)) continue;
    if (world.hidden_in_cut(e, s.cut_override)) continue;
    // The last match wins. The pointer goes into the entity map, so the entity must stay there as
    // long as the build state is used.
    s.lit_item = &e;
  }
}

// Step 17: the objects outside the horizontal view, then the ambient tints
// in draw-class order.
void propagate_tints(World& world, Scene& scene, const SceneCamera& camera) {
  std::vector<std::uint32_t> culled = cull_scene_objects(scene, camera);
  std::sort(culled.begin(), culled.end());
  // The result is stored and is the starting point of the next call, so tints carry over between
  // frames.
  world.tint_state = scene.resolve_ambient(world.tint_state, camera.object_mask, &culled);
}

}  // namespace

void build_scene(World& world, Scene& scene, const std::vector<BoneMatrix>& player_node_matrices,
                 const SceneCamera& camera, const ScenePass& pass) {
  SceneBuildState s = start_state(world, camera, pass);
  set_clear_color(world, scene);
  copy_fog(world, scene);
  world.object_map.entries.clear();
  // Without matrices the player has no entry, since the map was just cleared.
  if (!player_node_matrices.empty()) world.object_map.entries[{kEntityPlayer, 0}] = player_node_matrices;
  initial_classes(scene);
  // Done before any model is appended, so that the triangle ranges kept with the light requests do
  // not shift.
  if (!(s.draw_flags & kDrawRoom)) erase_scene_part(scene, [](bool room, std::uint32_t) { return room; });
  drop_hidden_player_nodes(world, scene);
  find_light_carriers(world, s);
  find_lit_item(world, s);
  // Set before the loop, because add_room_model reads it for each record it draws.
  s.mirror = scene_mirror_step(world, scene, s);
  if (!s.render_to_texture && (s.draw_flags & kDrawPartner)) world.partner_scene(scene, pass.partner_texture_base);
  for (const RoomActor& record : world.room_actors) add_room_model(world, scene, s, record);
  draw_enemy_child_models(world, scene, s);
  if (s.mirror && !s.render_to_texture && (s.draw_flags & kDrawRoom)) mirror_room_geometry(world, scene, s);
  if (std::getenv("ORVEK_ACTOR_DBG")) print_room_debug(world);
  const FrameLights lights = build_frame_lights(world, s, camera);
  // Marks where the effects begin; when none are drawn it stays at the end of the models.
  s.effect_start = scene.triangles.size();
  if (!s.render_to_texture && (s.draw_flags & kDrawEffects)) draw_effect_passes(world, scene, s);
  propagate_tints(world, scene, camera);
  light_scene_vertices(world, scene, s, lights, camera);
}

}  // namespace orvek
