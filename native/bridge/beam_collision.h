#pragma once
// The beam test against the player and the player-like characters: the key
// of a decoded hit model and the state of one beam search.
#include <compare>
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct PlayerAsset;

// A hit model is entry `entry` of a model's table: entry 0 is the model's
// own MDL block, entry k > 0 the MDL block of its variant k - 1. The cache is
// keyed by the model and the entry, never by an address read from model
// data, and decodes from the model's own bytes.
struct HitModelKey {
  const PlayerAsset* model = nullptr;
  std::uint32_t entry = 0;
  friend auto operator<=>(const HitModelKey&, const HitModelKey&) = default;
};

// The search of one check_collision_player call: the beam's start, its end
// as the nearest hit so far has moved it, and the object hit last (-1 none).
struct BeamSearch {
  NJS_VECTOR point{};
  NJS_VECTOR end{};
  std::int32_t result = -1;
};

// The character ids tested as player-like bodies.
bool is_player_like_character(std::uint32_t id);

}  // namespace orvek
