/*
 * Builds whole scenes from a sample character and compares the drawn corners with independently
 * computed positions or with a second scene. A motion is sampled into poses, the poses become bone
 * matrices, and both go to the scene builder with optional morph, face and replacement inputs. The
 * tests cover skinning by weight class, facial keys, morphing, bone lookup through slots, and
 * reuse of scratch storage. The sample asset is shared between tests, so a test that needs a
 * different one edits its own copy.
 */
#include "assets/posed_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "assets/face_asset.h"
#include "assets/model_posing.h"
#include "assets/object_tree_posing.h"
#include "assets/player_motions.h"
#include "assets/skin_blend.h"
#include "fixtures/player_record_bytes.h"
#include "posing_support.h"

namespace {

using namespace orvek;
using posing_test::error_of;
using posing_test::object_corners;
using posing_test::sample_asset;
using posing_test::same_corners;

// The sample character standing in motion 0 at frame 1, turned a little.
struct Posed {
  std::vector<ModelPose> poses;
  std::vector<BoneMatrix> bones;
};

// The poses must be sampled first, because the matrices are derived from them. The offset and turn
// keep the model away from the origin, so a missing actor transform would show in the corners.
Posed pose_of(const PlayerAsset& asset, const DecodedMotion& clip, std::int64_t frame) {
  Posed p;
  sample_motion_pose(asset, p.poses, clip, frame, {}, {});
  player_bone_matrices(asset, p.bones, p.poses, {5, 0, -3}, 0x1234, false);
  return p;
}

Scene build(const PlayerAsset& asset, const Posed& p, const MorphBlend* morph = nullptr,
            const FacialKey* face = nullptr, const Bytes* replacement = nullptr) {
  // The poses are copied since the caller's Posed is used for several builds; the instance itself
  // is handed over by move. Without a morph its morph fields keep their defaults.
  ModelInstance instance;
  instance.poses = p.poses;
  if (morph) {
    instance.morph_target = morph->morph_target;
    instance.morph_target_flags = morph->morph_target_flags;
    instance.morph_weight = morph->morph_weight;
  }
  Scene out;
  build_posed_scene(asset, out, std::move(instance), p.bones, nullptr, face, replacement);
  return out;
}

TEST(PosedScene, SkinnedVerticesFollowTheirBonesByWeightClass) {
  const PlayerAsset& asset = sample_asset();
  const Posed p = pose_of(asset, *asset.motions[2], 0x18000);
  std::vector<BoneMatrix> copied;
  ModelInstance instance;
  instance.poses = p.poses;
  Scene scene;
  build_posed_scene(asset, scene, std::move(instance), p.bones, &copied, nullptr, nullptr);
  ASSERT_EQ(copied.size(), p.bones.size());
  // The matrices handed back must equal the input bit for bit.
  EXPECT_EQ(std::memcmp(copied.data(), p.bones.data(), copied.size() * sizeof(BoneMatrix)), 0);

  for (const PlayerSkinRecord& r : asset.skin) {
    const std::vector<NJS_VECTOR> corners = object_corners(scene, static_cast<std::uint16_t>(r.node));
    ASSERT_FALSE(corners.empty()) << r.node;
    for (std::size_t j = 0; j < r.words.size(); ++j) {
      // A skin word carries the bone in its top byte and the weight class in the byte below.
      const std::uint32_t bone = r.words[j] >> 24, weight_class = (r.words[j] >> 16) & 0xFF;
      NJS_VECTOR full, part;
      njCalcPoint(p.bones[bone].m, r.positions[j], full);
      const BoneMatrix z = unrotated_bone_matrix(p.bones[bone], p.poses[bone]);
      njCalcPoint(z.m, r.positions[j], part);
      const float w = kSkinWeights[weight_class];
      // The vertex is placed by the full matrix and by the unrotated one, and the weight moves it
      // from the second towards the first. At weight 0.5 it lands midway. Class 9 takes the full
      // point directly, since part + (full - part) * 1 need not round back to full exactly.
      const NJS_VECTOR expected = weight_class == 9 ? full
                                                    : NJS_VECTOR{part.x + (full.x - part.x) * w,
                                                                 part.y + (full.y - part.y) * w,
                                                                 part.z + (full.z - part.z) * w};
      EXPECT_TRUE(posing_test::contains(corners, expected, 0)) << "node " << r.node << " vertex " << j;
    }
  }
}

TEST(PosedScene, FaceShowsTheFirstKeyUnlessAPoseOrReplacementIsGiven) {
  const PlayerAsset& asset = sample_asset();
  const Posed p = pose_of(asset, *asset.motions[0], 0);
  const std::uint16_t face = fixtures::kSampleFaceNode;
  FacialKey first;
  // Sampling at 0 yields the first key, which is what a null face pose must also show.
  sample_facial_keys(first, asset.face->keys, 0);
  const FacialKey& smile = asset.face->keys.at(1);

  const auto plain = object_corners(build(asset, p), face);
  EXPECT_TRUE(same_corners(plain, object_corners(build(asset, p, nullptr, &first), face)));
  EXPECT_FALSE(same_corners(plain, object_corners(build(asset, p, nullptr, &smile), face)));

  // An asset whose first key smiles shows the smile without a face pose.
  PlayerAsset smiling = asset;
  // The asset copy still shares its rig through the pointer. A new rig is needed, or the edits
  // below would change the sample asset for other tests.
  auto rig = std::make_shared<FaceAsset>(*asset.face);
  rig->keys[0] = rig->keys[1];
  // Copying the key also copied its frame number, so it is set back to 0 for the first key.
  rig->keys[0].frame = 0;
  smiling.face = rig;
  EXPECT_TRUE(same_corners(object_corners(build(smiling, p), face), object_corners(build(asset, p, nullptr, &smile), face)));
  // A single object drawn directly carries no facial deformation either.
  const std::vector<std::uint32_t> flags = smiling.node_eval_flags();
  Scene direct, whole;
  // The smiling asset is used on purpose: if the direct path applied its first key, the face would
  // differ from the scene drawn with replacement bytes.
  committed_model_scene(smiling, direct, face, p.poses, p.bones, flags, nullptr, false);
  actor_work_scene(smiling, whole, p.poses, p.bones, flags, nullptr, nullptr, &asset.model_bytes, nullptr);
  EXPECT_TRUE(same_corners(object_corners(direct, face), object_corners(whole, face)));
  // Replacement bytes (the same model) carry no facial deformation.
  EXPECT_TRUE(same_corners(object_corners(build(smiling, p, nullptr, nullptr, &asset.model_bytes), face),
                           object_corners(build(asset, p, nullptr, nullptr, &asset.model_bytes), face)));
}

TEST(PosedScene, MorphWeights) {
  const PlayerAsset& asset = sample_asset();
  const PlayerAsset wider(fixtures::sample_player_record(3), false);
  const Posed p = pose_of(asset, *asset.motions[0], 0);
  const Scene plain = build(asset, p);
  // Weights are thousandths, so 500 is half way. This one names a target but has weight 0, which
  // must look the same as no morph.
  const MorphBlend none{&wider, nullptr, 0};
  const MorphBlend full{&wider, nullptr, 1000};
  const MorphBlend half{&wider, nullptr, 500};
  const Scene at_zero = build(asset, p, &none);
  const Scene at_full = build(asset, p, &full);
  const Scene at_half = build(asset, p, &half);
  // Equal triangle counts are the basis for pairing corners by index below.
  ASSERT_EQ(plain.triangles.size(), at_full.triangles.size());
  // Weight 0 leaves every vertex as stored; 1000 moves the skinned legs (node
  // 11) by the full difference of the two shapes. (The eyes, nodes 9 and 10,
  // are not 64-byte-header vertex chunks, the only kind a morph stream reads.)
  for (std::uint16_t node = 0; node < 9; ++node)
    EXPECT_TRUE(same_corners(object_corners(plain, node), object_corners(at_zero, node))) << node;
  for (std::uint16_t node = 11; node < fixtures::kSampleNodes; ++node)
    EXPECT_TRUE(same_corners(object_corners(plain, node), object_corners(at_zero, node))) << node;
  const auto leg = object_corners(plain, 11), leg_full = object_corners(at_full, 11), leg_half = object_corners(at_half, 11);
  ASSERT_EQ(leg.size(), leg_full.size());
  bool moved = false;
  for (std::size_t i = 0; i < leg.size(); ++i) {
    moved = moved || leg[i].y != leg_full[i].y;
    // Bone matrices are affine, so blending before posing gives the midpoint of the two posed
    // corners. The tolerance takes up rounding.
    EXPECT_NEAR(leg_half[i].y, 0.5f * (leg[i].y + leg_full[i].y), 1e-3f) << i;
  }
  // Without this, two identical shapes would pass the midpoint check as well.
  EXPECT_TRUE(moved);
}

TEST(PosedScene, MorphSkipsNodesWhoseCountsDifferAndTracesSkinnedOnes) {
  const PlayerAsset& asset = sample_asset();
  // A target whose left arm (node 3, skinned) and jaw (node 7, unskinned)
  // have one vertex fewer.
  fixtures::MeshModel model = fixtures::sample_player_model(2);
  // Dropping one vertex on one side makes the counts differ, which rules out a vertex by vertex
  // blend for these two nodes.
  model.nodes[3].vertices.pop_back();
  model.nodes[7].vertices.pop_back();
  PlayerAsset target = asset;
  // Only the model bytes are replaced; the target otherwise stays a copy of the sample.
  target.model_bytes = fixtures::mdl_block(model);
  const Posed p = pose_of(asset, *asset.motions[0], 0);
  const MorphBlend full{&target, nullptr, 1000};

  ::setenv("ORVEK_MORPH_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  const Scene morphed = build(asset, p, &full);
  const std::string trace = testing::internal::GetCapturedStderr();
  ::unsetenv("ORVEK_MORPH_TRACE");
  // The whole text is compared, so node 7 must stay silent: it is skipped too, but it is not
  // skinned. Both stream fields read 1, meaning that both sides have a stream and the count alone
  // causes the skip.
  EXPECT_EQ(trace, "MORPH-SKIP obj 3 a_stream 1 b_stream 1 evalflags 0 mdl " +
                       [&] {
                         char hex[16];
                         const AssetView v(asset.model_bytes);
                         // Node records start at 16 and are 52 bytes apart, so this reads the
                         // second word of record 3, at offset 16 + 156 + 4 = 176. It is printed in
                         // hex without a prefix.
                         std::snprintf(hex, sizeof hex, "%x", v.u32(16 + 52 * 3 + 4));
                         return std::string(hex);
                       }() +
                       "\n");
  const Scene plain = build(asset, p);
  EXPECT_TRUE(same_corners(object_corners(plain, 3), object_corners(morphed, 3)));
  EXPECT_TRUE(same_corners(object_corners(plain, 7), object_corners(morphed, 7)));
  // The skip is decided per node, so a neighbour with matching counts still morphs.
  EXPECT_FALSE(same_corners(object_corners(plain, 4), object_corners(morphed, 4)));

  testing::internal::CaptureStderr();
  // The variable has been removed by now, so the earlier setting must not linger from the first
  // build.
  build(asset, p, &full);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no trace without the variable";
}

TEST(PosedScene, SkinBySlotAndSkeletonChecks) {
  const PlayerAsset& asset = sample_asset();
  const Posed p = pose_of(asset, *asset.motions[0], 0);
  // A bone byte equal to the number of bone matrices.
  std::vector<BoneMatrix> short_bones(p.bones.begin(), p.bones.end() - 1);
  ModelInstance instance;
  instance.poses = p.poses;
  Scene out;
  EXPECT_EQ(error_of([&] { build_posed_scene(asset, out, instance, short_bones, nullptr, nullptr, nullptr); }),
            "Skin-FM influence outside committed skeleton");

  // By slot: bone byte 11 (the left leg's own bone) addresses slot 15, here
  // moved to name node 10, so the vertex also moves by the rest offset
  // between nodes 11 and 10.
  PlayerAsset by_slot = asset;
  // Only this copy is redirected. The expected positions below read the same table, so they follow
  // the change.
  by_slot.object_slots.at(15) = 10;
  const std::uint32_t slot_node = 10;
  std::vector<BoneMatrix> work = p.bones;
  const std::vector<std::uint32_t> flags = asset.node_eval_flags();
  Scene leg;
  // The final true selects lookup through the slot table; the direct draw in the face test passes
  // false.
  committed_model_scene(by_slot, leg, 11, p.poses, work, flags, nullptr, true);
  std::vector<BoneMatrix> rest;
  // Rest matrices are built at the origin without a turn, so their differences hold the offsets
  // between nodes and not the actor's placement.
  player_bone_matrices(asset, rest, asset.rest_poses, {0, 0, 0}, 0, true);
  const std::vector<NJS_VECTOR> corners = object_corners(leg, 11);
  for (const PlayerSkinRecord& r : asset.skin) {
    if (r.node != 11) continue;
    for (std::size_t j = 0; j < r.words.size(); ++j) {
      const std::uint32_t e = r.words[j] >> 24;
      // Bones from 11 upwards sit four slots later: bone 11 reads slot 15, while bone 10 reads
      // slot 10.
      const std::uint32_t t = e >= 11 ? by_slot.object_slots[e + 4] : by_slot.object_slots[e];
      NJS_VECTOR q = r.positions[j];
      // Elements 12 to 14 hold the translation. The stored position is relative to bone e, so it
      // is shifted by the rest offset before the matrix of node t is applied. When both are the
      // same node there is nothing to shift.
      if (e != t) {
        q.x += rest[e].m[12] - rest[t].m[12];
        q.y += rest[e].m[13] - rest[t].m[13];
        q.z += rest[e].m[14] - rest[t].m[14];
      }
      NJS_VECTOR expected;
      njCalcPoint(work[t].m, q, expected);
      // Only class 9 vertices follow the full matrix, so the others would not match this expected
      // point.
      if (((r.words[j] >> 16) & 0xFF) == 9) {
        EXPECT_TRUE(posing_test::contains(corners, expected, 0)) << j;
      }
      if (e == 11) {
        EXPECT_EQ(t, slot_node);
      }
    }
  }
  // A record whose node's first slot is 12 is left out of the skin: the
  // decoder then draws its stored vertices with the node's matrix.
  PlayerAsset moved = by_slot;
  moved.node_first_slot[11] = 12;
  Scene unskinned;
  committed_model_scene(moved, unskinned, 11, p.poses, work, flags, nullptr, true);
  EXPECT_FALSE(same_corners(object_corners(unskinned, 11), corners));
  // The count stays the same because the same triangles are drawn, only from unskinned positions.
  EXPECT_EQ(object_corners(unskinned, 11).size(), corners.size());
}

TEST(PosedScene, ScratchStorageGivesTheSameScenes) {
  const PlayerAsset& asset = sample_asset();
  // One scratch object lives across the loop, so data left by one frame would show up in the next.
  PosingScratch scratch;
  // The frames 0, 0.5, 3 and 1.5 do not simply rise, so reuse is tested going back as well as
  // forward.
  for (std::int64_t frame : {0, 0x8000, 0x30000, 0x18000}) {
    const Posed p = pose_of(asset, *asset.motions[2], frame);
    Scene with, without;
    ModelInstance a, b;
    // Both instances need their own poses because each is moved into its build.
    a.poses = b.poses = p.poses;
    build_posed_scene(asset, with, std::move(a), p.bones, nullptr, nullptr, nullptr, &scratch);
    build_posed_scene(asset, without, std::move(b), p.bones, nullptr, nullptr, nullptr);
    ASSERT_EQ(with.triangles.size(), without.triangles.size());
    for (std::size_t i = 0; i < with.triangles.size(); ++i) {
      const SceneTriangle& a = with.triangles[i];
      const SceneTriangle& b = without.triangles[i];
      // Corners are compared as raw bytes, so even a rounding difference between the two paths
      // fails.
      EXPECT_EQ(std::memcmp(a.v, b.v, sizeof a.v), 0) << frame << " triangle " << i;
      EXPECT_EQ(a.object, b.object);
      EXPECT_EQ(a.texture, b.texture);
    }
  }
}

}  // namespace
