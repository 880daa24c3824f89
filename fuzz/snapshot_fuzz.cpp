// Snapshot file images from arbitrary bytes: parse_snapshot returns a
// snapshot or throws one of the reader's texts; a snapshot it returns writes
// back to an image that parses to the same snapshot. An even first byte
// makes the rest the body of an image under the snapshot's own magic and
// checksum, so that the fields behind the checksum are reached too; an odd
// one gives the rest as the whole image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "session/snapshot.h"

namespace {

bool snapshot_fuzz_text(std::string_view what) {
  for (const std::string_view text :
       {"not a ORVEK snapshot", "snapshot checksum mismatch", "unsupported snapshot format",
        "snapshot SAVEFILE size mismatch", "snapshot truncated", "snapshot room name invalid",
        "snapshot room sound case invalid", "snapshot two-player block invalid", "snapshot has trailing data",
        "snapshot SAVEFILE version is not 10", "snapshot player model invalid", "snapshot position invalid",
        "SAVEFILE must be 0x838 bytes"})
    if (what == text) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> image;
  if (data[0] & 1) {
    image.assign(data + 1, data + size);
  } else {
    const char magic[] = "ORVKSNAP";
    image.assign(magic, magic + 8);
    image.insert(image.end(), data + 1, data + size);
    const std::uint32_t sum = orvek::snapshot_crc32(image.data(), image.size());
    for (int i = 0; i < 4; ++i) image.push_back(std::uint8_t(sum >> (8 * i)));
  }
  orvek::Snapshot snapshot;
  try {
    snapshot = orvek::parse_snapshot(image);
  } catch (const std::runtime_error& e) {
    if (!snapshot_fuzz_text(e.what())) std::abort();
    return 0;
  }
  if (!(orvek::parse_snapshot(orvek::write_snapshot(snapshot)) == snapshot)) std::abort();
  return 0;
}
