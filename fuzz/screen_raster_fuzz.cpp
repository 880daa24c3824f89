// The screen-space rasterisers on arbitrary numbers: the input gives a tiny
// texture, its switches and a list of triangles (any float bits, colours),
// each drawn by one of the four rasterisers into a 64 x 48 frame. Nothing may
// be undefined, and the coverage raster's picture on three render threads
// must equal the one on one thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/scene_raster.h"
#include "render/screen_raster.h"

namespace {

struct FuzzBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  template <typename T>
  T take() {
    T v{};
    if (at + sizeof(T) <= size) std::memcpy(&v, data + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  bool more() const { return at < size; }
};

orvek::CanvasVertex fuzz_vertex(FuzzBytes& in) {
  orvek::CanvasVertex v;
  v.x = in.take<float>(), v.y = in.take<float>(), v.u = in.take<float>(), v.v = in.take<float>();
  v.colour = in.take<std::uint32_t>();
  return v;
}

// Draws every triangle of the input into `raster` on `threads` render threads.
void fuzz_draw(const std::uint8_t* data, std::size_t size, orvek::SceneRaster& raster, std::int32_t threads) {
  FuzzBytes in{data, size};
  orvek::SceneTexture texture;
  texture.width = 1 + in.take<std::uint8_t>() % 5;
  texture.height = 1 + in.take<std::uint8_t>() % 5;
  const std::uint8_t switches = in.take<std::uint8_t>();
  texture.clamp_u = switches & 1, texture.clamp_v = (switches >> 1) & 1;
  orvek::TexturePixels texels(std::size_t(texture.width) * texture.height);
  for (std::uint32_t& t : texels) t = in.take<std::uint32_t>();
  texture.pixels = orvek::make_texture_pixels(texels);
  raster.render_threads = threads;
  std::fill(raster.color.begin(), raster.color.end(), 0xFF204060u);
  for (int n = 0; n < 64 && in.more(); ++n) {
    const std::uint8_t kind = in.take<std::uint8_t>();
    const orvek::CanvasVertex a = fuzz_vertex(in), b = fuzz_vertex(in), c = fuzz_vertex(in);
    const bool flag = (kind >> 3) & 1;
    switch (kind & 7) {
      case 0:
        orvek::fill_screen_triangle(orvek::screen_target(raster), {a.x, a.y, a.colour}, {b.x, b.y, b.colour},
                                    {c.x, c.y, c.colour});
        break;
      case 1:
      case 2:
        orvek::draw_canvas_triangle(orvek::overlay_canvas(raster, &texture, flag), a, b, c, (kind & 7) == 2);
        break;
      case 3:
        orvek::draw_canvas_rect(orvek::overlay_canvas(raster, &texture, flag), a.x, a.y, b.x, b.y, a.u, a.v, b.u, b.v,
                                c.colour);
        break;
      case 4: {
        orvek::OverlayQuad q;
        q.position[0] = a.x, q.position[1] = a.y;
        q.x0 = b.x, q.y0 = b.y, q.x1 = c.x, q.y1 = c.y;
        q.texels[0] = a.colour, q.texels[1] = b.colour, q.texels[2] = c.colour, q.texels[3] = a.colour ^ c.colour;
        orvek::emit_textured_quad(orvek::overlay_canvas(raster, &texture, flag), q, b.colour);
        break;
      }
      default: {
        orvek::CoverageTarget t;
        static_cast<orvek::ScreenTarget&>(t) = orvek::screen_target(raster);
        t.texture = &texture;
        t.point_sampling = flag;
        t.raster = &raster;
        orvek::coverage_raster_triangle(t, a, b, c);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static orvek::SceneRaster one(64, 48), three(64, 48);
  fuzz_draw(data, size, one, 1);
  fuzz_draw(data, size, three, 3);
  if (one.color != three.color) std::abort();
  return 0;
}
