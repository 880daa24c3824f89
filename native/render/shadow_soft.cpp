// The software path's end of the shadow pass: soft mask edges and the
// darkening of the picture under every mask cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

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

}  // namespace

std::uint32_t shadow_soft_value(const std::vector<std::uint8_t>& mask, const TransportedDepths& receiver,
                                std::int32_t x, std::int32_t y, std::int32_t mask_width, std::int32_t mask_height,
                                std::int32_t scale) {
  const std::uint8_t own = mask[std::size_t(y) * std::size_t(mask_width) + std::size_t(x)];
  // 1.
  const float c = soft_receiver_at(receiver, x, y);
  if (!(c > 0.0f)) return own;
  // 2.
  const std::int32_t step = std::max(1, (2 * scale) / 3);
  std::uint32_t weights = 0, sum = 0;
  for (std::int32_t j = -3; j <= 3; ++j) {
    const std::int32_t ny = y + j * step;
    if (ny < 0 || ny >= mask_height) continue;
    for (std::int32_t i = -3; i <= 3; ++i) {
      const std::int32_t nx = x + i * step;
      if (nx < 0 || nx >= mask_width) continue;
      const float t = soft_receiver_at(receiver, nx, ny);
      if (!(t > 0.0f) || !(std::fabs(t - c) <= c * 0.125f + 1.0f)) continue;
      const auto w = static_cast<std::uint32_t>(kSoftWeights[std::abs(i)] * kSoftWeights[std::abs(j)]);
      weights += w;
      sum += w * mask[std::size_t(ny) * std::size_t(mask_width) + std::size_t(nx)];
    }
  }
  // 3.
  return (sum + weights / 2) / weights;
}

void composite_shadows(const ShadowFrame& frame, bool mirror_pass, const TransportedDepths& receiver,
                       std::uint32_t* color) {
  // 1.
  const std::vector<raster::ShadowComposite> composites = shadow_composite_list(frame, mirror_pass, receiver);
  if (composites.empty()) return;
  // 2.
  const std::int32_t k = frame.mask_scale, mw = 640 * k, mh = 480 * k;
  const float reach =
      frame.soft ? static_cast<float>((std::max(1, (2 * k) / 3) * 3) / k) : 0.0f;
  std::vector<std::int32_t> rows, columns;
  for (const raster::ShadowComposite& c : composites) {
    // 3.
    soft_axis_cells(receiver.height, mh, k, c.rect[1], c.rect[3], reach, rows);
    soft_axis_cells(receiver.width, mw, k, c.rect[0], c.rect[2], reach, columns);
    if (c.fog > 255) throw std::runtime_error("shadow: invalid mask or fog channel");
    const std::uint32_t strength = (c.fog * 3) / 16;
    for (std::int32_t v = 0; v < receiver.height; ++v) {
      const std::int32_t my = rows[std::size_t(v)];
      if (my < 0) continue;
      std::uint32_t* line = color + std::size_t(v) * std::size_t(receiver.width);
      for (std::int32_t u = 0; u < receiver.width; ++u) {
        const std::int32_t mx = columns[std::size_t(u)];
        if (mx < 0) continue;
        // 4.
        const std::uint32_t cell = c.mask[std::size_t(my) * std::size_t(mw) + std::size_t(mx)];
        const std::uint32_t value = frame.soft ? shadow_soft_value(c.mask, receiver, mx, my, mw, mh, k) : cell;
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
  }
}

}  // namespace orvek
