// gkObj006: a searchlight. Its beam's flat part turns towards the viewer, and
// the cut light its aspd names is moved along the beam to where the beam
// meets a wall (or 170 units out when it meets none).
#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "assets/saturate.h"
#include "assets/scene_camera.h"
#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr std::uint32_t kBeamWalls = 0x400;  // the wall flags the beam stops at
constexpr float kBeamReach = 200.0f;
constexpr float kLightStandOff = 30.0f;      // the light stays this far before the wall
constexpr float kMissedLightDepth = -170.0f;
constexpr float kMissedRangeA = 20.0f, kMissedRangeB = 30.0f;
constexpr float kMinRangeA = 10.0f, kRangeStep = 10.0f;
constexpr std::size_t kRangeA = 3, kRangeB = 4;  // in a light's values_b
constexpr std::uint32_t kBeamNode = 2;
constexpr float kRadiansToAngleUnits = 10430.381f;
constexpr std::int32_t kQuarterTurn = 0x4000;

// The lamp's turn: the object's own angles, then those of the nodes of
// model controls 0 and 1, each about Z, then Y, then X.
void lamp_rotation(float* m, const WorldEntity& e, const ModelPose& control0, const ModelPose& control1) {
  matrix_rotate_zyx(m, e.angle[0], e.angle[1], e.angle[2]);
  matrix_rotate_zyx(m, control0.angle[0], control0.angle[1], control0.angle[2]);
  matrix_rotate_zyx(m, control1.angle[0], control1.angle[1], control1.angle[2]);
}

}  // namespace

void aim_searchlight(World& world, std::uint32_t index, WorldEntity& e) {
  ModelPose control0, control1, control2;
  try {
    control0 = world.model_control_at(kEntityObject, index, 0);
    control1 = world.model_control_at(kEntityObject, index, 1);
    control2 = world.model_control_at(kEntityObject, index, kBeamNode);
  } catch (const std::runtime_error& error) {
    world.report(std::string("gkObj006: ") + error.what());
    return;
  }
  const NJS_VECTOR p = e.position;
  float rotation[16];
  matrix_unit(rotation);
  lamp_rotation(rotation, e, control0, control1);

  // 1, 2. The beam and the viewer's eye.
  NJS_VECTOR dir;
  transform_vector(rotation, {0.0f, 0.0f, -1.0f}, dir);
  const NJS_VECTOR tip{p.x + dir.x, p.y + dir.y, p.z + dir.z};
  const NJS_VECTOR eye = world.camera_valid ? scene_camera_eye(world.active_camera) : NJS_VECTOR{0.0f, 0.0f, 0.0f};

  // 3. The normal of the triangle (eye, p, tip) in the lamp's own frame. A
  // degenerate triangle gives NaN, which the angle conversion turns into 0.
  const NJS_VECTOR a{p.x - eye.x, p.y - eye.y, p.z - eye.z};
  const NJS_VECTOR b{tip.x - eye.x, tip.y - eye.y, tip.z - eye.z};
  NJS_VECTOR n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  n = {n.x / length, n.y / length, n.z / length};
  float frame[16];
  matrix_unit(frame);
  matrix_translate(frame, p.x, p.y, p.z);
  lamp_rotation(frame, e, control0, control1);
  matrix_clear_translation(frame);
  matrix_transpose(frame);
  NJS_VECTOR local;
  transform_vector(frame, n, local);

  // 4. The beam's flat part faces the viewer.
  ModelNodeOverride& beam = e.node_overrides[kBeamNode];
  if (!beam.use_angle) {
    beam.angle[0] = control2.angle[0];
    beam.angle[1] = control2.angle[1];
  }
  beam.use_angle = true;
  beam.angle[2] = -saturate_cast<std::int32_t>(std::atan2(-local.x, -local.y) * kRadiansToAngleUnits) - kQuarterTurn;

  // 5. The light the beam casts.
  if (e.aspd < 1) return;
  if (static_cast<std::size_t>(e.aspd) >= world.cut_lights.size()) {
    world.report("gkObj006: rom->evlp[aspd] ausserhalb der Tabelle");
    return;
  }
  float t = 0.0f;
  float depth = kMissedLightDepth, range_a = kMissedRangeA, range_b = kMissedRangeB;
  if (world.sweep_walls(p, {dir.x * kBeamReach, dir.y * kBeamReach, dir.z * kBeamReach}, kBeamWalls, &t)) {
    depth = std::min(0.0f, kLightStandOff - t);
    range_a = std::max(0.1f * t, kMinRangeA);
    range_b = range_a + kRangeStep;
  }
  NJS_VECTOR along;
  transform_vector(rotation, {0.0f, 0.0f, depth}, along);
  RoomLight& light = world.cut_lights[static_cast<std::size_t>(e.aspd)];
  light.values_a[0] = p.x + along.x;
  light.values_a[1] = p.y + along.y;
  light.values_a[2] = p.z + along.z;
  light.values_b[kRangeA] = range_a;
  light.values_b[kRangeB] = range_b;
}

}  // namespace orvek
