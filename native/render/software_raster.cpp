// One setup's pixels: the exact coverage test with the fill rule, then depth,
// alpha, light, texture, fog and blend, in the console's order.
#include "render/software_raster.h"

#include <algorithm>
#include <cmath>

#include "render/chunk_blend.h"
#include "render/filter_cache.h"
#include "render/raster_math.h"

namespace orvek {

namespace {

// An edge counts pixels exactly on it when it runs upwards, or horizontally
// to the right: of two triangles sharing an edge exactly one does.
bool raster_inclusive(const SetupVertex& from, const SetupVertex& to) {
  return to.y < from.y || (to.y == from.y && to.x > from.x);
}

// The columns a row's sample height may cover: from the crossings of the
// edges spanning it, widened by one pixel on both sides for the exact test.
bool raster_row_span(const TriangleSetup& s, float sample_y, std::int32_t& first, std::int32_t& last) {
  double lowest = HUGE_VAL, highest = -HUGE_VAL;
  for (int e = 0; e < 3; ++e) {
    const SetupVertex& a = s.p[e];
    const SetupVertex& b = s.p[(e + 1) % 3];
    if (sample_y < std::min(a.y, b.y) || sample_y > std::max(a.y, b.y)) continue;
    if (a.y == b.y) {
      lowest = std::min({lowest, double(a.x), double(b.x)});
      highest = std::max({highest, double(a.x), double(b.x)});
      continue;
    }
    const double x = double(a.x) + (double(sample_y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return false;
  first = static_cast<std::int32_t>(std::max<double>(s.min_x, std::floor(lowest - 0.5) - 1.0));
  last = static_cast<std::int32_t>(std::min<double>(s.max_x, std::ceil(highest - 0.5) + 1.0));
  return first <= last;
}

std::uint32_t raster_gouraud(const TriangleSetup& s, float w0, float w1, float w2, std::uint32_t c) {
  std::uint32_t out = c & 0xFF000000u;
  for (int ch = 0; ch < 3; ++ch) {
    const int shift = 16 - 8 * ch;
    const float l = w0 * s.light[0][ch] + w1 * s.light[1][ch] + w2 * s.light[2][ch];
    out |= raster_byte(l * static_cast<float>((c >> shift) & 0xFFu) + 0.5f) << shift;
  }
  return out;
}

std::uint32_t raster_fog(std::uint32_t c, std::uint32_t fog_color, std::uint32_t f) {
  std::uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t a = (c >> shift) & 0xFFu, b = (fog_color >> shift) & 0xFFu;
    out |= ((f * a + (255u - f) * b) / 256u) << shift;
  }
  return out;
}

std::uint32_t raster_mix(std::uint32_t destination, std::uint32_t source, float t) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float d = static_cast<float>((destination >> shift) & 0xFFu);
    const float s = static_cast<float>((source >> shift) & 0xFFu);
    out |= raster_byte(d * (1.0f - t) + s * t + 0.5f) << shift;
  }
  return out;
}

std::uint32_t raster_add(std::uint32_t destination, std::uint32_t source, float k) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t d = (destination >> shift) & 0xFFu;
    const std::uint32_t add = raster_byte(static_cast<float>((source >> shift) & 0xFFu) * k + 0.5f);
    out |= std::min(255u, d + add) << shift;
  }
  return out;
}

// Point sampling: the texel under (u, v) of level 0, wrapped or clamped.
std::uint32_t raster_point_texel(const TriangleSetup& s, float u, float v) {
  const SceneTexture& t = *s.texture;
  u = s.clamp_u ? raster_clamp(u, 0.0f, 1.0f) : u - std::floor(u);
  v = s.clamp_v ? raster_clamp(v, 0.0f, 1.0f) : v - std::floor(v);
  const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  const auto column = static_cast<std::uint32_t>(raster_clamp(u * w, 0.0f, w - 1.0f));
  const auto row = static_cast<std::uint32_t>(raster_clamp(v * h, 0.0f, h - 1.0f));
  return texture_pixels(t)[std::size_t(row) * t.width + column];
}

}  // namespace

std::uint32_t modulate(std::uint32_t texel, std::uint32_t color, std::uint32_t divisor) {
  if (divisor == 0) divisor = 255;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint64_t product = std::uint64_t{(color >> shift) & 0xFFu} * ((texel >> shift) & 0xFFu);
    out |= static_cast<std::uint32_t>(std::min<std::uint64_t>(255, product / divisor)) << shift;
  }
  return out;
}

void raster_setup(const RasterTargets& targets, const TriangleSetup& s, std::int32_t first_row, std::int32_t end_row) {
  const SetupVertex& p0 = s.p[0];
  const SetupVertex& p1 = s.p[1];
  const SetupVertex& p2 = s.p[2];
  const float a = s.area;
  const bool inc0 = raster_inclusive(p1, p2), inc1 = raster_inclusive(p2, p0), inc2 = raster_inclusive(p0, p1);
  const float dx21 = p2.x - p1.x, dy21 = p2.y - p1.y;
  const float dx02 = p0.x - p2.x, dy02 = p0.y - p2.y;
  const float dx10 = p1.x - p0.x, dy10 = p1.y - p0.y;
  const float dz10 = p1.inv_z - p0.inv_z, dz20 = p2.inv_z - p0.inv_z;
  const float material_alpha = static_cast<float>(s.color >> 24) / 255.0f;
  const std::uint32_t fog_color = s.fog_color_set ? s.fog_color : targets.fog_color;
  const std::uint64_t gs_alpha = s.blend == 3 ? s.gs_alpha : 0x44;
  const bool filtered = s.texture && s.filtered;
  FilterFootprint footprint;

  const std::int32_t y_first = std::max(s.min_y, first_row), y_last = std::min(s.max_y, end_row - 1);
  for (std::int32_t y = y_first; y <= y_last; ++y) {
    const float sample_y = static_cast<float>(y) + 0.5f;
    std::int32_t x_first = 0, x_last = -1;
    if (!raster_row_span(s, sample_y, x_first, x_last)) continue;
    const float r0 = (sample_y - p1.y) * dx21, r1 = (sample_y - p2.y) * dx02, r2 = (sample_y - p0.y) * dx10;
    const std::size_t row = std::size_t(y) * std::size_t(targets.stride);
    for (std::int32_t x = x_first; x <= x_last; ++x) {
      const float sample_x = static_cast<float>(x) + 0.5f;
      const float w0 = (r0 - (sample_x - p1.x) * dy21) / a;
      const float w1 = (r1 - (sample_x - p2.x) * dy02) / a;
      const float w2 = (r2 - (sample_x - p0.x) * dy10) / a;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      if ((w0 == 0.0f && !inc0) || (w1 == 0.0f && !inc1) || (w2 == 0.0f && !inc2)) continue;

      const std::size_t at = row + std::size_t(x);
      const float z = p0.inv_z + w1 * dz10 + w2 * dz20;
      if (targets.depth[at] > z) continue;
      float m = material_alpha;
      if (s.vertex_alpha) m = m * raster_clamp(w0 * s.alpha[0] + w1 * s.alpha[1] + w2 * s.alpha[2], 0.0f, 1.0f);
      if (!(m > 0.0f)) continue;
      std::uint32_t c = s.gouraud ? raster_gouraud(s, w0, w1, w2, s.color) : s.color;

      float t = 1.0f;
      if (s.texture) {
        const float rz = 1.0f / z;
        const float u = (w0 * p0.u_over_z + w1 * p1.u_over_z + w2 * p2.u_over_z) * rz;
        const float v = (w0 * p0.v_over_z + w1 * p1.v_over_z + w2 * p2.v_over_z) * rz;
        if (filtered) {
          std::uint32_t texel = 0;
          if (!sample_filtered(s, *s.texture, u, v, z, y, x, footprint, texel, t)) continue;
          c = modulate(texel, c, s.modulate_divisor);
        } else {
          const std::uint32_t texel = raster_point_texel(s, u, v);
          if ((texel >> 24) == 0) continue;
          c = modulate(texel, c, s.modulate_divisor);
          if (s.blend != 0) t = static_cast<float>(texel >> 24) / 255.0f;
        }
      }
      if (s.fogged) {
        const std::uint32_t f = raster_byte(w0 * s.fog[0] + w1 * s.fog[1] + w2 * s.fog[2]);
        c = raster_fog(c, fog_color, f);
      }

      std::uint32_t& destination = targets.color[at];
      const float k = t * m;
      if (s.blend == 1) {
        destination = raster_add(destination, c, k);
        continue;
      }
      if (s.blend == 2 || s.blend == 3) {
        destination = blend_gs(gs_alpha, c, destination, k);
        if (s.depth_write && (s.general_water ? k > 0.0f : k >= 0.5f)) targets.depth[at] = z;
        continue;
      }
      if (s.depth_only) {
        if (t >= 0.5f) targets.depth[at] = z;
        continue;
      }
      if (t < 0.999f) {
        const std::uint32_t mixed = raster_mix(destination, c, t);
        if (t < 0.5f) {
          destination = mixed;
          continue;
        }
        c = mixed;
      }
      if (s.depth_write) {
        targets.depth[at] = z;
        if (targets.transported)
          targets.transported[at] =
              w0 * p0.transported_depth + w1 * p1.transported_depth + w2 * p2.transported_depth;
      }
      if (targets.wireframe && std::min({w0, w1, w2}) > 0.025f) c = targets.clear_color;
      destination = c;
    }
  }
}

}  // namespace orvek
