// gkDraw136: the afterimage of a posed model that effect 136 captured,
// drawn lit from the view with its node's alpha.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "scene_build/effect_models.h"
#include "world/published_model.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kAfterimageClass = 6;
constexpr std::size_t kAfterimageCopy = 2;  // the afterimage copy of the node alpha tables

// Brightness from the normal in view space: 0.8 at least, more as the normal tilts towards
// negative y or z, at most 1. A normal of (0, 0, -1) gives 0.7 + 0.8 = 1.5, cut to 1.
float afterimage_light(const float* view, const SceneVertex& v) {
  NJS_VECTOR n;
  transform_vector(view, {v.nx, v.ny, v.nz}, n);
  return std::clamp(std::max(0.0f, -0.3f * n.y - 0.7f * n.z) + 0.8f, 0.0f, 1.0f);
}

}  // namespace

void gkDraw136(World& world, Scene& scene, const EffectSprite& w, const SceneCamera& camera, EffectBlendPair* blend,
               bool mirror_pass) {
  if (!w.afterimage) return;
  const AfterimageScene& a = *w.afterimage;
  // 1.
  if (a.textures.empty() && std::any_of(a.triangles.begin(), a.triangles.end(),
                                        [](const SceneTriangle& t) { return t.textured != 0; })) {
    // Without textures of its own the model's indices would name slots of something else. Leaving
    // here keeps the scene and the alpha table untouched.
    world.report("gkDraw136: pwp->mdl[mdlver].texP fehlt");
    return;
  }
  // 2.
  std::optional<std::uint8_t> alpha;
  auto& copy = world.node_alpha_tables[kAfterimageCopy];
  const NodeAlphaKey key{a.kind, a.index, a.part, a.object};
  // A visible node records its alpha under this key; a hidden one draws with the alpha recorded
  // last. With none recorded, the triangles keep their own.
  if (world.is_node_hidden(a.kind, a.index, a.part, a.object)) {
    if (const auto found = copy.find(key); found != copy.end()) alpha = found->second;
  } else {
    alpha = static_cast<std::uint8_t>(w.afterimage_alpha);
    copy[key] = *alpha;
  }
  // 3.
  float view[16];
  scene_camera_view_matrix(camera, view);
  if (mirror_pass && scene.mirror) matrix_multiply(view, scene.mirror_matrix.data());
  // 4.
  const auto base = static_cast<std::uint16_t>(scene.textures.size());
  if (scene.textures.size() + a.textures.size() > 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
  scene.textures.insert(scene.textures.end(), a.textures.begin(), a.textures.end());
  const std::uint64_t first = scene.triangles.size();
  // Runs count from the model's start: with 500 triangles already in the scene, a run at 12 moves
  // to 512. `first` must be read before step 5 appends.
  for (SceneAmbientRun run : a.ambient_runs) {
    run.first_triangle += first;
    run.layer = kAfterimageClass;
    run.room = 0;
    scene.ambient_runs.push_back(run);
  }
  // 5.
  for (SceneTriangle t : a.triangles) {
    t.layer = kAfterimageClass;
    if (alpha && t.node_bound) t.color = (t.color & 0x00FFFFFFu) | std::uint32_t{*alpha} << 24;
    t.blend_mode = 3;
    if (t.textured) t.texture = static_cast<std::uint16_t>(t.texture + base);
    for (SceneVertex& v : t.v) {
      // The colour moves into the corner light, 128 at brightness 1 giving 0.502; the triangle's
      // RGB turns white only afterwards, so it does not count twice.
      const float k = afterimage_light(view, v) / 255.0f;
      v.light_r = static_cast<float>((t.color >> 16) & 0xFFu) * k;
      v.light_g = static_cast<float>((t.color >> 8) & 0xFFu) * k;
      v.light_b = static_cast<float>(t.color & 0xFFu) * k;
    }
    t.color |= 0x00FFFFFFu;
    t.room = 0;
    t.lit = 1;
    t.after_shadow = 0;
    t.gouraud = 1;
    scene.triangles.push_back(t);
  }
  // 6.
  if (blend && !a.triangles.empty()) {
    // 0xff in either half leaves the caller's pair as it was.
    const SceneTriangle& last = a.triangles.back();
    if (last.blend_src != 0xff && last.blend_dst != 0xff) *blend = {last.blend_src, last.blend_dst};
  }
}

}  // namespace orvek
