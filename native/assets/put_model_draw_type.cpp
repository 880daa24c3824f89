/*
 * Turns a draw type and each triangle's strip flags into two switches, culling and UV clamping,
 * which are never both on for a strip triangle.
 */
#include "assets/put_model_draw_type.h"

#include <stdexcept>

namespace orvek {

void set_put_model_draw_type(Scene& scene, std::uint32_t draw_type) {
  if (draw_type > 3) throw std::runtime_error("gkPutModel draw_tp outside jump table");
  const bool odd = (draw_type & 1) != 0;
  for (SceneTriangle& tri : scene.triangles) {
    if (tri.strip_flags < 0) continue;
    const int f = tri.strip_flags;
    tri.normal_cull = (odd && (f & 0x10) == 0) ? 1 : 0;
    tri.clamp_uv = ((f & 0x08) != 0 && !tri.normal_cull) ? 1 : 0;
  }
}

}  // namespace orvek
