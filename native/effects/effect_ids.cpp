/*
 * Tests ids against inclusive ranges, builds the model-group table once on first use, and walks
 * length-prefixed blocks to find an aligned offset.
 */
#include "effects/effect_ids.h"

#include <stdexcept>

namespace orvek {

bool is_room_effect_id(std::uint32_t id) {
  return (id >= 30 && id <= 36) || (id >= 38 && id <= 44) || (id >= 50 && id <= 83) || id == 85 ||
         (id >= 90 && id <= 99) || (id >= 400 && id <= 431) || id == 440 || id == 441;
}

const std::array<std::pair<std::uint32_t, std::uint32_t>, kEffectModelGroups>& effect_model_group_ranges() {
  static const auto ranges = [] {
    constexpr std::uint32_t counts[kEffectModelGroups] = {9, 0, 2, 4, 4, 4, 2, 0, 1, 2, 3, 5, 0, 0, 0, 0, 0, 2, 1, 1};
    std::array<std::pair<std::uint32_t, std::uint32_t>, kEffectModelGroups> table{};
    std::uint32_t first = 0;
    for (std::uint32_t g = 0; g < kEffectModelGroups; ++g) {
      // Group 3 gets {11, 4}, since 9 + 0 + 2 textures precede it. An empty group carries the same
      // first texture as the group after it.
      table[g] = {first, counts[g]};
      first += counts[g];
    }
    return table;
  }();
  return ranges;
}

std::int64_t common_effect_model_chain_end(AssetView file) {
  if (file.size == 0) return -1;
  std::uint64_t at = 0;
  for (std::size_t block = 0; block < kCommonEffectGroups.size(); ++block) {
    const std::uint32_t length = file.u32(at);
    if (length & 0x80000000u) throw std::runtime_error("common effect model chain ends before ef_info");
    file.check(at + 4, length);
    at += 4 + std::uint64_t(length);
  }
  // With the blocks ending at 100, 135 / 32 * 32 gives 128.
  const std::uint64_t bundle = (at + 4 + 31) / 32 * 32;
  file.check(bundle, 0);
  return static_cast<std::int64_t>(bundle);
}

}  // namespace orvek
