#include "runtime/player_control.h"

#include "runtime/host.h"

namespace orvek {

void merge_ai_buttons(Host& host) {
  host.not_built.note("merge_ai_buttons");
}

std::int32_t turn_axis_with_override(Host& host, std::int32_t turn) {
  host.not_built.note("turn_axis_with_override");
  return turn;
}

bool run_button_with_autorun(Host& host, bool run) {
  host.not_built.note("run_button_with_autorun");
  return run;
}

std::int32_t forward_axis_with_override(Host& host, std::int32_t forward) {
  host.not_built.note("forward_axis_with_override");
  return forward;
}

void player_control_step(Host& host, std::int32_t, bool, std::int32_t) {
  host.not_built.note("player_control_step");
}

void restore_buttons(Host& host) {
  host.not_built.note("restore_buttons");
}

}  // namespace orvek
