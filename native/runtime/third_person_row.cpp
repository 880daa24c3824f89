/*
 * Backs a debug menu row with the camera's own settings, so the row keeps no state and its text
 * shows the flag as it stands after the switch.
 */
#include "runtime/third_person_row.h"

#include "player/third_person_camera.h"

namespace orvek {

std::vector<DebugChoice> third_person_row_choices() { return {{0, "Off"}, {1, "On"}}; }

std::uint32_t third_person_row_selection(const ThirdPersonCamera& camera) { return camera.settings.enabled ? 1 : 0; }

std::string third_person_row_action(ThirdPersonCamera& camera, std::uint32_t value) {
  camera.set_enabled(value != 0, true);
  std::string result = std::string("3rd Person: ") + (camera.settings.enabled ? "On" : "Off");
  // Status "X" gives "3rd Person: On (X)".
  if (!camera.status.empty() && camera.status != "Saved") result += " (" + camera.status + ")";
  return result;
}

}  // namespace orvek
