// World::eye_camera_target: the per-frame first-person camera at the
// player's head. The camera sits a little above and in front of the head
// and looks where the player faces; its pitch settles toward a slight
// downward look (or the player's own look) a quarter of the rest each frame,
// and the view angle follows once the pitch is close.
#include <cstdlib>

#include "assets/matrix.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kEyeFromEvent = 0x800000;  // st_flg: an event hands the view over
constexpr std::int32_t kRestingPitch = 2048;
constexpr std::int32_t kFovStep = 364;             // at most 2 degrees a frame
constexpr std::int32_t kPitchSettled = 182;        // 1 degree
constexpr NJS_VECTOR kEyeOffset{0.0f, 1.5f, -1.0f};

std::int16_t angle16(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

void World::eye_camera_target() {
  if (!event_vm) return;
  BoneMatrix head;
  if (!player_head_matrix(head)) return;
  EyeCamera& eye = eye_camera;
  njCalcPoint(head.m, kEyeOffset, eye.position);
  eye.look_offset = 0;

  const std::int32_t yaw = angle16(-static_cast<std::int32_t>(player_pose ? player_pose->word & 0xFFFF : 0));
  if (vm_word(*this, kStFlg) & kEyeFromEvent) {
    eye.angles[0] = angle16(-eye_pitch);
    eye.angles[1] = yaw;
    eye.angles[2] = 0;
    const std::int32_t rest = eye.target_fov - eye.fov;
    eye.fov = std::abs(rest) <= kFovStep ? eye.target_fov : eye.fov + (rest > 0 ? kFovStep : -kFovStep);
    return;
  }

  const bool own_look = eye.look_mode == 1 && eye.look_switch;
  const std::int32_t goal = own_look ? angle16(-eye_pitch) : kRestingPitch;
  eye.pitch_offset = own_look ? angle16(-eye_pitch) : 0;
  const std::int16_t pitch = angle16(eye.angles[0]);
  const std::int16_t rest = angle16(goal - pitch);
  eye.angles[0] = angle16(pitch + rest / 4);
  eye.angles[1] = yaw;
  eye.angles[2] = 0;
  if (std::abs(static_cast<std::int32_t>(rest)) < kPitchSettled) eye.fov += (eye.target_fov - eye.fov) / 4;
}

}  // namespace orvek
