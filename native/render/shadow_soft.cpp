// The software path's end of the shadow pass: soft mask edges and the
// darkening of the picture under every mask cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "render/shadow_raster.h"

namespace orvek {

namespace {

constexpr std::int32_t kSoftWeights[4] = {64, 51, 26, 9};
constexpr std::uint32_t kShadowFullCell = 248;

float soft_receiver_at(const TransportedDepths& receiver, std::int32_t x, std::int32_t y) {
  return receiver.depth[std::size_t(y) * std::size_t(receiver.width) + std::size_t(x)];
}

// The internal rows (or columns) of a mask axis: the mask cell each maps to,
// or -1 for one outside the rectangle widened by the reach.
void soft_axis_cells(std::int32_t internal, std::int32_t cells, std::int32_t k, float low, float high, float reach,
                     std::vector<std::int32_t>& out) {
  out.assign(std::size_t(internal), -1);
  for (std::int32_t v = 0; v < internal; ++v) {
    const auto cell = std::min(cells - 1, static_cast<std::int32_t>((static_cast<float>(v) + 0.5f) *
                                                                      static_cast<float>(cells) /
                                                                      static_cast<float>(internal)));
    const float at = (static_cast<float>(cell) + 0.5f) / static_cast<float>(k);
    if (at < low - reach || at >= high + reach) continue;
    out[std::size_t(v)] = cell;
  }
}

// The first and last index of `cells` (a mask cell per internal row or
// column, -1 outside the rectangle) whose cell lies in low..high; the
// cells grow with the index, so those in between do too. Empty when
// first > last.
std::pair<std::int32_t, std::int32_t> soft_axis_span(const std::vector<std::int32_t>& cells, std::int32_t low,
                                                     std::int32_t high) {
  std::int32_t first = 0, last = -1;
  for (std::int32_t v = 0; v < static_cast<std::int32_t>(cells.size()); ++v) {
    const std::int32_t cell = cells[std::size_t(v)];
    if (cell < 0 || cell < low || cell > high) continue;
    if (last < first) first = v;
    last = v;
  }
  return {first, last};
}

// A mask cell softened over its neighbours; cell(x, y) reads the mask.
template <typename Cell>
std::uint32_t soft_value(const Cell& cell, const TransportedDepths& receiver, std::int32_t x, std::int32_t y,
                         std::int32_t mask_width, std::int32_t mask_height, std::int32_t scale) {
  const std::uint8_t own = cell(x, y);
  // 1.
  const float c = soft_receiver_at(receiver, x, y);
  if (!(c > 0.0f)) return own;
  // 2.
  const std::int32_t step = std::max(1, (2 * scale) / 3);
  const float similar = c * 0.125f + 1.0f;  // how far a neighbour's depth may be
  std::uint32_t weights = 0, sum = 0;
  for (std::int32_t j = -3; j <= 3; ++j) {
    const std::int32_t ny = y + j * step;
    if (ny < 0 || ny >= mask_height) continue;
    const float* depths = receiver.depth + std::size_t(ny) * std::size_t(receiver.width);
    for (std::int32_t i = -3; i <= 3; ++i) {
      const std::int32_t nx = x + i * step;
      if (nx < 0 || nx >= mask_width) continue;
      const float t = depths[nx];
      if (!(t > 0.0f) || !(std::fabs(t - c) <= similar)) continue;
      const auto w = static_cast<std::uint32_t>(kSoftWeights[std::abs(i)] * kSoftWeights[std::abs(j)]);
      weights += w;
      sum += w * cell(nx, ny);
    }
  }
  // 3.
  return (sum + weights / 2) / weights;
}

// The least and the greatest mask cell within `reach` cells (on both axes)
// of every cell up to `reach` around a mask's window. Where the two are
// equal every neighbour a soft value reads holds that value, and so does
// the soft value: (v W + W / 2) / W is v whatever the weights W.
struct SoftCellRange {
  std::int32_t first_i = 0, first_j = 0, width = 0, height = 0;
  std::vector<std::uint8_t> low, high;

  // The ranges of window c's cells and of those up to `reach` around it.
  void build(const raster::ShadowMaskWindow& c, std::int32_t reach) {
    first_i = c.first_i - reach, first_j = c.first_j - reach;
    width = c.width + 2 * reach, height = c.height + 2 * reach;
    reach_ = reach;
    const std::size_t w = std::size_t(width);
    // The window with 2 reach zero cells around it.
    padded_width_ = c.width + 4 * reach;
    const std::size_t pw = std::size_t(padded_width_);
    padded_.assign(pw * std::size_t(c.height + 4 * reach), 0);
    for (std::int32_t y = 0; y < c.height; ++y)
      std::copy_n(c.cells.begin() + std::ptrdiff_t(y) * c.width, c.width,
                  padded_.begin() + std::ptrdiff_t(std::size_t(y + 2 * reach) * pw) + 2 * reach);
    // Along the rows first: each window row with the zero cells beside it.
    row_low_.assign(w * std::size_t(c.height), 255);
    row_high_.assign(row_low_.size(), 0);
    for (std::int32_t y = 0; y < c.height; ++y) {
      const std::uint8_t* row = padded_.data() + std::size_t(y + 2 * reach) * pw;
      std::uint8_t* lo = row_low_.data() + std::size_t(y) * w;
      std::uint8_t* hi = row_high_.data() + std::size_t(y) * w;
      for (std::int32_t d = 0; d <= 2 * reach; ++d)
        for (std::size_t x = 0; x < w; ++x) {
          lo[x] = std::min(lo[x], row[x + std::size_t(d)]);
          hi[x] = std::max(hi[x], row[x + std::size_t(d)]);
        }
    }
    // Then down the columns; rows outside the window are all 0.
    low.assign(w * std::size_t(height), 255);
    high.assign(low.size(), 0);
    for (std::int32_t y = 0; y < height; ++y) {
      std::uint8_t* lo = low.data() + std::size_t(y) * w;
      std::uint8_t* hi = high.data() + std::size_t(y) * w;
      for (std::int32_t r = y - 2 * reach; r <= y; ++r) {
        if (r < 0 || r >= c.height) {
          std::fill_n(lo, w, 0);
          continue;
        }
        const std::uint8_t* row_lo = row_low_.data() + std::size_t(r) * w;
        const std::uint8_t* row_hi = row_high_.data() + std::size_t(r) * w;
        for (std::size_t x = 0; x < w; ++x) {
          lo[x] = std::min(lo[x], row_lo[x]);
          hi[x] = std::max(hi[x], row_hi[x]);
        }
      }
    }
  }
  // The one value of the cells around mask cell (i, j), or -1 when they differ.
  std::int32_t uniform(std::int32_t i, std::int32_t j) const {
    i -= first_i, j -= first_j;
    if (i < 0 || j < 0 || i >= width || j >= height) return -1;
    const std::size_t at = std::size_t(j) * std::size_t(width) + std::size_t(i);
    return low[at] == high[at] ? low[at] : -1;
  }
  // Mask cell (i, j), for cells up to 2 reach around the window.
  std::uint8_t cell(std::int32_t i, std::int32_t j) const {
    const std::size_t x = std::size_t(i - first_i + reach_), y = std::size_t(j - first_j + reach_);
    return padded_[y * std::size_t(padded_width_) + x];
  }

 private:  // kept for the next caster
  std::int32_t reach_ = 0, padded_width_ = 0;
  std::vector<std::uint8_t> padded_, row_low_, row_high_;
};

}  // namespace

std::uint32_t shadow_soft_value(const std::vector<std::uint8_t>& mask, const TransportedDepths& receiver,
                                std::int32_t x, std::int32_t y, std::int32_t mask_width, std::int32_t mask_height,
                                std::int32_t scale) {
  const auto cell = [&](std::int32_t i, std::int32_t j) {
    return mask[std::size_t(j) * std::size_t(mask_width) + std::size_t(i)];
  };
  return soft_value(cell, receiver, x, y, mask_width, mask_height, scale);
}

void composite_shadows(const ShadowFrame& frame, bool mirror_pass, const TransportedDepths& receiver,
                       std::uint32_t* color) {
  // 2.
  const std::int32_t k = frame.mask_scale, mw = 640 * k, mh = 480 * k;
  const std::int32_t step = std::max(1, (2 * k) / 3);
  const float reach = frame.soft ? static_cast<float>((step * 3) / k) : 0.0f;
  // A soft value reads the cells up to 3 steps around its own: farther from
  // a mask's window they are all 0, and so is the value.
  const std::int32_t spread = frame.soft ? 3 * step : 0;
  std::vector<std::int32_t> rows, columns;
  SoftCellRange around;
  // 1.
  shadow_each_composite(frame, mirror_pass, receiver, [&](const raster::ShadowMaskWindow& c) {
    // 3.
    if (c.fog > 255) throw std::runtime_error("shadow: invalid mask or fog channel");
    if (c.width == 0) return;
    soft_axis_cells(receiver.height, mh, k, c.rect[1], c.rect[3], reach, rows);
    soft_axis_cells(receiver.width, mw, k, c.rect[0], c.rect[2], reach, columns);
    const auto [v0, v1] = soft_axis_span(rows, c.first_j - spread, c.first_j + c.height - 1 + spread);
    const auto [u0, u1] = soft_axis_span(columns, c.first_i - spread, c.first_i + c.width - 1 + spread);
    const std::uint32_t strength = (c.fog * 3) / 16;
    const auto cell = [&around](std::int32_t i, std::int32_t j) { return around.cell(i, j); };
    if (frame.soft) around.build(c, spread);
    for (std::int32_t v = v0; v <= v1; ++v) {
      const std::int32_t my = rows[std::size_t(v)];
      std::uint32_t* line = color + std::size_t(v) * std::size_t(receiver.width);
      for (std::int32_t u = u0; u <= u1; ++u) {
        const std::int32_t mx = columns[std::size_t(u)];
        // 4.
        std::uint32_t value = c.at(mx, my);
        if (frame.soft) {
          const std::int32_t same = around.uniform(mx, my);
          value = same >= 0 ? std::uint32_t(same) : soft_value(cell, receiver, mx, my, mw, mh, k);
        }
        if (value == 0) continue;
        if (value > kShadowFullCell || (!frame.soft && (value & 7) != 0))
          throw std::runtime_error("shadow: invalid mask or fog channel");
        // 5.
        const std::uint32_t reduction = (value * strength) / 128;
        std::uint32_t pixel = line[u], out = pixel & 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const std::uint32_t channel = (pixel >> shift) & 0xFFu;
          out |= (channel > reduction ? channel - reduction : 0u) << shift;
        }
        line[u] = out;
      }
    }
  });
}

}  // namespace orvek
