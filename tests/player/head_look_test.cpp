/*
 * Drives the head look code and checks when it picks a target, how far the head turns, how it
 * eases back and how the eyes blink. LookScene bundles what a call needs: the look state that
 * carries over between ticks, the player data, the enemy list, the callbacks and the joint angles
 * written out. Some tests run whole ticks through player_head_look; others set the target by hand
 * and call gkSetHeadRotation directly, which leaves the search delay out.
 */
#include "player/head_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/angles.h"

namespace {

using orvek::ORVEK_LOOK_ENEMY;
using orvek::ORVEK_PLAYER_LOOK;
using orvek::PlayerLookInfo;

// A player at the origin facing -z (angle 0), head at height 15, with one
// listed enemy and callbacks that see everything unless told otherwise.
struct LookScene {
  ORVEK_PLAYER_LOOK look;
  PlayerLookInfo info;
  std::vector<ORVEK_LOOK_ENEMY> list;
  // What the line_of_sight callback answers; false stands for a blocked view.
  bool clear = true;
  std::vector<std::string> reports;
  orvek::ORVEK_LOOK_CALLBACKS cb;
  std::int32_t out[orvek::kHeadChainWords] = {};

  // cb.context keeps this scene's address, so a scene must stay where it was built: the callbacks
  // of a copy would still act on the first one.
  LookScene() {
    orvek::init_sine_table();
    orvek::reset_player_extra_state(look, 0);
    // Added after the reset, because the reset writes the flags.
    look.flags |= orvek::kLookEnabled;
    info.head[1] = 15;
    look.head[1] = 15;
    info.enemy_count = 1;
    cb.context = this;
    cb.line_of_sight = [](void* c, const orvek::NJS_VECTOR*, const orvek::NJS_VECTOR*) {
      return static_cast<LookScene*>(c)->clear;
    };
    cb.report = [](void* c, const char* t) { static_cast<LookScene*>(c)->reports.emplace_back(t); };
  }
  void enemy_at(float x, float y, float z) {
    ORVEK_LOOK_ENEMY e;
    e.slot = 0;
    e.look_point[0] = e.position[0] = x;
    e.look_point[1] = e.position[1] = y;
    e.look_point[2] = e.position[2] = z;
    e.visible = 1;
    list = {e};
  }
  // The list's address is taken anew on each tick, since enemy_at may move its storage. Without an
  // enemy the count passed is 0.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i)
      orvek::player_head_look(look, info, list.data(), std::int32_t(list.size()), cb, out);
  }
};

TEST(HeadLook, TracksAnEnemyInFrontOnlyAfterThirtyTicks) {
  LookScene s;
  s.enemy_at(10, 15, -40);
  // 31 ticks bring no target yet; the 32nd sets the tracking bits.
  s.tick(31);
  EXPECT_EQ(s.look.flags & orvek::kLookTracking, 0u);
  s.tick();
  EXPECT_EQ(s.look.flags & orvek::kLookTracking, orvek::kLookTracking);
  EXPECT_EQ(s.look.target_kind, 2);
  EXPECT_EQ(s.look.target_index, 0);
  // The head turns toward the right of the facing (negative yaw units).
  s.tick(20);
  EXPECT_LT(s.out[orvek::kHeadY], 0);
  EXPECT_EQ(s.out[orvek::kHeadY], s.out[orvek::kNeckY]);
}

TEST(HeadLook, NeverChoosesATargetBehind) {
  for (float z : {5.0f, 20.0f, 100.0f}) {
    LookScene s;
    // The player faces -z, so a positive z lies behind, here almost straight behind.
    s.enemy_at(0.5f, 15, z);
    s.tick(100);
    EXPECT_EQ(s.look.flags & orvek::kLookTracking, 0u) << z;
    std::int32_t angle = 23665, id = -1;
    float distance = 0;
    // Asking the search directly keeps the result independent of the tick delay; 0 means that no
    // enemy was chosen.
    EXPECT_EQ(orvek::gkCheckC2WallN(s.look, s.info, s.list.data(), 1, s.cb, &angle, &distance, &id), 0);
  }
}

TEST(HeadLook, ABlockedLineDropsTheTargetAndTheHeadEasesBack) {
  LookScene s;
  s.enemy_at(-30, 15, -30);
  s.tick(60);
  ASSERT_EQ(s.look.flags & orvek::kLookTracking, orvek::kLookTracking);
  const std::int32_t turned = s.look.look[1];
  // The turn must start above 183, or the final check for less than 183 would prove nothing.
  ASSERT_GT(std::abs(turned), 183);
  s.clear = false;
  s.tick();
  EXPECT_EQ(s.look.flags & orvek::kLookTracking, 0u);
  EXPECT_EQ(s.look.target_index, -1);
  // Every angle eases back; the pitch was already near the motion's.
  EXPECT_EQ(s.look.flags & 0x40u, 0x40u);
  // The tick that drops the target already takes off a quarter, in integer division: 1001 would
  // become 1001 - 250 = 751.
  EXPECT_EQ(s.look.look[1], turned - turned / 4);
  s.tick(30);
  EXPECT_EQ(s.look.flags & orvek::kLookEasing, 0u);
  EXPECT_LT(std::abs(s.look.look[1]), 183);
}

TEST(HeadLook, SmallTargetMovesKeepTheAimPoint) {
  LookScene s;
  s.look.target_kind = 2;
  s.look.target_index = 0;
  s.look.flags |= orvek::kLookTracking;
  s.enemy_at(0, 15, -40);
  s.look.target[1] = 15;
  const struct {
    float dz;
    bool moves;
  } cases[] = {{1.5f, false}, {1.6f, false}, {1.7f, true}};
  for (const auto& c : cases) {
    s.look.target[2] = -40;
    // Only position moves while look_point stays, so the new aim point must come from position.
    // The limit lies between 1.6 and 1.7.
    s.list[0].position[2] = -40 + c.dz;
    orvek::gkSetHeadRotation(s.look, s.info, s.list.data(), 1, s.cb, 0, 0, s.out);
    EXPECT_EQ(s.look.target[2], c.moves ? -40 + c.dz : -40.0f) << c.dz;
  }
}

TEST(HeadLook, PitchAndYawStayWithinHalfTheirClamps) {
  // Steep points load the pitch, the level ones at head height 15 load only the yaw, and the last
  // one mixes both.
  const float points[][3] = {{0, 500, -1}, {0, -500, -1}, {-500, 15, 0.1f}, {500, 15, 0.1f}, {3, 200, -3}};
  for (const auto& p : points) {
    LookScene s;
    s.look.target_kind = 2;
    s.look.target_index = 0;
    s.enemy_at(p[0], p[1], p[2]);
    std::int32_t x = 0, y = 0;
    for (int i = 0; i < 200; ++i) {
      orvek::gkSetHeadRotation(s.look, s.info, s.list.data(), 1, s.cb, 0, 0, s.out);
      // The maximum over all 200 calls also catches an overshoot on the way to the final angle.
      x = std::max(x, std::abs(std::int32_t(s.look.look[0])));
      y = std::max(y, std::abs(std::int32_t(s.look.look[1])));
    }
    EXPECT_LE(x, 3072);
    EXPECT_LE(y, 4096);
    // A point may drive just one axis, so the larger of the two is tested, against a value just
    // under the smaller clamp.
    EXPECT_GE(std::max(x, y), 3000);  // the clamp is reached
  }
}

TEST(HeadLook, BlinksShowTheEyeFramesAndCharacterThreeNeverBlinks) {
  LookScene s;
  s.tick(31);
  // A high random value on the next tick starts the blink.
  s.info.random = 0.99f;
  std::vector<std::int32_t> frames;
  for (int i = 0; i < 9; ++i) {
    s.tick();
    // Lowered after the first tick: the blink runs on to its end, and no new one follows in these
    // nine ticks.
    s.info.random = 0.0f;
    frames.push_back(s.look.blink_value);
  }
  EXPECT_EQ(frames, (std::vector<std::int32_t>{0, 0, 1, 1, 2, 2, 1, 0, 0}));
  EXPECT_EQ(s.look.flags & orvek::kLookBlinkRunning, 0u);

  LookScene three;
  orvek::reset_player_extra_state(three.look, 3);
  three.info.random = 0.99f;
  for (int i = 0; i < 100; ++i) {
    three.tick();
    EXPECT_EQ(three.look.blink_value, -1);
  }
  LookScene lying;  // pose kind 4 starts no blink
  lying.info.random = 0.99f;
  lying.info.pose_kind = 4;
  lying.tick(100);
  EXPECT_EQ(lying.look.flags & orvek::kLookBlinkRunning, 0u);
}

TEST(HeadLook, ResetAndMissingServices) {
  ORVEK_PLAYER_LOOK look;
  // Made nonzero first, so that the reset has something to clear.
  look.search_ticks = 9;
  orvek::reset_player_extra_state(look, 2);
  EXPECT_EQ(look.flags, 1u);
  EXPECT_EQ(look.target_index, -1);
  EXPECT_EQ(look.blink_value, -1);
  EXPECT_EQ(look.character, 2);
  EXPECT_EQ(look.search_ticks, 0);

  LookScene s;
  s.enemy_at(0, 15, -40);
  // A missing callback is reported by name instead of being called.
  s.cb.line_of_sight = nullptr;
  s.tick();
  s.look.target_kind = 2;
  s.look.target_index = 5;  // beyond the enemy count: wraps to slot 0
  // A target node needs a node callback, which LookScene does not set, so the next call reports
  // it.
  s.look.target_node = 3;
  orvek::gkSetHeadRotation(s.look, s.info, s.list.data(), 1, s.cb, 0, 0, s.out);
  EXPECT_EQ(s.look.target_index, 0);
  // target_index names a slot, not a place in the list: with the only entry renumbered to 4, slot
  // 0 has no enemy.
  s.list[0].slot = 4;
  orvek::gkSetHeadRotation(s.look, s.info, s.list.data(), 1, s.cb, 0, 0, s.out);
  s.look.target_kind = 4;
  orvek::gkSetHeadRotation(s.look, s.info, s.list.data(), 1, s.cb, 0, 0, s.out);
  // One tick and three direct calls leave exactly these four reports, in this order.
  EXPECT_EQ(s.reports, (std::vector<std::string>{"gkCheckC2WallN line of sight",
                                                  "gkSetHeadRotation: ene[].mlwP->owP ohne Knotendienst",
                                                  "gkSetHeadRotation: ene[EXP1_S(68)] ohne belegten Work",
                                                  "gkSetHeadRotation object/item/effect target"}));
}

}  // namespace
