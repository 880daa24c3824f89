// The blood sprays on their own: 309's splashes light by their delays, show
// thirteen frames from an empty first one and end; 311's droplets stream
// from the moving joint while the spray fades, and every slot it reserved
// comes back whichever way it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "assets/matrix.h"
#include "effects/effect_blood_sprays.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"

namespace {

using namespace orvek;

class BloodSprays : public ::testing::Test {
 protected:
  void SetUp() override {
    take_effect_outbox();
    matrix_unit(joint.m);
    matrix_translate(joint.m, 10, 0, 0);
    bind_effect_node_matrix_hook(
        [this](std::uint32_t, std::uint32_t, std::uint32_t, BoneMatrix& m) {
          if (!joint_there) return false;
          m = joint;
          return true;
        },
        this);
    bind_extra_effect_work_hooks(
        [this]() -> std::int32_t {
          if (free_slots == 0) return -1;
          --free_slots;
          held.insert(next_slot);
          return next_slot++;
        },
        [this](std::int32_t slot) {
          EXPECT_EQ(held.erase(slot), 1u) << "slot " << slot << " given back twice";
          ++free_slots;
        },
        this);
  }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }
  BoneMatrix joint;
  bool joint_there = true;
  int free_slots = 100;
  std::int32_t next_slot = 200;
  std::set<std::int32_t> held;
};

TEST_F(BloodSprays, Row1LightsThreeTwoAndOneSplashesAndDrawsAllSix) {
  EffectSprite w;
  ASSERT_TRUE(wnSetEffBlood(w, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 1));
  EXPECT_EQ(w.id, 309);
  std::vector<std::size_t> drawn;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(gkEff309(w));
    drawn.push_back(w.parts.size());
  }
  EXPECT_EQ(drawn, (std::vector<std::size_t>{3, 5, 6}));
  EXPECT_EQ(w.special_draw, 1);
  EXPECT_EQ(w.parts[0].category, 5);
  EXPECT_EQ(w.parts[0].textured, 1);
}

TEST_F(BloodSprays, ASplashShowsThirteenFramesFromAnEmptyOneAndRow0EndsAfterFrame18) {
  EffectSprite w;
  ASSERT_TRUE(wnSetEffBlood(w, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 0));
  ASSERT_TRUE(gkEff309(w));
  // The first frame's rectangle is empty (row 12); the splash leaves the
  // origin, kept in the joint's space, one step along its direction.
  ASSERT_EQ(w.parts.size(), 2u);
  for (const EffectVertex& v : w.parts[0].vtx) EXPECT_EQ(v.u + v.v, 0.0f);
  EXPECT_NEAR(w.parts[0].pos[0], 0.0f, 0.5f);
  EXPECT_GT(w.parts[0].pos[1], 0.0f);
  int frames = 1;
  while (gkEff309(w)) ++frames;
  // The last splash (delay 5) lights on frame 5 and shows 13 frames: 5..17.
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(w.flg, 0u);
  // Rows 4 and 5 never light (255).
  EXPECT_FALSE(w.blood309->splashes[4].live);
}

TEST_F(BloodSprays, Row2HasNoHoldAndFadesTo01After114Frames) {
  EffectSprite w;
  ASSERT_TRUE(wnSetEffBlood2(w, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 2));
  EXPECT_EQ(w.id, 311);
  int frames = 0;
  std::set<std::int32_t> images;
  while (gkEff30b(w) && frames < 400) {
    ++frames;
    ASSERT_EQ(w.parts.size(), 448u);
    for (const CustomEffectPart& p : w.parts) images.insert(p.frame);
    EXPECT_EQ(w.parts[0].point_filter, 1);
  }
  EXPECT_EQ(frames, 113);  // the 114th frame's fade reaches 0.1
  EXPECT_NEAR(std::pow(0.98, 114), 0.1, 0.001);
  EXPECT_EQ(images, (std::set<std::int32_t>{0, 1, 2, 3}));  // life & 3
  EXPECT_TRUE(held.empty());
}

TEST_F(BloodSprays, Bit31TakesTheOriginAsInTheJointsSpace) {
  struct Case {
    std::uint32_t bits;
    float x;  // where the droplets start before their first step
  };
  for (const Case c : {Case{0x80000000u, 15.0f}, Case{0, 5.0f}}) {
    EffectSprite w;
    ASSERT_TRUE(wnSetEffBlood2(w, 1, 0, 3, {5, 0, 0}, {0, 1, 0}, static_cast<std::int32_t>(c.bits | 1u)));
    gkEff30b(w);
    const EffectSprayDroplet& d = w.blood30b->blocks[0].droplets[0];
    EXPECT_NEAR(d.position.x - d.speed / 0.9f * d.direction.x, c.x, 1e-3f) << c.bits;
  }
}

TEST_F(BloodSprays, EveryEndingOf311GivesBackAllItsSlots) {
  struct Case {
    const char* how;
    void (*end)(EffectSprite& w, bool& joint_there);
  };
  const Case cases[] = {
      {"the fade", [](EffectSprite& w, bool&) { while (gkEff30b(w)) {} }},
      {"the owner clears flg and the slot is reused",
       [](EffectSprite& w, bool&) {
         w.flg = 0;
         EF r;
         init_ef(r);
         r.id = 4;
         apply_effect_request(w, r);
       }},
      {"the work is reset", [](EffectSprite& w, bool&) { w = EffectSprite{}; }},
      {"the joint is lost for good and the room's table reset",
       [](EffectSprite& w, bool& joint_there) {
         joint_there = false;
         for (int k = 0; k < 5; ++k) EXPECT_FALSE(gkEff30b(w));
         w = EffectSprite{};
       }},
  };
  for (const Case& c : cases) {
    joint_there = true;
    EffectSprite w;
    ASSERT_TRUE(wnSetEffBlood2(w, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 0));
    gkEff30b(w);
    EXPECT_EQ(held.size(), 2u) << c.how;  // 56 droplets: two blocks
    c.end(w, joint_there);
    EXPECT_TRUE(held.empty()) << c.how;
  }
  // No slot at all: the spray ends after its first frame; a thinner spray
  // keeps the blocks it found slots for.
  joint_there = true;
  free_slots = 0;
  EffectSprite none;
  ASSERT_TRUE(wnSetEffBlood2(none, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 2));
  EXPECT_FALSE(gkEff30b(none));
  free_slots = 3;
  EffectSprite thin;
  ASSERT_TRUE(wnSetEffBlood2(thin, 1, 0, 3, {0, 0, 0}, {0, 1, 0}, 2));
  gkEff30b(thin);
  EXPECT_EQ(thin.blood30b->blocks.size(), 3u);
  EXPECT_EQ(thin.parts.size(), 3u * 28u);
}

TEST_F(BloodSprays, TheSettersRefuseABadRowAndTheStepsNeedTheirJoint) {
  EffectSprite w;
  w.id = 4;
  EXPECT_FALSE(wnSetEffBlood(w, 1, 0, 3, {}, {}, 6));
  EXPECT_FALSE(wnSetEffBlood2(w, 1, 0, 3, {}, {}, 0x40000006));
  EXPECT_EQ(w.id, 4);  // untouched
  EXPECT_TRUE(effect_outbox().diagnostics.contains("wnSetEffBlood: typ_no ausserhalb Eff309Prm[6]"));
  joint_there = false;
  ASSERT_TRUE(wnSetEffBlood(w, 1, 0, 3, {}, {0, 1, 0}, 0));
  EXPECT_FALSE(gkEff309(w));
  EXPECT_EQ(w.flg, 1u);  // kept for the next frame
  EXPECT_TRUE(effect_outbox().diagnostics.contains("wnSetEffBlood: owP[joint].mtx ohne Besitzer"));
  EffectSprite bare;
  bare.id = 311, bare.flg = 1;
  EXPECT_FALSE(gkEff30b(bare));
  EXPECT_EQ(bare.flg, 0u);
  EXPECT_TRUE(effect_outbox().diagnostics.contains("gkEff30b ohne R0B_WORK"));
}

}  // namespace
