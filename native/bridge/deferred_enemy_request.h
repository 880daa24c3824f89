#pragma once
// A request for enemy-02 sand particles that an event command queues in the
// world; the next enemy pass runs it once, with the modules bound.
#include <cstdint>

struct ORVEK_ENEMY_WORK;

namespace orvek {

struct DeferredEnemyRequest {
  ORVEK_ENEMY_WORK* work = nullptr;  // null: skipped
  float x = 0, y = 0, z = 0;
  std::int32_t value_a = 0;
  std::int32_t value_b = 0;
  std::uint8_t at_work = 0;          // at the work's position instead of (x, y, z)
};

}  // namespace orvek
