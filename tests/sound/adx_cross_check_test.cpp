// Cross-check of the ADX decoder against ffmpeg's, on files ffmpeg encodes.
//
// Two known differences are accounted for, not hidden:
// - ffmpeg multiplies by the raw scale word, this decoder by (word & 0x1FFF) + 1,
//   so our copy of each file has every non-zero scale word lowered by one;
// - ffmpeg's encoder counts its trailing end block in the header's sample total
//   of some files, which this decoder refuses as a premature end marker, so
//   the copy carries the number of samples ffmpeg itself decodes.
#include "sound/adx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"

namespace {

using orvek::Bytes;

Bytes read_bytes(const std::filesystem::path& path) {
  return fixtures::read_file(path);
}

std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Source {
  const char* filter;  // lavfi source, %u = rate
  std::uint32_t rate;
  int channels;
};

class AdxAgainstFfmpeg : public testing::TestWithParam<Source> {};

TEST_P(AdxAgainstFfmpeg, SamplesAreIdentical) {
  const auto ffmpeg = fixtures::find_program("ffmpeg");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg not installed";
  const Source& s = GetParam();
  fixtures::TempDir dir;
  const auto adx = dir / "x.adx";
  const auto raw = dir / "x.raw";

  char filter[160];
  std::snprintf(filter, sizeof filter, s.filter, s.rate);
  auto r = fixtures::run_program(*ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", filter, "-ac",
                                          std::to_string(s.channels), "-c:a", "adpcm_adx", "-f", "adx", adx.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = fixtures::run_program(*ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-i", adx.string(), "-f", "s16le",
                                      raw.string()});
  ASSERT_EQ(r.status, 0) << r.err;

  const Bytes original = read_bytes(adx);
  const Bytes theirs_bytes = read_bytes(raw);
  std::vector<std::int16_t> theirs(theirs_bytes.size() / 2);
  std::memcpy(theirs.data(), theirs_bytes.data(), theirs.size() * 2);
  ASSERT_EQ(theirs.size() % s.channels, 0u);
  const std::uint32_t true_total = static_cast<std::uint32_t>(theirs.size() / s.channels);
  ASSERT_GT(true_total, 0u);

  const std::uint32_t header_total = be32(original, 12);
  if (header_total != true_total) {
    // The header counts the end block: that block lies inside the needed ones.
    EXPECT_GT(header_total, true_total);
    try {
      orvek::decode_adx(original);
      ADD_FAILURE() << "a total that covers the end block was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "premature ADX end marker");
    }
  }

  Bytes copy = original;
  for (int i = 0; i < 4; ++i) copy[12 + i] = static_cast<std::uint8_t>(true_total >> (24 - 8 * i));
  const std::size_t data_start = (std::size_t(original[2]) << 8 | original[3]) + 4;
  const std::size_t blocks = (true_total + 31) / 32 * s.channels;
  ASSERT_LE(data_start + blocks * 18, copy.size());
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t at = data_start + b * 18;
    const unsigned word = unsigned(copy[at]) << 8 | copy[at + 1];
    ASSERT_LE(word, 0x2000u) << "a scale this decoder cannot express, block " << b;
    if (word == 0) continue;
    copy[at] = static_cast<std::uint8_t>((word - 1) >> 8);
    copy[at + 1] = static_cast<std::uint8_t>(word - 1);
  }

  const orvek::PcmClip ours = orvek::decode_adx(copy);
  EXPECT_EQ(ours.sample_rate, s.rate);
  EXPECT_EQ(ours.channels, static_cast<std::uint32_t>(s.channels));
  ASSERT_EQ(ours.samples.size(), theirs.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) ASSERT_EQ(ours.samples[i], theirs[i]) << "sample " << i;
}

constexpr const char* kSine = "sine=f=440:r=%u:d=0.5";
constexpr const char* kBrownNoise = "anoisesrc=a=0.5:c=brown:r=%u:d=0.5:seed=7";

INSTANTIATE_TEST_SUITE_P(Rates, AdxAgainstFfmpeg,
                         testing::Values(Source{kSine, 8000, 1}, Source{kSine, 22050, 1}, Source{kSine, 44100, 1},
                                         Source{kSine, 48000, 1}, Source{kSine, 96000, 1}, Source{kSine, 8000, 2},
                                         Source{kSine, 22050, 2}, Source{kSine, 44100, 2}, Source{kSine, 48000, 2},
                                         Source{kBrownNoise, 32000, 1}, Source{kBrownNoise, 48000, 2}),
                         [](const testing::TestParamInfo<Source>& info) {
                           return std::string(info.param.filter == kSine ? "Sine" : "BrownNoise") +
                                  std::to_string(info.param.rate) + (info.param.channels == 1 ? "Mono" : "Stereo");
                         });

}  // namespace
