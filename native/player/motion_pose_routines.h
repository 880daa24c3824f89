#pragma once
// The five pose routines behind gkSetMotion and what they share: the key
// index, the walk from channel positions to model nodes, and the angle and
// position blends.
#include <cstdint>
#include <span>
#include <string>

#include "assets/motion_clip.h"
#include "assets/pose.h"

namespace orvek {

// Writes a diagnostic only into a sink that is present and still empty, so a
// call keeps its first message.
struct MotionReport {
  std::string* sink = nullptr;
  void operator()(const char* text) const {
    if (sink && sink->empty()) *sink = text;
  }
};

// Everything one pose routine reads.
struct PoseCall {
  const DecodedMotion& clip;
  std::span<const std::int8_t> mtn_tp;  // read only when mirrored
  std::span<ModelPose> objects;
  std::span<const std::uint32_t> node_flags;
  std::uint32_t mode = 0;
  std::int32_t frm_no = 0;
  bool mirrored = false;
  bool blending = false;  // hokan_count was non-zero
  float factor = 1.0f;    // blend factor
  MotionReport report;
};

void SetMtnFast(const PoseCall& call);
void SetMtnFastHokan(const PoseCall& call);
void SetMtnTrans(const PoseCall& call);
void SetMtnTransHokan(const PoseCall& call);
void SetMtnLerp(const PoseCall& call);

// The key posed at frm_no: frm_no / 65536 toward zero, 0 below the clip,
// frames - 1 beyond its stored tail keys.
std::uint64_t motion_key_index(std::int32_t frm_no, std::uint32_t frames, std::uint64_t tail_keys);

// Angles in the other rotation order and back, as the converted blend uses
// them (angle units, truncated toward zero).
void convert_rotation_order(const std::int32_t in[3], std::int32_t out[3]);
void restore_rotation_order(const std::int32_t in[3], std::int32_t out[3]);

}  // namespace orvek
