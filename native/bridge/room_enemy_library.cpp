// World::run_room_enemy_library: the characters of a room that carry an en01
// block but no work the dispatcher drives. Each tick their blocks learn
// where the world put them, the world takes back what the blocks decided,
// they step out of the player's way, and their motion comes from the room's
// enemy motion library.
#include <cmath>
#include <string>

#include "bridge/en01_header.h"
#include "bridge/report_sink.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kSpCharacters = 0x2;
constexpr std::int32_t kPlainCharacter = 0;  // identity of characters that are no enemy
constexpr std::int32_t kBodyIdentity = 4;
constexpr float kNearest = 0.001f;           // nearer than this the direction is unknown
constexpr float kPlayerReach = 3.5f;
constexpr float kBodyReach = 3.0f;           // identity 4
constexpr float kCharacterReach = 3.8f;      // every other identity
constexpr std::uint32_t kViewBusy = 0x2;     // status_bits
constexpr std::uint32_t kViewHidden = 0x1;   // hide_bits

// Moves the character straight away from the player until it stands `reach`
// from it (x and z only); true when it moved.
bool keep_away(NJS_VECTOR& at, const NJS_VECTOR& player, float reach) {
  const float dx = at.x - player.x, dz = at.z - player.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (!(d > kNearest && d < reach)) return false;
  at.x = player.x + dx / d * reach;
  at.z = player.z + dz / d * reach;
  return true;
}

}  // namespace

void World::run_room_enemy_library() {
  current_report_sink = &diagnostics;
  if (!(sp_flags & kSpCharacters)) return;
  const NJS_VECTOR player =
      player_pose ? NJS_VECTOR{player_pose->x, player_pose->y, player_pose->z} : NJS_VECTOR{};

  for (auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter || !e.work) continue;
    if (e.event_motion || e.inactive || e.motion_frozen || e.enemy_driven) continue;
    auto* block = static_cast<ORVEK_EN01*>(e.work.get());
    ORVEK_EN01_STATE view;

    if (e.identity == kPlainCharacter) {
      if (e.hidden && !e.motion_busy) continue;
      orvek_en01_set_position(block, e.position.x, e.position.y, e.position.z, e.draw_yaw);
      orvek_en01_read_state(block, &view);
      e.motion_busy = (view.status_bits & kViewBusy) ? 1 : 0;
      if (view.hide_bits & kViewHidden) e.hidden = 1;
      continue;
    }

    if (e.hidden) continue;
    orvek_en01_set_position(block, e.position.x, e.position.y, e.position.z, e.draw_yaw);
    orvek_en01_set_index(block, key.index);
    orvek_en01_read_state(block, &view);
    e.hp = static_cast<std::int32_t>(view.state);
    e.motion_busy = view.busy ? 1 : 0;
    e.position = {view.x, view.y, view.z};
    e.draw_yaw = view.ang;

    if (enemy_ai && !e.motion_busy && !player_hidden) {
      const float reach = (e.identity == kBodyIdentity ? kBodyReach : kCharacterReach) + kPlayerReach;
      if (keep_away(e.position, player, reach))
        orvek_en01_set_position(block, e.position.x, e.position.y, e.position.z, e.draw_yaw);
    }

    const auto library = e.identity < 0 ? enemy_motion_library.end()
                                        : enemy_motion_library.find(static_cast<std::uint32_t>(e.identity));
    if (library != enemy_motion_library.end() && view.mtn_no < library->second.clips.size() &&
        library->second.clips[view.mtn_no].length != 0) {
      e.motion_source = 0;
      e.motion = static_cast<std::int32_t>(view.mtn_no);
      e.motion_clock = view.frame;
      e.motion_rate = 0;
    } else {
      report(missing_clip_report(view.mtn_no));
    }
  }
}

}  // namespace orvek
