// Which clip an entity plays, the poses and node matrices of room models,
// and the overrides a running motion takes over.
#include "world/entity_motion.h"

#include <gtest/gtest.h>

#include "assets/matrix.h"
#include "assets/motion_sampling.h"
#include "fixtures/expect.h"
#include "fixtures/motion_clip_bytes.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using orvek::DecodedMotion;
using orvek::ModelNodeOverrides;
using posing_test::clip;
using posing_test::make_world;

// entity_motion() returns the room clip itself unless the entity runs a script motion, has the
// interpolate override set and the clip is a stepping one. Only then does it return a cached
// interpolating copy, so the checks compare addresses and not just contents.
TEST(EntityMotion, ScriptMotionsWithTheInterpolateFlagShareOneInterpolatingCopy) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.room_motions.push_back(clip(3, 4, 0x10));  // stepping
  world.room_motions.push_back(clip(3, 4, 0x20));  // interpolating
  orvek::WorldEntity& a = world.entity(1, 0);
  orvek::WorldEntity& b = world.entity(2, 5);
  // A reference into room_motions, taken after both clips were added; a later push_back could move
  // the clips and leave it dangling.
  const DecodedMotion& stepping = world.room_motions[0];
  EXPECT_EQ(&world.entity_motion(a, 0, 1), &stepping);  // not a script motion

  a.event_motion = b.event_motion = 1;
  EXPECT_EQ(&world.entity_motion(a, 0, 1), &stepping);  // no interpolate flag
  a.interpolate_override = b.interpolate_override = 1;
  const DecodedMotion& copy = world.entity_motion(a, 0, 1);
  EXPECT_NE(&copy, &stepping);
  EXPECT_TRUE(copy.interpolate);
  EXPECT_EQ(copy.frames, stepping.frames);
  EXPECT_EQ(copy.angles, stepping.angles);
  // An entity of another kind gets the same copy, so the cache depends on the clip and not on who
  // plays it.
  EXPECT_EQ(&world.entity_motion(b, 0, 1), &copy);
  EXPECT_EQ(world.entity_motion_variants.size(), 1u);
  EXPECT_EQ(&world.entity_motion(a, 1, 1), &world.room_motions[1]);  // interpolates already
  // Two clips are loaded, so index 2 is the first one out of range.
  EXPECT_THROW(world.entity_motion(a, 2, 1), std::out_of_range);
}

// Joining needs a lower clip of 8 channels and an upper one of 10, in that order, with equal
// length and equal interpolation. Other pairs yield null, which callers must check before use.
TEST(EntityMotion, OnlyEightAndTenChannelClipsOfOneClockMerge) {
  const DecodedMotion lower = clip(8, 5), upper = clip(10, 5);
  const struct {
    const char* name;
    DecodedMotion lower, upper;
    bool merges;
  } cases[] = {
      {"8 and 10", lower, upper, true},
      {"9 and 10", clip(9, 5), upper, false},
      {"8 and 9", lower, clip(9, 5), false},
      {"10 and 8", upper, lower, false},
      {"different lengths", lower, clip(10, 6), false},
      {"different interpolation", lower, clip(10, 5, 0x10), false},
  };
  for (const auto& c : cases) {
    // A new cache for each case, because every case uses the key 7 and would otherwise find the
    // clip joined by an earlier one.
    std::map<std::uint32_t, DecodedMotion> cache;
    const DecodedMotion* joined = orvek::World::join_cached_segments(c.lower, c.upper, cache, 7);
    EXPECT_EQ(joined != nullptr, c.merges) << c.name;
    if (!joined) continue;
    // 8 lower plus 10 upper channels. The second call with the same key must return the stored
    // clip, at the same address.
    EXPECT_EQ(joined->positions.size(), 18u);
    EXPECT_EQ(orvek::World::join_cached_segments(c.lower, c.upper, cache, 7), joined);
  }
}

TEST(EntityMotion, EntityPoseSamplesTheMotionOntoTheBasePose) {
  auto host = make_world();
  orvek::World& world = host->world;
  std::vector<fixtures::HierarchyObject> objects = posing_test::object_chain(3);
  orvek::RoomActor& actor = posing_test::add_plain_actor(world, 2, 6, objects);
  orvek::WorldEntity& e = world.entity(2, 6);
  e.identity = 40;
  // At rest: the base pose with the overrides.
  e.node_overrides[1].use_angle = true;
  e.node_overrides[1].angle[1] = 77;
  std::vector<orvek::ModelPose> pose = world.entity_pose(actor, e);
  ASSERT_EQ(pose.size(), 3u);
  EXPECT_EQ(pose[0].position[0], 1);
  EXPECT_EQ(pose[1].angle[1], 77);

  // A four-channel clip on three objects: sampled, the extra channel left
  // out and reported once.
  world.room_motions.push_back(clip(4, 3));
  e.motion_on = 1;
  e.motion_clock = 0x10000;
  pose = world.entity_pose(actor, e);
  // The expected pose samples the same clip at the same clock without overrides. Node 2 has no
  // override and must match it, while node 1 keeps its 77, since overrides are applied over the
  // motion.
  const std::vector<orvek::ModelPose> sampled = orvek::map_room_motion(world.room_motions[0], 0x10000,
                                                                       actor.node_poses, {});
  EXPECT_EQ(pose[2].position[1], sampled[2].position[1]);
  EXPECT_EQ(pose[1].angle[1], 77);
  // Posed a second time on purpose: the diagnostics are a set, so the same message must not add a
  // second entry.
  world.entity_pose(actor, e);
  const std::set<std::string, std::less<>> expected{
      "gkSetMotion: Motion mit mehr Kanaelen als Modellknoten (Original schreibt hinter objP); work=2/6, "
      "identity=40, motion=room/0, channels=4, nodes=3"};
  EXPECT_EQ(world.diagnostics, expected);

  // The model has nodes 0 to 2, so an override for node 3 is an error rather than being ignored,
  // unlike the surplus channel above.
  e.node_overrides[3].use_position = true;
  EXPECT_THROW(world.entity_pose(actor, e), std::out_of_range);
}

// Node matrices come from the objects' base pose even while a motion runs. The walk goes from
// parent to child, and an object it does not reach keeps an all-zero matrix in a result that still
// has one entry per object.
TEST(EntityMotion, RoomModelMatricesWalkTheBasePoseNotTheMotion) {
  auto host = make_world();
  orvek::World& world = host->world;
  std::vector<fixtures::HierarchyObject> objects = posing_test::object_chain(3);
  objects[1].flags = 0x10;  // its child is not reached
  orvek::RoomActor& actor = posing_test::add_plain_actor(world, 2, 0, objects);
  orvek::WorldEntity& e = world.entity(2, 0);
  float root[16];
  orvek::matrix_unit(root);
  orvek::matrix_translate(root, 10, 0, 0);
  const std::vector<orvek::BoneMatrix> rest = world.room_model_node_matrices(actor, e, root);
  ASSERT_EQ(rest.size(), 3u);
  // 10 from the root matrix plus 2 from the objects down to object 1.
  EXPECT_EQ(rest[1].m[12], 12);
  for (float v : rest[2].m) EXPECT_EQ(v, 0);

  world.room_motions.push_back(clip(3, 2));
  e.motion_on = 1;
  e.motion_clock = 0x10000;
  const std::vector<orvek::BoneMatrix> moving = world.room_model_node_matrices(actor, e, root);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(moving[1].m[k], rest[1].m[k]) << k;

  // The step belongs to the walk in progress: called on its own, or after a
  // walk that threw, it refuses.
  EXPECT_THROW(world.walk_object_node(0, root, 0), std::logic_error);
  // Object 1 must lose its flag too, or the walk would stop there and never reach the link that
  // closes the loop.
  objects[2].child = 0;  // object 2 links back to object 0
  objects[1].flags = 0;
  orvek::RoomActor& cyclic = posing_test::add_plain_actor(world, 2, 0, objects);
  EXPECT_THROW(world.room_model_node_matrices(cyclic, e, root), std::runtime_error);
  // The failed walk must not leave its state behind, or this call would go on with a walk that is
  // already over.
  EXPECT_THROW(world.walk_object_node(0, root, 0), std::logic_error);
}

// An override loses only the parts the motion supplies for its node, and the whole entry goes once
// neither position nor angle is left.
TEST(EntityMotion, ReleasingTheOverridesAMotionDrives) {
  // Channel 0 has positions and angles, channel 1 angles only.
  fixtures::ClipLayout layout;
  layout.frames = 1;
  layout.channels = {{{{1, 2, 3}}, {{0, 0, 0}}}, {{}, {{1, 1, 1}}}};
  const DecodedMotion two = orvek::decode_player_motion(fixtures::motion_clip(layout));
  auto both = [] {
    orvek::ModelNodeOverride o;
    o.use_position = o.use_angle = true;
    return o;
  };
  // Without a map, channel 0 clears node 0 completely and channel 1 takes only the angle of node
  // 1, so 1 and 2 remain. With the map {2, 0}, channel 0 clears node 2 and channel 1 takes the
  // angle of node 0, so 0 and 1 remain.
  const struct {
    const char* name;
    std::vector<std::uint32_t> map;
    std::vector<std::uint32_t> left;           // nodes still overridden
    std::vector<std::uint32_t> with_position;  // of those, with their position
  } cases[] = {
      {"channel i drives node i", {}, {1, 2}, {1, 2}},
      {"through the map", {2, 0}, {0, 1}, {0, 1}},
  };
  for (const auto& c : cases) {
    ModelNodeOverrides overrides{{0, both()}, {1, both()}, {2, both()}};
    orvek::release_motion_driven_overrides(overrides, two, c.map);
    std::vector<std::uint32_t> left, with_position;
    for (const auto& [node, o] : overrides) {
      left.push_back(node);
      if (o.use_position) with_position.push_back(node);
    }
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(with_position, c.with_position) << c.name;
    // Angles of the driven nodes are gone.
    for (const auto& [node, o] : overrides) {
      // The clip has two channels, so without a map nodes 0 and 1 are driven, and with one the two
      // nodes it names.
      const bool driven = c.map.empty() ? node < 2 : (node == c.map[0] || node == c.map[1]);
      EXPECT_EQ(o.use_angle, !driven) << c.name << " node " << node;
    }
  }
}

// The argument picks the group: true handles the characters of kind 1 and the held player, false
// the other kinds. An entity outside the chosen group keeps its overrides until its own pass.
TEST(EntityMotion, ReleaseRunsOverCharactersOrTheOtherKinds) {
  auto host = make_world();
  orvek::World& world = host->world;
  posing_test::add_skinned_actor(world, 1, 0);
  posing_test::add_skinned_actor(world, 2, 0);
  world.room_motions.push_back(clip(fixtures::kSampleNodes, 2));
  orvek::ModelNodeOverride o;
  o.use_angle = true;
  for (const auto& [kind, index] : {std::pair{1u, 0u}, std::pair{1u, 1u}, std::pair{2u, 0u}}) {
    orvek::WorldEntity& e = world.entity(kind, index);
    e.motion_on = 1;
    e.node_overrides[3] = o;
  }
  world.entity(1, 1).native_enemy = 1;  // a native work keeps its overrides
  world.release_motion_overrides(true);
  EXPECT_TRUE(world.entity(1, 0).node_overrides.empty());
  EXPECT_EQ(world.entity(1, 1).node_overrides.size(), 1u);
  EXPECT_EQ(world.entity(2, 0).node_overrides.size(), 1u);
  world.release_motion_overrides(false);
  EXPECT_TRUE(world.entity(2, 0).node_overrides.empty());

  // The held player loses what the asset's current motion drives; a motion
  // the asset lacks (absent, or beyond its motions) drives nothing and the
  // overrides stay.
  world.bind_player_asset(&posing_test::sample_body());
  world.player_model.grab.held = 1;
  // The player's entity is 0/0. Its motion comes from the host and the bound asset, not from
  // room_motions.
  world.entity(0, 0).node_overrides[2] = o;
  host->motion = 2;
  world.release_motion_overrides(true);
  EXPECT_TRUE(world.entity(0, 0).node_overrides.empty());
  for (const std::uint64_t motion : {1u, 99u}) {
    // The release for motion 2 emptied the map, so the override has to be put back before showing
    // that it survives.
    world.entity(0, 0).node_overrides[2] = o;
    host->motion = motion;
    EXPECT_NO_THROW(world.release_motion_overrides(true));
    EXPECT_EQ(world.entity(0, 0).node_overrides.size(), 1u) << motion;
  }
}

// The override part is shown only while it is switched on and nonzero, and neither the enemy
// work's mdflg of 2 nor the part lock stands against it; otherwise model_part is shown.
TEST(EntityMotion, ModelPartShown) {
  orvek::WorldEntity e;
  e.model_part = 2;
  e.part_override = 5;
  EXPECT_EQ(orvek::entity_model_part(e), 2u);
  e.part_override_on = 1;
  EXPECT_EQ(orvek::entity_model_part(e), 5u);
  // Zero counts as no override even while the switch is on, so the answer falls back to 2.
  e.part_override = 0;
  EXPECT_EQ(orvek::entity_model_part(e), 2u);
  e.part_override = 5;
  e.has_enemy_work = 1;
  e.enemy_work.mdflg = 2;
  EXPECT_EQ(orvek::entity_model_part(e), 2u);
  // mdflg is cleared first so that the lock alone accounts for the last result.
  e.enemy_work.mdflg = 0;
  e.part_lock = 1;
  EXPECT_EQ(orvek::entity_model_part(e), 2u);
}

}  // namespace
