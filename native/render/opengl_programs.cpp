/*
 * Assembles GLSL text for the four program kinds out of raw string fragments. A source is the
 * version line, then texture fetch helpers and resource declarations, then the shared rules from
 * gpu_programs.h, then a main function; this order matters because GLSL needs a name declared
 * before its use. The vertex stages take no vertex attributes: they derive a primitive index and a
 * corner from gl_VertexID alone. The raster, mask and composite mains read the value already below
 * a pixel and compute the new one themselves, so fixed-function blending and depth testing play no
 * part.
 */
#include "render/opengl_programs.h"

#include "render/gpu_programs.h"

namespace orvek::gl {

namespace {

// Comes first in both stages, as GLSL allows only comments and white space before #version.
constexpr const char* kGlVersion = "#version 410 core\n";

// Setup vector k of setup i: 13 texels per setup, 256 setups per row.
constexpr const char* kGlSetupFetch = R"GLSL(
uniform usampler2D u_setups;
uvec4 setup_vec(int i, int k) { return texelFetch(u_setups, ivec2((i % 256) * 13 + k, i / 256), 0); }
)GLSL";

// Shadow triangle vector k of triangle i: 4 texels each, 1024 per row.
constexpr const char* kGlTriFetch = R"GLSL(
uniform usampler2D u_tris;
uvec4 tri_vec(int i, int k) { return texelFetch(u_tris, ivec2((i % 1024) * 4 + k, i / 1024), 0); }
)GLSL";

// Each setup is drawn as six vertices placed by its box, which is vector 12, the last of the 13.
// Vertex 20, for example, gives index 3 and corner 2. The index is flat, so the fragment stage
// fetches the same setup without interpolation.
constexpr const char* kGlRasterVertex = R"GLSL(
uniform vec2 u_size;
flat out int v_index;
void main() {
  int index = gl_VertexID / 6;
  gl_Position = corner_position(ivec4(setup_vec(index, 12)), gl_VertexID % 6, u_size);
  v_index = index;
}
)GLSL";

// Boxes are placed in a fixed 640 x 480 space whatever the mask scale; the viewport set by the
// caller stretches them to the mask's size.
constexpr const char* kGlMaskVertex = R"GLSL(
flat out int v_index;
void main() {
  int index = gl_VertexID / 6;
  gl_Position = corner_position(ivec4(tri_vec(index, 3)), gl_VertexID % 6, vec2(640.0, 480.0));
  v_index = index;
}
)GLSL";

// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence clip positions (-1,-1), (3,-1) and
// (-1,3): one triangle that covers the viewport without a diagonal seam.
constexpr const char* kGlFullScreenVertex = R"GLSL(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The uniform names are looked up by string in opengl_raster.cpp, so a rename has to be made in
// both places.
constexpr const char* kGlRasterResources = R"GLSL(
uniform usampler2D u_point;
uniform sampler2D u_tex;
uniform usampler2D u_below_color;
uniform sampler2D u_below_depth;
uniform sampler2D u_below_transported;
uniform vec2 u_size;
uniform uint u_fog_pixel;
uniform uint u_wireframe;
uniform uint u_background;
uint frame_fog_pixel() { return u_fog_pixel; }
)GLSL";

// The targets are read below (barrier path: the targets themselves; copy
// path: their copies) and all three outputs start from what is there.
constexpr const char* kGlRasterMain = R"GLSL(
flat in int v_index;
layout(location = 0) out uint o_color;
layout(location = 1) out float o_depth;
layout(location = 2) out float o_transported;
void main() {
  Shaded s;
  if (!raster_shade(v_index, gl_FragCoord.xy, s)) discard;
  ivec2 at = ivec2(gl_FragCoord.xy);
  float depth = texelFetch(u_below_depth, at, 0).r;
  if (depth > s.inv_z) discard;
  uint color = texelFetch(u_below_color, at, 0).r;
  float transported = texelFetch(u_below_transported, at, 0).r;
  uint below = color;
  raster_combine(s, below, color, depth, transported);
  o_color = color;
  o_depth = depth;
  o_transported = transported;
}
)GLSL";

// The small accessor functions hide the uniforms from the shared rules. Here transported_at reads
// u_transported, while the composite program offers the same function over u_below_transported.
constexpr const char* kGlMaskResources = R"GLSL(
uniform usampler2D u_below;
uniform sampler2D u_transported;
uniform uvec2 u_size;
uniform int u_mask_scale;
int mask_scale() { return u_mask_scale; }
ivec2 render_size() { return ivec2(u_size); }
float transported_at(ivec2 p) { return texelFetch(u_transported, p, 0).r; }
)GLSL";

// The new cell is computed from the old one, so u_below has to hold the result of earlier
// overlapping triangles by the time a fragment runs.
constexpr const char* kGlMaskMain = R"GLSL(
flat in int v_index;
layout(location = 0) out uint o_cell;
void main() {
  uint tag;
  if (!mask_shade(v_index, gl_FragCoord.xy, tag)) discard;
  o_cell = mask_step(texelFetch(u_below, ivec2(gl_FragCoord.xy), 0).r, tag);
}
)GLSL";

// Masks arrive as an array texture, one layer per shadow work, and mask_cell takes the layer
// explicitly.
constexpr const char* kGlCompositeResources = R"GLSL(
uniform usampler2D u_below_color;
uniform sampler2D u_below_depth;
uniform sampler2D u_below_transported;
uniform usampler2DArray u_mask;
uniform uvec2 u_size;
uniform vec4 u_rect;
uniform uint u_fog;
uniform int u_layer;
uniform int u_mask_scale;
uniform int u_soft;
uniform float u_reach;
int mask_scale() { return u_mask_scale; }
ivec2 render_size() { return ivec2(u_size); }
float transported_at(ivec2 p) { return texelFetch(u_below_transported, p, 0).r; }
uint mask_cell(ivec2 p, int layer) { return texelFetch(u_mask, ivec3(p, layer), 0).r; }
)GLSL";

// A zero value discards and leaves the pixel as it was. Otherwise depth and transported are
// written back unchanged, because both attachments are enabled and an unwritten output would be
// undefined.
constexpr const char* kGlCompositeMain = R"GLSL(
layout(location = 0) out uint o_color;
layout(location = 1) out float o_depth;
layout(location = 2) out float o_transported;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 cell;
  uint value = composite_value(at, u_layer, u_rect, u_soft != 0, u_reach, cell);
  if (value == 0u) discard;
  o_color = composite_apply(texelFetch(u_below_color, at, 0).r, value, u_fog);
  o_depth = texelFetch(u_below_depth, at, 0).r;
  o_transported = texelFetch(u_below_transported, at, 0).r;
}
)GLSL";

// The mean of the S x S block per channel, alpha 0xFF, and its largest depth.
constexpr const char* kGlResolveFragment = R"GLSL(
uniform usampler2D u_color;
uniform sampler2D u_depth;
uniform int u_scale;
layout(location = 0) out uint o_color;
layout(location = 1) out float o_depth;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  if (u_scale == 1) {
    o_color = texelFetch(u_color, at, 0).r;
    o_depth = texelFetch(u_depth, at, 0).r;
    return;
  }
  uint r = 0u, g = 0u, b = 0u;
  float depth = 0.0;
  for (int j = 0; j < u_scale; ++j) {
    for (int i = 0; i < u_scale; ++i) {
      ivec2 p = at * u_scale + ivec2(i, j);
      uint c = texelFetch(u_color, p, 0).r;
      r += (c >> 16) & 255u;
      g += (c >> 8) & 255u;
      b += c & 255u;
      depth = max(depth, texelFetch(u_depth, p, 0).r);
    }
  }
  uint n = uint(u_scale * u_scale);
  o_color = 0xFF000000u | ((r + n / 2u) / n) << 16 | ((g + n / 2u) / n) << 8 | (b + n / 2u) / n;
  o_depth = depth;
}
)GLSL";

}  // namespace

std::string vertex_source(ProgramKind kind) {
  std::string s = kGlVersion;
  switch (kind) {
    case ProgramKind::raster: return s + kGlSetupFetch + gpu::kBoxCorner + kGlRasterVertex;
    case ProgramKind::mask: return s + kGlTriFetch + gpu::kBoxCorner + kGlMaskVertex;
    // Composite and resolve share the full-screen triangle.
    case ProgramKind::composite:
    case ProgramKind::resolve: return s + kGlFullScreenVertex;
  }
  return s;
}

// Resource blocks precede the gpu:: rules so that the accessors are declared before the rules are
// compiled; the mains follow because they call raster_shade, mask_shade and the like.
std::string fragment_source(ProgramKind kind) {
  std::string s = std::string(kGlVersion) + gpu::kCommonRules;
  switch (kind) {
    case ProgramKind::raster: return s + kGlSetupFetch + kGlRasterResources + gpu::kRasterRules + kGlRasterMain;
    case ProgramKind::mask: return s + kGlTriFetch + kGlMaskResources + gpu::kMaskRules + kGlMaskMain;
    case ProgramKind::composite: return s + kGlCompositeResources + gpu::kCompositeRules + kGlCompositeMain;
    case ProgramKind::resolve: return s + kGlResolveFragment;
  }
  return s;
}

}  // namespace orvek::gl
