#pragma once
// The world's other hooks: scene triangle predicates and the scene wall
// query, the set-effect hooks of effects set in two halves, the drawing
// hooks of the screen overlay effect and the collision step's random source.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "assets/scene.h"
#include "assets/scene_texture.h"
#include "assets/vector.h"
#include "effects/effect_water_splash.h"
#include "render/screen_raster.h"

namespace orvek {

class World;

// ---- Scene triangle predicates (true erases the triangle) ----
using TrianglePredicate = std::function<bool(const SceneTriangle&)>;
// Erases the triangles of nodes the map marks hidden; the map is read, not
// copied, so it must outlive the predicate.
TrianglePredicate hidden_node_predicate(const std::map<std::uint32_t, bool>& hidden);
// Erases every triangle not of node `node`: keeps exactly one node.
TrianglePredicate other_node_predicate(std::uint32_t node);

// The scene build's wall query: the distance travelled to the first wall on
// the way from `from` to `to`, or nothing.
using SceneWallQuery = std::function<std::optional<float>(NJS_VECTOR from, NJS_VECTOR to, unsigned flags)>;
SceneWallQuery scene_wall_query(const World& world);

// ---- Set-effect hooks of the two-half effects ----
// Sets one half now: the first 52 bytes of the global request (flag word to
// the y angle) over a fresh request, the half number as its link node.
SetEffectCallable set_effect_now_hook(World& world);
// Queues the global request for the drain with the half number as its link
// node and no link position.
void queue_effect_half(std::int32_t half, const NJS_VECTOR* position);

// ---- Drawing hooks of the screen overlay effect ----
// Both draw textured white triangles into the canvas (nothing without its
// texture), with texel coordinates times the texture's size over 256.
// The full-screen layer: the 640 x 480 screen from the texture's top-left
// 160 x 120 texels.
void overlay_full_screen(const OverlayCanvas& canvas);
// A solid bar 112 wide from (x, y0) to (x + 112, y1), all of one texel.
void overlay_bar(const OverlayCanvas& canvas, float x, float y0, float y1);

// ---- The collision step's random source ----
// A generator of our own, process-wide: state * 214013 + 2531011, giving
// (state >> 16) & 0x7FFF; the state starts at 1. Only this source advances
// it, so a replay of the collision step never depends on other draws.
std::int32_t collision_step_rand();
void collision_step_srand(std::uint32_t seed);

}  // namespace orvek
