#pragma once
// The player as the carried-over enemy code reads and changes it: the words
// of the console game's player work that no other world record holds, the
// grab state an enemy's write leaves behind, the one-shot flags the host
// takes from it, and the position pass's own player bookkeeping.
//
// The rest of that work lives where the world already keeps it: the position
// record in the host's pose (x, y, z and its angle word as angle y), the mode
// bytes in player_control, the flag words in the interpreter's banks 13 to 15
// (or the flag substitutes), hp in player_life, motion number and clock in
// the host's records and the rate in player_motion_rate; `player_held`,
// `held_motion_active` and `mtn_enemy` are player_model.grab's held,
// held_pose_live and pose_from_library, and `held_motion_native` is
// native_player_motions.
#include <cstdint>
#include <vector>

#include "assets/vector.h"

struct ORVEK_ENEMY_WORK;

namespace orvek {

struct PlayerExchangeState {
  // Position record words 4 and 5 (word 3, the y angle, is the pose word).
  std::int32_t angle_x = 0, angle_z = 0;
  // Work words the enemy code passes through unchanged.
  std::int32_t word11 = 0, word13 = 0, word14 = 0, word15 = 0;
  std::int32_t word17 = 0, hokan_count = 0, word19 = 0;
  std::int32_t word26 = 0, word30 = 0;
  std::int32_t step_mode = 0;            // non-zero: the player's high step (16.5 instead of 15.5)
  std::uint8_t hit_direction = 0;        // the record's byte 89

  // Who drives the player's motion.
  std::uint8_t player_set_motion = 0;    // an enemy sets the motion through gkSetMotion
  std::uint8_t player_special_move = 0;  // the player runs special move 08
  // The event motion special move 08 plays: the motion number (42: the
  // stand row of the weapon and danger level), its library (1: the room's
  // native motion table, 0: the player's own motions), how it plays
  // (variant 0 once, 1 held near the frame limit, 2 stopped where it stands)
  // and that frame limit. Scene commands set the motion; the rest keeps the
  // value it was given.
  struct EventMotion {
    std::uint32_t motion = 0;
    std::uint8_t library = 0;
    std::int32_t variant = 0;
    std::int32_t frame_limit = 0;
  } event_motion;
  std::uint8_t player_motion_locked = 0;
  std::int32_t player_control_mode = 0;  // 4 holds the clock of a held player
  std::int32_t mtn_enemy_owner = 0;      // identity of the enemy whose motion the player plays
  ORVEK_ENEMY_WORK* mtn_owner = nullptr; // that enemy's work, while mtn_enemy is set
  ORVEK_ENEMY_WORK* holding_enemy = nullptr;
  std::uint8_t grab_camera = 0;
  std::uint8_t motion_latch[2] = {};     // set by each motion step of the player

  // What the last read or write left, so that a write changes the owner
  // fields only when the enemy code changed them.
  std::uint8_t written_mtn_enemy = 0;
  std::int32_t written_mtn_enemy_owner = 0;
  ORVEK_ENEMY_WORK* written_mtn_owner = nullptr;

  // One-shot flags of enemy writes; the host clears them when it acts.
  std::uint8_t stflg_0x80000_raised = 0;
  std::uint8_t stflg_0x200000_raised = 0;
  std::uint8_t player_died = 0;
  std::uint8_t player_thrown = 0;

  std::uint8_t player2_present = 0;      // the second player is in the room

  // The position pass's bookkeeping: node overrides to drop on the next pass,
  // the last safe player position and the anchor that follows node 0.
  std::vector<std::uint32_t> temp_player_overrides;
  NJS_VECTOR last_player_position{};
  std::uint8_t last_player_position_valid = 0;
  NJS_VECTOR player_anchor{};
};

}  // namespace orvek
