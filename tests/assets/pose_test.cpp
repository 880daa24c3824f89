/*
 * Pins the record sizes, the default values and the copy and move behaviour of the pose types. A
 * ModelInstance owns its arrays as vectors but refers to morph data through plain pointers, so
 * copies and moves treat the two kinds of member differently.
 */
#include "assets/pose.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace orvek;

TEST(PoseRecords, Sizes) {
  // Three position floats and three 4-byte angles, 12 + 12 bytes with no padding.
  EXPECT_EQ(sizeof(ModelPose), 24u);
  EXPECT_EQ(sizeof(BoneMatrix), 64u);
  EXPECT_EQ(sizeof(NJS_VECTOR), 12u);
}

TEST(PoseRecords, InstanceDefaults) {
  const ModelInstance i;
  EXPECT_EQ(i.world, kIdentityMatrix16);
  EXPECT_TRUE(i.poses.empty() && i.node_flags.empty() && i.work_matrices.empty() && i.skin_positions.empty() &&
              i.skin_normals.empty() && i.edit_positions.empty() && i.edit_normals.empty());
  EXPECT_EQ(i.morph_target, nullptr);
  EXPECT_EQ(i.morph_target_flags, nullptr);
  EXPECT_EQ(i.morph_weight, 0.0f);
  EXPECT_EQ(i.direct_object, -1);
  EXPECT_EQ(i.skin_by_slot, 0);
  EXPECT_EQ(i.uv_object, -1);
  EXPECT_EQ(i.uv_chunk, 0u);
  EXPECT_EQ(i.uv_offset_u, 0);
  EXPECT_EQ(i.uv_offset_v, 0);

  const MorphBlend m;
  EXPECT_EQ(m.morph_target, nullptr);
  EXPECT_EQ(m.morph_target_flags, nullptr);
  EXPECT_EQ(m.morph_weight, 0.0f);

  const ModelNodeOverride o;
  EXPECT_FALSE(o.use_position);
  EXPECT_FALSE(o.use_angle);
}

TEST(PoseRecords, MoveEmptiesVectorsAndCopiesTheRest) {
  // The instances store the address of this vector, not its contents, so it has to outlive them.
  const std::vector<std::uint32_t> target_flags = {3};
  ModelInstance a;
  a.world[12] = 5;
  a.poses.resize(2);
  a.poses[1] = ModelPose{{1, 2, 3}, {0, 16384, 65535}};
  a.node_flags = {1, 2};
  a.morph_target_flags = &target_flags;
  a.morph_weight = 500;
  a.direct_object = 1;
  a.work_matrices.resize(2);
  a.skin_positions = {{NJS_VECTOR{1, 2, 3}}, {}};
  a.skin_normals.resize(2);
  a.edit_positions.resize(2);
  a.edit_normals.resize(2);
  a.uv_object = 1;
  a.uv_chunk = 40;
  a.uv_offset_v = -8;

  // Taken before the move, while a still holds its arrays; the copy gets its own elements.
  ModelInstance copy = a;
  EXPECT_EQ(copy.poses[1].angle[1], 16384);
  EXPECT_EQ(copy.skin_positions[0][0].z, 3.0f);

  // Vectors hand over their storage and leave a's empty, while numbers and pointers are merely
  // copied.
  ModelInstance b = std::move(a);
  EXPECT_EQ(b.world[12], 5.0f);
  EXPECT_EQ(b.poses.size(), 2u);
  EXPECT_EQ(b.poses[1].position[2], 3.0f);
  EXPECT_EQ(b.morph_target_flags, &target_flags);
  EXPECT_EQ(b.morph_weight, 500.0f);
  EXPECT_EQ(b.direct_object, 1);
  EXPECT_EQ(b.uv_chunk, 40u);
  EXPECT_EQ(b.uv_offset_v, -8);
  // NOLINTBEGIN(bugprone-use-after-move)
  EXPECT_TRUE(a.poses.empty() && a.node_flags.empty() && a.work_matrices.empty() && a.skin_positions.empty() &&
              a.skin_normals.empty() && a.edit_positions.empty() && a.edit_normals.empty());
  // The moved-from instance still names object 1 although its pose list is empty, so code that
  // reuses such an instance cannot rely on these fields having been reset.
  EXPECT_EQ(a.direct_object, 1);
  EXPECT_EQ(a.morph_weight, 500.0f);
  EXPECT_EQ(a.uv_object, 1);
  // NOLINTEND(bugprone-use-after-move)
}

}  // namespace
