#pragma once
// The menu keys: what the menu router makes of an input frame's presses and
// auto-repeats, and what the status screen reacts to.
#include <cstdint>

namespace orvek {

enum class MenuInput : std::int32_t {
  Inventory = 0,
  Cancel = 1,
  Confirm = 2,
  Up = 3,
  Down = 4,
  Left = 5,
  Right = 6,
};

}  // namespace orvek
