#include "tools/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "assets/fs_error.h"

namespace orvek {
namespace {

void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void put_u16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(Bytes& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// Owns a file this program has just created; unless released, it is closed
// and removed when the writer goes away.
class NewFile {
 public:
  explicit NewFile(const std::filesystem::path& path) : path_(path) {
    // "x": fail instead of opening something that is already there.
    file_ = std::fopen(path.c_str(), "wbx");
    if (file_ == nullptr) {
      if (errno == EEXIST) throw std::runtime_error("output exists");
      throw std::runtime_error("audio output failed");
    }
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    fs_remove_quietly(path_);
  }

  bool write(const Bytes& bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size(); }

  // Closes the file and keeps it; false when anything failed on the way.
  bool close_and_keep() {
    const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && closed) return true;
    fs_remove_quietly(path_);
    return false;
  }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

Bytes wav_header(std::uint32_t channels, std::uint32_t sample_rate, std::uint64_t sample_count) {
  const auto data_bytes = static_cast<std::uint32_t>(2 * sample_count);
  Bytes h;
  h.reserve(kWavHeaderBytes);
  put_text(h, "RIFF");
  put_u32(h, 36 + data_bytes);
  put_text(h, "WAVEfmt ");
  put_u32(h, 16);  // format chunk size
  put_u16(h, 1);   // PCM
  put_u16(h, channels);
  put_u32(h, sample_rate);
  put_u32(h, sample_rate * channels * 2);  // bytes per second
  put_u16(h, channels * 2);                // bytes per frame
  put_u16(h, 16);                          // bits per sample
  put_text(h, "data");
  put_u32(h, data_bytes);
  return h;
}

void write_new_wav_file(const std::filesystem::path& path, std::uint32_t channels, std::uint32_t sample_rate,
                        std::span<const std::int16_t> samples) {
  NewFile file(path);
  bool ok = file.write(wav_header(channels, sample_rate, samples.size()));

  constexpr std::size_t kChunkSamples = 1 << 16;
  Bytes chunk;
  chunk.reserve(2 * kChunkSamples);
  for (std::size_t first = 0; ok && first < samples.size(); first += kChunkSamples) {
    chunk.clear();
    const std::size_t end = std::min(samples.size(), first + kChunkSamples);
    for (std::size_t i = first; i < end; ++i) put_u16(chunk, static_cast<std::uint16_t>(samples[i]));
    ok = file.write(chunk);
  }
  if (!ok || !file.close_and_keep()) throw std::runtime_error("audio output failed");
}

}  // namespace orvek
