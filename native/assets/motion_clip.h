#pragma once
// "MTN" motion clips: per channel (a node of the clip's own skeleton) one
// position key and one angle key per frame. Player bodies, weapons, rooms and
// enemy motion libraries all store their clips in this block format.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

// x, y, z angle units of one key, each stored u16 widened to i32.
using MotionAngleKey = std::array<std::int32_t, 3>;

struct DecodedMotion {
  std::uint32_t frames = 0;               // 1 to 65536
  std::uint32_t format = 0;               // the block's format byte
  std::vector<std::int16_t> frame_track;  // one value per frame, or empty
  bool interpolate = false;               // sample between frames
  std::vector<std::vector<NJS_VECTOR>> positions;    // per channel; empty without position keys
  std::vector<std::vector<MotionAngleKey>> angles;   // per channel; empty without angle keys
  // Keys past the last frame that every non-empty key vector carries (0 to 8):
  // the bytes the console game reads when it indexes past the last frame.
  std::uint64_t overrun_keys = 0;
};

inline constexpr std::uint32_t kMaxMotionFrames = 65536;
inline constexpr std::uint32_t kMaxMotionChannels = 256;
inline constexpr std::uint64_t kMaxMotionOverrunKeys = 8;

// Decoded key storage one asset's clips may fill together. Channels may share
// one key array, so without a bound a small hostile block could decode into
// gigabytes; real clips stay far below it.
inline constexpr std::uint64_t kMaxDecodedMotionBytes = std::uint64_t(256) << 20;

// Decodes one clip block; throws on a bad block.
DecodedMotion decode_player_motion(AssetView block);
// The same, adding the clip's decoded key bytes to decoded_bytes, which the
// clips of one asset share; refuses a clip that takes the sum past
// kMaxDecodedMotionBytes.
DecodedMotion decode_player_motion(AssetView block, std::uint64_t& decoded_bytes);

// A budget wider than one asset's, shared by the clips of several assets (a
// World's room and library clips): a clip that would take `used` past
// `limit` is refused with `refusal` before its keys are allocated; a refused
// clip, and one that fails to decode, leave `used` as it was.
struct SharedMotionBudget {
  std::uint64_t used = 0;
  std::uint64_t limit = 0;
  const char* refusal = "";
};

// decode_player_motion(block, decoded_bytes), charging the clip to `shared`
// as well.
DecodedMotion decode_player_motion(AssetView block, std::uint64_t& decoded_bytes, SharedMotionBudget& shared);

// A clip with the channels of a followed by those of b, for two segment clips
// that share one clock.
DecodedMotion merge_segmented_motion(const DecodedMotion& a, const DecodedMotion& b);

}  // namespace orvek
