#include "sound/spu_adpcm.h"

#include <algorithm>
#include <stdexcept>

namespace orvek {
namespace {

constexpr std::uint64_t kFrameBytes = 16;
constexpr int kFrameSamples = 28;

constexpr std::uint8_t kFlagEnd = 1;
constexpr std::uint8_t kFlagRepeat = 2;
constexpr std::uint8_t kFlagLoopStart = 4;
// All three flags together mark a frame of silence.
constexpr std::uint8_t kFlagsSilent = 7;

// Prediction filter pairs (K0 for the previous output, K1 for the one before),
// in 64ths.
constexpr std::int32_t kFilter[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

}  // namespace

PcmClip decode_spu_adpcm(AssetView frames, std::uint32_t sample_rate) {
  if (frames.size == 0 || frames.size % kFrameBytes != 0 || frames.size > kMaxSpuAdpcmBytes ||
      sample_rate < kMinClipRate || sample_rate > kMaxClipRate)
    throw std::runtime_error("invalid SPU-ADPCM dimensions");

  PcmClip clip;
  clip.sample_rate = sample_rate;
  clip.channels = 1;

  std::int32_t h1 = 0;  // previous output
  std::int32_t h2 = 0;  // the one before
  bool loop_start_seen = false;
  const std::uint64_t frame_count = frames.size / kFrameBytes;
  // The size was checked above: every frame lies inside the view. The
  // samples are written in place into room for them all and cut at the end.
  clip.samples.resize(frame_count * kFrameSamples);
  std::int16_t* out_samples = clip.samples.data();
  std::uint64_t written = 0;
  for (std::uint64_t f = 0; f < frame_count; ++f) {
    const std::uint8_t* frame = frames.data + f * kFrameBytes;
    const int predictor = frame[0] >> 4;
    const int shift = frame[0] & 0x0F;
    const std::uint8_t flags = frame[1];
    if (predictor > 4 || shift > 12 || flags > kFlagsSilent) throw std::runtime_error("invalid SPU-ADPCM frame");

    if (flags & kFlagLoopStart) {
      clip.loop_start = written;
      loop_start_seen = true;
    }

    const std::int32_t k0 = kFilter[predictor][0];
    const std::int32_t k1 = kFilter[predictor][1];
    const std::int32_t step = std::int32_t(1) << (12 - shift);
    const bool silent = flags == kFlagsSilent;
    if (!silent && k0 == 0 && k1 == 0) {
      // No prediction: each sample stands alone, so the frame has no chain
      // from one sample to the next.
      for (int i = 0; i < kFrameSamples; ++i) {
        const std::uint8_t byte = frame[2 + i / 2];
        const int nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        const std::int32_t n = nibble >= 8 ? nibble - 16 : nibble;
        out_samples[written + static_cast<std::uint64_t>(i)] =
            static_cast<std::int16_t>(std::clamp<std::int32_t>(n * step, -32768, 32767));
      }
      written += kFrameSamples;
      h2 = out_samples[written - 2];
      h1 = out_samples[written - 1];
    } else {
      for (int i = 0; i < kFrameSamples; ++i) {
        const std::uint8_t byte = frame[2 + i / 2];
        const int nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        const std::int32_t n = nibble >= 8 ? nibble - 16 : nibble;
        std::int32_t out = 0;
        if (!silent) {
          // An arithmetic right shift divides rounding towards minus infinity.
          out = n * step + ((h1 * k0 + h2 * k1) >> 6);
          out = std::clamp<std::int32_t>(out, -32768, 32767);
        }
        h2 = h1;
        h1 = out;
        out_samples[written++] = static_cast<std::int16_t>(out);
      }
    }

    if (flags & kFlagEnd) {
      if (flags & kFlagRepeat) {
        if (!loop_start_seen) throw std::runtime_error("SPU repeat without explicit loop start unsupported");
        clip.loop_end = written;
      }
      break;
    }
  }
  clip.samples.resize(written);
  if (clip.loop_end == 0) clip.loop_start = 0;
  return clip;
}

}  // namespace orvek
