// The partner's tick: its pad and the trigger word enemies read, who is not
// stepped, the motion's last-frame bit, the walls, and the trace lines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fixtures/scoped_env.h"
#include "partner_test_support.h"
#include "player/combat_original.h"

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

// With a two-handed gun raised the weapon code drives the partner: the
// control routines rest but the wall step runs, the partner takes over the
// combat player's motion words, its node words land on the model controls of
// their nodes, and the combat player sees the partner's matrices by control
// number.
TEST(PartnerStep, CombatDrivesThePartnerOnItsOwnWords) {
  reset_weapon_run_state();
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(1, spawn_at(0, 0, -30));
  // Weapon clips 100 to 119 for the body: copies of its idle clip.
  a.asset->motions.resize(120);
  for (std::size_t m = 100; m < 120; ++m) a.asset->motions[m] = a.asset->motions[42];
  // A face mesh on the head (node 5) gives it a second model control, so that
  // from there on control numbers run one ahead of node numbers.
  std::vector<std::uint32_t>& slots = a.asset->object_slots;
  slots.insert(slots.begin() + 6, 5u);
  a.progress->bag.weapon = 8;
  a.action.move_class = 3.0f;  // as if it had been running
  a.lean = 2.0f;
  const std::int32_t mode2 = a.action.mode2;

  for (int i = 0; i < 3; ++i) w.world.partner_action_step(input(0, 0, false, true), true);
  ASSERT_NE(a.combat->combat_state, nullptr);
  ASSERT_TRUE(a.combat->is_active());
  const ORVEK_COMBAT_PLAYER& p = a.combat->combat_state->player();
  EXPECT_EQ(a.action.mode2, mode2) << "the control routines rested";
  // The wall step ran three times toward the standing lean: 2 -> 1 -> 0.5 -> 0.25.
  EXPECT_FLOAT_EQ(a.lean, 0.25f);
  EXPECT_EQ(a.action.mtn_no, p.mtn_no);
  EXPECT_EQ(a.action.frm_no, p.frm_no);
  EXPECT_EQ(a.action.mtn_add, p.mtn_add);
  EXPECT_EQ(a.action.hokan_count, p.hokan_count);
  EXPECT_EQ(a.action.hokan_rate, p.hokan_rate);
  EXPECT_EQ(a.mtn_rev, p.mtn_rev);
  EXPECT_EQ(std::uint32_t(a.mtn_atr), p.mtn_atr);
  EXPECT_EQ(std::uint32_t(a.entity.motion), p.mtn_no);

  // A node of two controls keeps the word of the later one.
  std::map<std::uint32_t, std::uint32_t> words;
  for (std::size_t i = 0; i < std::min<std::size_t>(slots.size(), 64); ++i) words[slots[i]] = p.node_flags[i];
  bool some_word = false;
  for (const auto& [node, word] : words) {
    EXPECT_EQ(std::uint32_t(a.entity.model_controls.at(node)), word) << node;
    some_word = some_word || word != 0;
  }
  EXPECT_TRUE(some_word) << "the aim holds some node";
  ASSERT_GT(p.obj_num, 13u);
  for (const std::size_t i : {0u, 9u, 13u}) {
    const BoneMatrix& m = a.entity.node_matrices.at(slots[i]);
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(p.matrix[i][k], m.m[k]) << i << " " << k;
  }
  for (const std::string& text : w.world.partner_notes) EXPECT_EQ(text.find("not built yet"), std::string::npos) << text;
  reset_weapon_run_state();
}

TEST(PartnerStep, TraceLines) {
  partner_test::PartnerWorld w;
  w.make(1, spawn_at(0, 0, -30));
  fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
  testing::internal::CaptureStderr();
  w.world.partner_action_step(input(1, 0), true);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(partner_test::has_line(
      err, "P2ACT before pad=1 mode2=# mode3=# mtn=42 frm=# wmotion=42 wframe=# add=# status=40000000 flg=20919"))
      << err;
  EXPECT_TRUE(partner_test::has_line(err, "P2ACT after mode2=# mode3=# mtn=# frm=# add=#")) << err;
}

}  // namespace
