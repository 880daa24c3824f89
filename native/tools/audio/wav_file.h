#pragma once
// 16-bit PCM WAV output: the 44-byte RIFF header followed by the samples.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "assets/asset_view.h"

namespace orvek {

inline constexpr std::uint64_t kWavHeaderBytes = 44;

// The RIFF/WAVE header for `sample_count` interleaved 16-bit samples.
Bytes wav_header(std::uint32_t channels, std::uint32_t sample_rate, std::uint64_t sample_count);

// Receives the samples of a stream run by run, in order.
using SampleSink = std::function<void(std::span<const std::int16_t>)>;

// Creates `path` (refusing one that appears meanwhile with "output exists")
// and writes the WAV file of sample_count interleaved samples, which produce
// hands to its sink run by run. On a failed write the new file is removed
// again and "audio output failed" is thrown, so no half-written WAV stays
// behind; an exception from produce removes it as well.
void write_new_wav_file(const std::filesystem::path& path, std::uint32_t channels, std::uint32_t sample_rate,
                        std::uint64_t sample_count, const std::function<void(const SampleSink&)>& produce);

}  // namespace orvek
