#pragma once
// The console game's ten-step vertex skinning. A skinned vertex is carried by
// its bone's full matrix and by the same matrix with the bone's own rotation
// taken back; its weight class c (0 to 9) blends between the two: class 9
// follows the bone fully, class 0 by one tenth.
#include <array>
#include <cstdint>

#include "assets/pose.h"
#include "assets/vector.h"

namespace orvek {

inline constexpr std::uint32_t kSkinFullWeightClass = 9;
inline constexpr std::array<float, 10> kSkinWeights = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

// The bone's matrix with the node's own rotation taken back: m rotated about
// X, Y and Z by the negated pose angles.
BoneMatrix unrotated_bone_matrix(const BoneMatrix& m, const ModelPose& pose);

// Poses one vertex: full = p by `full`, and for classes below 9 the blend
// part + (full - part) * weight with part = p by `unrotated`. The normal
// blends with (c + 1) * 0.1 computed in single precision, which for class 8 is
// 0.90000004 where the position uses 0.9.
void skin_vertex(const float* full, const float* unrotated, const NJS_VECTOR& p, const NJS_VECTOR& n,
                 std::uint32_t weight_class, NJS_VECTOR& out_position, NJS_VECTOR& out_normal);

}  // namespace orvek
