/*
 * Poses a model from one clip and then moves the clip's clock. gkSetMotion checks its inputs,
 * gathers them into a PoseCall for one of five pose routines, and calls motion_clock_advance last,
 * so pose and attribute belong to the position before the increment. A missing or empty clip, or a
 * missing mirror table, ends the call with the state unchanged.
 */
#include "player/gk_set_motion.h"

#include <limits>

#include "player/motion_pose_routines.h"

namespace orvek {

namespace {

constexpr std::int64_t kMotionOneFrame = 0x10000;
constexpr float kFraction = 1.0f / 65536.0f;

float blend_factor(const ORVEK_MOTION_STATE& state, std::uint32_t mtn_md) {
  // With hokan_rate 0, counts 4, 3, 2, 1 give 0.25, 0.333, 0.5 and 1. The other form ignores the
  // count: rate 0x4000 gives 0.75 on each call. The count must not be 0 here.
  if (mtn_md & kMotionLinearBlend)
    return 1.0f / static_cast<float>(static_cast<std::uint32_t>(state.hokan_count)) -
           static_cast<float>(state.hokan_rate) * kFraction;
  return static_cast<float>(std::int64_t{65536} - state.hokan_rate) * kFraction;
}

}  // namespace

std::int64_t motion_clip_end(std::uint32_t frames) {
  return std::min<std::int64_t>(std::int64_t(frames) * kMotionOneFrame, std::int64_t{1} << 31);
}

std::int32_t store_frame_position(std::int64_t position) {
  using limits = std::numeric_limits<std::int32_t>;
  if (position < limits::min()) return limits::min();
  if (position > limits::max()) return limits::max();
  return static_cast<std::int32_t>(position);
}

int gkSetMotion(ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mtn_md, const DecodedMotion* clip,
                std::span<const std::int8_t> mtn_tp, std::span<ModelPose> objects,
                std::span<const std::uint32_t> node_flags, std::string* report) {
  if (!clip) return 0;
  const MotionReport reporter{report};
  if (clip->frames == 0) {
    reporter("gkSetMotion:frm_num 0");
    return 0;
  }
  const bool mirrored = (mtn_md & kMotionMirrored) != 0;
  if (mirrored && mtn_tp.empty()) {
    reporter("gkSetMotion:mtn_tp fehlt bei mtn_md 0x2");
    return 0;
  }

  const bool blending = state.hokan_count != 0;
  const PoseCall call{*clip,    mtn_tp,   objects, node_flags, mtn_md, state.frm_no, mirrored, blending,
                      blending ? blend_factor(state, mtn_md) : 1.0f, reporter};
  if ((mtn_md & kMotionSampled) || clip->interpolate)
    SetMtnLerp(call);
  else if (clip->format & kClipChannelTranslations)
    blending ? SetMtnTransHokan(call) : SetMtnTrans(call);
  else
    blending ? SetMtnFastHokan(call) : SetMtnFast(call);
  // Must come after blend_factor, which divides by the count of the current step.
  if (blending) state.hokan_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.hokan_count) - 1u);

  if (!clip->frame_track.empty()) {
    const std::int32_t f = state.frm_no >> 16;
    // The shift rounds down, so a position below 0 gives a negative f; mtn_atr then keeps its old
    // value.
    if (f >= 0 && static_cast<std::size_t>(f) < clip->frame_track.size())
      state.mtn_atr = static_cast<std::uint16_t>(clip->frame_track[static_cast<std::size_t>(f)]);
    else
      reporter("gkSetMotion:atrP ausserhalb von frm_num");
  }

  return motion_clock_advance(state, increment, mtn_md, clip->frames);
}

int motion_clock_advance(ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mtn_md,
                         std::uint32_t frames) {
  const std::int64_t end = motion_clip_end(frames);
  const bool ping_pong = (mtn_md & kMotionPingPong) != 0;
  std::int64_t position = state.frm_no;
  position += (ping_pong && state.mtn_rev != 0) ? -std::int64_t{increment} : std::int64_t{increment};
  if (ping_pong) {
    // For 10 frames the turn comes at 0x90000, the last frame, not at the end 0xA0000.
    if (position <= 0 || position >= end - kMotionOneFrame) state.mtn_rev = ~state.mtn_rev;
    state.frm_no = store_frame_position(position);
    return 0;
  }
  if (position < 0) {
    // The clip length is applied once. With 10 frames, 0.25 minus 1 becomes 9.25 and returns -1,
    // while 9.5 plus 1 becomes 0.5 and returns 1.
    state.frm_no = store_frame_position(position + end);
    return -1;
  }
  if (position < end) {
    state.frm_no = store_frame_position(position);
    return 0;
  }
  state.frm_no = store_frame_position(position - end);
  return 1;
}

}  // namespace orvek
