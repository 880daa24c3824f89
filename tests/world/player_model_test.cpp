// The world's view of the player model: motion starts on its copy of the
// player pose, the effective overrides, the grab pose, the node poses of
// model control, and the posed Scene with body, link, tint and controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "assets/object_tree_posing.h"
#include "assets/player_motions.h"
#include "fixtures/expect.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using orvek::ModelNodeOverrides;
using orvek::ModelPose;
using orvek::Scene;
using posing_test::make_world;
using posing_test::sample_body;

// What the recording motion routine saw on its last call.
struct MotionCall {
  int calls = 0;
  orvek::ORVEK_MOTION_STATE state;
  std::int32_t increment = -1;
  std::uint32_t mode = 0;
  const orvek::DecodedMotion* clip = nullptr;
  std::size_t type_table = 1;
  std::vector<ModelPose> pose_before;
  std::size_t node_flags = 0;
};
MotionCall last_call;

int recording_routine(orvek::ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mode,
                      const orvek::DecodedMotion* clip, std::span<const std::int8_t> types,
                      std::span<ModelPose> pose, std::span<const std::uint32_t> node_flags, std::string* report) {
  ++last_call.calls;
  last_call.state = state;
  last_call.increment = increment;
  last_call.mode = mode;
  last_call.clip = clip;
  last_call.type_table = types.size();
  last_call.pose_before.assign(pose.begin(), pose.end());
  last_call.node_flags = node_flags.size();
  state.mtn_atr = 0x5A;
  pose[0].angle[0] = 1234;  // the routine moves the pose
  if (report) *report += "routine refused";
  return 0;
}

// Binding the player asset fills the node cache from the skeleton and drops
// player overrides that pin neither half of their node; it creates no player.
TEST(PlayerModel, BindingTheAssetFillsTheNodeCacheAndDropsEmptyOverrides) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.bind_player_asset(&sample_body());
  EXPECT_EQ(world.find_entity(orvek::kEntityPlayer, 0), nullptr);
  EXPECT_EQ(world.player_model.node_cache.size(), sample_body().rest_poses.size());
  EXPECT_EQ(world.player_model.node_cache_values, std::vector<std::int32_t>(sample_body().rest_poses.size(), 0));

  ModelNodeOverrides& overrides = world.entity(orvek::kEntityPlayer, 0).node_overrides;
  overrides[1].use_position = true;
  overrides[2].use_angle = true;
  overrides[3].angle[1] = 0x400;  // neither half in use
  world.bind_player_asset(nullptr);
  EXPECT_EQ(world.player_asset, nullptr);
  ASSERT_EQ(overrides.size(), 2u);
  EXPECT_TRUE(overrides.contains(1) && overrides.contains(2));
}

TEST(PlayerModel, SetPlayerMotionStartsTheRoutineOnTheCachedPose) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.set_motion_routine = &recording_routine;
  last_call = {};
  world.set_player_motion(2, 0x30000, 3, 4, 0x8000);
  EXPECT_EQ(last_call.calls, 0);  // no player asset

  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  world.set_player_motion(2, 0x30000, 3, 4, 0x8000);
  ASSERT_EQ(last_call.calls, 1);
  EXPECT_EQ(last_call.state.frm_no, 0x30000);
  EXPECT_EQ(last_call.state.mtn_rev, 0);
  EXPECT_EQ(last_call.state.hokan_count, 4);
  EXPECT_EQ(last_call.state.mtn_atr, 0);
  EXPECT_EQ(last_call.state.hokan_rate, 0x8000);
  EXPECT_EQ(last_call.increment, 0);
  EXPECT_EQ(last_call.mode, 3u);
  EXPECT_EQ(last_call.clip, &*body.motions[2]);
  EXPECT_EQ(last_call.type_table, 0u);
  ASSERT_EQ(last_call.pose_before.size(), body.rest_poses.size());  // reset to the base pose
  EXPECT_EQ(last_call.pose_before[0].angle[0], body.rest_poses[0].angle[0]);
  EXPECT_EQ(last_call.node_flags, body.rest_poses.size());
  const orvek::PlayerMotionPose& cached = world.player_model.motion_pose;
  EXPECT_EQ(cached.frame_attribute, 0x5Au);
  EXPECT_EQ(cached.motion, 2u);
  EXPECT_TRUE(cached.valid[0] && cached.valid[1]);
  EXPECT_EQ(world.diagnostics.count("routine refused (plp)"), 1u);

  // The same skeleton: the routine starts from the pose it left.
  world.set_player_motion(3, 0, 0, 0, 0x10000);
  EXPECT_EQ(last_call.pose_before[0].angle[0], 1234);
  // A changed skeleton starts from the base pose again.
  world.player_model.motion_pose.pose.resize(5);
  world.set_player_motion(3, 0, 0, 0, 0x10000);
  EXPECT_EQ(last_call.pose_before.size(), body.rest_poses.size());
  EXPECT_EQ(last_call.pose_before[0].angle[0], body.rest_poses[0].angle[0]);

  // Room motions: any entry inside the table, with frames or not.
  world.native_player_motions = 1;
  world.room_motions.resize(2);
  world.set_player_motion(1, 0, 0, 0, 0);
  EXPECT_EQ(last_call.clip, &world.room_motions[1]);
  const int calls = last_call.calls;
  world.set_player_motion(2, 0, 0, 0, 0);
  EXPECT_EQ(last_call.calls, calls);
  EXPECT_EQ(world.diagnostics.count("gkSetMotion(plp): mnwP[mtn_no] fehlt (Knotenteil)"), 1u);
}

TEST(PlayerModel, TheMotionRoutinesOwnTextsReachTheGapsWithThePlayerMark) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.bind_player_asset(&sample_body());
  world.set_player_motion(0, 0, 0, 0, 0x10000);
  world.set_player_motion(2, 0, 0, 0, 0x10000);
  EXPECT_TRUE(world.diagnostics.empty());
  EXPECT_TRUE(world.player_model.motion_pose.is_valid());
  // A room motion entry without frames is started all the same; the routine
  // refuses it with its own text.
  world.native_player_motions = 1;
  world.room_motions.resize(1);
  world.set_player_motion(0, 0, 0, 0, 0x10000);
  EXPECT_EQ(world.diagnostics, (std::set<std::string, std::less<>>{"gkSetMotion:frm_num 0 (plp)"}));
}

TEST(PlayerModel, EffectiveOverridesLayTheCallersOverTheCachedPose) {
  auto host = make_world();
  orvek::World& world = host->world;
  ModelNodeOverrides mine;
  mine[2].use_angle = true;
  mine[2].angle[1] = 55;
  mine[20].use_position = true;
  EXPECT_EQ(world.effective_player_overrides(mine).size(), 2u);  // nothing cached: a copy

  world.bind_player_asset(&sample_body());
  world.set_player_motion(2, 0, 0, 0, 0x10000);
  world.player_model.motion_pose.pose[2].position[0] = 8;
  world.player_model.motion_pose.pose[2].angle[1] = 9;
  host->motion = 2;
  const ModelNodeOverrides effective = world.effective_player_overrides(mine);
  ASSERT_EQ(effective.size(), sample_body().rest_poses.size() + 1);
  EXPECT_TRUE(effective.at(0).use_position && effective.at(0).use_angle);
  EXPECT_EQ(effective.at(2).position[0], 8);  // the cached half stays
  EXPECT_EQ(effective.at(2).angle[1], 55);    // the caller's half replaces
  EXPECT_TRUE(effective.at(20).use_position);

  host->motion = 3;  // cached for another motion
  EXPECT_EQ(world.effective_player_overrides(mine).size(), 2u);
  host->motion = 2;
  world.player_model.grab.held = 1;  // a hold replaces the pose...
  EXPECT_EQ(world.effective_player_overrides(mine).size(), 2u);
  world.player_model.grab.held_pose_live = 1;  // ...unless the held pose is live
  EXPECT_GT(world.effective_player_overrides(mine).size(), 2u);
}

TEST(PlayerModel, NodePosesAndGrabPoseMatrices) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_TRUE(world.player_enemy_motion_pose().empty());
  EXPECT_TRUE(world.grab_pose_matrices().empty());
  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  host->motion = 2;
  host->clock = 0x18000;
  host->pose = {5, 0, 6, 0x3000, 0};
  std::vector<ModelPose> expected;
  orvek::actor_motion_pose(body, expected, 2, 0x18000, {});
  const std::vector<ModelPose> pose = world.player_enemy_motion_pose();
  ASSERT_EQ(pose.size(), expected.size());
  EXPECT_EQ(pose[4].angle[2], expected[4].angle[2]);

  std::vector<orvek::BoneMatrix> bones;
  orvek::actor_motion_at(body, bones, 2, 0x18000, {5, 0, 6}, 0x3000, {});
  const std::vector<orvek::BoneMatrix> controls = orvek::node_override_matrices(body, bones);
  const std::vector<orvek::BoneMatrix> grab = world.grab_pose_matrices();
  ASSERT_EQ(grab.size(), controls.size());
  for (int k = 0; k < 16; ++k) EXPECT_EQ(grab[7].m[k], controls[7].m[k]) << k;

  // A hold empties it; a held pose from a library that has no clip fails
  // inside, and the matrices stay empty rather than throwing.
  world.player_model.grab.held = 1;
  EXPECT_TRUE(world.grab_pose_matrices().empty());
  world.player_model.grab.hold_latch = world.player_model.grab.pose_from_library = 1;
  EXPECT_TRUE(world.grab_pose_matrices().empty());
  EXPECT_EQ(error_of([&] { world.player_enemy_motion_pose(); }), "player enemy motion without clip");
  EXPECT_EQ(error_of([&] { world.model_control(0, 0, 1); }), "player enemy motion without clip");

  // Room motions without a clip: the cached pose of the skeleton's size, or
  // the base pose, under the overrides.
  world.player_model.grab = {};
  world.native_player_motions = 1;
  EXPECT_EQ(world.player_enemy_motion_pose()[3].position[1], body.rest_poses[3].position[1]);
  world.entity(0, 0).node_overrides[3].use_position = true;
  EXPECT_EQ(world.model_control(0, 7, 3).position[1], 0);
  world.entity(0, 0).node_overrides[99].use_position = true;
  EXPECT_EQ(error_of([&] { world.model_control(0, 0, 3); }), "model control node outside skeleton");
}

// A push module holding a push motion and frame.
class ModelFakePush : public orvek::PlayerPush {
 public:
  const orvek::PlayerAsset* player_asset() const override { return &sample_body(); }
  std::uint64_t push_motion() const override { return motion; }
  std::int64_t push_frame() const override { return frame; }
  std::uint32_t flag_word() const override { return flags; }
  std::uint64_t motion = 3;
  std::int64_t frame = 0x20000;
  std::uint32_t flags = orvek::kPushPoseFlag;
};

TEST(PlayerModel, PushPoseOverrides) {
  ModelFakePush push;
  const ModelNodeOverrides pose = push.pose_overrides();
  ASSERT_EQ(pose.size(), sample_body().rest_poses.size());
  orvek::DecodedMotion interpolating = *sample_body().motions[3];
  interpolating.interpolate = true;
  std::vector<ModelPose> sampled;
  orvek::sample_motion_pose(sample_body(), sampled, interpolating, 0x20000, {}, {});
  EXPECT_EQ(pose.at(1).angle[0], sampled[1].angle[0]);
  EXPECT_TRUE(pose.at(1).use_position && pose.at(1).use_angle);
  push.flags = 0;
  EXPECT_TRUE(push.pose_overrides().empty());
  push.flags = orvek::kPushPoseFlag;
  push.motion = 1;  // absent
  EXPECT_TRUE(push.pose_overrides().empty());
  EXPECT_TRUE(orvek::PlayerPush().pose_overrides().empty());
}

bool same_scene(const Scene& a, const Scene& b) {
  if (a.triangles.size() != b.triangles.size()) return false;
  for (std::size_t i = 0; i < a.triangles.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      if (a.triangles[i].v[c].x != b.triangles[i].v[c].x || a.triangles[i].v[c].y != b.triangles[i].v[c].y)
        return false;
    }
  }
  return true;
}

TEST(PlayerModel, CalcPlayerModelPosesTheBodyAndMarksItsTriangles) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  host->motion = 2;
  host->clock = 0x28000;
  host->pose = {3, 0, 1, 0x1000, 0};

  std::vector<orvek::BoneMatrix> matrices, expected_matrices;
  const Scene scene = world.calc_player_model(body, matrices, {});
  Scene expected;
  orvek::actor_motion_scene(body, expected, 2, 0x28000, {3, 0, 1}, 0x1000, &expected_matrices, {}, nullptr, nullptr,
                            nullptr);
  EXPECT_TRUE(same_scene(scene, expected));
  ASSERT_EQ(matrices.size(), expected_matrices.size());
  EXPECT_EQ(matrices[3].m[13], expected_matrices[3].m[13]);
  for (const orvek::SceneTriangle& t : scene.triangles) {
    EXPECT_EQ(t.player_geometry, 1);
    EXPECT_EQ(t.node_bound, 1);
  }

  // Tint and model controls; the control names the node of the first
  // triangle.
  world.player_model.tint = {1, 0x40112233};
  const std::uint32_t head = scene.triangles.at(0).object;
  const auto slot = std::find(body.object_slots.begin(), body.object_slots.end(), head) - body.object_slots.begin();
  const auto control = static_cast<std::uint32_t>(slot);
  world.player_model.controls[control] = {0, 0, 0x66};
  world.player_model.controls[control + 1] = {1, 0, 0x77};  // a mode word set: not marked
  const Scene tinted = world.calc_player_model(body, matrices, {});
  std::size_t marked = 0;
  for (std::size_t i = 0; i < tinted.triangles.size(); ++i) {
    const std::uint32_t alpha = scene.triangles[i].color >> 24;
    EXPECT_EQ(tinted.triangles[i].color, 0x00112233u | (alpha ? 0x40000000u : 0u));
    EXPECT_EQ(tinted.triangles[i].control, tinted.triangles[i].object == head ? 0x66 : 0);
    marked += tinted.triangles[i].control != 0;
  }
  EXPECT_GT(marked, 0u);
}

TEST(PlayerModel, BodyVariantsAndTheSecondBody) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  const orvek::PlayerAsset* variant = orvek::model_part(body, 1);
  ASSERT_NE(variant, nullptr);
  std::vector<orvek::BoneMatrix> matrices;
  world.player_model.body.variant = 1;
  // The variant is posed with the player asset's motion (it has none).
  Scene expected;
  orvek::posed_actor_scene(*variant, expected, *body.motions[0], 0, {0, 0, 0}, 0, {}, nullptr, {}, nullptr, nullptr,
                           nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, {}), expected));
  world.player_model.body.variant = 9;  // no such variant: the asset itself
  Scene own;
  orvek::actor_motion_scene(body, own, 0, 0, {0, 0, 0}, 0, nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, {}), own));

  world.player_model.body = {0, 1, 500.0f, 1};
  Scene blended;
  const orvek::MorphBlend morph{variant, nullptr, 500.0f};
  orvek::actor_motion_scene(body, blended, 0, 0, {0, 0, 0}, 0, nullptr, {}, nullptr, &morph, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, {}), blended));
}

TEST(PlayerModel, TheObjectLink) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  world.player_model.link = {1, 4, 0, {0, 2, 0}};
  std::vector<orvek::BoneMatrix> matrices;
  // Object 4 has no hierarchy: drawn unlinked, reported on every call.
  Scene unlinked;
  orvek::actor_motion_scene(body, unlinked, 0, 0, {0, 0, 0}, 0, nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, {}), unlinked));
  const std::string text = "gkCalcModel(plp) flg 0x80: obwp[lkwkp].owP[lkono] ohne Objektbaum";
  EXPECT_EQ(world.diagnostics.count(text), 1u);
  world.diagnostics.clear();
  world.calc_player_model(body, matrices, {});
  EXPECT_EQ(world.diagnostics.count(text), 1u);

  // With a hierarchy: posed under the link matrix.
  posing_test::add_plain_actor(world, 2, 4, {fixtures::HierarchyObject{}});
  world.entity(2, 4).position = {50, 0, 0};
  const orvek::EntityMatrix link = world.player_link_matrix();
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.matrix.m[12], 50);
  EXPECT_EQ(link.matrix.m[13], 2);
  Scene linked;
  orvek::actor_motion_player_scene(body, linked, 0, 0, link.matrix.m, nullptr, {}, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, {}), linked));
}

TEST(PlayerModel, AHeldPlayerIgnoresThePushPoseAndTheExtraOverrides) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset& body = sample_body();
  world.bind_player_asset(&body);
  host->motion = 3;
  host->clock = 0x20000;
  world.push_blocks = std::make_unique<ModelFakePush>();
  world.player_model.push_pose = 1;
  ModelNodeOverrides extra;
  extra[1].use_angle = true;
  extra[1].angle[0] = 0x3000;
  std::vector<orvek::BoneMatrix> matrices;

  // Free: the push pose and then the extra overrides apply.
  ModelNodeOverrides merged = world.push_blocks->pose_overrides();
  merged[1] = extra[1];
  Scene with;
  orvek::actor_motion_scene(body, with, 3, 0x20000, {0, 0, 0}, 0, nullptr, merged, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, extra), with));
  EXPECT_EQ(world.model_control(0, 0, 1).angle[0], world.push_blocks->pose_overrides().at(1).angle[0]);

  // Held: neither.
  world.player_model.grab.held = 1;
  Scene plain;
  orvek::actor_motion_scene(body, plain, 3, 0x20000, {0, 0, 0}, 0, nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_scene(world.calc_player_model(body, matrices, extra), plain));
  EXPECT_FALSE(same_scene(plain, with));

  // Held by a library pose without a clip: the error of the missing clip.
  world.player_model.grab.pose_from_library = 1;
  EXPECT_EQ(error_of([&] { world.calc_player_model(body, matrices, extra); }), "player enemy motion without clip");
}

}  // namespace

namespace {

TEST(PlayerModel, PlayerFieldsReachTheSubstitutesWithoutAnInterpreter) {
  auto host = posing_test::make_world();
  orvek::World& world = host->world;
  host->pose.word = 0x1234;
  orvek::WallCheckContext body = world.player_fields();
  EXPECT_EQ(*body.flg, 2329u);
  EXPECT_EQ(body.stflg, &world.flag_substitutes.bank14);
  EXPECT_EQ(body.cb_flg, &world.flag_substitutes.bank10);
  EXPECT_EQ(body.st_flg, &world.flag_substitutes.bank5);
  EXPECT_EQ(body.floor, &world.player_cells.floor);
  EXPECT_EQ(body.motion_floor, &world.player_cells.motion_floor);
  EXPECT_EQ(body.heading, 0x1234);
  EXPECT_EQ(body.pushing_allowed, 1);
  *body.flags_c = 7;
  EXPECT_EQ(world.flag_substitutes.bank15, 7);
  // A room without walls: index 3 names no room wall, so no effect starts.
  EXPECT_FALSE(body.on_wall_contact(orvek::CollisionWall{}, 3));
  EXPECT_EQ(world.diagnostics.count("gkEff029: Link auf gkObj001-ATR (PlayerPush)"), 1u);
}

}  // namespace
