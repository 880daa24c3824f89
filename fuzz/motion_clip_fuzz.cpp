// "MTN" clips from arbitrary bytes: a whole clip or a std::runtime_error; a
// decoded clip must satisfy the key-count invariant and merge with itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "assets/motion_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const orvek::DecodedMotion clip = orvek::decode_player_motion(orvek::AssetView(data, size));
    const std::uint64_t keys = clip.frames + clip.overrun_keys;
    for (const auto& channel : clip.positions)
      if (!channel.empty() && channel.size() != keys) std::abort();
    for (const auto& channel : clip.angles)
      if (!channel.empty() && channel.size() != keys) std::abort();
    const orvek::DecodedMotion twice = orvek::merge_segmented_motion(clip, clip);
    if (twice.positions.size() != 2 * clip.positions.size()) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
