#pragma once
// The working record of a door sequence and the driver of its procedures.
//
// A door sequence between two rooms is played by five procedure slots (fade,
// camera, door motion, light, shake), each filled by one numbered procedure
// type that the door packet selects. Once per game tick door_work_tick runs
// the filled slots on one shared DoorWork: they move the door camera, turn and
// slide the door model's nodes, fade the picture, light the model and raise
// sound, trigger and vibration requests. The DoorTransition that owns the work
// loads the packet and turns those requests into sounds, pictures and
// vibration (door_transition.h).
//
// Procedure parameters are records of 32-bit little-endian words inside the
// packet's parameter section; the work points into a copy of that section
// that the transition owns, and every record a procedure reads was checked to
// lie inside it before the procedure was bound. Angles are 16-bit angle units
// (65536 per turn) held in 32-bit integers; timers count game ticks.
//
// This file and the procedures compile without the event interpreter, the
// command executor and the screens, so that the world asset tool can link
// them alone.
#include <array>
#include <cstdint>
#include <cstring>

#include "assets/vector.h"
#include "assets/wrapping.h"

namespace orvek {

// The pose of one door model node, as the procedures write it and the door
// draw poses the model with it.
struct DoorNode {
  std::uint32_t eval_flags = 0;  // the model node's evaluation flags (kDoorNodeHidden hides it)
  std::uint32_t model_word = 0;  // the node's model reference in the packet
  float x = 0, y = 0, z = 0;
  std::int32_t angle_x = 0, angle_y = 0, angle_z = 0;
};

// The evaluation flag that hides a node and its geometry.
inline constexpr std::uint32_t kDoorNodeHidden = 0x08;

// One light point of the door model.
struct DoorLight {
  std::int32_t enabled = 0;
  float color[3] = {};
  float position[3] = {};
  float range[2] = {};  // near and far of the fall-off
};

struct DoorWork;
using DoorHandler = void (*)(DoorWork&);

// Status bits of a DoorWork.
inline constexpr std::uint32_t kDoorRunFade = 0x1;
inline constexpr std::uint32_t kDoorRunCamera = 0x2;
inline constexpr std::uint32_t kDoorRunMotion = 0x4;
inline constexpr std::uint32_t kDoorRunLight = 0x8;
inline constexpr std::uint32_t kDoorStarted = 0x10;          // raises trigger 8
inline constexpr std::uint32_t kDoorFadeSecondHalf = 0x20;   // enables the second sound nibble; raises trigger 9
inline constexpr std::uint32_t kDoorFinished = 0x40;
inline constexpr std::uint32_t kDoorStopped = 0x80;          // stops the work like kDoorFinished
inline constexpr std::uint32_t kDoorOverlay = 0x100;         // the fade overlay is shown
inline constexpr std::uint32_t kDoorModelShown = 0x200;
inline constexpr std::uint32_t kDoorHalfTurn = 0x400;        // model turned half a turn; motion type 7 uses the second handle
inline constexpr std::uint32_t kDoorMirrorTurn = 0x800;      // mirrored turning direction of the door motion
inline constexpr std::uint32_t kDoorDouble = 0x1000;         // the motion is copied mirrored onto the second leaf
inline constexpr std::uint32_t kDoorSecondLeaf = 0x2000;     // the motion works on the second leaf
inline constexpr std::uint32_t kDoorSideB = 0x4000;          // procedures take their side-B parameters
inline constexpr std::uint32_t kDoorNegateOrbit = 0x8000;    // negated camera orbit angles (camera types 1 and 7)
inline constexpr std::uint32_t kDoorSoundNibble1 = 0xF0000;  // door sounds 0 to 3: 0x10000, 0x20000, 0x40000, 0x80000
inline constexpr std::uint32_t kDoorSoundNibble2 = 0xF00000;
inline constexpr std::uint32_t kDoorTrigger5 = 0x1000000;
inline constexpr std::uint32_t kDoorTrigger6 = 0x2000000;
inline constexpr std::uint32_t kDoorTrigger7 = 0x4000000;
inline constexpr std::uint32_t kDoorCameraMoving = 0x8000000;
inline constexpr std::uint32_t kDoorRunShake = 0x10000000;
inline constexpr std::uint32_t kDoorBuiltinShake = 0x20000000;
inline constexpr std::uint32_t kDoorFlicker = 0x40000000;

// The request flag that mirrors some camera procedures (the work's request_flags).
inline constexpr std::uint32_t kDoorRequestMirror = 0x02;

struct DoorWork {
  std::uint32_t request_flags = 0;
  std::uint32_t status = 0;
  std::int32_t time = 0;  // ticks run by door_work_tick

  std::int32_t fade_state = 0, fade_timer = 0;
  std::uint32_t fade_color = 0;  // 0xAARRGGBB of the overlay
  float fade_rate = 0;           // overlay strength, used clamped to 0..1
  const std::uint8_t* fade_params = nullptr;

  std::int32_t camera_state = 0, camera_timer = 0, camera_timer2 = 0;
  std::uint8_t* camera_params = nullptr;  // advances along a chain; type 6 writes its duration word
  NJS_VECTOR camera_position{};
  NJS_VECTOR camera_saved{};
  std::int32_t camera_angles[3] = {};
  std::int32_t camera_speed = 0;
  std::int32_t orbit_a = 0, orbit_b = 0;
  float orbit_distance = 0;
  float ease_t1 = 0, ease_t2 = 0, ease_rate1 = 0, ease_rate2 = 0;
  DoorHandler camera_handler = nullptr;

  std::int32_t motion_state = 0, motion_timer = 0, motion_count_a = 0, motion_count_b = 0;
  std::int32_t motion_a = 0, motion_b = 0;
  std::int32_t motion_speed = 0;
  float motion_radius = 0;
  float motion_distance = 0;
  const std::uint8_t* motion_params = nullptr;
  DoorNode* nodes = nullptr;  // at least 64 entries
  DoorHandler motion_handler = nullptr;
  DoorHandler fade_handler = nullptr;
  std::int32_t node_count = 0;

  std::int32_t light = 0;  // number of light sets
  std::int32_t shake = 0;  // shake type
  DoorHandler light_handler = nullptr;
  std::int32_t light_state = 0;
  std::int32_t flicker_state = 0;
  std::int32_t light_on = 0;
  const std::uint8_t* light_params = nullptr;
  float ambient_offset[3] = {};
  float light_rate[3] = {};
  float ambient[3] = {};
  DoorLight points[3];

  DoorHandler shake_handler = nullptr;
  std::int32_t shake_state = 0, shake_timer = 0, shake_repeats = 0;
  const std::uint8_t* shake_params = nullptr;
  std::int32_t shake_sounds = 0;      // system sound requests raised this tick
  std::int32_t shake_sound = 0;       // their system sound number, -1 none
  std::int32_t shake_vibrations = 0;  // vibration requests raised this tick
  std::int32_t vibration_kind = 0;
  std::int32_t vibration_pattern = 0;
};

// Procedure slots, in the order they run and the variant record lists them.
enum class DoorSlot : int { kFade = 0, kCamera = 1, kMotion = 2, kLight = 3, kShake = 4 };

// Highest procedure type of each slot.
inline constexpr std::array<int, 5> kDoorHighestType = {1, 7, 7, 2, 1};

// One tick of the work: the light flicker, then each slot whose status bit is
// set and whose handler is present, in slot order; then time + 1. Nothing
// while the work is finished or stopped.
void door_work_tick(DoorWork& work);

// Binds the handler of each slot by type (a type beyond a table leaves the
// slot empty). True only when fade and camera are bound, every nonzero motion,
// light and shake type has a handler, the light type is below 3 and the shake
// type below 2; false for a null work.
bool door_bind_procedures(DoorWork* work, int fade, int camera, int motion, int light, int shake);

// The camera handler of a type, or null outside 1..7.
DoorHandler door_camera_handler(int type);

// Bytes of a procedure record by slot and type; 0 for type 0 and for anything unknown.
std::uint32_t door_procedure_size(DoorSlot slot, int type);

// The bytes light set 1 or 2 of a light block needs from the block's start,
// or 0 when the set does not fit in `length` bytes or names more than three lights.
std::uint64_t door_light_set_size(const std::uint8_t* block, std::uint64_t length, int set);

// Whether the camera chain that starts with `type` at `record` ends in a
// terminal type (1, 2, 3 or 7) within nine records, each inside the `length`
// bytes left. Type 0 is never valid.
bool door_camera_chain_valid(int type, const std::uint8_t* record, std::uint64_t length, int depth);

// The door camera's clip range: 10 and 34 for door 1 with camera type 4 (then
// true), else 2 and 20000 (false).
bool door_clip_case(std::int32_t door, int camera_type, float& near_clip, float& far_clip);

// Gives the work the built-in shake: a pulse on its first tick, then every 21
// ticks for 768 ticks, each asking for system sound 10 and vibration pattern 13.
void door_builtin_shake(DoorWork& work);

// value against target by mode: 0 ==, 1 <=, 2 or -2 != (true with a NaN), -1 >=; other modes false.
bool door_compare(float value, std::int32_t mode, float target);

// One orbit step of a point: the unit matrix carrying the point as its
// translation, turned about Y by a, then about X by b, then moved by
// (0, 0, -d); the new point is the matrix translation.
NJS_VECTOR door_orbit(const NJS_VECTOR& point, std::int32_t a, std::int32_t b, float d);
inline void door_orbit_point(NJS_VECTOR& point, std::int32_t a, std::int32_t b, float d) {
  point = door_orbit(point, a, b, d);
}

// The procedure types and record offsets of one parameter variant, by slot.
struct DoorVariant {
  std::array<int, 5> type{};
  std::array<std::uint32_t, 5> offset{};
};

// Picks and checks the parameter variant of a door packet's parameter section
// for the request flags: the magic and variant count, each slot's type,
// alignment and record bounds, the light sets and the camera chain. Throws
// "invalid door parameters", "unsupported door procedure", "unaligned door
// parameters", "door light block does not fit its parameter section" or
// "invalid door camera/fade parameters" (and the AssetView errors for a
// section too short for its variant record).
DoorVariant door_parameter_variant(const std::uint8_t* params, std::uint64_t size, std::uint32_t request_flags);

// Throws "door procedure does not match model nodes" when the door motion
// needs more model nodes than there are (51 for type 2; 4 for types 4, 6, 7).
void door_check_motion_nodes(const DoorVariant& variant, std::int64_t node_count);

// Sets a work up for a checked variant: zeroed, then the request flags, the
// nodes, the parameter records inside `params`, light and shake types, light
// rates 1, the handlers, and the status from the request flags (with the
// built-in shake when the request asks for it). Throws "door packet selects
// an undefined procedure" when a selected type has no handler.
void door_work_start(DoorWork& work, std::uint32_t request_flags, DoorNode* nodes, std::int32_t node_count,
                     std::uint8_t* params, std::uint64_t size, const DoorVariant& variant);

// --- Helpers shared by the procedures ---------------------------------------

// Word i of a parameter record, read byte-wise (records need not be aligned in memory).
inline std::int32_t door_word(const std::uint8_t* record, int i) {
  std::int32_t v;
  std::memcpy(&v, record + 4 * i, sizeof v);
  return v;
}
inline float door_float(const std::uint8_t* record, int i) {
  float v;
  std::memcpy(&v, record + 4 * i, sizeof v);
  return v;
}
inline void door_put_word(std::uint8_t* record, int i, std::int32_t v) { std::memcpy(record + 4 * i, &v, sizeof v); }

// A timer runs out: it is decremented every tick, and the procedure waits
// while its value before the decrement was above 0.
inline bool door_timer_runs_out(std::int32_t& timer) {
  const std::int32_t before = timer;
  timer = wrap_sub(timer, 1);
  return before <= 0;
}

// A count fires on the tick its value before the decrement is exactly 0.
inline bool door_count_fires(std::int32_t& count) {
  const std::int32_t before = count;
  count = wrap_sub(count, 1);
  return before == 0;
}

// value against target by mode on integers; false for a mode outside the four.
inline bool door_compare_int(std::int32_t value, std::int32_t mode, std::int32_t target) {
  switch (mode) {
    case 0: return value == target;
    case 1: return value <= target;
    case 2:
    case -2: return value != target;
    case -1: return value >= target;
    default: return false;
  }
}

// Whether mode is one of the four comparison modes.
inline bool door_mode_valid(std::int32_t mode) { return mode >= -2 && mode <= 2; }

}  // namespace orvek
