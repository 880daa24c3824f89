// The event side's camera switches: event camera keys, the object mask of a
// key, room cuts as the current cut or as an override camera.
#include "bridge/event_cameras.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "assets/scene_camera.h"
#include "bridge/back_color.h"
#include "world/camera_cut_view.h"
#include "world/event_camera_flight.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// gm_flg (bank 11) and st_flg (bank 5) bits of the switches.
constexpr std::uint32_t kCamerasCutSwitched = 0x20;     // gm_flg: a cut or key was switched this tick
constexpr std::uint32_t kCameraChanged = 0x1;    // st_flg
constexpr std::uint32_t kKeyFogOn = 0x8;         // a key's flag word: the key has fog
constexpr std::uint32_t kFogSwitchFrames = 4;    // a key's fog takes over this much before the cut's length

// The interpreter's stage, room and variant values.
struct RoomKey {
  std::int32_t stage, room, value21;
};

RoomKey room_key(const EventVm& vm) {
  return {static_cast<std::int32_t>(vm.values[0]), static_cast<std::int32_t>(vm.values[1]),
          static_cast<std::int32_t>(vm.values[21])};
}

// Pitch and yaw from the camera at `from` toward `to`.
void aim_key(SceneCamera& camera, const NJS_VECTOR& to) {
  const float dx = to.x - camera.x, dy = to.y - camera.y, dz = to.z - camera.z;
  // The sign is turned, so a target above the camera gives a negative pitch. The square root is
  // the ground distance, which keeps the pitch independent of the yaw.
  camera.angle_x = saturate_to_angle16(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * -kRadiansToAngle);
  camera.angle_y = static_cast<std::int16_t>(0x8000 - saturate_cast<std::int32_t>(std::atan2(dx, dz) * kRadiansToAngle));
}

}  // namespace

void World::apply_cut_object_mask() { apply_keyframe_masks(); }

void World::select_camera_cut() {
  build_event_camera_tables();
  pose_event_camera(0.0f, false);
  apply_cut_object_mask();
}

// Switches to one key of an event camera and starts its playback there. Both table checks throw
// std::runtime_error: the first after the gm_flg bit is set, the second after event_camera_index
// is stored as well.
void World::set_event_camera(std::uint32_t camera, std::uint32_t key, bool aim) {
  vm_set(*this, kGmFlg, kCamerasCutSwitched);
  if (camera >= event_cameras.size()) throw std::runtime_error("event camera outside table");
  event_camera_index = static_cast<std::int32_t>(camera);
  if (key >= event_cameras[camera].keys.size()) throw std::runtime_error("event camera key outside table");
  cut_state.keyframe = key;
  // The mask call takes no arguments, so the camera index and the key have to be stored in the
  // world before it.
  apply_cut_object_mask();

  // The playback starts over from this key.
  cut_state.keyframe_tick = 0;
  cut_state.finished = false;
  cut_state.paused = false;
  event_camera_on = 1;

  const EventCameraKey& source = event_cameras[camera].keys[key];
  // A copy, so the table's key stays unchanged. The angles and the fov are then cut to signed 16
  // bits: 0x18000 becomes -32768.
  SceneCamera shown = source;
  shown.angle_x = static_cast<std::int16_t>(source.angle_x);
  shown.angle_y = static_cast<std::int16_t>(source.angle_y);
  shown.angle_z = static_cast<std::int16_t>(source.angle_z);
  shown.fov = static_cast<std::int16_t>(source.fov);
  // Aiming needs both the caller's wish and a non-zero first key_colour value. It replaces pitch
  // and yaw only; roll, fov and position stay those of the key.
  if (aim && source.key_colour[0] != 0) {
    NJS_VECTOR target;
    gkGetEvtCamLockPosition(*this, source, target);
    aim_key(shown, target);
  }
  event_pose_camera = shown;
  active_camera = shown;

  cut_state.restart = true;
  vm_set(*this, kStFlg, kCameraChanged);
  event_key_colour = source.key_word_c & 0xFFFFFFu;
  event_key_values[0] = source.key_value_a;
  event_key_values[1] = source.key_value_b;
  const bool key_fog = (vm_word(*this, kStFlg) & kFogOn) && (source.key_word_a & kKeyFogOn);
  // The countdown runs only if fog is on in st_flg and the key carries its own fog bit. A
  // cut_fog_mode of 30 gives 26, and 3 gives 0 because the result is held at zero or above.
  fog_state.fog_countdown = key_fog ? std::max(cut_fog_mode - static_cast<std::int32_t>(kFogSwitchFrames), 0) : 0;
  vm_set(*this, kGmFlg, kFogRefresh);

  // Stage, room and variant come from the interpreter. Without one the key is already shown, but
  // the clip range, screen rectangle and back colour keep their former values.
  if (!event_vm) return;
  const RoomKey at = room_key(*event_vm);
  const auto number = static_cast<std::int32_t>(camera);
  set_cut_view_range(cut_view_values, kCutClipRange,
                     event_camera_depth_range(at.stage, at.room, at.value21, number, vm_word(*this, kTsFlg)));
  set_cut_view_rect(cut_view_values, cut_screen_rect(at.stage, at.room, at.value21, number));
  change_back_color(true);
}

// Stores a room cut with its own position, angles, distance and fov as the override camera. The
// table check comes first, so a bad cut throws before any field has changed. No view is computed
// here: the values wait in cut_override, marked by `active`.
void World::set_cut_camera(std::uint32_t cut, const NJS_VECTOR& look, float p1, std::int32_t p2, std::int32_t p3,
                           std::int32_t p4, std::int32_t view_angle) {
  if (cut >= room_cameras.size()) throw std::runtime_error("cam.flg 0x40: cam.ncut outside room cut table");
  cut_override.position[0] = look.x;
  cut_override.position[1] = look.y;
  cut_override.position[2] = look.z;
  cut_override.angles[0] = p2;
  cut_override.angles[1] = p3;
  cut_override.angles[2] = p4;
  cut_override.distance = p1;
  cut_override.fov = view_angle;
  // The event camera and the current-cut mark are both cleared, so neither stays set beside the
  // override.
  event_camera_on = 0;
  cut_set = 0;
  cut_state.restart = false;
  cut_state.paused = false;
  cut_reapply = 0;
  cut_override.active = 1;
  cut_override.cut = cut;
}

void gkChangeBackColor(World& world, std::uint32_t cut) {
  world.current_cut = cut;
  world.cut_set = 1;
  world.event_camera_on = 0;
  const SceneCamera& camera = world.room_cameras.at(cut);
  init_camera_state(world.camera_state, camera, cut);

  // Read once and used twice: the flag decides on the clip values here and on the back colour at
  // the end. The fog is set in either case.
  const bool clipped = (vm_word(world, kTsFlg) & kCutClipFlag) != 0;
  if (world.event_vm) {
    vm_set(world, kGmFlg, kCamerasCutSwitched);
    vm_set(world, kStFlg, kCameraChanged);
    if (clipped) {
      const RoomKey at = room_key(*world.event_vm);
      const ClipRange range = cut_depth_range_for_row(at.stage, at.room, static_cast<std::int32_t>(cut), false);
      set_cut_view_range(world.cut_view_values, kCutClipRange, range);
      // The same range goes into the current and the saved slot, so both hold the new cut's
      // values.
      set_cut_view_range(world.cut_view_values, kCutSavedRange, range);
      set_cut_view_rect(world.cut_view_values, cut_screen_rect2(at.stage, at.room, static_cast<std::int32_t>(cut)));
    }
  }
  world.set_cut_fog(camera, true);
  if (clipped) world.change_back_color(false);
}

}  // namespace orvek
