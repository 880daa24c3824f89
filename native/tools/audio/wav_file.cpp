/*
 * Writes a PCM WAV file in a single forward pass. The header holds the data size and goes out
 * before any sample, so the caller must know the exact sample count in advance. The samples then
 * arrive through a sink that turns each run into bytes and counts it, and the file is kept only if
 * that count matches the header.
 */
#include "tools/audio/wav_file.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "assets/new_file.h"

namespace orvek {
namespace {

void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// WAV fields are little-endian, so the low byte goes first: 0x1234 becomes 34 12. Bits above the
// low 16 are dropped.
void put_u16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(Bytes& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

}  // namespace

Bytes wav_header(std::uint32_t channels, std::uint32_t sample_rate, std::uint64_t sample_count) {
  const auto data_bytes = static_cast<std::uint32_t>(2 * sample_count);
  Bytes h;
  h.reserve(kWavHeaderBytes);
  put_text(h, "RIFF");
  // The RIFF size leaves out its own 8-byte chunk head, hence 44 - 8 = 36 plus the data: 1000
  // stereo frames are 2000 samples, 4000 data bytes and a field of 4036.
  put_u32(h, 36 + data_bytes);
  put_text(h, "WAVEfmt ");
  put_u32(h, 16);  // format chunk size
  put_u16(h, 1);   // PCM
  put_u16(h, channels);
  put_u32(h, sample_rate);
  // 48000 Hz stereo gives 192000 bytes per second and 4 bytes per frame.
  put_u32(h, sample_rate * channels * 2);  // bytes per second
  put_u16(h, channels * 2);                // bytes per frame
  put_u16(h, 16);                          // bits per sample
  put_text(h, "data");
  put_u32(h, data_bytes);
  return h;
}

void write_new_wav_file(const std::filesystem::path& path, std::uint32_t channels, std::uint32_t sample_rate,
                        std::uint64_t sample_count, const std::function<void(const SampleSink&)>& produce) {
  NewFile file(path);
  if (file.opened() == NewFile::Opened::exists) throw std::runtime_error("output exists");
  if (file.opened() != NewFile::Opened::created) throw std::runtime_error("audio output failed");
  if (!file.write(wav_header(channels, sample_rate, sample_count))) throw std::runtime_error("audio output failed");

  Bytes run;
  std::uint64_t written = 0;
  produce([&](std::span<const std::int16_t> samples) {
    run.resize(2 * samples.size());
    std::uint8_t* out = run.data();
    for (const std::int16_t s : samples) {
      // The unsigned copy keeps the two's complement bits for the split into bytes: -2 becomes
      // 0xFFFE and is stored as FE FF.
      const auto u = static_cast<std::uint16_t>(s);
      *out++ = static_cast<std::uint8_t>(u);
      *out++ = static_cast<std::uint8_t>(u >> 8);
    }
    // A failed write ends the stream here; the file goes with the exception.
    if (!file.write(run)) throw std::runtime_error("audio output failed");
    // Counts samples over all channels, not frames, to match sample_count. The closing test
    // compares the totals before it calls keep, so a stream of the wrong length never reaches
    // keep.
    written += samples.size();
  });
  // The header promised sample_count samples: anything else is no WAV file.
  if (written != sample_count || !file.keep()) throw std::runtime_error("audio output failed");
}

}  // namespace orvek
