#pragma once
// The console's SPU-ADPCM sample format: 16-byte frames of 28 four-bit samples
// with a predictor, a shift and loop flags. Every waveform of a sound bank is
// stored this way.
#include <cstdint>

#include "assets/asset_view.h"
#include "sound/pcm_clip.h"

namespace orvek {

inline constexpr std::uint64_t kMaxSpuAdpcmBytes = 0x2000000;  // 32 MiB
inline constexpr std::uint32_t kMinClipRate = 8000;
inline constexpr std::uint32_t kMaxClipRate = 96000;

// Decodes a span of SPU-ADPCM frames into a mono clip at the given rate.
// Throws std::runtime_error "invalid SPU-ADPCM dimensions", "invalid SPU-ADPCM
// frame" or "SPU repeat without explicit loop start unsupported".
PcmClip decode_spu_adpcm(AssetView frames, std::uint32_t sample_rate);

}  // namespace orvek
