#pragma once
// The model draws of effect works and enemy sub-models: what a model's
// material list leaves in the console blend state.
#include <cstdint>
#include <vector>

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

// The claw model's draw type: put type 0, then light class 5, draw class 6
// (10 in the mirror pass, which also draws it after the shadows through the
// mirror view) and no object masks, for triangles and groups alike.
void set_effect_model_draw_type(Scene& scene, bool mirror_pass);

// Effect 364: object `mdlver` of the model (variant `k`) of enemy `mlwP` at
// the work's place, turned and scaled, with the slot's textures (flg2 0x20)
// or the shared effect textures from the work's frame on; with `flr_no` the
// object takes the colour of vertex 0 in the enemy's material stream. What
// cannot be found is reported once and draws nothing; a texture index beyond
// the list throws "gkEff_ModelDraw: Textur ausserhalb von txp[0]" before
// anything is appended. The blend state takes the object's last blend pair.
void gkEff_ModelDraw(World& world, Scene& scene, const EffectSprite& w, const std::vector<SceneTexture>* slot_list,
                     EffectBlendPair* blend, std::uint32_t game_flags, bool mirror_pass);

// Effect 312: the claw's model part of the enemy the record names, in the
// variant the enemy shows, at the claw's matrix with the enemy's textures.
// Reports "gkEff30cDrw: PRM_WRK.mdlP ohne nativen Modellbesitzer" or
// "gkEff30cDrw: objP[obj] ausserhalb des Modells" and draws nothing; a
// texture beyond the enemy's list throws before anything is appended.
void gkEff30cDrw(World& world, Scene& scene, const EffectSprite& w, EffectBlendPair* blend, bool mirror_pass);

// Effect 136's afterimage of a posed model: its triangles lit from the view
// (through the mirror in the mirror pass), with the node's alpha while the
// node is shown (kept in the afterimage copy of the node alphas, which also
// answers while it is hidden); the blend state, when given, takes the last
// triangle's pair. A textured afterimage without textures reports
// "gkDraw136: pwp->mdl[mdlver].texP fehlt" and draws nothing.
void gkDraw136(World& world, Scene& scene, const EffectSprite& w, const SceneCamera& camera, EffectBlendPair* blend,
               bool mirror_pass);

}  // namespace orvek
