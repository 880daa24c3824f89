// The camera cut pass of each tick: which camera is in charge (a held cut,
// the event camera, the fixed camera, the eye camera or the cut the host
// chose), the switch or restart of the cut, the focus distances of cuts that
// ask for them, the smoothed follow point and the blend toward the cut's
// camera. The host calls it once per tick, after a room load and after
// camera-changing event commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "world/camera_cut_view.h"
#include "world/camera_cuts.h"
#include "world/eye_camera.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// gm_flg bits of the pass.
constexpr std::uint32_t kCutSwitched = 0x20;   // a cut was switched or restarted this tick
constexpr std::uint32_t kEyeEntering = 0x2000;  // the eye camera is entered from the head
// Cut flags asking for the focus distances. The distances are measured from
// the cut's pivot to the head camera's point; the cut's two fog values are
// the offsets added to them, and a fog refresh follows.
constexpr std::uint16_t kFocusNear = 0x40;
constexpr std::uint16_t kFocusFar = 0x80;
// The player's flg: the saved position follows the player.
constexpr std::uint32_t kFollowsPlayer = 0x200000;
// The player's stflg: the follow point is the body's node 0.
constexpr std::uint32_t kFollowsNode = 0x30;
// Routine modes of the player's first mode byte.
constexpr std::uint8_t kModeFree = 1;
constexpr std::uint8_t kModeNodeFollowed = 7;
constexpr std::uint8_t kModeKeptStill = 13;  // third mode byte
constexpr std::size_t kFloorHeightBias = 2;  // floor level L is entry L + 2

bool cam_trace() { return std::getenv("ORVEK_CAM_TRACE") != nullptr; }

// The player's flg and stflg: the interpreter's words, else the world's own.
struct PlayerFlags {
  std::uint32_t flg = 0;
  std::uint32_t stflg = 0;
};

PlayerFlags player_flags(const World& world) {
  if (world.event_vm)
    return {world.event_vm->flags.word0(kPlayerFlg), world.event_vm->flags.word0(kPlayerStFlg)};
  return {static_cast<std::uint32_t>(world.flag_substitutes.bank13), world.flag_substitutes.bank14};
}

// The event camera's state as the trace numbers it: 0 while its start is
// still to be handled, 3 holding the last key, 2 paused, 1 playing; -1 with
// no event camera.
int event_camera_mode(const World& world) {
  if (!world.event_camera_on) return -1;
  const EventCameraPlayback& p = world.cut_state;
  if (p.finished) return 3;
  if (p.restart) return 0;
  if (p.paused) return 2;
  return 1;
}

void trace_before(const World& world, std::size_t cut) {
  const CameraState& cam = world.camera_state;
  const bool event = world.event_camera_on != 0;
  std::fprintf(stderr, "CAMBEFORE ready=%d cut=%zu force=%d evc=%d mode0=%d hct=%u blend=%d pos=%.2f,%.2f,%.2f ang=%d,%d,%d\n",
               cam.valid, cut, world.cut_reapply, event ? world.event_camera_index : -1, event_camera_mode(world),
               static_cast<unsigned>(cam.blend_step), cam.blending, static_cast<double>(cam.camera.x),
               static_cast<double>(cam.camera.y), static_cast<double>(cam.camera.z), cam.camera.angle_x,
               cam.camera.angle_y, cam.camera.angle_z);
}

void trace_event(const World& world, const SceneCamera& c) {
  std::fprintf(stderr, "CAMTRACE evc=%u key=%u ct0=%u mode0=%d pos=%.2f,%.2f,%.2f ang=%d,%d,%d pers=%d\n",
               static_cast<unsigned>(world.event_camera_index), world.cut_state.keyframe,
               world.cut_state.keyframe_tick, event_camera_mode(world), static_cast<double>(c.x),
               static_cast<double>(c.y), static_cast<double>(c.z), c.angle_x, c.angle_y, c.angle_z, c.fov);
}

void trace_after(const World& world, std::size_t cut) {
  const CameraState& cam = world.camera_state;
  const SceneCamera& c = cam.camera;
  std::fprintf(stderr, "CAMTRACE cut=%zu fixed=%d blend=%d pos=%.2f,%.2f,%.2f ang=%d,%d,%d pers=%d\n", cut,
               world.fixed_camera_on ? world.fixed_camera_index : -1, cam.blending, static_cast<double>(c.x),
               static_cast<double>(c.y), static_cast<double>(c.z), c.angle_x, c.angle_y, c.angle_z, c.fov);
}

// The focus distances of cut camera c: from its pivot to the head camera's
// point, along the head's view direction, plus the cut's offsets.
void update_focus(World& world, const SceneCamera& c) {
  vm_set(world, kGmFlg, kFogRefresh);
  NJS_VECTOR d{}, p{};
  if (world.head_camera_valid) {
    float r[16];
    matrix_unit(r);
    matrix_rotate_y(r, world.head_angles[1]);
    matrix_rotate_x(r, world.head_angles[0]);
    matrix_rotate_z(r, world.head_angles[2]);
    NJS_VECTOR v, back;
    transform_vector(r, {0.0f, 0.0f, -1.0f}, v);
    transform_vector(r, {0.0f, 0.0f, -world.head_distance}, back);
    d = {-v.x, -v.y, v.z};
    p = {world.head_base.x + back.x, world.head_base.y + back.y, world.head_base.z + back.z};
  }
  NJS_VECTOR e{p.x - c.x, p.y - c.y, p.z - c.z};
  const float len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
  float t = 1.0f;
  if (len != 0.0f) {
    e = {e.x / len, e.y / len, e.z / len};
    t = e.x * d.x + e.y * d.y + e.z * d.z;
  }
  if (c.flags & kFocusNear) world.focus_near = t * len + c.fog_param_a;
  if (c.flags & kFocusFar) world.focus_far = t * len + c.fog_param_b;
}

// Follow point from the body's node 0, when the player has node matrices.
void follow_node0(World& world) {
  if (world.player_matrices.empty()) return;
  const BoneMatrix& node = world.player_matrices[0];
  world.camera_reference.point = {node.m[12], node.m[13], node.m[14]};
  world.camera_reference.initialised = 1;
}

// The follow point: node 0 where the body leads, else halfway toward the
// saved player position on the floor's height.
void update_follow_point(World& world) {
  const std::uint8_t mode = world.player_control[0];
  const bool free_mode =
      mode == kModeFree && world.player_control[1] == 0 && world.player_control[2] != kModeKeptStill;
  const PlayerFlags flags = player_flags(world);
  const bool follows_player = (flags.flg & kFollowsPlayer) != 0;
  if (!free_mode && (!follows_player || mode == kModeNodeFollowed)) {
    if (mode == kModeNodeFollowed) follow_node0(world);
    return;
  }
  if (flags.stflg & kFollowsNode) {
    follow_node0(world);
    return;
  }
  CameraReference& plx = world.camera_reference;
  if (!plx.initialised) {
    world.report("cut:1207 cam.plx ohne gkInitActiveCamera-Startwert (plp->gpx ungebunden)");
    return;
  }
  const NJS_VECTOR& target = world.camera_flags.saved_position;
  const std::int64_t level = static_cast<std::int64_t>(world.player_cells.floor) + kFloorHeightBias;
  const std::int64_t last = static_cast<std::int64_t>(world.floor_heights.size()) - 1;
  plx.point.x += (target.x - plx.point.x) * 0.5f;
  plx.point.y = world.floor_heights[static_cast<std::size_t>(std::clamp<std::int64_t>(level, 0, last))];
  plx.point.z += (target.z - plx.point.z) * 0.5f;
}

}  // namespace

void World::camera_cut_pass(const Scene& scene, const SceneCamera& camera, std::size_t cut, bool resolve) {
  vm_clear(*this, kGmFlg, kCutSwitched);

  // A cut the event side holds.
  if (cut_lock && event_vm && (vm_word(*this, kStFlg) & kCameraLocked)) {
    init_camera_state(camera_state, active_camera_of(scene, camera), locked_cut);
    return;
  }
  if (cam_trace()) trace_before(*this, cut);

  // Switch or restart the cut, unless the eye view, the event camera or
  // the fixed camera is in charge.
  if (!eye_view_requested(*this) && !event_camera_on && !fixed_camera_on) {
    const bool same = cut_set && current_cut == cut;
    if (!same || cut_reapply) {
      const bool init = !same || camera_flags.reset;
      cut_lock = 0;
      set_camera_cut(static_cast<std::uint32_t>(cut), true);
      vm_set(*this, kGmFlg, kCutSwitched);
      if (init) gkInitActiveCamera(*this, scene, cut);
    }
  }
  camera_flags.reset = 0;

  if (depth_dirty && event_vm) {
    const ClipRange range = cut_depth_range(cut_view_range(cut_view_values, kCutSavedRange),
                                            vm_word(*this, kTsFlg), vm_word(*this, kGmFlg));
    set_cut_view_range(cut_view_values, kCutClipRange, range);
    depth_dirty = 0;
  }

  // The eye camera: entered from the head, held while the eye view is
  // asked for, and led back out to the cut once it is not.
  if (event_vm && !event_camera_on && !fixed_camera_on) {
    if (vm_word(*this, kGmFlg) & kEyeEntering) eye_camera_from_head();
    if (eye_view_requested(*this) && eye_camera.active) return;
    if (eye_camera.active && !(vm_word(*this, kGmFlg) & kEyeView)) {
      if (!eye_camera.leaving) {
        eye_camera.leaving = true;
        eye_camera.state = 1;
        eye_camera.tick = 0;
      }
      gkControlPlEyeCamera(*this, scene, cut, false);
      if (eye_camera.active) return;
    }
  }

  if (event_camera_on) {
    step_event_camera();
    const SceneCamera shown = active_camera_of(scene, camera);
    init_camera_state(camera_state, shown, cut);
    if (cam_trace()) trace_event(*this, shown);
    return;
  }
  if (fixed_camera_on) {
    const auto fixed = static_cast<std::size_t>(fixed_camera_index);
    init_camera_state(camera_state, scene.cameras.at(fixed), fixed);
    return;
  }

  blend_camera_state(camera_state, camera, cut, cut_reapply != 0);
  cut_reapply = 0;

  if (cut < scene.cameras.size() && (scene.cameras[cut].flags & (kFocusNear | kFocusFar)))
    update_focus(*this, scene.cameras[cut]);

  update_follow_point(*this);

  NJS_VECTOR q{};
  if (camera_reference.initialised) q = camera_reference.point;
  else if (player_pose) q = {player_pose->x, player_pose->y, player_pose->z};
  if (resolve) {
    const auto floor = static_cast<std::int8_t>(player_cells.floor);
    std::int32_t area_state = static_cast<std::int32_t>(fog_state.area_aim_mask);
    area_state = camera_area_switch(scene, cut, q.x, q.z, floor, area_state);
    fog_state.area_aim_mask = static_cast<std::uint32_t>(area_state);
    const NJS_VECTOR eye{camera_state.camera.x, camera_state.camera.y, camera_state.camera.z};
    step_camera_blend(camera_state, resolve_scene_camera(scene, cut, q, floor, &eye, nullptr, &area_state));
  } else {
    step_camera_blend(camera_state, camera);
  }

  if (cam_trace()) trace_after(*this, cut);
}

}  // namespace orvek
