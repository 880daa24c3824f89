// The partner's tick: its pad and the trigger word enemies read, who is not
// stepped, the motion's last-frame bit, the walls, and the trace lines.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "fixtures/scoped_env.h"
#include "partner_test_support.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

PartnerInput input(std::int32_t move, std::int32_t turn, bool run = false, bool aim = false, bool fire = false) {
  PartnerInput in;
  in.move = move;
  in.turn = turn;
  in.run = run;
  in.aim = aim;
  in.fire = fire;
  return in;
}

TEST(PartnerStep, PadBitsOfTheInput) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
  w.world.partner_action_step(input(1, -1), true);
  EXPECT_EQ(a.pad, 0x5u);
  w.world.partner_action_step(input(1, -1, true), true);
  EXPECT_EQ(a.pad, 0x405u);
  w.world.partner_action_step(input(-1, 1), true);
  EXPECT_EQ(a.pad, 0xAu);
}

TEST(PartnerStep, TriggerWordOfNewlyPressedButtons) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
  w.world.partner_action_step(input(0, 0, false, true, true), true);
  EXPECT_EQ(a.trigger, 0x100u);
  w.world.partner_action_step(input(0, 0, false, true, true), true);
  EXPECT_EQ(a.trigger, 0u) << "held, not new";
  w.world.partner_action_step(input(1, 0, false, true, true), true);
  EXPECT_EQ(a.trigger, 0xFu);
}

TEST(PartnerStep, NotSteppedAwaySwitchedOffOrInactive) {
  for (const char* why : {"another room", "mode 0", "inactive"}) {
    SCOPED_TRACE(why);
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
    const std::string w_why = why;
    if (w_why == "another room") a.progress->room[1] = 4;
    if (w_why == "mode 0") w.world.set_player2_mode(0);
    const Player2Progress before = *a.progress;
    w.world.partner_action_step(input(1, 0), w_why != "inactive");
    EXPECT_EQ(a.pad, 0u);
    EXPECT_EQ(a.entity.position.z, -30.0f);
    EXPECT_EQ(a.progress->frame, before.frame);
    EXPECT_EQ(a.progress->position.z, before.position.z);
  }
}

TEST(PartnerStep, WalksAndKeepsItsProgress) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
  for (int i = 0; i < 40; ++i) w.world.partner_action_step(input(1, 0), true);
  EXPECT_LT(a.entity.position.z, -31.0f) << "walked toward -z";
  EXPECT_EQ(a.progress->position.z, a.entity.position.z);
  EXPECT_EQ(a.progress->motion, std::uint32_t(a.entity.motion));
  // The partner's steps make no sound: its step sound service is absent.
  EXPECT_EQ(w.world.partner_notes, (std::set<std::string>{"gkCheckFloorSound/CallPlayerFootStepSe"}));
}

TEST(PartnerStep, AWallStopsIt) {
  partner_test::PartnerWorld w;
  w.add_wall(-20, -45, 40, 5);  // across the way, its near face at z -40
  PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
  for (int i = 0; i < 120; ++i) w.world.partner_action_step(input(1, 0, true), true);
  // Running, its probe leads it by the lean: the probe stops at the body's
  // radius from the wall's face.
  EXPECT_NEAR(a.entity.position.z - a.lean, -40.0f + 3.5f, 0.01f);
  EXPECT_LT(a.entity.position.z, -31.0f);
}

TEST(PartnerStep, LastFrameBitInTheSameTick) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1);
  const std::uint32_t frames = a.asset->motion_frames(42);
  a.action.frm_no = static_cast<std::int32_t>(frames - 2) << 16;
  w.world.step_partner_motion(0);
  EXPECT_FALSE(a.flg & 0x400000);
  w.world.step_partner_motion(0x10000);
  EXPECT_TRUE(a.flg & 0x400000);
  EXPECT_EQ(a.entity.motion_clock, std::int64_t(frames - 1) << 16);
  a.action.mtn_no = 5;
  EXPECT_THROW(w.world.step_partner_motion(0x10000), std::runtime_error);
}

TEST(PartnerStep, TraceLines) {
  partner_test::PartnerWorld w;
  w.make(1, spawn_at(0, 0, -30));
  fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
  testing::internal::CaptureStderr();
  w.world.partner_action_step(input(1, 0), true);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_search(err, std::regex("P2ACT before pad=1 mode2=\\d+ mode3=\\d+ mtn=42 frm=-?\\d+ "
                                                "wmotion=42 wframe=-?\\d+ add=-?\\d+ status=40000000 flg=20919\n")))
      << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("P2ACT after mode2=\\d+ mode3=\\d+ mtn=\\d+ frm=-?\\d+ add=-?\\d+\n")))
      << err;
}

}  // namespace
