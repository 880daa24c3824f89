#pragma once
// The options row "3rd Person" of the debug menu: switches the shoulder camera
// on or off and saves the choice in its settings file.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/debug_menu.h"

namespace orvek {

class ThirdPersonCamera;

// The row's values: 0 "Off", 1 "On".
std::vector<DebugChoice> third_person_row_choices();

// The value in force: the camera's enabled flag.
std::uint32_t third_person_row_selection(const ThirdPersonCamera& camera);

// OK on the row: the camera switched on for a non-zero value, else off, and
// saved. The result names the state afterwards and, when saving did not
// succeed, the camera's status in brackets.
std::string third_person_row_action(ThirdPersonCamera& camera, std::uint32_t value);

}  // namespace orvek
