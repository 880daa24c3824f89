#pragma once
// ADX audio streams (voice lines and music): one accepted variant, encoding
// type 3 with 18-byte blocks of 32 four-bit samples, version 3, unencrypted.
// The whole stream is decoded at once into a clip.
#include <cstdint>

#include "assets/asset_view.h"
#include "sound/pcm_clip.h"

namespace orvek {

// The two fixed-point prediction coefficients (in 4096ths) of a stream whose
// high-pass cutoff is cutoff_hz at the given rate.
struct AdxCoefficients {
  std::int32_t c1 = 0;  // for the previous output
  std::int32_t c2 = 0;  // for the one before
};
AdxCoefficients adx_coefficients(std::uint32_t cutoff_hz, std::uint32_t sample_rate);

// Decodes a whole ADX file. Throws std::runtime_error "truncated ADX audio",
// "unsupported ADX encoding/version/encryption", "invalid ADX header",
// "invalid ADX audio dimensions", "invalid ADX loop points" or "premature ADX
// end marker", checked in that order.
PcmClip decode_adx(AssetView file);

}  // namespace orvek
