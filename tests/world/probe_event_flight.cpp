// Probe operations of the event camera flights, the eye camera and the room
// light steps, each run on a World of no room. Integers go in and out as
// 32-bit words (two's complement), floats by their bits.
#include <memory>

#include "fixtures/bare_world.h"
#include "world/eye_camera.h"
#include "world/light_pass.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

// cameras, then per camera: link, keys, then per key x y z ax ay az fov
// frames fog_a fog_b colour; then the ticks to run ->
// per tick: keyframe, keyframe tick, finished, camera, x y z, ax ay az, fov,
// fog a, fog b, fog colour
void event_flight(Words& w) {
  auto world = std::make_unique<fixtures::BareWorld>();
  World& world_ref = world->world;
  const std::uint32_t cameras = w.word();
  for (std::uint32_t c = 0; c < cameras && c < 8; ++c) {
    EventCamera camera;
    camera.link = w.word();
    const std::uint32_t keys = w.word();
    for (std::uint32_t k = 0; k < keys && k < 16; ++k) {
      EventCameraKey key;
      key.x = w.f();
      key.y = w.f();
      key.z = w.f();
      key.angle_x = w.i();
      key.angle_y = w.i();
      key.angle_z = w.i();
      key.fov = w.i();
      key.key_word_b = w.word();
      key.key_value_a = w.f();
      key.key_value_b = w.f();
      key.key_word_c = w.word();
      camera.keys.push_back(key);
    }
    world_ref.event_cameras.push_back(camera);
  }
  const std::uint32_t ticks = w.word();
  world_ref.event_camera_on = 1;
  world_ref.event_camera_index = 0;
  world_ref.cut_state = {};
  world_ref.cut_state.restart = true;
  for (std::uint32_t n = 0; n < ticks && n < 1000; ++n) {
    world_ref.step_event_camera();
    const SceneCamera& c = world_ref.event_pose_camera;
    w.put(world_ref.cut_state.keyframe);
    w.put(world_ref.cut_state.keyframe_tick);
    w.put(static_cast<std::uint32_t>(world_ref.cut_state.finished));
    w.put(world_ref.event_camera_index);
    w.put(c.x);
    w.put(c.y);
    w.put(c.z);
    w.put(c.angle_x);
    w.put(c.angle_y);
    w.put(c.angle_z);
    w.put(c.fov);
    w.put(world_ref.fog_state.fog_value_a);
    w.put(world_ref.fog_state.fog_value_b);
    w.put(world_ref.fog_state.fog_color);
  }
}

// blend frames, frames to run, heading, head x y z, start x y z, start
// angles x y z, start distance, start fov -> per frame: state, tick,
// x y z, angles x y z, distance, fov
void eye_camera_in(Words& w) {
  auto world = std::make_unique<fixtures::BareWorld>();
  World& wr = world->world;
  Scene scene;
  SceneCamera cut = default_scene_camera();
  cut.blend_frames = w.i();
  scene.cameras = {cut};
  const std::uint32_t frames = w.word();
  world->pose.word = w.word();
  wr.player_matrices.resize(6);
  wr.player_matrices[5].m[12] = w.f();
  wr.player_matrices[5].m[13] = w.f();
  wr.player_matrices[5].m[14] = w.f();
  EyeCamera& eye = wr.eye_camera;
  eye.active = true;
  eye.position = w.vec();
  for (std::int32_t& a : eye.angles) a = w.i();
  eye.distance = w.f();
  eye.fov = w.i();
  for (std::uint32_t n = 0; n < frames && n < 100; ++n) {
    gkControlPlEyeCamera(wr, scene, 0, true);
    w.put(eye.state);
    w.put(eye.tick);
    w.put(eye.position);
    for (std::int32_t a : eye.angles) w.put(a);
    w.put(eye.distance);
    w.put(eye.fov);
  }
}

// type, speed, phase, base r g b, frames -> per frame: flags, phase,
// finished, current r g b
void light_steps(Words& w) {
  auto world = std::make_unique<fixtures::BareWorld>();
  RoomLight light;
  light.flags = 3;
  light.words[0] = w.word();
  light.words[1] = w.word();
  light.cut_word_a = w.word();
  for (int i = 0; i < 3; ++i) light.values_b[i] = w.f();
  light.loaded = 1;
  const std::uint32_t frames = w.word();
  for (std::uint32_t n = 0; n < frames && n < 100; ++n) {
    gkControlLight(world->world, light, (light.flags & 2) != 0);
    w.put(light.flags);
    w.put(light.cut_word_a);
    w.put(static_cast<std::uint32_t>(light_finished(light)));
    for (float v : light.values_c) w.put(v);
  }
}

const world_probe::Register flight_r1{"event_flight", &event_flight};
const world_probe::Register flight_r2{"eye_camera_in", &eye_camera_in};
const world_probe::Register flight_r3{"light_steps", &light_steps};

}  // namespace
