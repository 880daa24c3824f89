#pragma once
// The motion routine every animated model goes through: once per call it
// poses the model's nodes from one clip at the current 16.16 frame position
// (optionally blending from the pose that stands toward the clip over a number
// of calls), reads the attribute of the posed frame and advances the position,
// wrapping or reversing at the clip's ends. It keeps nothing between calls:
// the caller copies a work's motion words in and back.
#include <cstdint>
#include <span>
#include <string>

#include "assets/motion_clip.h"
#include "assets/pose.h"

namespace orvek {

// The motion words of a work, in this order.
struct ORVEK_MOTION_STATE {
  std::int32_t frm_no = 0;       // 16.16 frame position; the posed key is frm_no / 65536 toward zero
  std::int32_t mtn_rev = 0;      // ping-pong direction: 0 forward, else backward (flipped by complement)
  std::int32_t hokan_count = 0;  // blend steps left; while non-zero the pose blends, one step per call
  std::int32_t mtn_atr = 0;      // attribute of the posed frame (written)
  std::int32_t hokan_rate = 0;   // 16.16 fraction that slows the blend; read only
};
static_assert(sizeof(ORVEK_MOTION_STATE) == 20);

// Bits of the mode word `mtn_md` the routine reads; the other bits are the
// callers'.
inline constexpr std::uint32_t kMotionPingPong = 0x1;        // run back and forth instead of wrapping
inline constexpr std::uint32_t kMotionMirrored = 0x2;        // channels mapped through mtn_tp, x / y / z mirrored
inline constexpr std::uint32_t kMotionSampled = 0x8;         // sample between keys whatever the clip says
inline constexpr std::uint32_t kMotionLinearBlend = 0x20;    // blend factor 1 / hokan_count - hokan_rate
inline constexpr std::uint32_t kMotionSetTranslation = 0x100;  // while blending, positions jump to the clip

// Per-node flag words.
inline constexpr std::uint32_t kNodeKeepAngles = 0x2;      // the motion leaves the node's angles
inline constexpr std::uint32_t kNodeUndriven = 0x4;        // the motion skips the node
inline constexpr std::uint32_t kNodeConvertedBlend = 0x8;  // angles blend in the other rotation order

// Clip format bit: every channel carries its own translation keys (otherwise
// only channel 0, the root, is placed).
inline constexpr std::uint32_t kClipChannelTranslations = 0x10;

// Without mtn_tp, channel position j drives node j for j below this.
inline constexpr std::size_t kNormalTableSize = 64;

// One call. clip null: nothing happens, 0. mtn_tp (entry j: the node channel
// position j drives; only read with kMotionMirrored, empty = no table), the
// object records (one pose per node, in node order) and the node flags are the
// model's. The first diagnostic of the call goes into *report when report is
// given and still empty. Returns 1 when the position passed the clip's end and
// wrapped, -1 when it fell below 0 and wrapped to the end, otherwise 0 (always
// 0 in ping-pong mode and after the failures that end the call early).
//
// A signed 16.16 word cannot address frame 32768 or later, so a longer clip
// plays and wraps on its first 32768 frames.
int gkSetMotion(ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mtn_md, const DecodedMotion* clip,
                std::span<const std::int8_t> mtn_tp, std::span<ModelPose> objects,
                std::span<const std::uint32_t> node_flags, std::string* report);

// The caller-side form, so that a test can put a recording routine in its place.
using SetMotionRoutine = int (*)(ORVEK_MOTION_STATE&, std::int32_t, std::uint32_t, const DecodedMotion*,
                                 std::span<const std::int8_t>, std::span<ModelPose>, std::span<const std::uint32_t>,
                                 std::string*);

// The clock advance that ends every call: frm_no moves by the increment
// (backward while a ping-pong clip runs in reverse) and wraps or turns at the
// ends of a clip of `frames` frames; the result as gkSetMotion's.
int motion_clock_advance(ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mtn_md,
                         std::uint32_t frames);

// The playable end of a clip of `frames` frames in 16.16: frames * 65536, at
// most 2^31 (the first position a signed word cannot hold).
std::int64_t motion_clip_end(std::uint32_t frames);

// A 64-bit frame position stored back into a signed word: clamped to its range.
std::int32_t store_frame_position(std::int64_t position);

}  // namespace orvek
