// The walk over a room model's object tree: its depth and link checks, the
// visited marks, and how any node override makes every object take its
// position, angles and children.
#include "world/object_hierarchy.h"

#include <gtest/gtest.h>

#include "assets/matrix.h"
#include "fixtures/expect.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using fixtures::HierarchyObject;
using orvek::BoneMatrix;
using orvek::Bytes;
using orvek::ModelNodeOverrides;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<BoneMatrix> walk(const std::vector<HierarchyObject>& objects, const ModelNodeOverrides& overrides = {},
                             std::size_t pose_count = SIZE_MAX) {
  const Bytes mdl = fixtures::hierarchy_mdl(objects);
  std::vector<orvek::ModelPose> poses = posing_test::base_pose(objects);
  if (pose_count != SIZE_MAX) poses.resize(pose_count);
  std::vector<BoneMatrix> out;
  orvek::walk_object_hierarchy(orvek::AssetView(mdl), 0, poses, overrides, kIdentity, out);
  return out;
}

bool is_zero(const BoneMatrix& m) {
  for (float v : m.m) {
    if (v != 0) return false;
  }
  return true;
}

TEST(ObjectHierarchy, DepthAndLinkChecks) {
  std::vector<HierarchyObject> cycle_child = posing_test::object_chain(4);
  cycle_child[3].child = 1;  // back to an ancestor
  std::vector<HierarchyObject> cycle_sibling = posing_test::object_chain(3);
  cycle_sibling[2].sibling = 1;  // back to an earlier object
  std::vector<HierarchyObject> twice = posing_test::object_chain(3);
  twice[0].sibling = 2;  // the last object reached a second way
  std::vector<HierarchyObject> misaligned = posing_test::object_chain(3);
  misaligned[1].raw_child = 2 * 52 + 4;
  std::vector<HierarchyObject> beyond = posing_test::object_chain(3);
  beyond[2].raw_child = 3 * 52;  // one past the last object
  std::vector<HierarchyObject> before = posing_test::object_chain(2);
  before[0].raw_sibling = 0xFFFFFFF0u;  // wraps below the base; no object there
  const struct {
    const char* name;
    std::vector<HierarchyObject> objects;
    std::string error;
  } cases[] = {
      {"deepest object at depth 256", posing_test::object_chain(257), "(no error)"},
      {"an object at depth 257", posing_test::object_chain(258), "object link outside model hierarchy"},
      {"child back to an ancestor", cycle_child, "cyclic object model hierarchy"},
      {"sibling back to an earlier object", cycle_sibling, "cyclic object model hierarchy"},
      {"an object reached twice", twice, "cyclic object model hierarchy"},
      {"link off the 52-byte step", misaligned, "object link outside model hierarchy"},
      {"link past the last object", beyond, "object link outside model hierarchy"},
      {"link before the table", before, "object link outside model hierarchy"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { walk(c.objects); }), c.error) << c.name;
}

TEST(ObjectHierarchy, ThePosesCountTheObjects) {
  // Fewer poses than objects: a link to an object beyond them is outside.
  EXPECT_EQ(error_of([] { walk(posing_test::object_chain(3), {}, 2); }), "object link outside model hierarchy");
  // No poses: nothing is walked, not even the table is needed.
  EXPECT_TRUE(walk(posing_test::object_chain(3), {}, 0).empty());
  // A table that does not fit the bytes fails the bounded read.
  const Bytes mdl = fixtures::hierarchy_mdl(posing_test::object_chain(2));
  std::vector<BoneMatrix> out;
  const std::string error = error_of([&] {
    orvek::walk_object_hierarchy(orvek::AssetView(mdl), 0, std::vector<orvek::ModelPose>(3), {}, kIdentity, out);
  });
  EXPECT_EQ(error.rfind("binary field outside asset: offset ", 0), 0u) << error;
}

TEST(ObjectHierarchy, AnyOverrideForcesTranslateRotateAndDescend) {
  // Object 0 keeps its position and angles and skips its children; object 1
  // keeps its position.
  std::vector<HierarchyObject> objects(3);
  objects[0] = {0x01 | 0x02 | 0x10, {5, 0, 0}, {0, 0x4000, 0}, {1, 1, 1}, 1, -1, {}, {}};
  objects[1] = {0x01, {0, 7, 0}, {0, 0, 0}, {1, 1, 1}, 2, -1, {}, {}};
  objects[2] = {0x00, {0, 0, 3}, {0, 0, 0}, {1, 1, 1}, -1, -1, {}, {}};

  const std::vector<BoneMatrix> plain = walk(objects);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(plain[0].m[k], kIdentity[k]) << k;
  EXPECT_TRUE(is_zero(plain[1]));
  EXPECT_TRUE(is_zero(plain[2]));

  // One override on an unrelated object (2) is enough.
  ModelNodeOverrides overrides;
  overrides[2].use_position = false;
  const std::vector<BoneMatrix> forced = walk(objects, overrides);
  float expected[16];
  orvek::matrix_unit(expected);
  orvek::matrix_translate(expected, 5, 0, 0);
  orvek::matrix_rotate_zxy(expected, 0, 0x4000, 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(forced[0].m[k], expected[k]) << k;
  orvek::matrix_translate(expected, 0, 7, 0);
  EXPECT_EQ(forced[1].m[13], expected[13]);
  orvek::matrix_translate(expected, 0, 0, 3);
  for (int k = 12; k < 15; ++k) EXPECT_EQ(forced[2].m[k], expected[k]) << k;
}

TEST(ObjectHierarchy, OverridesReplaceEachHalfOnItsOwn) {
  std::vector<HierarchyObject> objects(1);
  objects[0] = {0x04, {1, 2, 3}, {0x1000, 0, 0}, {9, 9, 9}, -1, -1, {}, {}};
  ModelNodeOverrides position_only;
  position_only[0].use_position = true;
  position_only[0].position[1] = 20;
  position_only[0].angle[0] = 0x2000;  // not used: its flag is clear
  const BoneMatrix m = walk(objects, position_only)[0];
  float expected[16];
  orvek::matrix_unit(expected);
  orvek::matrix_translate(expected, 0, 20, 0);
  orvek::matrix_rotate_zxy(expected, 0x1000, 0, 0);  // flag 4: no scale
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], expected[k]) << k;
}

TEST(ObjectHierarchy, ALongSiblingChainWalksWithoutDeepRecursion) {
  // 100,000 siblings under one parent: a walk that recursed into siblings
  // would overflow the stack long before the end. Siblings share the root,
  // so each matrix is its own translation; the depth stays 0.
  constexpr std::size_t kCount = 100000;
  std::vector<HierarchyObject> objects(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    objects[i].flags = 0x02 | 0x04;  // position only
    objects[i].position = {static_cast<float>(i % 7), 0, 0};
    objects[i].sibling = i + 1 < kCount ? static_cast<int>(i + 1) : -1;
  }
  const std::vector<BoneMatrix> out = walk(objects);
  ASSERT_EQ(out.size(), kCount);
  for (std::size_t i : {std::size_t(0), std::size_t(1), kCount / 2, kCount - 1}) {
    EXPECT_EQ(out[i].m[12], static_cast<float>(i % 7)) << i;
    EXPECT_EQ(out[i].m[0], 1.0f) << i;
  }
}

}  // namespace
