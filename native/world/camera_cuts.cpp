// Camera cuts: selecting a cut with its fog, back colour and clip values,
// entering and leaving the eye camera, the delayed back colour, the event
// camera key arrays, and the player's ground height for the cut tracking.
#include <algorithm>

#include "world/camera_cut_view.h"
#include "world/wall_queries.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// gm_flg (bank 11) bits of the camera code.
constexpr std::uint32_t kEyeCameraBits = 0xe0;     // 0x20, 0x40 (eye view requested), 0x80
constexpr std::uint32_t kFixedView = 0x800;
constexpr std::uint32_t kEyeEntering = 0x2000;
constexpr std::uint32_t kBackColourDelayed = 0x8000;
constexpr std::uint32_t kEyeLeaving = 0x80000;
constexpr std::uint32_t kEyeKeepsView = 0x1000000;
// st_flg (bank 5) bits.
constexpr std::uint32_t kEyeFromEvent = 0x800000;
// Other banks.
constexpr std::uint32_t kNoEyeCamera = 0x4;        // bank 13
constexpr std::uint32_t kShowPlayer = 0x1;         // ts_flg

constexpr std::size_t kHeadNode = 5;
constexpr std::uint32_t kFirstEyeLight = 4;        // lights 0 to 3 keep running in the eye camera
constexpr std::uint32_t kLightRunning = 0x2;
// A full turn is 65536 units, so 16384 units make 90 degrees.
constexpr float kDegreesPerUnit = 360.0f / 65536.0f;

float degrees(std::int32_t units) { return static_cast<float>(units) * kDegreesPerUnit; }

// The room takes the eye camera's fog after `countdown` frames.
void take_eye_fog(World& world, std::int32_t countdown) {
  world.fog_state.fog_color = world.eye_camera.fog_color;
  world.fog_state.fog_value_a = world.eye_camera.fog_near;
  world.fog_state.fog_value_b = world.eye_camera.fog_far;
  world.fog_state.fog_countdown = countdown;
  vm_set(world, kGmFlg, kFogRefresh);
}

}  // namespace

// With apply false no camera is looked up, so fog and back colour stay as they are, yet
// current_cut, cut_set and, under kCutClipFlag, the clip values still change.
void World::set_camera_cut(std::uint32_t cut, bool apply) {
  // Checked before anything changes, so a bad cut leaves the cut state alone.
  const SceneCamera* camera = apply ? &room_cameras.at(cut) : nullptr;
  current_cut = cut;
  cut_set = 1;
  const bool clipped = (vm_word(*this, kTsFlg) & kCutClipFlag) != 0;
  if (camera) {
    if (clipped) change_back_color(false);
    set_cut_fog(*camera, true);
  }
  if (clipped) {
    // The running room's stage and room as the interpreter knows them.
    const auto vm_stage = static_cast<std::int32_t>(event_vm->values[0]);
    const auto vm_room = static_cast<std::int32_t>(event_vm->values[1]);
    const ClipRange range = cut_depth_range_for_row(vm_stage, vm_room, static_cast<std::int32_t>(cut), false);
    // Both pairs start equal. eye_camera_from_head later overwrites just the pair in use, which
    // leaves the cut's own range in the saved one.
    set_cut_view_range(cut_view_values, kCutClipRange, range);
    set_cut_view_range(cut_view_values, kCutSavedRange, range);
    set_cut_view_rect(cut_view_values, cut_screen_rect2(vm_stage, vm_room, static_cast<std::int32_t>(cut)));
  }
}

void World::delay_back_color_change(std::int32_t frames) {
  back_colour_delay = frames;
  vm_set(*this, kGmFlg, kBackColourDelayed);
}

void World::clear_back_color_delay() { vm_clear(*this, kGmFlg, kBackColourDelayed); }

// Rebuilds eye_camera from the player's head matrix. Without a VM nothing changes; kNoEyeCamera
// ends the eye view and shows the player; a lacking head matrix keeps the previous eye camera and
// clears just kEyeEntering.
void World::eye_camera_from_head() {
  if (!event_vm) return;
  std::uint32_t& gm_flg = event_vm->flags.word0(kGmFlg);
  std::uint32_t& st_flg = event_vm->flags.word0(kStFlg);
  gm_flg &= ~kEyeEntering;

  if (event_vm->flags.word0(kPlayerFlg) & kNoEyeCamera) {
    gm_flg &= ~(kEyeEntering | kEyeLeaving);
    // kEyeKeepsView spares bits 0x40 and 0x80. Bit 0x20 survives either way, since 0xc0 does not
    // cover it.
    if (!(gm_flg & kEyeKeepsView)) {
      gm_flg &= ~0xc0u;
      gm_flg |= kFixedView;
    }
    st_flg &= ~kEyeFromEvent;
    ts_flg |= kShowPlayer;
    return;
  }

  BoneMatrix head;
  if (!player_head_matrix(head)) return;
  gm_flg |= kEyeCameraBits;
  // The reset below wipes the fog values, so a copy carries them over; they must be back in
  // eye_camera before take_eye_fog reads them.
  const EyeCamera kept = eye_camera;
  eye_camera = EyeCamera{};
  eye_camera.active = true;
  eye_camera.position = eye_camera.target_position = {head.m[12], head.m[13], head.m[14]};
  const std::int32_t heading = player_pose ? static_cast<std::int32_t>(player_pose->word) : 0;
  const std::int32_t angles[3] = {eye_pitch, heading, 0};
  std::copy(angles, angles + 3, eye_camera.angles);
  std::copy(angles, angles + 3, eye_camera.target_angles);
  eye_camera.fov = kEyeCameraFov;
  eye_camera.target_fov = static_cast<std::int32_t>(view_angle);
  eye_camera.fog_color = kept.fog_color;
  eye_camera.fog_near = kept.fog_near;
  eye_camera.fog_far = kept.fog_far;

  st_flg &= ~kCameraLocked;
  for (std::size_t i = kFirstEyeLight; i < room_lights.size(); ++i) room_lights[i].flags &= ~kLightRunning;
  // With fog on the countdown is cut_fog_mode less 4, held at 0 or more: mode 10 gives 6, mode 3
  // gives 0. With fog off it is 0.
  take_eye_fog(*this, (st_flg & kFogOn) ? std::max(cut_fog_mode - 4, 0) : 0);
  const bool long_gun = current_weapon == 10 || current_weapon == 19;
  set_cut_view_range(cut_view_values, kCutClipRange, {long_gun ? 1.1f : 1.0f, 20000.0f});
}

// Without an eye view request this drops the event and fixed cameras and marks the cut for
// reapplying. With one, it resets fog, pitch and view angle and builds the eye camera anew.
void World::end_camera_override() {
  if (!eye_view_requested(*this)) {
    event_camera_on = 0;
    fixed_camera_on = 0;
    cut_reapply = 1;
    return;
  }
  std::uint32_t& gm_flg = event_vm->flags.word0(kGmFlg);
  std::uint32_t& st_flg = event_vm->flags.word0(kStFlg);
  gm_flg &= ~kFixedView;
  if (st_flg & kEyeFromEvent) {
    st_flg &= ~kEyeFromEvent;
    gm_flg &= ~(kEyeLeaving | kFixedView);
    ts_flg |= kShowPlayer;
  }
  // A pair whose far lies below its near is kept; any other, such as near 10 and far 500, becomes
  // 0 and -100, which then passes this test on the next call.
  if (!(eye_camera.fog_far < eye_camera.fog_near)) {
    eye_camera.fog_color = 0;
    eye_camera.fog_near = 0.0f;
    eye_camera.fog_far = -100.0f;
  }
  // Sets the eye fog even if eye_camera_from_head returns early; when that succeeds, it sets the
  // fog again with its own countdown.
  take_eye_fog(*this, 0);
  // Both resets must precede eye_camera_from_head, which copies eye_pitch into the angles and
  // view_angle into target_fov.
  eye_pitch = 0;
  view_angle = kEyeCameraFov;
  eye_camera_from_head();
}

void World::load_event_camera_keys() {
  const EventCamera& camera = event_cameras.at(static_cast<std::size_t>(event_camera_index));
  const std::array<const EventCameraKey*, 20> refs = event_camera_keys();

  auto shorts = [](const EventCameraKey& key) {
    // The low 16 bits are read as signed: 0xc000 becomes -16384, which is -90 degrees.
    return std::array<std::int32_t, 3>{static_cast<std::int16_t>(key.angle_x), static_cast<std::int16_t>(key.angle_y),
                                       static_cast<std::int16_t>(key.angle_z)};
  };
  // The running angles start at the camera's own first key, not at refs[0], and then gain the
  // difference between neighbouring refs.
  std::array<std::int32_t, 3> angles = shorts(camera.keys.at(0));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const EventCameraKey& key = *refs[i];
    camera_history[0][i] = {key.x, key.y, key.z};
    camera_history[1][i] = {degrees(angles[0]), degrees(angles[1]), degrees(angles[2])};
    camera_history[2][i] = {degrees(static_cast<std::int16_t>(key.fov)), key.key_value_a, key.key_value_b};
    camera_history[3][i] = {static_cast<float>((key.key_word_c >> 16) & 0xFF),
                            static_cast<float>((key.key_word_c >> 8) & 0xFF), static_cast<float>(key.key_word_c & 0xFF)};
    // Plain differences: a path turning past the half-turn seam jumps
    // where its data does.
    if (i + 1 < refs.size() && refs[i + 1] != refs[i]) {
      const std::array<std::int32_t, 3> now = shorts(key), next = shorts(*refs[i + 1]);
      // The sum is for the next entry, this one being written already. From 32000 to -32000 it
      // adds -64000 units, about -351.6 degrees, not the short way of 1536 units.
      for (int k = 0; k < 3; ++k) angles[k] += next[k] - now[k];
    }
  }
}

// Sets point.y to the height of node 1 before the query and leaves it so for the caller. With
// fewer than two matrices the point is untouched and the result is invalid.
WorldHeight World::camera_ground_height(NJS_VECTOR& point) const {
  if (player_matrices.size() < 2) return {};
  point.y = player_matrices[1].m[13];
  return {wall_ground_height(collision_walls(), room_height, point), true};
}

bool World::player_head_matrix(BoneMatrix& out) {
  if (player_matrices.size() <= kHeadNode) {
    report("Augenkamera: plp->mlwP->owP[5] nicht verfuegbar");
    return false;
  }
  out = player_matrices[kHeadNode];
  return true;
}

}  // namespace orvek
