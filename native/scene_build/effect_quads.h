#pragma once
// Step 5 of the effect passes (gkDrawThlEffect3D): the effect works that ask
// for a textured quad of their own, facing the camera or turned by their
// angles or their linked node, one texture frame each.
#include <cstddef>

#include "assets/scene.h"

namespace orvek {

class World;
struct PlayerView;

// The slot byte that asks for the quad draw.
inline constexpr std::size_t kSlotQuadSwitch = 3;

// Appends the quads of every slot with the quad switch that is shown in this
// pass: one triangle for a work of three corners, two otherwise, with the
// halved colour of vertex 0, a fixed fog of 128 in the work's fog colour (or
// a grey that follows how squarely the quad faces the player's view, flg
// 0x2000000) and the work's blend pair. A quad whose frame has no texture
// list is reported once ("gkDrawThlEffect3D: ef_tn[tex_id]+ani_ct ohne
// Texturliste"), and so is a linked one without its node. Throws "invalid
// map<K, T> key" for a slot without its effect entity and
// "gkDrawThlEffect3D mirror billboard without njMirror matrix".
void draw_quad_effects(World& world, Scene& scene, const SceneCamera& camera, const PlayerView& view,
                       bool mirror_pass);

}  // namespace orvek
