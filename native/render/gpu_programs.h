#pragma once
// The pixel rules of the GPU raster as GLSL, shared by the backends: each
// backend puts its version line, its resource declarations and the fetch
// functions the rules call in front, and its main functions behind.
//
// The rules call, per program:
//   raster:    uvec4 setup_vec(int setup, int k); uint frame_fog_pixel();
//              usampler2D u_point; sampler2D u_tex
//   mask:      uvec4 tri_vec(int triangle, int k); float transported_at(ivec2);
//              int mask_scale(); ivec2 render_size()
//   composite: float transported_at(ivec2); uint mask_cell(ivec2, int layer);
//              int mask_scale(); ivec2 render_size()
// Every division goes through div_rn and every other float expression is
// precise, so the programs compute what the software rasteriser does, bit for
// bit, whatever the device's own division gives.
namespace orvek::gpu {

// div_rn, channel helpers, the edge function and the top-left rule,
// modulation, the console blend.
extern const char* const kCommonRules;
// struct Shaded, raster_shade (the rules before the pixel below is read) and
// raster_combine (depth test aside, what becomes of the pixel below).
extern const char* const kRasterRules;
// mask_shade: whether a mask cell is hit, with the triangle's tag.
extern const char* const kMaskRules;
// composite_value and composite_apply: the shadow reduction of one pixel.
extern const char* const kCompositeRules;
// corner_position(box, corner, size): the clip position of one of the six
// vertices that cover a record's pixel box.
extern const char* const kBoxCorner;

}  // namespace orvek::gpu
