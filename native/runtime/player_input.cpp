// Sampling of one player's input: held state from the bindings, press latches,
// suppression after a change of owner, menu auto-repeat, and the frame.
#include <stdexcept>

#include "runtime/player_input.h"

namespace orvek {

namespace {

// A binding code outside its table is an internal error: the controls parser
// never produces one, but a configuration built elsewhere might.
template <typename T, std::size_t N>
T checked_at(const std::array<T, N>& table, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) throw std::out_of_range("invalid array<T, N> subscript");
  return table[static_cast<std::size_t>(index)];
}

bool is_menu_direction(int action) {
  return action == input_action::up || action == input_action::down || action == input_action::left ||
         action == input_action::right;
}

// An axis reading as -1..1: negative readings are divided by 32768, the rest
// by 32767, so both ends are exactly one.
float axis_value(std::int16_t raw) {
  return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

constexpr int gameplay_actions[] = {input_action::forward, input_action::back, input_action::turn_left,
                                    input_action::turn_right, input_action::run, input_action::aim,
                                    input_action::attack};

}  // namespace

bool PlayerInput::binding_satisfied(const InputBinding& binding, float axis_threshold) const {
  switch (binding.kind) {
    case binding_key:
      return keyboard_enabled == 1 && checked_at(keys, binding.code) != 0 &&
             (binding.modifier == -1 || checked_at(keys, binding.modifier) != 0);
    case binding_button:
      for (const auto& [id, controller] : controllers) {
        if (!passes_slot_filter(controller)) continue;
        if (checked_at(controller.buttons, binding.code) != 0 &&
            (binding.modifier == -1 || checked_at(controller.buttons, binding.modifier) != 0))
          return true;
      }
      return false;
    case binding_axis:
      for (const auto& [id, controller] : controllers) {
        if (!passes_slot_filter(controller)) continue;
        const float value = axis_value(checked_at(controller.axes, binding.code));
        if (static_cast<float>(binding.direction) * value >= axis_threshold) return true;
      }
      return false;
    default:
      return false;
  }
}

void PlayerInput::update_held(bool mark_presses) {
  for (int action = 0; action < input_action_count; ++action) {
    bool now = false;
    if (focused) {
      const float threshold = is_menu_direction(action) ? config.menu_threshold : config.deadzone;
      for (const InputBinding& binding : config.bindings[action]) {
        if (binding_satisfied(binding, threshold)) {
          now = true;
          break;
        }
      }
    }
    if (mark_presses && now && !held[action]) pressed_latch[action] = 1;
    held[action] = now ? 1 : 0;
  }
}

InputFrame PlayerInput::build_frame() {
  poll_controllers();
  update_held(true);
  gameplay_held = 0;
  for (int action : gameplay_actions)
    if (held[action]) gameplay_held = 1;

  InputFrame frame;
  frame.controller_active = controller_active;
  frame.held = held;
  frame.pressed = pressed_latch;
  pressed_latch.fill(0);

  for (int action = 0; action < input_action_count; ++action) {
    if (!held[action]) suppressed[action] = 0;
    if (suppressed[action]) {
      frame.held[action] = 0;
      frame.pressed[action] = 0;
    }
  }

  // Auto-repeat: the press tick counts 0, the first repeat comes `delay`
  // ticks later and then one every `interval` ticks. The counter wraps
  // between delay + 1 and delay + interval, so it never overflows.
  const auto delay = static_cast<std::uint32_t>(config.repeat_delay_ticks);
  auto interval = static_cast<std::uint32_t>(config.repeat_interval_ticks);
  if (interval == 0) interval = 1;  // only a configuration built outside the parser can hold 0
  for (int action = 0; action < input_action_count; ++action) {
    std::uint32_t& counter = repeat_counter[action];
    if (!held[action]) {
      counter = 0;
      continue;
    }
    if (frame.pressed[action]) counter = 0;
    std::uint32_t c = counter;
    if (c >= delay + 1 + interval) c = delay + 1;
    counter = c + 1;
    if (is_menu_direction(action) && !suppressed[action] && c >= delay && (c - delay) % interval == 0)
      frame.repeat[action] = 1;
  }

  // A key bound to both cancel and quit only cancels.
  if (frame.pressed[input_action::cancel]) frame.pressed[input_action::quit] = 0;
  return frame;
}

void PlayerInput::reset_edges() {
  update_held(false);
  suppressed = held;
  pressed_latch.fill(0);
  repeat_counter.fill(0);
}

bool PlayerInput::steering() const {
  for (int action : gameplay_actions)
    if (held[action]) return true;
  return gameplay_held != 0;
}

}  // namespace orvek
