// Routine 7: a revolving door. The player stands at a leaf, pushes against
// it for a few frames, and then turns with the door by a quarter turn, riding
// on the leaf, until the door stands at 0 again.
#include <cmath>

#include "assets/saturate.h"
#include "events/event_vm.h"
#include "world/collision_primitives.h"
#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr float kLeafRadius = 3.5f;
constexpr float kMaxReach = 10.0f;
constexpr float kPushReach = 8.4f;
// The player's look must point at the leaf to within about 45 degrees; looking straight at it
// gives -1.
constexpr float kFacingDoor = -0.7f;
constexpr std::int32_t kPushFrames = 5;
constexpr std::uint32_t kDoorTurning = 0x80;   // word 0 of flag bank 14
constexpr std::uint32_t kPushButton = 0x1;
constexpr float kDegreesToAngle = 182.04445f;
constexpr std::int32_t kOneDegree = 182;

// Player control bytes 2 and 3: the control mode and its step.
constexpr std::uint8_t kDoorTurnControl = 22;
constexpr std::uint8_t kTurnRiding = 5;
constexpr std::uint8_t kTurnDone = 6;

std::uint32_t& turning_word(World& world) {
  return world.event_vm ? world.event_vm->flags.word0(14) : world.flag_substitutes.bank14;
}

float length_xz(float x, float z) { return std::sqrt(x * x + z * z); }

void move_player(World& world, float x, float z) {
  if (!world.player_pose) return;
  world.player_pose->x = x;
  world.player_pose->z = z;
}

std::int32_t player_heading(const World& world) {
  return world.player_pose ? static_cast<std::int32_t>(world.player_pose->word & 0xFFFFu) : 0;
}

void set_player_heading(World& world, std::int32_t heading) {
  if (world.player_pose)
    world.player_pose->word = (world.player_pose->word & 0xFFFF0000u) | (static_cast<std::uint32_t>(heading) & 0xFFFFu);
}

// Waiting: the player at a leaf pushes it; after enough frames the door
// starts turning.
void wait_for_push(World& world, WorldEntity& e, ObjectRoutineWork& work) {
  if (!world.player_pose) return;
  const std::int32_t yaw = e.angle[1];
  const NJS_VECTOR o{e.position.x, 0, e.position.z};
  const NJS_VECTOR a{angle_sin(yaw), 0, angle_cos(yaw)};
  NJS_VECTOR p{world.player_pose->x, 0, world.player_pose->z};

  NJS_VECTOR c;
  point_line_distance(p, Line{o, a}, &c);
  float t = length_xz(c.x - o.x, c.z - o.z);
  // The nearest point is capped at the leaf's end. A player far out behind the door's centre is
  // also given that end, but the along test below rejects the case.
  if (t > kMaxReach) {
    t = kMaxReach;
    c = {o.x + kMaxReach * a.x, 0, o.z + kMaxReach * a.z};
  }
  const float to_player = length_xz(p.x - o.x, p.z - o.z);
  const float from_leaf = length_xz(p.x - c.x, p.z - c.z);
  // A player exactly at the door's centre gives 0/0 here; the NaN fails along > 0, and the negated
  // test returns.
  const float along = (a.x * (p.x - o.x) + a.z * (p.z - o.z)) / to_player;
  if (!(along > 0.0f) || !(to_player <= t + kLeafRadius) || !(from_leaf < kLeafRadius)) return;
  // A player exactly on the leaf's axis has no direction to be pushed out in.
  if (!(from_leaf > 0.0f)) return;

  const float ux = (p.x - c.x) / from_leaf, uz = (p.z - c.z) / from_leaf;
  // Keeps the player 3.5 from the leaf even when no push is counted. Yaw 0, door at the origin,
  // player at x 2, z 6: the nearest point is (0, 6), the new place (3.5, 6).
  p = {c.x + kLeafRadius * ux, 0, c.z + kLeafRadius * uz};
  move_player(world, p.x, p.z);

  const std::int32_t h = player_heading(world);
  const float facing = ux * -angle_sin(h) + uz * -angle_cos(h);
  std::uint32_t& q = turning_word(world);
  if (t >= kPushReach || facing >= kFacingDoor || !(world.held_buttons & kPushButton) || (q & kDoorTurning)) {
    work.push_count = 0;
    return;
  }
  const std::uint8_t mode = world.player_control[2];
  // Other control modes leave the count as it is; the test above resets it.
  if (mode != 3 && mode != 4 && mode != 5) return;
  // The count must pass 5, so the sixth accepted frame starts the turn.
  if (++work.push_count <= kPushFrames) return;

  // Compares the player's look with one side of the leaf. At yaw 0 and heading 0x4000 side is 1,
  // so the target is 0x4000 and the mode 2, which lowers the yaw.
  const float side = -angle_sin(yaw + 0x4000) * -angle_sin(h) + -angle_cos(yaw + 0x4000) * -angle_cos(h);
  world.player_turn.target = side > 0.0f ? yaw + 0x4000 : yaw - 0x4000;
  work.door_mode = side > 0.0f ? 2 : 3;
  q |= kDoorTurning;
  world.player_control[2] = kDoorTurnControl;
  world.player_control[3] = 0;
  work.door_reach = t;
  world.player_turn.flag = 1;
  world.player_turn.value = 0;
}

// Turning: while the player pushes, the door turns and carries the player
// with its leaf; at 0 it stops for good.
void turn_with_player(World& world, WorldEntity& e, ObjectRoutineWork& work) {
  // The door stands still until the player's control step is 5, a value this routine does not set
  // itself. If the turning bit is cleared first, the door goes back to waiting.
  if (world.player_control[3] != kTurnRiding) {
    if (!(turning_word(world) & kDoorTurning)) work.door_mode = 1;
    return;
  }
  const bool pushing = (world.held_buttons & kPushButton) != 0;
  std::int32_t yaw = e.angle[1];
  const bool clockwise = work.door_mode == 2;
  if (pushing) {
    const std::int64_t frame = world.player_motion_clock ? *world.player_motion_clock / 65536 : 0;
    // Half a sine wave over about 40 motion frames, never negative because of the mask: frame 0
    // turns by 0, frame 20 by 182, about one degree.
    const std::int32_t k = static_cast<std::int32_t>((static_cast<std::uint64_t>(frame) * 819u) & 0x7FFFu);
    const std::uint16_t d = static_cast<std::uint16_t>(saturate_cast<std::int32_t>(angle_sin(k) * kDegreesToAngle));
    yaw = static_cast<std::int32_t>(clockwise ? static_cast<std::uint32_t>(yaw) - d : static_cast<std::uint32_t>(yaw) + d);
    e.angle[1] = yaw;
    e.draw_yaw = yaw;
    set_player_heading(world, clockwise ? yaw + 0x4000 : yaw - 0x4000);
  }
  const std::int32_t leaf = clockwise ? 0x4000 : -0x4000;
  // The kept reach along the leaf, plus 3.5 to the pushing side: at yaw 0, mode 2 and reach 6 the
  // player stands at (3.5, 6) from the centre, where the push left off.
  const float x = e.position.x - angle_sin(yaw + 0x8000) * work.door_reach - angle_sin(yaw - leaf) * kLeafRadius;
  const float z = e.position.z - angle_cos(yaw + 0x8000) * work.door_reach - angle_cos(yaw - leaf) * kLeafRadius;
  move_player(world, x, z);
  // The low 16 bits are read as signed, so 0xFF50 counts as -176 and ends the turn. A frame turns
  // by at most 182, too little to jump over this window.
  if (std::abs(static_cast<std::int32_t>(static_cast<std::int16_t>(yaw))) < kOneDegree) {
    e.angle[1] = 0;
    e.draw_yaw = 0;
    work.door_mode = 4;
    if (world.event_vm) world.event_vm->apply_flag(1, 2, 0);
    world.player_control[3] = kTurnDone;
    return;
  }
  if (!pushing) work.door_mode = 1;
}

}  // namespace

void object_type7_step(World& world, WorldEntity& e) {
  ObjectRoutineWork work = object_work(e);
  // Mode 4 is final: no step leaves it.
  if (e.position.y < 1.0f || work.door_mode == 4) return;
  switch (work.door_mode) {
    case 0:
      work.door_mode = 1;
      work.push_count = 0;
      break;
    case 1:
      wait_for_push(world, e, work);
      break;
    case 2:
    case 3:
      turn_with_player(world, e, work);
      break;
    default:
      break;
  }
  set_object_work(e, work);
}

void World::control_object_type7() {
  for_each_running_object(*this, kObjectRevolvingDoor, [&](std::uint32_t, WorldEntity& e) {
    object_type7_step(*this, e);
    object_map.entries.clear();
  });
}

}  // namespace orvek
