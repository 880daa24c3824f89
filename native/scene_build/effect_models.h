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

}  // namespace orvek
