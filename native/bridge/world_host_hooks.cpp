// The world's other hooks: scene predicates and wall query, the two-half
// set-effect hooks, the overlay drawing hooks, the collision step's random
// source and the enemy pose of the room enemy motion library.
#include "bridge/world_host_hooks.h"

#include <cmath>
#include <cstddef>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "effects/effect_request.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kHooksLinkNone = 0;  // set_effect: no link
constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr float kScreenWidth = 640, kScreenHeight = 480;
// Given in texels; texel_scale converts them to the texture's real size.
constexpr float kLayerTexels[4] = {0.5f, 0.5f, 160.5f, 120.5f};  // u0, v0, u1, v1
constexpr float kBarWidth = 112;
constexpr float kBarTexel[2] = {8.5f, 181.5f};
constexpr float kTextureUnit = 256;

// One state for the whole process, not one per world; it starts at 1 until collision_step_srand is
// called.
std::uint32_t collision_state = 1;

// The texture's size over 256 in each direction; 0 without a texture.
void texel_scale(const OverlayCanvas& canvas, float& su, float& sv) {
  // A texture 512 wide gives 2, which turns the 160.5 of the layer's right edge into 321.
  su = canvas.texture ? static_cast<float>(canvas.texture->width) / kTextureUnit : 0.0f;
  sv = canvas.texture ? static_cast<float>(canvas.texture->height) / kTextureUnit : 0.0f;
}

// Two textured triangles over the quad a, b, c, d (in drawing order around it).
void draw_quad(const OverlayCanvas& canvas, const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c,
               const CanvasVertex& d) {
  // Both triangles share the diagonal from a to c, so corners given out of order around the edge
  // would fold the quad.
  draw_canvas_triangle(canvas, a, b, c, true);
  draw_canvas_triangle(canvas, a, c, d, true);
}

}  // namespace

// Holds the map by reference: it must outlive the predicate, and later changes to it take effect.
// A node missing from the map counts as not hidden.
TrianglePredicate hidden_node_predicate(const std::map<std::uint32_t, bool>& hidden) {
  return [&hidden](const SceneTriangle& t) {
    const auto found = hidden.find(t.object);
    return found != hidden.end() && found->second;
  };
}

TrianglePredicate other_node_predicate(std::uint32_t node) {
  return [node](const SceneTriangle& t) { return t.object != node; };
}

// Keeps a pointer to the world, which must outlive the query. An empty result means no wall was
// hit, which differs from a hit at distance 0.
SceneWallQuery scene_wall_query(const World& world) {
  const World* w = &world;
  return [w](NJS_VECTOR from, NJS_VECTOR to, unsigned flags) -> std::optional<float> {
    // sweep_walls wants a direction with length, not an end point.
    const NJS_VECTOR way{to.x - from.x, to.y - from.y, to.z - from.z};
    float distance = 0;
    if (!w->sweep_walls(from, way, flags, &distance)) return std::nullopt;
    return distance;
  };
}

SetEffectCallable set_effect_now_hook(World& world) {
  World* w = &world;
  return [w](std::int32_t half, const NJS_VECTOR*) {
    // Bytes 0 to 51: the flag word to the y angle.
    EF r = global_ef_head();
    // Changes only the local copy, so the global EF keeps its own node for the next half.
    r.lkono = half;
    w->set_effect(r, kHooksLinkNone, 0);
  };
}

// Needs no world, which lets world_water_splash pass it as a plain function.
void queue_effect_half(std::int32_t half, const NJS_VECTOR*) { queue_global_ef(half); }

void overlay_full_screen(const OverlayCanvas& canvas) {
  float su = 0, sv = 0;
  texel_scale(canvas, su, sv);
  const float u0 = kLayerTexels[0] * su, v0 = kLayerTexels[1] * sv;
  const float u1 = kLayerTexels[2] * su, v1 = kLayerTexels[3] * sv;
  draw_quad(canvas, {0, 0, u0, v0, kWhite}, {kScreenWidth, 0, u1, v0, kWhite},
            {kScreenWidth, kScreenHeight, u1, v1, kWhite}, {0, kScreenHeight, u0, v1, kWhite});
}

void overlay_bar(const OverlayCanvas& canvas, float x, float y0, float y1) {
  float su = 0, sv = 0;
  texel_scale(canvas, su, sv);
  // All four corners use this one texture point, so the bar takes a single colour whatever its
  // height.
  const float u = kBarTexel[0] * su, v = kBarTexel[1] * sv;
  draw_quad(canvas, {x, y0, u, v, kWhite}, {x + kBarWidth, y0, u, v, kWhite}, {x + kBarWidth, y1, u, v, kWhite},
            {x, y1, u, v, kWhite});
}

std::int32_t collision_step_rand() {
  // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 the next
  // state is 2745024, and its upper half gives 41; results lie between 0 and 32767.
  collision_state = collision_state * 214013u + 2531011u;
  return static_cast<std::int32_t>((collision_state >> 16) & 0x7FFFu);
}

void collision_step_srand(std::uint32_t seed) { collision_state = seed; }

// Returns an empty list when the entity has no current motion or no published model; otherwise it
// poses the model at the motion's clock and applies the node overrides.
std::vector<BoneMatrix> World::enemy_pose_matrices(WorldEntity& entity, std::uint32_t index) {
  if (!current_motion_on(entity)) return {};
  const PlayerAsset* model = nullptr;
  // Starts at the first key for this character and relies on the map sorting by kind, then index.
  // Entries without a model are skipped, and the first one with a model is used.
  for (auto it = published_models.lower_bound({kEntityCharacter, index, 0});
       it != published_models.end() && it->first.kind == kEntityCharacter && it->first.index == index; ++it) {
    if (it->second.model) {
      model = it->second.model;
      break;
    }
  }
  if (!model) return {};
  const DecodedMotion& clip = entity_motion(entity, entity_current_motion(entity), current_motion_source(entity));
  std::vector<BoneMatrix> bones;
  pose_actor(*model, bones, clip, current_motion_clock(entity), entity.position, entity.draw_yaw,
             model->motion_node_map(static_cast<std::uint32_t>(clip.positions.size())), entity.node_overrides);
  return node_override_matrices(*model, bones);
}

}  // namespace orvek
