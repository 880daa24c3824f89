#pragma once
// The player's eye camera: a first-person view from the player's head that
// moves in from the room's camera cut, holds on the head and moves back out.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

inline constexpr std::int32_t kEyeCameraFov = 11832;  // 65 degrees

struct EyeCamera {
  bool active = false;                // replaces the room camera
  bool leaving = false;               // the way back to the cut has started
  std::uint32_t state = 0;            // 0 moving in, 1 on the head, 2 moving out
  std::int32_t tick = 0;              // frames spent in the current move
  NJS_VECTOR position{};
  NJS_VECTOR target_position{};
  std::int32_t angles[3] = {};        // angle units, low 16 bits significant
  std::int32_t target_angles[3] = {};
  std::int32_t fov = kEyeCameraFov;
  std::int32_t target_fov = kEyeCameraFov;
  float distance = 0;
  float target_distance = 0;
  std::uint32_t aim_word = 0;         // set by the bridge with the two aim fields
  std::int32_t aim_enabled = 0;
  std::uint32_t aim_flags = 0;        // 4 tilts the view up, 8 down
  std::int32_t look_offset = 0;       // cleared each frame on the head
  std::int32_t pitch_offset = 0;      // the pitch the player's own look adds
  std::uint8_t look_mode = 0;         // 1: the player looks up or down by itself
  bool look_switch = false;           // the player's own look is on
  // The fog the room takes while the eye camera shows it.
  std::uint32_t fog_color = 0;        // 0xRRGGBB
  float fog_near = 0;
  float fog_far = 0;
};

class World;
struct Scene;

// One frame of the eye camera (state 0 moving in, 1 on the head, 2 moving
// out) towards room camera `cut`; `stay` keeps the view on the head. A cut
// outside the scene's cameras is reported and changes nothing.
void gkControlPlEyeCamera(World& world, const Scene& scene, std::uint64_t cut, bool stay);

}  // namespace orvek
