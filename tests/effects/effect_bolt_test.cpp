// Effect 130, the bolt, frame by frame against a projectile hook set of the
// test's own: its life and impact, a wall in its way, the burning kind's
// effect flag, the water only in a room with water, the debris after an
// enemy hit, the reports of unbound hooks, the weapon row outside the table
// and the kind without an impact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "effects/effect_bolt.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "player/combat_records.h"
#include "player/weapon_tables.h"

namespace {

using namespace orvek;

// What the test's hook set saw.
struct BoltHookLog {
  std::vector<ORVEK_FLY_SHOT> fly;
  std::vector<int> fly_enemy;
  std::vector<int> marked;
  std::vector<int> sounds;
  std::vector<unsigned> cleared;
  std::vector<unsigned> player_marks;
  int water_tests = 0;
  int splashes = 0;
  int bow_damage = 0;
};

class BoltEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    bind_eff130_hook(ProjectileHooks{}, this);  // none that another test left bound
    take_effect_outbox();
  }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }

  // Binds every hook: no wall unless `wall_z` is crossed (then value
  // `wall_value`), the fly test hits enemy `enemy` from flight frame
  // `enemy_frame` on, the water surface at y = `water_y`.
  void bind(float wall_z = 1e9f, int wall_value = 3, int enemy = -1, int enemy_frame = 0, float water_y = -1e9f) {
    ProjectileHooks h;
    h.check_l2_wall = [wall_z, wall_value](NJS_VECTOR start, NJS_VECTOR offset, unsigned flags, NJS_VECTOR& hit,
                                           int& shape) {
      EXPECT_EQ(flags, 0x400u);
      if (!(start.z < wall_z && start.z + offset.z >= wall_z)) return false;
      const float t = (wall_z - start.z) / offset.z;
      hit = {start.x + t * offset.x, start.y + t * offset.y, wall_z};
      shape = wall_value;
      return true;
    };
    h.check_fly_atari = [this, enemy, enemy_frame](const ORVEK_FLY_SHOT& shot, int n) {
      log.fly.push_back(shot);
      log.fly_enemy.push_back(n);
      return n < 0 && static_cast<int>(log.fly.size()) >= enemy_frame && enemy >= 0 ? enemy : -1;
    };
    h.set_bow_damage = [this] { ++log.bow_damage; };
    h.mark_enemy_hit = [this](int n) { log.marked.push_back(n); };
    h.check_l2_water = [this, water_y](NJS_VECTOR from, NJS_VECTOR to, NJS_VECTOR& hit) {
      ++log.water_tests;
      if (!(from.y > water_y && to.y <= water_y)) return false;
      hit = {to.x, water_y, to.z};
      return true;
    };
    h.set_water_splash4 = [this](NJS_VECTOR, int, int count, float, float, float) {
      EXPECT_EQ(count, 1);
      ++log.splashes;
    };
    h.player_weapon_se = [this](NJS_VECTOR, int sound, int variant) {
      EXPECT_EQ(variant, 1);
      log.sounds.push_back(sound);
    };
    h.set_player_status = [this](unsigned mask) { log.player_marks.push_back(mask); };
    h.clear_effect_flags = [this](unsigned mask) { log.cleared.push_back(mask); };
    bind_eff130_hook(std::move(h), this);
  }

  static EffectSprite bolt(std::int32_t kind, NJS_VECTOR speed = {0, 0, 1}) {
    EffectSprite w;
    w.id = 130;
    w.type = kind;
    w.flg = 1;
    w.px = 10, w.py = 5, w.pz = 0;
    w.lox = speed.x, w.loy = speed.y, w.loz = speed.z;
    return w;
  }

  // One frame as the effect update runs it: the previous position first.
  std::uint8_t step(EffectSprite& w) {
    w.opx = w.px, w.opy = w.py, w.opz = w.pz;
    std::uint8_t shown = 0;
    gkEff130(w, view, shown);
    return shown;
  }

  // The requests queued since the last call, as "id/type".
  static std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const EF& r : take_effect_outbox().requests) out.push_back(std::to_string(r.id) + "/" + std::to_string(r.type));
    return out;
  }

  static bool reported(const EffectOutbox& box, const std::string& text) { return box.diagnostics.contains(text); }

  PlayerView view;
  BoltHookLog log;
};

TEST_F(BoltEffect, AKindZeroBoltThatHitsNothingExplodesWhereItsLifeEnds) {
  bind();
  view.view_dir[2] = -1;
  EffectSprite w = bolt(0);
  // Fourteen frames of flight, each shown with its trail (effect 2 type 7)
  // and a fly test along twice the step; the fifteenth ends the life.
  for (int frame = 1; frame <= 14; ++frame) {
    ASSERT_EQ(step(w), 1) << frame;
    EXPECT_EQ(requests(), std::vector<std::string>{"2/7"}) << frame;
  }
  EXPECT_EQ(w.tex_id, 3);
  EXPECT_EQ(log.fly.size(), 14u);
  EXPECT_FLOAT_EQ(log.fly[0].dir[2], 2.0f);
  EXPECT_EQ(log.fly[0].wpn_no, 14);
  EXPECT_FLOAT_EQ(log.fly[0].hit_rad, WpnTab[14].hit_rad);
  EXPECT_EQ(step(w), 0);
  EXPECT_EQ(w.mode0, 2);
  EXPECT_FLOAT_EQ(w.pz, 15.0f);
  EXPECT_FLOAT_EQ(w.px, 10.0f);
  EXPECT_TRUE(requests().empty());
  // The impact: sound 266, a blast 2 units up with four times the row's
  // reach, the bursts 19/0 and 19/2, the late 19/1 two frames later, then
  // the end; the player's stflg 0x100 every impact frame.
  step(w);
  EXPECT_EQ(log.sounds, std::vector<int>{266});
  ASSERT_EQ(log.fly.size(), 15u);
  EXPECT_FLOAT_EQ(log.fly[14].start[1], w.py + 2.0f);
  EXPECT_FLOAT_EQ(log.fly[14].hit_rad, WpnTab[14].hit_rad * 4.0f);
  EXPECT_FLOAT_EQ(log.fly[14].range, WpnTab[14].range);
  EXPECT_EQ(log.fly_enemy[14], -1);
  EXPECT_EQ(requests(), (std::vector<std::string>{"19/0", "19/2"}));
  std::vector<std::string> later;
  for (int frame = 0; frame < 3 && w.flg; ++frame) {
    step(w);
    for (const std::string& r : requests()) later.push_back(r);
  }
  EXPECT_EQ(later, std::vector<std::string>{"19/1"});
  step(w);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_EQ(log.player_marks, std::vector<unsigned>(5, 0x100u));
}

TEST_F(BoltEffect, AWallStopsTheBoltThreeUnitsShortOfItsHitPoint) {
  bind(3.5f, 7);
  EffectSprite w = bolt(6, {0, 0, 1});  // no gravity on the flare
  EXPECT_EQ(step(w), 1);  // z 1
  EXPECT_EQ(step(w), 1);  // z 2
  EXPECT_EQ(step(w), 1);  // z 3
  EXPECT_EQ(step(w), 0);  // z 4 crosses the wall at 3.5
  EXPECT_EQ(w.mode0, 2);
  EXPECT_EQ(w.ct1, 7);
  EXPECT_NEAR(w.pz, 0.5f, 1e-5);
  EXPECT_EQ(w.ct3, 100 - 3);  // the frame of the hit does not count down
}

TEST_F(BoltEffect, TheBurningKindClearsTheEffectFlagWheneverItStops) {
  struct Case {
    const char* name;
    float wall_z;
    std::uint32_t cb_flg;
    int frames;
  };
  for (const Case& c : {Case{"life", 1e9f, 0, 100}, Case{"wall", 2.5f, 0, 3}, Case{"stop bit", 1e9f, 0x4, 1}}) {
    take_effect_outbox();
    log = {};
    unbind_effect_hooks_of(this);
    bind(c.wall_z);
    view.cb_flg = c.cb_flg;
    EffectSprite w = bolt(4);
    for (int frame = 0; frame < c.frames; ++frame) step(w);
    EXPECT_EQ(log.cleared, std::vector<unsigned>{0x2u}) << c.name;
    // Without a wall it ends where it stops: no explosion.
    if (c.wall_z > 1e8f) {
      EXPECT_EQ(w.flg, 0u) << c.name;
      EXPECT_TRUE(log.sounds.empty()) << c.name;
    }
  }
  // Its trail: 132/0 and two 132/1 a frame, on the burning texture rows.
  take_effect_outbox();
  unbind_effect_hooks_of(this);
  bind();
  view.cb_flg = 0;
  EffectSprite w = bolt(4);
  step(w);
  EXPECT_EQ(requests(), (std::vector<std::string>{"132/0", "132/1", "132/1"}));
  EXPECT_EQ(w.tex_id, 10);
  EXPECT_EQ(w.ani_ct, 2);
}

TEST_F(BoltEffect, WaterIsTestedOnlyInARoomWithWater) {
  bind(1e9f, 3, -1, 0, 3.0f);
  EffectSprite dry = bolt(0, {0, -1, 1});
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(step(dry), 1) << frame;
  EXPECT_EQ(log.water_tests, 0);
  EXPECT_LT(dry.py, 3.0f);  // on below the surface
  take_effect_outbox();

  view.st_flg = 0x40;
  EffectSprite wet = bolt(0, {0, -1, 1});
  step(wet);  // y 4
  EXPECT_EQ(wet.mode0, 1);
  requests();
  EXPECT_EQ(step(wet), 0);  // y 2.98: into the water
  EXPECT_EQ(wet.mode0, 2);
  EXPECT_EQ(wet.flg2 & 0x100000u, 0x100000u);
  EXPECT_EQ(log.splashes, 1);
  const EffectOutbox box = take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 3u);  // the trail, then 108 and 15
  EXPECT_EQ(box.requests[1].id, 108);
  EXPECT_EQ(box.requests[1].lkono, 12);
  EXPECT_EQ(box.requests[2].id, 15);
  EXPECT_EQ(box.requests[2].type, 2);
  EXPECT_EQ(box.requests[2].flg, 1u);
  EXPECT_FLOAT_EQ(box.requests[2].py, 2.0f);
}

TEST_F(BoltEffect, AKindTwoBoltThatHitAnEnemyThrowsTwentyPiecesAndEnds) {
  bind(1e9f, 3, 5, 2);
  EffectSprite w = bolt(2, {0, 0, 2});
  EXPECT_EQ(step(w), 1);
  EXPECT_EQ(step(w), 0);  // the enemy
  EXPECT_EQ(w.ct2, 5);
  EXPECT_EQ(log.marked, std::vector<int>{5});
  EXPECT_EQ(w.mode0, 2);
  take_effect_outbox();
  step(w);
  EXPECT_EQ(log.sounds, std::vector<int>{267});
  EXPECT_EQ(log.fly_enemy.back(), 5);  // the blast names the enemy hit
  const EffectOutbox box = take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 20u);
  for (std::size_t k = 0; k < 20; ++k) {
    const EF& r = box.requests[k];
    EXPECT_EQ(r.id, 18);
    EXPECT_EQ(r.type, 10);
    EXPECT_EQ(r.flr_no, static_cast<std::int32_t>(k & 7));
    EXPECT_EQ(r.mdlver, static_cast<std::int32_t>(k & 3));
    EXPECT_FLOAT_EQ(r.py, w.py - 2.5f);
    // No wall: random sideways speeds in [-0.5, 0.5).
    EXPECT_GE(r.lox, -0.5f);
    EXPECT_LT(r.lox, 0.5f);
    EXPECT_GE(r.loz, -0.5f);
    EXPECT_LT(r.loz, 0.5f);
  }
  EXPECT_EQ(w.mode1, 2);
  EXPECT_FLOAT_EQ(w.fparam, 1.0f);
  step(w);  // the slide is only for a wall of value 7
  EXPECT_EQ(w.flg, 0u);
}

TEST_F(BoltEffect, UnboundHooksAreReportedAndReadAsAMiss) {
  EffectSprite w = bolt(0);
  for (int frame = 0; frame < 15; ++frame) step(w);
  EXPECT_EQ(w.mode0, 2);  // flew its whole life
  EffectOutbox flight = take_effect_outbox();
  EXPECT_TRUE(reported(flight, "gkCheckL2Wall (pwksub:718) ohne Wandsatz (gkEff130)"));
  EXPECT_TRUE(reported(flight, "gkCheckFlyAtari (weapon:1148) ohne Gegnerbesitzer"));
  step(w);
  EffectOutbox impact = take_effect_outbox();
  EXPECT_TRUE(reported(impact, "CallPlayerWeaponSeEx ohne Stimmenbesitzer (gkEff130)"));
  EXPECT_TRUE(reported(impact, "plp->stflg |= 0x100 ohne Spielerbesitzer (gkEff130)"));
  EXPECT_EQ(impact.requests.size(), 2u);  // the bursts still come
  view.cb_flg = 0x4;
  EffectSprite stopped = bolt(4);
  step(stopped);
  EXPECT_EQ(stopped.flg, 0u);
  EXPECT_TRUE(reported(take_effect_outbox(), "sys->ef_flg &= ~0x2 ohne Besitzer (gkEff130)"));
  view.cb_flg = 0;
  view.st_flg = 0x40;
  EffectSprite wet = bolt(0);
  step(wet);
  EXPECT_TRUE(reported(take_effect_outbox(), "gkCheckL2Water (hitchk:5561) ohne Wasserbesitzer (gkEff130)"));
}

TEST_F(BoltEffect, AWeaponRowOutsideTheTableIsReported) {
  EXPECT_EQ(gkEff130_weapon_row(22), &WpnTab[22]);
  EXPECT_EQ(gkEff130_weapon_row(23), nullptr);
  EXPECT_EQ(gkEff130_weapon_row(-1), nullptr);
  EXPECT_TRUE(reported(take_effect_outbox(), "gkEff130: WpnTab[type + 14] ausserhalb WpnTab[23]"));
}

// A kind-5 bolt, or one of a kind past the table's, has no life and no
// impact of its own: it reaches its impact in its first frame and ends in
// the next instead of marking the player for ever.
TEST_F(BoltEffect, AKindWithoutAnImpactEndsInItsFirstImpactFrame) {
  for (const std::int32_t kind : {5, 7, 9}) {
    log = {};
    unbind_effect_hooks_of(this);
    bind();
    EffectSprite w = bolt(kind);
    step(w);
    EXPECT_EQ(w.mode0, 2) << kind;
    step(w);
    EXPECT_EQ(w.flg, 0u) << kind;
    EXPECT_EQ(log.player_marks, std::vector<unsigned>{0x100u}) << kind;
  }
}

TEST_F(BoltEffect, TheBurningRowsFollowTheLifesParity) {
  EffectSprite w = bolt(4);
  for (const auto& [ct3, a, b] : {std::tuple{4, 0.125f, 0.25f}, std::tuple{5, 0.0f, 0.125f}}) {
    w.ct3 = ct3;
    gkEff130_set_uv(w);
    const float us[4] = {0.875f, 1.0f, 0.875f, 1.0f}, vs[4] = {a, a, b, b};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(w.vtx[i].u, us[i]) << ct3 << " " << i;
      EXPECT_FLOAT_EQ(w.vtx[i].v, vs[i]) << ct3 << " " << i;
    }
  }
}

}  // namespace
