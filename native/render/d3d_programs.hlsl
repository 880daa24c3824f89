// The Direct3D raster programs: the GPU raster's pixel rules in HLSL, shared
// by the Direct3D 11 and 12 backends and compiled at run time with IEEE
// strictness (every division correctly rounded, nothing fused or reordered).
// Seven entry points:
//   vs_raster, ps_raster   the frame's setups, six vertices per setup box
//   vs_mask, ps_mask       the shadow triangles of a pass into the mask array
//   vs_full, ps_shadow     one full-target triangle per shadow composite
//   cs_resolve             the render targets down to the output buffers
// The read-modify-write targets are rasterizer ordered views, so a pixel
// sees everything earlier triangles of the frame left there, in list order.
// A compiler without them (a checking tool) defines ORVEK_PLAIN_VIEWS to
// take the unordered kind of the same texture.

#ifdef ORVEK_PLAIN_VIEWS
#define ORDERED_TEXTURE2D RWTexture2D
#define ORDERED_TEXTURE2D_ARRAY RWTexture2DArray
#else
#define ORDERED_TEXTURE2D RasterizerOrderedTexture2D
#define ORDERED_TEXTURE2D_ARRAY RasterizerOrderedTexture2DArray
#endif

struct Setup {
  float4 p0, p1, p2;  // x, y, 1/z, transported depth of each corner
  float4 uv0;         // u/z0, v/z0, u/z1, v/z1
  float4 uv1;         // u/z2, v/z2, area, d(1/z)/dx
  float4 grad;        // du/dx, du/dy, dv/dx, dv/dy of u/z and v/z
  float4 l0, l1, l2;  // light r, g, b and alpha of each corner
  float4 fog;         // fog factors of the corners, d(1/z)/dy
  uint4 info;         // colour, flags, fog colour, divisor | max alpha << 16
  uint4 blend;        // ALPHA low word, ALPHA high word, blend kind, 0
  int4 box;           // min_x, min_y, max_x, max_y
};

struct ShadowTri {
  float4 v01;   // x0, y0, x1, y1 in 640 x 480 space
  float4 v2a;   // x2, y2, area, 0
  uint4 depth;  // d0, d1, d2, layer * 2 + subtract
  int4 box;     // min_x, min_y, max_x, max_y
};

StructuredBuffer<Setup> Setups : register(t0);
StructuredBuffer<ShadowTri> Tris : register(t1);
Texture2D<float4> Tex : register(t2);
Texture2D<uint> TexPoint : register(t3);
SamplerState Samp : register(s0);

ORDERED_TEXTURE2D<uint> Color : register(u0);
ORDERED_TEXTURE2D<float> DepthBuf : register(u1);
ORDERED_TEXTURE2D<float> Transported : register(u2);
ORDERED_TEXTURE2D_ARRAY<uint> Mask : register(u3);

cbuffer FrameCB : register(b0) {
  float gW, gH;         // render size
  uint gFogPixel;
  uint gWireframe;      // always 0
  uint gBackground;
  uint gMaskW, gMaskH;  // render size again, for the mask's receiver lookup
  uint gMaskScale;
};

cbuffer CompositeCB : register(b1) {
  float cW, cH;                  // render size
  float crx0, cry0, crx1, cry1;  // the receiver's rectangle in 640 x 480 space
  uint cFog, cLayer, cScale, cSoft;
  float cReach, cPad;
};

cbuffer ResolveCB : register(b2) {
  uint4 rSize;  // W, H, S, 0
};

cbuffer DrawCB : register(b3) {
  uint dFirst;  // the draw's first setup
  uint dPad0, dPad1, dPad2;
};

// ---- shared rules -------------------------------------------------------------

uint ch(uint c, int shift) { return (c >> uint(shift)) & 255u; }

// Twice the signed area of (p, q, c), in the rasteriser's operand order.
float edge(float2 p, float2 q, float2 c) {
  precise float e = (q.x - p.x) * (c.y - p.y) - (q.y - p.y) * (c.x - p.x);
  return e;
}

// An edge counts pixels exactly on it when it runs upwards, or horizontally
// to the right.
bool inclusive(float2 from, float2 to) { return to.y < from.y || (to.y == from.y && to.x > from.x); }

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
  precise float factor = a;
  if (sc == 1u) factor = float(d >> 24) / 255.0;
  else if (sc >= 2u) factor = float(hi & 255u) / 128.0;
  precise float ra = a * 255.0 + 0.5;
  uint result = uint(ra) << 24;
  [unroll] for (int shift = 0; shift <= 16; shift += 8) {
    float cs = float(ch(s, shift)), cd = float(ch(d, shift));
    float op_a = gs_operand(sa, cs, cd), op_b = gs_operand(sb, cs, cd), op_d = gs_operand(sd, cs, cd);
    precise float v = op_d + factor * (op_a - op_b) + 0.5;
    result |= to_byte(v) << uint(shift);
  }
  return result;
}

// The clip position of one of the six vertices covering a pixel box of a
// target of `size` pixels: corners 1, 2, 4 on the right, 2, 4, 5 at the
// bottom; image row 0 is the top row.
float4 corner_position(int4 box, uint corner, float2 size) {
  bool right = corner == 1u || corner == 2u || corner == 4u;
  bool bottom = corner == 2u || corner == 4u || corner == 5u;
  float x = float(right ? box.z + 1 : box.x);
  float y = float(bottom ? box.w + 1 : box.y);
  return float4(x / size.x * 2.0 - 1.0, 1.0 - y / size.y * 2.0, 0.0, 1.0);
}

// ---- raster --------------------------------------------------------------------

static const uint kGouraud = 1u, kVertexAlpha = 2u, kTextured = 4u, kFiltered = 8u, kPunch = 16u, kFogged = 32u;
static const uint kFogColorSet = 64u, kClampU = 128u, kClampV = 256u, kCutout = 512u, kUniformAlpha = 1024u;
static const uint kLinearOnly = 2048u, kGeneralWater = 16384u, kPremultiplied = 32768u, kDepthWrite = 65536u;
static const uint kDepthOnly = 131072u;

struct RasterVertex {
  float4 position : SV_Position;
  nointerpolation uint index : SETUP;
};

RasterVertex vs_raster(uint vertex : SV_VertexID) {
  RasterVertex o;
  o.index = dFirst + vertex / 6u;
  o.position = corner_position(Setups[o.index].box, vertex % 6u, float2(gW, gH));
  return o;
}

// A pixel of a setup before the pixel below is read.
struct Shaded {
  float inv_z;
  uint pixel;
  float coverage;
  float material;
  float transported;
  uint flags;
  uint4 blend;
};

uint light_channel(uint v, float l) {
  precise float c = float(v) * l + 0.5;
  return to_byte(c);
}

uint mix_pixel(uint below, uint pixel, float t) {
  uint out_color = 0xFF000000u;
  [unroll] for (int shift = 0; shift <= 16; shift += 8) {
    precise float c = float(ch(below, shift)) * (1.0 - t) + float(ch(pixel, shift)) * t + 0.5;
    out_color |= to_byte(c) << uint(shift);
  }
  return out_color;
}

uint add_pixel(uint below, uint pixel, float k) {
  uint out_color = 0xFF000000u;
  [unroll] for (int shift = 0; shift <= 16; shift += 8) {
    precise float c = float(ch(pixel, shift)) * k + 0.5;
    out_color |= min(255u, ch(below, shift) + to_byte(c)) << uint(shift);
  }
  return out_color;
}

// False: the setup does not draw this pixel (coverage, alpha or texel).
bool raster_shade(Setup st, float2 centre, out Shaded s) {
  s.blend = st.blend;
  s.flags = st.info.y;
  s.inv_z = 0.0;
  s.pixel = 0u;
  s.coverage = 1.0;
  s.material = 0.0;
  s.transported = 0.0;
  float area = st.uv1.z;
  precise float a = edge(st.p1.xy, st.p2.xy, centre) / area;
  precise float b = edge(st.p2.xy, st.p0.xy, centre) / area;
  precise float c = edge(st.p0.xy, st.p1.xy, centre) / area;
  // A pixel of the box outside the triangle (or without alpha) is not drawn,
  // but it still samples a filtered texture: samplers choose the level for a
  // 2 x 2 quad of pixels at once, from the gradients of every pixel in it.
  bool drawn = !(a < 0.0 || b < 0.0 || c < 0.0);
  if (a == 0.0 && !inclusive(st.p1.xy, st.p2.xy)) drawn = false;
  if (b == 0.0 && !inclusive(st.p2.xy, st.p0.xy)) drawn = false;
  if (c == 0.0 && !inclusive(st.p0.xy, st.p1.xy)) drawn = false;
  precise float inv_z = st.p0.z + b * (st.p1.z - st.p0.z) + c * (st.p2.z - st.p0.z);
  s.inv_z = inv_z;

  precise float material = float(st.info.x >> 24) / 255.0;
  if ((s.flags & kVertexAlpha) != 0u) {
    precise float corner = a * st.l0.w + b * st.l1.w + c * st.l2.w;
    material = material * clamp(corner, 0.0, 1.0);
  }
  if (!(material > 0.0)) drawn = false;
  s.material = material;

  uint pixel = st.info.x;
  if ((s.flags & kGouraud) != 0u) {
    precise float lr = a * st.l0.x + b * st.l1.x + c * st.l2.x;
    precise float lg = a * st.l0.y + b * st.l1.y + c * st.l2.y;
    precise float lb = a * st.l0.z + b * st.l1.z + c * st.l2.z;
    pixel = (pixel & 0xFF000000u) | light_channel(ch(pixel, 16), lr) << 16 | light_channel(ch(pixel, 8), lg) << 8 |
            light_channel(ch(pixel, 0), lb);
  }

  uint divisor = st.info.w & 0xFFFFu;
  uint kind = s.blend.z;
  precise float coverage = 1.0;
  if ((s.flags & kTextured) != 0u) {
    precise float r = 1.0 / inv_z;
    precise float u = (a * st.uv0.x + b * st.uv0.z + c * st.uv1.x) * r;
    precise float v = (a * st.uv0.y + b * st.uv0.w + c * st.uv1.y) * r;
    if ((s.flags & kFiltered) == 0u) {
      if (!drawn) return false;
      u = (s.flags & kClampU) != 0u ? clamp(u, 0.0, 1.0) : u - floor(u);
      v = (s.flags & kClampV) != 0u ? clamp(v, 0.0, 1.0) : v - floor(v);
      uint tw, th;
      TexPoint.GetDimensions(tw, th);
      float w = float(tw), h = float(th);
      precise float tu = u * w;
      precise float tv = v * h;
      int column = int(min(w - 1.0, trunc(tu)));
      int row = int(min(h - 1.0, trunc(tv)));
      uint texel = TexPoint.Load(int3(column, row, 0));
      if ((texel >> 24) == 0u) return false;
      pixel = modulate(texel, pixel, divisor);
      if (kind != 0u) coverage = float(texel >> 24) / 255.0;
    } else {
      precise float2 gx = float2((st.grad.x - u * st.uv1.w) * r, (st.grad.z - v * st.uv1.w) * r);
      precise float2 gy = float2((st.grad.y - u * st.fog.w) * r, (st.grad.w - v * st.fog.w) * r);
      if ((s.flags & kClampU) == 0u) u = u - floor(u);
      if ((s.flags & kClampV) == 0u) v = v - floor(v);
      float4 t = (s.flags & kLinearOnly) != 0u ? Tex.SampleLevel(Samp, float2(u, v), 0.0)
                                               : Tex.SampleGrad(Samp, float2(u, v), gx, gy);
      if (!drawn || !(t.a > 0.0)) return false;
      float max_alpha = float(st.info.w >> 16);
      if (kind != 0u) {
        coverage = min(1.0, (s.flags & kUniformAlpha) != 0u ? max_alpha / 255.0 : t.a);
      } else if ((s.flags & kCutout) != 0u && (s.flags & kPunch) == 0u) {
        precise float scaled = t.a * 255.0;
        coverage = min(1.0, scaled / max_alpha);
        if (coverage < 1.0 / 32.0) return false;
      }
      precise float3 rgb = t.rgb;
      if ((s.flags & kPremultiplied) != 0u) rgb = float3(t.r / t.a, t.g / t.a, t.b / t.a);
      precise float3 bytes = rgb * 255.0 + 0.5;
      uint texel = 0xFF000000u | to_byte(bytes.r) << 16 | to_byte(bytes.g) << 8 | to_byte(bytes.b);
      pixel = modulate(texel, pixel, divisor);
    }
  } else if (!drawn) {
    return false;
  }
  s.coverage = coverage;

  if ((s.flags & kFogged) != 0u) {
    precise float f = a * st.fog.x + b * st.fog.y + c * st.fog.z;
    uint factor = to_byte(f);
    uint fog_color = (s.flags & kFogColorSet) != 0u ? st.info.z : gFogPixel;
    uint fogged = pixel & 0xFF000000u;
    [unroll] for (int shift = 0; shift <= 16; shift += 8)
      fogged |= ((ch(pixel, shift) * factor + ch(fog_color, shift) * (255u - factor)) >> 8) << uint(shift);
    pixel = fogged;
  }
  s.pixel = pixel;
  precise float transported = a * st.p0.w + b * st.p1.w + c * st.p2.w;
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

void ps_raster(RasterVertex input) {
  Shaded s;
  bool alive = raster_shade(Setups[input.index], input.position.xy, s);
  int2 at = int2(input.position.xy);
  if (alive) {
    float depth = DepthBuf[at];
    if (!(depth > s.inv_z)) {
      uint color = Color[at];
      float transported = Transported[at];
      raster_combine(s, color, color, depth, transported);
      Color[at] = color;
      DepthBuf[at] = depth;
      Transported[at] = transported;
    }
  }
}

// ---- shadow mask ---------------------------------------------------------------

struct MaskVertex {
  float4 position : SV_Position;
  nointerpolation uint index : TRIANGLE;
};

MaskVertex vs_mask(uint vertex : SV_VertexID) {
  MaskVertex o;
  o.index = vertex / 6u;
  o.position = corner_position(Tris[o.index].box, vertex % 6u, float2(640.0, 480.0));
  return o;
}

// Whether the shadow triangle covers the mask cell whose centre is `cell`
// (in mask pixels) in front of the receiver.
bool mask_shade(ShadowTri t, float2 cell) {
  float m = float(gMaskScale);
  float2 centre = gMaskScale == 1u ? cell : cell / m;
  float2 p0 = t.v01.xy, p1 = t.v01.zw, p2 = t.v2a.xy;
  float a = edge(p1, p2, centre), b = edge(p2, p0, centre), c = edge(p0, p1, centre);
  if (a < 0.0 || b < 0.0 || c < 0.0) return false;
  if (a == 0.0 && !inclusive(p1, p2)) return false;
  if (b == 0.0 && !inclusive(p2, p0)) return false;
  if (c == 0.0 && !inclusive(p0, p1)) return false;
  precise float depth = (a * float(t.depth.x) + b * float(t.depth.y) + c * float(t.depth.z)) / t.v2a.z;
  int w = int(gMaskW), h = int(gMaskH);
  precise float rx = centre.x * float(w) / 640.0;
  precise float ry = centre.y * float(h) / 480.0;
  int sx = min(w - 1, int(trunc(rx)));
  int sy = min(h - 1, int(trunc(ry)));
  if (uint(trunc(depth)) < uint(trunc(Transported[int2(sx, sy)]))) return false;
  return true;
}

void ps_mask(MaskVertex input) {
  ShadowTri t = Tris[input.index];
  bool hit = mask_shade(t, input.position.xy);
  uint3 at = uint3(uint2(input.position.xy), t.depth.w >> 1);
  if (hit) {
    int v = int(Mask[at]) + ((t.depth.w & 1u) != 0u ? -32 : 32);
    Mask[at] = uint(clamp(v, 0, 255)) & 0xF8u;
  }
}

// ---- shadow composite ----------------------------------------------------------

float4 vs_full(uint vertex : SV_VertexID) : SV_Position {
  float2 p = float2(float((vertex << 1) & 2u), float(vertex & 2u));
  return float4(p * 2.0 - 1.0, 0.0, 1.0);
}

static const int kSoftWeights[4] = {64, 51, 26, 9};

// The mask cell under render pixel `at` of the work's layer, 0 when the
// pixel lies outside the receiver's rectangle (widened by the reach).
uint composite_value(int2 at) {
  int m = int(cScale);
  int mw = 640 * m, mh = 480 * m;
  precise float fy = (float(at.y) + 0.5) * float(mh) / cH;
  precise float fx = (float(at.x) + 0.5) * float(mw) / cW;
  int my = min(mh - 1, int(trunc(fy)));
  int mx = min(mw - 1, int(trunc(fx)));
  precise float cy = m == 1 ? float(my) + 0.5 : (float(my) + 0.5) / float(m);
  precise float cx = m == 1 ? float(mx) + 0.5 : (float(mx) + 0.5) / float(m);
  precise float y0 = cry0 - cReach, y1 = cry1 + cReach, x0 = crx0 - cReach, x1 = crx1 + cReach;
  if (cy < y0 || cy >= y1 || cx < x0 || cx >= x1) return 0u;
  int2 cell = int2(mx, my);
  if (cSoft == 0u) return Mask[uint3(cell, cLayer)];
  // Soft edges: the weighted mean of the cells around at similar depth.
  float centre = Transported[cell];
  if (!(centre > 0.0)) return Mask[uint3(cell, cLayer)];
  int spacing = max(1, (2 * m) / 3);
  precise float tolerance = centre * 0.125 + 1.0;
  int sum = 0, total = 0;
  for (int j = -3; j <= 3; ++j) {
    for (int i = -3; i <= 3; ++i) {
      int2 p = cell + int2(i * spacing, j * spacing);
      if (p.x < 0 || p.y < 0 || p.x >= mw || p.y >= mh) continue;
      float t = Transported[p];
      precise float gap = abs(t - centre);
      if (!(t > 0.0) || gap > tolerance) continue;
      int w = kSoftWeights[abs(i)] * kSoftWeights[abs(j)];
      sum += w * int(Mask[uint3(p, cLayer)]);
      total += w;
    }
  }
  return uint((sum + total / 2) / total);
}

void ps_shadow(float4 position : SV_Position) {
  int2 at = int2(position.xy);
  uint value = composite_value(at);
  if (value == 0u) return;
  uint reduction = value * ((cFog * 3u) / 16u) / 128u;
  uint color = Color[at];
  uint out_color = color & 0xFF000000u;
  [unroll] for (int shift = 0; shift <= 16; shift += 8) {
    uint c = ch(color, shift);
    out_color |= (c > reduction ? c - reduction : 0u) << uint(shift);
  }
  Color[at] = out_color;
}

// ---- resolve -------------------------------------------------------------------

RWTexture2D<uint> ColorRW : register(u0);
RWTexture2D<float> DepthRW : register(u1);
RWBuffer<uint> OutColor : register(u4);
RWBuffer<float> OutDepth : register(u5);

[numthreads(16, 16, 1)]
void cs_resolve(uint3 id : SV_DispatchThreadID) {
  uint w = rSize.x, h = rSize.y, s = rSize.z;
  if (id.x >= w || id.y >= h) return;
  uint at = id.y * w + id.x;
  if (s == 1u) {
    OutColor[at] = ColorRW[id.xy];
    OutDepth[at] = DepthRW[id.xy];
    return;
  }
  uint r = 0u, g = 0u, b = 0u;
  float depth = 0.0;
  for (uint j = 0u; j < s; ++j) {
    for (uint i = 0u; i < s; ++i) {
      uint2 q = id.xy * s + uint2(i, j);
      uint c = ColorRW[q];
      r += (c >> 16) & 255u;
      g += (c >> 8) & 255u;
      b += c & 255u;
      depth = max(depth, DepthRW[q]);
    }
  }
  uint n = s * s;
  OutColor[at] = 0xFF000000u | ((r + n / 2u) / n) << 16 | ((g + n / 2u) / n) << 8 | (b + n / 2u) / n;
  OutDepth[at] = depth;
}
