/*
 * Builds the GLSL text of each program by joining string constants. program_source puts the
 * version, extension and execution-mode lines first, then the push block, then the bindings, the
 * shared gpu:: rules and a main function, since GLSL needs a name declared before its use.
 * program_file_name gives the matching file name, under which the raster looks the compiled module
 * up. In both, the interlock flag changes only the fragment programs.
 */
#include "render/vulkan_programs.h"

#include "render/gpu_programs.h"

namespace orvek::vk {

namespace {

// #version has to be the first directive of the source. The extension makes the
// spirv_execution_mode line below legal.
constexpr const char* kVkVersion = "#version 450\n#extension GL_EXT_spirv_intrinsics : require\n";
constexpr const char* kVkInterlockExtension = "#extension GL_ARB_fragment_shader_interlock : require\n";
// Every module preserves signed zeros, infinities and NaNs of 32-bit floats.
constexpr const char* kVkFloatControls =
    "spirv_execution_mode(extensions = [\"SPV_KHR_float_controls\"], capabilities = [4466], 4461, 32);\n";
constexpr const char* kVkInterlockMode = "layout(pixel_interlock_ordered) in;\n";

// Mirrors VulkanPush of vulkan_raster.cpp field for field; a change of order or type here needs
// the same change there. Every program gets the whole block, even where it reads none of it.
constexpr const char* kVkPush = R"GLSL(
layout(push_constant) uniform Push {
  vec2 size;
  uint fog_pixel;
  uint wireframe;
  uint background;
  uint mask_w;
  uint mask_h;
  uint layer;
  vec4 rect;
  uint fog_power;
  uint scale;
  uint out_w;
  uint out_h;
  uint mask_scale;
  uint soft;
  float reach;
  float pad0;
} pc;
)GLSL";

// One record is 13 * 16 = 208 bytes, the stride at which the array of gpu::Setup is copied into
// the buffer. Element 12 holds the box the vertex program draws.
constexpr const char* kVkSetups = R"GLSL(
struct SetupRecord { uvec4 v[13]; };
layout(set = 0, binding = 0, std430) readonly buffer Setups { SetupRecord setups[]; };
uvec4 setup_vec(int i, int k) { return setups[i].v[k]; }
)GLSL";

// Four vectors, 64 bytes, per triangle; shadow_pass sizes and offsets its buffer by the same 64.
// Element 3 holds the box.
constexpr const char* kVkTris = R"GLSL(
layout(set = 0, binding = 1, std430) readonly buffer Tris { uvec4 tris[]; };
uvec4 tri_vec(int i, int k) { return tris[i * 4 + k]; }
)GLSL";

constexpr const char* kVkImages = R"GLSL(
layout(set = 0, binding = 2, r32ui) uniform coherent uimage2D Color;
layout(set = 0, binding = 3, r32f) uniform coherent image2D DepthBuf;
layout(set = 0, binding = 4, r32f) uniform coherent image2D Transported;
layout(set = 0, binding = 5, r32ui) uniform coherent uimage2DArray Mask;
float transported_at(ivec2 p) { return imageLoad(Transported, p).r; }
uint mask_cell(ivec2 p, int layer) { return imageLoad(Mask, ivec3(p, layer)).r; }
int mask_scale() { return int(pc.mask_scale); }
)GLSL";

// No vertex buffer is used: six vertices span the box of one record. gl_VertexIndex counts from
// the draw's first vertex, so index 20 gives record 3, corner 2.
constexpr const char* kVkRasterVertex = R"GLSL(
layout(location = 0) flat out int v_index;
void main() {
  int index = gl_VertexIndex / 6;
  gl_Position = corner_position(ivec4(setup_vec(index, 12)), gl_VertexIndex % 6, pc.size);
  v_index = index;
}
)GLSL";

// The box is in 640 by 480 units at every mask scale; the viewport set by begin_pass stretches it
// to the real mask size.
constexpr const char* kVkMaskVertex = R"GLSL(
layout(location = 0) flat out int v_index;
void main() {
  int index = gl_VertexIndex / 6;
  gl_Position = corner_position(ivec4(tri_vec(index, 3)), gl_VertexIndex % 6, vec2(640.0, 480.0));
  v_index = index;
}
)GLSL";

// One triangle covers the screen: indices 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), and clipping
// leaves the full square.
constexpr const char* kVkCompositeVertex = R"GLSL(
void main() {
  vec2 p = vec2(float((gl_VertexIndex << 1) & 2), float(gl_VertexIndex & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

constexpr const char* kVkTextures = R"GLSL(
layout(set = 1, binding = 0) uniform sampler2D u_tex;
layout(set = 1, binding = 1) uniform usampler2D u_point;
uint frame_fog_pixel() { return pc.fog_pixel; }
)GLSL";

// The pixel below is read and written only between BEGIN and END: the
// ordered interlock, or nothing where barriers order the draws.
constexpr const char* kVkRasterMain = R"GLSL(
layout(location = 0) flat in int v_index;
void main() {
  Shaded s;
  bool alive = raster_shade(v_index, gl_FragCoord.xy, s);
  ivec2 at = ivec2(gl_FragCoord.xy);
  BEGIN_ORDERED();
  if (alive) {
    float depth = imageLoad(DepthBuf, at).r;
    if (!(depth > s.inv_z)) {
      uint color = imageLoad(Color, at).r;
      float transported = imageLoad(Transported, at).r;
      raster_combine(s, color, color, depth, transported);
      imageStore(Color, at, uvec4(color));
      imageStore(DepthBuf, at, vec4(depth));
      imageStore(Transported, at, vec4(transported));
    }
  }
  END_ORDERED();
}
)GLSL";

// render_frame fills mask_w and mask_h with the scaled render target's size, not with the size of
// the mask image.
constexpr const char* kVkMaskSize = R"GLSL(
ivec2 render_size() { return ivec2(int(pc.mask_w), int(pc.mask_h)); }
)GLSL";

// The bits of the tag above the lowest select the mask layer. BEGIN and END stand outside the
// condition because the interlock calls may not sit inside flow control.
constexpr const char* kVkMaskMain = R"GLSL(
layout(location = 0) flat in int v_index;
void main() {
  uint tag;
  bool hit = mask_shade(v_index, gl_FragCoord.xy, tag);
  ivec3 at = ivec3(ivec2(gl_FragCoord.xy), int(tag >> 1));
  BEGIN_ORDERED();
  if (hit) imageStore(Mask, at, uvec4(mask_step(imageLoad(Mask, at).r, tag)));
  END_ORDERED();
}
)GLSL";

constexpr const char* kVkCompositeSize = R"GLSL(
ivec2 render_size() { return ivec2(pc.size); }
)GLSL";

constexpr const char* kVkCompositeMain = R"GLSL(
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 cell;
  uint value = composite_value(at, int(pc.layer), pc.rect, pc.soft != 0u, pc.reach, cell);
  BEGIN_ORDERED();
  if (value != 0u) imageStore(Color, at, uvec4(composite_apply(imageLoad(Color, at).r, value, pc.fog_power)));
  END_ORDERED();
}
)GLSL";

// Turns s by s render pixels into one output pixel: each colour channel is averaged with rounding,
// and depth keeps the largest value, the nearest since depth is an inverse z. With s = 2 a channel
// sum of 10 gives (10 + 2) / 4 = 3. The early return drops invocations of the edge groups that lie
// past the output.
constexpr const char* kVkResolve = R"GLSL(
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
layout(set = 0, binding = 6, std430) writeonly buffer OutColor { uint out_color[]; };
layout(set = 0, binding = 7, std430) writeonly buffer OutDepth { float out_depth[]; };
void main() {
  uvec2 p = gl_GlobalInvocationID.xy;
  if (p.x >= pc.out_w || p.y >= pc.out_h) return;
  uint at = p.y * pc.out_w + p.x;
  int s = int(pc.scale);
  if (s == 1) {
    out_color[at] = imageLoad(Color, ivec2(p)).r;
    out_depth[at] = imageLoad(DepthBuf, ivec2(p)).r;
    return;
  }
  uint r = 0u, g = 0u, b = 0u;
  float depth = 0.0;
  for (int j = 0; j < s; ++j) {
    for (int i = 0; i < s; ++i) {
      ivec2 q = ivec2(p) * s + ivec2(i, j);
      uint c = imageLoad(Color, q).r;
      r += (c >> 16) & 255u;
      g += (c >> 8) & 255u;
      b += c & 255u;
      depth = max(depth, imageLoad(DepthBuf, q).r);
    }
  }
  uint n = uint(s * s);
  out_color[at] = 0xFF000000u | ((r + n / 2u) / n) << 16 | ((g + n / 2u) / n) << 8 | (b + n / 2u) / n;
  out_depth[at] = depth;
}
)GLSL";

// Defining both macros empty lets the main functions keep one text for both orderings.
std::string vk_ordering(bool interlock) {
  return interlock ? "#define BEGIN_ORDERED() beginInvocationInterlockARB()\n"
                     "#define END_ORDERED() endInvocationInterlockARB()\n"
                   : "#define BEGIN_ORDERED()\n#define END_ORDERED()\n";
}

}  // namespace

bool program_is_fragment(Program p) {
  return p == Program::raster_fragment || p == Program::mask_fragment || p == Program::composite_fragment;
}

std::string program_file_name(Program p, bool interlock) {
  const std::string ordering = interlock ? ".frag" : "_barrier.frag";
  switch (p) {
    case Program::raster_vertex: return "raster.vert";
    case Program::raster_fragment: return "raster" + ordering;
    case Program::mask_vertex: return "mask.vert";
    case Program::mask_fragment: return "mask" + ordering;
    case Program::composite_vertex: return "composite.vert";
    case Program::composite_fragment: return "composite" + ordering;
    case Program::resolve: return "resolve.comp";
  }
  // Reached only with a value outside the enumerators.
  return "";
}

std::string program_source(Program p, bool interlock) {
  const bool ordered = interlock && program_is_fragment(p);
  std::string s = std::string(kVkVersion) + (ordered ? kVkInterlockExtension : "") + kVkFloatControls +
                  (ordered ? kVkInterlockMode : "");
  // Needed in barrier mode too, as the fragment main functions use the macros in either ordering.
  if (program_is_fragment(p)) s += vk_ordering(interlock);
  s += kVkPush;
  switch (p) {
    case Program::raster_vertex: return s + kVkSetups + gpu::kBoxCorner + kVkRasterVertex;
    case Program::mask_vertex: return s + kVkTris + gpu::kBoxCorner + kVkMaskVertex;
    case Program::composite_vertex: return s + kVkCompositeVertex;
    case Program::raster_fragment:
      return s + kVkSetups + kVkImages + kVkTextures + gpu::kCommonRules + gpu::kRasterRules + kVkRasterMain;
    case Program::mask_fragment: return s + kVkTris + kVkImages + kVkMaskSize + gpu::kCommonRules + gpu::kMaskRules + kVkMaskMain;
    case Program::composite_fragment:
      return s + kVkImages + kVkCompositeSize + gpu::kCommonRules + gpu::kCompositeRules + kVkCompositeMain;
    case Program::resolve: return s + kVkImages + kVkResolve;
  }
  return s;
}

}  // namespace orvek::vk
