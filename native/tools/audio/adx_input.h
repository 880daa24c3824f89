#pragma once
// An ADX file read run by run: its header is checked on opening, and its
// blocks are then read in order, a few thousand at a time, as often as asked.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "assets/asset_view.h"
#include "sound/adx.h"

namespace orvek {

class AdxInput {
 public:
  // Reads and checks the header. A file above max_bytes fails with "asset
  // exceeds size limit: ", one that cannot be opened with "cannot read
  // asset: ", one that ends early with "truncated asset: " (each with the
  // path), the header with the texts of read_adx_header.
  AdxInput(const std::filesystem::path& path, std::uint64_t max_bytes);

  const AdxStreamInfo& info() const { return info_; }

  // Reads every block once and throws "premature ADX end marker" for a block
  // that starts with the end marker.
  void check_blocks();

  // Decodes the whole stream, handing each run of interleaved samples to sink.
  void decode(const std::function<void(std::span<const std::int16_t>)>& sink);

 private:
  // Calls fn with each run of whole block indices, from the first block on.
  void for_each_run(const std::function<void(const std::uint8_t*, std::uint64_t)>& fn);

  std::filesystem::path path_;
  std::ifstream in_;
  AdxStreamInfo info_;
  Bytes buffer_;
};

}  // namespace orvek
