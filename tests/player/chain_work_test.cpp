// The linked object's chain: the reset and its kinds, the first step that
// only starts the chain, and over random attachment motion the limits every
// step keeps (segment length, clearance of the attachment axis, the hang
// straight down, the drop under a still attachment).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "assets/matrix.h"
#include "player/player_records.h"

namespace {

using namespace orvek;

// A node matrix turned by `angle` about y and placed at (x, y, z).
ChainInput input_at(float x, float y, float z, std::int32_t angle, float ox, float oy, float oz) {
  ChainInput in;
  matrix_unit(in.matrix);
  matrix_translate(in.matrix, x, y, z);
  matrix_rotate_y(in.matrix, angle);
  in.angles[1] = angle;
  in.offset[0] = ox;
  in.offset[1] = oy;
  in.offset[2] = oz;
  return in;
}

float xz_distance(const float (&p)[3], const NJS_VECTOR& q) { return std::hypot(p[0] - q.x, p[2] - q.z); }

TEST(ChainWork, ResetKindsAndTheFirstStep) {
  ChainWork c;
  c.drop = 3.0f;
  c.history[5][1] = 2.0f;
  struct Case {
    std::int32_t character, kind;
  };
  for (const Case k : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{3, 2}}) EXPECT_EQ(reset_chain_work(c, k.character), k.kind);
  EXPECT_EQ(c.flags, 129u);
  EXPECT_EQ(c.state, 0);
  EXPECT_EQ(c.drop, 0.0f);
  EXPECT_EQ(c.history[5][1], 0.0f);

  // Kinds 0 and 2 never move the chain; their output stays zero.
  for (const std::int32_t kind : {0, 2}) {
    ChainWork w;
    reset_chain_work(w, 0);
    ChainOutput out;
    out.angles[0][0] = 7;
    for (int t = 0; t < 5; ++t) EXPECT_FALSE(chain_work_step(w, kind, input_at(t, 0, 0, 0, 3, 0, 0), out));
    EXPECT_EQ(out.angles[0][0], 0);
    EXPECT_EQ(w.state, 0);
  }
  // Kind 1: the first step starts the chain and hands out nothing.
  ChainWork w;
  reset_chain_work(w, 0);
  ChainOutput out;
  EXPECT_FALSE(chain_work_step(w, 1, input_at(0, 0, 0, 0, 3, 0, 0), out));
  EXPECT_EQ(w.state, 1);
  EXPECT_EQ(w.flags, 129u | 0x1000u | 0x100000u);
  for (const auto& pair : out.angles) EXPECT_EQ(pair[0] | pair[1], 0);
  EXPECT_TRUE(chain_work_step(w, 1, input_at(0, 0, 0, 0, 3, 0, 0), out));
  // Switched off, nothing moves.
  w.state = 2;
  EXPECT_FALSE(chain_work_step(w, 1, input_at(0, 0, 0, 0, 3, 0, 0), out));
}

TEST(ChainWork, LimitsOverRandomMotion) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<float> step(-1.5f, 1.5f);
  std::uniform_int_distribution<std::int32_t> turn(-2000, 2000);
  ChainWork c;
  reset_chain_work(c, 0);
  ChainOutput out;
  float x = 0, y = 10, z = 0;
  std::int32_t angle = 0;
  for (int t = 0; t < 600; ++t) {
    x += step(rng);
    y += step(rng) * 0.3f;
    z += step(rng);
    angle = (angle + turn(rng)) & 0xFFFF;
    const ChainInput in = input_at(x, y, z, angle, 0.0f, 1.5869f, 0.7747f);
    const bool moved = chain_work_step(c, 1, in, out);
    ASSERT_EQ(moved, t > 0);
    if (!moved) continue;
    NJS_VECTOR anchor, axis;
    njCalcPoint(in.matrix, {0.0f, 1.5869f, 0.7747f}, anchor);
    njCalcPoint(in.matrix, {0.0f, 1.0f, 0.0f}, axis);
    float prev[3] = {anchor.x, anchor.y, anchor.z};
    for (int i = 0; i < 4; ++i) {
      const float* e = c.segments[i];
      const float len = std::sqrt((e[0] - prev[0]) * (e[0] - prev[0]) + (e[1] - prev[1]) * (e[1] - prev[1]) +
                                  (e[2] - prev[2]) * (e[2] - prev[2]));
      ASSERT_LE(len, 0.5f + 1e-4f) << t << " " << i;
      ASSERT_GE(xz_distance(c.targets[i], axis), 1.0f - 1e-4f) << t << " " << i;
      for (int k = 0; k < 3; ++k) {
        prev[k] = e[k];
        ASSERT_EQ(c.segment_out[i][k], e[k]);
      }
      ASSERT_EQ(c.angle_out[i][0], out.angles[i][0]);
      ASSERT_EQ(c.angle_out[i][1], out.angles[i][1]);
      ASSERT_GE(out.angles[i][0], -32768);
      ASSERT_LE(out.angles[i][1], 32767);
    }
    for (const float v : c.local_motion) ASSERT_LE(std::fabs(v), 1.0f);
    ASSERT_GE(c.drop, -0.5f);
    ASSERT_LE(c.drop, 0.5f);
  }
  EXPECT_EQ(c.history_index, 599 % 128);
}

TEST(ChainWork, HangsStraightAndSettles) {
  // Hang-straight: each segment comes to rest 0.5 below the one above it.
  ChainWork c;
  reset_chain_work(c, 0);
  ChainOutput out;
  ChainInput in = input_at(0, 10, 0, 0, 3.0f, 0.0f, 0.0f);
  in.flag = 1;
  for (int t = 0; t < 200; ++t) chain_work_step(c, 1, in, out);
  float above = 10.0f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.segments[i][0], 3.0f, 1e-5f) << i;
    EXPECT_NEAR(c.segments[i][1], above - 0.5f, 1e-4f) << i;
    EXPECT_NEAR(c.segments[i][2], 0.0f, 1e-5f) << i;
    EXPECT_NEAR(c.targets[i][1], c.segments[i][1] - 0.5f, 1e-4f) << i;  // 1 below the end above
    above = c.segments[i][1];
  }
  // Straight down: no yaw, and the first link's pitch is 0.5 x 150 degrees.
  EXPECT_EQ(out.angles[0][1], 0);
  EXPECT_EQ(out.angles[0][0], 13653);
  // A still attachment: drop loses 0.333 per segment until it rests at -0.5.
  ChainWork s;
  reset_chain_work(s, 0);
  const ChainInput still = input_at(0, 10, 0, 0, 3.0f, 0.0f, 0.0f);
  for (int t = 0; t < 10; ++t) chain_work_step(s, 1, still, out);
  EXPECT_EQ(s.drop, -0.5f);
}

}  // namespace
