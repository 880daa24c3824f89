#pragma once
// A service table for the enemy framework tests: the reporter collects
// texts, the floor heights and the object count come from settable values.
#include <array>
#include <set>
#include <string>

#include "bridge/enemy_services.h"
#include "enemies/enemy_state.h"

namespace enemy_test {

struct Services {
  static inline std::set<std::string> reports;
  static inline std::array<float, 32> floor_heights{};
  static inline std::int32_t object_count = 0;
  static inline std::uint32_t player_flags = 0;

  ORVEK_ENEMY_SERVICES table{};

  Services() {
    reports.clear();
    floor_heights.fill(0.0f);
    object_count = 0;
    player_flags = 0;
    table.report = [](const char* text) { reports.insert(text); };
    table.floor_height = [](std::int32_t j) { return j >= 0 && j < 32 ? floor_heights[j] : 0.0f; };
    table.object_count = [](ORVEK_ENEMY_WORK*) { return object_count; };
    table.player_flag_word = &player_flags;
  }
};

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
