#pragma once
// What the partner and the event arithmetic read of the World: the visible
// enemies and the safe divisions. The frame's view is in player_view.h.
#include <cstdint>

#include "world/player_view.h"

namespace orvek {

// A character the partner may aim at, as the netplay hash sees it.
struct VisibleEnemy {
  std::uint32_t index = 0;
  std::int32_t identity = 0;
  float x = 0, y = 0, z = 0;
  float radius = 0;
  float height = 0;
  std::int32_t hp = 0;
};

// a / b as the event arithmetic computes it: through 1/b, a zero b giving
// the largest float; an infinite result becomes the largest float of its sign.
float safe_ratio(std::int32_t a, std::int32_t b);
// x / b * a likewise, a zero b giving the largest float with x's sign.
float safe_scaled_ratio(float x, std::int32_t a, std::int32_t b);

}  // namespace orvek
