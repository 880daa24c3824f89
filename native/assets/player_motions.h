#pragma once
// A character's motion table in use: sampling its clips into poses, the
// weapon clips an equipped weapon adds from motion 100 on, and the simple
// locomotion that walks a body along its translation curves without the
// carried-over player code.
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/motion_clip.h"
#include "assets/pose.h"

namespace orvek {

struct PlayerAsset;

// Motion numbers from here on hold the equipped weapon's clips.
inline constexpr std::uint64_t kFirstWeaponMotion = 100;
inline constexpr std::size_t kMaxWeaponMotions = 64;

// The clip at frame (16.16) on the asset's rest poses, channel i driving
// node channel_map[i] (node i when the map is empty), with the overrides laid
// over it. Returns out.
std::vector<ModelPose>& sample_motion_pose(const PlayerAsset& asset, std::vector<ModelPose>& out,
                                           const DecodedMotion& clip, std::int64_t frame,
                                           const std::vector<std::uint32_t>& channel_map,
                                           const ModelNodeOverrides& overrides);

// sample_motion_pose on the asset's own motion; "actor motion unavailable"
// when the asset lacks it.
std::vector<ModelPose>& actor_motion_pose(const PlayerAsset& asset, std::vector<ModelPose>& out, std::uint64_t motion,
                                          std::int64_t frame, const ModelNodeOverrides& overrides);

// Makes the table exactly 100 + weapon.size() long and copies the weapon's
// clips in from motion 100 on. "too many weapon motions" above 64 clips and
// "weapon motion skeleton differs from player" for a clip whose channel
// count is not the node count; the table is unchanged after a throw.
void add_weapon_motions(PlayerAsset& player, const std::vector<std::optional<DecodedMotion>>& weapon);

// Where a walked body stands: position and heading (low 16 bits of angle).
struct LocomotionBody {
  float x = 0, y = 0, z = 0;
  std::uint32_t angle = 0;
};

// One tick of locomotion: turn by `turn` steps of 819 units; choose the run
// (direction > 0: motion run * 4), back-step (< 0: 16) or stand (0: 42)
// motion, restarting the clock when it changes; move along translation curve
// 0, 3 (running) or 6 (backwards); advance the clock one frame.
void player_locomotion_step(const PlayerAsset& asset, LocomotionBody& body, std::uint64_t& motion,
                            std::int64_t& clock, std::int32_t direction, std::uint8_t run, std::int32_t turn);

}  // namespace orvek
