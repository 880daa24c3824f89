// Sequence files and SQ blocks from arbitrary bytes: the first byte picks
// the sequence number to locate, the rest is the file, also parsed whole as
// one block. A failure is a std::runtime_error and nothing else; a parsed
// block keeps its meta data inside the input and stores at most one event a
// byte, and an end-of-track event only last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "sound/sq_sequence.h"

namespace {

void sq_fuzz_check(const std::vector<orvek::SqEvent>& events, std::size_t size) {
  if (events.size() > size) std::abort();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const orvek::SqEvent& e = events[i];
    if (e.data.size() > size) std::abort();
    if (e.status != orvek::kSqMetaStatus && (e.status < 0x80 || e.status > 0xEF || e.data1 > 127 || e.data2 > 127))
      std::abort();
    if (e.status == orvek::kSqMetaStatus && e.data1 == orvek::kSqMetaEnd && i + 1 != events.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  try {
    sq_fuzz_check(orvek::parse_sq_block(file, 0, file.size()), file.size());
  } catch (const std::runtime_error&) {
  }
  try {
    const orvek::SqSequence sequence = orvek::locate_sq_sequence(file, data[0]);
    if (sequence.ppqn == 0) std::abort();
    sq_fuzz_check(sequence.events, file.size());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
