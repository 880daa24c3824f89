#pragma once
// What the world's code leaves for the host (damage, status changes,
// vibration, writes to the player's work fields, the end of the game, flag
// requests) and the host's player state mirrored back for it to read. The
// host takes the requests and refreshes the mirrors once per tick. The
// vibration queue and the work-field writes are the World's
// vibration_request_list and pexp_float_list, which enemy code fills too.
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/vector.h"

namespace orvek {

struct PlayerHandoff {
  // ---- Requests, world to host ----
  std::uint8_t word_exchange = 0;     // the exchange word below is new
  std::int32_t exchange_word = 0;     // the death slide's translation word
  std::int32_t vibration_gate = 0;
  std::uint8_t vibration_gate_pending = 0;
  std::uint8_t status_request[2] = {};  // status byte A, status byte B
  std::int32_t pending_damage = 0;
  std::uint8_t game_end_request = 0;
  std::uint8_t lethal_damage = 0;     // damage may take the last hit point
  std::uint32_t flag_bank_request = 0;  // bits for flag bank 4 word 0

  // ---- Mirrors, host to world ----
  std::int32_t weapon_status = 0;
  std::uint8_t attack_mode = 0;
  std::int32_t translation_word = 0;
  std::int32_t env_params[2] = {};
  std::int32_t env_params_valid = 0;

  // ---- Environment actions, mirrored by the host while one runs ----
  std::uint8_t env_action = 0;        // an environment action runs
  std::uint8_t action_mirror = 0;     // the two flag words below are the action's
  std::uint32_t action_flags[2] = {}; // the action's stflg and flg
  NJS_VECTOR position_mirror{};       // the player's position the action placed
  NJS_VECTOR stand_position{};        // where the ended action left the player standing (y raised by 12.5)
  NJS_VECTOR end_position{};          // where it ended

  // ---- A motion an event script gives the player ----
  std::uint8_t event_motion = 0;      // the event motion routine drives the player
  std::int32_t event_motion_state = 0;
  std::int32_t event_motion_param = 0;
  std::uint8_t event_motion_restart = 0;  // the routine starts its motion over
  float event_motion_value = 0;

  // ---- Two words of the control state the world's code shares ----
  std::uint8_t aux_exchange = 0;      // the words below are exchanged each control tick
  std::int32_t aux_words[2] = {};

  // ---- Bytes the host's death scene clears ----
  std::uint8_t event_lock = 0;        // an event holds the player's position
  std::uint8_t grab_active = 0;       // an enemy's grab runs

  // The player node cache (the bound asset's skeleton, one pose per node)
  // may serve as node overrides.
  std::uint8_t node_overrides_enabled = 0;
};

}  // namespace orvek
