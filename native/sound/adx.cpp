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

// The next output of a channel from one four-bit sample (0..15, two's
// complement); h holds the previous output and the one before. 32 bits are
// enough: the coefficients lie within +-8192 and the history within 16 bits,
// so the prediction's products stay below 2^29 and a scaled sample below 2^17.
inline std::int16_t next_sample(unsigned nibble, std::int32_t scale, AdxCoefficients k, std::int32_t* h) {
  const std::int32_t n = static_cast<std::int32_t>(nibble ^ 8) - 8;
  // An arithmetic right shift divides rounding towards minus infinity.
  const std::int32_t prediction = (k.c1 * h[0] + k.c2 * h[1]) >> 12;
  const std::int32_t value = std::clamp<std::int32_t>(n * scale + prediction, -32768, 32767);
  h[1] = h[0];
  h[0] = value;
  return static_cast<std::int16_t>(value);
}

// Decodes `count` block indices of a stream with Channels channels into the
// interleaved output, the channels of one block index side by side; `first`
// is the index of the first block, `total` the stream's frames.
template <std::uint32_t Channels>
std::uint64_t decode_blocks(const std::uint8_t* data, std::uint64_t first, std::uint64_t count, std::uint64_t total,
                            AdxCoefficients k, std::int32_t (&history)[2][2], std::int16_t* out) {
  std::int16_t* o = out;
  for (std::uint64_t block = 0; block < count; ++block) {
    const std::uint8_t* frames = data + block * Channels * kAdxBlockBytes;
    std::int32_t scale[Channels];
    for (std::uint32_t c = 0; c < Channels; ++c) {
      const std::uint8_t* frame = frames + c * kAdxBlockBytes;
      const std::uint16_t scale_word = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
      if (scale_word & kEndMarkerBit) throw std::runtime_error("premature ADX end marker");
      scale[c] = (scale_word & 0x1FFF) + 1;
    }
    const std::uint64_t start = (first + block) * kAdxBlockSamples;
    const std::uint64_t n = std::min(kAdxBlockSamples, total - start);
    for (std::uint64_t i = 0; i < n; ++i) {
      for (std::uint32_t c = 0; c < Channels; ++c) {
        // Sample i is in byte i / 2 after the scale word, the high nibble first.
        const unsigned byte = frames[c * kAdxBlockBytes + 2 + i / 2];
        o[i * Channels + c] = next_sample(i % 2 == 0 ? byte >> 4 : byte & 0x0F, scale[c], k, history[c]);
      }
    }
    o += n * Channels;
  }
  return static_cast<std::uint64_t>(o - out);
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

AdxStreamInfo read_adx_header(AssetView head, std::uint64_t file_size) {
  if (file_size < kMinHeaderBytes) throw std::runtime_error("truncated ADX audio");

  if (be16(head, 0) != 0x8000 || head.u8(4) != 3 || head.u8(5) != kAdxBlockBytes || head.u8(6) != 4 ||
      head.u8(18) != 3 || head.u8(19) != 0)
    throw std::runtime_error("unsupported ADX encoding/version/encryption");

  const std::uint64_t data_start = std::uint64_t(be16(head, 2)) + 4;
  if (data_start > file_size) throw std::runtime_error("truncated ADX audio");
  if (data_start < kMinHeaderBytes ||
      std::memcmp(head.sub(data_start - 6, 6).data, kCopyright, 6) != 0)
    throw std::runtime_error("invalid ADX header");

  AdxStreamInfo info;
  info.data_start = data_start;
  info.channels = head.u8(7);
  info.sample_rate = be32(head, 8);
  info.frames = be32(head, 12);
  const std::uint32_t cutoff = be16(head, 16);
  const std::uint32_t rate = info.sample_rate;
  if ((info.channels != 1 && info.channels != 2) || rate < kMinClipRate || rate > kMaxClipRate ||
      info.frames > kMaxSeconds * rate || cutoff >= rate / 2)
    throw std::runtime_error("invalid ADX audio dimensions");

  info.blocks = (info.frames + kAdxBlockSamples - 1) / kAdxBlockSamples;
  const std::uint64_t data_bytes = info.channels * info.blocks * kAdxBlockBytes;
  if (file_size - data_start < data_bytes) throw std::runtime_error("truncated ADX audio");

  if (data_start >= kMinLoopHeaderBytes && be32(head, 24) != 0) {
    const std::uint64_t loop_start = be32(head, 28);
    const std::uint64_t loop_end = be32(head, 36);
    if (loop_start >= loop_end || loop_end > info.frames) throw std::runtime_error("invalid ADX loop points");
    info.loop_start = loop_start;
    info.loop_end = loop_end;
  }
  info.coefficients = adx_coefficients(cutoff, rate);
  return info;
}

std::uint64_t AdxBlockDecoder::decode(const std::uint8_t* data, std::uint64_t count, std::int16_t* out) {
  count = std::min(count, info_.blocks - next_block_);
  const std::uint64_t written =
      info_.channels == 1
          ? decode_blocks<1>(data, next_block_, count, info_.frames, info_.coefficients, history_, out)
          : decode_blocks<2>(data, next_block_, count, info_.frames, info_.coefficients, history_, out);
  next_block_ += count;
  return written;
}

void check_adx_blocks(const std::uint8_t* data, std::uint64_t count, std::uint32_t channels) {
  for (std::uint64_t frame = 0; frame < count * channels; ++frame)
    if (data[frame * kAdxBlockBytes] & (kEndMarkerBit >> 8)) throw std::runtime_error("premature ADX end marker");
}

PcmClip decode_adx(AssetView file) {
  const AdxStreamInfo info = read_adx_header(file, file.size);
  PcmClip clip;
  clip.sample_rate = info.sample_rate;
  clip.channels = info.channels;
  clip.loop_start = info.loop_start;
  clip.loop_end = info.loop_end;
  clip.samples.assign(info.frames * info.channels, 0);
  const AssetView data = file.sub(info.data_start, info.channels * info.blocks * kAdxBlockBytes);
  AdxBlockDecoder(info).decode(data.data, info.blocks, clip.samples.data());
  return clip;
}

}  // namespace orvek
