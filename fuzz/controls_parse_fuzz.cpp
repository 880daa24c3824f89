// parse_controls on arbitrary text: it returns a configuration that keeps the
// parser's invariants and saves to a text that reads back the same, or throws
// std::runtime_error; nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/controls_file.h"

namespace {

std::vector<orvek::InputBinding> side(const std::vector<orvek::InputBinding>& list, bool controller) {
  std::vector<orvek::InputBinding> result;
  for (const orvek::InputBinding& binding : list)
    if ((binding.kind != orvek::binding_key) == controller) result.push_back(binding);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const orvek::InputConfig config = orvek::parse_controls(text);
    if (!(config.deadzone >= 0.05f && config.deadzone <= config.menu_threshold && config.menu_threshold <= 0.95f))
      std::abort();
    if (config.repeat_delay_ticks < 1 || config.repeat_delay_ticks > 600 || config.repeat_interval_ticks < 1 ||
        config.repeat_interval_ticks > 600)
      std::abort();
    for (const auto& list : config.bindings)
      for (const orvek::InputBinding& binding : list) {
        const bool key = binding.kind == orvek::binding_key && binding.code > 0 && binding.code < 512 &&
                         binding.direction == 1 && binding.modifier >= -1 && binding.modifier < 512;
        const bool button = binding.kind == orvek::binding_button && binding.code >= 0 && binding.code < 21 &&
                            binding.direction == 1 && binding.modifier >= -1 && binding.modifier < 21;
        const bool axis = binding.kind == orvek::binding_axis && binding.code >= 0 && binding.code < 6 &&
                          (binding.direction == 1 || binding.direction == -1) && binding.modifier == -1;
        if (!key && !button && !axis) std::abort();
      }
    // What parses saves and reads back with the same bindings of each device
    // (a saved file lists the keyboard first) and the settings to six digits.
    std::istringstream again(orvek::compose_controls_text(config));
    const orvek::InputConfig saved = orvek::parse_controls(again);
    for (int action = 0; action < orvek::input_action_count; ++action)
      for (bool controller : {false, true})
        if (side(config.bindings[action], controller) != side(saved.bindings[action], controller)) std::abort();
    if (std::fabs(saved.deadzone - config.deadzone) > 1e-6f ||
        std::fabs(saved.menu_threshold - config.menu_threshold) > 1e-6f ||
        saved.repeat_delay_ticks != config.repeat_delay_ticks ||
        saved.repeat_interval_ticks != config.repeat_interval_ticks)
      std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
