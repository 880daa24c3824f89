#pragma once
// The World's per-cut view values (cut_view_values): the clip range in use,
// its saved copy, and the projection record of the cut.
#include <cstddef>

#include "world/cut_clip_tables.h"

namespace orvek {

inline constexpr std::size_t kCutClipRange = 0;   // near, far in use
inline constexpr std::size_t kCutSavedRange = 2;  // the cut's own pair
inline constexpr std::size_t kCutScreenRect = 4;  // two projection values, two extents

inline ClipRange cut_view_range(const float* values, std::size_t at) { return {values[at], values[at + 1]}; }
inline void set_cut_view_range(float* values, std::size_t at, const ClipRange& range) {
  values[at] = range.near_clip;
  values[at + 1] = range.far_clip;
}
inline void set_cut_view_rect(float* values, const CutScreenRect& rect) {
  for (std::size_t k = 0; k < rect.size(); ++k) values[kCutScreenRect + k] = rect[k];
}

}  // namespace orvek
