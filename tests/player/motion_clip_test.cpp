#include "assets/motion_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/motion_clip_bytes.h"

namespace {

using fixtures::ClipChannel;
using fixtures::ClipLayout;
using orvek::decode_player_motion;
using orvek::DecodedMotion;

using fixtures::error_of;

ClipChannel channel(std::uint32_t frames, float seed, bool positions = true, bool angles = true) {
  ClipChannel c;
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (positions) c.positions.push_back({seed + f, seed * 2, -seed});
    if (angles) c.angles.push_back({std::uint16_t(seed * 100 + f), std::uint16_t(0xFFFF - f), 7});
  }
  return c;
}

ClipLayout two_channel_clip(std::uint32_t frames) {
  ClipLayout layout;
  layout.frames = frames;
  layout.channels = {channel(frames, 1), channel(frames, 2)};
  return layout;
}

float float_of(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

TEST(MotionClip, DecodesKeysAndHeader) {
  ClipLayout layout = two_channel_clip(3);
  layout.format = 0x30;
  layout.frame_track = std::vector<std::int16_t>{5, -2, 9};
  const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
  EXPECT_EQ(m.frames, 3u);
  EXPECT_EQ(m.format, 0x30u);
  EXPECT_TRUE(m.interpolate);
  EXPECT_EQ(m.frame_track, (std::vector<std::int16_t>{5, -2, 9}));
  ASSERT_EQ(m.positions.size(), 2u);
  ASSERT_EQ(m.angles.size(), 2u);
  EXPECT_EQ(m.positions[1][2].x, 4.0f);
  EXPECT_EQ(m.positions[1][2].y, 4.0f);
  EXPECT_EQ(m.positions[1][2].z, -2.0f);
  // Angle keys are u16 widened, never sign-extended.
  EXPECT_EQ(m.angles[0][1], (orvek::MotionAngleKey{101, 0xFFFE, 7}));
}

TEST(MotionClip, BaseShiftsEveryOffset) {
  ClipLayout layout = two_channel_clip(2);
  layout.base = 40;
  const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
  EXPECT_EQ(m.positions[0][1].x, 2.0f);
  EXPECT_TRUE(m.interpolate);
  layout.format = 0x10;
  EXPECT_FALSE(decode_player_motion(fixtures::motion_clip(layout)).interpolate);
}

TEST(MotionClip, MissingKeyArraysStayEmpty) {
  ClipLayout layout;
  layout.frames = 2;
  layout.channels = {channel(2, 1, true, false), channel(2, 2, false, true), channel(2, 3, false, false)};
  const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
  EXPECT_EQ(m.positions[0].size(), 2u);
  EXPECT_TRUE(m.angles[0].empty());
  EXPECT_TRUE(m.positions[1].empty());
  EXPECT_EQ(m.angles[1].size(), 2u);
  EXPECT_TRUE(m.positions[2].empty());
  EXPECT_TRUE(m.angles[2].empty());
}

TEST(MotionClip, RefusedHeaders) {
  struct Case {
    const char* name;
    void (*edit)(ClipLayout&);
    const char* error;
  };
  const Case cases[] = {
      {"format 0x0F", [](ClipLayout& l) { l.format = 0x0F; }, "unsupported player motion format"},
      {"format 0x10", [](ClipLayout& l) { l.format = 0x10; }, ""},
      {"format 0x80", [](ClipLayout& l) { l.format = 0x80; }, ""},
      {"no channels", [](ClipLayout& l) { l.channel_count = 0; }, "invalid motion skeleton size"},
      {"257 channels", [](ClipLayout& l) { l.channel_count = 257; }, "invalid motion skeleton size"},
      {"no frames", [](ClipLayout& l) { l.frames = 0; }, "unsupported player motion keys"},
      {"65537 frames", [](ClipLayout& l) { l.frames = 65537; }, "unsupported player motion keys"},
      {"key kind 2", [](ClipLayout& l) { l.key_kind = 2; }, "unsupported player motion keys"},
  };
  for (const Case& c : cases) {
    ClipLayout layout = two_channel_clip(2);
    c.edit(layout);
    const std::string error = error_of([&] { decode_player_motion(fixtures::motion_clip(layout)); });
    EXPECT_EQ(error, *c.error ? c.error : "(no error)") << c.name;
  }
  fixtures::Bytes bad_magic = fixtures::motion_clip(two_channel_clip(2));
  bad_magic[2] = 'X';
  EXPECT_EQ(error_of([&] { decode_player_motion(bad_magic); }), "unsupported player motion format");
}

TEST(MotionClip, KeysOutsideTheBlockAreBoundedReads) {
  fixtures::Bytes bytes = fixtures::motion_clip(two_channel_clip(2));
  bytes.resize(bytes.size() - 1);  // the last angle key loses a byte
  EXPECT_NE(error_of([&] { decode_player_motion(bytes); }).find("binary field outside asset"), std::string::npos);
  ClipLayout layout = two_channel_clip(2);
  layout.channels[1].positions[1][0] = float_of(0x7F800000);
  EXPECT_EQ(error_of([&] { decode_player_motion(fixtures::motion_clip(layout)); }), "nonfinite asset coordinate");
}

TEST(MotionClip, OverrunKeysCountWholeKeysAfterEveryArray) {
  struct Case {
    std::size_t tail;
    std::uint64_t overrun;
  };
  // Channel 1's positions (12-byte keys) are followed by its 12 bytes of
  // angles and the tail, its angles (6-byte keys) by the tail alone; the
  // smaller count wins, at most 8.
  const Case cases[] = {{0, 0}, {5, 0}, {6, 1}, {47, 4}, {48, 5}, {84, 8}, {200, 8}};
  for (const Case& c : cases) {
    ClipLayout layout = two_channel_clip(2);
    layout.tail.assign(c.tail, 0);
    const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
    EXPECT_EQ(m.overrun_keys, c.overrun) << c.tail;
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(m.positions[ch].size(), 2 + c.overrun);
      EXPECT_EQ(m.angles[ch].size(), 2 + c.overrun);
    }
  }
}

TEST(MotionClip, OverrunPositionsOnlyClipCountsTwelveByteKeys) {
  ClipLayout layout;
  layout.frames = 1;
  layout.channels = {channel(1, 1, true, false)};
  layout.tail.assign(35, 0);  // two whole keys and 11 bytes
  EXPECT_EQ(decode_player_motion(fixtures::motion_clip(layout)).overrun_keys, 2u);
  layout.channels = {channel(1, 1, false, false)};  // no key array at all
  EXPECT_EQ(decode_player_motion(fixtures::motion_clip(layout)).overrun_keys, 8u);
}

TEST(MotionClip, OverrunKeysReadTheFollowingBytes) {
  ClipLayout layout = two_channel_clip(2);
  // Channel 0's arrays are followed by channel 1's: its overrun position key
  // is channel 0's first angle key read as floats, and so on.
  fixtures::ByteWriter tail;
  tail.f32(11).f32(12).f32(13).u32(0x7F800000).u32(0xFF800000).u32(0x7FC00001);
  tail.zeros(60);
  layout.tail = tail.take();
  const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
  ASSERT_EQ(m.overrun_keys, 8u);
  // Channel 1's angles are last; its overrun angle keys are the tail.
  EXPECT_EQ(m.angles[1][2][0], 0u);              // low half of 11.0f (0x41300000)
  EXPECT_EQ(m.angles[1][2][1], 0x4130);
  // Channel 1's positions are followed by its own angle keys (200, 0xFFFF, 7),
  // (201, 0xFFFE, 7): read as floats, the first word 0xFFFF00C8 is a NaN and
  // becomes the most negative finite float; the second is read as it is.
  const auto& p1 = m.positions[1];
  ASSERT_EQ(p1.size(), 10u);
  EXPECT_EQ(p1[2].x, -std::numeric_limits<float>::max());
  std::uint32_t y_bits;
  std::memcpy(&y_bits, &p1[2].y, 4);
  EXPECT_EQ(y_bits, 7u | 201u << 16);
}

TEST(MotionClip, OverrunInfinitiesBecomeTheLargestFiniteFloat) {
  // One channel with positions only, followed by a key of +inf, -inf and a NaN.
  ClipLayout layout;
  layout.frames = 1;
  layout.channels = {channel(1, 1, true, false)};
  fixtures::ByteWriter tail;
  tail.u32(0x7F800000).u32(0xFF800000).u32(0xFFC00001);
  layout.tail = tail.take();
  const DecodedMotion m = decode_player_motion(fixtures::motion_clip(layout));
  ASSERT_EQ(m.overrun_keys, 1u);
  EXPECT_EQ(m.positions[0][1].x, std::numeric_limits<float>::max());
  EXPECT_EQ(m.positions[0][1].y, -std::numeric_limits<float>::max());
  EXPECT_EQ(m.positions[0][1].z, -std::numeric_limits<float>::max());
}

TEST(MotionClip, MergeAppendsChannelsOfTheSecondClip) {
  ClipLayout a = two_channel_clip(4);
  a.tail.assign(12, 0);
  ClipLayout b;
  b.frames = 4;
  b.channels = {channel(4, 9)};
  b.tail.assign(100, 0);
  const DecodedMotion ma = decode_player_motion(fixtures::motion_clip(a));
  const DecodedMotion mb = decode_player_motion(fixtures::motion_clip(b));
  const DecodedMotion merged = orvek::merge_segmented_motion(ma, mb);
  ASSERT_EQ(merged.positions.size(), 3u);
  ASSERT_EQ(merged.angles.size(), 3u);
  EXPECT_EQ(merged.positions[2][0].x, 9.0f);
  EXPECT_EQ(merged.overrun_keys, 2u);
  EXPECT_EQ(merged.frames, 4u);
}

TEST(MotionClip, MergeRefusesDifferentClocks) {
  const DecodedMotion four = decode_player_motion(fixtures::motion_clip(two_channel_clip(4)));
  const DecodedMotion five = decode_player_motion(fixtures::motion_clip(two_channel_clip(5)));
  ClipLayout stepped = two_channel_clip(4);
  stepped.format = 0x10;
  const DecodedMotion stepped_four = decode_player_motion(fixtures::motion_clip(stepped));
  DecodedMotion uneven = four;
  uneven.angles.pop_back();
  DecodedMotion empty;
  const std::pair<const DecodedMotion*, const DecodedMotion*> cases[] = {
      {&four, &five}, {&four, &stepped_four}, {&uneven, &four}, {&four, &uneven}, {&empty, &empty}};
  for (const auto& [a, b] : cases)
    EXPECT_EQ(error_of([a = a, b = b] { orvek::merge_segmented_motion(*a, *b); }), "incompatible segmented motion clocks");
}

}  // namespace

namespace {

// A clip whose channels all point at one shared position array and one shared
// angle array: block header, motion header at 16, channel table at 28, then
// the two arrays.
fixtures::Bytes shared_key_clip(std::uint16_t channels, std::uint32_t frames) {
  const std::uint32_t table = 28;
  const std::uint32_t positions = table + 8u * channels;
  const std::uint32_t angles = positions + 12 * frames;
  fixtures::ByteWriter w;
  w.text("MTN").u8(0x20).u16(0).u16(channels).u32(16).u32(0xFFFFFFFF);
  w.u32(table).u32(frames).u16(3).u16(0);
  for (std::uint16_t c = 0; c < channels; ++c) w.u32(positions).u32(angles);
  w.zeros(std::size_t(12 + 6) * frames);
  return w.take();
}

TEST(MotionClip, SharedKeyArraysCannotDecodeIntoGigabytes) {
  // 256 channels sharing one 65536-frame array would decode to about 400 MB.
  EXPECT_EQ(error_of([] { decode_player_motion(shared_key_clip(256, 65536)); }),
            "player motion keys exceed decode limit");

  // The budget is shared by the clips of one asset.
  const fixtures::Bytes small = shared_key_clip(4, 16);
  std::uint64_t decoded = 0;
  EXPECT_EQ(error_of([&] { decode_player_motion(small, decoded); }), "(no error)");
  EXPECT_EQ(decoded, 4u * 24u * (16u + 8u));
  decoded = orvek::kMaxDecodedMotionBytes - 100;
  EXPECT_EQ(error_of([&] { decode_player_motion(small, decoded); }), "player motion keys exceed decode limit");
}

}  // namespace
