// Bone matrices of a pose and the three node-matrix walks.
#include <gtest/gtest.h>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "assets/player_node_table.h"
#include "player_test_support.h"

namespace {

using orvek::BoneMatrix;
using orvek::ModelPose;
using orvek::NodeWalk;
using orvek::NodeWalkKind;
using orvek::PlayerAsset;
using player_test::error_of;

class PlayerSkeleton : public ::testing::Test {
 protected:
  void SetUp() override { orvek::init_sine_table(); }
};

void expect_translation(const BoneMatrix& m, float x, float y, float z, const char* what) {
  EXPECT_FLOAT_EQ(m.m[12], x) << what;
  EXPECT_FLOAT_EQ(m.m[13], y) << what;
  EXPECT_FLOAT_EQ(m.m[14], z) << what;
}

TEST_F(PlayerSkeleton, BoneMatricesPlaceAndTurnTheRoot) {
  const PlayerAsset asset(player_test::small_record(), false);
  std::vector<ModelPose> poses = asset.rest_poses;
  poses[0].angle[1] = 0x4000;  // the root turns a quarter about Y
  std::vector<BoneMatrix> out;
  orvek::player_bone_matrices(asset, out, poses, {5, 0, 0}, 0x4000, false);
  ASSERT_EQ(out.size(), 3u);
  // Root: (0, 10, 0) turned by the placement's quarter turn stays on the Y axis.
  expect_translation(out[0], 5, 10, 0, "root");
  // Node 1 at (1, 2, 3) below the root, which is turned twice a quarter (half a
  // turn about Y): x and z flip.
  expect_translation(out[1], 5 - 1, 12, -3, "child");
  expect_translation(out[2], 5 - 4, 10, 0, "sibling");

  orvek::player_bone_matrices(asset, out, poses, {0, 0, 0}, 0, true);
  expect_translation(out[1], 1, 12, 3, "translation only");
  EXPECT_EQ(out[1].m[0], 1.0f);
  EXPECT_EQ(out[1].m[15], 1.0f);
}

TEST_F(PlayerSkeleton, EveryBoneMustBeReached) {
  const PlayerAsset asset(player_test::small_record(), false);
  std::vector<ModelPose> poses = asset.rest_poses;
  poses.push_back({});
  std::vector<BoneMatrix> out;
  EXPECT_EQ(error_of([&] { orvek::player_bone_matrices(asset, out, poses, {0, 0, 0}, 0, false); }),
            "unreachable player bone");
  poses.resize(2);  // node 2 has no pose
  EXPECT_EQ(error_of([&] { orvek::player_bone_matrices(asset, out, poses, {0, 0, 0}, 0, false); }),
            "invalid/cyclic skeleton hierarchy");
  EXPECT_EQ(error_of([&] { orvek::player_bone_matrices(asset, out, {}, {0, 0, 0}, 0, false); }),
            "invalid/cyclic skeleton hierarchy");
}

struct Chain {
  std::vector<ModelPose> poses;
  std::vector<std::int32_t> child, sibling;
};

// n nodes, each the child of the one before, one unit apart along X.
Chain chain(std::size_t n) {
  Chain c;
  c.poses.resize(n);
  c.child.resize(n);
  c.sibling.assign(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    c.poses[i].position[0] = 1;
    c.child[i] = i + 1 < n ? static_cast<std::int32_t>(i + 1) : -1;
  }
  return c;
}

std::string walk_error(const NodeWalk& walk, const Chain& c, std::vector<BoneMatrix>* result = nullptr) {
  std::vector<BoneMatrix> out(c.poses.size());
  std::vector<bool> reached(c.poses.size(), false);
  float unit[16];
  orvek::matrix_unit(unit);
  const std::string error =
      error_of([&] { orvek::walk_node_matrices(walk, c.poses, c.child, c.sibling, out, reached, 0, unit, 0); });
  if (result) *result = out;
  return error;
}

TEST_F(PlayerSkeleton, WalkDepthAndCycles) {
  struct Case {
    const char* name;
    Chain chain;
    const char* error;
  };
  Chain loop = chain(4);
  loop.child[3] = 1;
  Chain self_sibling = chain(3);
  self_sibling.sibling[2] = 2;
  Chain outside = chain(3);
  outside.child[2] = 3;
  Chain long_siblings = chain(1);
  // 600 siblings in a row: a loop, not a recursion, and no depth limit.
  long_siblings.poses.resize(600);
  long_siblings.child.assign(600, -1);
  long_siblings.sibling.resize(600);
  for (int i = 0; i < 600; ++i) long_siblings.sibling[i] = i + 1 < 600 ? i + 1 : -1;
  const Case cases[] = {
      {"depth 256", chain(257), "(no error)"},
      {"depth 257", chain(258), "invalid/cyclic skeleton hierarchy"},
      {"child loop", loop, "invalid/cyclic skeleton hierarchy"},
      {"own sibling", self_sibling, "invalid/cyclic skeleton hierarchy"},
      {"link past the poses", outside, "invalid/cyclic skeleton hierarchy"},
      {"600 siblings", long_siblings, "(no error)"},
  };
  for (const Case& c : cases) EXPECT_EQ(walk_error(NodeWalk{}, c.chain), c.error) << c.name;
}

TEST_F(PlayerSkeleton, KeptMatrixWalk) {
  const Chain c = chain(3);
  const std::vector<std::uint32_t> flags = {0, 1};  // node 2 lies beyond the list: 0
  std::vector<BoneMatrix> kept(2);
  orvek::matrix_unit(kept[1].m);
  kept[1].m[12] = 100;
  NodeWalk walk;
  walk.kind = NodeWalkKind::kept_matrix;
  walk.flags = &flags;
  walk.kept = &kept;
  std::vector<BoneMatrix> out;
  EXPECT_EQ(walk_error(walk, c, &out), "(no error)");
  EXPECT_EQ(out[0].m[12], 1.0f);
  EXPECT_EQ(out[1].m[12], 100.0f);  // the kept matrix, not 2
  EXPECT_EQ(out[2].m[12], 101.0f);  // and its child builds on it
  kept.resize(1);
  EXPECT_EQ(walk_error(walk, c), "owP flg 0x1 without a kept matrix");
  walk.kept = nullptr;
  EXPECT_EQ(walk_error(walk, c), "owP flg 0x1 without a kept matrix");
}

TEST_F(PlayerSkeleton, WindowWalk) {
  // Node 0 with children 1 and 2 (siblings), 2 with child 3.
  Chain c = chain(4);
  c.child = {1, -1, 3, -1};
  c.sibling = {-1, 2, -1, -1};
  const std::vector<std::uint32_t> flags = {0, 0, 1, 0};
  NodeWalk walk;
  walk.kind = NodeWalkKind::window;
  walk.flags = &flags;
  std::vector<BoneMatrix> out(4);
  std::vector<bool> reached(4, false);
  orvek::matrix_unit(out[2].m);
  out[2].m[12] = 50;  // node 2 keeps what the output holds
  float unit[16];
  orvek::matrix_unit(unit);
  orvek::walk_node_matrices(walk, c.poses, c.child, c.sibling, out, reached, 0, unit, 0);
  EXPECT_EQ(out[0].m[12], 1.0f);
  EXPECT_EQ(out[1].m[12], 2.0f);
  EXPECT_EQ(out[2].m[12], 50.0f);
  EXPECT_EQ(out[3].m[12], 51.0f);
  // A first index of 2: node 1 ends its branch, so its sibling 2 is not visited.
  walk.first_node = 2;
  std::vector<BoneMatrix> fresh(4);
  std::vector<bool> none(4, false);
  orvek::walk_node_matrices(walk, c.poses, c.child, c.sibling, fresh, none, 1, unit, 0);
  EXPECT_EQ(none, (std::vector<bool>{false, false, false, false}));
  orvek::walk_node_matrices(walk, c.poses, c.child, c.sibling, fresh, none, 2, unit, 0);
  EXPECT_EQ(none, (std::vector<bool>{false, false, true, true}));
}

TEST_F(PlayerSkeleton, DepthFirstNodeWalkRefusesCycles) {
  const std::vector<std::int32_t> child = {1, 2, 0};
  const std::vector<std::int32_t> sibling = {-1, -1, -1};
  std::vector<std::uint32_t> seen;
  EXPECT_EQ(error_of([&] {
              orvek::walk_nodes_depth_first(
                  0, 3, [&](std::uint32_t n) { return child[n]; }, [&](std::uint32_t n) { return sibling[n]; },
                  [&](std::uint32_t n) { seen.push_back(n); }, "cyclic bone hierarchy");
            }),
            "cyclic bone hierarchy");
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2}));
  // Order: a node, its child subtree, then its siblings.
  const std::vector<std::int32_t> c2 = {1, 3, -1, -1};
  const std::vector<std::int32_t> s2 = {-1, 2, -1, -1};
  seen.clear();
  orvek::walk_nodes_depth_first(
      0, 4, [&](std::uint32_t n) { return c2[n]; }, [&](std::uint32_t n) { return s2[n]; },
      [&](std::uint32_t n) { seen.push_back(n); }, "cyclic bone hierarchy");
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 3, 2}));
}

}  // namespace
