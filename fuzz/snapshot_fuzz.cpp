// Snapshot file images from arbitrary bytes: parse_snapshot returns a
// snapshot or throws one of the reader's texts; a snapshot it returns writes
// back to an image that parses to the same snapshot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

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
  orvek::Snapshot snapshot;
  try {
    snapshot = orvek::parse_snapshot(data, size);
  } catch (const std::runtime_error& e) {
    if (!snapshot_fuzz_text(e.what())) std::abort();
    return 0;
  }
  if (!(orvek::parse_snapshot(orvek::write_snapshot(snapshot)) == snapshot)) std::abort();
  return 0;
}
