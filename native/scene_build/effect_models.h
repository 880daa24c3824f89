#pragma once
// The model draws of effect works and enemy sub-models: what a model's
// material list leaves in the console blend state.
#include <cstdint>

#include "assets/asset_view.h"
#include "scene_build/effect_billboard.h"

namespace orvek {

// Leaves in `blend` the pair of the last blend-carrying chunk (types 1 and
// 17..23) of the polygon list of object `object` of the model; unchanged for
// an object without a model or polygon list, and nothing at all without a
// blend state. Throws "gkEff_ModelDraw: objP outside table" for an object
// beyond the table and "gkEff_ModelDraw: unterminated material list" after
// 65536 chunks without an end; every read stays inside the bytes.
void material_blend_of_object(const Bytes& model, std::uint32_t object, EffectBlendPair* blend);

class World;

// Effect 136's afterimage of a posed model: its triangles lit from the view
// (through the mirror in the mirror pass), with the node's alpha while the
// node is shown (kept in the afterimage copy of the node alphas, which also
// answers while it is hidden); the blend state, when given, takes the last
// triangle's pair. A textured afterimage without textures reports
// "gkDraw136: pwp->mdl[mdlver].texP fehlt" and draws nothing.
void gkDraw136(World& world, Scene& scene, const EffectSprite& w, const SceneCamera& camera, EffectBlendPair* blend,
               bool mirror_pass);

}  // namespace orvek
