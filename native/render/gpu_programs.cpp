/*
 * Holds GLSL fragments that shade triangles in exact arithmetic, count shadow triangles into a
 * mask, darken the picture from that mask and place the corners of a box. The raster, mask and
 * composite fragments call helpers of kCommonRules, so a shader must put that text ahead of them;
 * kBoxCorner needs none of it. Accessors such as setup_vec, tri_vec, transported_at and mask_cell
 * are only called in these strings, so a shader has to declare them before the fragment that uses
 * them. A pixel goes from raster_shade to raster_combine, a mask cell from mask_shade through
 * mask_step to composite_value and composite_apply.
 */
#include "render/gpu_programs.h"

namespace orvek::gpu {

// The factor 4097 (2^12 + 1) splits a float into halves whose products are exact; without
// `precise` the compiler could reorder these sums and lose the error term. div_rn moves at most
// three ulps from the device's quotient, and a tie goes to the even bit pattern. Two triangles
// sharing an edge walk it in opposite directions, so `inclusive` gives a pixel on it to just one.
// to_byte truncates, hence the 0.5 its callers add when they want rounding. In blend_gs, selectors
// 2 and 3 read as zero; lo = 0x44 with s 200, d 100 and alpha 0.5 gives 100 + 0.5 * 100 + 0.5,
// stored as 150.
const char* const kCommonRules = R"GLSL(
// |x - c * y|, exactly for a c near x / y: c * y split into a rounded product
// and its error (Veltkamp and Dekker), so that no fused multiply-add is
// needed; some drivers compute fma() as a rounded product and a sum.
float div_remainder(float x, float y, float c) {
  precise float p = c * y;
  precise float sc = 4097.0 * c;
  precise float c_hi = sc - (sc - c);
  precise float c_lo = c - c_hi;
  precise float sy = 4097.0 * y;
  precise float y_hi = sy - (sy - y);
  precise float y_lo = y - y_hi;
  precise float e = ((c_hi * y_hi - p) + c_hi * y_lo + c_lo * y_hi) + c_lo * y_lo;
  precise float r = (x - p) - e;
  return abs(r);
}

// The correctly rounded quotient: the device's x / y may be off by an ulp or
// two; the remainder of each neighbour decides.
float div_rn(float x, float y) {
  precise float q = x / y;
  if (isinf(q) || isnan(q) || q == 0.0 || isinf(y)) return q;
  float best = q;
  float rest = div_remainder(x, y, q);
  for (int attempt = 0; attempt < 3; ++attempt) {
    float from = best;
    for (int k = -1; k <= 1; k += 2) {
      float c = intBitsToFloat(floatBitsToInt(from) + k);
      float r = div_remainder(x, y, c);
      if (r < rest || (r == rest && (floatBitsToInt(c) & 1) == 0)) {
        best = c;
        rest = r;
      }
    }
    if (best == from) break;
  }
  return best;
}

uint ch(uint c, int shift) { return (c >> uint(shift)) & 255u; }

// Twice the signed area of (p, q, c), in the rasteriser's operand order.
float edge(vec2 p, vec2 q, vec2 c) {
  precise float e = (q.x - p.x) * (c.y - p.y) - (q.y - p.y) * (c.x - p.x);
  return e;
}

// An edge counts pixels exactly on it when it runs upwards, or horizontally
// to the right.
bool inclusive(vec2 from, vec2 to) { return to.y < from.y || (to.y == from.y && to.x > from.x); }

uint to_byte(float v) {
  precise float c = clamp(v, 0.0, 255.0);
  return uint(c);
}

uint modulate(uint t, uint l, uint divisor) {
  uint d = divisor == 0u ? 255u : divisor;
  uint r = min(255u, (ch(t, 16) * ch(l, 16)) / d);
  uint g = min(255u, (ch(t, 8) * ch(l, 8)) / d);
  uint b = min(255u, (ch(t, 0) * ch(l, 0)) / d);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

float gs_operand(uint selector, float s, float d) { return selector == 0u ? s : (selector == 1u ? d : 0.0); }

// The console's (A - B) * C + D per channel.
uint blend_gs(uint lo, uint hi, uint s, uint d, float alpha) {
  float a = alpha > 0.0 ? (alpha < 1.0 ? alpha : 1.0) : 0.0;
  uint sa = lo & 3u, sb = (lo >> 2) & 3u, sc = (lo >> 4) & 3u, sd = (lo >> 6) & 3u;
  float factor = a;
  if (sc == 1u) factor = div_rn(float(d >> 24), 255.0);
  else if (sc >= 2u) factor = div_rn(float(hi & 255u), 128.0);
  precise float ra = a * 255.0 + 0.5;
  uint result = uint(ra) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    float cs = float(ch(s, shift)), cd = float(ch(d, shift));
    float op_a = gs_operand(sa, cs, cd), op_b = gs_operand(sb, cs, cd), op_d = gs_operand(sd, cs, cd);
    precise float v = op_d + factor * (op_a - op_b) + 0.5;
    result |= to_byte(v) << uint(shift);
  }
  return result;
}
)GLSL";

// raster_shade interpolates u and v scaled by 1/z and multiplies by r to undo that; gx and gy must
// be taken before u and v wrap, as they need the unwrapped values. The filtered path returns for
// an undrawn pixel only after sampling, while texelFetch needs no gradients and may be skipped.
// raster_combine does no depth test itself. In its opaque path, coverage under 0.5 mixes colour
// but leaves depth alone: a cutout with t.a 0.25 and max_alpha 128 has 63.75 / 128 = 0.498, so
// what lies behind can still be drawn later. Additive pixels (kind 1) never write depth.
const char* const kRasterRules = R"GLSL(
const uint kGouraud = 1u, kVertexAlpha = 2u, kTextured = 4u, kFiltered = 8u, kPunch = 16u, kFogged = 32u;
const uint kFogColorSet = 64u, kClampU = 128u, kClampV = 256u, kCutout = 512u, kUniformAlpha = 1024u;
const uint kLinearOnly = 2048u, kGeneralWater = 16384u, kPremultiplied = 32768u, kDepthWrite = 65536u;
const uint kDepthOnly = 131072u;

vec4 setup_float(int i, int k) { return uintBitsToFloat(setup_vec(i, k)); }

// A pixel of a setup before the pixel below is read.
struct Shaded {
  float inv_z;
  uint pixel;
  float coverage;
  float material;
  float transported;
  uint flags;
  uvec4 blend;
};

uint light_channel(uint v, float l) {
  precise float c = float(v) * l + 0.5;
  return to_byte(c);
}

uint mix_pixel(uint below, uint pixel, float t) {
  uint out_color = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    precise float c = float(ch(below, shift)) * (1.0 - t) + float(ch(pixel, shift)) * t + 0.5;
    out_color |= to_byte(c) << uint(shift);
  }
  return out_color;
}

uint add_pixel(uint below, uint pixel, float k) {
  uint out_color = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    precise float c = float(ch(pixel, shift)) * k + 0.5;
    out_color |= min(255u, ch(below, shift) + to_byte(c)) << uint(shift);
  }
  return out_color;
}

// False: the setup does not draw this pixel (coverage, alpha or texel).
bool raster_shade(int i, vec2 centre, out Shaded s) {
  vec4 p0 = setup_float(i, 0), p1 = setup_float(i, 1), p2 = setup_float(i, 2);
  vec4 uv0 = setup_float(i, 3), uv1 = setup_float(i, 4), grad = setup_float(i, 5);
  vec4 l0 = setup_float(i, 6), l1 = setup_float(i, 7), l2 = setup_float(i, 8), fog = setup_float(i, 9);
  uvec4 info = setup_vec(i, 10);
  s.blend = setup_vec(i, 11);
  s.flags = info.y;
  s.inv_z = 0.0;
  s.pixel = 0u;
  s.coverage = 1.0;
  s.material = 0.0;
  s.transported = 0.0;
  float area = uv1.z;
  float a = div_rn(edge(p1.xy, p2.xy, centre), area);
  float b = div_rn(edge(p2.xy, p0.xy, centre), area);
  float c = div_rn(edge(p0.xy, p1.xy, centre), area);
  // A pixel of the box outside the triangle (or without alpha) is not drawn,
  // but it still samples a filtered texture: samplers choose the level for a
  // 2 x 2 quad of pixels at once, from the gradients of every pixel in it.
  bool drawn = !(a < 0.0 || b < 0.0 || c < 0.0);
  if (a == 0.0 && !inclusive(p1.xy, p2.xy)) drawn = false;
  if (b == 0.0 && !inclusive(p2.xy, p0.xy)) drawn = false;
  if (c == 0.0 && !inclusive(p0.xy, p1.xy)) drawn = false;
  precise float dz1 = p1.z - p0.z;
  precise float dz2 = p2.z - p0.z;
  precise float bz = b * dz1;
  precise float cz = c * dz2;
  precise float z01 = p0.z + bz;
  precise float inv_z = z01 + cz;
  s.inv_z = inv_z;

  precise float material = div_rn(float(info.x >> 24), 255.0);
  if ((s.flags & kVertexAlpha) != 0u) {
    precise float corner = a * l0.w + b * l1.w + c * l2.w;
    material = material * clamp(corner, 0.0, 1.0);
  }
  if (!(material > 0.0)) drawn = false;
  s.material = material;

  uint pixel = info.x;
  if ((s.flags & kGouraud) != 0u) {
    precise float lr = a * l0.x + b * l1.x + c * l2.x;
    precise float lg = a * l0.y + b * l1.y + c * l2.y;
    precise float lb = a * l0.z + b * l1.z + c * l2.z;
    pixel = (pixel & 0xFF000000u) | light_channel(ch(pixel, 16), lr) << 16 | light_channel(ch(pixel, 8), lg) << 8 |
            light_channel(ch(pixel, 0), lb);
  }

  uint divisor = info.w & 0xFFFFu;
  uint kind = s.blend.z;
  float coverage = 1.0;
  if ((s.flags & kTextured) != 0u) {
    float r = div_rn(1.0, inv_z);
    precise float u = (a * uv0.x + b * uv0.z + c * uv1.x) * r;
    precise float v = (a * uv0.y + b * uv0.w + c * uv1.y) * r;
    if ((s.flags & kFiltered) == 0u) {
      if (!drawn) return false;
      u = (s.flags & kClampU) != 0u ? clamp(u, 0.0, 1.0) : u - floor(u);
      v = (s.flags & kClampV) != 0u ? clamp(v, 0.0, 1.0) : v - floor(v);
      ivec2 size = textureSize(u_point, 0);
      float w = float(size.x), h = float(size.y);
      precise float tu = u * w;
      precise float tv = v * h;
      int column = int(min(w - 1.0, trunc(tu)));
      int row = int(min(h - 1.0, trunc(tv)));
      uint texel = texelFetch(u_point, ivec2(column, row), 0).r;
      if ((texel >> 24) == 0u) return false;
      pixel = modulate(texel, pixel, divisor);
      if (kind != 0u) coverage = div_rn(float(texel >> 24), 255.0);
    } else {
      precise vec2 gx = vec2((grad.x - u * uv1.w) * r, (grad.z - v * uv1.w) * r);
      precise vec2 gy = vec2((grad.y - u * fog.w) * r, (grad.w - v * fog.w) * r);
      if ((s.flags & kClampU) == 0u) u = u - floor(u);
      if ((s.flags & kClampV) == 0u) v = v - floor(v);
      vec4 t = (s.flags & kLinearOnly) != 0u ? textureLod(u_tex, vec2(u, v), 0.0)
                                             : textureGrad(u_tex, vec2(u, v), gx, gy);
      if (!drawn || !(t.a > 0.0)) return false;
      float max_alpha = float(info.w >> 16);
      if (kind != 0u) {
        coverage = min(1.0, (s.flags & kUniformAlpha) != 0u ? div_rn(max_alpha, 255.0) : t.a);
      } else if ((s.flags & kCutout) != 0u && (s.flags & kPunch) == 0u) {
        precise float scaled = t.a * 255.0;
        coverage = min(1.0, div_rn(scaled, max_alpha));
        if (coverage < div_rn(1.0, 32.0)) return false;
      }
      vec3 rgb = t.rgb;
      if ((s.flags & kPremultiplied) != 0u) rgb = vec3(div_rn(t.r, t.a), div_rn(t.g, t.a), div_rn(t.b, t.a));
      precise vec3 bytes = rgb * 255.0 + 0.5;
      uint texel = 0xFF000000u | to_byte(bytes.r) << 16 | to_byte(bytes.g) << 8 | to_byte(bytes.b);
      pixel = modulate(texel, pixel, divisor);
    }
  } else if (!drawn) {
    return false;
  }
  s.coverage = coverage;

  if ((s.flags & kFogged) != 0u) {
    precise float f = a * fog.x + b * fog.y + c * fog.z;
    uint factor = to_byte(f);
    uint fog_color = (s.flags & kFogColorSet) != 0u ? info.z : frame_fog_pixel();
    uint fogged = pixel & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
      fogged |= ((ch(pixel, shift) * factor + ch(fog_color, shift) * (255u - factor)) >> 8) << uint(shift);
    pixel = fogged;
  }
  s.pixel = pixel;
  precise float transported = a * p0.w + b * p1.w + c * p2.w;
  s.transported = transported;
  return true;
}

// What a shaded pixel that passed the depth test does to the pixel below.
void raster_combine(Shaded s, uint below, inout uint color, inout float depth, inout float transported) {
  uint kind = s.blend.z;
  if (kind == 1u) {
    precise float k = s.coverage * s.material;
    color = add_pixel(below, s.pixel, k);
    return;
  }
  if (kind == 2u) {
    precise float k = s.coverage * s.material;
    color = blend_gs(s.blend.x, s.blend.y, s.pixel, below, k);
    bool write = (s.flags & kGeneralWater) != 0u ? k > 0.0 : k >= 0.5;
    if ((s.flags & kDepthWrite) != 0u && write) depth = s.inv_z;
    return;
  }
  if ((s.flags & kDepthOnly) != 0u) {
    if (s.coverage >= 0.5) depth = s.inv_z;
    return;
  }
  uint pixel = s.pixel;
  if (s.coverage < 0.999) {
    pixel = mix_pixel(below, pixel, s.coverage);
    if (s.coverage < 0.5) {
      color = pixel;
      return;
    }
  }
  if ((s.flags & kDepthWrite) != 0u) {
    depth = s.inv_z;
    transported = s.transported;
  }
  color = pixel;
}
)GLSL";

const char* const kMaskRules = R"GLSL(
// Whether the shadow triangle covers the mask cell at `cell` (its centre in
// mask pixels) in front of the receiver; `tag` is its depth.w.
bool mask_shade(int i, vec2 cell, out uint tag) {
  vec4 v01 = uintBitsToFloat(tri_vec(i, 0)), v2a = uintBitsToFloat(tri_vec(i, 1));
  uvec4 d = tri_vec(i, 2);
  tag = d.w;
  float m = float(mask_scale());
  vec2 centre = vec2(div_rn(cell.x, m), div_rn(cell.y, m));
  vec2 p0 = v01.xy, p1 = v01.zw, p2 = v2a.xy;
  float a = edge(p1, p2, centre), b = edge(p2, p0, centre), c = edge(p0, p1, centre);
  if (a < 0.0 || b < 0.0 || c < 0.0) return false;
  if (a == 0.0 && !inclusive(p1, p2)) return false;
  if (b == 0.0 && !inclusive(p2, p0)) return false;
  if (c == 0.0 && !inclusive(p0, p1)) return false;
  precise float sum = a * float(d.x) + b * float(d.y) + c * float(d.z);
  float depth = div_rn(sum, v2a.z);
  ivec2 size = render_size();
  precise float rx = centre.x * float(size.x);
  precise float ry = centre.y * float(size.y);
  int sx = min(size.x - 1, int(trunc(div_rn(rx, 640.0))));
  int sy = min(size.y - 1, int(trunc(div_rn(ry, 480.0))));
  if (uint(trunc(depth)) < uint(trunc(transported_at(ivec2(sx, sy))))) return false;
  return true;
}

// A cell after one more shadow triangle (subtract: the tag's low bit).
uint mask_step(uint cell, uint tag) {
  int v = int(cell) + ((tag & 1u) != 0u ? -32 : 32);
  return uint(clamp(v, 0, 255)) & 0xF8u;
}
)GLSL";

// composite_value sets `cell` even when it returns 0, and its rectangle excludes the right and
// bottom limits. transported_at takes a mask cell here but a render pixel in mask_shade, so the
// two fragments need different accessors whenever those sizes differ. The soft path averages 7 x 7
// cells, spaced 1 apart at scale 1 and 2 apart at scale 3. Cells off the mask or too far in depth
// (beyond 101 for a centre of 800) also leave `total`, so borders do not fade; the centre always
// qualifies, which keeps `total` above zero. In composite_apply, value 128 with fog 160 takes 30
// from each channel, stopping at 0 because unsigned subtraction would wrap.
const char* const kCompositeRules = R"GLSL(
// The mask cell under render pixel `at` of the work's layer, 0 when the
// pixel lies outside the receiver's rectangle (widened by `reach`).
uint composite_value(ivec2 at, int layer, vec4 rect, bool soft, float reach, out ivec2 cell) {
  ivec2 size = render_size();
  int m = mask_scale();
  int mw = 640 * m, mh = 480 * m;
  precise float fy = (float(at.y) + 0.5) * float(mh);
  precise float fx = (float(at.x) + 0.5) * float(mw);
  int my = min(mh - 1, int(trunc(div_rn(fy, float(size.y)))));
  int mx = min(mw - 1, int(trunc(div_rn(fx, float(size.x)))));
  cell = ivec2(mx, my);
  precise float cy = m == 1 ? float(my) + 0.5 : div_rn(float(my) + 0.5, float(m));
  precise float cx = m == 1 ? float(mx) + 0.5 : div_rn(float(mx) + 0.5, float(m));
  precise float y0 = rect.y - reach, y1 = rect.w + reach, x0 = rect.x - reach, x1 = rect.z + reach;
  if (cy < y0 || cy >= y1 || cx < x0 || cx >= x1) return 0u;
  if (!soft) return mask_cell(cell, layer);
  // Soft edges: the weighted mean of the cells around at similar depth.
  float centre = transported_at(cell);
  if (!(centre > 0.0)) return mask_cell(cell, layer);
  int spacing = max(1, (2 * m) / 3);
  int weights[4] = int[4](64, 51, 26, 9);
  precise float tolerance = centre * 0.125 + 1.0;
  int sum = 0, total = 0;
  for (int j = -3; j <= 3; ++j) {
    for (int i = -3; i <= 3; ++i) {
      ivec2 p = cell + ivec2(i * spacing, j * spacing);
      if (p.x < 0 || p.y < 0 || p.x >= mw || p.y >= mh) continue;
      float t = transported_at(p);
      precise float gap = abs(t - centre);
      if (!(t > 0.0) || gap > tolerance) continue;
      int w = weights[abs(i)] * weights[abs(j)];
      sum += w * int(mask_cell(p, layer));
      total += w;
    }
  }
  return uint((sum + total / 2) / total);
}

uint composite_apply(uint color, uint value, uint fog) {
  uint reduction = value * ((fog * 3u) / 16u) / 128u;
  uint out_color = color & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint c = ch(color, shift);
    out_color |= (c > reduction ? c - reduction : 0u) << uint(shift);
  }
  return out_color;
}
)GLSL";

// Six vertices per record cover its box: corners 1, 2, 4 on the right,
// 2, 4, 5 at the bottom. Image row y is framebuffer row y.
const char* const kBoxCorner = R"GLSL(
vec4 corner_position(ivec4 box, int corner, vec2 size) {
  bool right = corner == 1 || corner == 2 || corner == 4;
  bool bottom = corner == 2 || corner == 4 || corner == 5;
  float x = float(right ? box.z + 1 : box.x);
  float y = float(bottom ? box.w + 1 : box.y);
  return vec4(x / size.x * 2.0 - 1.0, y / size.y * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

}  // namespace orvek::gpu
