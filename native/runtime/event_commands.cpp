#include "runtime/event_commands.h"

#include <stdexcept>

#include "assets/room_source.h"
#include "runtime/camera_check.h"
#include "runtime/host.h"
#include "runtime/save_capture.h"
#include "world/light_pass.h"

namespace orvek {

namespace {

// Codes the host keeps for itself.
constexpr std::uint32_t kCameraCut = 19;        // byte 1 = 1: the cut is taken up again
constexpr std::uint32_t kCameraGroup = 57;      // byte 1: 0 enable, else disable; byte 2: the group
constexpr std::uint32_t kCameraRestart = 91;
constexpr std::uint32_t kMovieOpen = 94;        // byte 1: the movie
constexpr std::uint32_t kMovieStop = 95;
constexpr std::uint32_t kEnvironmentAction = 164;
constexpr std::uint32_t kRetryPoint = 189;
constexpr std::uint32_t kGameOver = 198;
constexpr std::uint32_t kReturnToTitle = 205;

// The world's command executor.
bool execute_world_command(Host& host, const EventCommand& command) { return host.world->execute_event_command(command); }

// The camera step after a camera-changing command.
void camera_step(Host& host) {
  gkCheckCut(host, true);
  host.world->camera_cut_pass(host.room_scene, host.current_camera, host.camera_index, host.auto_camera_cuts);
}

// Enables (byte 1 = 0) or disables camera group g of the room scene. The
// groups are the room's cameras; a camera with switch areas defines its group.
void set_camera_group(Host& host, std::uint8_t operation, std::uint8_t group) {
  Scene& scene = host.room_scene;
  if (group >= scene.cameras.size() || group >= scene.camera_has_areas.size() || !scene.camera_has_areas[group])
    throw std::runtime_error("gkCamInfoSet camera group without cut table");
  if (scene.camera_enabled.size() <= group) scene.camera_enabled.resize(scene.cameras.size(), true);
  scene.camera_enabled[group] = operation == 0;
  gkCheckCut(host, true);
}

}  // namespace

bool filter_event_command(Host& host, const EventCommand& command) {
  const std::vector<std::uint8_t>& b = command.bytes;
  switch (command.code) {
    case kCameraCut: {
      if (b.at(1) != 1) return execute_world_command(host, command);
      const bool handled = execute_world_command(host, command);
      camera_step(host);
      return handled;
    }
    case kCameraGroup:
      set_camera_group(host, b.at(1), b.at(2));
      return true;
    case kCameraRestart: {
      const bool handled = execute_world_command(host, command);
      camera_step(host);
      host.world->apply_active_camera(host.room_scene, host.current_camera);
      gkSetEasyDirLight(*host.world);
      return handled;
    }
    case kMovieOpen:
      host.movie->open(b.at(1), 0);
      return true;
    case kMovieStop:
      host.movie->stop();
      host.world->delay_back_color_change(1);
      return true;
    case kEnvironmentAction:
      host.deferred_env_commands.push_back(command);
      return true;
    case kRetryPoint: {
      const SceneSpawn& s = host.player_spawn;
      host.checkpoint_snapshot = host_capture_snapshot(host, host_save_spawn(host, s, s.word & 0xFFFFu));
      return true;
    }
    case kGameOver:
      host.event_vm->flags.word0(kTsFlg) &= ~0x4000u;
      host.game_over_request = true;
      return true;
    case kReturnToTitle:
      host.title_request = true;
      return true;
    default:
      return execute_world_command(host, command);
  }
}

}  // namespace orvek
