#pragma once
// Room lights of the effect type follow an effect: the light control asks
// effect_light_matrix for the matrix that places the light, either the
// effect's own matrix (light 0) or the matrix of a node of the model that
// owns the effect (light n > 0: an enemy's muzzle, a torch in a hand).
#include <cstddef>
#include <cstdint>

#include "assets/pose.h"

namespace orvek {

class World;

struct EffectLightMatrix {
  BoneMatrix matrix;       // row vectors, translation in row 3
  std::uint8_t valid = 0;  // 0: the light's position is not updated this frame
};

// The matrix of light `light` of the effect in slot `slot`. Every failure is
// answered invalid and kept once per distinct text in the world's gap set;
// neither the world nor the slot changes. A slot outside the effect table
// throws std::out_of_range.
EffectLightMatrix effect_light_matrix(World& world, std::size_t slot, std::uint32_t light);

}  // namespace orvek
