#pragma once
// Painting a run of a model's objects: the vertex-colour material chunks of
// their polygon chunk lists get one colour, in place.
#include <cstdint>

#include "assets/asset_view.h"

namespace orvek {

// Paints objects first .. first + count - 1 of the model at `model` in
// `bytes` (total objects in all): chunks of kinds 17 and 21 get the colour at
// + 4 (three low bytes, lowest first; the top byte at + 7 only when it is
// not 0), kinds 19 and 23 the same at + 4 and + 8. Hidden objects (flag 8)
// and objects without a model or polygon list are skipped; a list is walked
// for at most 65536 chunks. False for an object number at or beyond total
// (later objects stay untouched) and for a chunk that runs past the bytes.
// The header, object and model records are bounded reads whose errors
// propagate.
bool model_set_object_colors(Bytes& bytes, std::uint64_t model, std::uint32_t total, std::uint32_t first,
                             std::uint32_t count, std::uint32_t colour);

}  // namespace orvek
