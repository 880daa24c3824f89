#pragma once
// The player's motion table and the two records the carried-over player
// control routines work on: the action record the host keeps per player and
// the binding of flag words, pad state and callbacks it builds for each tick.
// The same records serve player 1 and the partner.
#include <cstdint>

namespace orvek {

// Motion rows of the table, as the actions use them.
enum PlayerMotionRow : std::uint32_t {
  kRowStand = 0,
  kRowTurn = 1,
  kRowWalk = 2,
  kRowRun = 3,
  kRowBackward = 4,
  kRowWeaponMove = 5,
  kRowIdle = 6,
};

inline constexpr std::uint16_t kNoMotion = 0xFFFF;

// PlMtnAct[wpntp][dmlvl][row]; 0xFFFF outside the table (compared unsigned).
std::uint16_t pl_mtn_act_at(std::uint32_t wpntp, std::uint32_t dmlvl, std::uint32_t row);

// The action record (96 bytes): zero-initialised by init_motion_state.
struct ORVEK_PLAYER_ACTION {
  std::int32_t mode2 = 0;        // current action
  std::int32_t mode3 = 0;        // step within the action: 0 entering, 1 running, 2 and up later phases
  std::int32_t variant = 0;      // action variant chosen by the caller
  std::int32_t counter = 0;      // ticks in the current action
  std::uint32_t mtn_no = 0;      // motion number
  std::int32_t frm_no = 0;       // 16.16 frame position
  std::int32_t mtn_add = 0;      // 16.16 frame increment per tick
  std::int32_t hokan_rate = 0;   // blend slow-down word
  std::int32_t hokan_count = 0;  // blend steps
  float x = 0, z = 0;            // the position the action moves
  float speed = 0;               // distance per tick along the facing (negative backward)
  std::int32_t angle = 0;        // facing, 16-bit units in a 32-bit word
  std::int32_t target_angle = 0; // facing a turn heads for
  std::int32_t wpntp = 0;        // weapon type 0..1
  std::int32_t dmlvl = 0;        // danger level 0..2
  float move_class = 0;          // -1 backing, 0 standing or turning, 2 walking, 3 running
  float turn_factor = 0;         // 0..1, scales turn rates
  float stand_x = 0, stand_z = 0;
  float dx = 0, dz = 0;          // per-tick drift back toward the stand position
  std::int32_t yrct = 0;         // ticks left of a quick turn
  std::int32_t reserved = 0;
};
static_assert(sizeof(ORVEK_PLAYER_ACTION) == 96);

// Zero-fills the record and sets the position (and stand position), the
// facing, the weapon type, the danger level, the motion, a forward increment
// of one frame and a turn factor of 1.
void init_motion_state(ORVEK_PLAYER_ACTION& action, float x, float z, std::int32_t angle, std::int32_t wpntp,
                       std::int32_t dmlvl, std::uint32_t mtn_no);

// The callbacks of a binding; each receives the binding's context first.
struct ORVEK_PLAYER_CALLBACKS {
  // Frame count of a motion of the player's library; 0 when it is missing.
  std::uint32_t (*motion_frames)(void* context, std::uint32_t motion) = nullptr;
  // Translation curve n: the list (null when missing) and its length.
  const float* (*translation_curve)(void* context, std::int32_t curve, std::int32_t* length) = nullptr;
  // The floor's step sound at a node (-1: none), variant 0 or 1, splash node.
  void (*step_sound)(void* context, std::int32_t node, std::int32_t variant, std::int32_t splash_node) = nullptr;
  // The wading effect with parameter n at the player's position.
  void (*effect)(void* context, std::int32_t n) = nullptr;
  // A water splash at a node, of a variant and scale.
  void (*water_splash)(void* context, std::int32_t node, std::int32_t variant, float scale) = nullptr;
  // The deep-water splash at a node turned by the facing.
  void (*second_splash)(void* context, std::int32_t node, std::int32_t angle) = nullptr;
  // Whether an enemy stands near the given facing.
  bool (*near_enemy)(void* context, std::int32_t angle) = nullptr;
  // Files a diagnostic text.
  void (*report)(void* context, const char* text) = nullptr;
  // The action check: whether an environment action (stairs, a ledge)
  // starts at the entry in front of the player.
  bool (*action_check)(void* context) = nullptr;
};

// The per-tick binding.
struct ORVEK_PLAYER_BIND {
  std::uint32_t* flg = nullptr;           // the player's flag word
  std::uint32_t* env_flags = nullptr;     // 0x1 special pose, 0x8 deep water
  std::uint32_t* stflg = nullptr;         // status word
  std::uint32_t inventory_status = 0;     // 0x80000 poisoned, 0x200000 second inventory status
  std::uint32_t* status_flags = nullptr;  // 0x4 during special actions
  std::uint32_t* cb_flg = nullptr;        // system callback flags
  std::uint32_t* look_flags = nullptr;    // flag word of the head-look record
  std::uint32_t pad = 0;                  // held pad bits
  std::uint32_t pad_old = 0;              // previous pad bits
  std::uint32_t pad_trg = 0;              // bits pressed this tick
  float pad_ax = 0;                       // analog deflection while a turn bit is held
  float pad_dx = 0;                       // analog deflection otherwise
  std::int32_t analog_valid = 0;
  std::uint32_t control_flags = 0;        // 0x40 analog control, 0x1000000 scaled speeds at danger
  std::int32_t character = 0;             // 0..3
  std::int32_t weapon = 0;
  std::int32_t hp = 0;
  std::int32_t aux = 0;
  void* context = nullptr;
  ORVEK_PLAYER_CALLBACKS callbacks;
};

// Pad bits.
inline constexpr std::uint32_t kPadForward = 0x1;
inline constexpr std::uint32_t kPadBackward = 0x2;
inline constexpr std::uint32_t kPadTurnUp = 0x4;    // turn with increasing angle
inline constexpr std::uint32_t kPadTurnDown = 0x8;  // turn with decreasing angle
inline constexpr std::uint32_t kPadRun = 0x400;

// Files text through the binding's reporter, when it has one.
void player_report(const ORVEK_PLAYER_BIND& bind, const char* text);

// The table entry with its report "PlMtnAct: Zeile ausserhalb der Tabelle".
std::uint16_t pl_mtn_act_reported(const ORVEK_PLAYER_BIND& bind, std::uint32_t wpntp, std::uint32_t dmlvl,
                                  std::uint32_t row);

// The danger level of a player: 2 below 30 hp, 1 below 120, else 1 when the
// status or inventory status holds 0x280000, else 0.
std::int32_t player_danger_level(std::int32_t hp, std::uint32_t stflg, std::uint32_t inventory_status);

// Frame count of a motion through the binding, with both reports; 0 when it
// cannot be had.
std::uint32_t pl_motion_frames(const ORVEK_PLAYER_BIND& bind, std::uint32_t motion);

// One tick of the motion clock: lowers hokan_count, adds mtn_add, and wraps
// at the ends of a clip of `frames` frames: -1 below 0, 1 past the end, else 0
// (and always 0 for a count whose low 16 bits are 0).
std::int32_t motion_clock_step(ORVEK_PLAYER_ACTION& action, std::uint32_t frames);

// The danger update every action ends with: a changed danger level takes the
// row's motion of the new level with 3 blend steps at the same place of the
// motion, and returns 1; otherwise 0.
std::int32_t player_danger_update(ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::uint32_t row);

}  // namespace orvek
