/*
 * Builds the push pose from what the virtual getters report, so a module supplies only its asset,
 * motion number, clock and flag word and shares the sampling.
 */
#include "player/player_push.h"

#include "assets/player_asset.h"
#include "assets/player_motions.h"

namespace orvek {

ModelNodeOverrides PlayerPush::pose_overrides() const {
  ModelNodeOverrides overrides;
  const PlayerAsset* asset = player_asset();
  const std::uint64_t motion = push_motion();
  if (!(flag_word() & kPushPoseFlag) || !asset || !asset->has_motion(motion)) return overrides;
  // The push motion always blends between its frames, whatever its own flag.
  DecodedMotion clip = asset->motions[motion].value();
  // clip is a copy of the asset's motion, so forcing the flag here leaves the asset's own motion
  // as it was.
  clip.interpolate = true;
  std::vector<ModelPose> pose;
  sample_motion_pose(*asset, pose, clip, push_frame(), {}, {});
  for (std::uint32_t node = 0; node < pose.size(); ++node) {
    ModelNodeOverride& o = overrides[node];
    for (int k = 0; k < 3; ++k) {
      o.position[k] = pose[node].position[k];
      o.angle[k] = pose[node].angle[k];
    }
    o.use_position = true;
    o.use_angle = true;
  }
  return overrides;
}

}  // namespace orvek
