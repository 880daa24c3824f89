#pragma once
// The screen-space rasterisers: what effects draw straight into the finished
// frame after the 3D scene (screen polygons, textured screen sprites, the
// letterbox and the puzzle panels). Coordinates are 640 x 480 screen units,
// scaled to the frame's real size; every triangle blends over the frame with
// the console's alpha (vertex alpha 0..255 maps to 0..128, 128 opaque) and
// leaves the pixel's alpha byte at 0xFF. Either winding is drawn.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/scene_texture.h"

namespace orvek {

class SceneRaster;
class ScreenBatch;

// A corner of a canvas or coverage triangle. u and v are texels of the
// texture for draw_canvas_triangle and normalised (1.0 = the texture's size)
// for coverage_raster_triangle.
struct CanvasVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  std::uint32_t colour = 0xffffffffu;
};

// A corner of an untextured screen polygon.
struct ScreenVertex {
  float x = 0, y = 0;
  std::uint32_t colour = 0xffffffffu;
};

// Where a raster call draws: the frame's pixels (0xAARRGGBB, row-major,
// `width` per row) and the scales from screen units to pixels; and the
// raster whose render-thread setting and thread starter a large triangle
// uses (none: the automatic count and the kept render threads).
// `hardware_threads` stands for the machine's thread count when above 0.
// With a `batch` whose frame this is, a triangle is held by the batch and
// drawn with its others.
struct ScreenTarget {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0, height = 0;
  float x_scale = 1, y_scale = 1;  // width / 640, height / 480
  const SceneRaster* raster = nullptr;
  std::uint32_t hardware_threads = 0;
  ScreenBatch* batch = nullptr;
};

// The canvas of draw_canvas_triangle: the target, with an optional texture
// and its sampling.
struct OverlayCanvas : ScreenTarget {
  const SceneTexture* texture = nullptr;
  bool bilinear = false;
};

// A textured rectangle at `position`: corners x0, y0, x1, y1 relative to it
// and the texel corners TL, TR, BR, BL of a 256 x 256 page, each u in the low
// 16 bits and v in the high 16 bits.
struct OverlayQuad {
  float position[2] = {};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t texels[4] = {};
};

// The coverage raster's target: the frame, the sampled texture (its pixels
// must hold width x height texels, else nothing is drawn) and point sampling.
struct CoverageTarget : ScreenTarget {
  const SceneTexture* texture = nullptr;
  bool point_sampling = false;
};

// The target covering the whole frame of `raster`, drawn with its threads.
ScreenTarget screen_target(SceneRaster& raster);
OverlayCanvas overlay_canvas(SceneRaster& raster, const SceneTexture* texture, bool bilinear);

// Every rasteriser draws a triangle whose bounding box holds 16384 pixels or
// more in bands of eight rows by up to the thread count of workers; the
// picture is the same whatever their number. A worker that cannot be started
// leaves its bands to the others; its error leaves once all are joined.

// One canvas triangle, flat or (with `textured`) textured; textured without a
// texture of nonzero size draws nothing.
void draw_canvas_triangle(const OverlayCanvas& canvas, const CanvasVertex& p0, const CanvasVertex& p1,
                          const CanvasVertex& p2, bool textured);
// The quad as the textured triangles (TL, TR, BR) and (TL, BR, BL) of one colour.
void emit_textured_quad(const OverlayCanvas& canvas, const OverlayQuad& quad, std::uint32_t colour);
// The screen rectangle (x, y, w, h) textured from the page's texel rectangle
// (tx, ty, tw, th), as two textured triangles of one colour.
void draw_canvas_rect(const OverlayCanvas& canvas, float x, float y, float w, float h, float tx, float ty, float tw,
                      float th, std::uint32_t colour);
// One Gouraud-coloured triangle of a screen polygon.
void fill_screen_triangle(const ScreenTarget& target, const ScreenVertex& p0, const ScreenVertex& p1,
                          const ScreenVertex& p2);
// One textured triangle of a screen sprite.
void coverage_raster_triangle(const CoverageTarget& target, const CanvasVertex& p0, const CanvasVertex& p1,
                              const CanvasVertex& p2);

// A triangle as the walk sees it: corners, signed area and the pixel box.
struct ScreenWalk {
  float x[3], y[3];
  float area = 0;
  std::int32_t column0 = 0, column1 = -1, row0 = 0, row1 = -1;
};

// A triangle ready to draw: how it is shaded, its corners (a flat one's u
// and v unused), its texture and its walk.
struct ScreenTriangle {
  enum class Shade : std::uint8_t { flat, canvas, coverage };
  Shade shade = Shade::flat;
  bool sampling = false;  // canvas: bilinear; coverage: point sampling
  const SceneTexture* texture = nullptr;
  const TexturePixels* texels = nullptr;
  CanvasVertex corner[3];
  ScreenWalk walk;
};

// The triangles of one pass over a frame, drawn together: a pass of many
// small triangles (sprites, glyphs, the panels' quads) shares the render
// threads as one large triangle does, the frame's rows in bands of eight
// handed out by one counter, each band drawing the triangles in the order
// they came. Every pixel sees the same triangles in the same order as when
// each is drawn alone, so the picture is the same on any number of threads.
// Triangles drawn through a target of another frame are drawn at once.
// What is held when the batch goes away without draw() is not drawn.
class ScreenBatch {
 public:
  static constexpr std::size_t kCapacity = 128;  // when full, the batch draws what it holds

  explicit ScreenBatch(const ScreenTarget& frame);
  explicit ScreenBatch(SceneRaster& raster);  // the whole frame, drawn with its threads
  ScreenBatch(const ScreenBatch&) = delete;
  ScreenBatch& operator=(const ScreenBatch&) = delete;

  // The frame's target and canvases whose triangles this batch holds.
  ScreenTarget target();
  OverlayCanvas canvas(const SceneTexture* texture, bool bilinear);

  // Holds the triangle, drawing the held ones first when full. False when
  // `target` is not this batch's frame (the caller then draws it alone).
  bool hold(const ScreenTarget& target, const ScreenTriangle& triangle);
  // Draws the held triangles and empties the batch.
  void draw();

 private:
  ScreenTarget frame_;
  std::array<ScreenTriangle, kCapacity> held_;
  std::size_t size_ = 0;
};

// Whether the rasterisers may walk eight pixels at a time where the
// processor can (the default); off, every pixel takes the one-at-a-time
// walk. The pictures are the same either way; tests compare the two.
void set_screen_wide_walk(bool allowed);

// The workers a rasteriser uses for a bounding box: one below
// 16384 pixels, else min(T, max(1, rows / 8)) with T the setting or, for 0,
// max(4, hardware - 2) (1 for a machine of at most two threads).
std::int32_t coverage_worker_count(std::int32_t setting, std::uint32_t hardware, std::int64_t columns,
                                   std::int64_t rows);
// The same for a batch whose triangles' boxes hold `pixels` in all and whose
// rows span `rows`.
std::int32_t batch_worker_count(std::int32_t setting, std::uint32_t hardware, std::int64_t pixels, std::int64_t rows);

}  // namespace orvek
