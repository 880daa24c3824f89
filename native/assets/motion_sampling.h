#pragma once
// Sampling a decoded motion clip into a pose: the clip is read at a 16.16
// fixed-point frame onto a copy of the skeleton's rest poses, and channels
// that do not fit the skeleton are reported through one process-wide
// warning sink (the room loading installs one that records the text in the
// current world's warnings).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/motion_clip.h"
#include "assets/pose.h"

namespace orvek {

using MotionWarningSink = std::function<void(const std::string&)>;

// Moves the callable into the sampler's one warning sink, replacing the
// previous one; an empty callable removes the sink. Main thread only.
void set_motion_warning_sink(MotionWarningSink sink);

// The clip at `frame` (16.16, wrapping modulo the clip length in both
// directions) on a copy of rest. Channel i drives node node_map[i], or node i
// when the map is empty. Keys blend towards the next frame (the last frame
// towards frame 0) only for interpolated clips; angles take the shorter way
// and come out as 0 to 65535. A channel without angle keys zeroes the node's
// angles, one without position keys keeps the rest position. Channels naming a
// node beyond rest are skipped, the first of them reported to the sink.
std::vector<ModelPose> map_room_motion(const DecodedMotion& clip, std::int64_t frame,
                                       const std::vector<ModelPose>& rest,
                                       const std::vector<std::uint32_t>& node_map);

// map_room_motion into `out` (reusing its storage), then the overrides laid
// over it in ascending node order. Returns out.
std::vector<ModelPose>& sample_clip_pose(std::vector<ModelPose>& out, const std::vector<ModelPose>& rest,
                                         const DecodedMotion& clip, std::int64_t frame,
                                         const std::vector<std::uint32_t>& node_map,
                                         const ModelNodeOverrides& overrides);

// Lays the overrides over a pose: "model control node outside skeleton" for
// a node beyond the pose, "nonfinite model control position" for a used
// position with an infinite or NaN coordinate.
void apply_node_overrides(std::vector<ModelPose>& pose, const ModelNodeOverrides& overrides);

}  // namespace orvek
