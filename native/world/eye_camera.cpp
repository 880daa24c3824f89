// The player's eye camera frame by frame: moving in onto the head, holding
// there, and moving back out to the room's camera cut.
#include "world/eye_camera.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/scene_camera.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr float kEyeDistance = -2.2f;
constexpr std::int32_t kEyeFov = 0x2e38;          // 65 degrees
constexpr std::int32_t kAimUp = 0xe000;
constexpr std::int32_t kAimDown = 0x1c71;

// The eye looks against the player's heading: -h as a 16-bit angle.
std::int32_t eye_yaw(const World& world) {
  return world.player_pose ? static_cast<std::int16_t>(0u - world.player_pose->word) : 0;
}

std::int32_t wrap_add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Every current value k/n of the way to its target: floats in single
// precision, angles in 16 bits, the field of view in 32-bit integers.
void move_towards_targets(EyeCamera& eye, std::int32_t n, std::int32_t k) {
  const float step = 1.0f / static_cast<float>(n);
  const float kf = static_cast<float>(k);
  auto move = [&](float& cur, float target) { cur += (target - cur) * step * kf; };
  move(eye.position.x, eye.target_position.x);
  move(eye.position.y, eye.target_position.y);
  move(eye.position.z, eye.target_position.z);
  move(eye.distance, eye.target_distance);
  for (int i = 0; i < 3; ++i) {
    const std::int32_t difference = angle_difference(eye.angles[i], eye.target_angles[i]);
    const std::int32_t share = static_cast<std::int16_t>(difference / n);
    eye.angles[i] = static_cast<std::int16_t>(wrap_add(eye.angles[i], std::int64_t(share) * k));
  }
  const std::int32_t fov_difference = wrap_add(eye.target_fov, -std::int64_t(eye.fov));
  eye.fov = wrap_add(eye.fov, std::int64_t(fov_difference / n) * k);
}

void snap_to_targets(EyeCamera& eye) {
  eye.position = eye.target_position;
  eye.distance = eye.target_distance;
  for (int i = 0; i < 3; ++i) eye.angles[i] = eye.target_angles[i];
  eye.fov = eye.target_fov;
}

// Prepares the way out: the cut camera aimed at the player's ground point
// becomes the target.
void aim_cut_at_player(World& world, const Scene& scene, std::uint64_t cut) {
  EyeCamera& eye = world.eye_camera;
  const WorldPoint reference = world.camera_reference_point();
  NJS_VECTOR aim = reference.point;
  if (!reference.valid) {
    world.report("cut:2574 gkInitActiveCamera: plp->gpx (owP[0]) ohne nativen Knoten");
    if (world.player_pose) aim = {world.player_pose->x, world.player_pose->y, world.player_pose->z};
  }
  NJS_VECTOR probe = aim;
  const WorldHeight ground = world.camera_ground_height(probe);
  if (ground.valid) aim.y = ground.height;
  else if (!world.player_matrices.empty())
    world.report("cut:682 gkInitActiveCamera: plp->gpy (owP[1]) ohne nativen Knoten");

  const auto floor = static_cast<std::int8_t>(world.player_cells.floor);
  const std::int32_t mask =
      camera_area_switch(scene, cut, aim.x, aim.z, floor, static_cast<std::int32_t>(world.fog_state.area_aim_mask));
  SceneCamera camera;
  try {
    camera = resolve_scene_camera(scene, cut, aim, floor, nullptr,
                                  reference.valid ? &world.camera_flags.aim_point : nullptr, &mask);
  } catch (const std::runtime_error& error) {
    // A target the cut cannot aim at keeps the view on the head.
    world.report(std::string("gkControlPlEyeCamera: ") + error.what());
    return;
  }
  eye.target_position = {camera.x, camera.y, camera.z};
  eye.target_angles[0] = camera.angle_x;
  eye.target_angles[1] = camera.angle_y;
  eye.target_angles[2] = camera.angle_z;
  eye.target_distance = camera.distance;
  eye.target_fov = camera.fov;
  if (reference.valid) {
    world.camera_flags.aim_set = 1;
    world.camera_flags.saved_set = 1;
    world.camera_flags.saved_position = aim;
  }
  eye.state = 2;
  eye.tick = 0;
}

}  // namespace

void gkControlPlEyeCamera(World& world, const Scene& scene, std::uint64_t cut, bool stay) {
  if (cut >= scene.cameras.size()) {
    world.report("gkControlPlEyeCamera: cam.ncut ausserhalb der Schnitttabelle");
    return;
  }
  EyeCamera& eye = world.eye_camera;
  // The blend length is a signed room byte: below one frame the move snaps.
  const std::int32_t n = std::max(scene.cameras[cut].blend_frames + 1, 1);
  const std::int32_t k = eye.tick;
  BoneMatrix head;
  switch (eye.state) {
    case 0: {
      if (!world.player_head_matrix(head)) return;
      eye.target_position = {head.m[12], head.m[13], head.m[14]};
      eye.target_angles[0] = 0;
      eye.target_angles[1] = eye_yaw(world);
      eye.target_angles[2] = 0;
      eye.target_distance = kEyeDistance;
      eye.target_fov = kEyeFov;
      move_towards_targets(eye, n, k);
      if (++eye.tick >= n) {
        snap_to_targets(eye);
        eye.state = 1;
      }
      return;
    }
    case 1: {
      std::int32_t pitch = 0;
      if (eye.aim_enabled) {
        if (eye.aim_flags & 4) pitch = kAimUp;
        if (eye.aim_flags & 8) pitch = kAimDown;
      }
      eye.target_angles[0] = pitch;
      eye.distance = kEyeDistance;
      if (!world.player_head_matrix(head)) return;
      eye.position = {head.m[12], head.m[13], head.m[14]};
      eye.angles[0] = static_cast<std::int16_t>(eye.angles[0] + angle_difference(eye.angles[0], pitch) / 4);
      eye.angles[1] = eye_yaw(world);
      eye.angles[2] = 0;
      if (!stay) aim_cut_at_player(world, scene, cut);
      return;
    }
    case 2: {
      move_towards_targets(eye, n, k);
      if (++eye.tick >= n) {
        snap_to_targets(eye);
        eye.active = false;
        eye.leaving = false;
        world.camera_flags.reset = 1;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace orvek
