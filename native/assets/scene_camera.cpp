/*
 * Chooses cameras by floor area, poses them for a target and blends from one cut to the next. The
 * area searches take the first match in list order. resolve_scene_camera works on a copy of the
 * stored cut and applies tracking, then aiming, roll and field of view, in an order that matters
 * because the angles are measured from the tracked pivot. A CameraState holds the pose being
 * shown: blend_camera_state handles a change of cut, and step_camera_blend moves the pose toward
 * the camera it is given.
 */
#include "assets/scene_camera.h"

#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/saturate.h"

namespace orvek {

namespace {

// Radians to angle units for the camera's aim.
constexpr double kRadiansToAngleUnits = 10430.378350470453;
// Degrees per angle unit, as the blend converts (kDegreesToAngle the other way).
constexpr float kDegreesPerUnit = 0.005493164f;

// The upper edges are excluded, so two boxes that share an edge do not both claim a point on it.
bool in_rectangle(const SceneCameraArea& area, float x, float z) {
  return area.x0 <= x && x < area.x1 && area.z0 <= z && z < area.z1;
}

// Shapes 1 to 4 keep the half of their box on one side of a diagonal.
bool area_contains(const SceneCameraArea& area, float x, float z) {
  if (area.shape == 0) return in_rectangle(area, x, z);
  if (area.shape < 1 || area.shape > 4) return false;
  if (!(area.x0 <= x && x <= area.x1 && area.z0 <= z && z <= area.z1)) return false;
  // The kept half is the one that holds the corner (cx1, cz1): (x1, z1) for shape 1, (x0, z1) for
  // 2, (x0, z0) for 3 and (x1, z0) for 4. The cases below only choose which corner that is.
  float cx0 = area.x0, cz0 = area.z0, cx1 = area.x1, cz1 = area.z1;
  switch (area.shape) {
    case 2: cx0 = area.x1; cz0 = area.z0; cx1 = area.x0; cz1 = area.z1; break;
    case 3: cx0 = area.x1; cz0 = area.z1; cx1 = area.x0; cz1 = area.z0; break;
    case 4: cx0 = area.x0; cz0 = area.z1; cx1 = area.x1; cz1 = area.z0; break;
    default: break;
  }
  // In a 10 by 10 box at the origin, shape 1 reduces to 10 - x < z, so (8, 5) is inside and (2, 5)
  // is not; the diagonal itself is outside. At x == cx1 the inner division gives an infinity and
  // the left side 0. A box without width gives a NaN and contains nothing.
  return std::fabs((cz0 - cz1) / ((cx0 - cx1) / (x - cx1))) < std::fabs(cz0 - z);
}

// Value at the aim point interpolated between the tracking box's four corners.
float corner_value(const SceneCamera& c, const float (&q)[4], const NJS_VECTOR& p) {
  // A box without width or depth would divide by zero, so the first corner stands for all.
  if (c.track_w == 0.0f || c.track_d == 0.0f) return q[0];
  // Interpolates along z on both x edges, then along x between them. Corners 0, 10, 20, 30 give a
  // = 10 and b = 20 at the centre, hence 15. Nothing is clamped, so a point outside the box
  // extrapolates.
  const float a = (q[2] - q[0]) / c.track_d * (p.z - c.track_z0) + q[0];
  const float b = (q[3] - q[1]) / c.track_d * (p.z - c.track_z0) + q[1];
  return (b - a) / c.track_w * (p.x - c.track_x0) + a;
}

bool any_nonzero(const float (&q)[4]) { return q[0] != 0.0f || q[1] != 0.0f || q[2] != 0.0f || q[3] != 0.0f; }

// The point a component aims at: the target, or, when the component is in the
// aim mask, the nearest edge midpoint of the camera's plain areas that do not
// aim that component themselves.
NJS_VECTOR aim_point(const Scene& scene, std::uint64_t camera, const NJS_VECTOR& target, std::int32_t mask,
                     std::int32_t bit) {
  NJS_VECTOR aim = target;
  if ((mask & bit) == 0) return aim;
  // Midpoints at this distance or farther are ignored, and the aim then stays on the target. On a
  // tie the earlier midpoint wins.
  float best = 10000.0f;
  for (const SceneCameraArea& area : scene.camera_areas) {
    if (area.camera != camera || area.shape != 0 || (area.target & bit) != 0) continue;
    const float mid_x = (area.x0 + area.x1) / 2.0f;
    const float mid_z = (area.z0 + area.z1) / 2.0f;
    const float midpoints[4][2] = {{mid_x, area.z0}, {area.x0, mid_z}, {area.x1, mid_z}, {mid_x, area.z1}};
    for (const auto& m : midpoints) {
      const float dx = m[0] - target.x;
      const float dz = m[1] - target.z;
      const float distance = std::sqrt(dx * dx + dz * dz);
      if (distance < best) {
        best = distance;
        aim = {m[0], target.y, m[1]};
      }
    }
  }
  return aim;
}

// Limits an aimed angle against the stored one: a dead zone of half-width
// |limit| (the camera turns only by what lies beyond it), or a clamp to +-|limit|.
std::int32_t limit_angle(std::int32_t aimed, std::int32_t stored, std::int32_t limit, bool dead_zone) {
  const std::int32_t from = static_cast<std::int16_t>(stored);
  // Wrapping the difference to 16 bits gives the shorter way round: aimed 100 against stored 65500
  // (-36) is a turn of 136.
  const std::int32_t d = static_cast<std::int16_t>(static_cast<std::uint32_t>(aimed) - static_cast<std::uint32_t>(from));
  // Widened before abs, so that a limit of -32768 becomes 32768 without overflow.
  const std::int32_t l = std::abs(static_cast<std::int32_t>(static_cast<std::int16_t>(limit)));
  std::int32_t turn;
  // With a limit of 1000 and a difference of 1500, the dead zone turns by 500 and the clamp by
  // 1000.
  if (dead_zone) {
    turn = d > l ? d - l : (d < -l ? d + l : 0);
  } else {
    turn = d > l ? l : (d < -l ? -l : d);
  }
  // The sum can leave the 16-bit range; the callers reduce it with low16.
  return from + turn;
}

std::int32_t low16(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) & 0xffffu); }

bool finite(const NJS_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// (i16)(int)((diff * deg * rate + from * deg) * units): one blend step of an angle.
std::int32_t blend_angle(std::int32_t diff, std::int32_t from, float rate) {
  // The result is a signed 16-bit angle, so a stored 40000 comes back as a negative value. Readers
  // of the blended pose must treat angles modulo 65536.
  const float degrees = static_cast<float>(diff) * kDegreesPerUnit * rate + static_cast<float>(from) * kDegreesPerUnit;
  return saturate_to_angle16(degrees * kDegreesToAngle);
}

std::int32_t as_i16(std::int32_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

bool camera_is_enabled(const Scene& scene, std::uint64_t camera) {
  return camera >= scene.camera_enabled.size() || scene.camera_enabled[camera];
}

std::optional<std::uint64_t> find_camera_area(const Scene& scene, const NJS_VECTOR& position, std::int8_t floor) {
  // Where areas overlap, their order in the list decides. Areas of disabled cameras are passed
  // over, so a later one can still match.
  for (const SceneCameraArea& area : scene.camera_areas) {
    if (area.floor != floor || !camera_is_enabled(scene, area.camera)) continue;
    if (area_contains(area, position.x, position.z)) return area.camera;
  }
  return std::nullopt;
}

std::int32_t camera_area_switch(const Scene& scene, std::uint64_t camera, float x, float z, std::int8_t floor,
                                std::int32_t fallback) {
  if (!camera_is_enabled(scene, camera)) return fallback;
  for (const SceneCameraArea& area : scene.camera_areas) {
    // Tests the plain box whatever the area's shape, unlike find_camera_area.
    if (area.camera == camera && area.floor == floor && in_rectangle(area, x, z)) return area.target;
  }
  return fallback;
}

SceneCamera resolve_scene_camera(const Scene& scene, std::uint64_t index, const NJS_VECTOR& target,
                                 std::int8_t floor, const NJS_VECTOR* eye, NJS_VECTOR* aim_out,
                                 const std::int32_t* aim_mask) {
  if (index >= scene.cameras.size()) throw std::runtime_error("active camera outside table");
  if (!finite(target)) throw std::runtime_error("invalid camera target");
  SceneCamera c = scene.cameras[index];

  // A mask passed in wins, even when it is 0. Otherwise it comes from the first area of this
  // camera that holds the target, and stays 0 for a disabled camera or a target outside its areas.
  std::int32_t mask = 0;
  if (aim_mask) {
    mask = *aim_mask;
  } else if (camera_is_enabled(scene, index)) {
    for (const SceneCameraArea& area : scene.camera_areas) {
      if (area.camera == index && area.floor == floor && in_rectangle(area, target.x, target.z)) {
        mask = area.target;
        break;
      }
    }
  }

  // The aim points used, by priority: the last one present is reported.
  enum Slot { kX, kZ, kHeight, kRoll, kFov, kPitch, kYaw, kSlots };
  std::optional<NJS_VECTOR> used[kSlots];
  // Each component records the point it used, for the report through aim_out at the end.
  auto aim = [&](Slot slot, std::int32_t bit) {
    used[slot] = aim_point(scene, index, target, mask, bit);
    return *used[slot];
  };

  if (c.track_x != 0.0f && c.track_w != 0.0f) {
    const NJS_VECTOR p = aim(kX, kAimX);
    // Moves the pivot by track_x percent of the aim point's distance from the box centre. With
    // track_x 50, a width of 200 and a point 150 from the corner, that is 75 - 50 = 25.
    c.x = c.track_x * ((p.x - c.track_x0) * 0.01f) + (c.x - c.track_x * (c.track_w * 0.01f) * 0.5f);
  }
  if (c.track_z != 0.0f && c.track_d != 0.0f) {
    const NJS_VECTOR p = aim(kZ, kAimZ);
    c.z = c.track_z * (0.01f * (p.z - c.track_z0)) + (c.z - c.track_z * (0.01f * c.track_d) * 0.5f);
  }
  if (any_nonzero(c.track_y)) {
    c.y = c.y + corner_value(c, c.track_y, aim(kHeight, kAimHeight));
  }

  // Must come after the tracking above, since without a given eye the angles are measured from the
  // moved pivot.
  const NJS_VECTOR from = eye ? *eye : NJS_VECTOR{c.x, c.y, c.z};
  const bool free_aim = (c.flags & kCameraFreeAim) != 0;
  const bool dead_zone = (c.flags & kCameraDeadZone) != 0;
  // Without free aim, a zero limit means that the stored angle is kept as it is.
  if (free_aim || static_cast<std::int16_t>(c.limit_x) != 0) {
    const NJS_VECTOR p = aim(kPitch, kAimPitch);
    const float dz = p.z - from.z;
    const float dx = p.x - from.x;
    const double a = std::atan2(static_cast<double>(p.y + c.aim_height - from.y),
                                std::sqrt(static_cast<double>(dz * dz + dx * dx)));
    // The sign is reversed: a point above the origin gives a negative pitch, about -8192 at 45
    // degrees.
    std::int32_t angle = saturate_to_angle16(a * -kRadiansToAngleUnits);
    if (!free_aim) angle = limit_angle(angle, c.angle_x, c.limit_x, dead_zone);
    c.angle_x = low16(angle);
  }
  if (free_aim || static_cast<std::int16_t>(c.limit_y) != 0) {
    const NJS_VECTOR p = aim(kYaw, kAimYaw);
    const double a = std::atan2(static_cast<double>(p.x - from.x), static_cast<double>(p.z - from.z));
    // A point straight along +z gives 0x8000, one along +x about 0x4000.
    std::int32_t angle = 0x8000 - saturate_cast<std::int32_t>(a * kRadiansToAngleUnits);
    if (!free_aim) angle = limit_angle(angle, c.angle_y, c.limit_y, dead_zone);
    c.angle_y = low16(angle);
  }
  if (any_nonzero(c.track_roll)) {
    const float roll = corner_value(c, c.track_roll, aim(kRoll, kAimRoll));
    // Roll is added to the stored angle, not put in its place. The unsigned sum wraps where a
    // signed one could overflow.
    c.angle_z = low16(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.angle_z) +
                                                static_cast<std::uint32_t>(saturate_cast<std::int32_t>(roll))));
  }
  if (c.flags & kCameraTrackFov) {
    c.fov = saturate_cast<std::int32_t>(corner_value(c, c.fov_track, aim(kFov, kAimFov)));
  }
  // Accepts 1 to 0x7fff. Subtracting 1 as unsigned turns 0 into the largest value, so zero,
  // negative and too large angles fail the one test and become 8192, or 45 degrees.
  if (static_cast<std::uint32_t>(c.fov) - 1u >= 0x7fffu) c.fov = 8192;

  if (aim_out) {
    *aim_out = target;
    // Later slots overwrite earlier ones, so the yaw point is reported if there is one, then
    // pitch, and so on down to kX. The height is that of the target.
    for (const auto& point : used) {
      if (point) *aim_out = {point->x, target.y, point->z};
    }
  }
  return c;
}

void scene_camera_view_matrix(const SceneCamera& camera, float* m) {
  matrix_unit(m);
  matrix_scale(m, 1.0f, -1.0f, -1.0f);
  matrix_translate(m, 0.0f, 0.0f, -camera.distance);
  matrix_rotate_z(m, camera.angle_z);
  matrix_rotate_x(m, camera.angle_x);
  matrix_rotate_y(m, camera.angle_y);
  matrix_translate(m, -camera.x, -camera.y, -camera.z);
}

NJS_VECTOR scene_camera_eye(const SceneCamera& camera) {
  float m[16];
  matrix_unit(m);
  matrix_translate(m, camera.x, camera.y, camera.z);
  matrix_rotate_y(m, camera.angle_y);
  matrix_rotate_x(m, camera.angle_x);
  matrix_rotate_z(m, camera.angle_z);
  NJS_VECTOR eye;
  // The eye lies at -distance on the turned z axis through the pivot; a distance of 0 puts it on
  // the pivot.
  njCalcPoint(m, {0.0f, 0.0f, -camera.distance}, eye);
  return eye;
}

void init_camera_state(CameraState& state, const SceneCamera& camera, std::uint64_t cut) {
  state.camera = camera;
  state.cut = cut;
  state.valid = 1;
  state.spare_word = 0;
  state.spare_half = 0;
  state.spare_byte = 0;
  state.blending = 0;
  state.blend_step = 0;
}

void blend_camera_state(CameraState& state, const SceneCamera& camera, std::uint64_t cut, bool force) {
  if (!state.valid || force) {
    init_camera_state(state, camera, cut);
    return;
  }
  // The same cut leaves the state alone, so a blend in progress goes on.
  if (cut == state.cut) return;
  // Copied first, because init_camera_state overwrites the pose that the blend starts from.
  const SceneCamera old = state.camera;
  // The flag on either camera is enough, the one left or the one entered.
  const bool blend = ((camera.flags | old.flags) & kCameraBlendIn) != 0;
  init_camera_state(state, camera, cut);
  state.blending = blend ? 1 : 0;
  if (blend) {
    // Only the pose goes back to the old camera; flags, limits, fog and the rest are already the
    // new one's.
    state.camera.x = old.x;
    state.camera.y = old.y;
    state.camera.z = old.z;
    state.camera.angle_x = old.angle_x;
    state.camera.angle_y = old.angle_y;
    state.camera.angle_z = old.angle_z;
    state.camera.distance = old.distance;
    state.camera.fov = old.fov;
  }
}

void step_camera_blend(CameraState& state, const SceneCamera& c) {
  if (!state.valid) return;
  SceneCamera& s = state.camera;
  // Computed in 64 bits so that adding 1 cannot overflow.
  const std::int64_t frames = static_cast<std::int64_t>(c.blend_frames) + 1;
  const float k = 1.0f / static_cast<float>(frames);
  const float turn = static_cast<float>(c.turn_percent) * 0.01f;
  float rate;
  float angle_rate;
  // The rate is a share of the distance still left, not of the whole. With blend_frames 3 the
  // steps use 0, 0.25, 0.5 and 0.75, so a gap of 100 is covered to 0, 25, 62.5 and 90.625;
  // follow_rate then closes the rest.
  if (state.blending) {
    // The first step does not move. Written out so that a frame count of -1
    // (k infinite) gives 0 here rather than 0 * inf = NaN.
    rate = state.blend_step == 0 ? 0.0f : static_cast<float>(state.blend_step) * k;
    angle_rate = (c.flags & kCameraFreeAim) ? turn : rate;
  } else {
    rate = c.follow_rate;
    angle_rate = turn;
  }
  s.x = s.x + (c.x - s.x) * rate;
  s.y = s.y + (c.y - s.y) * rate;
  s.z = s.z + (c.z - s.z) * rate;
  s.distance = s.distance + (c.distance - s.distance) * rate;

  // Takes the shorter way round: from 65000 to 500 is +1036.
  auto wrapped = [](std::int32_t to, std::int32_t from) {
    return as_i16(static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)));
  };
  s.angle_x = blend_angle(wrapped(c.angle_x, s.angle_x), as_i16(s.angle_x), angle_rate);
  s.angle_y = blend_angle(wrapped(c.angle_y, s.angle_y), as_i16(s.angle_y), angle_rate);
  // Roll and field of view use the plain signed difference: a roll from 30000 to -30000 moves by
  // -60000, not by 5536.
  s.angle_z = blend_angle(as_i16(c.angle_z) - as_i16(s.angle_z), as_i16(s.angle_z), angle_rate);
  // While blending, this follows the blend rate even for a free-aim camera, whose angles use
  // turn_percent.
  s.fov = blend_angle(as_i16(c.fov) - as_i16(s.fov), as_i16(s.fov), state.blending ? rate : turn);

  if (state.blending) {
    state.blend_step += 1;
    // A negative frame count (a signed byte in the file) ends the blend at once
    // instead of never.
    if (state.blend_step >= frames) state.blending = 0;
  }
}

}  // namespace orvek
