/*
 * Decodes motion clip blocks into per-channel key vectors and joins two clips channel by channel.
 * The public overloads all lead to decode_motion, which validates the header, charges the key
 * storage to the budgets, reads the regular frames and then appends the overrun keys in a second
 * pass. That second pass has to wait until all arrays are located, because their closest distance
 * to the block's end sets one common overrun length.
 */
#include "assets/asset_vector.h"
#include "assets/motion_clip.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvek {

namespace {

// Marks an absent frame track or key array. An offset of 0 is not treated as absent.
constexpr std::uint32_t kClipNoOffset = 0xFFFFFFFFu;
constexpr std::uint64_t kPositionKeyBytes = 12;
constexpr std::uint64_t kAngleKeyBytes = 6;

// A float read past the last frame: the console game would read whatever bits
// are there, so an infinity or NaN is pinned to the largest finite float of
// its sign instead of failing the clip.
float overrun_float(AssetView block, std::uint64_t at) {
  std::uint32_t bits = block.u32(at);
  // All exponent bits set means infinity or NaN. 0x7F800000 becomes 0x7F7FFFFF, and 0xFFC00000
  // becomes 0xFF7FFFFF.
  if ((bits & 0x7F800000u) == 0x7F800000u) bits = (bits & 0x80000000u) | 0x7F7FFFFFu;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Where a present key array starts in the block and its stored key size, kept for working out the
// overrun.
struct KeyArray {
  std::uint64_t start;
  std::uint64_t key_bytes;
};

// Counts the keys a clip will hold (every present array, its frames and the
// largest overrun) against the asset's decode budget before anything is
// allocated.
void charge_keys(AssetView block, std::uint64_t table, std::uint32_t channels, std::uint32_t frames,
                 std::uint64_t& decoded_bytes, SharedMotionBudget* shared) {
  // Sums the decoded size of one frame over all channels. Arrays shared between channels count
  // once per channel, since each channel gets its own copy.
  std::uint64_t bytes = 0;
  for (std::uint32_t c = 0; c < channels; ++c) {
    if (block.u32(table + 8 * c) != kClipNoOffset) bytes += sizeof(NJS_VECTOR);
    if (block.u32(table + 8 * c + 4) != kClipNoOffset) bytes += sizeof(MotionAngleKey);
  }
  // Charges the full 8 overrun keys even if fewer fit. At 24 bytes per frame, a 30-frame clip
  // costs 24 * 38 = 912.
  const std::uint64_t clip = bytes * (std::uint64_t(frames) + kMaxMotionOverrunKeys);
  decoded_bytes += clip;
  if (decoded_bytes > kMaxDecodedMotionBytes) throw std::runtime_error("player motion keys exceed decode limit");
  if (shared) {
    // Comparing against limit - clip avoids overflow in used + clip, and the first test keeps that
    // subtraction from wrapping below zero.
    if (clip > shared->limit || shared->used > shared->limit - clip) throw std::runtime_error(shared->refusal);
    shared->used += clip;
  }
}

DecodedMotion decode_motion(AssetView block, std::uint64_t& decoded_bytes, SharedMotionBudget* shared) {
  // Only the high four bits of the format byte must be nonzero; the low four are accepted as they
  // are. Bit 0x20 later selects interpolation, so 0x30 interpolates and 0x10 does not.
  if (block.u8(0) != 'M' || block.u8(1) != 'T' || block.u8(2) != 'N' || (block.u8(3) & 0xF0) == 0)
    throw std::runtime_error("unsupported player motion format");
  const std::uint8_t format = block.u8(3);
  const std::uint64_t base = block.u16(4);
  const std::uint32_t channels = block.u16(6);
  if (channels < 1 || channels > kMaxMotionChannels) throw std::runtime_error("invalid motion skeleton size");
  const std::uint32_t header_offset = block.u32(8);
  const std::uint32_t track_offset = block.u32(12);

  const std::uint64_t header = block.relative(base, header_offset, 12);
  const std::uint32_t table_offset = block.u32(header);
  const std::uint32_t frames = block.u32(header + 4);
  const std::uint16_t key_kind = block.u16(header + 8);
  if (frames < 1 || frames > kMaxMotionFrames || key_kind != 3)
    throw std::runtime_error("unsupported player motion keys");

  DecodedMotion motion;
  motion.frames = frames;
  motion.format = format;
  motion.interpolate = (format & 0x20) != 0;

  if (track_offset != kClipNoOffset) {
    const std::uint64_t track = block.relative(base, track_offset, std::uint64_t(frames) * 2);
    motion.frame_track.resize(frames);
    for (std::uint32_t f = 0; f < frames; ++f) motion.frame_track[f] = block.s16(track + 2 * f);
  }

  // Each channel has an 8-byte table entry: the position array's offset, then the angle array's.
  const std::uint64_t table = block.relative(base, table_offset, std::uint64_t(channels) * 8);
  charge_keys(block, table, channels, frames, decoded_bytes, shared);
  motion.positions.resize(channels);
  motion.angles.resize(channels);
  std::vector<KeyArray> arrays;
  for (std::uint32_t c = 0; c < channels; ++c) {
    const std::uint32_t position_offset = block.u32(table + 8 * c);
    const std::uint32_t angle_offset = block.u32(table + 8 * c + 4);
    if (position_offset != kClipNoOffset) {
      const std::uint64_t at = block.relative(base, position_offset, std::uint64_t(frames) * kPositionKeyBytes);
      auto& keys = motion.positions[c];
      keys.resize(frames);
      for (std::uint32_t f = 0; f < frames; ++f) {
        const std::uint64_t key = at + kPositionKeyBytes * f;
        keys[f] = read_vector(block, key);
      }
      arrays.push_back({at, kPositionKeyBytes});
    }
    if (angle_offset != kClipNoOffset) {
      const std::uint64_t at = block.relative(base, angle_offset, std::uint64_t(frames) * kAngleKeyBytes);
      auto& keys = motion.angles[c];
      keys.resize(frames);
      for (std::uint32_t f = 0; f < frames; ++f) {
        const std::uint64_t key = at + kAngleKeyBytes * f;
        // Widening from u16 keeps angles non-negative: 0xFFFF becomes 65535, not -1.
        keys[f] = {block.u16(key), block.u16(key + 2), block.u16(key + 4)};
      }
      arrays.push_back({at, kAngleKeyBytes});
    }
  }

  // Every present array carries as many keys past its end as the shortest
  // tail of the block allows, at most 8.
  std::uint64_t overrun = kMaxMotionOverrunKeys;
  for (const KeyArray& array : arrays) {
    const std::uint64_t end = array.start + std::uint64_t(frames) * array.key_bytes;
    // The subtraction relies on the range check made when the array was located. With 30 bytes
    // left after a position array and 24 after an angle array, 30 / 12 = 2 and 24 / 6 = 4, so both
    // get 2 extra keys.
    overrun = std::min(overrun, (block.size - end) / array.key_bytes);
  }
  motion.overrun_keys = overrun;
  for (std::uint32_t c = 0; c < channels; ++c) {
    const std::uint32_t position_offset = block.u32(table + 8 * c);
    const std::uint32_t angle_offset = block.u32(table + 8 * c + 4);
    if (position_offset != kClipNoOffset) {
      // Overrun keys start right after the last regular frame, so pushing them back makes key
      // index frames + k match the stored order.
      const std::uint64_t end = base + position_offset + std::uint64_t(frames) * kPositionKeyBytes;
      for (std::uint64_t k = 0; k < overrun; ++k) {
        const std::uint64_t key = end + kPositionKeyBytes * k;
        motion.positions[c].push_back(
            NJS_VECTOR{overrun_float(block, key), overrun_float(block, key + 4), overrun_float(block, key + 8)});
      }
    }
    if (angle_offset != kClipNoOffset) {
      const std::uint64_t end = base + angle_offset + std::uint64_t(frames) * kAngleKeyBytes;
      for (std::uint64_t k = 0; k < overrun; ++k) {
        const std::uint64_t key = end + kAngleKeyBytes * k;
        motion.angles[c].push_back({block.u16(key), block.u16(key + 2), block.u16(key + 4)});
      }
    }
  }
  return motion;
}

}  // namespace

// Starts a fresh count, so the decode limit applies to this clip alone.
DecodedMotion decode_player_motion(AssetView block) {
  std::uint64_t decoded_bytes = 0;
  return decode_player_motion(block, decoded_bytes);
}

DecodedMotion decode_player_motion(AssetView block, std::uint64_t& decoded_bytes) {
  return decode_motion(block, decoded_bytes, nullptr);
}

DecodedMotion decode_player_motion(AssetView block, std::uint64_t& decoded_bytes, SharedMotionBudget& shared) {
  // decode_motion charges the budget before it reads the keys, so a later throw would otherwise
  // leave the charge in place.
  const std::uint64_t used = shared.used;
  try {
    return decode_motion(block, decoded_bytes, &shared);
  } catch (...) {
    shared.used = used;  // a clip that fails to decode costs nothing
    throw;
  }
}

DecodedMotion merge_segmented_motion(const DecodedMotion& a, const DecodedMotion& b) {
  // Equal position and angle counts within each clip are needed so that appending b shifts both
  // kinds of key by the same number of channels.
  if (a.frames == 0 || a.frames != b.frames || a.interpolate != b.interpolate ||
      a.positions.size() != a.angles.size() || b.positions.size() != b.angles.size())
    throw std::runtime_error("incompatible segmented motion clocks");
  // Frame track and format come from a alone. If a has 10 channels, channel 3 of b becomes channel
  // 13.
  DecodedMotion merged = a;
  merged.positions.insert(merged.positions.end(), b.positions.begin(), b.positions.end());
  merged.angles.insert(merged.angles.end(), b.angles.begin(), b.angles.end());
  // The smaller count is the one that holds for the channels of both clips; some vectors may carry
  // more keys than this.
  merged.overrun_keys = std::min(a.overrun_keys, b.overrun_keys);
  return merged;
}

}  // namespace orvek
