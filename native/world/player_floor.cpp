// The player-floor flag: whether the player stands on a floor area that
// keeps it out of the room's mirror view.
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPlayerAway = 0x1000000;  // bank 14: the player is not in the room
constexpr std::uint32_t kFloorCheck = 0x100;      // st_flg: the floor flag is kept
constexpr std::uint32_t kRoundArea = 3;           // the floor areas' shape that carries tags
constexpr std::uint32_t kMirrorTag = 2;

}  // namespace

void World::update_player_floor(std::int32_t floor) {
  if (!(sp_flags & 1) || player_hidden || !event_vm) return;
  const EventFlags& flags = event_vm->flags;
  if (!(flags.word0(kSpFlg) & 1) || (flags.word0(kPlayerStFlg) & kPlayerAway) || !(flags.word0(kStFlg) & kFloorCheck))
    return;
  player_floor_flag = 0;
  const WorldPoint at = camera_reference_point();
  if (!at.valid) {
    report("player:1746 plp->gpx: plp->mlwP->owP[0].mtx ohne nativen Knoten");
    return;
  }
  for (const CollisionWall& area : collision_floors()) {
    if (!area.active() || area.shape != kRoundArea || area.floor != floor) continue;
    if (at.point.x < area.x || at.point.x > area.x + area.width || at.point.z < area.z ||
        at.point.z > area.z + area.depth)
      continue;
    player_floor_flag = area.tags[0] == kMirrorTag;
    return;
  }
}

}  // namespace orvek
