// The start of the room's cut tracking: where the player stands as the cut
// cameras see it, on the ground under its body, and the cut aimed at it.
#include "assets/scene_camera.h"
#include "player/player_work.h"
#include "world/camera_cuts.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// stflg bits and the routine mode under which the cut tracking follows the
// body's node 0 rather than the player's position.
constexpr std::uint32_t kFollowsNode = 0x30;
constexpr std::uint8_t kNodeFollowedMode = 7;
// gm_flg: the camera areas keep their switch target.
constexpr std::uint32_t kAreaSwitchHeld = 0x1;

}  // namespace

WorldPoint World::camera_reference_point() {
  const std::uint32_t stflg = event_vm ? event_vm->flags.word0(kPlayerStFlg) : flag_substitutes.bank14;
  NJS_VECTOR position{};
  if (player_model.work) position = player_model.work->position;
  else if (player_pose) position = {player_pose->x, player_pose->y, player_pose->z};
  if ((stflg & kFollowsNode) || player_control[0] == kNodeFollowedMode) {
    const EntityMatrix node = entity_matrix(kEntityPlayer, 0, 0, 0);
    if (!node.valid) return {position, false};
    return {{node.matrix.m[12], position.y, node.matrix.m[14]}, true};
  }
  return {position, true};
}

void gkInitActiveCamera(World& world, const Scene& scene, std::uint64_t cut) {
  if (cut >= scene.cameras.size()) return;
  const WorldPoint reference = world.camera_reference_point();
  if (!reference.valid) {
    world.report("cut.c:681 gkInitActiveCamera: plp->gpx (owP[0]) ohne nativen Knoten");
    return;
  }
  NJS_VECTOR ground_point = reference.point;
  const WorldHeight ground = world.camera_ground_height(ground_point);
  float y = reference.point.y;
  if (ground.valid) {
    y = ground.height;
  } else if (!world.player_matrices.empty()) {
    world.report("cut.c:682 gkInitActiveCamera: plp->gpy (owP[1]) ohne nativen Knoten");
  }
  const NJS_VECTOR point{reference.point.x, y, reference.point.z};
  world.camera_reference.point = point;

  // The camera areas' switch target and the aim point are the tracking
  // record the cut pass and the eye camera's way out go on from.
  const auto floor = static_cast<std::int8_t>(world.player_cells.floor);
  std::uint32_t& target = world.fog_state.area_aim_mask;
  const std::int32_t switched =
      camera_area_switch(scene, cut, point.x, point.z, floor, static_cast<std::int32_t>(target));
  if (!(vm_word(world, kGmFlg) & kAreaSwitchHeld)) target = static_cast<std::uint32_t>(switched);
  resolve_scene_camera(scene, cut, point, floor, nullptr, &world.camera_flags.aim_point, &switched);
  world.camera_reference.initialised = 1;
}

}  // namespace orvek
