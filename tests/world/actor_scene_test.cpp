// The Scenes of room characters and objects: the preview of one character,
// and the actor scene on its native-work, motion and model-less paths with
// the falling tilt, the tints, the morph and the face.
#include <gtest/gtest.h>

#include "assets/face_asset.h"
#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "fixtures/expect.h"
#include "fixtures/mdl.h"
#include "player/water_wave.h"
#include "posing_world.h"
#include "world/room_actor_record.h"

namespace {

using fixtures::error_of;
using orvek::Scene;
using posing_test::make_world;

bool same_corners(const Scene& a, const Scene& b) {
  if (a.triangles.size() != b.triangles.size()) return false;
  for (std::size_t i = 0; i < a.triangles.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const orvek::SceneVertex &p = a.triangles[i].v[c], &q = b.triangles[i].v[c];
      if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
  }
  return true;
}

// A bare model of `nodes` objects as a character asset.
std::unique_ptr<orvek::PlayerAsset> bare_asset(std::uint16_t nodes) {
  const orvek::Bytes mdl = fixtures::hierarchy_mdl(posing_test::object_chain(nodes));
  orvek::Bytes blocks;
  for (int k = 0; k < 4; ++k) blocks.push_back(static_cast<std::uint8_t>(mdl.size() >> (8 * k)));
  blocks.insert(blocks.end(), mdl.begin(), mdl.end());
  return std::make_unique<orvek::PlayerAsset>(orvek::build_room_actor_record({}, blocks, nodes, {}), false);
}

TEST(EntityScene, APreviewAtTheOrigin) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_FALSE(world.entity_scene(0, 0, 0).ok);  // no entity
  orvek::WorldEntity& e = world.entity(1, 0);
  EXPECT_FALSE(world.entity_scene(0, 0, 0).ok);  // no room actor
  posing_test::add_skinned_actor(world, 1, 0);
  world.room_actors.back().scene.textures.resize(2);
  world.room_motions.push_back(posing_test::clip(fixtures::kSampleNodes, 4));
  e.position = {5, 5, 5};
  e.draw_yaw = 99;
  e.has_enemy_work = 1;
  e.enemy_work.px = 3;
  e.enemy_work.ay = 7;
  const orvek::EntityScene preview = world.entity_scene(0, 0, 0x20000);
  ASSERT_TRUE(preview.ok);
  EXPECT_EQ(e.motion_clock, 0x20000);
  EXPECT_EQ(e.motion_on, 1);
  EXPECT_EQ(e.position.x, 0);
  EXPECT_EQ(e.draw_yaw, 0);
  EXPECT_EQ(e.enemy_work.frm_no, 0x20000);
  EXPECT_EQ(e.enemy_work.px, 0);
  EXPECT_EQ(e.enemy_work.ay, 0);
  EXPECT_TRUE(e.node_overrides.at(1).use_angle);  // node 1 faces forward
  EXPECT_EQ(preview.scene.textures.size(), 2u);
  ASSERT_FALSE(preview.scene.triangles.empty());
  for (const orvek::SceneTriangle& t : preview.scene.triangles) {
    EXPECT_EQ(t.gouraud, 1);
    EXPECT_EQ(t.lit, 1);
    EXPECT_EQ(t.room, 0);
  }
  // A part that does not exist is not ok; nor is a model of one node.
  e.model_part = 7;
  EXPECT_FALSE(world.entity_scene(0, 0, 0).ok);
  e.model_part = 0;
  world.room_actors.back().asset = bare_asset(1);
  EXPECT_FALSE(world.entity_scene(0, 0, 0).ok);
  world.room_actors.back().asset = bare_asset(3);
  e.motion_on = 0;
  EXPECT_TRUE(world.entity_scene(0, 0, 0).ok);
}

TEST(ActorScene, TheNativeWorkPath) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor& actor = posing_test::add_skinned_actor(world, 1, 0);
  const orvek::PlayerAsset& asset = *actor.asset;
  orvek::WorldEntity& e = world.entity(1, 0);
  e.native_enemy = 1;
  Scene out;
  EXPECT_FALSE(world.actor_scene(actor, e, out));  // not ready
  e.model_ready = 1;
  e.node_poses = asset.rest_poses;
  e.node_flags.assign(asset.rest_poses.size(), 0);
  orvek::actor_motion_at(asset, e.node_matrices, 0, 0, {20, 0, 0}, 0, {});
  e.tint_on = 1;
  e.tint = 0x80445566;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  ASSERT_FALSE(out.triangles.empty());
  for (const orvek::SceneTriangle& t : out.triangles) EXPECT_EQ(t.color & 0xFFFFFFu, 0x445566u);
  const std::vector<orvek::BoneMatrix>* matrices = world.object_map.find(1, 0);
  ASSERT_NE(matrices, nullptr);
  EXPECT_EQ(matrices->size(), asset.object_slots.size());  // the object-slot form
  EXPECT_EQ((*matrices)[0].m[12], e.node_matrices[asset.object_slots[0]].m[12]);
}

TEST(ActorScene, TheMotionPathAndItsErrorText) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor& actor = posing_test::add_skinned_actor(world, 1, 0);
  const orvek::PlayerAsset& asset = *actor.asset;
  orvek::WorldEntity& e = world.entity(1, 0);
  e.position = {1, 2, 3};
  e.draw_yaw = 0x800;
  Scene out, expected;
  // At rest: motion 0 of the asset at frame 0.
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  orvek::actor_motion_scene(asset, expected, 0, 0, e.position, e.draw_yaw, nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_corners(out, expected));
  EXPECT_EQ(world.object_map.find(1, 0)->size(), asset.object_slots.size());

  // Playing room motion 0 with an override and a face pose.
  world.room_motions.push_back(posing_test::clip(fixtures::kSampleNodes, 4));
  e.motion_on = 1;
  e.motion_clock = 0x10000;
  e.node_overrides[2].use_angle = true;
  e.node_overrides[2].angle[0] = 0x2000;
  e.face_pose_valid = 1;
  e.face_pose = asset.face->keys.front();
  e.face_pose.jaw_angle = 20;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  orvek::posed_actor_scene(asset, expected, world.room_motions[0], 0x10000, e.position, e.draw_yaw, {}, nullptr,
                           e.node_overrides, &e.face_pose, nullptr, nullptr);
  EXPECT_TRUE(same_corners(out, expected));

  // Towards the alternative part while the part is locked.
  e.part_lock = 1;
  e.alt_part = 1;
  e.alt_weight = 600;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  const orvek::MorphBlend morph{orvek::model_part(asset, 1), nullptr, 600};
  orvek::posed_actor_scene(asset, expected, world.room_motions[0], 0x10000, e.position, e.draw_yaw, {}, nullptr,
                           e.node_overrides, &e.face_pose, &morph, nullptr);
  EXPECT_TRUE(same_corners(out, expected));

  // A clip that cannot be had: its text with the actor's context.
  e.motion_source = 0;
  e.motion = 3;
  e.identity = 5;
  e.latch_motion();
  EXPECT_EQ(error_of([&] { world.actor_scene(actor, e, out); }),
            "built-in enemy motion unavailable: identity 5, library -1, clip 3; entity=1/0, identity=5, "
            "motion=builtin/3, frame=65536");
}

// The actor scenes of a frame share the World's posing storage: a speaking
// character, a second body without a face and the first again each come out
// as posed alone.
TEST(ActorScene, EachActorOfAFrameComesOutAsIfPosedAlone) {
  auto host = make_world();
  orvek::World& world = host->world;
  posing_test::add_skinned_actor(world, 1, 0, 0);
  posing_test::add_skinned_actor(world, 1, 1, 1);
  const orvek::RoomActor& speaker = world.room_actors[0];
  const orvek::RoomActor& other = world.room_actors[1];
  orvek::WorldEntity& a = world.entity(1, 0);
  orvek::WorldEntity& b = world.entity(1, 1);
  a.position = {1, 2, 3};
  a.face_pose_valid = 1;
  a.face_pose = speaker.asset->face->keys.front();
  a.face_pose.jaw_angle = 20;
  b.position = {-4, 0, 7};
  b.draw_yaw = 0x3000;

  Scene first, second, again, expected;
  ASSERT_TRUE(world.actor_scene(speaker, a, first));
  ASSERT_TRUE(world.actor_scene(other, b, second));
  ASSERT_TRUE(world.actor_scene(speaker, a, again));
  orvek::actor_motion_scene(*speaker.asset, expected, 0, 0, a.position, 0, nullptr, {}, &a.face_pose, nullptr,
                            nullptr);
  EXPECT_TRUE(same_corners(first, expected));
  EXPECT_TRUE(same_corners(again, expected));
  orvek::actor_motion_scene(*other.asset, expected, 0, 0, b.position, b.draw_yaw, nullptr, {}, nullptr, nullptr,
                            nullptr);
  EXPECT_TRUE(same_corners(second, expected));
}

TEST(ActorScene, APlainObjectTipsOverAndTakesItsTint) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor& actor = posing_test::add_plain_actor(world, 2, 0, {fixtures::HierarchyObject{}});
  orvek::SceneTriangle t;
  t.v[0] = {0, 1, 0};
  t.v[0].ny = 1;
  t.object = 0;
  t.color = 0xFF000000;
  orvek::SceneTriangle other = t;
  other.object = 1;
  actor.scene.triangles = {t, other};
  orvek::WorldEntity& e = world.entity(2, 0);
  e.position = {10, 0, 0};
  Scene out;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  EXPECT_EQ(out.triangles[0].v[0].x, 10);
  EXPECT_EQ(out.triangles[0].v[0].y, 1);
  ASSERT_NE(world.object_map.find(2, 0), nullptr);
  EXPECT_EQ(world.object_map.find(2, 0)->at(0).m[12], 10);

  // After 30 ticks of falling: a quarter turn about its own position.
  e.idle_timer_on = 1;
  e.idle_timer = 30;
  e.tint_on = 1;
  e.tint = 0x12345678;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  const orvek::SceneVertex& v = out.triangles[0].v[0];
  EXPECT_NEAR(v.x, 10, 1e-6);
  EXPECT_NEAR(v.y, 0, 1e-6);
  EXPECT_NEAR(std::abs(v.z), 1, 1e-6);
  EXPECT_NEAR(std::abs(v.nz), 1, 1e-6);
  EXPECT_EQ(out.triangles[0].color, 0x12345678u);
  EXPECT_EQ(out.triangles[1].color, 0xFF000000u);  // object 1 keeps its colour
  // A transparent triangle takes the tint's colour with alpha 0.
  actor.scene.triangles[0].color = 0x00FFFFFF;
  ASSERT_TRUE(world.actor_scene(actor, e, out));
  EXPECT_EQ(out.triangles[0].color, 0x00345678u);
}

// A built water object draws its work's vertices (and normals, where its
// vertex chunk has them) and scrolls its strip by the work's UV offsets; a
// switched-off work draws the model as it is.
TEST(ActorScene, AWaterObjectDrawsItsWavesAndScrollsItsTexture) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityObject;
  actor.index = 4;
  actor.model_offset = world.room_bytes.size();
  actor.node_poses.resize(1);
  fixtures::MdlObject object;
  object.model = 0;
  const orvek::Bytes mdl =
      fixtures::build_chunk_mdl({object}, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 0, 66)}).bytes;
  world.room_bytes.insert(world.room_bytes.end(), mdl.begin(), mdl.end());
  world.room_actors.push_back(std::move(actor));
  orvek::WorldEntity& e = world.entity(orvek::kEntityObject, 4);
  e.variant = 5;
  e.object_flags = 1;
  auto work = std::make_shared<orvek::WaterWaveWork>();
  work->mode = 1;
  work->positions = {{0, 0, 0}, {1, 2, 0}, {0, 0, 1}};  // the second vertex on a crest
  work->normals = {{0, 1, 0}, {0.6f, 0.8f, 0}, {0, 1, 0}};
  e.work = work;

  // The plain model, for comparison: a switched-off work draws it (decoded
  // afresh here, as after a change of the room bytes).
  work->disabled = 1;
  world.room_bytes_changed = true;
  Scene plain;
  ASSERT_TRUE(world.actor_scene(world.room_actors.back(), e, plain));
  ASSERT_FALSE(plain.triangles.empty());
  world.room_bytes_changed = false;
  work->disabled = 0;
  Scene waves;
  ASSERT_TRUE(world.actor_scene(world.room_actors.back(), e, waves));
  ASSERT_EQ(waves.triangles.size(), plain.triangles.size());
  bool crest = false;
  for (std::size_t i = 0; i < waves.triangles.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const orvek::SceneVertex &p = plain.triangles[i].v[c], &q = waves.triangles[i].v[c];
      EXPECT_EQ(q.x, p.x);
      EXPECT_EQ(q.z, p.z);
      EXPECT_EQ(q.u, p.u);  // no usable strip chunk recorded: no scrolling
      if (p.x == 1) {
        crest = true;
        EXPECT_EQ(q.y, 2);
        // The model's vertex chunk carries no normals: the work's are not drawn.
        EXPECT_EQ(q.nx, p.nx);
        EXPECT_EQ(q.ny, p.ny);
      } else {
        EXPECT_EQ(q.y, p.y);
      }
    }
  }
  EXPECT_TRUE(crest);

  // With the strip chunk found usable, the offsets move every texture
  // coordinate of the strip by offset / 1023.
  work->uv_chunk = world.room_bytes.data();
  work->u_offset = 256;
  work->v_offset = -512;
  Scene scrolled;
  ASSERT_TRUE(world.actor_scene(world.room_actors.back(), e, scrolled));
  ASSERT_EQ(scrolled.triangles.size(), plain.triangles.size());
  for (std::size_t i = 0; i < scrolled.triangles.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(scrolled.triangles[i].v[c].u - plain.triangles[i].v[c].u, 256.0f / 1023.0f, 1e-5f);
      EXPECT_NEAR(scrolled.triangles[i].v[c].v - plain.triangles[i].v[c].v, -512.0f / 1023.0f, 1e-5f);
    }
  }
}

}  // namespace
