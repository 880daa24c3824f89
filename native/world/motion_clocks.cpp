// The per-tick motion clocks of the entities and their latch.
#include <algorithm>
#include <exception>

#include "assets/player_asset.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kIdleTimerEnd = 30;
constexpr std::int32_t kHoldingEventMode = 4;
constexpr std::int32_t kNpcEventMotionsRun = 0x2;  // sp_flags: event motions of NPCs advance

}  // namespace

std::int64_t WorldEntity::latch_motion() {
  latched_motion = motion;
  latched_source = motion_source;
  latched_on = motion_on;
  motion_latched = 1;
  latched_clock = ((event_motion || native_enemy) && frozen_clock) ? *frozen_clock : motion_clock;
  return latched_clock;
}

void World::advance_entity_motions(bool characters) {
  for (auto& [key, e] : entities) {
    if ((key.kind <= kEntityCharacter) != characters) continue;
    if (e.idle_timer_on) e.idle_timer = std::min(e.idle_timer + 1, kIdleTimerEnd);

    const bool placed = key.kind == kEntityObject || key.kind == kEntityItem;
    if (!placed) {
      const bool npc_event = key.kind == kEntityCharacter && (e.event_motion || e.event_pose);
      bool advance = (!npc_event || (sp_flags & kNpcEventMotionsRun)) && (e.motion_on || e.event_pose) &&
                     !e.motion_frozen && ((!e.work && !e.native_enemy) || e.event_motion);
      if (e.event_pose && e.event_pose_hold) advance = false;
      if (e.event_motion && e.event_motion_mode == kHoldingEventMode) advance = false;
      if (advance) {
        // The latch of an event motion keeps the clock from before the
        // advance, so drawing lags one tick behind.
        if (e.event_motion) e.frozen_clock = e.motion_clock;
        // A motion the room cannot give (a library without that clip, a clip
        // that does not decode) is a gap of the room: the clock stays.
        const DecodedMotion* clip = nullptr;
        try {
          clip = &entity_motion(e, static_cast<std::uint32_t>(e.motion), e.motion_source);
        } catch (const std::exception& error) {
          report(error.what());
        }
        if (clip) {
          const std::int64_t span = std::int64_t(clip->frames) * kMotionFrameUnit;
          // A clip without frames leaves the clock at 0 (there is nothing to
          // take the remainder by).
          e.motion_clock =
              span == 0 ? 0 : static_cast<std::int64_t>((__int128(e.motion_clock) + e.motion_rate) % span);
        }
      }
    }

    if (!placed) {
      e.latch_motion();
    } else if (!e.motion_latched) {
      e.latch_motion();
      e.latched_on = 0;
    }
  }
}

std::uint32_t World::player_motion_frames(std::uint64_t n) const {
  if (native_player_motions) return n < room_motions.size() ? room_motions[n].frames : 0;
  if (player_asset && player_asset->has_motion(n)) return player_asset->motion_frames(n);
  return 0;
}

}  // namespace orvek
