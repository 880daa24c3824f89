// Effect 013, the projectile, and 268, its burst, frame by frame against a
// projectile hook set and a wall list of the test's own: walls that take it
// or refuse it, the explosive one that never sticks, the stop bit, the water
// only for the explosive one in a room with water, the homing target that
// is dropped for good, and the homing against a float32 Python replica.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/enemy_work.h"
#include "fixtures/run_program.h"
#include "player/combat_records.h"
#include "world/collision_wall.h"

namespace {

using namespace orvek;

// A box wall across the projectile's way, z 20 to 21.
CollisionWall projectile_test_wall() {
  CollisionWall c;
  c.flags = kWallActive;
  c.shape = kWallBox;
  c.x = -50, c.y = 0, c.z = 20;
  c.width = 100, c.height = 10, c.depth = 1;
  return c;
}

class ProjectileEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    // No hooks or walls that another test left bound.
    bind_eff130_hook(ProjectileHooks{}, this);
    bind_effect_wall_set(nullptr, 0, this);
    take_effect_outbox();
    target = ORVEK_ENEMY_WORK{};
    target.id = 7;
    target.flg = 0x21;
    set_target(0, 5, 60);
  }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }

  void set_target(float x, float y, float z) {
    target.cap_p0[0] = target.cap_p1[0] = x;
    target.cap_p0[1] = y - 1, target.cap_p1[1] = y + 1;
    target.cap_p0[2] = target.cap_p1[2] = z;
  }

  // Every hook bound: the wall list above when `with_wall`, whose sweep
  // answers hit point z 19.5 and wall 4; the attribute test answers
  // `wall_takes`; the gun test hits enemy 3 from its `gun_frame`-th call;
  // the near-enemy search finds the target (index 3) when `homing`; the
  // water surface lies at y = `water_y`.
  void bind(bool with_wall, bool wall_takes = true, int gun_frame = 0, bool homing = false, float water_y = -1e9f) {
    if (with_wall) {
      walls = {projectile_test_wall()};
      bind_effect_wall_set(&walls, 10.0f, this);
    }
    ProjectileHooks h;
    h.sweep_walls_index = [this](NJS_VECTOR from, NJS_VECTOR, unsigned flags, NJS_VECTOR& hit, int& wall) {
      EXPECT_EQ(flags, 0x400u);
      ++wall_sweeps;
      hit = {from.x, from.y, 19.5f};
      wall = 4;
      return true;
    };
    h.check_wall_attr_b89 = [this, wall_takes](int wall) {
      EXPECT_EQ(wall, 4);
      return wall_takes && !wall_gone ? 1 : 0;
    };
    h.check_gun_atari = [this, gun_frame](ORVEK_FLY_SHOT& shot) {
      ++gun_calls;
      gun_damage.push_back(shot.wpn_no);
      if (gun_frame == 0 || gun_calls < gun_frame) return 0;
      shot.start[0] = 0.25f, shot.start[1] = 0.5f, shot.start[2] = 0.75f;
      shot.flags = 2;  // the part
      shot.wpn_no = 3;
      return 1;
    };
    h.search_near_enemy = [homing](NJS_VECTOR, int, int&, float&, int& index) {
      if (!homing) return false;
      index = 3;
      return true;
    };
    h.enemy_work = [this](int n) { return n == 3 ? &target : nullptr; };
    h.mark_enemy_hit = [this](int n) { marked.push_back(n); };
    h.check_l2_water = [water_y](NJS_VECTOR from, NJS_VECTOR to, NJS_VECTOR& hit) {
      if (!(from.y > water_y && to.y <= water_y)) return false;
      hit = {to.x, water_y, to.z};
      return true;
    };
    h.set_water_splash4 = [](NJS_VECTOR, int, int, float, float, float) {};
    h.player_weapon_se = [this](NJS_VECTOR, int sound, int) { sounds.push_back(sound); };
    h.set_player_status = [](unsigned) {};
    h.check_fly_atari = [this](const ORVEK_FLY_SHOT&, int n) {
      blasts.push_back(n);
      return -1;
    };
    bind_eff130_hook(std::move(h), this);
  }

  static EffectSprite projectile(std::int32_t variant, NJS_VECTOR speed = {0, 0, 3}) {
    EffectSprite w;
    w.id = 13;
    w.flg = 1;
    w.mdlver = variant;
    w.px = 0, w.py = 5, w.pz = 0;
    w.lox = speed.x, w.loy = speed.y, w.loz = speed.z;
    return w;
  }

  void step(EffectSprite& w) {
    std::uint8_t shown = 0;
    gkEff013(w, view, shown);
  }

  // The burst requests (effect 19) queued since the last call, by type.
  static std::vector<int> bursts() {
    std::vector<int> out;
    for (const EF& r : take_effect_outbox().requests)
      if (r.id == 19) out.push_back(r.type);
    return out;
  }

  PlayerView view;
  ORVEK_ENEMY_WORK target{};
  std::vector<CollisionWall> walls;
  bool wall_gone = false;
  int wall_sweeps = 0;
  int gun_calls = 0;
  std::vector<int> gun_damage;
  std::vector<int> sounds;
  std::vector<int> marked;
  std::vector<int> blasts;
};

TEST_F(ProjectileEffect, APlainProjectileVanishesSilentlyAtAWallThatRefusesIt) {
  bind(true, false);
  EffectSprite w = projectile(0);
  for (int frame = 0; frame < 10 && w.flg; ++frame) step(w);
  EXPECT_EQ(w.flg, 0u);
  EXPECT_GE(w.pz, 18.0f);  // where it first touches the wall
  EXPECT_LE(w.pz, 21.0f);
  EXPECT_EQ(w.hit_wall, 4);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(w.disp, 0);
}

TEST_F(ProjectileEffect, APlainProjectileSticksInAWallThatTakesItUntilTheWallLetsGo) {
  bind(true, true);
  EffectSprite w = projectile(0);
  while (w.flg && w.mode0 != 2) step(w);
  EXPECT_FLOAT_EQ(w.pz, 19.5f);
  EXPECT_EQ(sounds, std::vector<int>{270});
  EXPECT_EQ(w.disp, 1);
  for (int frame = 0; frame < 120; ++frame) {
    step(w);
    ASSERT_NE(w.flg, 0u) << frame;
  }
  step(w);  // the 121st stuck frame
  EXPECT_EQ(w.flg, 0u);
  // A wall that stops taking it lets it go at once.
  EffectSprite again = projectile(0);
  while (again.flg && again.mode0 != 2) step(again);
  wall_gone = true;
  step(again);
  EXPECT_EQ(again.flg, 0u);
}

TEST_F(ProjectileEffect, AnExplosiveProjectileNeverSticksAndAlwaysBurstsThreeTimes) {
  struct Case {
    const char* name;
    bool wall;
    int gun_frame;
    std::uint32_t st_flg;
    NJS_VECTOR speed;
  };
  const Case cases[] = {{"wall", true, 0, 0, {0, 0, 3}},
                        {"enemy", false, 2, 0, {0, 0, 3}},
                        {"water", false, 0, 0x40, {0, -1, 3}}};
  for (const Case& c : cases) {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
    sounds.clear();
    marked.clear();
    blasts.clear();
    gun_calls = 0;
    bind(c.wall, true, c.gun_frame, false, 2.5f);
    view.st_flg = c.st_flg;
    EffectSprite w = projectile(1, c.speed);
    while (w.flg && w.mode0 != 3) step(w);
    ASSERT_EQ(w.mode0, 3) << c.name;
    EXPECT_EQ(sounds, std::vector<int>{281}) << c.name;
    EXPECT_EQ(w.disp, 0) << c.name;
    take_effect_outbox();
    std::vector<std::vector<int>> frames;
    while (w.flg) {
      step(w);
      frames.push_back(bursts());
    }
    // Two bursts at once, the third on the third frame after, then the end.
    const std::vector<std::vector<int>> expected = {{0, 2}, {}, {}, {1}, {}};
    EXPECT_EQ(frames, expected) << c.name;
    EXPECT_EQ(blasts.size(), 1u) << c.name;
  }
  EXPECT_EQ(marked, std::vector<int>{});  // the last case hit no enemy
}

TEST_F(ProjectileEffect, AnEnemyHitLinksThePlainProjectileAndMarksForTheExplosiveOne) {
  bind(false, true, 2);
  EffectSprite plain = projectile(0);
  step(plain);
  step(plain);
  EXPECT_EQ(plain.mode0, 2);
  EXPECT_EQ(plain.flg & 0x80u, 0x80u);
  EXPECT_EQ(plain.lkwkp, &target);
  EXPECT_EQ(plain.lkono, 2);
  EXPECT_FLOAT_EQ(plain.loz, 0.75f);
  EXPECT_EQ(plain.ct2, 3);
  EXPECT_EQ(sounds, std::vector<int>{269});
  EXPECT_EQ(gun_damage.front(), 10);
  // Its enemy's slot cleared: it ends.
  target.id = 0;
  step(plain);
  EXPECT_EQ(plain.flg, 0u);
  EXPECT_TRUE(marked.empty());
}

TEST_F(ProjectileEffect, TheStopBitEndsFlightAndStuckButNotARunningBlast) {
  bind(true, true);
  view.cb_flg = 0x4;
  EffectSprite flying = projectile(0);
  step(flying);
  EXPECT_EQ(flying.flg, 0u);
  view.cb_flg = 0;
  EffectSprite stuck = projectile(0);
  while (stuck.flg && stuck.mode0 != 2) step(stuck);
  view.cb_flg = 0x4;
  step(stuck);
  EXPECT_EQ(stuck.flg, 0u);
  view.cb_flg = 0;
  EffectSprite bursting = projectile(1);
  while (bursting.flg && bursting.mode0 != 3) step(bursting);
  view.cb_flg = 0x4;
  take_effect_outbox();
  std::vector<int> all;
  for (int frame = 0; frame < 10 && bursting.flg; ++frame) {
    step(bursting);
    for (int t : bursts()) all.push_back(t);
  }
  EXPECT_EQ(all, (std::vector<int>{0, 2, 1}));
}

TEST_F(ProjectileEffect, OnlyTheExplosiveProjectileMeetsTheWaterAndOnlyInARoomWithWater) {
  bind(false, true, 0, false, 2.5f);
  struct Case {
    std::int32_t variant;
    std::uint32_t st_flg;
    bool bursts;
  };
  for (const Case c : {Case{0, 0x40, false}, Case{1, 0, false}, Case{1, 0x40, true}}) {
    view.st_flg = c.st_flg;
    EffectSprite w = projectile(c.variant, {0, -1, 3});
    for (int frame = 0; frame < 6 && w.flg && w.mode0 != 3; ++frame) step(w);
    EXPECT_EQ(w.mode0 == 3, c.bursts) << c.variant << " " << c.st_flg;
  }
}

TEST_F(ProjectileEffect, ATargetThatTurnsAwayIsDroppedForGood) {
  bind(false, true, 0, true);
  EffectSprite w = projectile(0);
  step(w);
  EXPECT_EQ(w.ct1, 3);
  // Behind the projectile now: dropped, and not taken up again ahead.
  set_target(0, 5, -60);
  step(w);
  EXPECT_EQ(w.ct1, -1);
  const float vz = w.vz;
  set_target(0, 5, 80);
  for (int frame = 0; frame < 5; ++frame) step(w);
  EXPECT_EQ(w.ct1, -1);
  EXPECT_FLOAT_EQ(w.vz, vz);
  // A target whose flags lose 0x20 is dropped too.
  EffectSprite other = projectile(0);
  set_target(0, 5, 60);
  step(other);
  target.flg = 0x01;
  step(other);
  EXPECT_EQ(other.ct1, -1);
}

// The homing over 100 frames toward a target that moves sideways, frame by
// frame against the float32 replica of tests/effects/projectile_homing.py.
TEST_F(ProjectileEffect, HomingFollowsTheFloat32Replica) {
  bind(false, true, 0, true);
  EffectSprite w = projectile(0, {1, 0, 2});
  std::ostringstream got;
  for (int frame = 0; frame < 100 && w.flg; ++frame) {
    set_target(-40.0f + 0.7f * float(frame), 5.0f + 0.05f * float(frame), 90.0f);
    step(w);
    char line[160];
    std::snprintf(line, sizeof line, "%d %.6g %.6g %.6g %d %d %d\n", frame, w.px, w.py, w.pz, w.ax, w.ay, w.ct1);
    got << line;
  }
  const fixtures::ProgramResult replica = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/projectile_homing.py"});
  ASSERT_EQ(replica.status, 0) << replica.err;
  EXPECT_EQ(got.str(), replica.out);
}

TEST_F(ProjectileEffect, TheBurstOnItsOwnQueuesThreeBurstsAndEnds) {
  view.view_dir[1] = 1;
  EffectSprite w;
  w.id = 268;
  w.flg = 1;
  w.py = 2;
  std::vector<std::vector<int>> frames;
  std::uint8_t shown = 0;
  while (w.flg) {
    gkEff268(w, view, shown);
    frames.push_back(bursts());
  }
  EXPECT_EQ(frames, (std::vector<std::vector<int>>{{0, 2}, {}, {}, {1}}));
  EXPECT_EQ(shown, 0);
}

}  // namespace
