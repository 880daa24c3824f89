#include "runtime/scene_render.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "assets/texture_overrides.h"
#include "bridge/event_cameras.h"
#include "scene_build/render_texture_pass.h"
#include "scene_build/scene_build.h"
#include "runtime/frame_composition.h"
#include "runtime/host.h"

namespace orvek {

namespace {

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Step 1: the frame Scene back to the room base. The first render after a
// room load takes the whole room Scene (cameras, fog, clear colour and all);
// later ones only replace what the previous frame added.
void reset_to_room_base(Host& host, SceneRenderState& r) {
  if (r.frame_room_load != host.room_loads) {
    r.frame = host.room_scene;
    r.frame_room_load = host.room_loads;
  }
  Scene& frame = r.frame;
  frame.shadow_casters.clear();
  frame.lines.clear();
  frame.triangles.assign(host.base_triangles.begin(), host.base_triangles.end());
  frame.ambient_runs.assign(host.room_scene.ambient_runs.begin(), host.room_scene.ambient_runs.end());
  frame.textures.resize(host.scene_texture_count);
}

// The render-to-texture picture of a small in-world screen: the room and
// what the world adds for the cut's view, through the cut's camera into the
// 512 x 512 raster made on first use with the main raster's switches, handed
// to the effect's texture group.
void render_small_screen(Host& host, World& world, const RenderCut& cut) {
  SceneRenderState& r = host.scene_render;
  if (!r.small_screen) r.small_screen = std::make_unique<SceneRaster>(512, 512);
  SceneRaster& small = *r.small_screen;
  const SceneRaster& main = *host.raster;
  small.filtering = main.filtering;
  small.render_threads = main.render_threads;
  small.supersampling = main.supersampling;
  small.gpu = main.gpu;
  Scene& scene = r.small_screen_scene;
  scene.textures.assign(host.room_scene.textures.begin(),
                        host.room_scene.textures.begin() +
                            std::ptrdiff_t(std::min<std::uint64_t>(host.scene_texture_count, host.room_scene.textures.size())));
  scene.triangles.assign(host.base_triangles.begin(), host.base_triangles.end());
  scene.ambient_runs = host.room_scene.ambient_runs;
  scene.lines.clear();
  scene.shadow_casters.clear();
  scene.clear_color = host.room_scene.clear_color;
  build_scene(world, scene, {}, cut.camera, ScenePass{1, static_cast<std::int32_t>(cut.cut), host.player_texture_end});
  small.render_scene_camera(scene, cut.camera, cut.projection_scale, cut.vertical_scale);
  PS2_Render_Tex_Sub(world, small.color, small.width, small.height);
}

// The player is shown: without a world always, else by the world's state
// flags or bit 0x1000000 of the flag word of its player view.
bool player_visible(Host& host) {
  const World* world = host.world.get();
  if (!world || (world->state_flags & 0x1u)) return true;
  PlayerView view;
  world_player_snapshot(*world, view);
  return (view.st_flg & 0x1000000u) != 0;
}

// Where the body's textures start in the frame Scene: the body's own, or,
// while the world shows a further body of the model, that body's texture set
// (with its override files, read once per run) appended for this frame.
std::uint64_t body_texture_base(Host& host, SceneRenderState& r, const PlayerAsset& asset) {
  const World* world = host.world.get();
  const std::int32_t k = world ? world->player_model.body.variant : 0;
  const PlayerAsset* part = k > 0 ? model_part(asset, static_cast<std::uint32_t>(k)) : nullptr;
  if (!part || part->textures.empty()) return host.room_texture_count;
  const auto key = std::pair{host.options.player, k};
  auto it = r.texture_sets.find(key);
  if (it == r.texture_sets.end()) {
    Scene scratch;
    scratch.textures = part->textures;
    const std::string set =
        archive_entry_name(static_cast<std::uint64_t>(host.options.player)) + "-" + std::to_string(k);
    apply_texture_overrides(scratch, host.options.data, host.mods, std::filesystem::path("players") / set);
    it = r.texture_sets.emplace(key, std::move(scratch.textures)).first;
  }
  const std::uint64_t base = r.frame.textures.size();
  r.frame.textures.insert(r.frame.textures.end(), it->second.begin(), it->second.end());
  return base;
}

// Step 4: the player body.
void append_player_body(Host& host, SceneRenderState& r, bool visible) {
  const PlayerAsset& asset = *host.player_asset;
  World* world = host.world.get();
  if (world && world->player_hidden) {
    if (!visible || world->player_visible_frames == 0) return;
    --world->player_visible_frames;
  }
  Scene& body = r.scratch;
  body = Scene{};
  const ModelNodeOverrides overrides = frame_node_overrides(host);
  if (world) {
    world->calc_player_model(asset, r.node_matrices, overrides, body);
  } else {
    const SceneSpawn& s = host.player_spawn;
    actor_motion_scene(asset, body, host.motion_index, host.animation_frame, {s.x, s.y, s.z},
                       static_cast<std::int32_t>(s.word & 0xFFFFu), &r.node_matrices, overrides, nullptr, nullptr,
                       nullptr);
  }
  if (!visible || (world && world->player_append_suppressed)) return;
  r.frame.append_actor(body, body_texture_base(host, r, asset));
}

// Step 5: the object the player carries, at node 5 of the body.
void append_carried_object(Host& host, SceneRenderState& r) {
  r.object_link_drawn = false;
  if (!host.player_asset || !r.object_link_model) return;
  const PlayerAsset* model = r.object_link_model();
  if (!model) return;
  if (r.node_matrices.size() <= 5) return;
  NJS_VECTOR point;
  if (host.world) {
    // Where the world hangs the object: at the body's node 5 when it is linked
    // to the player, else where the object link last placed it.
    const FollowTarget link = host.world->camera_follow_target(2, object_link_body_offset(host.options.player));
    if (!r.object_link_active || !link.shown) return;
    if (link.linked && link.kind == kEntityPlayer) njCalcPoint(r.node_matrices[5].m, link.offset, point);
    else point = r.object_link_position;
  } else {
    njCalcPoint(r.node_matrices[5].m, object_link_body_offset(host.options.player), point);
  }
  float attachment[16];
  matrix_unit(attachment);
  matrix_translate(attachment, point.x, point.y, point.z);
  Scene& carried = r.scratch;
  carried = Scene{};
  attached_actor_scene(*model, carried, attachment, r.object_link_pose);
  r.frame.append_actor(carried, r.object_link_texture_base);
  r.object_link_drawn = true;
}

}  // namespace

ScopedSecondsTimer::ScopedSecondsTimer(double* accumulator) : accumulator_(accumulator), start_ns_(steady_ns()) {}

ScopedSecondsTimer::~ScopedSecondsTimer() {
  if (accumulator_) *accumulator_ += static_cast<double>(steady_ns() - start_ns_) / 1e9;
}

NJS_VECTOR object_link_body_offset(std::int32_t body) {
  switch (((body - 2) % 4 + 4) % 4) {
    case 0: return {0.0f, 1.5869f, 0.7747f};
    case 3: return {0.0f, 0.85f, -1.03f};
    default: return {0.0f, 0.0f, 0.0f};
  }
}

ModelNodeOverrides frame_node_overrides(Host& host) {
  ModelNodeOverrides overrides = host.combat ? host.combat->node_overrides() : ModelNodeOverrides{};
  for (const auto& [node, value] : host.head_overrides) overrides[node] = value;
  return overrides;
}

double render_world_scene(Host& host) {
  SceneRenderState& r = host.scene_render;
  {
    ScopedSecondsTimer timer(&host.timings.compose);
    reset_to_room_base(host, r);
    const std::uint64_t base_count = host.base_triangles.size();
    const bool visible = player_visible(host);
    if (host.player_asset) append_player_body(host, r, visible);
    append_carried_object(host, r);
    for (std::size_t i = base_count; i < r.frame.triangles.size(); ++i) r.frame.triangles[i].actor = 1;
    if (host.combat && host.player_asset && visible)
      host.combat->append_weapon_scene(r.frame, r.node_matrices, host.world.get());
    if (host.third_person)
      fade_player_draw_items(r.frame.triangles, base_count, host.third_person->player_opacity());
    if (World* world = host.world.get()) {
      const SceneCamera camera = render_camera_source(host);
      // A small in-world screen asks for another cut's view: rendered into
      // the effect's texture before the frame that shows it.
      const RenderCut cut = gkDrawSmallScreenRenderTexture(*world, camera);
      if (cut.valid) render_small_screen(host, *world, cut);
      // The partner's textures follow the player's in the room scene.
      build_scene(*world, r.frame, r.node_matrices, camera, ScenePass{0, 0, host.player_texture_end});
    }
  }
  return host.timings.compose;
}

void append_world_scene(Host& host, Scene& target, const SceneCamera& camera, const Scene& source) {
  Scene scratch;
  scratch.textures = source.textures;
  scratch.triangles = source.triangles;
  scratch.ambient_runs = source.ambient_runs;
  if (host.world) build_scene(*host.world, scratch, {}, camera, ScenePass{0, 0, host.player_texture_end});
  const std::uint64_t base = target.textures.size();
  for (const SceneTriangle& t : scratch.triangles)
    if (t.textured && t.texture + base > 0xFFFF) throw std::runtime_error("texture offset exceeds renderer range");
  target.textures.insert(target.textures.end(), scratch.textures.begin(), scratch.textures.end());
  target.triangles.reserve(target.triangles.size() + scratch.triangles.size());
  for (SceneTriangle& t : scratch.triangles) {
    if (t.textured) t.texture = static_cast<std::uint16_t>(t.texture + base);
    target.triangles.push_back(t);
  }
  target.lines.insert(target.lines.end(), scratch.lines.begin(), scratch.lines.end());
}

}  // namespace orvek
