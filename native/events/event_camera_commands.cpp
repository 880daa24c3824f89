// Event scripts taking over the camera: switching to an event camera key or
// back to the room's cuts, pausing and looping the playing event camera, and
// handing the view back to the player's eye camera.
#include <stdexcept>

#include "bridge/event_cameras.h"
#include "events/event_command_families.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEndOverride = 1;        // code 19's b1: back to the cuts
// gm_flg (bank 11) and st_flg (bank 5) bits of the camera commands.
constexpr std::uint32_t kCutSwitched = 0x20;     // gm_flg
constexpr std::uint32_t kEyeCameraHeld = 0x1000000 | 0x80 | 0x40;  // gm_flg: the eye view and its hold
constexpr std::uint32_t kFixedView = 0x800;      // gm_flg
constexpr std::uint32_t kEyeEntering = 0x1002000;  // gm_flg: enter the eye camera, keeping the view
constexpr std::uint32_t kFlightRunning = 0x10;   // st_flg
constexpr std::uint32_t kCameraChanged = 0x1;    // st_flg
constexpr std::int32_t kEyeViewAngle = 11832;    // 65 degrees

bool event_camera_loop(EventCommandContext& c) {
  World& w = c.world;
  if (!w.event_camera_on) {
    w.report("gkSetDebugLoopEx: keine laufende Ereigniskamera (cam.evc_no/keyf_no undefiniert)");
    return false;
  }
  const std::uint16_t frames = c.in.u16(2);
  vm_set(w, kStFlg, kFlightRunning);
  w.cut_state.loop_frames = frames;
  w.cut_state.finished = false;
  w.cut_state.paused = false;
  w.select_camera_cut();
  vm_set(w, kGmFlg, kFogRefresh);
  w.apply_cut_object_mask();
  vm_clear(w, kGmFlg, kCutSwitched);
  return true;
}

bool camera_hand_back(EventCommandContext& c) {
  World& w = c.world;
  if (!w.event_vm) return false;
  if (c.in.b(1) != 0) {
    vm_clear(w, kGmFlg, kEyeCameraHeld);
    vm_set(w, kGmFlg, kFixedView);
    return true;
  }
  vm_set(w, kGmFlg, kEyeEntering);
  vm_clear(w, kStFlg, kCameraChanged);
  w.camera_state.camera.distance = 0.0f;
  w.view_angle = kEyeViewAngle;
  w.eye_pitch = 0;
  w.eye_camera.aim_word = 0;
  return true;
}

}  // namespace

bool run_camera_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  switch (c.command.code) {
    case 19: {
      const std::uint8_t mode = in.b(1);
      w.fixed_camera_on = 0;
      if (mode == kEndOverride) {
        w.end_camera_override();
        w.cut_reapply = 1;
      } else {
        const std::uint8_t camera = in.b(2), key = in.b(3);
        w.set_event_camera(camera, key, true);
      }
      return true;
    }
    case 41: {
      const std::uint8_t resume = in.b(1);
      if (resume > 1) return true;
      if (!w.event_camera_on) {
        w.report("gkCamPauseSet: cam.mode0 of gkControlActiveCamera (no event camera active)");
        return true;
      }
      if (resume) w.cut_state.finished = w.cut_state.paused = false;
      else w.cut_state.paused = true;
      return true;
    }
    case 42: {
      const std::uint8_t mode = in.b(1), cut = in.b(2);
      w.fixed_camera_on = 0;
      if (mode == 0) {
        gkChangeBackColor(w, cut);
      } else if (mode == 1) {
        w.event_camera_on = 0;
        w.cut_set = 0;
      } else {
        throw std::runtime_error("invalid fixed camera mode");
      }
      return true;
    }
    case 130:
      return event_camera_loop(c);
    case 206:
      return camera_hand_back(c);
    default:
      return false;
  }
}

}  // namespace orvek
