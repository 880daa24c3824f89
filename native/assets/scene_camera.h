#pragma once
// Operations on a room's fixed cameras: which camera area holds a point, aiming
// a camera at a target inside its tracking box and angle limits, its view
// matrix and eye, and the cut state that blends from one cut to the next.
// Angles are 16-bit angle units (65536 per turn).
#include <cstdint>
#include <optional>

#include "assets/scene.h"
#include "assets/vector.h"

namespace orvek {

// Aim components of a camera area's `target` when it is read as an aim mask.
enum CameraAimBit : std::int32_t {
  kAimRoll = 1,
  kAimYaw = 2,
  kAimPitch = 4,
  kAimZ = 8,
  kAimHeight = 16,
  kAimX = 32,
  kAimFov = 64,
};

// SceneCamera flags that these operations read.
inline constexpr std::uint16_t kCameraDeadZone = 1;   // limits act as a dead zone
inline constexpr std::uint16_t kCameraBlendIn = 2;    // blend into this cut
inline constexpr std::uint16_t kCameraFreeAim = 4;    // aim straight at the target
inline constexpr std::uint16_t kCameraTrackFov = 0x20;

// The cut camera state: the camera shown, with its cut and blend progress.
struct CameraState {
  SceneCamera camera;
  std::uint64_t cut = 0;
  std::uint8_t valid = 0;
  std::uint32_t spare_word = 0;  // kept cleared
  std::uint16_t spare_half = 0;  // kept cleared
  std::uint8_t spare_byte = 0;   // kept cleared
  std::uint8_t blending = 0;
  std::int32_t blend_step = 0;
};

// A camera index at or beyond the scene's camera_enabled vector counts as enabled.
bool camera_is_enabled(const Scene& scene, std::uint64_t camera);

// The camera owning the first area (in camera_areas order) that contains the
// position's x and z on that floor and whose camera is enabled.
std::optional<std::uint64_t> find_camera_area(const Scene& scene, const NJS_VECTOR& position, std::int8_t floor);

// The target of the first area of the camera whose rectangle holds (x, z) on
// that floor; the default when there is none or the camera is disabled.
std::int32_t camera_area_switch(const Scene& scene, std::uint64_t camera, float x, float z, std::int8_t floor,
                                std::int32_t fallback);

// A copy of the camera aimed at the target. eye, when given, is where the pitch
// and yaw are aimed from (else the resolved pivot); aim_out, when given,
// receives the last aim point used; aim_mask, when given, replaces the mask
// that the camera's areas select. Throws "active camera outside table" and
// "invalid camera target".
SceneCamera resolve_scene_camera(const Scene& scene, std::uint64_t camera, const NJS_VECTOR& target,
                                 std::int8_t floor, const NJS_VECTOR* eye, NJS_VECTOR* aim_out,
                                 const std::int32_t* aim_mask);

// The camera's view matrix into m (null: the current matrix).
void scene_camera_view_matrix(const SceneCamera& camera, float* m);

NJS_VECTOR scene_camera_eye(const SceneCamera& camera);

// The state shows the camera at once.
void init_camera_state(CameraState& state, const SceneCamera& camera, std::uint64_t cut);

// Switches the state to a new cut, blending from the old view when either
// camera asks for it; force (or an invalid state) switches at once.
void blend_camera_state(CameraState& state, const SceneCamera& camera, std::uint64_t cut, bool force);

// Advances the state one frame towards the camera.
void step_camera_blend(CameraState& state, const SceneCamera& camera);

}  // namespace orvek
