/*
 * Reads a clip at a frame and writes the result into one pose per skeleton node. Both samplers
 * copy the rest poses first and hand that copy to sample_into, so a node that gets no channel
 * stays at rest; sample_clip_pose lays the overrides on last, which lets them win over the clip.
 * The warning sink is the one piece of shared state, set from outside and read when a channel does
 * not fit.
 */
#include "assets/motion_sampling.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "assets/saturate.h"

namespace orvek {

namespace {

constexpr std::int64_t kFrameUnit = 0x10000;

MotionWarningSink& warning_sink() {
  static MotionWarningSink sink;
  return sink;
}

void report_unfit_channels(const DecodedMotion& clip, std::size_t bones, std::size_t mapped) {
  const MotionWarningSink& sink = warning_sink();
  // Calling an empty std::function throws std::bad_function_call, so without a sink the report is
  // dropped.
  if (!sink) return;
  char text[192];
  std::snprintf(text, sizeof text,
                "room motion does not fit actor skeleton: channels=%zu, bones=%zu, mapped=%zu (Original schreibt "
                "hinter objP)",
                clip.positions.size(), bones, mapped);
  sink(text);
}

// Writes the clip's channels over `pose`, which holds the rest poses.
void sample_into(std::vector<ModelPose>& pose, const DecodedMotion& clip, std::int64_t frame,
                 const std::vector<std::uint32_t>& node_map) {
  // Zero frames would make the modulo below divide by zero, and the loop indexes both channel
  // lists with the same i.
  if (clip.frames == 0 || clip.positions.size() != clip.angles.size())
    throw std::runtime_error("invalid actor motion channels");
  const std::size_t channels = clip.positions.size();
  if (!node_map.empty() && node_map.size() != channels) throw std::runtime_error("motion node map size differs");

  const std::int64_t length = std::int64_t(clip.frames) * kFrameUnit;
  std::int64_t t = frame % length;
  // % keeps the sign of the dividend: with 3 frames, frame -0x8000 stays -0x8000 and becomes
  // 0x28000 here, so c is 2, g wraps to 0 and d is 0.5 if the clip interpolates.
  if (t < 0) t += length;
  const std::size_t c = static_cast<std::size_t>(t >> 16);
  const std::size_t g = (c + 1) % clip.frames;
  const float d = clip.interpolate ? static_cast<float>(t & 0xFFFF) / 65536.0f : 0.0f;

  bool reported = false;
  for (std::size_t i = 0; i < channels; ++i) {
    const std::size_t n = node_map.empty() ? i : node_map[i];
    if (n >= pose.size()) {
      if (!reported) report_unfit_channels(clip, pose.size(), node_map.size());
      reported = true;
      continue;
    }
    ModelPose& node = pose[n];
    const std::vector<NJS_VECTOR>& positions = clip.positions[i];
    if (!positions.empty()) {
      // at() throws std::out_of_range when a channel has keys but too few for this frame.
      const NJS_VECTOR& a = positions.at(c);
      const NJS_VECTOR& b = positions.at(g);
      node.position[0] = a.x + (b.x - a.x) * d;
      node.position[1] = a.y + (b.y - a.y) * d;
      node.position[2] = a.z + (b.z - a.z) * d;
    }
    const std::vector<MotionAngleKey>& angles = clip.angles[i];
    if (angles.empty()) {
      node.angle[0] = node.angle[1] = node.angle[2] = 0;
      continue;
    }
    const MotionAngleKey& a = angles.at(c);
    const MotionAngleKey& b = angles.at(g);
    for (int j = 0; j < 3; ++j) {
      const std::int32_t w = a[j];
      // Cutting the difference to 16 signed bits picks the shorter way round: from 0xFF00 to
      // 0x0100 it is 512, so d = 0.5 adds 256 and the mask brings 0x10000 back to 0.
      const std::int16_t delta = static_cast<std::int16_t>(static_cast<std::uint32_t>(b[j]) - static_cast<std::uint32_t>(w));
      const std::int32_t step = saturate_cast<std::int32_t>(static_cast<float>(delta) * d);
      node.angle[j] = static_cast<std::int32_t>((static_cast<std::uint32_t>(w) + static_cast<std::uint32_t>(step)) & 0xFFFFu);
    }
  }
}

}  // namespace

void set_motion_warning_sink(MotionWarningSink sink) { warning_sink() = std::move(sink); }

std::vector<ModelPose> map_room_motion(const DecodedMotion& clip, std::int64_t frame,
                                       const std::vector<ModelPose>& rest,
                                       const std::vector<std::uint32_t>& node_map) {
  std::vector<ModelPose> pose = rest;
  sample_into(pose, clip, frame, node_map);
  return pose;
}

void apply_node_overrides(std::vector<ModelPose>& pose, const ModelNodeOverrides& overrides) {
  for (const auto& [node, o] : overrides) {
    if (node >= pose.size()) throw std::runtime_error("model control node outside skeleton");
    // All three coordinates are checked before the first is written, but a throw leaves the
    // overrides of earlier nodes in place.
    if (o.use_position) {
      for (float v : o.position) {
        if (!std::isfinite(v)) throw std::runtime_error("nonfinite model control position");
      }
      for (int k = 0; k < 3; ++k) pose[node].position[k] = o.position[k];
    }
    if (o.use_angle) {
      for (int k = 0; k < 3; ++k) pose[node].angle[k] = o.angle[k];
    }
  }
}

std::vector<ModelPose>& sample_clip_pose(std::vector<ModelPose>& out, const std::vector<ModelPose>& rest,
                                         const DecodedMotion& clip, std::int64_t frame,
                                         const std::vector<std::uint32_t>& node_map,
                                         const ModelNodeOverrides& overrides) {
  // rest must be a different vector from out, because assign may not read from the vector it
  // fills.
  out.assign(rest.begin(), rest.end());
  sample_into(out, clip, frame, node_map);
  apply_node_overrides(out, overrides);
  return out;
}

}  // namespace orvek
