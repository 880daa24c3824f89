// orvek-audio run as a program: the WAV it writes, what it prints and how it
// ends, and what it refuses to touch.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "fixtures/sound_bytes.h"
#include "sound/adx.h"

namespace {

namespace fs = std::filesystem;
using fixtures::adx_block;
using fixtures::AdxHeader;
using fixtures::Bytes;

// Builds ADX files in a temporary directory, runs the tool on them through run_audio and compares
// the exit status, both output streams and the WAV byte for byte. ramp_adx makes input whose
// decoded samples can be written down by hand, and expected_wav turns such samples into a whole
// file, so these expectations do not depend on the decoder. The long-stream test instead takes its
// samples from orvek::decode_adx. The failure tests also look at the directory afterwards, because
// a refused run must leave existing entries alone and create no new file.
const std::string kAudioUsage = "usage: orvek-audio input.adx new.wav\n";
const std::string kTool = std::string(ORVEK_BIN_DIR) + "/orvek-audio";

fixtures::ProgramResult run_audio(const std::vector<std::string>& args) { return fixtures::run_program(kTool, args); }

Bytes read_bytes(const fs::path& path) {
  return fixtures::read_file(path);
}

// Only the first of a block's 32 samples gets a nonzero nibble; value initialisation sets the
// other 31 to zero.
std::array<int, 32> first_nibble(int n) {
  std::array<int, 32> a{};
  a[0] = n;
  return a;
}

// With a cutoff of 0 every output continues the line through the last two:
// a first nibble of 1 and zeros after it give 1, 2, 3, ... in every block.
Bytes ramp_adx(std::uint32_t rate, std::uint32_t channels, std::uint32_t total) {
  // The caller keeps total at 32767 or less, since the ramp grows by one per sample and has to fit
  // in 16 bits.
  AdxHeader h;
  h.channels = static_cast<std::uint8_t>(channels);
  h.sample_rate = rate;
  h.total_samples = total;
  Bytes file = fixtures::adx_header(h);
  // Rounds up to whole blocks of 32 samples: a total of 100 gives 131 / 32 = 4 blocks, the last
  // one used for 4 samples. Blocks of the channels alternate in the file.
  for (std::uint32_t block = 0; block < (total + 31) / 32; ++block) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      // Only block 0 starts the slope, +1 for the first channel and -1 for any other. Later blocks
      // are all zeros and rely on the carried history: sample 33 is 2 * 32 - 31 = 33. Another 1
      // there would make it 34 and steepen the ramp.
      const Bytes b = adx_block(0, first_nibble(block == 0 ? (c == 0 ? 1 : -1) : 0));
      file.insert(file.end(), b.begin(), b.end());
    }
  }
  return file;
}

// Builds the plain 44-byte PCM header followed by the samples, which must already be interleaved
// for stereo.
Bytes expected_wav(std::uint32_t rate, std::uint32_t channels, const std::vector<std::int16_t>& samples) {
  fixtures::ByteWriter w;
  // Counts values, not frames: 70 stereo frames are 140 values and 280 data bytes, so the RIFF
  // size is 316 and the whole file 324 bytes.
  const auto data_bytes = static_cast<std::uint32_t>(2 * samples.size());
  w.text("RIFF").u32(36 + data_bytes).text("WAVEfmt ").u32(16).u16(1).u16(channels).u32(rate);
  w.u32(rate * channels * 2).u16(channels * 2).u16(16).text("data").u32(data_bytes);
  for (std::int16_t s : samples) w.s16(s);
  return w.take();
}

TEST(OrvekAudio, MonoWavIsTheHeaderAndTheSamples) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "in.adx", ramp_adx(22050, 1, 100));
  const auto r = run_audio({(dir / "in.adx").string(), (dir / "out.wav").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "100 frames, 1 channels, 22050 Hz\n");
  EXPECT_EQ(r.err, "");

  std::vector<std::int16_t> ramp;
  for (int i = 1; i <= 100; ++i) ramp.push_back(static_cast<std::int16_t>(i));
  const Bytes wav = read_bytes(dir / "out.wav");
  EXPECT_EQ(wav.size(), 44u + 2 * 100);
  EXPECT_EQ(wav, expected_wav(22050, 1, ramp));
}

TEST(OrvekAudio, StereoWavOpensInSoxAndFfmpeg) {
  fixtures::TempDir dir;
  const auto in = dir / "in.adx";
  const auto out = dir / "out.wav";
  fixtures::write_file(in, ramp_adx(48000, 2, 70));
  const auto r = run_audio({in.string(), out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "70 frames, 2 channels, 48000 Hz\n");

  // The second channel mirrors the first, so swapped or merged channels would change the bytes.
  std::vector<std::int16_t> interleaved;
  for (int i = 1; i <= 70; ++i) {
    interleaved.push_back(static_cast<std::int16_t>(i));
    interleaved.push_back(static_cast<std::int16_t>(-i));
  }
  EXPECT_EQ(read_bytes(out), expected_wav(48000, 2, interleaved));

  // The outside readers are optional: where one is not installed its block is skipped, and the
  // byte comparison above still decides the test.
  if (const auto soxi = fixtures::find_program("soxi")) {
    // Only the first element names std::pair, and the type of the others follows from it. The
    // sample count asked for with -s is per channel, hence 70 and not 140.
    for (const auto& [option, value] : {std::pair{"-r", "48000\n"}, {"-c", "2\n"}, {"-s", "70\n"}, {"-b", "16\n"}}) {
      const auto r = fixtures::run_program(*soxi, {option, out.string()});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, value) << "soxi " << option;
    }
  }
  if (const auto ffprobe = fixtures::find_program("ffprobe")) {
    const auto probe = fixtures::run_program(*ffprobe, {"-v", "error", "-show_entries",
                                                        "stream=codec_name,sample_rate,channels,duration_ts", "-of",
                                                        "default=nw=1", out.string()});
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "codec_name=pcm_s16le\nsample_rate=48000\nchannels=2\nduration_ts=70\n");
  }
  // Converting back to headerless samples must return just the interleaved values, which shows
  // that ffmpeg finds the data at the right offset and length.
  if (const auto ffmpeg = fixtures::find_program("ffmpeg")) {
    const auto raw = dir / "back.raw";
    const auto back = fixtures::run_program(
        *ffmpeg, {"-nostdin", "-loglevel", "error", "-i", out.string(), "-f", "s16le", raw.string()});
    ASSERT_EQ(back.status, 0) << back.err;
    fixtures::ByteWriter w;
    for (std::int16_t s : interleaved) w.s16(s);
    EXPECT_EQ(read_bytes(raw), w.bytes());
  }
}

TEST(OrvekAudio, LongStreamsAreWrittenAsTheWholeDecodeGivesThem) {
  // Over 4096 stereo blocks with varied scales and samples and a real
  // cutoff, so each channel's history runs across the converter's runs.
  AdxHeader h;
  h.channels = 2;
  h.sample_rate = 44100;
  h.cutoff = 500;
  // 4100 * 32 - 5 = 131195 frames, so the final 5 decoded samples of each channel must not reach
  // the WAV.
  h.total_samples = 4100 * 32 - 5;  // the last block partly used
  Bytes file = fixtures::adx_header(h);
  std::uint32_t seed = 7;
  for (std::uint32_t block = 0; block < 4100; ++block) {
    for (int c = 0; c < 2; ++c) {
      std::array<int, 32> nibbles{};
      for (int& n : nibbles) {
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same input on each
        // run.
        seed = seed * 1103515245u + 12345u;
        // The top four bits give 0 to 15, shifted to the signed nibble range -8 to 7.
        n = static_cast<int>(seed >> 28) - 8;
      }
      // The mask keeps the scale at 1023 or less, so its top bit stays clear and no block can be
      // taken for an end marker.
      const Bytes b = adx_block(static_cast<std::uint16_t>((seed >> 8) & 0x3FF), nibbles);
      file.insert(file.end(), b.begin(), b.end());
    }
  }
  fixtures::TempDir dir;
  fixtures::write_file(dir / "in.adx", file);
  const auto r = run_audio({(dir / "in.adx").string(), (dir / "out.wav").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(h.total_samples) + " frames, 2 channels, 44100 Hz\n");
  // Checks that the tool agrees with decoding the file in one go; the absolute sample values are
  // pinned by the ramp tests.
  const orvek::PcmClip clip = orvek::decode_adx(file);
  ASSERT_EQ(clip.samples.size(), 2u * h.total_samples);
  EXPECT_EQ(read_bytes(dir / "out.wav"), expected_wav(44100, 2, clip.samples));
}

TEST(OrvekAudio, WrongArgumentCountsPrintTheUsageAndFail) {
  const std::vector<std::vector<std::string>> cases = {{}, {"a.adx"}, {"a.adx", "b.wav", "c"}};
  for (const auto& args : cases) {
    const auto r = run_audio(args);
    EXPECT_EQ(r.status, 1) << args.size() << " arguments";
    EXPECT_EQ(r.err, kAudioUsage) << args.size() << " arguments";
    EXPECT_EQ(r.out, "") << args.size() << " arguments";
  }
}

// The input is valid, so the output path is the only reason to refuse. A file, a directory and a
// dangling link must all count as taken.
TEST(OrvekAudio, AnythingAtTheOutputPathIsRefusedAndLeftAlone) {
  fixtures::TempDir dir;
  const auto in = dir / "in.adx";
  fixtures::write_file(in, ramp_adx(22050, 1, 40));

  const auto file = dir / "taken.wav";
  fixtures::write_text_file(file, "keep me");
  const auto folder = dir / "folder.wav";
  fs::create_directory(folder);
  const auto link = dir / "link.wav";
  // The link's target does not exist, so a test that follows links would see a free path, and
  // writing through it would create nowhere.wav.
  fs::create_symlink(dir / "nowhere.wav", link);

  for (const auto& out : {file, folder, link}) {
    const auto r = run_audio({in.string(), out.string()});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "output exists\n") << out;
    EXPECT_EQ(r.out, "") << out;
  }
  EXPECT_EQ(read_bytes(file), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(dir / "nowhere.wav"));
}

TEST(OrvekAudio, InputFailuresComeFirstAndCreateNothing) {
  fixtures::TempDir dir;
  const auto taken = dir / "taken.wav";
  fixtures::write_text_file(taken, "keep me");

  Bytes damaged = ramp_adx(22050, 1, 40);
  damaged[27] = 'C';  // "(C)CRI"
  fixtures::write_file(dir / "damaged.adx", damaged);
  Bytes marked = ramp_adx(22050, 1, 40);
  // 40 samples need two blocks, so a marker at the start of the second cuts off the last 8
  // samples. The offset is the 32-byte header plus one 18-byte block.
  marked[32 + 18] = 0x80;  // the second block starts with the end marker
  fixtures::write_file(dir / "marked.adx", marked);
  Bytes short_file = ramp_adx(22050, 1, 40);
  short_file.pop_back();
  fixtures::write_file(dir / "short.adx", short_file);
  // Sparse files just below and above the 32 MiB input limit.
  fixtures::write_file(dir / "limit.adx", {});
  // Exactly 0x2000000 bytes is still accepted by size, so these zeros get as far as the header
  // check and fail there; one byte more is refused for its size.
  fs::resize_file(dir / "limit.adx", 0x2000000);
  fixtures::write_file(dir / "huge.adx", {});
  fs::resize_file(dir / "huge.adx", 0x2000001);

  struct Case {
    const char* input;
    const char* output;
    std::string error;
  };
  // The rows with taken.wav prove the order of checks: if the output were examined first, they
  // would report "output exists" instead.
  const Case cases[] = {
      {"damaged.adx", "taken.wav", "invalid ADX header\n"},  // decoded before the output is looked at
      {"damaged.adx", "new.wav", "invalid ADX header\n"},
      {"short.adx", "new.wav", "truncated ADX audio\n"},
      {"marked.adx", "taken.wav", "premature ADX end marker\n"},
      {"marked.adx", "new.wav", "premature ADX end marker\n"},
      {"limit.adx", "new.wav", "unsupported ADX encoding/version/encryption\n"},
      {"huge.adx", "new.wav", "asset exceeds size limit: " + (dir / "huge.adx").string() + "\n"},
  };
  for (const Case& c : cases) {
    const auto r = run_audio({(dir / c.input).string(), (dir / c.output).string()});
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.err, c.error) << c.input;
    EXPECT_EQ(r.out, "") << c.input;
    // All cases share the name new.wav, so a file left by one run would also spoil the rows after
    // it.
    EXPECT_FALSE(fs::exists(dir / "new.wav")) << c.input;
  }
  EXPECT_EQ(read_bytes(taken).size(), 7u);

  const auto missing = run_audio({(dir / "missing.adx").string(), (dir / "new.wav").string()});
  EXPECT_EQ(missing.status, 1);
  // The message comes from the file system library, so only the failing call and the path are
  // looked for, not the exact wording.
  EXPECT_NE(missing.err.find("file_size"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find((dir / "missing.adx").string()), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir / "new.wav"));
}

TEST(OrvekAudio, AFailedWriteLeavesNoFile) {
  fixtures::TempDir dir;
  const auto in = dir / "in.adx";
  fixtures::write_file(in, ramp_adx(22050, 1, 2000));  // a 4044-byte WAV

  const auto no_folder = run_audio({in.string(), (dir / "absent" / "out.wav").string()});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_EQ(no_folder.err, "audio output failed\n");
  EXPECT_FALSE(fs::exists(dir / "absent"));

  // A file-size limit of 1 KiB makes the write fail part-way (the limit
  // signal is ignored, so the write returns an error instead).
  const auto cut = fixtures::run_program(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", kTool, in.string(), (dir / "out.wav").string()});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "audio output failed\n");
  EXPECT_EQ(cut.out, "");
  // Part of the WAV may already be on disk when the write fails, so the tool has to remove what it
  // created.
  EXPECT_FALSE(fs::exists(dir / "out.wav"));
}

}  // namespace
