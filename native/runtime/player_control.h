#pragma once
// The player control step: each tick the movement inputs become the analogue
// ramps and pad bits of the player routines, the player's timers run, the
// owner of the player this tick (death, environment action, damage, block
// push, combat or the ordinary control routines) moves it, and the motion
// and the movement reach the world.
//
// The water level routine is not built yet: it reports so into the world's
// gap set each tick it runs.
#include <cstdint>

#include "player/player_records.h"

namespace orvek {

struct Host;

// The tick's button record: aim held, attack held or pressed, the one-shot
// next-target flag, the digital turn and forward inputs.
struct PlayerButtons {
  std::uint8_t aim = 0, attack = 0, next_target = 0;
  std::int32_t turn = 0, forward = 0;
  std::int32_t extra[2] = {};
};

// The host state of the control step that lives across ticks and rooms.
struct PlayerControlHost {
  std::int32_t turn_ramp = 0;      // -128..127, the horizontal stick built from the turn input
  std::int32_t forward_ramp = 0;   // -128..127, negative forward
  std::int32_t last_forward = 0, last_turn = 0;
  bool last_run = false, last_aim = false, last_attack = false;
  bool player_moved = false;       // the last control tick moved the player
  float damage_slide = 0;          // offset distance of the running damage or death motion
  float fall_speed = 0;            // the dying body's fall per tick (negative down)
  bool damage_recovery_pending = false;
  std::int32_t event_motion_param = 0;
  PlayerControlWords words;
  PlayerButtons buttons_before_merge;
};

// Merges the player AI's buttons into this tick's button record; the record
// as it was before is kept for restore_buttons.
void merge_ai_buttons(Host& host);

// The turn axis: the AI's turn when the input is 0 and the AI is active.
std::int32_t turn_axis_with_override(Host& host, std::int32_t turn);

// The run button: held, or asked for by the active AI.
bool run_button_with_autorun(Host& host, bool run);

// The forward axis: the AI's forward when the input is 0 and the AI is active.
std::int32_t forward_axis_with_override(Host& host, std::int32_t forward);

// One tick of the player control.
// Ends the damage marks of the flag words once the player has settled: the
// hit (gm_flg 0x40, with 0x80 unless at full health) becomes 0x800, and the
// st_flg knock-down bit 0x800000 takes gm_flg 0x80000 with it.
void end_damage_flags(std::uint32_t& gm_flg, std::uint32_t& st_flg);

void player_control_step(Host& host, std::int32_t forward, bool run, std::int32_t turn);

// Puts back the aim, attack and turn of the button record as merge_ai_buttons
// found it; the next-target flag stays only when set in both.
void restore_buttons(Host& host);

// The frame count of the motion the player is posed with: the grabbing
// enemy's clip while an enemy holds the player, else the player asset's
// motion (0 when it has none).
std::uint32_t player_motion_frame_count(Host& host);

}  // namespace orvek
