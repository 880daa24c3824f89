/*
 * Checks how a player body's clips become node matrices and how those matrices become drawable
 * scenes. The tests take one shared sample body by const reference and copy it before changing a
 * motion, slot list or tree link, so no case depends on another. Most compare two routes to the
 * same result, for example matrices built in one call against poses sampled first and converted
 * afterwards, or drawn corners against a matrix applied by hand. Failure cases match the error
 * text word for word, so rewording a message in the posing code breaks them. Clocks hold the frame
 * in the upper bits, with 0x10000 to a frame, and angles count 0x10000 to a full turn.
 */
#include "assets/model_posing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assets/object_tree_posing.h"
#include "assets/player_motions.h"
#include "posing_support.h"

namespace {

using namespace orvek;
using posing_test::error_of;
using posing_test::object_corners;
using posing_test::sample_asset;
using posing_test::same_corners;

TEST(PlayerAssetQueries, MotionsSlotsTexturesAndFlags) {
  const PlayerAsset& asset = sample_asset();
  EXPECT_TRUE(asset.has_motion(0));
  EXPECT_FALSE(asset.has_motion(1)) << "absent entry";
  EXPECT_FALSE(asset.has_motion(asset.motions.size())) << "beyond the table";
  PlayerAsset wide = asset;
  // Positions and angles grow together, so the clip stays consistent in itself and is refused just
  // for its length: the sample's nodes end at 12, and 14 channels are too many for them.
  wide.motions[0]->positions.resize(14);
  wide.motions[0]->angles.resize(14);
  EXPECT_FALSE(wide.has_motion(0)) << "more channels than nodes";

  EXPECT_EQ(asset.motion_frames(2), 8u);
  EXPECT_EQ(error_of([&] { asset.motion_frames(1); }), "player motion is unavailable: 1");

  // The slot list maps a control number to a node. The last slot leads to node 12, and one number
  // further has no slot, which must give the error instead of a read past the list.
  const auto last = static_cast<std::uint32_t>(asset.object_slots.size() - 1);
  EXPECT_EQ(asset.control_node(last), 12u);
  EXPECT_EQ(error_of([&] { asset.control_node(last + 1); }), "model control addresses a procedural or missing node");

  EXPECT_EQ(&asset.texture_set(0), &asset.textures);
  ASSERT_FALSE(asset.variant_assets.empty());
  EXPECT_EQ(&asset.texture_set(1), &asset.variant_assets[0]->textures);
  EXPECT_TRUE(asset.texture_set(7).empty()) << "a set beyond both variant lists is empty";

  EXPECT_EQ(asset.motion_node_map(static_cast<std::uint32_t>(asset.body_slots.size())), asset.body_slots);
  EXPECT_TRUE(asset.motion_node_map(fixtures::kSampleNodes).empty());
  PlayerAsset same_size = asset;
  // Here the body slot list is made as long as the skeleton, so the clip length fits both
  // readings. The empty map shows that the skeleton wins the tie.
  same_size.body_slots.resize(fixtures::kSampleNodes, 0);
  EXPECT_TRUE(same_size.motion_node_map(fixtures::kSampleNodes).empty())
      << "a clip as long as the skeleton drives the nodes directly";

  const std::vector<std::uint32_t> flags = asset.node_eval_flags();
  ASSERT_EQ(flags.size(), fixtures::kSampleNodes);
  EXPECT_EQ(flags[0], 0u);
  EXPECT_EQ(flags[5], 0x20000000u);

  const Bytes bytes = {1, 2, 3, 4, 5};
  EXPECT_EQ(copy_asset_bytes(bytes, 1, 3), (Bytes{2, 3, 4}));
  // A copy of no bytes is allowed even from offset 9 of a five-byte buffer. The next call asks for
  // bytes 3 to 5, and 3 + 3 = 6 exceeds the size, so it throws.
  EXPECT_TRUE(copy_asset_bytes(bytes, 9, 0).empty());
  EXPECT_THROW(copy_asset_bytes(bytes, 3, 3), std::runtime_error);
}

TEST(ModelPosing, ActorMatricesAndSlotOrder) {
  const PlayerAsset& asset = sample_asset();
  std::vector<BoneMatrix> bones;
  // 0x28000 is frame 2.5, so the pose lies between two stored frames, and 0x2000 is an eighth of a
  // turn. The matrices from this single call must equal, byte for byte, those from sampling the
  // poses first and converting them with the same position and angle.
  actor_motion_at(asset, bones, 2, 0x28000, {1, 2, 3}, 0x2000, {});
  ASSERT_EQ(bones.size(), fixtures::kSampleNodes);
  std::vector<ModelPose> poses;
  actor_motion_pose(asset, poses, 2, 0x28000, {});
  std::vector<BoneMatrix> expected;
  player_bone_matrices(asset, expected, poses, {1, 2, 3}, 0x2000, false);
  EXPECT_EQ(std::memcmp(bones.data(), expected.data(), bones.size() * sizeof(BoneMatrix)), 0);

  // The result is ordered by object slot, not by node: entry k is the matrix of node
  // object_slots[k]. Three matrices are too few because the last slot names node 12, so the lookup
  // has to be range-checked.
  const std::vector<BoneMatrix> by_slot = node_override_matrices(asset, bones);
  ASSERT_EQ(by_slot.size(), asset.object_slots.size());
  for (std::size_t k = 0; k < by_slot.size(); ++k)
    EXPECT_EQ(std::memcmp(&by_slot[k], &bones[asset.object_slots[k]], sizeof(BoneMatrix)), 0) << k;
  EXPECT_THROW(node_override_matrices(asset, std::vector<BoneMatrix>(3)), std::out_of_range);

  EXPECT_EQ(error_of([&] { actor_motion_at(asset, bones, 1, 0, {0, 0, 0}, 0, {}); }), "actor motion unavailable");
}

TEST(ModelPosing, Failures) {
  const PlayerAsset& asset = sample_asset();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Scene out;
  std::vector<BoneMatrix> bones;
  EXPECT_EQ(error_of([&] { posed_actor_scene(asset, out, *asset.motions[0], 0, {0, 0, nan}, 0, {}, nullptr, {}, nullptr,
                                             nullptr, nullptr); }),
            "nonfinite actor position");
  // The position is tested before anything is sampled: a bad clip is not reached.
  DecodedMotion empty;
  EXPECT_EQ(error_of([&] { pose_actor(asset, bones, empty, 0, {0, nan, 0}, 0, {}, {}); }), "nonfinite actor position");
  EXPECT_EQ(error_of([&] { actor_motion_scene(asset, out, 1, 0, {0, 0, 0}, 0, nullptr, {}, nullptr, nullptr, nullptr); }),
            "actor motion unavailable");
  // Motion 0 exists and the position is finite, so the call gets as far as the control list, where
  // node 40 lies outside the skeleton.
  EXPECT_EQ(error_of([&] { actor_motion_scene(asset, out, 0, 0, {0, 0, 0}, 0, nullptr, {{40, {}}}, nullptr, nullptr,
                                              nullptr); }),
            "model control node outside skeleton");
}

TEST(ModelPosing, ActorSceneMatchesItsMatrices) {
  const PlayerAsset& asset = sample_asset();
  Scene scene;
  std::vector<BoneMatrix> bones;
  actor_motion_scene(asset, scene, 3, 0x10000, {10, 0, 0}, 0x4000, &bones, {}, nullptr, nullptr, nullptr);
  ASSERT_EQ(bones.size(), fixtures::kSampleNodes);
  EXPECT_EQ(scene.object_count, fixtures::kSampleNodes);
  // An unskinned node (the jaw) is drawn by its node matrix: its first stored
  // vertex lands where that matrix puts it.
  const std::vector<NJS_VECTOR> jaw = object_corners(scene, 7);
  ASSERT_FALSE(jaw.empty());
  NJS_VECTOR expected;
  // The expected corner is searched for among all corners of object 7, so the test does not depend
  // on the order in which the scene stores its triangles.
  njCalcPoint(bones[7].m, {-2, 0, 0}, expected);  // the sample jaw's first vertex
  EXPECT_TRUE(posing_test::contains(jaw, expected, 1e-4f));
}

TEST(ModelPosing, AttachedActorWithoutAnglesDrawsTheRestPose) {
  const PlayerAsset& asset = sample_asset();
  float attachment[16];
  matrix_unit(attachment);
  matrix_translate(attachment, 0, 50, 0);
  matrix_rotate_y(attachment, 0x4000);
  Scene attached;
  attached_actor_scene(asset, attached, attachment, {});

  // The rest pose is rebuilt as a one-frame clip and drawn at the origin without a turn. That
  // gives the unattached scene to which the attachment matrix is then applied by hand.
  DecodedMotion rest;
  rest.frames = 1;
  for (const ModelPose& p : asset.rest_poses) {
    rest.positions.push_back({{p.position[0], p.position[1], p.position[2]}});
    rest.angles.push_back({{p.angle[0], p.angle[1], p.angle[2]}});
  }
  Scene plain;
  posed_actor_scene(asset, plain, rest, 0, {0, 0, 0}, 0, {}, nullptr, {}, nullptr, nullptr, nullptr);
  ASSERT_EQ(plain.triangles.size(), attached.triangles.size());
  for (std::size_t i = 0; i < plain.triangles.size(); ++i) {
    NJS_VECTOR p{plain.triangles[i].v[0].x, plain.triangles[i].v[0].y, plain.triangles[i].v[0].z};
    // Source and destination are the same vector here. The comparison below is exact, so the
    // attached scene has to round as this transform of the finished vertex does.
    njCalcPoint(attachment, p, p);
    EXPECT_EQ(attached.triangles[i].v[0].x, p.x) << i;
    EXPECT_EQ(attached.triangles[i].v[0].y, p.y) << i;
  }
  // Replaced X and Y angles turn the nodes.
  Scene turned;
  // The pairs go by node number: node 0 gets no turn and node 1 gets an X angle of 0x2000, an
  // eighth of a turn. Object 1 must therefore move away from its attached rest position.
  attached_actor_scene(asset, turned, attachment, {{0, 0}, {0x2000, 0}});
  EXPECT_FALSE(same_corners(object_corners(turned, 1), object_corners(attached, 1)));
}

TEST(PlayerMotions, WeaponMotionsFromHundredOn) {
  PlayerAsset asset = sample_asset();
  // An empty weapon list still brings the table to exactly 100 entries, which fixes weapon entry i
  // at motion 100 + i however few motions the body has.
  add_weapon_motions(asset, {});
  EXPECT_EQ(asset.motions.size(), 100u);
  EXPECT_EQ(asset.motion_bytes.size(), 100u);
  EXPECT_TRUE(asset.motions[0]);

  // Entry 1 stays empty and must keep its place: motion 101 is absent while entry 2 is still found
  // at 102.
  std::vector<std::optional<DecodedMotion>> weapon(3);
  weapon[0] = *asset.motions[2];
  weapon[2] = *asset.motions[3];
  add_weapon_motions(asset, weapon);
  EXPECT_EQ(asset.motions.size(), 103u);
  EXPECT_TRUE(asset.has_motion(100));
  EXPECT_FALSE(asset.has_motion(101));
  EXPECT_EQ(asset.motion_frames(102), 6u);
  add_weapon_motions(asset, {});
  EXPECT_EQ(asset.motions.size(), 100u) << "truncated back";

  // One channel is removed from both lists, so the clip agrees with itself but is one node short
  // of the body.
  std::vector<std::optional<DecodedMotion>> wrong(1, *asset.motions[0]);
  wrong[0]->positions.pop_back();
  wrong[0]->angles.pop_back();
  EXPECT_EQ(error_of([&] { add_weapon_motions(asset, wrong); }), "weapon motion skeleton differs from player");
  EXPECT_EQ(error_of([&] { add_weapon_motions(asset, std::vector<std::optional<DecodedMotion>>(65)); }),
            "too many weapon motions");
  EXPECT_EQ(asset.motions.size(), 100u) << "unchanged after a throw";
  // 64 entries are the most accepted. Even when all are empty they take up motions 100 to 163,
  // hence the size of 164.
  add_weapon_motions(asset, std::vector<std::optional<DecodedMotion>>(64));
  EXPECT_EQ(asset.motions.size(), 164u);
}

TEST(PlayerMotions, Locomotion) {
  // The sample body's first motions alone: no stand (42) and no run (16).
  PlayerAsset asset = sample_asset();
  asset.motions.resize(4);
  LocomotionBody body{1, 2, 3, 0x100};
  std::uint64_t motion = 7;
  // Both starting values differ from what standing should leave behind. The switch to motion 42
  // must drop the old clock, which then shows one frame from zero and not 0x43333.
  std::int64_t clock = 0x33333;
  EXPECT_EQ(error_of([&] { player_locomotion_step(asset, body, motion, clock, 0, 0, 0); }),
            "player locomotion clip unavailable");
  asset.motions.resize(43);
  asset.motions[42] = asset.motions[0];
  asset.motions[16] = asset.motions[2];

  // Standing only turns, switches to motion 42 and advances its clock.
  body = {1, 2, 3, 0x100};
  player_locomotion_step(asset, body, motion, clock, 0, 0, 2);
  // The turn input is scaled by 819 angle units, about 4.5 degrees, and subtracted. 256 - 1638 is
  // negative, so the mask wraps it to 64154.
  EXPECT_EQ(body.angle, (0x100u - 2 * 819u) & 0xFFFFu);
  EXPECT_EQ(body.x, 1.0f);
  EXPECT_EQ(body.z, 3.0f);
  EXPECT_EQ(motion, 42u);
  EXPECT_EQ(clock, 0x10000);

  // Walking: motion 0 starts at frame 5; curve 0 value 6 moves the body.
  body = {0, 0, 0, 0x4000};
  player_locomotion_step(asset, body, motion, clock, 1, 0, 0);
  EXPECT_EQ(motion, 0u);
  // The step uses curve value 6, the start frame 5 plus one, although the clock itself wraps:
  // motion 0 has 4 frames, so 6 becomes frame 2. At 0x4000 the sine is 1 and the cosine about 0,
  // so the body moves almost wholly along negative X.
  const float v = asset.translation_curves[0][6];
  EXPECT_EQ(body.x, 0.0f - angle_sin(0x4000) * v);
  EXPECT_EQ(body.z, 0.0f - angle_cos(0x4000) * v);
  EXPECT_EQ(clock, (0x50000 + 0x10000) % (4 * 0x10000));

  // Backing away: motion 16 starts at frame 25, curve 6.
  player_locomotion_step(asset, body, motion, clock, -1, 0, 0);
  EXPECT_EQ(motion, 16u);
  // Motion 16 is a copy of the 8-frame motion 2, so 25 + 1 = 26 wraps to frame 2.
  EXPECT_EQ(clock, (0x190000 + 0x10000) % (8 * 0x10000));

  // Curves 0 to 5 remain, so the curve for backing away, number 6, is just past the end.
  asset.translation_curves.resize(6);
  EXPECT_EQ(error_of([&] { player_locomotion_step(asset, body, motion, clock, -1, 0, 0); }),
            "player translation curve unavailable");
}

TEST(ObjectTrees, KeptMatricesAndReachability) {
  const PlayerAsset& asset = sample_asset();
  const std::vector<ModelPose>& tree = asset.rest_poses;
  float root[16];
  matrix_unit(root);
  matrix_translate(root, 0, 0, 7);
  std::vector<std::uint32_t> flags(tree.size(), 0);
  flags[2] = 1;  // the chest keeps its own matrix
  // Kept matrices are looked up by node number, so three entries are the fewest that serve node 2.
  // Cutting the list to two further down makes the same flag an error.
  std::vector<BoneMatrix> kept(3);
  kept[2] = posing_test::translation(100, 200, 300);
  const std::vector<BoneMatrix> m = object_tree_poses(asset, tree, root, flags, kept);
  EXPECT_EQ(std::memcmp(&m[2], &kept[2], sizeof(BoneMatrix)), 0);
  BoneMatrix arm = kept[2];
  matrix_translate(arm.m, tree[3].position[0], tree[3].position[1], tree[3].position[2]);
  matrix_rotate_zyx(arm.m, tree[3].angle[0], tree[3].angle[1], tree[3].angle[2]);
  EXPECT_EQ(std::memcmp(&m[3], &arm, sizeof(BoneMatrix)), 0) << "the chest's child hangs from the kept matrix";

  kept.resize(2);
  EXPECT_EQ(error_of([&] { object_tree_poses(asset, tree, root, flags, kept); }), "owP flg 0x1 without a kept matrix");
  EXPECT_EQ(error_of([&] { object_tree_poses(asset, std::vector<ModelPose>(3), root, {}, {}); }),
            "native object tree differs from model");
  PlayerAsset cut = asset;
  // Without the root's child link the walk cannot reach the other nodes. This must be an error,
  // since their matrices would otherwise never be computed.
  cut.child[0] = -1;
  EXPECT_EQ(error_of([&] { object_tree_poses(cut, tree, root, {}, {}); }), "unreachable model node");
}

TEST(ObjectTrees, WindowLeavesTheRestAlone) {
  const PlayerAsset& asset = sample_asset();
  const std::vector<ModelPose>& tree = asset.rest_poses;
  float root[16];
  matrix_unit(root);
  // The x translation of -1 serves as a mark: a node that still has it afterwards was not written.
  std::vector<BoneMatrix> matrices(tree.size(), posing_test::translation(-1, -1, -1));
  object_tree_window_poses(asset, tree, root, 5, {}, matrices);
  for (std::size_t n = 0; n < tree.size(); ++n) {
    const bool in_window = n >= 5 && n <= 10;  // the neck and what hangs from it
    EXPECT_EQ(matrices[n].m[12] == -1.0f, !in_window) << n;
  }
  std::vector<BoneMatrix> kept_in_place(tree.size(), posing_test::translation(-1, -1, -1));
  std::vector<std::uint32_t> flags(tree.size(), 0);
  flags[5] = 1;
  object_tree_window_poses(asset, tree, root, 5, flags, kept_in_place);
  EXPECT_EQ(kept_in_place[5].m[12], -1.0f) << "a flagged node keeps its matrix";
  // The kept parent is a pure translation, so the child's x is simply -1 plus its own rest offset.
  EXPECT_EQ(kept_in_place[6].m[12], -1.0f + tree[6].position[0]) << "and hands it to its child";
  EXPECT_EQ(error_of([&] { object_tree_window_poses(asset, tree, root, 13, {}, matrices); }),
            "native object tree window differs from model");

  // A sibling chain from the first node that leads back below it ends there.
  PlayerAsset looped = asset;
  // Node 5 now names node 2, which lies before the window, as its sibling. Following that link
  // would overwrite the marks of earlier nodes.
  looped.sibling[5] = 2;
  std::vector<BoneMatrix> untouched(tree.size(), posing_test::translation(-1, -1, -1));
  object_tree_window_poses(looped, tree, root, 5, {}, untouched);
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(untouched[n].m[12], -1.0f) << n;
  EXPECT_NE(untouched[5].m[12], -1.0f);
}

TEST(ObjectTrees, SceneVariants) {
  const PlayerAsset& asset = sample_asset();
  const std::vector<ModelPose>& tree = asset.rest_poses;
  const std::vector<std::uint32_t> flags = asset.node_eval_flags();
  Scene out;
  EXPECT_EQ(error_of([&] { local_object_tree_scene(asset, out, tree, {}, nullptr); }),
            "local object tree differs from model");
  local_object_tree_scene(asset, out, tree, flags, nullptr);
  EXPECT_FALSE(out.triangles.empty());

  float root[16];
  matrix_unit(root);
  std::vector<BoneMatrix> work = object_tree_poses(asset, tree, root, {}, {});
  Scene work_scene;
  actor_work_scene(asset, work_scene, tree, work, flags, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(work_scene.triangles.size(), out.triangles.size());

  std::vector<BoneMatrix> broken = work;
  // A single bad element is enough, even in the matrix corner that moves and turns leave at 1, so
  // the check has to cover all sixteen values.
  broken[4].m[15] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(error_of([&] { actor_work_scene(asset, out, tree, broken, flags, nullptr, nullptr, nullptr, nullptr); }),
            "nonfinite native actor work matrix");
  EXPECT_EQ(error_of([&] { actor_work_scene(asset, out, tree, work, {}, nullptr, nullptr, nullptr, nullptr); }),
            "native actor work skeleton differs from model");

  Scene one;
  // Draws one object from the finished matrices of the whole tree. Its triangles must carry the
  // object's number 3, not a count that starts again at 0.
  committed_model_scene(asset, one, 3, tree, work, flags, nullptr, false);
  ASSERT_FALSE(one.triangles.empty());
  for (const SceneTriangle& t : one.triangles) EXPECT_EQ(t.object, 3);
  EXPECT_EQ(error_of([&] { committed_model_scene(asset, one, fixtures::kSampleNodes, tree, work, flags, nullptr, false); }),
            "snapshot object lacks committed model work");

  Scene player;
  actor_motion_player_scene(asset, player, 2, 0x8000, root, nullptr, {}, nullptr);
  // The scene in out was filled by the local tree call and then passed to two calls that threw.
  // The equal count therefore also relies on those failures leaving its triangles in place.
  EXPECT_EQ(player.triangles.size(), out.triangles.size());
  EXPECT_EQ(error_of([&] { actor_motion_player_scene(asset, player, 1, 0, root, nullptr, {}, nullptr); }),
            "actor motion unavailable");
}

}  // namespace
