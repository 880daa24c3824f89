#include "runtime/camera_check.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "assets/room_source.h"
#include "assets/scene_camera.h"
#include "runtime/frame_composition.h"
#include "runtime/host.h"
#include "runtime/play_checks.h"
#include "runtime/room_load.h"
#include "world/ray_distance.h"

namespace orvek {

namespace {

constexpr std::uint32_t kAreaSearchOff = 0x40;  // bank 11 and bank 6 together stop the area search
constexpr std::uint32_t kAreaSearchOn = 0x1;    // bank 5: searches all the same
constexpr std::uint32_t kNodeFollowed = 0x10 | 0x20;  // stflg: the camera follows the body's node 0
constexpr std::uint8_t kRoutineNodeFollowed = 7;      // mode0

bool area_search(const Host& host) {
  if (!host.event_vm) return true;
  const EventFlags& f = host.event_vm->flags;
  return !(f.word0(kGmFlg) & kAreaSearchOff) || !(f.word0(kSpFlg) & kAreaSearchOff) ||
         (f.word0(kStFlg) & kAreaSearchOn);
}

std::uint32_t stflg(const Host& host, const World& world) {
  return host.event_vm ? host.event_vm->flags.word0(kPlayerStFlg) : world.flag_substitutes.bank14;
}

std::int8_t floor_byte(std::int32_t floor) { return static_cast<std::int8_t>(floor); }

// The point the hysteresis is measured from: the placement's x and z, or the
// translation of the body's node 0 while the camera follows that node.
void hysteresis_point(Host& host, World& world, float& c, float& d) {
  if (!(stflg(host, world) & kNodeFollowed) && world.player_control[0] != kRoutineNodeFollowed) return;
  if (world.player_matrices.empty()) {
    world.report("gkCheckCut: plp->mlwP->owP[0] nicht gebunden");
    return;
  }
  const BoneMatrix& node = world.player_matrices[0];
  c = node.m[12];
  d = node.m[14];
}

}  // namespace

void gkCheckCut(Host& host, bool force) {
  if (!host.auto_camera_cuts) return;
  World* world = host.world.get();
  const Scene& scene = host.room_scene;
  if (world && world->fixed_camera_on) {
    host.camera_index = static_cast<std::uint64_t>(static_cast<std::int64_t>(world->fixed_camera_index));
    if (host.camera_index >= scene.cameras.size())
      throw std::out_of_range("gkCheckCut: event camera " + std::to_string(world->fixed_camera_index) +
                              " outside the room's cameras");
    host.current_camera = scene.cameras[host.camera_index];
    return;
  }
  if (world && world->camera_lock) return;

  const SceneSpawn& s = host.player_spawn;
  const NJS_VECTOR placement{s.x, s.y, s.z};
  std::int32_t floor = 0;
  const std::uint64_t before = host.camera_index;
  if (area_search(host)) {
    if (force || !world) {
      floor = world ? world->floor_level(placement) : 0;
      if (const auto found = find_camera_area(scene, placement, floor_byte(floor))) host.camera_index = *found;
    } else {
      // The floor the world keeps for the player (set at the room's start
      // and by stairs and scripts), not the one found under it.
      floor = world->player_cells.floor;
      const auto found = find_camera_area(scene, placement, floor_byte(floor));
      if (found && *found != host.camera_index) {
        float c = s.x, d = s.z;
        hysteresis_point(host, *world, c, d);
        const NJS_VECTOR probes[4] = {{c, s.y, d - 1}, {c, s.y, d + 1}, {c - 1, s.y, d}, {c + 1, s.y, d}};
        bool kept = false;
        for (const NJS_VECTOR& p : probes) {
          const auto at = find_camera_area(scene, p, floor_byte(floor));
          if (at && *at == host.camera_index) {
            kept = true;
            break;
          }
        }
        if (!kept) host.camera_index = *found;
      }
    }
  } else if (world) {
    floor = world->floor_level(placement);
  }
  // A cut the player walked into; forced checks follow a load or a script.
  if (!force && host.camera_index != before) ++host.camera_changes;
  if (host.camera_index < scene.cameras.size())
    host.current_camera =
        resolve_scene_camera(scene, host.camera_index, placement, floor_byte(floor), nullptr, nullptr, nullptr);
}

void update_sound_listener(Host& host) {
  // The listener hears the room from the eye the player sees it through: the
  // eye camera while it runs, else the scene camera the last frame rendered
  // from, else the room's current camera (before the first camera pass, and
  // without a world).
  SceneCamera pose = host.current_camera;
  if (const World* world = host.world.get()) {
    if (world->eye_camera.active) {
      const EyeCamera& eye = world->eye_camera;
      pose = SceneCamera{};
      pose.x = eye.position.x;
      pose.y = eye.position.y;
      pose.z = eye.position.z;
      pose.angle_x = eye.angles[0];
      pose.angle_y = eye.angles[1];
      pose.angle_z = eye.angles[2];
      pose.distance = eye.distance;
      pose.fov = eye.fov;
    } else if (world->camera_valid) {
      pose = world->active_camera;
    }
  }
  const NJS_VECTOR eye = scene_camera_eye(pose);
  if (host.game_sound) {
    SoundListener& l = host.game_sound->listener;
    l.eye_x = eye.x;
    l.eye_y = eye.y;
    l.eye_z = eye.z;
    l.player_x = host.player_spawn.x;
    l.player_y = host.player_spawn.y;
    l.player_z = host.player_spawn.z;
    l.camera_angle = static_cast<std::uint32_t>(pose.angle_y);
  }
  // The positional voices and object sounds follow with the room's walls
  // between them and the listener.
  if (host.world) host.world->update_sound_listener();
}

void output_camera(Host& host) {
  if (host.third_person) {
    // The shoulder camera follows the player and pulls in before the room's
    // walls on the floor of the ray's start.
    const SceneSpawn& p = host.player_spawn;
    const std::uint32_t input = (player_may_act(host) ? kThirdPersonControl : 0u) |
                                (host.tick_state.player_input.aim ? kThirdPersonAim : 0u);
    ThirdPersonRayQuery walls;
    if (const World* world = host.world.get())
      walls = [world](const RayPoint& from, const RayPoint& direction, float distance) {
        const NJS_VECTOR origin{from.x, from.y, from.z};
        return collision_ray_distance(world->query_walls(), world->room_height, origin,
                                      {direction.x, direction.y, direction.z}, distance, world->floor_level(origin), 0);
      };
    host.third_person->update({p.x, p.y, p.z, spawn_angle(p)}, input, walls);
  }
  if (!std::getenv("ORVEK_CAM_TRACE")) return;
  const SceneCamera camera = frame_render_camera(host);
  const std::string room = room_file_name(host.room_index);
  const int third_active = host.third_person && host.third_person->is_active() ? 1 : 0;
  std::fprintf(stderr, "CAMOUTPUT room=%s third_active=%d pos=%.2f,%.2f,%.2f ang=%d,%d,%d pers=%d\n", room.c_str(),
               third_active, static_cast<double>(camera.x), static_cast<double>(camera.y),
               static_cast<double>(camera.z), static_cast<int>(camera.angle_x), static_cast<int>(camera.angle_y),
               static_cast<int>(camera.angle_z), static_cast<int>(camera.fov));
}

}  // namespace orvek
