// Corners of the camera and door motion procedures that whole sequences rarely
// reach: sign and mode flips, chains, delays of 0, divisions by zero from
// packet data, counts, and the nodes a procedure may touch.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "events/door_procedures.h"
#include "events/door_work.h"
#include "fixtures/door_packet.h"

namespace {

using namespace orvek;
using fixtures::Bytes;

constexpr std::int32_t kInvalidInt = std::numeric_limits<std::int32_t>::min();

void put(Bytes& record, int word, fixtures::DoorWord value) { std::memcpy(record.data() + 4 * word, &value.bits, 4); }
std::int32_t word_of(const Bytes& record, int word) {
  std::int32_t v;
  std::memcpy(&v, record.data() + 4 * word, 4);
  return v;
}

struct Motion {
  std::vector<DoorNode> nodes = std::vector<DoorNode>(64);
  Bytes record;
  DoorWork work;
  explicit Motion(int type, std::uint32_t status = 0) : record(fixtures::motion_record(type)) {
    work.nodes = nodes.data();
    work.motion_params = record.data();
    work.status = status;
  }
};

TEST(DoorCamera, TrackWithNegatedOrbitTestsWithTheNegatedMode) {
  Bytes record = fixtures::camera_record(1);
  put(record, 0, 0);    // no delay
  put(record, 11, 100);  // orbit a
  put(record, 17, 200);  // angle-a target
  put(record, 18, 10);   // step
  put(record, 19, 1);    // mode: <=, or >= once negated
  for (const bool negated : {false, true}) {
    DoorWork work;
    work.camera_params = record.data();
    work.status = negated ? kDoorNegateOrbit : 0;
    door_camera_track(work);
    // 100 <= 200 holds and steps to 110; negated, -100 >= -200 holds and steps to -110.
    EXPECT_EQ(work.orbit_a, negated ? -110 : 110);
    EXPECT_EQ(work.camera_state, 2);
    EXPECT_NE(work.status & kDoorCameraMoving, 0u);
  }
  DoorWork doubled;
  doubled.camera_params = record.data();
  doubled.status = kDoorDouble;
  put(record, 19, 3);  // another mode: no step
  door_camera_track(doubled);
  EXPECT_EQ(doubled.orbit_a, 0);  // a double door starts with orbit angle 0 whatever word 11 holds
}

TEST(DoorCamera, DelayedTrackKeepsTheCameraItFinds) {
  Bytes record = fixtures::camera_record(7);
  DoorWork work;
  work.camera_params = record.data();
  work.camera_position = {1, 2, 3};
  work.camera_angles[1] = 77;
  door_camera_track_delayed(work);
  EXPECT_EQ(work.camera_state, 1);
  EXPECT_EQ(work.camera_timer, 2);
  EXPECT_EQ(work.camera_position.x, 1.0f);
  EXPECT_EQ(work.camera_angles[1], 77);
}

TEST(DoorCamera, AimFollowsTheTargetWhileStillWaiting) {
  Bytes record = fixtures::camera_record(2);
  DoorWork work;
  work.camera_params = record.data();
  door_camera_aim(work);  // delay 3: waiting
  EXPECT_EQ(work.camera_state, 1);
  // From (0, 5, -30) to (0, 4, 0): pitch atan2(-1, 30), yaw atan2(-0, -30).
  EXPECT_EQ(work.camera_angles[0], static_cast<std::int32_t>(std::atan2(-1.0f, 30.0f) * 10430.381f));
  EXPECT_EQ(work.camera_angles[1], static_cast<std::int32_t>(std::atan2(-0.0f, -30.0f) * 10430.381f));
  EXPECT_EQ(work.status, 0u);
  for (int t = 0; t < 3; ++t) door_camera_aim(work);
  EXPECT_EQ(work.camera_state, 2);
  EXPECT_EQ(work.status, 0x8210000u);
}

TEST(DoorCamera, FadeLinkShowsTheOverlayWhenItsDelayEnds) {
  Bytes record = fixtures::camera_record(5, 2);
  put(record, 12, 2);      // delay
  put(record, 13, 0.75f);  // fade start
  DoorWork work;
  work.camera_params = record.data();
  work.fade_rate = 0.125f;
  door_camera_fade_link(work);
  EXPECT_EQ(work.status & kDoorOverlay, 0u);
  door_camera_fade_link(work);  // the delay reaches 0
  EXPECT_NE(work.status & kDoorOverlay, 0u);
  EXPECT_EQ(work.fade_rate, 0.75f);
  door_camera_fade_link(work);  // first step: + 0.25
  EXPECT_EQ(work.fade_rate, 1.0f);
  EXPECT_EQ(work.camera_state, 2);  // 1.0 >= 1.0: the cut to the side's camera
  EXPECT_EQ(work.camera_position.x, 1.0f);

  put(record, 12, 0);  // without a delay: no overlay bit, the current rate steps
  DoorWork direct;
  direct.camera_params = record.data();
  direct.fade_rate = 0.125f;
  direct.request_flags = kDoorRequestMirror;
  door_camera_fade_link(direct);
  EXPECT_EQ(direct.status & kDoorOverlay, 0u);
  EXPECT_EQ(direct.fade_rate, 0.375f);
  for (int t = 0; t < 3; ++t) door_camera_fade_link(direct);
  EXPECT_EQ(direct.camera_state, 2);
  EXPECT_EQ(direct.camera_position.x, -1.0f);  // mirrored
}

TEST(DoorCamera, EaseOfZeroWidthDividesByZeroAndConvertsToTheInvalidAnswer) {
  Bytes record = fixtures::camera_record(6, 2);
  put(record, 12, 0);  // position delay
  put(record, 13, 0);  // angle delay
  put(record, 20, 0);  // duration = delay: 1 / 0
  put(record, 5, 0);   // angle z target 0, as the camera starts
  DoorWork work;
  work.camera_params = record.data();
  door_camera_ease(work);
  EXPECT_TRUE(std::isinf(work.ease_rate1));
  EXPECT_TRUE(std::isinf(work.ease_rate2));
  // Angle x differs from its target by 0x200: + (int)(inf) gives -2147483648;
  // angle z equals its target: 0 * inf is NaN, also -2147483648.
  EXPECT_EQ(work.camera_angles[0], kInvalidInt);
  EXPECT_EQ(work.camera_angles[2], kInvalidInt);
  // The duration word counted down inside the record, and its 0 handed over.
  EXPECT_EQ(word_of(record, 20), -1);
  EXPECT_EQ(work.camera_handler, &door_camera_aim);
  EXPECT_EQ(work.camera_params, record.data() + 88);
  EXPECT_EQ(work.camera_state, 0);
}

TEST(DoorCamera, AChainOfHoldsEndsOnItsTerminalType) {
  Bytes chain;
  for (auto [type, next] : {std::pair{4, 4}, {4, 2}, {2, 0}}) {
    const Bytes r = fixtures::camera_record(type, next);
    chain.insert(chain.end(), r.begin(), r.end());
  }
  DoorWork work;
  work.camera_params = chain.data();
  work.camera_handler = door_camera_hold;
  for (int t = 0; t < 40; ++t) work.camera_handler(work);
  EXPECT_EQ(work.camera_handler, &door_camera_aim);
  EXPECT_EQ(work.camera_params, chain.data() + 112);
  EXPECT_EQ(work.camera_state, 2);
}

TEST(DoorMotion, SwingSignsAndTheNodesItTouches) {
  struct Case {
    std::uint32_t status;
    int leaf_node;
    int handle_node;
    bool leaf_positive;
  };
  const Case cases[] = {
      {0, 1, 2, true},
      {kDoorMirrorTurn, 1, 2, false},
      {kDoorSecondLeaf, 3, 4, false},
      {kDoorMirrorTurn | kDoorSecondLeaf, 3, 4, true},
  };
  for (const Case& c : cases) {
    Motion m(1, c.status);
    for (int t = 0; t < 200; ++t) door_swing(m.work);
    const std::int32_t leaf = m.nodes[c.leaf_node].angle_y;
    EXPECT_EQ(leaf > 0, c.leaf_positive) << c.status << " leaf " << leaf;
    const std::int32_t handle = m.nodes[c.handle_node].angle_z;
    EXPECT_EQ(handle > 0, !(c.status & kDoorSecondLeaf)) << handle;
    // Without the double-door bit the other leaf stays as it was.
    const int other = c.leaf_node == 1 ? 3 : 1;
    EXPECT_EQ(m.nodes[other].angle_y, 0);
    EXPECT_EQ(m.nodes[other + 1].angle_z, 0);
    EXPECT_EQ(m.work.motion_state, 7);
  }
  Motion both(1, kDoorDouble);
  for (int t = 0; t < 200; ++t) door_swing(both.work);
  EXPECT_EQ(both.nodes[3].angle_y, -both.nodes[1].angle_y);
  EXPECT_EQ(both.nodes[4].angle_z, -both.nodes[2].angle_z);
}

TEST(DoorMotion, GrilleSharesOneModelAndStopsAtOnceWhenAlreadyOpen) {
  Motion m(2);
  for (int k = 0; k < 51; ++k) m.nodes[k].model_word = 1000 + k;
  m.nodes[2].x = 0.5f;  // at or below the stop x (1.0) from the start
  m.nodes[8].angle_z = 0x800;
  door_slide_nodes(m.work);
  for (int k : {4, 8, 10, 15, 45, 50}) EXPECT_EQ(m.nodes[k].model_word, 1003u) << k;
  for (int k : {2, 9, 16, 51, 52}) EXPECT_EQ(m.nodes[k].model_word, k < 51 ? 1000u + k : 0u) << k;
  door_slide_nodes(m.work);  // the delay of 1 runs out
  EXPECT_EQ(m.work.motion_state, 3);
  EXPECT_NE(m.work.status & kDoorTrigger6, 0u);
  EXPECT_EQ(m.work.motion_distance, 0.0f);
  EXPECT_EQ(m.nodes[2].x, 0.5f);
}

TEST(DoorMotion, GrilleOfZeroRadiusGivesTheInvalidAngle) {
  Motion m(2);
  m.nodes[2].x = 0.0f;
  m.nodes[8].angle_z = 0x4000;  // cos = 0: radius 0 / 0
  door_slide_nodes(m.work);
  EXPECT_TRUE(std::isnan(m.work.motion_radius));
  EXPECT_EQ(m.nodes[3].angle_z, kInvalidInt);
  EXPECT_EQ(m.nodes[4].angle_z, kInvalidInt);  // negated with wrap-around
}

TEST(DoorMotion, LiftKeepsMovingByItsStartDistance) {
  Motion m(4);
  for (int t = 0; t < 12; ++t) door_lift(m.work);
  ASSERT_EQ(m.work.motion_state, 3);
  EXPECT_NE(m.nodes[3].eval_flags & kDoorNodeHidden, 0u);
  const float distance = m.work.motion_distance;
  for (int t = 0; t < 5; ++t) {
    const NJS_VECTOR before{m.nodes[2].x, m.nodes[2].y, m.nodes[2].z};
    const float orbit = m.work.orbit_distance;
    door_lift(m.work);
    const NJS_VECTOR after{m.nodes[2].x, m.nodes[2].y, m.nodes[2].z};
    const float moved = std::sqrt((after.x - before.x) * (after.x - before.x) +
                                  (after.y - before.y) * (after.y - before.y) +
                                  (after.z - before.z) * (after.z - before.z));
    EXPECT_NEAR(moved, distance, 1e-5f);
    EXPECT_FLOAT_EQ(m.work.orbit_distance, orbit + 0.05f);
  }
  EXPECT_EQ(m.work.motion_distance, distance);
}

TEST(DoorMotion, SpinCountFiresOnItsCountPlusFirstTick) {
  for (const int count : {0, 2, 4, -1}) {
    Motion m(5);
    put(m.record, 12, count);
    put(m.record, 0, 0);  // no start delay
    int fired_on = 0;
    for (int tick = 1; tick <= 10; ++tick) {
      m.work.status &= ~0x80000u;
      door_spin(m.work);
      if (m.work.status & 0x80000u) fired_on = fired_on ? fired_on : tick;
    }
    EXPECT_EQ(fired_on, count >= 0 ? count + 1 : 0) << count;
  }
}

TEST(DoorMotion, HideTakesTheSidesNode) {
  for (const bool side_b : {false, true}) {
    Motion m(6, side_b ? kDoorSideB : 0);
    door_hide(m.work);
    door_hide(m.work);
    EXPECT_EQ(m.nodes[side_b ? 3 : 2].eval_flags, kDoorNodeHidden);
    EXPECT_EQ(m.nodes[side_b ? 2 : 3].eval_flags, 0u);
  }
}

}  // namespace
