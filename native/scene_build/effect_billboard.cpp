// draw_original_effect and the backface test of an effect polygon.
#include "scene_build/effect_billboard.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "effects/effect_hooks.h"
#include "effects/effect_id_table.h"
#include "effects/effect_mirror_state.h"
#include "render/chunk_blend.h"

namespace orvek {

namespace {

constexpr std::uint32_t kBillboard = 0x100000;
constexpr std::uint32_t kLinkMask = 0x200080;     // linked (0x80) unless 0x200000 unlinks it
constexpr std::uint32_t kBackfaceTest = 0x20000;
constexpr std::uint32_t kHiddenWork = 0x1000000;  // flg or flg2
constexpr std::uint32_t kIdNinePointFilter = 0x20000000;
constexpr std::uint8_t kNoMirrorPass = 0x40;      // draw_flg
constexpr std::uint32_t kBackFaceFound = 0x10;    // cull flags
constexpr Angle kHalfTurn = 0x8000;

// The inverse of the scene's mirror matrix without its translation.
void billboard_inverse_mirror(const Scene& scene, float* m) {
  if (!scene.mirror) throw std::runtime_error("mirror effect billboard without njMirror matrix");
  matrix_copy(m, scene.mirror_matrix.data());
  if (!matrix_invert(m)) throw std::runtime_error("mirror effect billboard without njMirror matrix");
  // draw_original_effect adds the position after turning the corners, so only the turning part of
  // the inverse is wanted here.
  matrix_clear_translation(m);
}

// Builds the matrix that turns the corners. A billboard undoes the camera's angles and then rolls
// by `az` alone; `ax` and `ay` do not count. In the mirror pass the inverse mirror comes first, so
// that the reflection applied to the polygon later cancels out and it still faces the camera.
void billboard_orientation(const Scene& scene, const EffectSprite& w, const SceneCamera& camera,
                           const float* node_matrix, bool mirror_pass, bool mirror_flip, float* m) {
  matrix_unit(m);
  if (w.flg & kBillboard) {
    if (mirror_pass) billboard_inverse_mirror(scene, m);
    matrix_rotate_y(m, -camera.angle_y);
    matrix_rotate_x(m, -camera.angle_x);
    matrix_rotate_z(m, -camera.angle_z);
    // Negating y and z together equals a half turn about x, so the winding of the corners is kept.
    matrix_scale(m, 1.0f, -1.0f, -1.0f);
    matrix_rotate_z(m, w.az);
    if (mirror_pass && mirror_flip) {
      // The turn follows the mirror plane's normal: an x part turns about y, a y part about x,
      // both parts do both, and a normal along z alone changes nothing.
      const NJS_PLANE& plane = effect_mirror_state().plane;
      if (plane.vx != 0.0f) matrix_rotate_y(m, kHalfTurn);
      if (plane.vy != 0.0f) matrix_rotate_x(m, kHalfTurn);
    }
    return;
  }
  // A linked work starts from its node's matrix and adds its own angles to it; an unlinked one
  // applies the same angles to the unit matrix.
  if ((w.flg & kLinkMask) == kEffectLinked) {
    if (!node_matrix) throw std::runtime_error("linked effect draw missing native node matrix");
    matrix_copy(m, node_matrix);
  }
  matrix_rotate_xyz(m, w.ax, w.ay, w.az);
}

// An id with a blend pair of its own; any other draws additively.
bool billboard_own_blend(std::int32_t id) {
  // The sign is tested before the cast, since a negative id would turn into a large unsigned one.
  return id == 5 || id == 23 || id == 302 || (id >= 0 && effect_id_known(static_cast<std::uint32_t>(id)));
}

std::uint32_t billboard_filter(const EffectSprite& w) {
  if (w.point_filter) return 1;
  if (w.id == 9) return (w.flg & kIdNinePointFilter) ? 1 : 2;
  return 0;
}

float billboard_channel(std::uint32_t colour, int shift) {
  return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

std::string custom_part_text(const EffectSprite& w, const CustomEffectPart& part) {
  return "effect=" + std::to_string(w.id) + ", category=" + std::to_string(part.category) +
         ", frame=" + std::to_string(part.frame);
}

// The Scene texture of a textured part's frame; `fault` makes the error.
template <typename Fault>
std::uint32_t custom_part_texture(const EffectSprite& w, const CustomEffectPart& part, const EffectAtlas& atlas) {
  const auto found = atlas.find(static_cast<std::uint32_t>(part.category));
  if (found == atlas.end()) throw Fault("original custom-effect texture missing: " + custom_part_text(w, part));
  const auto [first, count] = found->second;
  // The negative test comes first because the cast would hide the sign. With first 40 and count 8,
  // frame 3 gives texture 43 and frame 8 throws.
  if (part.frame < 0 || static_cast<std::uint32_t>(part.frame) >= count)
    throw Fault("original custom-effect texture frame outside its atlas: " + custom_part_text(w, part) +
                ", count=" + std::to_string(count));
  return first + static_cast<std::uint32_t>(part.frame);
}

// The camera's view, seen through the mirror in the mirror pass.
void custom_part_view(const Scene& scene, const SceneCamera& camera, bool mirror_pass, float* view) {
  scene_camera_view_matrix(camera, view);
  if (mirror_pass && scene.mirror) matrix_multiply(view, scene.mirror_matrix.data());
}

}  // namespace

// Turns each part into a temporary EffectSprite and hands it to draw_original_effect. Facing and
// screen size are worked into the corners beforehand, because that function knows only scale,
// flags and angles.
void draw_custom_effect(Scene& scene, const EffectSprite& w, const SceneCamera& camera, const EffectAtlas& atlas,
                        EffectBlendPair* blend, bool mirror_pass) {
  // 1. Every textured part is checked before any is drawn.
  for (const CustomEffectPart& part : w.parts)
    if (part.textured) custom_part_texture<EffectTextureError>(w, part, atlas);
  // 2.
  const EffectBlendPair running = blend ? *blend : EffectBlendPair{8, 6};
  float view[16];
  bool view_made = false;
  const auto camera_view = [&]() -> const float* {
    // The view is built at most once per call, and only when a part needs it for its direction or
    // its screen size.
    if (!view_made) custom_part_view(scene, camera, mirror_pass, view);
    view_made = true;
    return view;
  };
  const float unit[3] = {1.0f, 1.0f, 1.0f};
  // 3.
  for (const CustomEffectPart& part : w.parts) {
    EffectSprite t;
    for (int i = 0; i < 4; ++i) t.vtx[i] = part.vtx[i];
    // Inheriting parts all take the pair as it stood on entry, or 8 and 6 without one; a part's
    // own pair never reaches the next part.
    t.blend_src = part.inherit_blend ? running.first : part.blend_src;
    t.blend_dst = part.inherit_blend ? running.second : part.blend_dst;
    if (part.face_dir) {
      NJS_VECTOR d;
      transform_vector(camera_view(), {part.dir[0], part.dir[1], part.dir[2]}, d);
      // 10430.381 is 65536 / 2π, radians to angle units. Only the direction's x and y in the view
      // count: (1, 0) gives 0x4000, a quarter turn, and (0, 1) about 0x8000, a half turn.
      const Angle angle = 0x4000 - static_cast<Angle>(std::atan2(d.y, d.x) * -10430.381f);
      float turn[16];
      matrix_unit(turn);
      matrix_rotate_z(turn, angle);
      if (part.spin != 0) matrix_rotate_y(turn, part.spin);
      for (EffectVertex& v : t.vtx) {
        NJS_VECTOR turned;
        transform_vector(turn, {v.x, v.y, v.z}, turned);
        v.x = turned.x, v.y = turned.y, v.z = turned.z;
      }
    }
    if (part.screen_size) {
      NJS_VECTOR c;
      njCalcPoint(camera_view(), {part.pos[0], part.pos[1], part.pos[2]}, c);
      // Scales the corners with depth so that the part keeps its size on screen. With a fov of
      // 0x4000 the half angle is 45 degrees and k is 320; at depth 640 a y of 10 becomes 20.
      const float k = 320.0f / std::tan(static_cast<float>(camera.fov / 2) * 6.28318530718f / 65536.0f);
      for (EffectVertex& v : t.vtx) {
        v.x *= c.z / (k * projection_aspect * projection_scale_x);
        v.y *= c.z / k;
      }
    }
    const std::uint32_t texture =
        part.textured ? custom_part_texture<std::runtime_error>(w, part, atlas) : 0;
    // 302 is one of the ids billboard_own_blend accepts; with another id the part's blend pair
    // could be ignored.
    t.id = 302;
    // A world-space part has its corners in place already: flags of 0 mean no camera turn and no
    // link, so the null node matrix is never asked for, and the position below is zero.
    t.flg = part.world_space ? 0 : kBillboard;
    t.vtx_n = part.vtx_n;
    t.vtx_color = part.vtx_color;
    t.own_fog = part.own_fog;
    t.fog_rgb = part.fog_rgb;
    t.no_fog = part.fogged ? 0 : 1;
    t.point_filter = part.point_filter;
    t.untextured = part.textured ? 0 : 1;
    const NJS_VECTOR at = part.world_space ? NJS_VECTOR{} : NJS_VECTOR{part.pos[0], part.pos[1], part.pos[2]};
    draw_original_effect(scene, t, at, unit, camera, static_cast<std::uint16_t>(texture), nullptr, nullptr,
                         mirror_pass, part.mirror_flip != 0);
  }
  // 4.
  if (blend && w.next_blend_src >= 0 && w.next_blend_dst >= 0) *blend = {w.next_blend_src, w.next_blend_dst};
}

std::uint32_t halve_console_colour(std::uint32_t colour) {
  std::uint32_t out = 0;
  // Each channel is masked before the 1 is added, and 255 gives only 128, so nothing carries into
  // the next channel. 1 stays 1.
  for (int shift = 0; shift < 32; shift += 8) out |= ((((colour >> shift) & 0xFFu) + 1u) >> 1) << shift;
  return out;
}

// Projects the corners and takes the sign of the cross product's z. Screen points (0, 0), (10, 0),
// (0, 10) give +100, a front face; swapping the last two gives -100, a back face.
bool SceneTriangle::is_backfacing(const SceneCamera& camera, const Scene* mirror_scene) const {
  const NJS_VECTOR points[3] = {{v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z}, {v[2].x, v[2].y, v[2].z}};
  // The projection below is not passed a field of view, so it is set here first.
  set_field_of_view(camera.fov);
  float view[16];
  scene_camera_view_matrix(camera, view);
  if (mirror_scene) {
    if (!mirror_scene->mirror) throw std::runtime_error("mirror effect backface test without njMirror matrix");
    // The reflection acts on a point before the view.
    matrix_multiply(view, mirror_scene->mirror_matrix.data());
  }
  NJS_VECTOR s[3];
  for (int i = 0; i < 3; ++i) {
    NJS_VECTOR in_camera;
    njCalcPoint(view, points[i], in_camera);
    float screen[2];
    project_screen_point(view, points[i], screen);
    s[i] = {screen[0], screen[1], in_camera.z};
  }
  const NJS_VECTOR a{s[1].x - s[0].x, s[1].y - s[0].y, s[1].z - s[0].z};
  const NJS_VECTOR b{s[2].x - s[0].x, s[2].y - s[0].y, s[2].z - s[0].z};
  const NJS_VECTOR n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Corners on one line have no normal; they count as a front face and the division by zero is
  // avoided.
  return length > 0.0f && n.z / length < 0.0f;
}

// Every throw comes before the first triangle is appended, so a failed draw leaves the scene's
// triangle list as it was.
void draw_original_effect(Scene& scene, const EffectSprite& w, const NJS_VECTOR& position, const float* scale,
                          const SceneCamera& camera, std::uint16_t texture, const float* node_matrix,
                          std::uint32_t* cull_flags, bool mirror_pass, bool mirror_flip) {
  // 1.
  if (((w.flg | w.flg2) & kHiddenWork) || (mirror_pass && (w.draw_flg & kNoMirrorPass))) return;
  // 2.
  float m[16];
  billboard_orientation(scene, w, camera, node_matrix, mirror_pass, mirror_flip, m);
  // 3.
  if (w.vtx_n != 3 && w.vtx_n != 4) throw std::runtime_error("original effect draw with a vertex count outside 3/4");
  // 4.
  SceneVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const EffectVertex& in = w.vtx[i];
    NJS_VECTOR turned;
    // Scaling comes before the turn, so it acts along the polygon's own axes, and the position is
    // added last.
    transform_vector(m, {in.x * scale[0], in.y * scale[1], in.z * scale[2]}, turned);
    SceneVertex& v = corners[i];
    v.x = turned.x + position.x, v.y = turned.y + position.y, v.z = turned.z + position.z;
    v.u = in.u, v.v = in.v;
    if (w.vtx_color) {
      v.light_r = billboard_channel(in.colour, 16);
      v.light_g = billboard_channel(in.colour, 8);
      v.light_b = billboard_channel(in.colour, 0);
    }
  }
  // 5.
  bool corner_alphas = false;
  if (w.vtx_color) {
    // Compares only the corners in use, so a triangle's spare fourth corner cannot switch on
    // corner alphas.
    for (int i = 1; i < w.vtx_n; ++i) corner_alphas |= (w.vtx[i].colour >> 24) != (w.vtx[0].colour >> 24);
    if (corner_alphas)
      for (int i = 0; i < 4; ++i) corners[i].alpha = billboard_channel(w.vtx[i].colour, 24);
  }
  // 6.
  if (w.flg & kBackfaceTest) {
    SceneTriangle face;
    for (int i = 0; i < 3; ++i) face.v[i] = corners[i];
    const bool back = face.is_backfacing(camera, mirror_pass ? &scene : nullptr);
    // The bit is cleared for a front face as well as set for a back face. A quad is judged by its
    // first three corners.
    if (cull_flags) *cull_flags = back ? (*cull_flags | kBackFaceFound) : (*cull_flags & ~kBackFaceFound);
    if (back) return;
  }
  // 7.
  const bool own_blend = billboard_own_blend(w.id);
  std::uint64_t gs_alpha = 0x44;
  if (own_blend) {
    // current_gs_alpha takes no arguments, so both modes must be set before it is read; step 9
    // puts them back to 8 and 6.
    njColorBlendingMode(0, w.std_blend ? 8 : w.blend_src);
    njColorBlendingMode(1, w.std_blend ? 6 : w.blend_dst);
    gs_alpha = current_gs_alpha();
  }
  // 8.
  SceneTriangle t;
  // Colour already held in the corners must not count again. With vertex colours and equal alphas,
  // 0x80FF0000 becomes 0x80FFFFFF while the red sits in `light_r`; with differing alphas the alpha
  // moves to the corners too.
  if (corner_alphas) t.color = 0xFFFFFFFFu;
  else t.color = w.vtx_color ? (w.vtx[0].colour | 0xFFFFFFu) : w.vtx[0].colour;
  t.texture = texture;
  t.textured = w.untextured ? 0 : 1;
  t.object = 0;
  t.room = 0;
  t.lit = 1;
  t.after_shadow = 0;
  t.gouraud = w.vtx_color;
  t.vertex_alpha = corner_alphas ? 1 : 0;
  t.depth_write = (w.std_blend || w.opaque) ? 1 : 0;
  t.depth_only = 0;
  t.blend_mode = w.opaque ? 0 : (own_blend ? 3 : 1);
  t.gs_alpha = gs_alpha;
  t.punch = w.opaque ? 1 : 0;
  t.fogged = w.no_fog ? 0 : 1;
  t.fog_color_set = w.own_fog;
  t.fog_color = w.fog_rgb;
  t.fog_fixed = 0;
  t.fog_value = 255.0f;
  t.filter_mode = billboard_filter(w);
  t.divisor = 255;
  t.view = mirror_pass ? 3 : 0;
  t.v[0] = corners[0], t.v[1] = corners[1], t.v[2] = corners[2];
  scene.triangles.push_back(t);
  if (w.vtx_n == 4) {
    // The corners run as a strip: 0, 1, 2 and then 1, 3, 2 share an edge and wind the same way.
    t.v[0] = corners[1], t.v[1] = corners[3], t.v[2] = corners[2];
    scene.triangles.push_back(t);
  }
  // 9.
  if (own_blend) {
    njColorBlendingMode(0, 8);
    njColorBlendingMode(1, 6);
  }
}

}  // namespace orvek
