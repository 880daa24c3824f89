#pragma once
// Effect works as triangles of the frame's Scene: the polygon of three or
// four corners an effect routine leaves in its work, facing the camera
// (billboard) or placed by a linked model node or the work's own angles, in
// the normal view or the mirror pass; and the backface test of such a
// polygon. The effect passes of the scene build and the particle draw use
// them.
#include <cstdint>
#include <map>
#include <utility>

#include "assets/scene.h"
#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

// Appends the work's triangles (none, one for three corners, two for four)
// at `position`, its corners scaled by `scale` (three floats) and turned by
// the orientation the work's flags ask for, with texture index `texture`.
// `node_matrix` (or null) is the linked node's matrix; `cull_flags` (or
// null) receives bit 0x10 when the backface test found a back face. A hidden
// work, or one not drawn in the mirror pass, adds nothing. Throws "linked
// effect draw missing native node matrix", "mirror effect billboard without
// njMirror matrix", "original effect draw with a vertex count outside 3/4"
// and "mirror effect backface test without njMirror matrix", adding nothing.
void draw_original_effect(Scene& scene, const EffectSprite& sprite, const NJS_VECTOR& position, const float* scale,
                          const SceneCamera& camera, std::uint16_t texture, const float* node_matrix,
                          std::uint32_t* cull_flags, bool mirror_pass, bool mirror_flip);

// The effect atlas: by texture group, its first Scene texture and frame count.
using EffectAtlas = std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>;
// A blend pair (source, destination) handed from work to work.
using EffectBlendPair = std::pair<std::int32_t, std::int32_t>;

// Draws every custom-effect part of the work through draw_original_effect.
// Throws EffectTextureError "original custom-effect texture missing: ..." or
// "original custom-effect texture frame outside its atlas: ..." before any
// part is drawn when a textured part's group or frame is not in the atlas.
// With a blend pair given, the work's next pair (both not negative) replaces
// it afterwards.
void draw_custom_effect(Scene& scene, const EffectSprite& sprite, const SceneCamera& camera, const EffectAtlas& atlas,
                        EffectBlendPair* blend, bool mirror_pass);

// SceneTriangle::is_backfacing (declared with the triangle) is defined in
// effect_billboard.cpp.

// The console's colour halving: each channel c of 0xAARRGGBB becomes
// (c + 1) >> 1, the console's 0..128 from 0..255.
std::uint32_t halve_console_colour(std::uint32_t colour);

}  // namespace orvek
