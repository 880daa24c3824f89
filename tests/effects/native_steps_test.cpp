// The natively run effect steps on their own: the muzzle flash's cells and
// view conditions, the UV scroll of a turning model, the flash animation's
// error, the spark streaks' floor bounce, the shell casing's wall contacts,
// the blood burst's script, the search light and laser sight, and the
// explosion and water-splash spawners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <stdexcept>
#include <vector>

#include "effects/effect_explosions.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_request.h"
#include "effects/effect_water_splash.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"
#include "assets/matrix.h"
#include "fixtures/run_program.h"
#include "world/wall_set.h"
#include "effect_routine_test.h"

namespace {

using namespace orvek;

class NativeSteps : public effecttest::EffectRoutineTest {
 protected:
  static CollisionWall wall(std::uint32_t shape, float x, float y, float z, float width, float height, float depth) {
    CollisionWall c;
    c.flags = kWallActive;
    c.shape = shape;
    c.x = x, c.y = y, c.z = z;
    c.width = width, c.height = height, c.depth = depth;
    return c;
  }
};

TEST_F(NativeSteps, TheMuzzleFlashWalksItsCellsAndHoldsWhileHidden) {
  PlayerView view;
  view.world_flg = 1;
  view.pl_word2 = 0x1000000;
  // Types 1 to 3: eight cells of 1/16 along row 0.8125, the ninth frame at
  // cell 0 again.
  EffectSprite small = work(9, 2);
  std::uint8_t shown = 0;
  for (int frame = 0; frame < 9; ++frame) {
    gkEff009(small, view, shown);
    ASSERT_EQ(shown, 1) << frame;
    EXPECT_FLOAT_EQ(small.vtx[0].u, 0.0625f * float(frame % 8)) << frame;
    EXPECT_FLOAT_EQ(small.vtx[0].v, 0.8125f);
    EXPECT_FLOAT_EQ(small.vtx[3].u, 0.0625f * float(frame % 8 + 1)) << frame;
  }
  EXPECT_EQ(small.tex_id, 8);
  EXPECT_EQ(small.vtx[0].colour, 0xffe0e0e0u);
  // Type 2 with the player hidden (pl_word4 bit 0): alive, not shown, the
  // cursor held.
  view.pl_word4 = 1;
  const std::int32_t cursor = small.ct0;
  gkEff009(small, view, shown);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(small.flg, 0x4100001u);  // alive
  EXPECT_EQ(small.ct0, cursor);
  // Without the aiming bit it ends.
  view.pl_word2 = 0;
  gkEff009(small, view, shown);
  EXPECT_EQ(small.flg, 0u);
  // Other types: a 4 x 4 bank of quarter cells on texture 9.
  EffectSprite large = work(9, 0);
  for (int frame = 0; frame < 6; ++frame) gkEff009(large, view, shown);
  EXPECT_EQ(large.tex_id, 9);
  EXPECT_FLOAT_EQ(large.vtx[0].u, 0.25f);  // cell 5
  EXPECT_FLOAT_EQ(large.vtx[0].v, 0.25f);
  large.ct0 = 9;
  EXPECT_THROW(gkEff009(large, view, shown), std::runtime_error);
}

TEST_F(NativeSteps, TheUvScrollFollowsObjectElevensTurn) {
  int angle = 0;
  std::vector<int> scrolls;
  EffectCallbacks record;
  record.linked_object_angle = [&](void*, unsigned object, int& a) {
    EXPECT_EQ(object, 11u);
    a = angle;
    return true;
  };
  record.shift_object_uv = [&](void*, unsigned, int, int dv) {
    scrolls.push_back(dv);
    return true;
  };
  bind_effect_callbacks(std::move(record), this);
  int model = 0;
  EffectSprite w = work(120, 0);
  w.lkwkp = &model;
  PlayerView view;
  std::uint8_t shown = 0;
  gkEff120(w, view, shown);  // starts: a full turn of scroll
  EXPECT_EQ(w.ct1, 1024);
  gkEff120(w, view, shown);  // the first reading
  const struct {
    int turn, scroll;
  } cases[] = {{64, -2}, {-64, 2}, {31, 0}, {-1, 1}};
  for (const auto c : cases) {
    angle += c.turn;
    scrolls.clear();
    gkEff120(w, view, shown);
    EXPECT_EQ(w.ct0, c.scroll) << c.turn;
    ASSERT_FALSE(scrolls.empty());
  }
  EXPECT_EQ(shown, 0);
  EXPECT_NE(w.flg & 0x1000000u, 0u);  // never drawn
}

TEST_F(NativeSteps, AFlashOfAnUnknownTypeEndsAndThrows) {
  EffectSprite w = work(5, 3);
  std::uint8_t shown = 0;
  try {
    gkEff005(w, shown);
    ADD_FAILURE() << "type 3 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff005 type/ct0 outside its UV tables");
  }
  EXPECT_EQ(w.flg, 0u);
  // Type 1 plays its eleven rows and ends on the end row.
  EffectSprite played = work(5, 1);
  int frames = 0;
  for (; played.flg != 0 && frames < 20; ++frames) gkEff005(played, shown);
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(shown, 0);
}

TEST_F(NativeSteps, AStreakBelowTheFloorBouncesOntoIt) {
  EffectSprite w;
  ASSERT_TRUE(gkSetEffGunSpark(w, {0, 1, 0}, {0, -1, 0}, 0xffffffff, 0x00ffffff, 3));
  EffectSpark308& r = *w.spark308;
  r.floor = 0.5f;
  r.params.gravity = 0;
  r.params.damping = 1;
  ASSERT_TRUE(gkEff308(w));  // seeds and flies one step
  // Every streak heads down at about 1 a frame: from y 1 each is below 0.5
  // now, set onto it with its vertical speed turned and halved.
  for (std::int32_t i = 0; i < r.params.vtx_num; ++i) {
    if (r.velocity[i].y == 0) continue;
    EXPECT_FLOAT_EQ(r.position[i].y, 0.5f) << i;
    EXPECT_GT(r.velocity[i].y, 0.0f) << i;
  }
  ASSERT_FALSE(w.lines.empty());
  EXPECT_EQ(w.lines[0].resolve_blend, 1);
  EXPECT_EQ(w.next_blend_src, -1);
}

TEST_F(NativeSteps, ACasingOfTypeOneEndsAtItsThirdWallContact) {
  // A floor slab whose top is y 0 and a wall ahead, written as the room's
  // collision records.
  const std::vector<CollisionWall> walls = {wall(kWallSlab, -50, 0, -50, 100, -10, 100),
                                            wall(kWallBox, -50, 0, -3, 100, 10, 1)};
  CollisionWallSet ground;
  ground.rebuild(walls, 10.0f, {});
  bind_effect_wall_set(&walls, 10.0f, this);
  bind_effect_ground_provider(&ground, {}, {}, this);
  struct Case {
    std::int32_t type;
    bool ends_at_third_contact;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    take_effect_outbox();
    EffectSprite w = work(0, c.type);
    w.flr_no = 99;
    w.py = 1.0f;
    PlayerView view;
    int frames = 0;
    std::size_t clicks = 0;
    while (w.flg != 0 && frames < 2000) {
      gkEff000(w, view);
      ++frames;
      clicks = effect_outbox().weapon_sounds.size();
      if (c.ends_at_third_contact) {
        ASSERT_LE(clicks, 2u);
      }
    }
    EXPECT_EQ(w.flg, 0u) << c.type;
    EXPECT_EQ(clicks, 2u) << c.type;  // the first two contacts click
    for (const EffectWeaponSound& s : effect_outbox().weapon_sounds) EXPECT_EQ(s.code, 262u);
    if (!c.ends_at_third_contact) {  // slid until its speed was used up
      EXPECT_LE(w.vz, 0.0f);
    }
    EXPECT_GE(w.py, 0.0f) << "rests on the floor";
  }
}

TEST_F(NativeSteps, TheBloodBurstPlaysItsScript) {
  struct Particle {
    std::int32_t kind;
    std::uint32_t colour;
  };
  std::vector<Particle> particles;
  bind_effect_blood_hook(
      [&](std::int32_t, std::uint32_t, std::uint32_t, NJS_VECTOR, NJS_VECTOR, std::uint32_t a, std::uint32_t,
          std::int32_t kind) {
        particles.push_back({kind, a});
        return 0;
      },
      this);
  BoneMatrix node;
  for (int k = 0; k < 16; k += 5) node.m[k] = 1;
  node.m[12] = 5;
  const PlayerView view;
  const auto burst = [&](std::int32_t type, std::int32_t mdlver) {
    EffectSprite w = work(297, type);
    w.mdlver = mdlver;
    w.link_kind = 1;
    w.vz = -2;
    w.node_mtx = &node;
    return w;
  };
  // Type 6: one particle and one splash, ended in its first frame.
  EffectSprite six = burst(6, 0);
  gkEff_E00_BloodBurst(six, view);
  EXPECT_EQ(six.flg, 0u);
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(particles[0].kind, 17);
  EXPECT_EQ(particles[0].colour, 0xff5f0000u);
  ASSERT_EQ(effect_outbox().requests.size(), 1u);
  const EF& splash = effect_outbox().requests[0];
  EXPECT_EQ(splash.id, 296);
  EXPECT_EQ(splash.type, 2);
  EXPECT_EQ(splash.px, 5.0f);
  EXPECT_EQ(splash.v_set, 1);
  EXPECT_FLOAT_EQ(splash.vz, -0.8f);  // speed x the normalised direction

  // Type 0: its second step five frames after the first.
  take_effect_outbox();
  particles.clear();
  EffectSprite zero = burst(0, 0);
  std::vector<std::size_t> queued;
  for (int frame = 0; frame < 7 && zero.flg; ++frame) {
    gkEff_E00_BloodBurst(zero, view);
    queued.push_back(effect_outbox().requests.size());
  }
  EXPECT_EQ(queued, (std::vector<std::size_t>{1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(zero.flg, 0u);

  // mdlver 4: the splashes still go out, the particles do not.
  take_effect_outbox();
  particles.clear();
  EffectSprite odd = burst(6, 4);
  gkEff_E00_BloodBurst(odd, view);
  EXPECT_TRUE(particles.empty());
  EXPECT_EQ(effect_outbox().requests.size(), 1u);
  EXPECT_TRUE(effect_outbox().diagnostics.contains("gkEff_E00_BloodBurst: BloodCol[mdlver] ausserhalb"));
}

TEST_F(NativeSteps, TheLaserSightEndsWithItsEnemy) {
  std::uint32_t enemy_flags = 1;
  EffectSprite w = work(270, 0);
  w.lkwkp = &enemy_flags;
  w.mode0 = 1;
  const PlayerView view;
  EXPECT_FALSE(gkEff_E16_LaserSightDraw(w, view));
  EXPECT_EQ(w.flg, 1u);
  enemy_flags = 0;
  EXPECT_FALSE(gkEff_E16_LaserSightDraw(w, view));
  EXPECT_EQ(w.flg, 0u);
}

TEST_F(NativeSteps, TheSearchLightSweepsOncePerTurnOfItsCounter) {
  bind_extra_effect_work_hooks([] { return 7; }, [](std::int32_t) {}, this);
  BoneMatrix lamp;
  for (int k = 0; k < 16; k += 5) lamp.m[k] = 1;
  bind_effect_node_matrix_hook(
      [&](std::uint32_t, std::uint32_t, std::uint32_t node, BoneMatrix& m) {
        EXPECT_EQ(node, 4u);
        m = lamp;
        return true;
      },
      this);
  int enemy = 0;
  EffectSprite w = work(261, 0);
  w.lkwkp = &enemy;
  PlayerView view;
  EXPECT_FALSE(gkEff_E11_SearchLightDraw(w, view));
  EXPECT_EQ(w.mode0, 255);
  ASSERT_TRUE(w.exp0_work);
  EXPECT_EQ(w.exp0_slot, 7);
  w.mode0 = 2;
  w.wk3 = 0x800;
  const std::int32_t start = w.ct1;
  std::vector<std::int32_t> sweeps;
  for (int frame = 0; frame < 43; ++frame) {
    w.parts.clear();
    w.lines.clear();
    ASSERT_TRUE(gkEff_E11_SearchLightDraw(w, view));
    sweeps.push_back((w.ct1 / 16) & 15);
  }
  EXPECT_EQ(w.ct1 - start, 43 * 6);  // 6 a frame unspotted: a turn of 256 in 256 / 6 frames
  EXPECT_EQ(w.parts.size(), 16u);
  EXPECT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(w.special_draw, 1);
  EXPECT_EQ(w.ax, 0x800);
}

// The rim of the cone is brighter where it turns towards the viewer: the
// colours of its sixteen rim points, for a tilted lamp seen from a turned
// camera, unspotted and spotted, against numpy's float32 working of the
// same rules (tests/effects/search_light_rim.py).
TEST_F(NativeSteps, TheSearchLightsRimBrightnessMatchesNumpy) {
  const struct {
    std::int32_t yaw, pitch;             // the lamp's turn
    std::int32_t cam_ax, cam_ay, cam_az;  // the camera's angles
    std::int32_t spotted;
  } cases[] = {{0x2000, 0x0C00, 0x0800, 0x3000, 0, 0},
               {0x6000, -0x1400, 0x0400, 0xA000, 0x0200, 0},
               {0xC000, 0x1800, 0x1000, 0x0000, 0, 1}};
  bind_extra_effect_work_hooks([] { return 3; }, [](std::int32_t) {}, this);
  for (const auto& c : cases) {
    BoneMatrix lamp;
    matrix_unit(lamp.m);
    matrix_translate(lamp.m, 10, 40, -20);
    matrix_rotate_y(lamp.m, c.yaw);
    matrix_rotate_x(lamp.m, c.pitch);
    bind_effect_node_matrix_hook(
        [&](std::uint32_t, std::uint32_t, std::uint32_t, BoneMatrix& m) {
          m = lamp;
          return true;
        },
        this);
    int enemy = 0;
    EffectSprite w = work(261, 0);
    w.lkwkp = &enemy;
    PlayerView view;
    view.aim_set = 1;
    view.aim_ax = c.cam_ax, view.aim_ay = c.cam_ay, view.aim_az = c.cam_az;
    EXPECT_FALSE(gkEff_E11_SearchLightDraw(w, view));
    w.mode0 = 2;
    w.wk3 = 0x1400;
    w.ct2 = c.spotted;
    ASSERT_TRUE(gkEff_E11_SearchLightDraw(w, view));
    ASSERT_EQ(w.parts.size(), 16u);

    std::vector<std::string> args{std::string(ORVEK_SOURCE_DIR) + "/tests/effects/search_light_rim.py"};
    char text[32];
    for (float v : lamp.m) {
      std::snprintf(text, sizeof text, "%.9g", v);
      args.emplace_back(text);
    }
    for (std::int32_t v : {c.cam_ax, c.cam_ay, c.cam_az, w.ct0, w.ax}) args.push_back(std::to_string(v));
    std::snprintf(text, sizeof text, "%.9g", w.sx);
    args.emplace_back(text);
    args.push_back(std::to_string(w.ct2));
    const fixtures::ProgramResult judge = fixtures::run_program("/usr/bin/python3", args);
    ASSERT_EQ(judge.status, 0) << judge.err;
    std::ostringstream rims;
    std::uint32_t brightest = 0, dimmest = 0xff;
    for (const CustomEffectPart& part : w.parts) {
      std::snprintf(text, sizeof text, "0x%08x\n", part.vtx[1].colour);
      rims << text;
      brightest = std::max(brightest, part.vtx[1].colour >> 24);
      dimmest = std::min(dimmest, part.vtx[1].colour >> 24);
    }
    EXPECT_EQ(rims.str(), judge.out) << "lamp " << c.yaw << "/" << c.pitch;
    EXPECT_GT(brightest, dimmest);  // the facing side stands out
  }
}

TEST_F(NativeSteps, ExplosionsQueueTheirEffectsAndTheFlash) {
  set_bomb_explosion_effect({1, 2, 3}, {0, 0, 1});
  const EffectOutbox& box = effect_outbox();
  EXPECT_EQ(box.sounds, std::vector<std::uint32_t>{534});
  ASSERT_EQ(box.flash_set, 1);
  EXPECT_EQ(box.flash.words[0], 3u);
  EXPECT_EQ(box.flash.position[1], 2.0f);
  EXPECT_EQ(box.flash.ramp[4], 200.0f);
  ASSERT_EQ(box.requests.size(), 4u);
  EXPECT_EQ(box.requests[0].id, 16);
  EXPECT_EQ(box.requests[0].lkono, 16);
  EXPECT_EQ(box.requests[1].id, 23);
  EXPECT_EQ(box.requests[1].pz, 3.0f - 4.0f);
  EXPECT_EQ(box.requests[1].sx, 6.0f);
  for (int k = 0; k < 2; ++k) {
    const EF& debris = box.requests[2 + static_cast<std::size_t>(k)];
    EXPECT_EQ(debris.id, 24);
    EXPECT_EQ(debris.flr_no, k);
    EXPECT_EQ(debris.sz, 0.0f);
    EXPECT_GE(debris.sx, 1.0f);
    EXPECT_LT(debris.sx, 2.0f);
    EXPECT_EQ(debris.lo_set, 1);
  }
  // The pair of effect 11 keeps the block's ax and turns only about y.
  take_effect_outbox();
  global_ef().ax = 0x123;
  std::vector<std::int32_t> turns;
  set_effect_011_pair({0, 0, 0}, 0x1000, 2, 1, 1, 1, [&](std::int32_t k, const NJS_VECTOR*) {
    turns.push_back(global_ef().ay);
    EXPECT_EQ(global_ef().ax, 0x123) << k;
    EXPECT_EQ(global_ef().type, 12);
  });
  EXPECT_EQ(turns, (std::vector<std::int32_t>{0x5000, 0x1000 - 0x4000}));
  EXPECT_THROW(set_effect_011_pair({0, 0, 0}, 0, 0, 1, 1, 1, SetEffectCallable{}), std::bad_function_call);
}

}  // namespace
