// The per-tick face of a character: its key list played at its face frame,
// and lip streams that take over the mouth, jaw and tongue.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/face_asset.h"
#include "fixtures/expect.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using orvek::FacialKey;
using posing_test::make_world;

// The sample body with a face bank of `count` keys; key k has muscle 12 = k
// + 1 and gaze x = 10 + k.
orvek::PlayerAsset face_body(std::size_t count) {
  orvek::PlayerAsset asset = posing_test::sample_body();
  auto face = std::make_shared<orvek::FaceAsset>(*asset.face);
  face->keys.assign(count, FacialKey{});
  for (std::size_t k = 0; k < count; ++k) {
    face->keys[k].muscle[12] = static_cast<float>(k + 1);
    face->keys[k].gaze[0] = static_cast<float>(10 + k);
  }
  asset.face = face;
  return asset;
}

FacialKey key_at(std::int16_t frame, float muscle0) {
  FacialKey key;
  key.frame = frame;
  key.muscle[0] = muscle0;
  key.gaze[1] = 0.5f;
  return key;
}

TEST(EntityFace, LoopingAndStoppingFaces) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset asset = face_body(1);
  const struct {
    const char* name;
    std::uint32_t flags;
    std::int32_t frame_after_30;
    std::uint32_t flags_after;
  } cases[] = {
      {"looping", 0x3, 0, 0x3},
      {"stopping", 0x1, 29, 0x0},
      {"held", 0x13, 0, 0x13},
  };
  for (const auto& c : cases) {
    orvek::WorldEntity e;
    e.face_keys = {key_at(0, 0), key_at(30, 3)};
    e.face_flags = c.flags;
    std::int32_t highest = 0;
    for (int tick = 0; tick < 30; ++tick) {
      world.step_entity_face(e, asset);
      highest = std::max(highest, e.face_frame);
    }
    EXPECT_EQ(e.face_frame, c.frame_after_30) << c.name;
    EXPECT_EQ(e.face_flags, c.flags_after) << c.name;
    EXPECT_EQ(highest, c.flags & 0x10 ? 0 : 29) << c.name;
    EXPECT_TRUE(e.face_pose_valid);
  }
  // A face without keys of its own plays the face asset's.
  orvek::WorldEntity bare;
  world.step_entity_face(bare, asset);
  EXPECT_EQ(bare.face_pose.muscle[12], 1);
  orvek::PlayerAsset no_face = posing_test::sample_body();
  no_face.face.reset();
  EXPECT_EQ(error_of([&] { world.step_entity_face(bare, no_face); }), "empty facial key list");
}

TEST(EntityFace, TheLipStreamTakesTheMouthAndLeavesTheGaze) {
  auto host = make_world();
  orvek::World& world = host->world;
  const orvek::PlayerAsset asset = face_body(12);
  orvek::WorldEntity e;
  e.face_keys = {key_at(0, 0.25f)};
  e.face_flags = 0x4;
  e.lip_row = 1;
  e.lip_stream = {3, 20, 5, 8, 255};
  world.step_entity_face(e, asset);
  EXPECT_EQ(e.lip_shape, 3);
  EXPECT_EQ(e.lip_next_shape, 5);
  EXPECT_EQ(e.face_pose.muscle[12], 10);  // key 6 + 3
  EXPECT_EQ(e.face_pose.muscle[0], 0.25f);
  EXPECT_EQ(e.face_pose.gaze[0], 0);      // the sampled key's gaze, not the mouth's
  EXPECT_EQ(e.face_pose.gaze[1], 0.5f);

  // A new stream waits for the running one to end.
  e.lip_stream = {0, 2, 255};
  for (int tick = 1; tick < 15; ++tick) world.step_entity_face(e, asset);
  EXPECT_EQ(e.face_flags & 0x4, 0u);  // ended after 10 + 4 ticks
  EXPECT_EQ(e.face_pose.muscle[12], 7);   // the end tick shows shape 0
  world.step_entity_face(e, asset);
  EXPECT_EQ(e.face_pose.muscle[12], 0);   // then the sampled key alone
}

TEST(EntityFace, LipStreamFaults) {
  auto host = make_world();
  orvek::World& world = host->world;
  const struct {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::int32_t row;
    std::size_t bank;
    std::string error;
  } cases[] = {
      {"a pair without a following byte", {3, 20}, 0, 12, "truncated lip timing pair"},
      {"a row beyond the bank", {0, 4, 255}, 2, 6, "lip parameter outside MASK bank"},
      {"a shape beyond the bank", {7, 4, 255}, 0, 6, "lip parameter outside MASK bank"},
      {"a negative row", {0, 4, 255}, -1, 12, "lip parameter outside MASK bank"},
  };
  for (const auto& c : cases) {
    orvek::WorldEntity e;
    e.face_flags = 0x4;
    e.lip_row = c.row;
    e.lip_stream = c.stream;
    const orvek::PlayerAsset asset = face_body(c.bank);
    EXPECT_EQ(error_of([&] { world.step_entity_face(e, asset); }), c.error) << c.name;
  }
}

TEST(EntityFace, APairOfDurationZeroShowsTheNextShape) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::PlayerAsset asset = face_body(6);
  auto face = std::make_shared<orvek::FaceAsset>(*asset.face);
  face->keys[2].tongue_length = 4;
  asset.face = face;
  orvek::WorldEntity e;
  e.face_flags = 0x4;
  e.lip_stream = {1, 0, 2, 4, 255};
  world.step_entity_face(e, asset);
  // Fraction 1 towards shape 2, scaled by 0 / 10: finite, no NaN.
  EXPECT_EQ(e.face_pose.muscle[12], 0);
  EXPECT_EQ(e.face_pose.tongue_length, 0);
  for (float m : e.face_pose.muscle) EXPECT_FALSE(std::isnan(m));
  world.step_entity_face(e, asset);
  EXPECT_EQ(e.lip_shape, 2);
}

}  // namespace
