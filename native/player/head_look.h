#pragma once
// The player's head look and blinking: each tick the live enemies are listed,
// the nearest visible one in front (or a target an event chose) is followed
// by the head and neck, which ease back to the motion's pose when it goes;
// scripted looks turn them by given speeds; and the eyes blink now and then.
// The result is a set of angle overrides of the head chain and an eye frame.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_table.h"

namespace orvek {

// The look record (120 bytes), kept per player from room load on.
struct ORVEK_PLAYER_LOOK {
  std::uint32_t flags = 0;          // 0x1 blinking, 0x2 blink running, 0x4 looking, 0x8 target locked,
                                    // 0x10 tracking, 0x20/0x40/0x80/0x100 angle 1..4 easing back
  std::int32_t blink_frame = 0;     // 0..7
  std::int32_t blink_timer = 0;     // ticks since the last blink, up to 60
  float head[3] = {};               // head node position
  float previous_head[3] = {};
  std::int16_t neck_sum[3] = {};    // parent angles plus the head angles last written
  std::int16_t previous_neck_sum[3] = {};
  std::int16_t look[4] = {};        // head x, head y, neck x, neck y
  std::int32_t search_ticks = 0;    // ticks of finding targets, up to 1024
  std::int32_t target_kind = 0;     // 1 stored point, 2 enemy, 3..5 object, item, effect, 6 room position
  std::int16_t target_index = 0;    // enemy slot or object index, -1 none
  std::int16_t target_node = 0;     // node of the target, 0 its listed position
  float target[3] = {};
  std::int32_t scripted_target[2] = {};
  std::int32_t scripted_speed[2] = {};
  std::int32_t scripted_value[2] = {};
  std::uint8_t look_mode = 0;       // 16 and above scripted; 0x20 / 0x40 reverse value 2 / 1
  std::uint8_t spare[3] = {};
  std::int32_t character = 0;       // 3 never blinks
  std::int32_t pose_kind = 0;       // the player's mode; 4 starts no blink
  std::int32_t blink_value = -1;    // eye frame for the host: -1 none, else 0, 1 or 2
};
static_assert(sizeof(ORVEK_PLAYER_LOOK) == 120);

// Flags of the look record.
inline constexpr std::uint32_t kLookBlinking = 0x1;
inline constexpr std::uint32_t kLookBlinkRunning = 0x2;
inline constexpr std::uint32_t kLookEnabled = 0x4;
inline constexpr std::uint32_t kLookLocked = 0x8;
inline constexpr std::uint32_t kLookTracking = 0x10;
inline constexpr std::uint32_t kLookEasing = 0x1E0;

// One listed enemy (36 bytes).
struct ORVEK_LOOK_ENEMY {
  std::int32_t slot = 0;
  std::int32_t look_node = 0;
  float look_point[3] = {};
  float position[3] = {};
  std::int32_t visible = 0;
};
static_assert(sizeof(ORVEK_LOOK_ENEMY) == 36);

// The words of the head chain the host hands in and gets back: six nodes of
// three angles, the neck at words 12..14 and the head at 15..17.
inline constexpr int kHeadChainWords = 18;
inline constexpr int kNeckX = 12, kNeckY = 13, kNeckZ = 14, kHeadX = 15, kHeadY = 16, kHeadZ = 17;

// What the host gives each tick.
struct PlayerLookInfo {
  std::int32_t head_chain[kHeadChainWords] = {};  // the motion's angles
  std::int32_t parents[4][3] = {};                // parent angles summed into the neck sums
  float x = 0, z = 0;                             // player position
  std::int32_t facing = 0;
  float floor_height = 0;
  float head[3] = {};                             // head node position
  std::int32_t enemy_count = 0;
  float random = 0;                               // in [0, 1)
  std::int32_t pose_kind = 0;
};

struct ORVEK_LOOK_CALLBACKS {
  void* context = nullptr;
  // Position of node `node` of a target of `kind` (2 enemy slot, 3..5 object,
  // item, effect, 6 room position); false when it has none.
  bool (*node_position)(void* context, std::int32_t kind, std::int32_t index, std::int32_t node,
                        NJS_VECTOR* out) = nullptr;
  // Whether nothing blocks the line between two points.
  bool (*line_of_sight)(void* context, const NJS_VECTOR* from, const NJS_VECTOR* to) = nullptr;
  // The node an enemy is looked at by (0: its position).
  std::int32_t (*look_node)(void* context, const ORVEK_ENEMY_WORK* work) = nullptr;
  void (*report)(void* context, const char* text) = nullptr;
};

// Zero-fills the record: blinking on, no target, no eye frame.
void reset_player_extra_state(ORVEK_PLAYER_LOOK& look, std::int32_t character);

// Lists the live enemies of the table into list (at most capacity entries).
std::int32_t gkSearchNearEnemy2(const ORVEK_ENEMY_TABLE& table, ORVEK_LOOK_ENEMY* list, std::int32_t capacity,
                                const ORVEK_LOOK_CALLBACKS& callbacks);

// The nearest visible listed enemy in front within `angle` of the facing (0:
// half a turn) with a clear line of sight: 1 with its direction, distance and
// list index, else 0.
std::int32_t gkCheckC2WallN(const ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                            std::int32_t count, const ORVEK_LOOK_CALLBACKS& callbacks, std::int32_t* angle,
                            float* distance, std::int32_t* id);

// Turns the head and neck toward the look record's target.
void gkSetHeadRotation(ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                       std::int32_t count, const ORVEK_LOOK_CALLBACKS& callbacks, std::int32_t parent_x,
                       std::int32_t parent_y, std::int32_t out[kHeadChainWords]);

// One tick of head look and blinking; out receives the head chain.
void player_head_look(ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                      std::int32_t count, const ORVEK_LOOK_CALLBACKS& callbacks, std::int32_t out[kHeadChainWords]);

}  // namespace orvek
