// The effects that hang on another work: the afterimage source's budget
// test and its afterimages' fade, the eye glows and their sprites, the red
// glow that drops to the ground and comes back, the fire effects' keeper.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "world/published_model.h"
#include "world/wall_set.h"
#include "enemies/en15.h"
#include "enemies/enemy_player.h"
#include "effect_routine_test.h"

namespace {

using namespace orvek;

class LinkedGlows : public effecttest::EffectRoutineTest {
 protected:
  // Runs one frame and returns whether the routine marked the work as shown. The flag starts at 0
  // on each call, so a routine that leaves it alone counts as not shown.
  template <typename Routine>
  static bool step(Routine routine, EffectSprite& w, const PlayerView& view = {}) {
    std::uint8_t shown = 0;
    routine(w, view, shown);
    return shown != 0;
  }
};

TEST_F(LinkedGlows, TheAfterimageSourceTestsItsBudgetThenSpawnsOneAfterimageAFrame) {
  std::vector<std::size_t> asked;
  EffectOwnerHooks h;
  h.open_afterimage_memory = [] {};
  // The comma expression records the size asked for and then grants it by returning true. The
  // hooks refer to locals of this test, so they are only valid while its body runs.
  h.reserve_afterimage_bytes = [&](std::size_t bytes) { return asked.push_back(bytes), true; };
  h.model_object_vertices = [](unsigned, unsigned, unsigned, unsigned) { return 5; };
  h.entity_position = [](unsigned, unsigned) { return std::optional<NJS_VECTOR>(NJS_VECTOR{1, 2, 3}); };
  h.afterimage = [](unsigned, unsigned, unsigned, unsigned) { return std::make_shared<AfterimageScene>(); };
  bind_effect_owner_hooks(std::move(h), this);
  EffectSprite w = work(135, 2);
  // These values reappear in the queued requests: the link kind and index as link_slot and
  // link_node, own_slot as the request's type, and the work's own type, 2, as mdlver.
  w.flg = 0x81, w.mode1 = 1, w.link_kind = 5, w.link_index = 7, w.own_slot = 12, w.lkono = 4;
  step(gkEff135, w);
  EXPECT_EQ(asked, (std::vector<std::size_t>{2048}));  // 1024 + 512 x (5 / 2)
  EXPECT_EQ(w.mode0, 1);
  for (int frame = 0; frame < 7; ++frame) step(gkEff135, w);
  const std::vector<EF>& queued = effect_outbox().requests;
  // Seven frames give seven requests, so the reserving step before them queued none.
  ASSERT_EQ(queued.size(), 7u);
  for (std::size_t k = 0; k < queued.size(); ++k) {
    EXPECT_EQ(queued[k].id, 136);
    EXPECT_EQ(queued[k].type, 12);
    // The number goes round in six: 0 to 5, then 0 again for the seventh request.
    EXPECT_EQ(queued[k].flr_no, std::int32_t(k % 6));
    EXPECT_EQ(queued[k].mdlver, 2);
    EXPECT_EQ(queued[k].link_slot, 5);
    EXPECT_EQ(queued[k].link_node, 7);
    EXPECT_EQ(queued[k].lkono, 4);
  }
  EXPECT_EQ(w.flg & 0x1000000u, 0x1000000u);
  // Its afterimage fades by its draw index 5 ... 1, or through the special
  // draw in the three rooms that draw it so.
  struct Case {
    std::int32_t stage, room, variant;
    bool special;
  };
  for (const Case c : {Case{2, 3, 0, false}, Case{5, 82, 0, true}, Case{1, 0, 2, true}, Case{1, 0, 1, false}}) {
    PlayerView view;
    view.stage = c.stage, view.room = c.room, view.variant = c.variant;
    EffectSprite a = work(136, 0);
    a.link_kind = 5;
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> alpha;
    // The limit of 8 is above the five frames expected, so an afterimage that lived too long would
    // add entries and fail the comparison instead of looping on.
    for (int frame = 0; frame < 8 && a.flg; ++frame) {
      std::uint8_t shown = 0;
      gkEff136(a, view, shown);
      // The frame that ends the work is left out, since only frames after which it is still alive
      // are recorded.
      if (a.flg) index.push_back(a.afterimage_draw), alpha.push_back(a.afterimage_alpha);
    }
    EXPECT_EQ(alpha, (std::vector<std::uint32_t>{200, 160, 120, 80, 40})) << c.room;
    // The special draw is marked by index -1 in all five frames; the alphas are the same either
    // way.
    const std::vector<std::int32_t> expected =
        c.special ? std::vector<std::int32_t>(5, -1) : std::vector<std::int32_t>{5, 4, 3, 2, 1};
    EXPECT_EQ(index, expected) << c.room;
    EXPECT_TRUE(a.afterimage != nullptr);
  }
}

TEST_F(LinkedGlows, TheEyeGlowsQueueTwoSpritesThatFadeByType) {
  BoneMatrix node;
  node.m[0] = node.m[5] = node.m[10] = node.m[15] = 1;
  // Element 12 is the x translation of an otherwise unit matrix, so the eyes land at 10 + 0.28 and
  // 10 - 0.28.
  node.m[12] = 10;
  EffectSprite eyes = work(145, 1);
  eyes.node_mtx = &node;
  eyes.own_slot = 3;
  step(gkEff145, eyes);
  const std::vector<EF>& queued = effect_outbox().requests;
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_FLOAT_EQ(queued[0].px, 10.28f);
  EXPECT_FLOAT_EQ(queued[1].px, 9.72f);
  EXPECT_FLOAT_EQ(queued[0].py, 0.82f);
  EXPECT_EQ(queued[0].col, 0xFFFF0000u);
  EXPECT_EQ(queued[0].parent_slot, 3);
  EXPECT_EQ(queued[0].type, 1);
  // A glow of type 0 shows from alpha 0xF0 down for 15 frames; types 1 and
  // 2 fade in 7 and 3.
  struct Case {
    std::int32_t type, frames;
  };
  for (const Case c : {Case{0, 15}, Case{1, 7}, Case{2, 3}}) {
    EffectSprite glow = work(146, c.type);
    std::vector<std::uint32_t> alphas;
    // Only shown frames are collected, so the size of the list is the number of visible frames.
    // The alpha is the top byte of the vertex colour.
    for (int frame = 0; frame < 30 && glow.flg; ++frame)
      if (step(gkEff146, glow)) alphas.push_back(glow.vtx[0].colour >> 24);
    ASSERT_EQ(alphas.size(), std::size_t(c.frames)) << c.type;
    if (c.type == 0) EXPECT_EQ(alphas.front(), 0xF0u);
    EXPECT_EQ(glow.tex_id, 4);
  }
  // Without its node's matrix the source reports and queues nothing.
  take_effect_outbox();
  EffectSprite lost = work(145, 0);
  step(gkEff145, lost);
  EXPECT_TRUE(effect_outbox().requests.empty());
  // The count is exact because the outbox was emptied just before; anything reported earlier would
  // be counted too.
  EXPECT_EQ(effect_outbox().diagnostics.size(), 1u);
}

TEST_F(LinkedGlows, TheRedGlowDropsToTheGroundAndComesBack) {
  CollisionWallSet ground;
  bind_effect_ground_provider(&ground, {}, {}, this);
  EffectSprite w = work(148, 0);
  w.py = 5;
  w.bsx = w.bsy = w.bsz = 10;
  EXPECT_FALSE(step(gkEff148, w));  // following: not shown
  EXPECT_FLOAT_EQ(w.sx, 1.0f);
  EXPECT_FLOAT_EQ(w.bpy, -1000.0f);  // an empty room's ground
  // The ground found in the empty room is replaced by 0, which leaves a short drop.
  w.bpy = 0;
  // The rest height is read after the following step, since that is the height the glow has to
  // return to.
  const float rest = w.py, ground_y = w.bpy;
  // Mode 1 starts the drop. The routine itself moves on to 2 at the ground, and one more step
  // brings it back to 0.
  w.mode1 = 1;
  int frames = 0;
  // The limit stops the loop if the glow never lands; the mode check after it then fails.
  while (w.mode1 == 1 && frames < 200) {
    EXPECT_TRUE(step(gkEff148, w));
    ++frames;
  }
  EXPECT_EQ(w.mode1, 2);
  EXPECT_FLOAT_EQ(w.py, ground_y);
  EXPECT_FALSE(step(gkEff148, w));  // back at rest, following again
  EXPECT_EQ(w.mode1, 0);
  EXPECT_FLOAT_EQ(w.py, rest);
}

TEST_F(LinkedGlows, TheFireKeeperHoldsItsExtraWork) {
  // The first hook hands out slot 9, which the keeper has to store beside its extra work.
  bind_extra_effect_work_hooks([] { return 9; }, [](std::int32_t) {}, this);
  EffectSprite w = work(262, 0);
  EXPECT_TRUE(step(gkEff_E12_FireManager, w) || w.special_draw);
  ASSERT_TRUE(w.exp0_work != nullptr);
  EXPECT_EQ(w.exp0_slot, 9);
  EXPECT_EQ(w.tex_id, 80);
  w.ct0 = 4;
  step(gkEff_E12_FireManager, w);
  // From 4 the counter goes to 0 and not to 5.
  EXPECT_EQ(w.ct0, 0);
  EXPECT_EQ(w.special_draw, 1);
}

TEST_F(LinkedGlows, ThePoisonHitWaitsForItsCooldownAndSparesThePlayerItsOwnerHolds) {
  struct Case {
    const char* name;
    std::uint8_t countdown;
    std::uint16_t owner_id;
    std::uint8_t ctl;
    bool hit;
  };
  const Case cases[] = {
      {"a free player in the cloud", 0, 15, 0, true},
      {"the cooldown runs", 3, 15, 0, false},
      {"the owner holds the player", 0, 15, 1, false},
      {"an owner of another family", 0, 12, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORVEK_ENEMY_PLAYER player{};
    player.hp = 100;
    int writes = 0;
    EffectCallbacks cb;
    // The routine works on a copy of the player, so a hit reaches the test's player only through
    // write_player, which also counts the writes.
    cb.read_player = [&](ORVEK_ENEMY_PLAYER& p) { return p = player, true; };
    cb.write_player = [&](const ORVEK_ENEMY_PLAYER& p) { player = p, ++writes; };
    cb.player_joint_matrix = [](unsigned, float* m) {
      // In a 4 x 4 matrix the indices divisible by 5 are the diagonal, so this is a unit matrix.
      // Element 13 is its y translation.
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[13] = 11.0f;  // node 5 one above the cloud
      return true;
    };
    bind_effect_callbacks(std::move(cb), this);
    ORVEK_EN15 record{};
    record.ctl = c.ctl;
    ORVEK_ENEMY_WORK owner{};
    owner.id = c.owner_id;
    // The routine reaches the record through two pointers, from the cloud to its owner and from
    // the owner to the record. All three are locals of this case.
    owner.exp0 = &record;
    orvek_en15_reset_counters();
    // The counters are shared by all cases, so they are reset first; a reset after this line would
    // wipe out the countdown.
    orvek_en15_get_counters()[0] = c.countdown;
    EffectSprite cloud = work(397, 0);
    cloud.py = 10.0f;
    cloud.exp0 = &owner;
    gkEff_E15_Poison_hit(cloud);
    // A refused hit must not write the player at all, not even with unchanged values.
    EXPECT_EQ(writes, c.hit ? 1 : 0);
    EXPECT_EQ(player.hp, c.hit ? 97 : 100);
    EXPECT_EQ(record.poison_ct, c.hit ? 1 : 0);
    // A hit starts the cooldown at 20. Without one the counter keeps its value, 3 in the second
    // case, so this routine does not count it down.
    EXPECT_EQ(orvek_en15_get_counters()[0], c.hit ? 20 : c.countdown);
    if (c.owner_id != 15)
      EXPECT_TRUE(take_effect_outbox().diagnostics.contains("gkEff_E15_Poison: op->exp0 ohne Skarnel-Werk"));
    // The callbacks refer to this case's player and write count, so they are unbound before those
    // go out of scope.
    unbind_effect_hooks_of(this);
  }
  // Clears the shared counters, so the 20 or 3 of a case does not block a hit in a later test.
  orvek_en15_reset_counters();
}

}  // namespace
