/*
 * Reads an ADX file through one reused buffer, so memory does not grow with the length of the
 * stream. The constructor fills info_ from the header, and for_each_run uses it to seek to the
 * first block and hand out runs; check_blocks and decode are both passes over that loop. Every
 * pass seeks first, so they can be called in any order, but they share in_ and buffer_, so a
 * callback must not start another pass on the same object.
 */
#include "tools/audio/adx_input.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "assets/fs_error.h"

namespace orvek {

namespace {

// Block indices read and decoded at a time: 4096 of them are 147 KiB of
// stereo input and 512 KiB of samples.
constexpr std::uint64_t kRunBlocks = 4096;

}  // namespace

AdxInput::AdxInput(const std::filesystem::path& path, std::uint64_t max_bytes) : path_(path) {
  const std::uint64_t size = fs_file_size(path);
  if (size > max_bytes) throw std::runtime_error("asset exceeds size limit: " + path.string());
  in_.open(path, std::ios::binary);
  if (!in_) throw std::runtime_error("cannot read asset: " + path.string());
  // A file shorter than the header limit is read whole instead of failing as truncated.
  Bytes head(std::min(size, kMaxAdxHeaderBytes));
  if (!head.empty() && !in_.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
    throw std::runtime_error("truncated asset: " + path.string());
  info_ = read_adx_header(head, size);
}

void AdxInput::for_each_run(const std::function<void(const std::uint8_t*, std::uint64_t)>& fn) {
  // A failed read in an earlier pass leaves the stream's fail bit set, and seekg would then fail
  // too.
  in_.clear();
  if (!in_.seekg(static_cast<std::streamoff>(info_.data_start), std::ios::beg))
    throw std::runtime_error("truncated asset: " + path_.string());
  const std::uint64_t index_bytes = info_.channels * kAdxBlockBytes;
  buffer_.resize(kRunBlocks * index_bytes);
  for (std::uint64_t done = 0; done < info_.blocks;) {
    // The last run may be shorter: 10000 block indices come as 4096, 4096 and 1808.
    const std::uint64_t count = std::min(kRunBlocks, info_.blocks - done);
    if (!in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(count * index_bytes)))
      throw std::runtime_error("truncated asset: " + path_.string());  // the file shrank meanwhile
    fn(buffer_.data(), count);
    done += count;
  }
}

void AdxInput::check_blocks() {
  for_each_run([&](const std::uint8_t* data, std::uint64_t count) { check_adx_blocks(data, count, info_.channels); });
}

void AdxInput::decode(const std::function<void(std::span<const std::int16_t>)>& sink) {
  // One decoder serves all runs, because ADX predicts samples from earlier ones and that history
  // has to cross run edges.
  AdxBlockDecoder decoder(info_);
  std::vector<std::int16_t> samples(kRunBlocks * kAdxBlockSamples * info_.channels);
  for_each_run([&](const std::uint8_t* data, std::uint64_t count) {
    const std::uint64_t n = decoder.decode(data, count, samples.data());
    // The next run overwrites samples, so the sink must use or copy the span before it returns.
    sink(std::span<const std::int16_t>(samples.data(), n));
  });
}

}  // namespace orvek
