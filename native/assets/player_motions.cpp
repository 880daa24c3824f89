/*
 * Samples a character's motion clips into poses and steps its simple locomotion. has_motion is the
 * gate: the functions that take a motion number ask it before they dereference the table entry.
 * The caller keeps the motion number and the 16.16 clock between ticks, and player_locomotion_step
 * updates both in place.
 */
#include "assets/player_motions.h"

#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/motion_sampling.h"
#include "assets/player_asset.h"

namespace orvek {

namespace {

constexpr std::int64_t kMotionsFrameUnit = 0x10000;
// In 16-bit angle units, where 65536 is a full turn, this is about 4.5 degrees.
constexpr std::uint32_t kTurnStep = 819;
constexpr std::uint64_t kBackStepMotion = 16;
constexpr std::uint64_t kStandMotion = 42;

// Where each locomotion motion starts its clock when it is switched to.
std::int64_t locomotion_start(std::uint64_t motion) {
  if (motion == 0) return 5 * kMotionsFrameUnit;
  if (motion == kBackStepMotion) return 25 * kMotionsFrameUnit;
  return 0;
}

}  // namespace

bool PlayerAsset::has_motion(std::uint64_t motion) const {
  // The order matters: the bound guards the index, and the presence test guards the dereference.
  return motion < motions.size() && motions[motion] && motions[motion]->positions.size() <= rest_poses.size();
}

std::uint32_t PlayerAsset::motion_frames(std::uint64_t motion) const {
  if (!has_motion(motion)) throw std::runtime_error("player motion is unavailable: " + std::to_string(motion));
  return motions[motion]->frames;
}

std::vector<ModelPose>& sample_motion_pose(const PlayerAsset& asset, std::vector<ModelPose>& out,
                                           const DecodedMotion& clip, std::int64_t frame,
                                           const std::vector<std::uint32_t>& channel_map,
                                           const ModelNodeOverrides& overrides) {
  return sample_clip_pose(out, asset.rest_poses, clip, frame, channel_map, overrides);
}

std::vector<ModelPose>& actor_motion_pose(const PlayerAsset& asset, std::vector<ModelPose>& out, std::uint64_t motion,
                                          std::int64_t frame, const ModelNodeOverrides& overrides) {
  if (!asset.has_motion(motion)) throw std::runtime_error("actor motion unavailable");
  return sample_motion_pose(asset, out, *asset.motions[motion], frame, {}, overrides);
}

void add_weapon_motions(PlayerAsset& player, const std::vector<std::optional<DecodedMotion>>& weapon) {
  if (weapon.size() > kMaxWeaponMotions) throw std::runtime_error("too many weapon motions");
  // All clips are checked before the table is touched, which is what keeps it unchanged after a
  // throw. Empty entries pass and later clear their motion number.
  for (const std::optional<DecodedMotion>& clip : weapon) {
    if (clip && clip->positions.size() != player.rest_poses.size())
      throw std::runtime_error("weapon motion skeleton differs from player");
  }
  const std::size_t size = kFirstWeaponMotion + weapon.size();
  // Three clips give a length of 103: a shorter table is padded with empty entries, and a longer
  // one loses the clips of an earlier, larger weapon.
  player.motions.resize(size);
  player.motion_bytes.resize(size);  // weapon clips keep no raw bytes
  for (std::size_t k = 0; k < weapon.size(); ++k) {
    player.motions[kFirstWeaponMotion + k] = weapon[k];
    player.motion_bytes[kFirstWeaponMotion + k].clear();
  }
}

void player_locomotion_step(const PlayerAsset& asset, LocomotionBody& body, std::uint64_t& motion,
                            std::int64_t& clock, std::int32_t direction, std::uint8_t run, std::int32_t turn) {
  // Unsigned arithmetic lets the heading wrap: turn 1 at angle 0 gives 64717, and turn -1 gives
  // 819.
  body.angle = (body.angle - static_cast<std::uint32_t>(turn) * kTurnStep) & 0xFFFFu;

  const std::uint64_t wanted = direction > 0 ? std::uint64_t(run) * 4 : direction < 0 ? kBackStepMotion : kStandMotion;
  if (!asset.has_motion(wanted)) throw std::runtime_error("player locomotion clip unavailable");
  if (wanted != motion) {
    motion = wanted;
    clock = locomotion_start(wanted);
  }

  if (direction != 0) {
    const std::size_t curve_number = direction < 0 ? 6 : run ? 3 : 0;
    if (curve_number >= asset.translation_curves.size() || asset.translation_curves[curve_number].size() < 2)
      throw std::runtime_error("player translation curve unavailable");
    const std::vector<float>& curve = asset.translation_curves[curve_number];
    // The sample below is taken one entry ahead, so the span is one frame less than the curve's
    // size. With 31 values it is 30 frames: frame 29 reads entry 30, the last, and frame 35 wraps
    // to 5 and reads entry 6. The size check above keeps the span from being zero.
    const std::int64_t span = std::int64_t(curve.size() - 1) * kMotionsFrameUnit;
    std::int64_t g = clock % span;
    // The remainder of a negative clock is negative, so it is lifted into range before it becomes
    // an index.
    if (g < 0) g += span;
    const float v = curve[static_cast<std::size_t>(g >> 16) + 1];
    const Angle heading = static_cast<Angle>(body.angle);
    body.x -= angle_sin(heading) * v;
    body.z -= angle_cos(heading) * v;
  }

  if (!asset.has_motion(motion)) throw std::runtime_error("player motion is unavailable: " + std::to_string(motion));
  // The clock wraps at the clip's length, not at the curve's span: in a 30-frame clip, frame 29 is
  // followed by 0.
  clock = (clock + kMotionsFrameUnit) % (std::int64_t(asset.motions[motion]->frames) * kMotionsFrameUnit);
}

}  // namespace orvek
