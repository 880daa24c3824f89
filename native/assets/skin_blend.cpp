/*
 * Carries a vertex and its normal through two matrices and mixes the two results by weight class;
 * the second matrix is meant to come from unrotated_bone_matrix for the same bone.
 */
#include "assets/skin_blend.h"

#include "assets/matrix.h"

namespace orvek {

namespace {

// Unsigned subtraction wraps, so even the lowest int32 value has a defined negation.
Angle skin_negated(std::int32_t angle) { return static_cast<Angle>(0u - static_cast<std::uint32_t>(angle)); }

NJS_VECTOR skin_blend_toward(const NJS_VECTOR& part, const NJS_VECTOR& full, float weight) {
  return {part.x + (full.x - part.x) * weight, part.y + (full.y - part.y) * weight, part.z + (full.z - part.z) * weight};
}

}  // namespace

BoneMatrix unrotated_bone_matrix(const BoneMatrix& m, const ModelPose& pose) {
  BoneMatrix z = m;
  matrix_rotate_xyz(z.m, skin_negated(pose.angle[0]), skin_negated(pose.angle[1]), skin_negated(pose.angle[2]));
  return z;
}

void skin_vertex(const float* full, const float* unrotated, const NJS_VECTOR& p, const NJS_VECTOR& n,
                 std::uint32_t weight_class, NJS_VECTOR& out_position, NJS_VECTOR& out_normal) {
  NJS_VECTOR full_position;
  njCalcPoint(full, p, full_position);
  NJS_VECTOR full_normal;
  transform_vector(full, n, full_normal);
  // The early return gives the full result without blend rounding and never reads `unrotated`.
  if (weight_class == kSkinFullWeightClass) {
    out_position = full_position;
    out_normal = full_normal;
    return;
  }
  NJS_VECTOR part_position;
  njCalcPoint(unrotated, p, part_position);
  NJS_VECTOR part_normal;
  transform_vector(unrotated, n, part_normal);
  // With class 0, part 10 and full 20 give 11. A class above 9 makes at() throw std::out_of_range.
  out_position = skin_blend_toward(part_position, full_position, kSkinWeights.at(weight_class));
  const float normal_weight = static_cast<float>(weight_class + 1) * 0.1f;
  out_normal = skin_blend_toward(part_normal, full_normal, normal_weight);
}

}  // namespace orvek
