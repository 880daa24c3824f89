/*
 * Carries a 16.16 frame position over to a clip of another length in proportion, dropping the
 * fraction.
 */
#include "player/map_motion_frame.h"

#include <algorithm>

#include "assets/saturate.h"

namespace orvek {

std::int32_t rescale_motion_frame(std::uint32_t old_count, std::uint32_t new_count, std::int32_t frm_no) {
  if (old_count == 0) return 0;
  const float f = static_cast<float>(frm_no / 65536);
  const float s = ((100.0f / static_cast<float>(old_count)) * f * static_cast<float>(new_count)) / 100.0f;
  const std::int64_t frame = saturate_cast<std::int32_t>(s);
  if (frame <= 0) return 0;
  // Frame 10 of 20 onto 30 frames gives 15, stored as 0xF0000. The product is formed in 64 bits
  // and capped at frame 32767, the largest whole frame a signed 16.16 value holds.
  const std::int64_t position = std::min<std::int64_t>(frame, new_count) * 0x10000;
  return static_cast<std::int32_t>(std::min<std::int64_t>(position, 0x7FFF0000));
}

}  // namespace orvek

std::int32_t map_motion_frame(std::int32_t old_count, std::int32_t new_count, std::int32_t frame) {
  return orvek::rescale_motion_frame(static_cast<std::uint32_t>(std::max(old_count, 0)),
                                     static_cast<std::uint32_t>(std::max(new_count, 0)), frame);
}
