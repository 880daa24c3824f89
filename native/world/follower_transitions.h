#pragma once
// Floor-trigger transitions of following enemies: while the player stands in
// an exit trigger, an enemy that follows it is moved to the centre of a
// matching entry point on its own floor level and turned to face the entry's
// direction. Exits and entry points are paired by group; groups above 32 are
// not handled, and group 32 shares bit 0 of the visited groups.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// A floor-trigger record in its compact 32-byte form. For transition
// triggers (shape 2) the four parameters are the kind of body served, the
// role, the direction and the group.
struct FloorAreaRecord {
  std::uint32_t flags = 0;   // bit 0 active
  std::uint32_t shape = 0;
  std::int32_t floor = 0;
  float x = 0, z = 0;
  float width = 0, depth = 0;
  std::array<std::uint8_t, 4> tags{};

  // The same values from a floor record (direction, attribute, y and height
  // are dropped; the parameters keep their low bytes).
  static FloorAreaRecord from_wall(const CollisionWall& wall);

  std::uint8_t kind() const { return tags[0]; }
  std::uint8_t role() const { return tags[1]; }
  std::uint8_t direction() const { return tags[2]; }
  std::uint8_t group() const { return tags[3]; }
};
static_assert(sizeof(FloorAreaRecord) == 32);

// Roles of transition triggers.
inline constexpr std::uint8_t kRoleEntranceCheck = 1;
inline constexpr std::uint8_t kRoleArrivalArea = 2;
inline constexpr std::uint8_t kRoleExit = 6;
inline constexpr std::uint8_t kRoleEntryPoint = 7;
// The kind of body the transitions serve.
inline constexpr std::uint8_t kFollowerKind = 4;
inline constexpr std::uint8_t kHighestGroup = 32;

// Steps of a request.
inline constexpr std::int32_t kTransitionDone = 0;
inline constexpr std::int32_t kTransitionWaitForPlayer = 1;
inline constexpr std::int32_t kTransitionChooseExit = 2;

// One enemy's request, built by the caller.
struct TransitionRequest {
  std::uint8_t kind = kFollowerKind;
  std::int32_t floor = 0;
  float x = 0, y = 0, z = 0;
  std::int32_t heading = 0;  // 16-bit angle
  std::int32_t step = 0;
};

// Shared by all following enemies of a room.
struct TransitionState {
  std::uint32_t flags = 0;           // bit 0: exits are chosen at random
  std::uint32_t visited_groups = 0;  // bit g: the exit of group g was taken
  std::uint32_t group_marks = 0;     // bit 16 + g (mod 32): an enemy was sent to group g's entry
  std::function<std::int32_t()> random;  // the game's random generator
};

inline constexpr std::uint32_t kTransitionRandomExits = 0x1;

// The first active shape-2 record of the floor, kind and role whose
// rectangle contains (x, z), bounds included; -1 when none does.
std::int32_t find_floor_trigger_at(std::span<const FloorAreaRecord> triggers, float x, float z, std::int32_t floor,
                                   std::uint8_t kind, std::uint8_t role);

// The first active shape-2 record with the four values; -1 when none has them.
std::int32_t find_floor_trigger(std::span<const FloorAreaRecord> triggers, std::int32_t floor, std::uint8_t kind,
                                std::uint8_t role, std::uint8_t group);

// Whether the enemy leaves its transition state this frame; on true the step
// is 0 and the request holds where it reappears. Throws std::bad_function_call
// when it needs a random number and the state has no source.
bool hitchk_body_mode_step(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                           std::span<const FloorAreaRecord> triggers, TransitionState& state);

// Sends the enemy to the entry point of a random other exit of its floor.
void choose_random_exit(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                        std::span<const FloorAreaRecord> triggers, TransitionState& state);

// Sends the enemy to the entry point of the exit the player stands in, the
// first time that exit is taken; may refuse while other exits are unvisited.
bool choose_unvisited_exit(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                           std::span<const FloorAreaRecord> triggers, TransitionState& state);

}  // namespace orvek
