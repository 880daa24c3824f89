#pragma once
// The text form of a raster scene that raster-run draws and writes, one
// record a line, numbers as C reads them (0x for hex; floats round-trip with
// nine digits):
//   size W H
//   view m0..m15 sx sy near far clip_x clip_y   drawn with render_view, hide mask 0
//   camera name=value...                        drawn with render_camera; names: x y z
//                                               angle_x angle_y angle_z distance fov near far
//                                               clip_x clip_y mask0..mask15
//   aspect A                                    the projection aspect factor (0.75 wide)
//   clear 0xAARRGGBB
//   fog 0|1 density 0xRRGGBB t0..t127
//   mirror m0..m15                              the scene's mirror matrix
//   caster n (x y z)*n m (i j k)*m m0..m15 mirror  a shadow volume: its points, its
//                                               triangles, its model matrix and the
//                                               view it is seen in (0 normal, else mirror)
//   texture W H clamp_u clamp_v texel...        W * H texels 0xAARRGGBB
//   tri (x y z u v nx ny nz r g b a) x 3 field=value...   SceneTriangle fields by name;
//                                               ambient=r,g,b
//   line x0 y0 z0 x1 y1 z1 color end_color field=value...  gs_alpha, mirror_view
//   light type x y z r g b dx dy dz inner outer one light of the frame's light list
//   ambient class r g b                         the ambient colour of a light class
// Screen-space draws over the rendered frame, in file order (screen units;
// texture T an index of the texture lines, -1 none):
//   fill (x y colour) x 3                       fill_screen_triangle
//   canvas (x y u v colour) x 3 T bilinear      draw_canvas_triangle, textured when T >= 0
//   rect x y w h tx ty tw th colour T bilinear  draw_canvas_rect
//   quad px py x0 y0 x1 y1 t0 t1 t2 t3 colour T bilinear   emit_textured_quad
//   coverage (x y u v colour) x 3 T point       coverage_raster_triangle (T >= 0)
// Blank lines and lines starting with # are skipped. The last two kinds only
// carry a room's light data along with its frame; drawing ignores them.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/scene.h"
#include "render/screen_raster.h"

namespace scenetext {

struct View {
  std::array<float, 16> matrix{};
  float scale_x = 1, scale_y = 1, near_clip = 1, far_clip = 0, clip_x = 320, clip_y = 240;
};

struct Light {
  std::uint32_t type = 0;
  float position[3] = {}, color[3] = {}, direction[3] = {};
  float inner = 0, outer = 0;
};

struct ScreenDraw {
  enum Kind { fill, canvas, rect, quad, coverage } kind = fill;
  orvek::CanvasVertex corners[3];  // fill, canvas, coverage
  float box[8] = {};               // rect: x y w h tx ty tw th; quad: px py x0 y0 x1 y1
  std::uint32_t texels[4] = {};    // quad
  std::uint32_t colour = 0xffffffffu;
  std::int32_t texture = -1;
  bool sampling = false;           // bilinear, or point for coverage
};

struct SceneText {
  std::int32_t width = 64, height = 48;
  orvek::Scene scene;
  std::optional<View> view;
  std::optional<orvek::SceneCamera> camera;
  float aspect = 1.0f;
  std::vector<Light> lights;
  std::vector<std::array<float, 4>> ambient;  // class, r, g, b
  std::vector<ScreenDraw> screen;
};

// A line that does not parse: its 1-based number and what is wrong.
struct ParseError : std::runtime_error {
  ParseError(std::size_t line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

SceneText parse_scene_text(std::istream& in);
void write_scene_text(std::ostream& out, const SceneText& text);

// Draws the screen-space lines over the raster's frame, in order.
void draw_screen_lines(const SceneText& text, orvek::SceneRaster& raster);

}  // namespace scenetext
