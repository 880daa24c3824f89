/*
 * Builds small ADX files in memory, a header followed by 18-byte blocks, and checks the clip that
 * decode_adx returns or the message of the error it throws. The helpers supply a one-channel base
 * header, nibble patterns and the joining of the parts; the tests change single header fields from
 * there. Most sample checks keep the cutoff at 0, where the predictor continues a straight line
 * and the expected values can be worked out by hand. Refusals are compared by their exact text,
 * which also shows which check comes first when a file has two faults.
 */
#include "sound/adx.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/sound_bytes.h"

namespace {

using fixtures::adx_block;
using fixtures::AdxHeader;
using fixtures::AdxLoop;
using orvek::Bytes;
using orvek::decode_adx;
using orvek::PcmClip;

using fixtures::error_of;

// Appends the blocks in the order given and adds no end block. Nothing compares their number with
// the header's total, so a test can leave blocks out on purpose.
Bytes adx_file(const AdxHeader& header, const std::vector<Bytes>& blocks) {
  Bytes all = fixtures::adx_header(header);
  for (const Bytes& b : blocks) all.insert(all.end(), b.begin(), b.end());
  return all;
}

// Fills all 32 nibbles with rest, then overwrites the front: nibbles_of({1}, 7) is a 1 followed by
// 31 sevens. The list must hold at most 32 values, as the copy has no bound of its own.
std::array<int, 32> nibbles_of(std::initializer_list<int> first, int rest = 0) {
  std::array<int, 32> n;
  n.fill(rest);
  std::copy(first.begin(), first.end(), n.begin());
  return n;
}

// The total counts samples per channel, so a test that sets two channels on this header gets twice
// as many output values.
AdxHeader mono(std::uint32_t total) {
  AdxHeader h;
  h.total_samples = total;
  return h;
}

TEST(AdxCoefficients, FromCutoffAndRate) {
  struct Case {
    std::uint32_t cutoff, rate;
    std::int32_t c1, c2;
  };
  // The expected values follow a = sqrt(2) - cos(2 pi cutoff / rate), b = sqrt(2) - 1, c = (a -
  // sqrt(a * a - b * b)) / b, with c1 = 8192 * c and c2 = -4096 * c * c, each rounded. At 500 Hz
  // and 22050, c is about 0.8019, which gives 6569 and -2634. Among the ties, 7324.5 must become
  // 7324, which rounding halves away from zero would miss, and 6621.5 must become 6622, which
  // truncation would miss.
  const Case cases[] = {
      {0, 22050, 8192, -4096},  // a = b, c = 1
      {500, 22050, 6569, -2634},
      {500, 44100, 7334, -3283},
      {500, 48000, 7400, -3343},
      {1000, 32000, 6048, -2233},
      {3999, 8000, 708, -31},
      // Single-precision values exactly halfway: ties go to the even integer.
      {253, 22050, 7324, -3274},   // 7324.5
      {407, 44100, 7486, -3421},   // 7486.5
      {482, 22050, 6622, -2676},   // 6621.5
      {4369, 96000, 5280, -1702},  // c2 = -1701.5
  };
  for (const Case& c : cases) {
    const orvek::AdxCoefficients k = orvek::adx_coefficients(c.cutoff, c.rate);
    EXPECT_EQ(k.c1, c.c1) << c.cutoff << " Hz at " << c.rate;
    EXPECT_EQ(k.c2, c.c2) << c.cutoff << " Hz at " << c.rate;
  }
}

// With a cutoff of 0 the coefficients are 8192 and -4096: the prediction is
// 2 * h1 - h2, a straight line through the last two outputs.

TEST(AdxDecode, ThirtyThreeSamplesNeedTwoBlocksOfWhichOneSampleIsUsed) {
  // The 1 starts a ramp: 1, then 2 * 1 - 0 = 2, then 2 * 2 - 1 = 3, up to 32. The history must
  // carry into the second block for its first sample to be 34, and the sevens behind it must not
  // reach the output.
  const PcmClip clip = decode_adx(adx_file(mono(33), {adx_block(0, nibbles_of({1})), adx_block(0, nibbles_of({1}, 7))}));
  EXPECT_EQ(clip.sample_rate, 22050u);
  EXPECT_EQ(clip.channels, 1u);
  ASSERT_EQ(clip.samples.size(), 33u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(clip.samples[i], i + 1) << i;
  EXPECT_EQ(clip.samples[32], 34);  // 1 + 2 * 32 - 31
  // A file without a loop reports 0 for both points.
  EXPECT_EQ(clip.loop_start, 0u);
  EXPECT_EQ(clip.loop_end, 0u);
  EXPECT_EQ(clip.volume, 1.0f);
  EXPECT_EQ(clip.pan, 64);
  EXPECT_EQ(clip.key_tracked_pitch, 0);
  EXPECT_EQ(clip.synth_voice, 0);
}

TEST(AdxDecode, ScaleWord) {
  struct Case {
    std::uint16_t word;
    int nibble;
    std::int16_t first_sample;
  };
  // With no history yet, the first sample is nibble * ((word & 0x1FFF) + 1). Word 0 therefore
  // still scales by 1, and 0x2003 acts like 0x0003: 2 * 4 = 8. At the full scale of 8192, nibble 4
  // gives 32768 and clamps, while -4 gives -32768 and just fits.
  const Case cases[] = {
      {0x0000, 1, 1},          {0x0000, -8, -8},       {0x0001, 7, 14},       {0x0003, -2, -8},
      {0x1FFF, -1, -8192},     {0x1FFF, 3, 24576},     {0x1FFF, 4, 32767},    {0x1FFF, -4, -32768},
      {0x1FFF, -8, -32768},    {0x2003, 2, 8},         {0x4003, 2, 8},        {0x6000, 5, 5},
      {0x7FFF, -1, -8192},
  };
  for (const Case& c : cases) {
    const PcmClip clip = decode_adx(adx_file(mono(1), {adx_block(c.word, nibbles_of({c.nibble}))}));
    ASSERT_EQ(clip.samples.size(), 1u);
    EXPECT_EQ(clip.samples[0], c.first_sample) << std::hex << c.word << " " << std::dec << c.nibble;
  }
}

TEST(AdxDecode, SampleRule) {
  struct Case {
    const char* what;
    std::uint16_t cutoff;
    Bytes block;
    std::vector<std::int16_t> head;
  };
  // Scale word 0, then 0x7F: high nibble 7, low nibble 15, which is -1 as a signed value. Reading
  // the low nibble first would start the output with -1.
  Bytes high_first = {0x00, 0x00, 0x7F};
  high_first.resize(18, 0);
  // In the 500 Hz case the fourth value is floor((6569 * -3 + 2634 * 2) / 4096) = floor(-14439 /
  // 4096) = -4. In the clamping case the unclamped second value would be 57344; keeping that as
  // history would make the third one 24576 instead of -24578.
  const Case cases[] = {
      // 7, then -1 + 2 * 7 - 0.
      {"the high nibble of a byte comes first", 0, high_first, {7, 13}},
      // Coefficients 6569 and -2634: floor(-6569 / 4096) = -2, where a
      // division towards zero gives -1; then floor(-10504 / 4096) = -3.
      {"prediction rounds towards minus infinity", 500, adx_block(0, nibbles_of({-1})), {-1, -2, -3, -4}},
      // 24576; 8192 + 49152 clamps to 32767; -65536 + 2 * 32767 - 24576.
      {"outputs clamp and the clamped value is the history", 0, adx_block(0x1FFF, nibbles_of({3, 1, -8})),
       {24576, 32767, -24578}},
  };
  for (const Case& c : cases) {
    AdxHeader h = mono(32);
    h.cutoff = c.cutoff;
    const PcmClip clip = decode_adx(adx_file(h, {c.block}));
    // Only the listed first values are compared; the rest of the block is left unchecked.
    const std::vector<std::int16_t> got(clip.samples.begin(), clip.samples.begin() + c.head.size());
    EXPECT_EQ(got, c.head) << c.what;
  }
}

TEST(AdxDecode, StereoInterleavesBlocksAndOutputs) {
  // 64 samples per channel need two blocks each, four in all. The second pair has zero nibbles, so
  // its scales add nothing and each ramp goes on only from its own channel's history: left 2 * 32
  // - 31 = 33, right -33.
  AdxHeader h = mono(64);
  h.channels = 2;
  // Left 0, right 0, left 1, right 1; each channel keeps its own history.
  const PcmClip clip = decode_adx(adx_file(h, {adx_block(0, nibbles_of({1})), adx_block(0, nibbles_of({-1})),
                                               adx_block(0x1FFF), adx_block(0x0123)}));
  EXPECT_EQ(clip.channels, 2u);
  ASSERT_EQ(clip.samples.size(), 128u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(clip.samples[2 * i], i + 1) << i;
    EXPECT_EQ(clip.samples[2 * i + 1], -(i + 1)) << i;
  }
}

TEST(AdxDecode, NoSamplesIsAnEmptyClip) {
  // A total of 0 needs no block, so the header alone is a complete file.
  const PcmClip clip = decode_adx(adx_file(mono(0), {}));
  EXPECT_EQ(clip.sample_rate, 22050u);
  EXPECT_TRUE(clip.samples.empty());
}

TEST(AdxDecode, EndMarkers) {
  AdxHeader stereo = mono(32);
  stereo.channels = 2;
  struct Case {
    const char* what;
    AdxHeader header;
    std::vector<Bytes> blocks;
    const char* error;
  };
  const char* premature = "premature ADX end marker";
  // The top bit of the scale word marks an end block, whatever the low bits hold. It is an error
  // only within the blocks that the total needs: 32 samples need one per channel, 33 need two. In
  // stereo a marker in one channel is enough.
  const Case cases[] = {
      {"in the only needed block", mono(32), {adx_block(0x8000)}, premature},
      {"in the second needed block", mono(33), {adx_block(0), adx_block(0x8001)}, premature},
      {"in the right channel", stereo, {adx_block(0), adx_block(0x8001)}, premature},
      {"in the block after the needed ones", mono(32), {adx_block(0), adx_block(0x8001)}, "(no error)"},
      {"in the stereo pair after the needed ones", stereo,
       {adx_block(0), adx_block(0), adx_block(0x8001), adx_block(0x8001)}, "(no error)"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of([&] { decode_adx(adx_file(c.header, c.blocks)); }), c.error) << c.what;
}

TEST(AdxDecode, LoopPoints) {
  struct Case {
    const char* what;
    std::uint16_t header_offset;
    AdxLoop loop;
    const char* error;
    std::uint64_t loop_start, loop_end;
  };
  const char* bad = "invalid ADX loop points";
  // With 100 samples, a loop needs start < end <= 100. The data starts at the header offset plus
  // 4, so offsets 60, 46 and 44 put it at 64, 50 and 48; at 48 the loop fields are not read,
  // whatever they contain.
  const Case cases[] = {
      {"start below end", 60, {1, 10, 90}, "(no error)", 10, 90},
      {"end equal to the total", 60, {1, 0, 100}, "(no error)", 0, 100},
      {"any non-zero enable word", 60, {0x80000000u, 5, 6}, "(no error)", 5, 6},
      {"start equal to end", 60, {1, 10, 10}, bad, 0, 0},
      {"start above end", 60, {1, 11, 10}, bad, 0, 0},
      {"end above the total", 60, {1, 10, 101}, bad, 0, 0},
      {"disabled: the fields are not checked", 60, {0, 10, 5}, "(no error)", 0, 0},
      {"data start 50 reads the fields", 46, {1, 10, 101}, bad, 0, 0},
      {"data start 48 never loops", 44, {1, 10, 101}, "(no error)", 0, 0},
      {"data start 48 never loops, even with good fields", 44, {1, 10, 90}, "(no error)", 0, 0},
  };
  for (const Case& c : cases) {
    AdxHeader h = mono(100);
    h.header_offset = c.header_offset;
    h.loop = c.loop;
    // Four blocks hold 128 samples and so cover the 100; with fewer, the file would be refused as
    // truncated.
    const Bytes file = adx_file(h, std::vector<Bytes>(4, adx_block(0)));
    EXPECT_EQ(error_of([&] { decode_adx(file); }), c.error) << c.what;
    // A refused file has no clip to compare, and decoding it again here would throw out of the
    // test.
    if (std::string(c.error) != "(no error)") continue;
    const PcmClip clip = decode_adx(file);
    EXPECT_EQ(clip.loop_start, c.loop_start) << c.what;
    EXPECT_EQ(clip.loop_end, c.loop_end) << c.what;
  }
}

TEST(AdxDecode, ShortHeaderIgnoresWhatLiesAtTheLoopFields) {
  // With the data at 32 the "(c)CRI" text itself covers bytes 26..31, so the
  // loop-enable word reads non-zero; it must not count.
  const Bytes file = adx_file(mono(32), {adx_block(0)});
  // Makes sure the text really lies there; over a zero word the check below would pass without
  // proving anything.
  ASSERT_NE(file[26], 0);
  const PcmClip clip = decode_adx(file);
  EXPECT_EQ(clip.loop_end, 0u);
}

TEST(AdxDecode, Refusals) {
  const char* truncated = "truncated ADX audio";
  const char* unsupported = "unsupported ADX encoding/version/encryption";
  const char* header = "invalid ADX header";
  const char* dims = "invalid ADX audio dimensions";
  const char* ok = "(no error)";

  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  };
  // Edits a header of 32 mono samples, then adds blocks for each channel, so changing the channel
  // count alone leaves no data missing. A case that raises the total must also pass the block
  // count it needs.
  auto with = [](auto edit, std::uint32_t blocks = 1) {
    AdxHeader h = mono(32);
    edit(h);
    return adx_file(h, std::vector<Bytes>(blocks * h.channels, adx_block(0)));
  };
  const Bytes good = with([](AdxHeader&) {});
  // Limits are tried on both sides where they matter: 600 seconds at 8000 Hz is 4800000 samples,
  // which takes 150000 blocks, and one more sample is refused. For rate 22051 the cutoff 11025
  // lies below the true half of 11025.5, yet it is refused because the half is rounded down to
  // 11025 and the cutoff must stay below it.
  const Case cases[] = {
      {"the base file", good, ok},
      {"23 bytes", Bytes(good.begin(), good.begin() + 23), truncated},
      {"24 bytes with the data start beyond", Bytes(good.begin(), good.begin() + 24), truncated},
      {"signature 0x8001", with([](AdxHeader& h) { h.signature = 0x8001; }), unsupported},
      {"signature 0x0080", with([](AdxHeader& h) { h.signature = 0x0080; }), unsupported},
      {"encoding 2", with([](AdxHeader& h) { h.encoding = 2; }), unsupported},
      {"encoding 4", with([](AdxHeader& h) { h.encoding = 4; }), unsupported},
      {"block size 16", with([](AdxHeader& h) { h.block_size = 16; }), unsupported},
      {"8 bits per sample", with([](AdxHeader& h) { h.bits = 8; }), unsupported},
      {"version 4", with([](AdxHeader& h) { h.version = 4; }), unsupported},
      {"encrypted", with([](AdxHeader& h) { h.flags = 8; }), unsupported},
      {"encrypted before truncated",
       [&] {
         // Cut to 24 bytes, the file is both encrypted and too short for its data start; the
         // message shows that encryption is tested first.
         Bytes b = with([](AdxHeader& h) { h.flags = 1; });
         b.resize(24);
         return b;
       }(),
       unsupported},
      {"data start 20", with([](AdxHeader& h) { h.header_offset = 16; }), header},
      {"data start 4", with([](AdxHeader& h) { h.header_offset = 0; }), header},
      {"data start 65539 beyond the file", [&] { Bytes b = good; b[2] = b[3] = 0xFF; return b; }(), truncated},
      {"no (c)CRI", with([](AdxHeader& h) { h.copyright = false; }), header},
      {"(C)CRI", [&] { Bytes b = good; b[27] = 'C'; return b; }(), header},
      {"header before dimensions", with([](AdxHeader& h) { h.copyright = false; h.channels = 3; }), header},
      {"no channels", with([](AdxHeader& h) { h.channels = 0; }), dims},
      {"three channels", with([](AdxHeader& h) { h.channels = 3; }), dims},
      {"two channels", with([](AdxHeader& h) { h.channels = 2; }), ok},
      {"rate 7999", with([](AdxHeader& h) { h.sample_rate = 7999; }), dims},
      {"rate 8000", with([](AdxHeader& h) { h.sample_rate = 8000; }), ok},
      {"rate 96000", with([](AdxHeader& h) { h.sample_rate = 96000; }), ok},
      {"rate 96001", with([](AdxHeader& h) { h.sample_rate = 96001; }), dims},
      {"600 seconds and one sample", with([](AdxHeader& h) { h.sample_rate = 8000; h.total_samples = 4800001; }), dims},
      {"600 seconds", with([](AdxHeader& h) { h.sample_rate = 8000; h.total_samples = 4800000; }, 150000), ok},
      {"cutoff at half the rate", with([](AdxHeader& h) { h.cutoff = 11025; }), dims},
      {"cutoff just below half the rate", with([](AdxHeader& h) { h.cutoff = 11024; }), ok},
      {"half of an odd rate is rounded down",
       with([](AdxHeader& h) { h.sample_rate = 22051; h.cutoff = 11025; }), dims},
      {"dimensions before missing data", with([](AdxHeader& h) { h.channels = 3; }, 0), dims},
      {"33 samples in one block", with([](AdxHeader& h) { h.total_samples = 33; }), truncated},
      {"one block short of stereo", [&] {
         // 32 samples in stereo need a left and a right block, and only the left one is present.
         AdxHeader h = mono(32);
         h.channels = 2;
         return adx_file(h, {adx_block(0)});
       }(), truncated},
      {"one byte short", Bytes(good.begin(), good.end() - 1), truncated},
      {"loop points before end markers", [&] {
         // Loop end 33 exceeds the total of 32 and the only block is an end marker, so either
         // check could refuse the file; the loop check has to win.
         AdxHeader h = mono(32);
         h.header_offset = 60;
         h.loop = AdxLoop{1, 5, 33};
         return adx_file(h, {adx_block(0x8000)});
       }(), "invalid ADX loop points"},
  };
  // A decode that does not throw yields "(no error)", which lets accepted and refused files share
  // one table.
  for (const Case& c : cases) EXPECT_EQ(error_of([&] { decode_adx(c.file); }), c.error) << c.what;
}

}  // namespace
