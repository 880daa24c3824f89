// The records kept beside effect works: the colour ramp and texture
// animation, the camera shake's decay and freeze, the callback effect and
// the spark setters' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"

namespace {

using namespace orvek;

class NativeRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    take_effect_outbox();
    EffectCallbacks record;
    record.add_camera_offset = [this](NJS_VECTOR v) { published.push_back(v); };
    record.set_camera_offset = [this](NJS_VECTOR v) { held.push_back(v); };
    bind_effect_callbacks(std::move(record), this);
  }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }
  static EffectSprite shake(float amplitude, float decay) {
    EffectSprite w;
    std::uint8_t words[32] = {};
    const std::int32_t kind = 2, start = 0x400, step = 0x1000;
    std::memcpy(words + 0, &kind, 4);
    std::memcpy(words + 4, &start, 4);
    std::memcpy(words + 8, &step, 4);
    std::memcpy(words + 12, &amplitude, 4);
    std::memcpy(words + 16, &decay, 4);
    std::memcpy(words + 20, &step, 4);
    std::memcpy(words + 24, &amplitude, 4);
    std::memcpy(words + 28, &decay, 4);
    EXPECT_TRUE(set_native_effect_310(w, words));
    return w;
  }
  std::vector<NJS_VECTOR> published, held;
};

TEST_F(NativeRecords, TheColourRampStepsEachChannel) {
  EffectRapAnm anm;
  wnRapTexAnmInit(anm, 0xff000000u, 0x00ffffffu, 16);
  EXPECT_EQ(anm.colour, 0xff000000u);
  EXPECT_EQ(anm.add, 0x000f0f0fu);  // 255 / 16 = 15 in each colour channel
  EXPECT_EQ(anm.sub, 0x0f000000u);  // and 15 off the alpha
  // Upwards in alpha, downwards in blue: each step lands in one word.
  std::uint32_t add = 0, sub = 0;
  effect_colour_ramp(0x000000ffu, 0x80000000u, 8, add, sub);
  EXPECT_EQ(add, 0x10000000u);
  EXPECT_EQ(sub, 0x0000001eu);  // the one's complement of -31: 30
}

TEST_F(NativeRecords, TheTextureAnimationPlaysDownToMinusOne) {
  static constexpr EffectUvRow rows[2] = {{0.25f, 0.5f, 0.125f, 0.0625f}, {0, 0, 1, 1}};
  EffectRapAnm anm;
  anm.table = rows;
  anm.frame = 0;
  wnRapTexAnmInit(anm, 0x10203040u, 0x10203040u, 4);
  EffectVertex quad[4] = {};
  EXPECT_EQ(wnRapTexAnm(anm, quad, true, 2, "bound"), 0);
  EXPECT_FLOAT_EQ(quad[0].u, 0.25f);
  EXPECT_FLOAT_EQ(quad[0].v, 0.5f);
  EXPECT_FLOAT_EQ(quad[1].u, 0.25f);  // (u, v + h)
  EXPECT_FLOAT_EQ(quad[1].v, 0.5625f);
  EXPECT_FLOAT_EQ(quad[2].u, 0.375f);  // (u + w, v)
  EXPECT_FLOAT_EQ(quad[2].v, 0.5f);
  EXPECT_FLOAT_EQ(quad[3].u, 0.375f);
  EXPECT_FLOAT_EQ(quad[3].v, 0.5625f);
  for (const EffectVertex& v : quad) EXPECT_EQ(v.colour, 0x10203040u);
  EXPECT_EQ(anm.frame, -1);
  quad[0].u = 9;
  EXPECT_EQ(wnRapTexAnm(anm, quad, true, 2, "bound"), -1);
  EXPECT_EQ(quad[0].u, 9.0f);  // nothing written
  anm.frame = 2;
  EXPECT_EQ(wnRapTexAnm(anm, quad, true, 2, "past the bound"), 2);
  EXPECT_TRUE(effect_outbox().diagnostics.contains("past the bound"));
  EXPECT_EQ(anm.frame, 2);
}

TEST_F(NativeRecords, TheCameraShakeDecaysFreezesAndStops) {
  PlayerView view;
  view.world_flg = 1;
  // Decays of 1.0 never end it.
  EffectSprite lasting = shake(0.5f, 1.0f);
  for (int frame = 0; frame < 200; ++frame) gkEff30a(lasting, view);
  EXPECT_EQ(lasting.flg, 1u);
  EXPECT_EQ(published.size(), 200u);

  // Below 1 it ends on the frame the sum drops under 0.01, publishing it.
  published.clear();
  EffectSprite fading = shake(0.5f, 0.5f);
  int frames = 0;
  while (fading.flg != 0 && frames < 100) gkEff30a(fading, view), ++frames;
  // 0.5 + 0.5 halves each frame: 1, 0.5, ..., 0.0078125 after 7 frames.
  EXPECT_EQ(frames, 7);
  ASSERT_EQ(published.size(), 7u);
  EXPECT_EQ(published.back().x, fading.camera_shake30a->offset.x);
  EXPECT_LE(std::fabs(published.back().x) + std::fabs(published.back().y), 0.03125f);

  // Without world bit 0 nothing moves and nothing is published.
  published.clear();
  EffectSprite frozen = shake(0.5f, 0.5f);
  view.world_flg = 0;
  for (int frame = 0; frame < 5; ++frame) gkEff30a(frozen, view);
  EXPECT_TRUE(published.empty());
  EXPECT_EQ(frozen.camera_shake30a->state, 0);
  EXPECT_EQ(frozen.camera_shake30a->amplitude1, 0.5f);
  // The stop bit of cb_flg ends it at once.
  view.world_flg = 1;
  view.cb_flg = 0x4;
  gkEff30a(frozen, view);
  EXPECT_EQ(frozen.flg, 0u);
  EXPECT_TRUE(published.empty());
  // Kind 1 holds the camera still.
  EffectSprite still = shake(0.5f, 0.5f);
  still.camera_shake30a->kind = 1;
  gkEff30a(still, view);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].x, 0.0f);
}

std::int32_t native_records_count_calls(void* datum, NJS_VECTOR*) { return ++*static_cast<int*>(datum); }

TEST_F(NativeRecords, RecordlessStepsReportTheirRecordAndEnd) {
  int calls = 0;
  EffectSprite callback;
  ASSERT_TRUE(set_native_effect_349(callback, &calls, native_records_count_calls));
  gkEff349(callback);
  gkEff349(callback);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(callback.flg, 1u);  // only its owner ends it

  struct Case {
    const char* text;
    std::function<void(EffectSprite&)> step;
  };
  const PlayerView view;
  const Case cases[] = {
      {"gkEff30a ohne R0A_WORK", [&](EffectSprite& w) { gkEff30a(w, view); }},
      {"gkEff349 ohne R49_WORK", [](EffectSprite& w) { gkEff349(w); }},
      {"gkEff308 ohne R08_WORK", [](EffectSprite& w) { gkEff308(w); }},
  };
  for (const Case& c : cases) {
    EffectSprite bare;
    bare.flg = 1;
    c.step(bare);
    EXPECT_EQ(bare.flg, 0u) << c.text;
    EXPECT_TRUE(effect_outbox().diagnostics.contains(c.text)) << c.text;
  }
}

TEST_F(NativeRecords, SparkSettersRefuseRowsOutsideTheirTables) {
  EffectSprite w;
  w.id = 77;
  w.flg = 5;
  EXPECT_FALSE(gkSetEffSpark(w, {0, 0, 0}, {0, 0, 1}, 0, 0, 2));
  EXPECT_FALSE(gkSetEffGunSpark(w, {0, 0, 0}, {0, 0, 1}, 0, 0, 4));
  EXPECT_EQ(w.id, 77);
  EXPECT_EQ(w.flg, 5u);
  EXPECT_FALSE(w.spark308);
  EXPECT_TRUE(effect_outbox().diagnostics.contains("gkSetEffSpark: typ_no ausserhalb Eff308Prm[2]"));
  EXPECT_TRUE(effect_outbox().diagnostics.contains("gkSetEffGunSpark: typ_no ausserhalb Eff308Prm[4]"));
  // A burst of no streaks ends in its first frame.
  ASSERT_TRUE(gkSetEffGunSpark(w, {0, 0, 0}, {0, 0, 1}, 0, 0, 0));
  w.spark308->params.vtx_num = 0;
  EXPECT_FALSE(gkEff308(w));
  EXPECT_EQ(w.flg, 0u);
}

}  // namespace
