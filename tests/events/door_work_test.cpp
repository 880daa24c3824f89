// The door work, its shared operations and the edge cases of the fade, light,
// shake, camera and door motion procedures. The cross-check (doorref.py)
// compares whole sequences tick by tick; these tests pin the corners.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "events/console_int.h"
#include "events/door_procedures.h"
#include "events/door_work.h"
#include "fixtures/door_packet.h"

namespace {

using namespace orvek;
using fixtures::Bytes;
using fixtures::door_record;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kWorkInvalidInt = std::numeric_limits<std::int32_t>::min();

// A work over its own records and 64 nodes.
struct Rig {
  std::vector<DoorNode> nodes = std::vector<DoorNode>(64);
  Bytes fade, camera, motion, light, shake;
  DoorWork work;

  Rig() { work.nodes = nodes.data(); work.node_count = 5; work.light_rate[0] = work.light_rate[1] = work.light_rate[2] = 1; }
  void run(DoorHandler handler, int ticks) {
    for (int t = 0; t < ticks; ++t) handler(work);
  }
};

TEST(DoorWork, CompareByMode) {
  struct Case {
    float value;
    int mode;
    float target;
    bool expected;
  };
  const Case cases[] = {
      {1, 0, 1, true},   {1, 0, 2, false},    {1, 1, 1, true},     {2, 1, 1, false},   {1, 2, 1, false},
      {1, -2, 2, true},  {kNaN, 2, 1, true},  {kNaN, -2, kNaN, true}, {kNaN, 0, kNaN, false}, {1, -1, 1, true},
      {0, -1, 1, false}, {1, 3, 1, false},    {1, -3, 1, false},   {kNaN, 1, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(door_compare(c.value, c.mode, c.target), c.expected) << c.value << " " << c.mode;
}

TEST(DoorWork, FloatToIntGivesTheInvalidAnswerForNanAndOutOfRange) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1.9, 1},        {-1.9, -1},         {2147483647.0, 2147483647}, {2147483647.9, 2147483647},
      {-2147483648.0, kWorkInvalidInt},        {-2147483648.9, kWorkInvalidInt}, {2147483648.0, kWorkInvalidInt},
      {-2147483649.0, kWorkInvalidInt},        {kNaN, kWorkInvalidInt},          {kInf, kWorkInvalidInt},
      {-kInf, kWorkInvalidInt}, {-0.5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(console_float_to_int(c.value), c.expected) << c.value;
}

TEST(DoorWork, BindingChecksEverySlot) {
  struct Case {
    int fade, camera, motion, light, shake;
    bool expected;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0, true},  {1, 7, 7, 2, 1, true},  {0, 1, 0, 0, 0, false}, {1, 0, 0, 0, 0, false},
      {2, 1, 0, 0, 0, false}, {1, 8, 0, 0, 0, false}, {1, 1, 8, 0, 0, false}, {1, 1, 0, 3, 0, false},
      {1, 1, 0, 0, 2, false}, {1, 4, 6, 1, 1, true},
  };
  for (const Case& c : cases) {
    DoorWork work;
    EXPECT_EQ(door_bind_procedures(&work, c.fade, c.camera, c.motion, c.light, c.shake), c.expected)
        << c.fade << c.camera << c.motion << c.light << c.shake;
  }
  EXPECT_FALSE(door_bind_procedures(nullptr, 1, 1, 0, 0, 0));
  // Light type 3 fails even though the other slots bind.
  DoorWork work;
  EXPECT_FALSE(door_bind_procedures(&work, 1, 2, 5, 3, 1));
  EXPECT_EQ(work.fade_handler, &door_fade);
  EXPECT_EQ(work.camera_handler, &door_camera_aim);
  EXPECT_EQ(work.motion_handler, &door_spin);
  EXPECT_EQ(work.light_handler, nullptr);
  EXPECT_EQ(work.shake_handler, &door_shake);
}

TEST(DoorWork, RecordSizesAndLightSets) {
  EXPECT_EQ(door_procedure_size(DoorSlot::kCamera, 3), 148u);
  EXPECT_EQ(door_procedure_size(DoorSlot::kMotion, 6), 0u);
  EXPECT_EQ(door_procedure_size(DoorSlot::kMotion, 8), 0u);
  EXPECT_EQ(door_procedure_size(DoorSlot::kFade, -1), 0u);
  EXPECT_EQ(door_procedure_size(DoorSlot::kLight, 2), 248u);

  struct Case {
    int count;
    std::uint64_t length;
    int set;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {2, 88, 1, 88},  {2, 87, 1, 0}, {3, 124, 1, 124}, {4, 400, 1, 0}, {5, 400, 1, 0},
      {-1, 16, 1, 16}, {0, 15, 1, 0}, {1, 124 + 52, 2, 176}, {1, 124 + 51, 2, 0}, {0, 200, 3, 0},
  };
  for (const Case& c : cases) {
    Bytes block(c.length, 0);
    const std::uint64_t head = c.set == 2 ? 124 : 0;
    if (head + 16 <= block.size()) std::memcpy(block.data() + head + 12, &c.count, 4);
    EXPECT_EQ(door_light_set_size(block.data(), block.size(), c.set), c.expected) << c.count << " " << c.length;
  }
}

TEST(DoorWork, CameraChains) {
  const auto chain = [](const std::vector<int>& types) {
    Bytes bytes;
    for (std::size_t k = 0; k < types.size(); ++k) {
      const Bytes r = fixtures::camera_record(types[k], k + 1 < types.size() ? types[k + 1] : 0);
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
  };
  const auto valid = [](int first, const Bytes& bytes) {
    return door_camera_chain_valid(first, bytes.data(), bytes.size(), 0);
  };
  EXPECT_FALSE(door_camera_chain_valid(0, nullptr, 100, 0));
  EXPECT_TRUE(valid(4, chain({4, 4, 2})));
  EXPECT_TRUE(valid(4, chain({4, 5, 6, 2})));
  EXPECT_TRUE(valid(4, chain({4, 4, 4, 4, 4, 4, 4, 4, 1})));        // nine records
  EXPECT_FALSE(valid(4, chain({4, 4, 4, 4, 4, 4, 4, 4, 4, 1})));    // ten
  Bytes endless = chain({4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  EXPECT_FALSE(valid(4, endless));                                  // never reaches a terminal type
  Bytes short_chain = chain({4, 2});
  short_chain.pop_back();
  EXPECT_FALSE(valid(4, short_chain));                              // the last record is cut
  Bytes ends_in_zero = chain({6});                                  // next type 0
  EXPECT_FALSE(valid(6, ends_in_zero));
  Bytes to_eight = chain({5});
  const std::int32_t eight = 8;
  std::memcpy(to_eight.data() + 22 * 4, &eight, 4);
  EXPECT_FALSE(valid(5, to_eight));
}

TEST(DoorWork, ClipCase) {
  struct Case {
    std::int32_t door;
    int camera;
    bool expected;
    float near_clip, far_clip;
  };
  const Case cases[] = {{1, 4, true, 10, 34}, {1, 5, false, 2, 20000}, {2, 4, false, 2, 20000}, {0, 1, false, 2, 20000}};
  for (const Case& c : cases) {
    float n = -1, f = -1;
    EXPECT_EQ(door_clip_case(c.door, c.camera, n, f), c.expected);
    EXPECT_EQ(n, c.near_clip);
    EXPECT_EQ(f, c.far_clip);
  }
}

TEST(DoorWork, BuiltInShakePulsesEvery21TicksFor768Ticks) {
  DoorWork work;
  door_builtin_shake(work);
  std::vector<int> pulses;
  int sounds = 0, vibrations = 0;
  for (int tick = 1; tick <= 900; ++tick) {
    door_shake(work);
    if (work.shake_sounds) {
      pulses.push_back(tick);
      EXPECT_EQ(work.shake_sound, 10);
      EXPECT_EQ(work.shake_sounds, 1);
      EXPECT_EQ(work.shake_vibrations, 2);
      EXPECT_EQ(work.vibration_kind, 2);
      EXPECT_EQ(work.vibration_pattern, 13);
    } else {
      EXPECT_EQ(work.shake_vibrations, 0) << tick;
    }
    sounds += work.shake_sounds;
    vibrations += work.shake_vibrations;
    work.shake_sounds = work.shake_vibrations = 0;
  }
  ASSERT_EQ(pulses.size(), 37u);
  for (std::size_t k = 0; k < pulses.size(); ++k) EXPECT_EQ(pulses[k], 1 + 21 * int(k));
  EXPECT_EQ(sounds, 37);
  EXPECT_EQ(vibrations, 74);
  EXPECT_EQ(work.shake_repeats, 0);
}

TEST(DoorWork, LightSetsLightAtMostThreePoints) {
  for (const int count : {5, 3, -1, 0}) {
    std::vector<fixtures::DoorLightValues> lights(4);
    for (int i = 0; i < 4; ++i) lights[i].color[0] = 0.25f * float(i + 1);
    lights[1].relative = 1;
    const Bytes set = fixtures::light_set(0.1f, 0.2f, 0.3f, count, lights);
    DoorWork work;
    work.light_rate[0] = 2.0f;
    work.light_rate[1] = work.light_rate[2] = 1.0f;
    work.camera_position = {10, 20, 30};
    door_light_update(work, set.data());
    EXPECT_EQ(work.light_on, 1);
    const int lit = std::clamp(count, 0, 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(work.points[i].enabled, i < lit ? 1 : 0) << count << " " << i;
      if (i < lit) {
        EXPECT_EQ(work.points[i].color[0], 0.5f * float(i + 1));
      }
    }
    if (lit > 1) {
      EXPECT_EQ(work.points[1].position[0], 10.0f);  // relative to the camera
    }
  }
}

TEST(DoorWork, AmbientWithTheFlickerOffsetIsCappedAt04) {
  const Bytes set = fixtures::light_set(0.3f, -0.3f, 0.05f, 0, {});
  DoorWork work;
  work.status = kDoorFlicker | kDoorRunLight;
  work.light_handler = door_light_fixed;
  work.light_params = set.data();
  door_work_tick(work);
  EXPECT_EQ(work.flicker_state, 1);
  EXPECT_FLOAT_EQ(work.ambient[0], 0.4f);
  EXPECT_FLOAT_EQ(work.ambient[1], 0.2f);
  EXPECT_FLOAT_EQ(work.ambient[2], 0.4f);
  EXPECT_EQ(work.light_rate[0], 1.5f);  // cos(0) + 0.5 on the first tick
}

TEST(DoorWork, FadeShowsItsFirstColourOnTheFirstTickAndWaitsOnAModeThatNeverHolds) {
  fixtures::FadeRecordValues values;
  values.first_color = 0x80123456u;
  values.first_level = 0.25f;
  values.first_step = 0.25f;
  Bytes fade = fixtures::fade_record(values);
  DoorWork work;
  work.fade_params = fade.data();
  door_fade(work);
  EXPECT_EQ(work.fade_color, 0x80123456u);
  EXPECT_EQ(work.fade_rate, 0.5f);
  EXPECT_EQ(work.status & 0x300u, 0x300u);
  EXPECT_EQ(work.fade_state, 2);

  values.first_mode = 3;
  fade = fixtures::fade_record(values);
  DoorWork stuck;
  stuck.fade_params = fade.data();
  for (int t = 0; t < 500; ++t) door_fade(stuck);
  EXPECT_EQ(stuck.fade_state, 2);
  EXPECT_EQ(stuck.status & kDoorFinished, 0u);
}

}  // namespace
