/*
 * Tests the two-matrix blend used for skinned vertices: unrotated_bone_matrix removes a bone's own
 * turn from its matrix, and skin_vertex mixes the results of both matrices by weight class.
 */
#include "assets/skin_blend.h"

#include <gtest/gtest.h>

#include "assets/matrix.h"

namespace {

using namespace orvek;

// A bone turned a quarter about Y and moved to (10, 0, 0).
BoneMatrix quarter_turn_bone() {
  BoneMatrix m;
  matrix_unit(m.m);
  // Translating before rotating keeps the move at (10, 0, 0); in the other order the quarter turn
  // would swing it onto the z axis.
  matrix_translate(m.m, 10, 0, 0);
  matrix_rotate_y(m.m, 0x4000);
  return m;
}

TEST(SkinBlend, UnrotatedMatrixTakesTheBonesRotationBack) {
  const BoneMatrix m = quarter_turn_bone();
  const ModelPose pose{{0, 0, 0}, {0, 0x4000, 0}};
  const BoneMatrix z = unrotated_bone_matrix(m, pose);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(z.m[i], kIdentityMatrix16[i], 1e-6f) << i;
  EXPECT_EQ(z.m[12], 10.0f);
}

TEST(SkinBlend, WeightClasses) {
  const BoneMatrix m = quarter_turn_bone();
  const BoneMatrix z = unrotated_bone_matrix(m, {{0, 0, 0}, {0, 0x4000, 0}});
  const NJS_VECTOR p{1, 0, 0}, n{1, 0, 0};
  NJS_VECTOR full_p, full_n, part_p, part_n;
  njCalcPoint(m.m, p, full_p);
  njCalcPoint(z.m, p, part_p);
  transform_vector(m.m, n, full_n);
  transform_vector(z.m, n, part_n);
  struct Case {
    std::uint32_t weight_class;
    float position_weight, normal_weight;
  };
  // The weight is (class + 1) tenths, so class 4 gives 0.5. Class 8 needs two constants because
  // its position and normal weights round differently.
  const Case cases[] = {{0, 0.1f, 0.1f}, {4, 0.5f, 0.5f}, {8, 0.9f, 0.90000004f}, {9, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    NJS_VECTOR pos, nrm;
    skin_vertex(m.m, z.m, p, n, c.weight_class, pos, nrm);
    EXPECT_EQ(pos.x, part_p.x + (full_p.x - part_p.x) * c.position_weight) << c.weight_class;
    EXPECT_EQ(pos.z, part_p.z + (full_p.z - part_p.z) * c.position_weight) << c.weight_class;
    EXPECT_EQ(nrm.z, part_n.z + (full_n.z - part_n.z) * c.normal_weight) << c.weight_class;
  }
  NJS_VECTOR pos, nrm;
  skin_vertex(m.m, z.m, p, n, 9, pos, nrm);
  EXPECT_EQ(pos.x, full_p.x);
  EXPECT_EQ(nrm.z, full_n.z);
  skin_vertex(m.m, z.m, p, n, 4, pos, nrm);  // class 4: half way
  // The full matrix takes (1, 0, 0) to (10, 0, -1) and the unrotated one to (11, 0, 0); half way
  // between them is (10.5, 0, -0.5).
  EXPECT_NEAR(pos.x, 10.5f, 1e-5f);
  EXPECT_NEAR(pos.z, -0.5f, 1e-5f);
  EXPECT_EQ(9.0f * 0.1f, 0.90000004f);
}

}  // namespace
