// The presentation stage's compute programs: the motion pass that feeds the
// temporal upscaler, the bloom chain, the present pass, and FSR 1 (EASU and
// RCAS). Every entry runs in 8x8 groups and returns for threads outside its
// target.
//
// Two root signatures share this text. The general one binds MotionCB,
// PresentCB and BlurCB at b0..b2, the five views t0..t4, the five
// unordered views u0..u4 and the samplers s0, s1. The FSR 1 one binds Fsr1CB
// at b0, one source at t0 and one target at u0: its registers overlap the
// general ones, and each entry uses only the declarations of its own
// signature.
//
// Matrices are row-vector matrices (a point is a row vector multiplied from
// the left, translation in the fourth row), stored row by row.

cbuffer MotionCB : register(b0) {
  row_major float4x4 cur_inv;    // current view space -> world
  row_major float4x4 prev_view;  // world -> previous view space
  float2 focal_cur;
  float2 focal_prev;
  float2 center;
  float depth_a;
  float depth_b;
  uint has_scene;
  uint has_prev;
  uint W;
  uint H;
};

cbuffer PresentCB : register(b1) {
  float2 src_size;
  float2 fit_origin;
  float2 fit_size;
  uint2 dst_size;
  uint mode;         // 0 plain, 1 CRT light, 2 CRT full
  uint nearest;
  uint game_lines;
  uint phosphor;
  float sharpness;
  float bloom;
  float mask_strength;
  float sigma_dark;
  float sigma_bright;
  float pad0;
  float pad1;
  float pad2;
};

cbuffer BlurCB : register(b2) {
  float2 dir;
  float2 blur_pad;
};

Texture2D<float> DepthIn : register(t0);
Texture2D<float4> PixelsIn : register(t1);
Texture2D<float4> SceneIn : register(t2);
Texture2D<float4> Src : register(t3);
Texture2D<float4> BloomTex : register(t4);
RWTexture2D<float2> MotionOut : register(u0);
RWTexture2D<float> DepthOut : register(u1);
RWTexture2D<float> ReactiveOut : register(u2);
RWTexture2D<float4> Dst : register(u3);
RWTexture2D<float4> BloomDst : register(u4);
SamplerState Lin : register(s0);
SamplerState Pt : register(s1);

// ---------------------------------------------------------------------------
// Motion vectors, depth and the reactive mask of the 640x480 image.

[numthreads(8, 8, 1)]
void motion_cs(uint3 id : SV_DispatchThreadID) {
  if (id.x >= W || id.y >= H) return;
  int3 at = int3(id.xy, 0);
  float invz = DepthIn.Load(at);
  bool two_d = has_scene == 0 || any(PixelsIn.Load(at) != SceneIn.Load(at));
  float2 motion = float2(0.0, 0.0);
  float depth = 0.0;
  float reactive = 0.0;
  if (two_d) {
    depth = 1.0;
    reactive = 1.0;
  } else if (invz > 0.0) {
    depth = clamp(depth_a * invz - depth_b, 0.0, 1.0);
    if (has_prev != 0) {
      float z = 1.0 / invz;
      float2 pc = float2(id.xy) + 0.5;
      float4 v = float4((pc.x - center.x) * z / focal_cur.x, (pc.y - center.y) * z / focal_cur.y, z, 1.0);
      float4 p = mul(mul(v, cur_inv), prev_view);
      if (p.z > 1e-6) motion = center + p.xy / p.z * focal_prev - pc;
    }
  }
  MotionOut[id.xy] = motion;
  DepthOut[id.xy] = depth;
  ReactiveOut[id.xy] = reactive;
}

// ---------------------------------------------------------------------------
// Bloom: the bright part of the source at a quarter size, then a separable
// blur.

float3 linear_light(float3 c) { return pow(max(c, 0.0), 2.2); }

[numthreads(8, 8, 1)]
void bloom_down_cs(uint3 id : SV_DispatchThreadID) {
  uint w, h;
  BloomDst.GetDimensions(w, h);
  if (id.x >= w || id.y >= h) return;
  float2 t = float2(1.0 / w, 1.0 / h);
  float2 uv = (float2(id.xy) + 0.5) * t;
  float2 q = t * 0.25;
  float3 sum = linear_light(Src.SampleLevel(Lin, uv + float2(-q.x, -q.y), 0).rgb);
  sum += linear_light(Src.SampleLevel(Lin, uv + float2(q.x, -q.y), 0).rgb);
  sum += linear_light(Src.SampleLevel(Lin, uv + float2(-q.x, q.y), 0).rgb);
  sum += linear_light(Src.SampleLevel(Lin, uv + float2(q.x, q.y), 0).rgb);
  float3 avg = sum * 0.25;
  float l = dot(avg, float3(0.2126, 0.7152, 0.0722));
  BloomDst[id.xy] = float4(avg * smoothstep(0.5, 0.9, l), 1.0);
}

static const float kBlurWeight[5] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};

[numthreads(8, 8, 1)]
void bloom_blur_cs(uint3 id : SV_DispatchThreadID) {
  uint w, h;
  BloomDst.GetDimensions(w, h);
  if (id.x >= w || id.y >= h) return;
  float2 t = float2(1.0 / w, 1.0 / h);
  float2 uv = (float2(id.xy) + 0.5) * t;
  float2 stride = dir * t;
  float3 sum = BloomTex.SampleLevel(Lin, uv, 0).rgb * kBlurWeight[0];
  for (int i = 1; i < 5; ++i) {
    sum += BloomTex.SampleLevel(Lin, uv + stride * i, 0).rgb * kBlurWeight[i];
    sum += BloomTex.SampleLevel(Lin, uv - stride * i, 0).rgb * kBlurWeight[i];
  }
  BloomDst[id.xy] = float4(sum, 1.0);
}

// ---------------------------------------------------------------------------
// The present pass: the source scaled into the fit rectangle of the back
// buffer, sharpened, optionally styled as a CRT picture; black outside.

[numthreads(8, 8, 1)]
void present_cs(uint3 id : SV_DispatchThreadID) {
  if (id.x >= dst_size.x || id.y >= dst_size.y) return;
  float2 p = float2(id.xy) + 0.5 - fit_origin;
  if (p.x < 0.0 || p.y < 0.0 || p.x >= fit_size.x || p.y >= fit_size.y) {
    Dst[id.xy] = float4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  float2 uv = p / fit_size;
  float3 c = nearest != 0 ? Src.SampleLevel(Pt, uv, 0).rgb : Src.SampleLevel(Lin, uv, 0).rgb;

  if (sharpness > 0.0) {
    float2 t = 1.0 / src_size;
    float3 a = Src.SampleLevel(Lin, uv + float2(0.0, -t.y), 0).rgb;
    float3 b = Src.SampleLevel(Lin, uv + float2(-t.x, 0.0), 0).rgb;
    float3 d = Src.SampleLevel(Lin, uv + float2(t.x, 0.0), 0).rgb;
    float3 e = Src.SampleLevel(Lin, uv + float2(0.0, t.y), 0).rgb;
    float3 mn = min(min(min(a, b), min(d, e)), c);
    float3 mx = max(max(max(a, b), max(d, e)), c);
    float3 amp = sqrt(saturate(min(mn, 1.0 - mx) / max(mx, 1e-4)));
    float3 w = amp * (-1.0 / (8.0 - 3.0 * sharpness));
    c = saturate(((a + b + d + e) * w + c) / (4.0 * w + 1.0));
  }

  if (mode != 0) {
    float3 l = linear_light(c);
    float line_pos = p.y / fit_size.y * game_lines;
    float f = frac(line_pos) - 0.5;
    float lum = dot(l, float3(0.2126, 0.7152, 0.0722));
    float sigma = lerp(sigma_dark, sigma_bright, saturate(lum));
    float beam = exp(-f * f / (2.0 * sigma * sigma));
    float beam_gain = lerp(1.0, 1.0 / min(1.0, sigma * 2.5066283), 0.5);
    uint k = mode == 1 ? id.x % 3 : (id.x / phosphor) % 3;
    float3 mask = float3(k == 0 ? 1.0 : 1.0 - mask_strength, k == 1 ? 1.0 : 1.0 - mask_strength,
                         k == 2 ? 1.0 : 1.0 - mask_strength);
    if (mode == 2) {
      float stagger = ((id.x / (phosphor * 3)) & 1) != 0 ? 0.5 : 0.0;
      float sl = frac(line_pos + stagger);
      mask *= sl < 0.08 ? 1.0 - mask_strength * 0.5 : 1.0;
    }
    l = l * beam * beam_gain * mask;
    if (bloom > 0.0) l += BloomTex.SampleLevel(Lin, uv, 0).rgb * bloom;
    if (mode == 2) {
      float3 knee = 0.75 + 0.25 * (1.0 - exp(-(l - 0.75) / 0.25));
      l = float3(l.r > 0.75 ? knee.r : l.r, l.g > 0.75 ? knee.g : l.g, l.b > 0.75 ? knee.b : l.b);
    }
    c = pow(max(l, 0.0), 1.0 / 2.2);
  }
  Dst[id.xy] = float4(c, 1.0);
}

// ---------------------------------------------------------------------------
// FSR 1: EASU (edge-adaptive spatial upsampling) from the 640x480 colour
// input to the fit size, then RCAS (robust contrast-adaptive sharpening) at
// 0.25 stops, without its noise removal. 32-bit floats throughout.

cbuffer Fsr1CB : register(b0) {
  uint2 fsr_size;
  uint2 fsr_pad;
};

Texture2D<float4> FsrSource : register(t0);
RWTexture2D<float4> FsrOutput : register(u0);

// The fast approximations, by integer arithmetic on the float's bits.
float approx_rcp(float a) { return asfloat(0x7ef07ebbu - asuint(a)); }
float approx_rsqrt(float a) { return asfloat(0x5f347d74u - (asuint(a) >> 1)); }
float approx_rcp_medium(float a) {
  float b = asfloat(0x7ef19fffu - asuint(a));
  return b * (-b * a + 2.0);
}

float3 easu_tap(int2 at) { return FsrSource.Load(int3(clamp(at, int2(0, 0), int2(639, 479)), 0)).rgb; }
float easu_luma(float3 c) { return c.b * 0.5 + (c.r * 0.5 + c.g); }

// Direction and edge length from the '+' of luma around one of the four
// nearest texels, weighted by that texel's bilinear weight w:
//     a
//   b c d
//     e
void easu_set(inout float2 dir, inout float len, float w, float lA, float lB, float lC, float lD, float lE) {
  float dc = lD - lC;
  float cb = lC - lB;
  float len_x = approx_rcp(max(abs(dc), abs(cb)));
  float dir_x = lD - lB;
  dir.x += dir_x * w;
  len_x = saturate(abs(dir_x) * len_x);
  len_x *= len_x;
  len += len_x * w;
  float ec = lE - lC;
  float ca = lC - lA;
  float len_y = approx_rcp(max(abs(ec), abs(ca)));
  float dir_y = lE - lA;
  dir.y += dir_y * w;
  len_y = saturate(abs(dir_y) * len_y);
  len_y *= len_y;
  len += len_y * w;
}

// One tap of the windowed, approximated Lanczos-2 kernel, rotated along the
// edge direction and stretched by len2.
void easu_add(inout float3 acc, inout float acc_w, float2 off, float2 dir, float2 len2, float lob, float clp,
              float3 c) {
  float2 v = float2(off.x * dir.x + off.y * dir.y, off.x * -dir.y + off.y * dir.x) * len2;
  float d2 = min(v.x * v.x + v.y * v.y, clp);
  float wb = 2.0 / 5.0 * d2 - 1.0;
  float wa = lob * d2 - 1.0;
  wb *= wb;
  wa *= wa;
  wb = 25.0 / 16.0 * wb - (25.0 / 16.0 - 1.0);
  float w = wb * wa;
  acc += c * w;
  acc_w += w;
}

[numthreads(8, 8, 1)]
void easu_cs(uint3 id : SV_DispatchThreadID) {
  if (id.x >= fsr_size.x || id.y >= fsr_size.y) return;
  // The source position of this output pixel, in texels from texel centres.
  float2 scale = float2(640.0, 480.0) / float2(fsr_size);
  float2 pp = float2(id.xy) * scale + (0.5 * scale - 0.5);
  float2 fp = floor(pp);
  pp -= fp;
  int2 f0 = int2(fp);
  // The twelve taps around the 2x2 quad f g j k:
  //     b c
  //   e f g h
  //   i j k l
  //     n o
  float3 bC = easu_tap(f0 + int2(0, -1)), cC = easu_tap(f0 + int2(1, -1));
  float3 eC = easu_tap(f0 + int2(-1, 0)), fC = easu_tap(f0), gC = easu_tap(f0 + int2(1, 0));
  float3 hC = easu_tap(f0 + int2(2, 0)), iC = easu_tap(f0 + int2(-1, 1)), jC = easu_tap(f0 + int2(0, 1));
  float3 kC = easu_tap(f0 + int2(1, 1)), lC = easu_tap(f0 + int2(2, 1)), nC = easu_tap(f0 + int2(0, 2));
  float3 oC = easu_tap(f0 + int2(1, 2));
  float bL = easu_luma(bC), cL = easu_luma(cC), eL = easu_luma(eC), fL = easu_luma(fC);
  float gL = easu_luma(gC), hL = easu_luma(hC), iL = easu_luma(iC), jL = easu_luma(jC);
  float kL = easu_luma(kC), lL = easu_luma(lC), nL = easu_luma(nC), oL = easu_luma(oC);

  float2 dir = float2(0.0, 0.0);
  float len = 0.0;
  easu_set(dir, len, (1.0 - pp.x) * (1.0 - pp.y), bL, eL, fL, gL, jL);
  easu_set(dir, len, pp.x * (1.0 - pp.y), cL, fL, gL, hL, kL);
  easu_set(dir, len, (1.0 - pp.x) * pp.y, fL, iL, jL, kL, nL);
  easu_set(dir, len, pp.x * pp.y, gL, jL, kL, lL, oL);

  // Normalise the direction; a direction of no length becomes (1, 0).
  float2 dir2 = dir * dir;
  float dir_r = dir2.x + dir2.y;
  bool zero = dir_r < 1.0 / 32768.0;
  dir_r = approx_rsqrt(dir_r);
  dir_r = zero ? 1.0 : dir_r;
  dir.x = zero ? 1.0 : dir.x;
  dir *= dir_r;
  // Edge length from {0..2} to {0..1}, shaped by its square.
  len = len * 0.5;
  len *= len;
  // The kernel stretches from 1 along an axis to sqrt(2) on the diagonal.
  float stretch = (dir.x * dir.x + dir.y * dir.y) * approx_rcp(max(abs(dir.x), abs(dir.y)));
  float2 len2 = float2(1.0 + (stretch - 1.0) * len, 1.0 - 0.5 * len);
  // The negative lobe and the window's end move with the amount of edge.
  float lob = 0.5 + ((1.0 / 4.0 - 0.04) - 0.5) * len;
  float clp = approx_rcp(lob);

  float3 min4 = min(min(fC, gC), min(jC, kC));
  float3 max4 = max(max(fC, gC), max(jC, kC));
  float3 acc = float3(0.0, 0.0, 0.0);
  float acc_w = 0.0;
  easu_add(acc, acc_w, float2(0.0, -1.0) - pp, dir, len2, lob, clp, bC);
  easu_add(acc, acc_w, float2(1.0, -1.0) - pp, dir, len2, lob, clp, cC);
  easu_add(acc, acc_w, float2(-1.0, 1.0) - pp, dir, len2, lob, clp, iC);
  easu_add(acc, acc_w, float2(0.0, 1.0) - pp, dir, len2, lob, clp, jC);
  easu_add(acc, acc_w, float2(0.0, 0.0) - pp, dir, len2, lob, clp, fC);
  easu_add(acc, acc_w, float2(-1.0, 0.0) - pp, dir, len2, lob, clp, eC);
  easu_add(acc, acc_w, float2(1.0, 1.0) - pp, dir, len2, lob, clp, kC);
  easu_add(acc, acc_w, float2(2.0, 1.0) - pp, dir, len2, lob, clp, lC);
  easu_add(acc, acc_w, float2(2.0, 0.0) - pp, dir, len2, lob, clp, hC);
  easu_add(acc, acc_w, float2(1.0, 0.0) - pp, dir, len2, lob, clp, gC);
  easu_add(acc, acc_w, float2(1.0, 2.0) - pp, dir, len2, lob, clp, oC);
  easu_add(acc, acc_w, float2(0.0, 2.0) - pp, dir, len2, lob, clp, nC);
  float3 c = min(max4, max(min4, acc * (1.0 / acc_w)));
  FsrOutput[id.xy] = float4(c, 1.0);
}

float3 rcas_tap(int2 at) {
  return FsrSource.Load(int3(clamp(at, int2(0, 0), int2(fsr_size) - 1), 0)).rgb;
}

[numthreads(8, 8, 1)]
void rcas_cs(uint3 id : SV_DispatchThreadID) {
  if (id.x >= fsr_size.x || id.y >= fsr_size.y) return;
  // The cross around e:
  //     b
  //   d e f
  //     h
  int2 at = int2(id.xy);
  float3 b = rcas_tap(at + int2(0, -1));
  float3 d = rcas_tap(at + int2(-1, 0));
  float3 e = rcas_tap(at);
  float3 f = rcas_tap(at + int2(1, 0));
  float3 h = rcas_tap(at + int2(0, 1));
  float3 mn4 = min(min(b, d), min(f, h));
  float3 mx4 = max(max(b, d), max(f, h));
  // The largest negative lobe that keeps every channel inside 0..1.
  float3 hit_min = min(mn4, e) * (1.0 / (4.0 * mx4));
  float3 hit_max = (1.0 - max(mx4, e)) * (1.0 / (4.0 * mn4 - 4.0));
  float3 lobe3 = max(-hit_min, hit_max);
  const float limit = 0.25 - 1.0 / 16.0;
  const float sharpness_gain = 0.8408964153;  // 2^-0.25: 0.25 stops
  float lobe = max(-limit, min(max(lobe3.r, max(lobe3.g, lobe3.b)), 0.0)) * sharpness_gain;
  float rcp_l = approx_rcp_medium(4.0 * lobe + 1.0);
  float3 c = (lobe * b + lobe * d + lobe * h + lobe * f + e) * rcp_l;
  FsrOutput[id.xy] = float4(c, 1.0);
}
