#pragma once
// How many effect works of each id ran their first frame in a room. The ids
// the effect table can hold are counted in place, so that a work's first
// frame never allocates; any other id (a weapon flash slot keeps whatever id
// it was given) goes to a map beside them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

#include "world/effect_slot.h"

namespace orvek {

class EffectStartCounts {
 public:
  EffectStartCounts() = default;
  EffectStartCounts(std::initializer_list<std::pair<const std::int32_t, std::uint64_t>> counts) {
    for (const auto& [id, count] : counts) add(id, count);
  }

  void note(std::int32_t id) { add(id, 1); }
  void add(std::int32_t id, std::uint64_t count) {
    if (id >= 0 && static_cast<std::size_t>(id) < kEffectSlots) in_place_[static_cast<std::size_t>(id)] += count;
    else others_[id] += count;
  }
  // The ids started at least once, ascending, with their counts.
  std::map<std::int32_t, std::uint64_t> by_id() const {
    std::map<std::int32_t, std::uint64_t> all = others_;
    for (std::size_t id = 0; id < kEffectSlots; ++id)
      if (in_place_[id]) all[static_cast<std::int32_t>(id)] += in_place_[id];
    return all;
  }

 private:
  std::array<std::uint64_t, kEffectSlots> in_place_{};
  std::map<std::int32_t, std::uint64_t> others_;
};

}  // namespace orvek
