#include "sound/spu_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fixtures/expect.h"

namespace {

using orvek::PcmClip;
using orvek::SpuEnvelope;
using orvek::SpuVoice;

std::vector<std::int32_t> levels(SpuEnvelope e, int frames) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < frames; ++i) {
    orvek::spu_envelope_step(e);
    out.push_back(e.level);
  }
  return out;
}

TEST(SpuEnvelope, PhasesFollowTheRegisterWords) {
  // Attack shift 0, step 7 << 11 a frame: 14336, 28672, then the top; sustain
  // level 15 puts the decay target above any level: the slowest decay ends
  // before its first step and the sustain holds.
  SpuEnvelope e;
  orvek::spu_envelope_key_on(e, 0x00FF, 0x1FC0);
  EXPECT_EQ(levels(e, 5), (std::vector<std::int32_t>{14336, 28672, 32767, 32767, 32767}));
  for (int i = 0; i < 5; ++i) orvek::spu_envelope_step(e);
  EXPECT_EQ(e.phase, orvek::kEnvelopeSustain);
  // Release linear at shift 0: -8 << 11 a frame, then off.
  orvek::spu_envelope_key_off(e);
  EXPECT_EQ(e.phase, orvek::kEnvelopeRelease);
  int frames = 0;
  while (orvek::spu_envelope_step(e)) ++frames;
  EXPECT_EQ(frames, 1);  // 32767 - 16384 = 16383 stays, the next step reaches 0
  EXPECT_EQ(e.phase, orvek::kEnvelopeOff);
  EXPECT_EQ(e.level, 0);
  EXPECT_FALSE(orvek::spu_envelope_step(e));
  orvek::spu_envelope_key_off(e);  // an envelope that is off stays off
  EXPECT_EQ(e.phase, orvek::kEnvelopeOff);
}

TEST(SpuEnvelope, RateOneHundredTwentySevenNeverRises) {
  SpuEnvelope e;
  orvek::spu_envelope_key_on(e, 31 << 10 | 3 << 8, 0);
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(orvek::spu_envelope_step(e));
  EXPECT_EQ(e.level, 0);
  EXPECT_EQ(e.phase, orvek::kEnvelopeAttack);
}

TEST(SpuEnvelope, SlowRatesCountFramesAndExponentialShapesTheStep) {
  // Attack shift 13: increment 0x8000 >> 2, a step every fourth frame.
  SpuEnvelope slow;
  orvek::spu_envelope_key_on(slow, 13 << 10, 0);
  EXPECT_EQ(levels(slow, 8), (std::vector<std::int32_t>{0, 0, 0, 7, 7, 7, 7, 14}));
  // An exponential decay falls by half a frame at shift 0 (-16384 x level >> 15, rounded down).
  SpuEnvelope decay;
  decay.adsr1 = 0x0000;  // decay shift 0, sustain level 0 (target 0x800)
  decay.phase = orvek::kEnvelopeDecay;
  decay.level = 0x7fff;
  EXPECT_EQ(levels(decay, 3), (std::vector<std::int32_t>{16383, 8191, 4095}));
  // An increasing exponential attack above 0x6000 takes a quarter step below shift 10.
  SpuEnvelope top;
  top.adsr1 = 0x8000;  // exponential, shift 0, step bits 0
  top.phase = orvek::kEnvelopeAttack;
  top.level = 0x6001;
  EXPECT_EQ(levels(top, 1), (std::vector<std::int32_t>{0x6001 + 14336 / 4}));
}

TEST(SpuNotePitch, KeysFineTunesAndRatesGiveTheConsolesPitch) {
  struct Case {
    std::uint32_t rate;
    std::int32_t base, note, fine;
    std::uint16_t pitch;
  };
  const Case cases[] = {
      {48000, 60, 60, 0, 4096},   {24000, 60, 60, 0, 2048},    {48000, 60, 72, 0, 8192},
      {48000, 60, 84, 0, 0x3fff}, {48000, 60, 96, 0, 0x3fff},  {48000, 60, 48, 0, 2048},
      {48000, 60, 61, 0, 4340},   {48000, 60, 60, 128, 4340},  {48000, 60, 60, -128, 3866},
      {48000, 60, 60, 64, 4216},  {22050, 60, 60, 0, 1881},    {48000, 60, 0, 0, 128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(orvek::spu_note_pitch(c.rate, c.base, c.note, c.fine), c.pitch)
        << c.rate << " " << c.base << " " << c.note << " " << c.fine;
  EXPECT_EQ(fixtures::error_of([] { orvek::spu_note_pitch(48000, 60, 60, 40000); }),
            "Sony note pitch outside the original lookup tables");
}

TEST(SpuLaws, PanVolumeAndLevelLaws) {
  auto pan = [](int p) {
    const std::uint16_t v = orvek::spu_pan_volumes(p);
    return std::pair<int, int>{v & 0xFF, v >> 8};
  };
  EXPECT_EQ(pan(64), (std::pair<int, int>{128, 128}));
  EXPECT_EQ(pan(0), (std::pair<int, int>{128, 0}));
  EXPECT_EQ(pan(1), (std::pair<int, int>{128, 0}));
  EXPECT_EQ(pan(2), (std::pair<int, int>{128, 2}));
  EXPECT_EQ(pan(63), (std::pair<int, int>{128, 125}));
  EXPECT_EQ(pan(65), (std::pair<int, int>{125, 128}));
  EXPECT_EQ(pan(127), (std::pair<int, int>{0, 128}));
  EXPECT_EQ(orvek::midi_to_unit_level(127), 128u);
  EXPECT_EQ(orvek::midi_to_unit_level(200), 128u);
  EXPECT_EQ(orvek::midi_to_unit_level(64), 64u);
  EXPECT_EQ(orvek::scale_midi_volume(100, 128), 100u);
  EXPECT_EQ(orvek::scale_midi_volume(127, 255), 127u);
  EXPECT_EQ(orvek::spu_pan_combine(64, 64, 64, 0), 64);
  EXPECT_EQ(orvek::spu_pan_combine(127, 127, 64, 0), 127);
  // Full level, velocity and channel give 15877 both sides at the centre;
  // a voice pan offset of 63 silences the left.
  const orvek::SpuVolumes full = orvek::spu_voice_volumes(127 * 127 * 127, 127, 128, 128, 64, 0);
  EXPECT_EQ(full.left, 15877);
  EXPECT_EQ(full.right, 15877);
  const orvek::SpuVolumes right = orvek::spu_voice_volumes(127 * 127 * 127, 127, 128, 128, 64, 100);
  EXPECT_EQ(right.left, 0);
  EXPECT_EQ(right.right, 15877);
  EXPECT_EQ(orvek::spu_voice_volumes(127 * 127 * 127, 127, 64, 128, 64, 0).left, 7938);
}

std::shared_ptr<PcmClip> ramp_clip(std::uint32_t frames, std::uint32_t channels, std::uint64_t loop_start = 0,
                                   std::uint64_t loop_end = 0) {
  auto clip = std::make_shared<PcmClip>();
  clip->sample_rate = 48000;
  clip->channels = channels;
  clip->spu_attribute = 3;
  for (std::uint32_t f = 0; f < frames; ++f)
    for (std::uint32_t c = 0; c < channels; ++c) clip->samples.push_back(static_cast<std::int16_t>(1000 * (f + 1) + c));
  clip->loop_start = loop_start;
  clip->loop_end = loop_end;
  return clip;
}

// A voice playing the clip at full envelope level and unity volumes.
SpuVoice voice_of(std::shared_ptr<PcmClip> clip, double step) {
  SpuVoice v;
  v.clip = std::move(clip);
  v.step = step;
  v.envelope.phase = orvek::kEnvelopeSustain;
  v.envelope.adsr2 = 0x1FC0;  // held
  v.envelope.level = 0x4000;  // g = 1/2
  v.volume_left = v.volume_right = 16384;
  return v;
}

TEST(SpuMix, OneShotStopsWithoutASampleAndLoopsWrapKeepingTheFraction) {
  SpuVoice one_shot = voice_of(ramp_clip(2, 1), 1.0);
  std::vector<float> left(4), right(4), rl(4), rr(4);
  orvek::spu_mix_voice_run(one_shot, 4, left.data(), right.data(), rl.data(), rr.data());
  // Frames 0 and 1 sound (mono: the same sample on both sides), frame 2 stops.
  EXPECT_EQ(left, (std::vector<float>{500, 1000, 0, 0}));
  EXPECT_EQ(right, left);
  EXPECT_TRUE(one_shot.stopped);
  EXPECT_TRUE(one_shot.ended);
  EXPECT_EQ(one_shot.envelope.phase, orvek::kEnvelopeOff);
  EXPECT_EQ(rl, (std::vector<float>(4, 0.0f)));

  // Loop over frames 1..2 of four (loop end 3), stepping 1.5: positions 0,
  // 1.5, 3 -> 1, 2.5, 4 -> 2.
  SpuVoice looping = voice_of(ramp_clip(4, 2, 1, 3), 1.5);
  std::vector<float> l(5), r(5), ql(5), qr(5);
  orvek::spu_mix_voice_run(looping, 5, l.data(), r.data(), ql.data(), qr.data());
  // Position 1.5 interpolates 2000..3000; 2.5 at the loop's end reads frame 1 next.
  EXPECT_EQ(l, (std::vector<float>{500, 1250, 1000, 1250, 1500}));
  EXPECT_EQ(r[0], 500.5f);
  EXPECT_TRUE(looping.ended);
  EXPECT_FALSE(looping.stopped);
  EXPECT_DOUBLE_EQ(looping.position, 2.0 + 1.5);
}

TEST(SpuMix, AttributeBitsRouteDryAndReverb) {
  auto clip = ramp_clip(4, 1);
  clip->spu_attribute = 4 | 2;  // left to reverb, right dry
  SpuVoice v = voice_of(clip, 1.0);
  std::vector<float> left(1), right(1), rl(1), rr(1);
  orvek::spu_mix_voice_run(v, 1, left.data(), right.data(), rl.data(), rr.data());
  EXPECT_EQ(left[0], 0.0f);
  EXPECT_EQ(right[0], 500.0f);
  EXPECT_EQ(rl[0], 500.0f);
  EXPECT_EQ(rr[0], 0.0f);
}

// The mixer renders a voice over a whole run, holding the gain between the
// envelope's level changes; frame by frame calls are the plain order of
// things. Both must give the same sums and leave the same voice, in every
// phase and rate shape, through a key-off.
TEST(SpuMix, ARunEqualsFrameByFrameThroughEveryEnvelopeShape) {
  struct Shape {
    const char* name;
    std::uint16_t adsr1, adsr2;
  };
  const Shape shapes[] = {
      {"linear attack shift 13, exponential decay, held sustain", 13 << 10 | 1 << 8 | 5 << 4 | 8, 0x1FC0 | 14},
      {"exponential attack shift 10 (halved near the top)", 0x8000 | 10 << 10 | 3 << 4 | 4, 0x4000 | 9 << 8 | 3},
      {"exponential attack shift 11 (quartered increment)", 0x8000 | 11 << 10 | 7 << 4 | 2, 0x8000 | 0x4000 | 12 << 8 | 0x20 | 15},
      {"exponential attack shift 3, rising exponential sustain", 0x8000 | 3 << 10 | 2 << 4 | 1, 0x8000 | 15 << 8 | 1 << 6 | 0x20 | 20},
      {"slow linear release at shift 30", 0x00FF, 0x1FC0 | 30},
      {"attack at rate 127 never rises", 31 << 10 | 3 << 8, 0x1FC0},
  };
  constexpr std::uint32_t kFrames = 12000, kKeyOff = 8500;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const auto clip = ramp_clip(300, 2, 40, 260);
    SpuVoice run = voice_of(clip, 0.77);
    orvek::spu_envelope_key_on(run.envelope, shape.adsr1, shape.adsr2);
    SpuVoice single = run;
    std::vector<float> sums[2][4];
    for (auto& side : sums)
      for (auto& s : side) s.assign(kFrames, 0.0f);
    orvek::spu_mix_voice_run(run, kKeyOff, sums[0][0].data(), sums[0][1].data(), sums[0][2].data(), sums[0][3].data());
    orvek::spu_envelope_key_off(run.envelope);
    orvek::spu_mix_voice_run(run, kFrames - kKeyOff, sums[0][0].data() + kKeyOff, sums[0][1].data() + kKeyOff,
                             sums[0][2].data() + kKeyOff, sums[0][3].data() + kKeyOff);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
      if (f == kKeyOff) orvek::spu_envelope_key_off(single.envelope);
      orvek::spu_mix_voice_run(single, 1, sums[1][0].data() + f, sums[1][1].data() + f, sums[1][2].data() + f,
                               sums[1][3].data() + f);
    }
    for (int s = 0; s < 4; ++s) EXPECT_EQ(sums[0][s], sums[1][s]) << "sum " << s;
    EXPECT_EQ(run.envelope.phase, single.envelope.phase);
    EXPECT_EQ(run.envelope.level, single.envelope.level);
    EXPECT_EQ(run.envelope.counter, single.envelope.counter);
    EXPECT_EQ(run.position, single.position);
    EXPECT_EQ(run.ended, single.ended);
  }
}

// The frame loop as the mixer's law states it, one frame at a time in plain
// double and float arithmetic: the judge of the mixer's faster runs.
void spu_reference_frame(SpuVoice& v, float* sums[4], std::uint32_t f) {
  if (!v.clip || v.stopped) return;
  const PcmClip& c = *v.clip;
  const bool looping = c.loop_end > c.loop_start;
  const std::int64_t count = static_cast<std::int64_t>(c.frames());
  const std::int64_t end_frame = looping ? std::min<std::int64_t>(static_cast<std::int64_t>(c.loop_end), count) : count;
  const double end = static_cast<double>(end_frame);
  const float g = orvek::spu_envelope_step(v.envelope) ? static_cast<float>(v.envelope.level) / 32768.0f : 0.0f;
  if (v.position >= end) {
    v.ended = 1;
    if (!looping) {
      v.stopped = 1;
      v.envelope.phase = orvek::kEnvelopeOff;
      v.envelope.level = 0;
      return;
    }
    const double loop_start = static_cast<double>(c.loop_start);
    v.position = loop_start + std::fmod(v.position - end, end - loop_start);
  }
  if (g != 0.0f) {
    const std::int64_t i = static_cast<std::int64_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i));
    const std::int64_t j =
        looping && i + 1 >= end_frame ? static_cast<std::int64_t>(c.loop_start) : std::min(i + 1, count - 1);
    const std::int64_t n = c.channels, second = c.channels == 2 ? 1 : 0;
    const float l0 = c.samples[i * n], l1 = c.samples[j * n];
    const float r0 = c.samples[i * n + second], r1 = c.samples[j * n + second];
    const float out[2] = {(l0 + (l1 - l0) * frac) * g * (static_cast<float>(v.volume_left) / 16384.0f),
                          (r0 + (r1 - r0) * frac) * g * (static_cast<float>(v.volume_right) / 16384.0f)};
    for (int k = 0; k < 4; ++k)
      if (c.spu_attribute & (1 << k)) sums[k][f] += out[k & 1];
  }
  v.position += v.step;
}

// Pitched steps (whole 1/4096ths) and host-rate steps, mono and stereo,
// every route, one-shot and looping, through envelope level changes: the
// mixer's runs give the very sums and positions of the plain frame loop.
TEST(SpuMix, RunsMatchThePlainFrameLoopBitForBit) {
  struct Case {
    double step;
    std::uint32_t channels;
    std::uint8_t route;
    std::uint64_t loop_start, loop_end;
    std::uint16_t adsr1, adsr2;
  };
  const Case cases[] = {
      {3001.0 / 4096.0, 1, 3, 37, 900, 0x00FF, 0x1FC0},           // pitched, looping, held
      {22050.0 / 48000.0, 1, 15, 0, 0, 0x00FF, 0x1FC0},           // host rate, one-shot, dry and reverb
      {22050.0 / 48000.0, 2, 3, 100, 1000, 13 << 10 | 5 << 4, 0x4000 | 9 << 8 | 3},  // stepping envelope
      {16383.0 / 4096.0, 2, 10, 5, 700, 0x00FF, 0x1FC0},          // fastest pitch, right routes only
      {1.0, 1, 5, 0, 0, 0x8000 | 10 << 10 | 3 << 4 | 4, 0x1FC0},  // whole frames, left routes only
      {0.7071, 2, 15, 300, 1020, 0x00FF, 0x1FC0},                 // neither grid nor host rate
      {0.25, 1, 3, 1, 3, 0x00FF, 0x1FC0},                         // a loop of two frames
  };
  constexpr std::uint32_t kFrames = 6007;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " channels " << c.channels << " route "
                                    << int{c.route});
    const auto clip = ramp_clip(1024, c.channels, c.loop_start, c.loop_end);
    for (std::size_t k = 0; k < clip->samples.size(); ++k)
      clip->samples[k] = static_cast<std::int16_t>((k * 7919) % 20011 - 10005);  // no straight lines
    clip->spu_attribute = c.route;
    SpuVoice run = voice_of(clip, c.step);
    run.volume_left = 12000;
    run.volume_right = 7777;
    orvek::spu_envelope_key_on(run.envelope, c.adsr1, c.adsr2);
    SpuVoice plain = run;
    std::vector<float> sums[2][4];
    for (auto& side : sums)
      for (auto& v : side) v.assign(kFrames, 0.5f);
    // Runs of uneven lengths, as the mixer's steps cut them.
    std::uint32_t done = 0;
    for (const std::uint32_t length : {1u, 3u, 200u, 799u, 1600u, 5u, 3399u}) {
      const std::uint32_t n = std::min(length, kFrames - done);
      orvek::spu_mix_voice_run(run, n, sums[0][0].data() + done, sums[0][1].data() + done, sums[0][2].data() + done,
                               sums[0][3].data() + done);
      done += n;
    }
    ASSERT_EQ(done, kFrames);
    float* plain_sums[4] = {sums[1][0].data(), sums[1][1].data(), sums[1][2].data(), sums[1][3].data()};
    for (std::uint32_t f = 0; f < kFrames; ++f) spu_reference_frame(plain, plain_sums, f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sums[0][k], sums[1][k]) << "sum " << k;
    EXPECT_EQ(run.position, plain.position);
    EXPECT_EQ(run.stopped, plain.stopped);
    EXPECT_EQ(run.ended, plain.ended);
    EXPECT_EQ(run.envelope.level, plain.envelope.level);
  }
}

}  // namespace
