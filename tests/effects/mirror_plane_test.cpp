// Effect 112, the mirror plane: where it puts the mirror record and which
// way its normal faces for the work's angles, and when it switches the
// mirror off instead (another stage, draw_flg bit 1); and effect 21, the
// letterbox switch, with and without its command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "assets/matrix.h"
#include "effects/effect_mirror_state.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "world/player_view.h"

namespace {

using namespace orvek;

struct MirrorPlaneEffect : ::testing::Test {
  void SetUp() override {
    take_effect_outbox();
    effect_mirror_state().plane = {};
  }
  void TearDown() override {
    take_effect_outbox();
    effect_mirror_state().plane = {};
  }
};

EffectSprite mirror_work(float x, float y, float z, std::int32_t ax, std::int32_t ay, std::int32_t az) {
  EffectSprite op;
  op.id = 112;
  op.flg = 1;
  op.px = x, op.py = y, op.pz = z;
  op.ax = ax, op.ay = ay, op.az = az;
  return op;
}

TEST_F(MirrorPlaneEffect, PlacesThePlaneAndTurnsItsNormalByTheAngles) {
  struct Case {
    std::int32_t ax, ay, az;
    float nx, ny, nz;  // the normal: (0, 0, 1) at angles 0, turned
  };
  // A quarter turn about X or Y turns the normal onto the other axis (in the
  // matrix library's sense of a turn: +z goes to -y about X and to -x about
  // Y); a half turn about Y reverses it; a turn about Z alone leaves it.
  const Case cases[] = {{0, 0, 0, 0, 0, 1},      {0, 0x8000, 0, 0, 0, -1}, {0, 0, 0x2000, 0, 0, 1},
                        {0x4000, 0, 0, 0, -1, 0}, {0, 0x4000, 0, -1, 0, 0}, {0, -0x4000, 0, 1, 0, 0}};
  PlayerView view;
  view.stage = 2;
  for (const Case& c : cases) {
    take_effect_outbox();
    EffectSprite op = mirror_work(10, 20, -700, c.ax, c.ay, c.az);
    std::uint8_t shown = 0;
    gkEff112(op, view, shown);
    const NJS_PLANE& p = effect_mirror_state().plane;
    EXPECT_EQ(p.px, 10.0f);
    EXPECT_EQ(p.py, 20.0f);
    EXPECT_EQ(p.pz, -700.0f);
    EXPECT_NEAR(p.vx, c.nx, 1e-6) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_NEAR(p.vy, c.ny, 1e-6) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_NEAR(p.vz, c.nz, 1e-6) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_TRUE(op.flg & 0x1000000u);  // the work itself is never drawn
    EXPECT_EQ(effect_outbox().st_set, 0x100u);
    EXPECT_EQ(effect_outbox().st_clear, 0u);
  }
  // The plane at angles 0 reflects the room across its far wall: a point 10
  // before it lands 10 behind it.
  EffectSprite op = mirror_work(0, 0, -700, 0, 0, 0);
  std::uint8_t shown = 0;
  gkEff112(op, view, shown);
  float m[16];
  matrix_unit(m);
  ASSERT_EQ(njMirror(m, effect_mirror_state().plane), 1);
  NJS_VECTOR out;
  njCalcPoint(m, {3.0f, 4.0f, -690.0f}, out);
  EXPECT_NEAR(out.x, 3.0f, 1e-4);
  EXPECT_NEAR(out.y, 4.0f, 1e-4);
  EXPECT_NEAR(out.z, -710.0f, 1e-3);
}

TEST_F(MirrorPlaneEffect, AnotherStageOrDrawFlagBitOneSwitchesTheMirrorOff) {
  struct Case {
    std::int32_t stage;
    std::uint8_t draw_flg;
  };
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{2, 0x02}, Case{2, 0x43}}) {
    take_effect_outbox();
    PlayerView view;
    view.stage = c.stage;
    EffectSprite op = mirror_work(10, 20, -700, 0, 0, 0);
    op.draw_flg = c.draw_flg;
    std::uint8_t shown = 0;
    gkEff112(op, view, shown);
    EXPECT_EQ(effect_outbox().st_set, 0u) << c.stage << " " << int(c.draw_flg);
    EXPECT_EQ(effect_outbox().st_clear, 0x100u) << c.stage << " " << int(c.draw_flg);
    EXPECT_EQ(effect_mirror_state().plane.pz, 0.0f);  // the record is left alone
    EXPECT_TRUE(op.flg & 0x1000000u);
    EXPECT_TRUE(op.flg & 1u);  // the work goes on
  }
}

TEST_F(MirrorPlaneEffect, TheLetterboxSetsCbFlagBitSixOnlyWhileCommanded) {
  struct Case {
    std::int32_t mode1;
    std::uint32_t set, clear;
    bool hidden, special;
  };
  for (const Case& c : {Case{0, 0, 0x40, true, false}, Case{1, 0x40, 0, false, true}, Case{-3, 0x40, 0, false, true}}) {
    take_effect_outbox();
    EffectSprite op;
    op.id = 21;
    op.flg = 1;
    op.mode1 = c.mode1;
    std::uint8_t shown = 0;
    gkEff021(op, PlayerView{}, shown);
    EXPECT_EQ(effect_outbox().cb_set, c.set) << c.mode1;
    EXPECT_EQ(effect_outbox().cb_clear, c.clear) << c.mode1;
    EXPECT_EQ((op.flg & 0x1000000u) != 0, c.hidden) << c.mode1;
    EXPECT_EQ(op.special_draw != 0, c.special) << c.mode1;
    EXPECT_TRUE(op.flg & 1u);  // the work stays for the next command
    EXPECT_EQ(shown, 0);
  }
}

}  // namespace
