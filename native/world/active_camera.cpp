// The camera of each frame, chosen over its sources in a fixed order, and the
// back colour of the current cut.
#include "bridge/back_color.h"
#include "bridge/back_color_rule.h"
#include "world/world_flags.h"

namespace orvek {

// Ranks the base camera as event, fixed, camera_state, then current. An active cut override
// replaces that choice unless the event camera is on. The eye camera rewrites pose, distance, fov
// and mask only when no event, fixed or override camera is in force. camera_offset is added last,
// so it shifts whichever camera won, the event camera included.
SceneCamera World::active_camera_of(const Scene& scene, const SceneCamera& current) const {
  SceneCamera camera = default_scene_camera();
  if (event_camera_on) {
    camera = event_pose_camera;
  } else if (fixed_camera_on) {
    if (fixed_camera_index < 0 || static_cast<std::size_t>(fixed_camera_index) >= scene.cameras.size())
      throw std::runtime_error("fixed camera outside room cut table");
    camera = scene.cameras[static_cast<std::size_t>(fixed_camera_index)];
  } else if (camera_state.valid) {
    camera = camera_state.camera;
  } else {
    camera = current;
  }

  // The cut supplies whatever fields the override does not carry; position, angles, distance and
  // fov are then overwritten.
  if (cut_override.active && !event_camera_on) {
    camera = room_cameras.at(cut_override.cut);
    camera.x = cut_override.position[0];
    camera.y = cut_override.position[1];
    camera.z = cut_override.position[2];
    camera.angle_x = cut_override.angles[0];
    camera.angle_y = cut_override.angles[1];
    camera.angle_z = cut_override.angles[2];
    camera.distance = cut_override.distance;
    camera.fov = cut_override.fov;
  } else if (eye_camera.active && !event_camera_on && !fixed_camera_on) {
    camera.x = eye_camera.position.x;
    camera.y = eye_camera.position.y;
    camera.z = eye_camera.position.z;
    camera.angle_x = eye_camera.angles[0];
    camera.angle_y = eye_camera.angles[1];
    camera.angle_z = eye_camera.angles[2];
    camera.distance = eye_camera.distance;
    camera.fov = eye_camera.fov;
    for (std::uint32_t& word : camera.object_mask) word = 0;
  }

  if (camera_offset) {
    camera.x += camera_offset->x;
    camera.y += camera_offset->y;
    camera.z += camera_offset->z;
  }
  return camera;
}

void World::apply_active_camera(const Scene& scene, const SceneCamera& current) {
  // active_camera_of is const and only reads eye_camera, so eye_camera_target has to run before
  // the choice is made.
  if (!event_camera_on && !fixed_camera_on && eye_view_requested(*this) && eye_camera.active) eye_camera_target();
  active_camera = active_camera_of(scene, current);
  camera_valid = 1;
  camera_word.frame_seen = cut_state.keyframe_tick;
  // cut_state.restart counts only while the event camera is on; otherwise restart_seen is cleared.
  camera_word.restart_seen = event_camera_on && cut_state.restart;
}

void World::change_back_color(bool force) {
  if (!background_enabled || !event_vm) return;
  if (!force && !cut_set) throw std::runtime_error("gkChangeBackColor without native cam.ncut");
  BackColorQuery query;
  query.stage = static_cast<std::int32_t>(event_vm->values[0]);
  query.room = static_cast<std::int32_t>(event_vm->values[1]);
  query.value21 = static_cast<std::int32_t>(event_vm->values[21]);
  // A forced change takes its number from the event camera, any other from the room's current cut,
  // which is why only the latter needs cut_set.
  query.number = force ? event_camera_index : static_cast<std::int32_t>(current_cut);
  query.event = force;
  query.default_colour = back_colour[0];
  query.key_colour = event_key_colour;
  query.ev_word9 = event_vm->flags.word(kEvFlg, 9);
  query.ev_word12 = event_vm->flags.word(kEvFlg, 12);
  set_back_color(back_color_rule(*this, query));
}

}  // namespace orvek
