/*
 * Feeds hand-built 16-byte SPU-ADPCM frames to the decoder and checks samples, loop points and
 * refusals against values worked out by hand. Most tests build frames from a predictor, a shift, a
 * flag byte and 28 nibbles, join them into one stream and decode it in a single call, since two
 * samples of history run on from frame to frame. The last test decodes random frames with ffmpeg
 * too and compares each sample, but only on input where the two rounding and clamping rules cannot
 * differ, which it proves before comparing.
 */
#include "sound/spu_adpcm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "fixtures/sound_bytes.h"

namespace {

using fixtures::spu_frame;
using orvek::Bytes;
using orvek::decode_spu_adpcm;
using orvek::PcmClip;

using fixtures::error_of;

// Order matters: a frame's place in the stream sets both its history and its sample offset, 28 per
// frame.
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Nibbles are signed, -8 to 7. The copy is not bounded, so `first` may hold at most 28 values;
// places it leaves open take `rest`.
std::array<int, 28> adpcm_nibbles_of(std::initializer_list<int> first, int rest = 0) {
  std::array<int, 28> n;
  n.fill(rest);
  std::copy(first.begin(), first.end(), n.begin());
  return n;
}

// Stops at the clip's end, so a clip that is too short shows up as a failed comparison instead of
// a read past the samples.
std::vector<std::int16_t> head(const PcmClip& clip, std::size_t count) {
  return std::vector<std::int16_t>(clip.samples.begin(), clip.samples.begin() + std::min(count, clip.samples.size()));
}

TEST(SpuAdpcm, OneFrameWithoutFlagsIsTwentyEightSamplesWithoutLoop) {
  // Shift 12 cancels the scale of 4096, so with predictor 0 the samples are the nibbles
  // themselves.
  const PcmClip clip = decode_spu_adpcm(spu_frame(0, 12, 0, adpcm_nibbles_of({1, 2, -1, -8, 7}, 3)), 22050);
  EXPECT_EQ(clip.sample_rate, 22050u);
  EXPECT_EQ(clip.channels, 1u);
  ASSERT_EQ(clip.samples.size(), 28u);
  EXPECT_EQ(head(clip, 6), (std::vector<std::int16_t>{1, 2, -1, -8, 7, 3}));
  // Both loop points at 0 mean that the clip has no loop.
  EXPECT_EQ(clip.loop_start, 0u);
  EXPECT_EQ(clip.loop_end, 0u);
  // Everything a bank would add keeps its neutral value.
  EXPECT_EQ(clip.volume, 1.0f);
  EXPECT_EQ(clip.pan, 64);
  EXPECT_EQ(clip.key_tracked_pitch, 0);
  EXPECT_EQ(clip.synth_voice, 0);
  EXPECT_EQ(clip.base_note, 0);
  EXPECT_EQ(clip.level, 0);
  EXPECT_EQ(clip.adsr1, 0);
}

// A sample is nibble * 4096 >> shift plus floor((h1 * a + h2 * b) / 64), clamped to 16 bits, where
// h1 is the sample before and h2 the one before that. The cases take this apart one piece at a
// time. In the clamping case the fourth sample is floor(60 * 30719 / 64) - 32768 = 28799 - 32768 =
// -3969.
TEST(SpuAdpcm, SampleRule) {
  // Each case: frames in order, and the first samples expected of the last
  // frame given (all frames before it are there to set the history).
  struct Case {
    const char* what;
    std::vector<Bytes> frames;
    std::vector<std::int16_t> last_frame_head;
  };
  const Case cases[] = {
      {"shift 12 adds the bare nibble", {spu_frame(0, 12, 0, adpcm_nibbles_of({-8, 7, -1, 0}))}, {-8, 7, -1, 0}},
      {"shift 0 adds the nibble times 4096", {spu_frame(0, 0, 0, adpcm_nibbles_of({7, -8, 1, -1}))},
       {28672, -32768, 4096, -4096}},
      {"shift 4 adds the nibble times 256", {spu_frame(0, 4, 0, adpcm_nibbles_of({3, -3}))}, {768, -768}},
      {"the low nibble of a byte comes first",
       {join({Bytes{0x0C, 0x00, 0x7A}, Bytes(13, 0)})}, {-6, 7}},
      // h1 = -1: floor(-60 / 64) = -1, where a division towards zero gives 0.
      {"prediction rounds towards minus infinity",
       {spu_frame(0, 12, 0, adpcm_nibbles_of({}, 0)), spu_frame(0, 12, 0, adpcm_nibbles_of({}, -1)),
        spu_frame(1, 12, 0, adpcm_nibbles_of({0, 0, 1}))},
       {-1, -1, 0}},
      // h1 = h2 = 64: (98 - 55) * 64 / 64 = 43.
      {"predictor 3", {spu_frame(0, 6, 0, adpcm_nibbles_of({}, 1)), spu_frame(3, 12, 0, adpcm_nibbles_of({0}))}, {43}},
      // h1 = h2 = 64: (122 - 60) * 64 / 64 = 62.
      {"predictor 4", {spu_frame(0, 6, 0, adpcm_nibbles_of({}, 1)), spu_frame(4, 12, 0, adpcm_nibbles_of({0}))}, {62}},
      // 28672, then 28672 + 26880 clamps to 32767 and the clamped value is the
      // history: floor(60 * 32767 / 64) = 30719.
      {"outputs clamp and the clamped value is the history",
       {spu_frame(1, 0, 0, adpcm_nibbles_of({7, 7, 0, -8, -8, -8}))}, {28672, 32767, 30719, -3969, -32768, -32768}},
  };
  for (const Case& c : cases) {
    Bytes all;
    for (const Bytes& f : c.frames) all.insert(all.end(), f.begin(), f.end());
    const PcmClip clip = decode_spu_adpcm(all, 44100);
    // No case sets an end flag, so every frame is decoded and the last 28 samples are those of the
    // last frame.
    const std::size_t last = clip.samples.size() - 28;
    const std::vector<std::int16_t> got(clip.samples.begin() + last,
                                        clip.samples.begin() + last + c.last_frame_head.size());
    EXPECT_EQ(got, c.last_frame_head) << c.what;
  }
}

TEST(SpuAdpcm, PredictorTwoUsesBothHistoryValues) {
  // Build h2 = 50 and h1 = 100 with a predictor-0 frame: its last two nibbles
  // at shift 12 can only reach 7, so use shift 8 (steps of 16) and adjust.
  // 48 = 3 * 16, 96 = 6 * 16: (115 * 96 - 52 * 48) / 64 = 133.5 -> 133.
  auto n = adpcm_nibbles_of({}, 0);
  // Places 26 and 27 are the last of the frame, so they become h2 and h1 for the first sample of
  // the next one.
  n[26] = 3;
  n[27] = 6;
  const PcmClip clip = decode_spu_adpcm(join({spu_frame(0, 8, 0, n), spu_frame(2, 12, 0, adpcm_nibbles_of({1}))}), 8000);
  EXPECT_EQ(clip.samples[26], 48);
  EXPECT_EQ(clip.samples[27], 96);
  EXPECT_EQ(clip.samples[28], 134);  // 133 + the nibble 1
  // Next: (115 * 134 - 52 * 96) / 64 = (15410 - 4992) / 64 = 162.78 -> 162.
  EXPECT_EQ(clip.samples[29], 162);
}

// In the flag byte 1 is end, 2 is repeat and 4 is loop start. The loop start is the first sample
// of its frame, and the loop end is one past the last sample of the end frame. Only an end
// together with repeat keeps the loop.
TEST(SpuAdpcm, LoopFlags) {
  const Bytes plain = spu_frame(0, 12, 0, adpcm_nibbles_of({}, 1));
  // Differs from `plain` so that the stream before the flag 7 frame holds more than one kind of
  // frame.
  const Bytes loud = spu_frame(0, 12, 0, adpcm_nibbles_of({}, 5));
  struct Case {
    const char* what;
    Bytes frames;
    std::size_t samples;
    std::uint64_t loop_start, loop_end;
  };
  // For example, a start in the second of four frames with end and repeat in the fourth gives 28
  // and 4 * 28 = 112; the fifth frame is never decoded, so the clip has 112 samples as well.
  const Case cases[] = {
      {"no flags: all frames, no loop", join({plain, plain}), 56, 0, 0},
      {"end without repeat ends without a loop", join({plain, spu_frame(0, 12, 1), plain}), 56, 0, 0},
      {"loop start then end without repeat: the start is reset",
       join({plain, spu_frame(0, 12, 4), plain, spu_frame(0, 12, 1)}), 112, 0, 0},
      {"loop start then end with repeat", join({plain, spu_frame(0, 12, 4), plain, spu_frame(0, 12, 3), plain}), 112, 28,
       112},
      {"loop start and repeat in one frame, end with repeat later",
       join({plain, spu_frame(0, 12, 6), spu_frame(0, 12, 3)}), 84, 28, 84},
      {"a later loop start replaces an earlier one",
       join({spu_frame(0, 12, 4), plain, spu_frame(0, 12, 4), spu_frame(0, 12, 3)}), 112, 56, 112},
      {"repeat without end does not stop", join({spu_frame(0, 12, 2), plain}), 56, 0, 0},
      {"flag byte 7 sets both loop points around its frame and ends", join({plain, loud, spu_frame(0, 12, 7), plain}),
       84, 56, 84},
      {"flag byte 7 alone", join({spu_frame(0, 12, 7, adpcm_nibbles_of({}, 7))}), 28, 0, 28},
  };
  for (const Case& c : cases) {
    const PcmClip clip = decode_spu_adpcm(c.frames, 32000);
    EXPECT_EQ(clip.samples.size(), c.samples) << c.what;
    EXPECT_EQ(clip.loop_start, c.loop_start) << c.what;
    EXPECT_EQ(clip.loop_end, c.loop_end) << c.what;
  }
}

// A frame with flag byte 7 is silent but still takes up its 28 samples. Nibble 7 at shift 0 would
// give at least 28672, and the 3s before it feed predictor 4, so any decoding of this frame would
// show.
TEST(SpuAdpcm, SilentFrameOutputsZerosWhateverItsNibbles) {
  const PcmClip clip =
      decode_spu_adpcm(join({spu_frame(0, 12, 0, adpcm_nibbles_of({}, 3)), spu_frame(4, 0, 7, adpcm_nibbles_of({}, 7))}), 32000);
  ASSERT_EQ(clip.samples.size(), 56u);
  for (std::size_t i = 28; i < 56; ++i) EXPECT_EQ(clip.samples[i], 0) << i;
}

TEST(SpuAdpcm, BytesAfterTheEndFrameAreNotLookedAt) {
  // Loop start in the second frame and end with repeat in the third, so the loop end is 3 * 28 =
  // 84.
  const Bytes body = join({spu_frame(2, 9, 0, adpcm_nibbles_of({3, -4, 5})), spu_frame(0, 12, 4), spu_frame(1, 3, 3)});
  const PcmClip alone = decode_spu_adpcm(body, 22050);
  // Filler frames after the end, even ones that would be refused.
  const PcmClip padded =
      decode_spu_adpcm(join({body, spu_frame(0, 12, 0, adpcm_nibbles_of({}, 7)), Bytes{0xFF, 0xFF}, Bytes(14, 0xFF)}), 22050);
  EXPECT_EQ(padded.samples, alone.samples);
  EXPECT_EQ(padded.loop_start, alone.loop_start);
  EXPECT_EQ(padded.loop_end, alone.loop_end);
  EXPECT_EQ(alone.loop_end, 84u);
}

TEST(SpuAdpcm, Refusals) {
  const Bytes frame = spu_frame(0, 12, 0);
  Bytes largest(orvek::kMaxSpuAdpcmBytes, 0);
  // Byte 1 is the first frame's flag byte. With the end flag there, the size limit is tested
  // without decoding 32 MiB.
  largest[1] = 1;  // ends at once
  // One whole frame more, so the length is still a multiple of 16 and only the size can cause the
  // refusal.
  Bytes too_large(orvek::kMaxSpuAdpcmBytes + 16, 0);
  too_large[1] = 1;
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint32_t rate;
    // The text of the exception, or "(no error)" when nothing is thrown.
    const char* error;
  };
  const char* dims = "invalid SPU-ADPCM dimensions";
  const char* bad = "invalid SPU-ADPCM frame";
  // Size and rate are checked before any frame, so a bad frame with a bad rate reports the
  // dimensions. A repeating end needs a loop start in its own frame or an earlier one: a start
  // after it comes too late because decoding has stopped.
  const Case cases[] = {
      {"empty", {}, 22050, dims},
      {"15 bytes", Bytes(15, 0), 22050, dims},
      {"17 bytes", Bytes(17, 0), 22050, dims},
      {"32 MiB", largest, 22050, "(no error)"},
      {"32 MiB and one frame", too_large, 22050, dims},
      {"rate 7999", frame, 7999, dims},
      {"rate 8000", frame, 8000, "(no error)"},
      {"rate 96000", frame, 96000, "(no error)"},
      {"rate 96001", frame, 96001, dims},
      {"dimensions before frames", Bytes{0xFF, 0xFF}, 0, dims},
      {"predictor 4, shift 12, flags 7", spu_frame(4, 12, 7), 22050, "(no error)"},
      {"predictor 5", spu_frame(5, 0, 0), 22050, bad},
      {"predictor 15", spu_frame(15, 0, 0), 22050, bad},
      {"shift 13", spu_frame(0, 13, 0), 22050, bad},
      {"flags 8", spu_frame(0, 0, 8), 22050, bad},
      {"flags 0x80", spu_frame(0, 0, 0x80), 22050, bad},
      {"a bad frame after good ones", join({frame, frame, spu_frame(0, 15, 0)}), 22050, bad},
      {"repeat and end without loop start", spu_frame(0, 12, 3), 22050,
       "SPU repeat without explicit loop start unsupported"},
      {"loop start only after the repeating end", join({frame, spu_frame(0, 12, 3), spu_frame(0, 12, 4)}), 22050,
       "SPU repeat without explicit loop start unsupported"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { decode_spu_adpcm(c.bytes, c.rate); }), c.error) << c.what;
  }
}

// --- Cross-check with ffmpeg's PSX ADPCM decoder -----------------------------
//
// ffmpeg divides the prediction towards zero and keeps the unclamped output as
// history; this decoder rounds towards minus infinity and keeps the clamped
// value. On predictor-0 frames, and wherever the prediction is neither
// negative nor clamped, the two must agree sample for sample.

std::vector<std::int16_t> ffmpeg_decode_vag(const std::string& ffmpeg, const fixtures::TempDir& dir,
                                            const Bytes& frames, std::uint32_t rate) {
  const auto vag = dir / "clip.vag";
  const auto raw = dir / "clip.raw";
  fixtures::write_file(vag, fixtures::vag_file(rate, frames));
  // The output is headerless little-endian 16-bit samples, so the file can be copied straight into
  // the vector on a little-endian host.
  const auto r = fixtures::run_program(
      ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "vag", "-i", vag.string(), "-f", "s16le", raw.string()});
  // ASSERT cannot be used in a function that returns a value. After a failed run the caller's size
  // check is what stops the test.
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string bytes = fixtures::read_text_file(raw);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(SpuAdpcmCrossCheck, AgreesWithFfmpegWherePredictionIsNonNegativeAndUnclamped) {
  const auto ffmpeg = fixtures::find_program("ffmpeg");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg not installed";
  // The seed fixes the generator, but standard libraries may map its numbers to ranges
  // differently. The frames can therefore vary by platform, and their range is proved on each run.
  std::mt19937 rng(1234);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  Bytes frames;
  std::vector<int> predictor_of_frame;
  // Predictor-0 frames: any nibble, any shift.
  for (int f = 0; f < 26; ++f) {
    // With 26 frames, f % 13 takes each shift from 0 to 12 twice.
    std::array<int, 28> n;
    for (int& v : n) v = pick(-8, 7);
    const Bytes frame = spu_frame(0, static_cast<std::uint32_t>(f % 13), 0, n);
    frames.insert(frames.end(), frame.begin(), frame.end());
    predictor_of_frame.push_back(0);
  }
  // Runs of predicted frames: a small, level history from a predictor-0
  // frame, then a nearly constant positive drive at one shift, so that every
  // prediction stays non-negative and far from the top of the range.
  for (int run = 0; run < 24; ++run) {
    std::array<int, 28> lead;
    for (int& v : lead) v = pick(-8, 7);
    // Two equal positive samples at the end give the predicted frames a level history of 1 to 28:
    // at shift 10 a nibble counts 4, so 7 gives 28.
    lead[26] = lead[27] = pick(1, 7);
    const Bytes first = spu_frame(0, static_cast<std::uint32_t>(pick(10, 12)), 0, lead);
    frames.insert(frames.end(), first.begin(), first.end());
    predictor_of_frame.push_back(0);
    // Twenty-four runs give each of the predictors 1 to 4 six runs.
    const std::uint32_t predictor = 1 + run % 4;
    const std::uint32_t shift = static_cast<std::uint32_t>(pick(7, 9));
    const int drive = pick(3, 7);
    for (int f = 0; f < 3; ++f) {
      std::array<int, 28> n;
      // Nibbles of 2 to 7 at shifts 7 to 9 add between 16 and 224 per sample. Predictor 2 feeds
      // back 63 / 64 of a steady level, so 224 settles around 224 * 64 = 14336, well under the
      // clamp.
      for (int& v : n) v = drive - pick(0, 1);
      const Bytes frame = spu_frame(predictor, shift, 0, n);
      frames.insert(frames.end(), frame.begin(), frame.end());
      predictor_of_frame.push_back(static_cast<int>(predictor));
    }
  }

  const PcmClip ours = decode_spu_adpcm(frames, 22050);
  // No frame carries an end flag, so a different count means frames were lost and the lookup by
  // frame below would be off.
  ASSERT_EQ(ours.samples.size(), predictor_of_frame.size() * 28);

  // The fixture keeps predicted frames in the region where both rules
  // coincide: prove it from the outputs (a predicted output at the top of the
  // range may have been clamped).
  constexpr int kFilter[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};
  for (std::size_t i = 2; i < ours.samples.size(); ++i) {
    const int p = predictor_of_frame[i / 28];
    // Predictor 0 ignores the history, and its nibbles reach only from -32768 to 28672, so neither
    // rounding nor clamping can make the decoders differ.
    if (p == 0) continue;
    // The same sum the decoder divides by 64. When it is not negative, rounding down and rounding
    // towards zero agree.
    const int sum = ours.samples[i - 1] * kFilter[p][0] + ours.samples[i - 2] * kFilter[p][1];
    ASSERT_GE(sum, 0) << "negative prediction at sample " << i;
    ASSERT_LT(ours.samples[i], 32767) << "clamped at sample " << i;
  }

  fixtures::TempDir dir;
  const std::vector<std::int16_t> theirs = ffmpeg_decode_vag(*ffmpeg, dir, frames, 22050);
  ASSERT_EQ(theirs.size(), ours.samples.size());
  // Stops at the first difference, since a wrong sample becomes history and spoils those after it.
  for (std::size_t i = 0; i < theirs.size(); ++i) ASSERT_EQ(ours.samples[i], theirs[i]) << "sample " << i;
}

}  // namespace
