#pragma once
// Spawn records for the enemy framework tests.
#include "enemies/enemy_state.h"

namespace enemy_test {

inline ORVEK_ENEMY_SPAWN spawn(std::uint16_t id, float y = 0.0f, std::uint8_t floor = 0) {
  ORVEK_ENEMY_SPAWN s{};
  s.flg = 1;
  s.id = id;
  s.type = 3;
  s.floor = floor;
  s.stype = 7;
  s.px = 1.5f;
  s.py = y;
  s.pz = -2.5f;
  s.ay = -1000;
  return s;
}

}  // namespace enemy_test
