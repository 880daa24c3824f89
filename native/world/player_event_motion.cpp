// The world's own step of an event motion on the player (special move 08):
// it starts the motion the scene chose, plays it once, holds it near a frame
// limit or stops it where it stands, and poses the player with it.
#include <string>

#include "assets/player_asset.h"
#include "player/gk_set_motion.h"
#include "player/player_action.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::int32_t kOneFrame = 0x10000;
constexpr std::uint32_t kStandMotionNumber = 42;  // an event motion number meaning the stand row
constexpr std::uint32_t kEventModeBit = 0x2;      // mtn_md bit an event motion clears when it starts
constexpr std::int32_t kBlendRate = 0xC000;

}  // namespace

const DecodedMotion* World::player_event_clip() const {
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  if (native_player_motions) {
    return motion < room_motions.size() && room_motions[motion].frames != 0 ? &room_motions[motion] : nullptr;
  }
  return player_asset && player_asset->has_motion(motion) ? &*player_asset->motions[motion] : nullptr;
}

void World::pl_smove08() {
  if (!player_motion || !player_motion_clock) return;
  PlayerExchangeState& x = player_exchange;
  const PlayerExchangeState::EventMotion& e = x.event_motion;
  std::uint8_t& step = player_control[3];
  std::int64_t& clock = *player_motion_clock;
  const std::int32_t frame = store_frame_position(clock) >> 16;
  switch (step) {
    case 0: {
      x.word17 &= ~static_cast<std::int32_t>(kEventModeBit);
      x.word19 = kBlendRate;
      step = e.variant == 1 ? 3 : e.variant == 2 ? 4 : 1;
      std::uint32_t motion = e.motion;
      if (motion == kStandMotionNumber) {
        const std::uint32_t wpntp = player_action ? static_cast<std::uint32_t>(player_action->wpntp) : 0;
        const std::uint32_t dmlvl = player_action ? static_cast<std::uint32_t>(player_action->dmlvl) : 0;
        motion = pl_mtn_act_at(wpntp, dmlvl, 0);
        if (motion == kNoMotion) report("pl_smove08: PlMtnAct-Zeile ausserhalb der Tabelle");
      }
      *player_motion = motion;
      native_player_motions = e.library;
      break;
    }
    case 1: {
      const DecodedMotion* clip = player_event_clip();
      if (clip && frame >= static_cast<std::int32_t>(clip->frames) - 1) {
        x.word19 = kBlendRate;
        x.hokan_count = 4;
        step = 2;
      }
      break;
    }
    case 3:
      if (frame >= e.frame_limit - 1) {
        x.word19 = kBlendRate;
        x.hokan_count = 4;
        clock = std::int64_t(e.frame_limit - 2) * kOneFrame;  // the motion holds near the limit
      }
      break;
    case 4:
      x.event_motion.frame_limit = store_frame_position(clock) / kOneFrame;
      clock = std::int64_t(frame - 1) * kOneFrame;  // under a forward clock the frame stays
      break;
    default: break;
  }

  const DecodedMotion* clip = player_event_clip();
  if (!player_asset || !clip) return;
  PlayerMotionPose& nodes = player_model.motion_pose;
  const std::size_t count = player_asset->rest_poses.size();
  if (nodes.pose.size() != count) {
    nodes.pose = player_asset->rest_poses;
    nodes.node_flags.assign(count, 0);
  }
  nodes.node_flags.resize(count, 0);
  ORVEK_MOTION_STATE state;
  state.frm_no = store_frame_position(clock);
  state.hokan_count = x.hokan_count;
  state.hokan_rate = x.word19;
  std::string error;
  set_motion_routine(state, static_cast<std::int32_t>(player_motion_rate), static_cast<std::uint32_t>(x.word17), clip,
                     {}, nodes.pose, nodes.node_flags, &error);
  if (!error.empty()) report(error + " (plp, pl_smove08)");
  nodes.motion = *player_motion;
  nodes.frame_attribute = static_cast<std::uint32_t>(state.mtn_atr);
  nodes.valid[0] = nodes.valid[1] = 1;
  clock = state.frm_no;
  x.hokan_count = state.hokan_count;
}

}  // namespace orvek
