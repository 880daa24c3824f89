#pragma once
// The node matrices of the actors drawn this frame, by (kind, index), in
// object-slot order. The world's player pass fills and empties it; the scene
// build reads it.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "assets/pose.h"

namespace orvek {

struct ModelMap {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<BoneMatrix>> entries;

  // The entry of (kind, index), or null.
  const std::vector<BoneMatrix>* find(std::uint32_t kind, std::uint32_t index) const {
    const auto found = entries.find({kind, index});
    return found == entries.end() ? nullptr : &found->second;
  }
};

}  // namespace orvek
