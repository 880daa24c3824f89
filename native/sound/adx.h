#pragma once
// ADX audio streams (voice lines and music): one accepted variant, encoding
// type 3 with 18-byte blocks of 32 four-bit samples, version 3, unencrypted.
// decode_adx decodes a whole stream into a clip; the header reader and the
// block decoder below let a converter decode a long stream run by run.
#include <cstddef>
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

// What the header says of the blocks that follow it.
struct AdxStreamInfo {
  std::uint32_t sample_rate = 0;
  std::uint32_t channels = 0;      // 1 or 2
  std::uint64_t frames = 0;        // samples per channel
  std::uint64_t loop_start = 0;    // frames; loop_end 0: no loop
  std::uint64_t loop_end = 0;
  AdxCoefficients coefficients;
  std::uint64_t data_start = 0;    // file offset of the first block
  std::uint64_t blocks = 0;        // blocks per channel; each block index holds one per channel
};

inline constexpr std::uint64_t kAdxBlockBytes = 18;
inline constexpr std::uint64_t kAdxBlockSamples = 32;
// Bytes a header may take: its offset word is 16 bits wide.
inline constexpr std::uint64_t kMaxAdxHeaderBytes = 0xFFFF + 4;

// Checks the header of a file of file_size bytes whose first bytes are head
// (at least min(file_size, kMaxAdxHeaderBytes) of them) and that the file
// holds every block. Throws the header texts of decode_adx in its order.
AdxStreamInfo read_adx_header(AssetView head, std::uint64_t file_size);

// Decodes the blocks of a stream in order, in runs of any length; each
// channel's history carries over from one run to the next.
class AdxBlockDecoder {
 public:
  explicit AdxBlockDecoder(const AdxStreamInfo& info) : info_(info) {}
  // Decodes the next `count` block indices (channels x 18 bytes each, at
  // data) into out, interleaved by channel; the last block index yields only
  // the frames the stream has left. Returns the samples written. Throws
  // "premature ADX end marker".
  std::uint64_t decode(const std::uint8_t* data, std::uint64_t count, std::int16_t* out);

 private:
  AdxStreamInfo info_;
  std::uint64_t next_block_ = 0;
  std::int32_t history_[2][2] = {};  // per channel: previous output, the one before
};

// Throws "premature ADX end marker" when a block among the `count` block
// indices at data starts with the end marker; reads only the scale words.
void check_adx_blocks(const std::uint8_t* data, std::uint64_t count, std::uint32_t channels);

// Decodes a whole ADX file. Throws std::runtime_error "truncated ADX audio",
// "unsupported ADX encoding/version/encryption", "invalid ADX header",
// "invalid ADX audio dimensions", "invalid ADX loop points" or "premature ADX
// end marker", checked in that order.
PcmClip decode_adx(AssetView file);

}  // namespace orvek
