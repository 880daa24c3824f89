// The partner's bag as player 1 reaches it: whether the partner stands
// within reach for the item exchange.
#include <cmath>

#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr float kReach = 16.0f;
constexpr float kEyeLift = 8.0f;

}  // namespace

bool World::partner_within_reach() {
  if (!partner || partner->mode == 0 || !partner_in_player_room()) return false;
  const PartnerActor& a = *partner;
  const std::int32_t life = a.progress->life;
  if (life == kPartnerDying || life == kPartnerDead || a.entity.hp <= 0 || a.driven) return false;
  if (!player_pose || player_life.hit_points() < 1) return false;
  if (player_hidden || event_camera_on || player_model.grab.held) return false;
  const NJS_VECTOR p1{player_pose->x, player_pose->y, player_pose->z};
  if (floor_level(p1) != a.floor) return false;
  const NJS_VECTOR& p2 = a.entity.position;
  const float dx = p1.x - p2.x, dz = p1.z - p2.z;
  if (std::sqrt(dx * dx + dz * dz) > kReach) return false;
  return !check_wall_sphere({{p1.x, p1.y + kEyeLift, p1.z}, {p2.x, p2.y + kEyeLift, p2.z}, 0.1f}, 0);
}

}  // namespace orvek
