#include "sound/adx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "sound/spu_adpcm.h"

namespace orvek {
namespace {

constexpr std::uint64_t kMinHeaderBytes = 24;
// The loop fields (bytes 24..39) are only present in headers this long.
constexpr std::uint64_t kMinLoopHeaderBytes = 50;
constexpr std::uint64_t kBlockBytes = 18;
constexpr std::uint64_t kBlockSamples = 32;
constexpr std::uint64_t kMaxSeconds = 600;
constexpr std::uint16_t kEndMarkerBit = 0x8000;
constexpr char kCopyright[] = "(c)CRI";

std::uint16_t be16(AssetView v, std::uint64_t offset) {
  v.check(offset, 2);
  return static_cast<std::uint16_t>(v.data[offset] << 8 | v.data[offset + 1]);
}

std::uint32_t be32(AssetView v, std::uint64_t offset) {
  return std::uint32_t(be16(v, offset)) << 16 | be16(v, offset + 2);
}

// Round to nearest, ties to even, whatever the floating-point rounding mode.
std::int32_t round_half_even(float x) {
  const float lower = std::floor(x);
  const float rest = x - lower;
  float r = lower;
  if (rest > 0.5f || (rest == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) r = lower + 1.0f;
  return static_cast<std::int32_t>(r);
}

struct ChannelHistory {
  std::int64_t h1 = 0;  // previous output
  std::int64_t h2 = 0;  // the one before
};

// The next output of a channel from one four-bit sample (0..15, two's complement).
inline std::int16_t next_sample(unsigned nibble, std::int64_t scale, AdxCoefficients k, ChannelHistory& h) {
  const std::int64_t n = static_cast<std::int64_t>(nibble ^ 8) - 8;
  // An arithmetic right shift divides rounding towards minus infinity.
  const std::int64_t prediction = (k.c1 * h.h1 + k.c2 * h.h2) >> 12;
  const std::int64_t value = std::clamp<std::int64_t>(n * scale + prediction, -32768, 32767);
  h.h2 = h.h1;
  h.h1 = value;
  return static_cast<std::int16_t>(value);
}

// Decodes all blocks of a stream with Channels channels into the interleaved
// output; the channels of one block index are decoded side by side. `data`
// holds channels x blocks 18-byte frames (checked by the caller).
template <std::uint32_t Channels>
void decode_blocks(const std::uint8_t* data, std::uint64_t blocks, std::uint64_t total, AdxCoefficients k,
                   std::int16_t* out) {
  ChannelHistory history[Channels];
  for (std::uint64_t block = 0; block < blocks; ++block) {
    const std::uint8_t* frames = data + block * Channels * kBlockBytes;
    std::int64_t scale[Channels];
    for (std::uint32_t c = 0; c < Channels; ++c) {
      const std::uint8_t* frame = frames + c * kBlockBytes;
      const std::uint16_t scale_word = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
      if (scale_word & kEndMarkerBit) throw std::runtime_error("premature ADX end marker");
      scale[c] = (scale_word & 0x1FFF) + 1;
    }
    const std::uint64_t first = block * kBlockSamples;
    const std::uint64_t count = std::min(kBlockSamples, total - first);
    std::int16_t* o = out + first * Channels;
    for (std::uint64_t i = 0; i < count; ++i) {
      for (std::uint32_t c = 0; c < Channels; ++c) {
        // Sample i is in byte i / 2 after the scale word, the high nibble first.
        const unsigned byte = frames[c * kBlockBytes + 2 + i / 2];
        o[i * Channels + c] = next_sample(i % 2 == 0 ? byte >> 4 : byte & 0x0F, scale[c], k, history[c]);
      }
    }
  }
}

}  // namespace

AdxCoefficients adx_coefficients(std::uint32_t cutoff_hz, std::uint32_t sample_rate) {
  const double sqrt2 = std::numbers::sqrt2;
  const double a = sqrt2 - std::cos(2.0 * std::numbers::pi * cutoff_hz / sample_rate);
  const double b = sqrt2 - 1.0;
  const double c = (a - std::sqrt((a - b) * (a + b))) / b;
  AdxCoefficients k;
  k.c1 = round_half_even(static_cast<float>(c * 8192.0));
  k.c2 = round_half_even(static_cast<float>((c * -4096.0) * c));
  return k;
}

PcmClip decode_adx(AssetView file) {
  if (file.size < kMinHeaderBytes) throw std::runtime_error("truncated ADX audio");

  if (be16(file, 0) != 0x8000 || file.u8(4) != 3 || file.u8(5) != kBlockBytes || file.u8(6) != 4 ||
      file.u8(18) != 3 || file.u8(19) != 0)
    throw std::runtime_error("unsupported ADX encoding/version/encryption");

  const std::uint64_t data_start = std::uint64_t(be16(file, 2)) + 4;
  if (data_start > file.size) throw std::runtime_error("truncated ADX audio");
  if (data_start < kMinHeaderBytes ||
      std::memcmp(file.sub(data_start - 6, 6).data, kCopyright, 6) != 0)
    throw std::runtime_error("invalid ADX header");

  const std::uint32_t channels = file.u8(7);
  const std::uint32_t rate = be32(file, 8);
  const std::uint64_t total = be32(file, 12);
  const std::uint32_t cutoff = be16(file, 16);
  if ((channels != 1 && channels != 2) || rate < kMinClipRate || rate > kMaxClipRate ||
      total > kMaxSeconds * rate || cutoff >= rate / 2)
    throw std::runtime_error("invalid ADX audio dimensions");

  const std::uint64_t blocks = (total + kBlockSamples - 1) / kBlockSamples;
  const std::uint64_t data_bytes = channels * blocks * kBlockBytes;
  if (file.size - data_start < data_bytes) throw std::runtime_error("truncated ADX audio");

  PcmClip clip;
  clip.sample_rate = rate;
  clip.channels = channels;
  if (data_start >= kMinLoopHeaderBytes && be32(file, 24) != 0) {
    const std::uint64_t loop_start = be32(file, 28);
    const std::uint64_t loop_end = be32(file, 36);
    if (loop_start >= loop_end || loop_end > total) throw std::runtime_error("invalid ADX loop points");
    clip.loop_start = loop_start;
    clip.loop_end = loop_end;
  }

  const AdxCoefficients k = adx_coefficients(cutoff, rate);
  clip.samples.assign(total * channels, 0);

  const AssetView data = file.sub(data_start, data_bytes);
  if (channels == 1)
    decode_blocks<1>(data.data, blocks, total, k, clip.samples.data());
  else
    decode_blocks<2>(data.data, blocks, total, k, clip.samples.data());
  return clip;
}

}  // namespace orvek
