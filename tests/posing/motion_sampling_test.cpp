/*
 * Samples synthetic motion clips at 16.16 fixed-point frame positions and checks the poses that
 * come out. Sampling starts from the rest poses, routes each channel to a node directly or through
 * a map, wraps the frame into the clip, and blends neighbouring keys when the clip asks for it.
 * Overrides are laid over that result afterwards. Ramp clips store the channel and key numbers in
 * the values, so a sampled number tells where it came from. The warning sink is shared state
 * outside the clips, so tests that set one must also remove it.
 */
#include "assets/motion_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orvek;

// A clip of `channels` channels whose key f of channel c has the position
// (c, f, 10 * f) and the angles (1000 * f, c, 0).
DecodedMotion ramp_clip(std::uint32_t channels, std::uint32_t frames, bool interpolate) {
  DecodedMotion clip;
  clip.frames = frames;
  clip.interpolate = interpolate;
  clip.positions.resize(channels);
  clip.angles.resize(channels);
  // Positions and angles get the same number of channels and keys, which sampling requires; tests
  // for bad clips break this afterwards.
  for (std::uint32_t c = 0; c < channels; ++c) {
    for (std::uint32_t f = 0; f < frames; ++f) {
      clip.positions[c].push_back({float(c), float(f), 10.0f * float(f)});
      clip.angles[c].push_back({std::int32_t(1000 * f), std::int32_t(c), 0});
    }
  }
  return clip;
}

std::vector<ModelPose> rest_poses(std::size_t n) {
  std::vector<ModelPose> rest(n);
  // The values are negative or otherwise unlike those of a ramp clip, so a node left at rest can
  // be told from a sampled one.
  for (std::size_t i = 0; i < n; ++i) rest[i] = {{-1.0f, -2.0f, -3.0f}, {7, 8, 9}};
  return rest;
}

// Removes the sink again when a test ends.
struct SinkGuard {
  // The installed lambdas capture locals of the test by reference, so the sink must not outlast
  // them. A destructor also covers the early return of a failed ASSERT.
  ~SinkGuard() { set_motion_warning_sink({}); }
};

TEST(MotionSampling, FramePositionsWrapAndBlend) {
  const DecodedMotion clip = ramp_clip(1, 10, true);
  struct Case {
    const char* name;
    std::int64_t frame;
    float y;  // the position's y is the sampled frame
  };
  // The high bits select the key modulo the frame count and the low 16 bits are the fraction. For
  // -0x4000 the position is -0.25, which wraps to 9.75: key 9 blends towards key 0 by 0.75, and 9
  // + (0 - 9) * 0.75 = 2.25. Likewise -25 wraps to 5 in a clip of 10 frames.
  const Case cases[] = {
      {"frame 0", 0, 0.0f},
      {"frame -1 samples the last key", -0x10000, 9.0f},
      {"frame 10 wraps to key 0", 10 * 0x10000, 0.0f},
      {"half way between keys 3 and 4", 3 * 0x10000 + 0x8000, 3.5f},
      {"the last key blends towards key 0", 9 * 0x10000 + 0x8000, 4.5f},
      {"a quarter before frame 0 blends key 9 towards key 0", -0x4000, 2.25f},
      {"many turns back", -25 * 0x10000, 5.0f},
  };
  for (const Case& c : cases) {
    const std::vector<ModelPose> pose = map_room_motion(clip, c.frame, rest_poses(1), {});
    EXPECT_FLOAT_EQ(pose[0].position[1], c.y) << c.name;
  }
}

TEST(MotionSampling, WithoutInterpolationTakesTheKeyAtTheFrame) {
  const DecodedMotion clip = ramp_clip(1, 10, false);
  // 0xFFFF is the largest fraction, so rounding to the nearest key would give 4 and not 3.
  const std::vector<ModelPose> pose = map_room_motion(clip, 3 * 0x10000 + 0xFFFF, rest_poses(1), {});
  EXPECT_EQ(pose[0].position[1], 3.0f);
  EXPECT_EQ(pose[0].angle[0], 3000);
}

TEST(MotionSampling, AnglesTakeTheShorterWay) {
  struct Case {
    std::int32_t from, to;
    std::int64_t fraction;  // of 0x10000
    std::int32_t expected;
  };
  // The difference is wrapped to -32768..32767 before it is scaled. From 65000 to 500 it is
  // -64500, which wraps to 1036; half is 518, giving 65518. From 0 to 32768 it becomes -32768;
  // half is -16384, which is stored as 49152.
  const Case cases[] = {
      {65000, 500, 0x8000, 65518},  // forward through 0, not back through 32768
      {500, 65000, 0x8000, 65518},  // backward through 0
      {0, 32768, 0x8000, 49152},    // exactly half a turn counts as -32768
      {100, 200, 0x4000, 125},
      {200, 100, 0x4000, 175},
      {-5, 70000, 0, 65531},        // results are 0 to 65535
  };
  for (const Case& c : cases) {
    DecodedMotion clip;
    clip.frames = 2;
    clip.interpolate = true;
    // One channel without position keys, so that the channel counts of positions and angles agree.
    clip.positions = {{}};
    clip.angles = {{{c.from, 0, 0}, {c.to, 0, 0}}};
    const std::vector<ModelPose> pose = map_room_motion(clip, c.fraction, rest_poses(1), {});
    EXPECT_EQ(pose[0].angle[0], c.expected) << c.from << " -> " << c.to;
  }
}

TEST(MotionSampling, MissingKeysZeroTheAnglesAndKeepTheRestPosition) {
  DecodedMotion clip;
  clip.frames = 1;
  clip.positions = {{}, {{5, 6, 7}}};
  clip.angles = {{{1, 2, 3}}, {}};
  // Without a map, channel i drives node i, which leaves node 2 with no channel.
  const std::vector<ModelPose> pose = map_room_motion(clip, 0, rest_poses(3), {});
  EXPECT_EQ(pose[0].position[0], -1.0f);  // no position keys: rest
  EXPECT_EQ(pose[0].angle[2], 3);
  EXPECT_EQ(pose[1].position[2], 7.0f);
  EXPECT_EQ(pose[1].angle[0], 0);  // no angle keys: zero, not the rest angles
  EXPECT_EQ(pose[1].angle[1], 0);
  EXPECT_EQ(pose[2].angle[0], 7);  // no channel: rest pose
}

TEST(MotionSampling, NodeMapRoutesChannels) {
  const DecodedMotion clip = ramp_clip(2, 1, false);
  // Channel 0 goes to node 3 and channel 1 to node 1. The x checked below is the channel number,
  // and node 0 keeps its rest value because no entry names it.
  const std::vector<ModelPose> pose = map_room_motion(clip, 0, rest_poses(4), {3, 1});
  EXPECT_EQ(pose[3].position[0], 0.0f);
  EXPECT_EQ(pose[1].position[0], 1.0f);
  EXPECT_EQ(pose[0].position[0], -1.0f);
}

TEST(MotionSampling, ChannelsBeyondTheSkeletonAreReportedOncePerCall) {
  SinkGuard guard;
  std::vector<std::string> texts;
  set_motion_warning_sink([&](const std::string& text) { texts.push_back(text); });
  const DecodedMotion clip = ramp_clip(3, 1, false);
  // Two of the three targets, 40 and 41, lie beyond the 30 bones, yet one call must give a single
  // warning.
  const std::vector<ModelPose> pose = map_room_motion(clip, 0, rest_poses(30), {40, 2, 41});
  EXPECT_EQ(pose[2].position[0], 1.0f);  // the fitting channel is sampled
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0],
            "room motion does not fit actor skeleton: channels=3, bones=30, mapped=3 (Original schreibt hinter objP)");
  map_room_motion(clip, 0, rest_poses(30), {40, 2, 41});
  EXPECT_EQ(texts.size(), 2u);
}

TEST(MotionSampling, SinksReplaceEachOther) {
  SinkGuard guard;
  const DecodedMotion clip = ramp_clip(2, 1, false);
  int first = 0, second = 0;
  // Two channels on one bone do not fit, so each of these calls has something to report. Of the
  // four, only the second and third find a sink installed.
  map_room_motion(clip, 0, rest_poses(1), {});  // no sink: nothing to report to
  set_motion_warning_sink([&](const std::string&) { ++first; });
  map_room_motion(clip, 0, rest_poses(1), {});
  set_motion_warning_sink([&](const std::string&) { ++second; });
  map_room_motion(clip, 0, rest_poses(1), {});
  set_motion_warning_sink({});
  map_room_motion(clip, 0, rest_poses(1), {});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(MotionSampling, BadClipsAndMaps) {
  DecodedMotion no_frames = ramp_clip(1, 1, false);
  no_frames.frames = 0;
  DecodedMotion uneven = ramp_clip(2, 1, false);
  uneven.angles.pop_back();
  struct Case {
    const char* name;
    DecodedMotion clip;
    std::vector<std::uint32_t> map;
    const char* error;
  };
  // An empty map is allowed and means direct routing, but a map that is given needs one entry per
  // channel.
  const Case cases[] = {
      {"no frames", no_frames, {}, "invalid actor motion channels"},
      {"uneven channels", uneven, {}, "invalid actor motion channels"},
      {"short map", ramp_clip(2, 1, false), {0}, "motion node map size differs"},
  };
  for (const Case& c : cases) {
    try {
      map_room_motion(c.clip, 0, rest_poses(4), c.map);
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
  }
  // The clip claims three frames but holds two position keys, so reading key 2 fails. This sits
  // outside the table because std::out_of_range is a logic_error, which the catch of runtime_error
  // would let through.
  DecodedMotion short_keys = ramp_clip(1, 3, true);
  short_keys.positions[0].resize(2);
  EXPECT_THROW(map_room_motion(short_keys, 2 * 0x10000, rest_poses(1), {}), std::out_of_range);
}

TEST(MotionSampling, OverridesLayOverTheSampledPose) {
  const DecodedMotion clip = ramp_clip(3, 1, false);
  ModelNodeOverrides overrides;
  // Each value is followed by a switch that says whether it applies. Node 1 replaces only its
  // position, so its zero angles must not overwrite the sampled angle 1.
  overrides[1] = {{4, 5, 6}, true, {0, 0, 0}, false};
  overrides[2] = {{0, 0, 0}, false, {11, 12, 13}, true};
  std::vector<ModelPose> pose;
  sample_clip_pose(pose, rest_poses(3), clip, 0, {}, overrides);
  EXPECT_EQ(pose[1].position[2], 6.0f);
  EXPECT_EQ(pose[1].angle[1], 1);  // sampled angles stay
  EXPECT_EQ(pose[2].position[0], 2.0f);
  EXPECT_EQ(pose[2].angle[2], 13);
}

TEST(MotionSampling, BadOverrides) {
  const DecodedMotion clip = ramp_clip(1, 1, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::uint32_t node;
    ModelNodeOverride o;
    const char* error;
  };
  // Node 2 is the first index past two poses and is refused even with both switches off. Node 1
  // has no channel in this clip, yet its override is checked too.
  const Case cases[] = {
      {"node beyond the pose", 2, {{0, 0, 0}, false, {0, 0, 0}, false}, "model control node outside skeleton"},
      {"NaN position without angles", 0, {{0, nan, 0}, true, {0, 0, 0}, false}, "nonfinite model control position"},
      {"infinite position", 1, {{inf, 0, 0}, true, {1, 1, 1}, true}, "nonfinite model control position"},
  };
  for (const Case& c : cases) {
    std::vector<ModelPose> pose;
    try {
      sample_clip_pose(pose, rest_poses(2), clip, 0, {}, {{c.node, c.o}});
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
  }
}

}  // namespace
