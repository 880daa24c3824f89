/*
 * Checks the facial key functions with keys built from a single level, so that expected values can
 * be worked out by hand. The fixtures write keys to bytes and decode_facial_keys reads them back;
 * the decoded keys then feed eval_facial_curve, which blends two keys, and sample_facial_keys,
 * which finds the keys for a frame. Refused input is checked by its exact error text through
 * error_of. Tests that use the eased curve 3 fill the sine table first.
 */
#include "assets/facial_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/motion_clip_bytes.h"

namespace {

using fixtures::FacialKeyBytes;
using orvek::FacialKey;

using fixtures::error_of;

// Most fields get their own multiple of level, so a swapped or shifted field shows up as a wrong
// number. Level 10 gives muscle[31] = 10 + 31 = 41, jaw_angle 20 and tongue_length 60.
FacialKeyBytes key_at(std::int16_t frame, float level, std::int16_t curve = 0) {
  FacialKeyBytes k;
  k.frame = frame;
  k.curve = curve;
  for (int i = 0; i < 32; ++i) k.muscle[i] = level + i;
  k.jaw_angle = level * 2;
  k.jaw_shift = level * 3;
  k.gaze = {level, -level, 1};
  k.tongue_angle_x = level * 4;
  k.tongue_angle_y = level * 5;
  k.tongue_length = level * 6;
  return k;
}

// Both flags are off: angles are read as plain floats and must be finite.
std::vector<FacialKey> decode(const std::vector<FacialKeyBytes>& keys) {
  const fixtures::Bytes bytes = fixtures::facial_keys(keys);
  return orvek::decode_facial_keys(bytes, 0, static_cast<std::uint32_t>(keys.size()), false, false);
}

TEST(FacialKeys, DecodesEveryField) {
  fixtures::ByteWriter w;
  // Six bytes ahead of the key make the offset matter: reading from the start of the buffer would
  // give wrong values.
  w.zeros(6);
  fixtures::write_facial_key(w, key_at(-3, 10, 2));
  const fixtures::Bytes bytes = w.take();
  const auto keys = orvek::decode_facial_keys(bytes, 6, 1, false, false);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].muscle[31], 41.0f);
  EXPECT_EQ(keys[0].jaw_angle, 20.0f);
  EXPECT_EQ(keys[0].jaw_shift, 30.0f);
  EXPECT_EQ(keys[0].gaze[1], -10.0f);
  EXPECT_EQ(keys[0].tongue_angle_y, 50.0f);
  EXPECT_EQ(keys[0].tongue_length, 60.0f);
  EXPECT_EQ(keys[0].frame, -3);
  EXPECT_EQ(keys[0].curve, 2);
  // The in-memory record has the stored layout.
  FacialKey stored;
  // Offset 6 is no multiple of four, so the bytes are copied out instead of being read through a
  // FacialKey pointer.
  std::memcpy(&stored, bytes.data() + 6, sizeof stored);
  EXPECT_EQ(std::memcmp(&stored, &keys[0], sizeof stored), 0);
}

TEST(FacialKeys, AngleFieldReadings) {
  FacialKeyBytes units = key_at(0, 1);
  // 65536 units make a full turn: 16384 * 360 / 65536 = 90. A whole turn stays 360 and is not
  // wrapped to 0.
  units.angle_units = std::array<std::int32_t, 3>{16384, -8192, 65536};
  const fixtures::Bytes bytes = fixtures::facial_keys({units});
  const auto converted = orvek::decode_facial_keys(bytes, 0, 1, true, false);
  EXPECT_EQ(converted[0].jaw_angle, 90.0f);
  EXPECT_EQ(converted[0].tongue_angle_x, -45.0f);
  EXPECT_EQ(converted[0].tongue_angle_y, 360.0f);
  // Unconverted, the raw bits come through; checked as floats, 16384 is a
  // subnormal and passes as well.
  const auto raw = orvek::decode_facial_keys(bytes, 0, 1, false, true);
  std::int32_t bits;
  std::memcpy(&bits, &raw[0].jaw_angle, 4);
  EXPECT_EQ(bits, 16384);

  FacialKeyBytes nan_angle = key_at(0, 1);
  nan_angle.tongue_angle_x = NAN;
  const fixtures::Bytes nan_bytes = fixtures::facial_keys({nan_angle});
  EXPECT_EQ(error_of([&] { orvek::decode_facial_keys(nan_bytes, 0, 1, false, false); }), "nonfinite asset coordinate");
  // The last argument turns off the finite check for the angle fields, so the NaN comes through.
  const auto kept = orvek::decode_facial_keys(nan_bytes, 0, 1, false, true);
  EXPECT_TRUE(std::isnan(kept[0].tongue_angle_x));
  // The other fields are always checked.
  FacialKeyBytes nan_gaze = key_at(0, 1);
  nan_gaze.gaze[2] = INFINITY;
  const fixtures::Bytes gaze_bytes = fixtures::facial_keys({nan_gaze});
  EXPECT_EQ(error_of([&] { orvek::decode_facial_keys(gaze_bytes, 0, 1, false, true); }), "nonfinite asset coordinate");
}

TEST(FacialKeys, CountLimits) {
  // A stored key takes 164 bytes: 40 floats and two 16-bit integers. The buffer holds exactly
  // 65536 keys, the largest count accepted.
  const fixtures::Bytes many(std::size_t(65536) * 164, 0);
  EXPECT_EQ(orvek::decode_facial_keys(many, 0, 65536, false, false).size(), 65536u);
  // 65537 keys would also run past the buffer; this error shows that the count is tested before
  // the range.
  EXPECT_EQ(error_of([&] { orvek::decode_facial_keys(many, 0, 65537, false, false); }), "too many facial keys");
  EXPECT_EQ(error_of([&] { orvek::decode_facial_keys(many, 164, 65536, false, false); }),
            "binary field outside asset: offset 164, bytes 10747904, asset size 10747904");
  // An offset equal to the asset size is accepted when no key is to be read.
  EXPECT_TRUE(orvek::decode_facial_keys(many, many.size(), 0, false, false).empty());
}

TEST(FacialKeys, CurveFactors) {
  orvek::init_sine_table();
  struct Case {
    std::int16_t curve;
    float t;
    float g;
  };
  // Factor g for position t: curve 0 is linear, 1 squares t, 2 takes the root of its magnitude
  // (0.25 and -0.25 both give 0.5), 3 eases with a cosine, 4 holds the first key. Curves 5 and -1
  // fall back to linear.
  const Case cases[] = {
      {0, 0.5f, 0.5f},  {1, 0.5f, 0.25f}, {2, 0.25f, 0.5f}, {2, -0.25f, 0.5f},
      {3, 0.0f, 0.0f},  {3, 0.5f, 0.5f},  {3, 1.0f, 1.0f},  {4, 0.9f, 0.0f},
      {5, 0.75f, 0.75f}, {-1, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    // The first key's curve shapes the blend; the second key's stays 0.
    const auto keys = decode({key_at(0, 0, c.curve), key_at(10, 100)});
    FacialKey out;
    orvek::eval_facial_curve(out, keys[0], keys[1], c.t, 1.0f, 0xFFFFFFFFu);
    // Muscle 0 goes from 0 to 100.
    EXPECT_NEAR(out.muscle[0], 100.0f * c.g, 1e-4) << c.curve << " at " << c.t;
    EXPECT_EQ(out.curve, c.curve);
    EXPECT_EQ(out.frame, 0);
  }
}

TEST(FacialKeys, NanBlendPositionGivesAQuarterTurnlessCosine) {
  // A NaN t turns into angle 0 for the eased curve: the factor is 0.5 - 0.5 = 0.
  orvek::init_sine_table();
  const auto keys = decode({key_at(0, 0, 3), key_at(10, 100)});
  FacialKey out;
  orvek::eval_facial_curve(out, keys[0], keys[1], NAN, 1.0f, 0);
  // jaw_shift would run from 0 to 300, so an exact 0 means the factor was 0. A NaN that got
  // through would fail the comparison.
  EXPECT_EQ(out.jaw_shift, 0.0f);
}

TEST(FacialKeys, ScaleAndMask) {
  const auto keys = decode({key_at(0, 2), key_at(10, 4)});
  FacialKey out;
  // With mask 0 no muscle is blended, but jaw, tongue and gaze do not depend on the mask.
  orvek::eval_facial_curve(out, keys[0], keys[1], 0.5f, 0.5f, 0);
  EXPECT_EQ(out.muscle[0], 2.0f);     // unmasked muscles keep key a, unscaled
  EXPECT_EQ(out.muscle[31], 33.0f);
  EXPECT_EQ(out.jaw_angle, 3.0f);     // (4 + (8 - 4) * 0.5) * 0.5
  EXPECT_EQ(out.jaw_shift, 4.5f);
  EXPECT_EQ(out.tongue_angle_x, 6.0f);
  EXPECT_EQ(out.tongue_angle_y, 7.5f);
  EXPECT_EQ(out.tongue_length, 9.0f);
  EXPECT_EQ(out.gaze[0], 3.0f);       // gaze blended, not scaled
  EXPECT_EQ(out.gaze[1], -3.0f);
  // Bit i of the mask selects muscle i: 0x80000002 sets bits 1 and 31.
  orvek::eval_facial_curve(out, keys[0], keys[1], 0.5f, 0.5f, 0x80000002u);
  EXPECT_EQ(out.muscle[0], 2.0f);
  EXPECT_EQ(out.muscle[1], 2.0f);     // (3 + (5 - 3) * 0.5) * 0.5
  EXPECT_EQ(out.muscle[31], 17.0f);   // (33 + (35 - 33) * 0.5) * 0.5
}

TEST(FacialKeys, OutputMayBeAnInput) {
  auto keys = decode({key_at(0, 2), key_at(10, 4)});
  // The output is the first key itself, so a field must be read before it is overwritten.
  orvek::eval_facial_curve(keys[0], keys[0], keys[1], 0.5f, 1.0f, 0xFFFFFFFFu);
  EXPECT_EQ(keys[0].muscle[0], 3.0f);
}

TEST(FacialKeys, SamplingAKeyList) {
  const auto keys = decode({key_at(0, 0), key_at(10, 10, 1), key_at(20, 20)});
  struct Case {
    std::uint32_t frame;
    float jaw_shift;  // 3 * level
  };
  // Frame 15 lies halfway between keys 1 and 2: level 10 + 10 * 0.25 = 12.5, times 3 is 37.5. Past
  // the last key its pose is held.
  const Case cases[] = {
      {0, 0.0f}, {5, 15.0f}, {10, 30.0f}, {15, 37.5f},  // key 1's curve 1: t 0.5 -> 0.25
      {20, 60.0f}, {1000, 60.0f}, {0xFFFFFFFFu, 60.0f},
  };
  for (const Case& c : cases) {
    FacialKey out;
    orvek::sample_facial_keys(out, keys, c.frame);
    EXPECT_EQ(out.jaw_shift, c.jaw_shift) << c.frame;
  }
  FacialKey out;
  orvek::sample_facial_keys(out, keys, 20);
  EXPECT_EQ(std::memcmp(&out, &keys[2], sizeof out), 0);
}

TEST(FacialKeys, SamplingBeforeTheFirstKeyAndNegativeFrames) {
  const auto late = decode({key_at(10, 1), key_at(20, 2)});
  FacialKey out;
  orvek::sample_facial_keys(out, late, 5);
  EXPECT_EQ(std::memcmp(&out, &late[0], sizeof out), 0);
  // A negative key frame lies above every frame: the walk stops there.
  const auto negative = decode({key_at(0, 1), key_at(-1, 2), key_at(5, 3)});
  // Frame -1 compares as unsigned 0xFFFFFFFF, so the blend runs from key 0 towards key 1. Key 2,
  // with jaw_shift 9, is not reached.
  orvek::sample_facial_keys(out, negative, 100);
  const float t = static_cast<float>(100u) / static_cast<float>(0xFFFFFFFFu);
  EXPECT_EQ(out.jaw_shift, 3.0f + (6.0f - 3.0f) * t);
  EXPECT_EQ(out.frame, 0);
  EXPECT_EQ(error_of([&] { orvek::sample_facial_keys(out, {}, 0); }), "empty facial key list");
}

TEST(FacialKeys, ConvertingStoredAngleUnits) {
  FacialKey key{};
  const std::int32_t units[3] = {16384, -16384, 1};
  // The units go into the float fields as raw bits; an assignment would store 16384.0f, which has
  // other bits.
  std::memcpy(&key.jaw_angle, &units[0], 4);
  std::memcpy(&key.tongue_angle_x, &units[1], 4);
  std::memcpy(&key.tongue_angle_y, &units[2], 4);
  key.jaw_shift = 7;
  FacialKey out;
  orvek::convert_facial_key_angles(out, key);
  // The input key is converted in place too, so a second call on it would take the bits of its
  // degrees for units.
  EXPECT_EQ(key.jaw_angle, 90.0f);
  EXPECT_EQ(out.jaw_angle, 90.0f);
  EXPECT_EQ(out.tongue_angle_x, -90.0f);
  EXPECT_EQ(out.tongue_angle_y, 0.0054931640625f);
  EXPECT_EQ(out.jaw_shift, 7.0f);
}

}  // namespace
