#pragma once
// The parts of a character model: the further bodies its record carries
// (texture variants with a skeleton of their own), numbered from 1.
#include <cstdint>

namespace orvek {

struct PlayerAsset;

// Part `part` of the model, or null for part 0, for a number beyond its
// parts, and for a part whose body could not be built.
const PlayerAsset* model_part(const PlayerAsset& model, std::uint32_t part);

}  // namespace orvek
