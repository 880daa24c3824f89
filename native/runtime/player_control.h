#pragma once
// The player control step and its input ramps.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Merges the player AI's buttons into this tick's input.
void merge_ai_buttons(Host& host);

// The turn axis after the overrides.
std::int32_t turn_axis_with_override(Host& host, std::int32_t turn);

// The run button after the auto-run.
bool run_button_with_autorun(Host& host, bool run);

// The forward axis after the overrides.
std::int32_t forward_axis_with_override(Host& host, std::int32_t forward);

// One tick of the player control.
void player_control_step(Host& host, std::int32_t forward, bool run, std::int32_t turn);

// Restores the buttons merge_ai_buttons changed.
void restore_buttons(Host& host);

}  // namespace orvek
