// The setup stage, triangle by triangle in scene order, then the draw order.
#include "render/triangle_setup.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "assets/matrix.h"
#include "render/filter_cache.h"
#include "render/raster_math.h"
#include "render/setup_culls.h"
#include "render/shadow_raster.h"

namespace orvek {

namespace {

// A camera-space corner of the clipped polygon with what travels with it.
struct ClipVertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  // Light and alpha start at 1 and are interpolated with the position, so a corner made by
  // clipping has the shade the unclipped triangle has at that point.
  float light[3] = {1, 1, 1};
  float alpha = 1;
};

// A triangle crossing both planes becomes at most a pentagon.
constexpr int kMaxClipVertices = 8;

// Fixed storage with no heap use. Each plane adds at most one corner to a convex polygon, so three
// corners become at most five after the near and far passes.
struct ClipPolygon {
  ClipVertex v[kMaxClipVertices];
  int count = 0;
};

float setup_lerp(float a, float b, float t) { return a + (b - a) * t; }

// Finds the crossing from z alone. setup_clip calls it for an edge whose ends lie on different
// sides, so the divisor is not zero for ordinary depths. With a.z 1, b.z 5 and plane 2, t is 0.25,
// and a u running from 0 to 8 becomes 2.
ClipVertex setup_clip_point(const ClipVertex& a, const ClipVertex& b, float plane) {
  const float t = (plane - a.z) / (b.z - a.z);
  ClipVertex out;
  out.x = setup_lerp(a.x, b.x, t);
  out.y = setup_lerp(a.y, b.y, t);
  // The depth is set to the plane itself instead of being interpolated, so rounding cannot leave
  // the new corner slightly on the wrong side.
  out.z = plane;
  out.u = setup_lerp(a.u, b.u, t);
  out.v = setup_lerp(a.v, b.v, t);
  // Plain linear interpolation is right here because the corners are still in camera space; the
  // perspective division comes later, in setup_vertex.
  for (int c = 0; c < 3; ++c) out.light[c] = setup_lerp(a.light[c], b.light[c], t);
  out.alpha = setup_lerp(a.alpha, b.alpha, t);
  return out;
}

// One Sutherland-Hodgman pass: keeps z >= plane (far: z <= plane).
void setup_clip(ClipPolygon& poly, float plane, bool far_side) {
  // The result is built apart, since each edge still reads the corners as they came in; poly is
  // replaced once all edges are done.
  ClipPolygon out;
  for (int i = 0; i < poly.count; ++i) {
    const ClipVertex& a = poly.v[i];
    // The modulo closes the outline: the last corner's edge leads back to the first.
    const ClipVertex& b = poly.v[(i + 1) % poly.count];
    // A corner exactly on the plane counts as inside. If its edge then leads outside, the crossing
    // at t 0 repeats the corner, and the zero-area piece this causes is dropped in setup_fan.
    const bool a_in = far_side ? a.z <= plane : a.z >= plane;
    const bool b_in = far_side ? b.z <= plane : b.z >= plane;
    if (a_in && out.count < kMaxClipVertices) out.v[out.count++] = a;
    // With A and B inside and C outside, the loop emits A, B, the crossing on BC and the crossing
    // on CA: four corners in the same winding.
    if (a_in != b_in && out.count < kMaxClipVertices) out.v[out.count++] = setup_clip_point(a, b, plane);
  }
  poly = out;
}

// The console's flat shading of an unlit triangle: a fixed light on its face
// normal, taken from the untransformed corners.
std::uint32_t setup_flat_color(const SceneTriangle& t) {
  const float ax = t.v[1].x - t.v[0].x, ay = t.v[1].y - t.v[0].y, az = t.v[1].z - t.v[0].z;
  const float bx = t.v[2].x - t.v[0].x, by = t.v[2].y - t.v[0].y, bz = t.v[2].z - t.v[0].z;
  NJS_VECTOR n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A triangle with no area has a zero normal; it is left undivided and gets the ambient 0.3
  // alone.
  if (length > 0.0f) {
    n.x = n.x / length;
    n.y = n.y / length;
    n.z = n.z / length;
  }
  // The absolute value shades both windings alike, and k runs from 0.3 to about 1. A normal of (0,
  // 1, 0) gives 0.802 * 0.7 + 0.3 = 0.861, which takes a channel of 200 to about 172.
  const float k = std::fabs(0.267f * n.x + 0.802f * n.y + 0.535f * n.z) * 0.7f + 0.3f;
  // Alpha is kept as it is; only the three colour bytes, at shifts 0, 8 and 16, are scaled.
  std::uint32_t out = t.color & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= raster_byte(static_cast<float>((t.color >> shift) & 0xFFu) * k) << shift;
  return out;
}

// Null means the triangle is drawn with its colour alone, which also covers a texture index past
// the end of the scene's list.
const SceneTexture* setup_texture(const Scene& scene, const SceneTriangle& t) {
  if (!t.textured || t.texture >= scene.textures.size()) return nullptr;
  const SceneTexture& texture = scene.textures[t.texture];
  // A texture whose pixels do not fill its size is drawn untextured.
  if (texture.width == 0 || texture.height == 0) return nullptr;
  // The width is widened before the multiplication, so large sizes do not wrap in 32 bits. Surplus
  // pixels are accepted.
  if (texture_pixels(texture).size() < std::size_t(texture.width) * texture.height) return nullptr;
  return &texture;
}

// Beyond the guard band of the console's drawing area.
bool setup_outside_guard_band(const SetupFrame& frame, const NJS_VECTOR& p) {
  constexpr float kGuardDepthFactor = 0.06250191f;  // bits 0x3d800100
  // The depth term stays within 2047 for camera depths from about 1 to about 3854: at 3854.17 the
  // scaled depth reaches 4095.06, which is 2047 above 2048.0625. The x and y terms allow 2047
  // units to either side of the centre.
  return std::fabs(p.z * kGuardDepthFactor + (p.z - 2048.0625f)) > 2047.0f ||
         std::fabs(frame.gs_scale_x * p.x / p.z) > 2047.0f || std::fabs(frame.gs_scale_y * p.y / p.z) > 2047.0f;
}

// Outside the console's drawing area: depth outside 1..65535 or a screen
// position outside 1..4095 around the centre 2048.
bool setup_outside_drawing_area(const SetupFrame& frame, const NJS_VECTOR& p) {
  // Written as a negated range so that a NaN depth counts as outside. It also returns before the
  // divisions below can meet a depth under 1.
  if (!(p.z >= 1.0f && p.z < 65535.0f)) return true;
  // With a scale of 500 and z 1, an x of 2 lands at 3048 and is inside, while an x of 5 lands at
  // 4548 and is outside.
  const float gx = 2048.0f + frame.gs_scale_x * p.x / p.z;
  const float gy = 2048.0f + frame.gs_scale_y * p.y / p.z;
  return !(gx >= 1.0f && gx < 4095.0f) || !(gy >= 1.0f && gy < 4095.0f);
}

// skip drops the triangle and none passes its corners on unclipped; the other two select whether
// the near and far planes come from the ScreenClipRange or from the SetupFrame.
enum class ClipChoice { skip, none, screen_planes, frame_planes };

// Lives for one setup_triangles call. The drop marks are held by reference because
// mark_dropped_groups is given those vectors after this context is built and before the first
// triangle is read.
struct SetupContext {
  const Scene& scene;
  const SetupFrame& frame;
  ScreenClipRange screen;
  bool screen_tests;
  float half_w, half_h, kx, ky;
  const std::vector<std::uint8_t>& frustum_dropped;
  const std::vector<std::uint8_t>& window_dropped;
};

// Decides from the camera-space corners how a triangle is clipped. The group test comes last and
// overrides the screen cull's choice, so a triangle with both settings must pass both drop marks
// and then goes unclipped.
ClipChoice setup_clip_choice(const SetupContext& c, std::size_t index, const SceneTriangle& t,
                             const NJS_VECTOR (&corners)[3]) {
  // This return must come first: with the screen tests off the drop marks are not refreshed for
  // the frame and must not be indexed.
  if (!c.screen_tests) return ClipChoice::frame_planes;
  ClipChoice choice = ClipChoice::frame_planes;
  if (t.screen_cull) {
    if (c.frustum_dropped[index]) return ClipChoice::skip;
    // The two conditions are gathered over all three corners separately, so one corner may leave
    // the drawing area and another fail the plane test; together they still select clipping.
    bool outside_area = false, outside_plane = false;
    for (const NJS_VECTOR& p : corners) {
      outside_area = outside_area || setup_outside_drawing_area(c.frame, p);
      outside_plane = outside_plane || clip_code(c.frame, c.screen, p.x, p.y, p.z) != 0;
    }
    choice = outside_area && outside_plane ? ClipChoice::screen_planes : ClipChoice::none;
  }
  if (t.gs_cull_group != 0) {
    if (c.window_dropped[index]) return ClipChoice::skip;
    for (const NJS_VECTOR& p : corners)
      if (setup_outside_guard_band(c.frame, p)) return ClipChoice::skip;
    choice = ClipChoice::none;
  }
  return choice;
}

// The object number selects a bit counted from the top of a mask word. Object 37 in bank 2 gives
// word 1 + 2 = 3 and bit 5, tested with 0x04000000. A word of 16 or more lies past the mask, so
// that triangle stays visible.
bool setup_hidden(const SetupFrame& frame, const SceneTriangle& t) {
  if (!t.room) return false;
  const std::uint32_t word = (std::uint32_t{t.object} >> 5) + t.object_bank;
  return word < 16 && (frame.hide_mask[word] & (0x80000000u >> (t.object & 31u))) != 0;
}

// Elements 2, 6 and 10 give the camera-space z of a normal under the row-vector matrix;
// translation plays no part. All three must be positive for the cull, so one zero or NaN result
// keeps the triangle.
bool setup_normal_culled(const float* view, const SceneTriangle& t) {
  for (const SceneVertex& v : t.v)
    if (!((v.nx * view[2] + v.ny * view[6]) + v.nz * view[10] > 0.0f)) return false;
  return true;
}

// Copies what a setup takes from its triangle, whatever piece of it it is.
void setup_fields(const SetupContext& c, const SceneTriangle& t, const SceneTexture* texture, std::uint32_t color,
                  TriangleSetup& s) {
  s.color = color;
  s.texture = texture;
  // Either the texture or the triangle can ask for clamping; without a texture both flags stay 0.
  s.clamp_u = texture && (texture->clamp_u || t.clamp_uv);
  s.clamp_v = texture && (texture->clamp_v || t.clamp_uv);
  // An unlit triangle has one flat colour from setup_flat_color, so per-corner light is used for
  // lit ones only.
  s.gouraud = t.gouraud && t.lit;
  s.vertex_alpha = t.vertex_alpha;
  s.blend = static_cast<std::int32_t>(t.blend_mode);
  s.depth_write = t.depth_write;
  s.depth_only = t.depth_only;
  s.punch = t.punch;
  s.general_water = t.general_water;
  s.mirror_class2 = t.view == 2;
  s.mirror_class3 = t.view == 3;
  s.fog_color_set = t.fog_color_set;
  s.fog_color = t.fog_color | 0xFF000000u;
  s.gs_alpha = t.gs_alpha;
  s.modulate_divisor = t.divisor;
  // Mode 2 filters regardless of the frame and is linear only, mode 0 follows the frame's setting,
  // and other modes are not filtered.
  s.filtered = t.filter_mode == 2 || (t.filter_mode == 0 && c.frame.filter_textures);
  s.linear_only = t.filter_mode == 2;
  s.after_shadow = t.after_shadow;
}

void setup_vertex(const SetupContext& c, const ClipVertex& v, SetupVertex& out) {
  out.x = c.half_w + c.kx * v.x / v.z;
  out.y = c.half_h + c.ky * v.y / v.z;
  out.inv_z = 1.0f / v.z;
  out.u_over_z = v.u / v.z;
  out.v_over_z = v.v / v.z;
  out.transported_depth =
      c.frame.shadow_casters ? static_cast<float>(shadow_depth(c.frame.depth_p, c.frame.depth_q, out.inv_z)) : 0.0f;
}

// Solves the plane through three corner values for its change per pixel. It needs s.area and the
// final corner order. For corners (0,0), (4,0), (0,4) the area is 16, and values 0, 8, 0 give dx =
// 4 * 8 / 16 = 2 and dy = 0.
void setup_gradient(const TriangleSetup& s, float g0, float g1, float g2, float& dx, float& dy) {
  const SetupVertex& a = s.p[0];
  const SetupVertex& b = s.p[1];
  const SetupVertex& d = s.p[2];
  dx = ((b.y - d.y) * g0 + (d.y - a.y) * g1 + (a.y - b.y) * g2) / s.area;
  dy = ((d.x - b.x) * g0 + (a.x - d.x) * g1 + (b.x - a.x) * g2) / s.area;
}

// Fans the clipped polygon into setups.
void setup_fan(const SetupContext& c, const SceneTriangle& t, const ClipPolygon& poly, const SceneTexture* texture,
               std::uint32_t color, std::vector<TriangleSetup>& out) {
  const std::int32_t iw = c.frame.internal_width, ih = c.frame.internal_height;
  const bool fogged_fixed = t.fog_fixed != 0;
  // A fixed fog value takes precedence over the scene's fog, which needs both a lit triangle and
  // its fog flag.
  const bool fogged_scene = !fogged_fixed && c.scene.fog_enabled && t.lit && t.fogged;
  // Clipping keeps the polygon convex, so a fan from corner 0 covers it: five corners give
  // (0,1,2), (0,2,3) and (0,3,4).
  for (int k = 1; k + 1 < poly.count; ++k) {
    const ClipVertex* corner[3] = {&poly.v[0], &poly.v[k], &poly.v[k + 1]};
    TriangleSetup s;
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
      setup_vertex(c, *corner[i], s.p[i]);
      finite = finite && std::isfinite(s.p[i].x) && std::isfinite(s.p[i].y);
    }
    // A corner at depth 0 projects to infinity or NaN; only the piece using it is dropped.
    if (!finite) continue;
    float area = (s.p[2].y - s.p[0].y) * (s.p[1].x - s.p[0].x) - (s.p[2].x - s.p[0].x) * (s.p[1].y - s.p[0].y);
    // The negated comparison also rejects NaN. Slivers must go because setup_gradient divides by
    // this area.
    if (!(std::fabs(area) >= 1e-6f) || !std::isfinite(area)) continue;
    // Either winding is drawn. Positions and source corners are swapped together; otherwise the
    // light, alpha and fog read from corner below would attach to the wrong positions.
    if (area < 0.0f) {
      std::swap(s.p[1], s.p[2]);
      std::swap(corner[1], corner[2]);
      area = -area;
    }
    s.area = area;
    const float lo_x = std::min({s.p[0].x, s.p[1].x, s.p[2].x}), hi_x = std::max({s.p[0].x, s.p[1].x, s.p[2].x});
    const float lo_y = std::min({s.p[0].y, s.p[1].y, s.p[2].y}), hi_y = std::max({s.p[0].y, s.p[1].y, s.p[2].y});
    // The clamp precedes the cast so that huge coordinates fit an integer. The limits differ on
    // purpose: at width 640 a piece starting at x 700 gets min 640 and max 639, and one ending at
    // -5 gets min 0 and max -1, so the test below drops both.
    s.min_x = static_cast<std::int32_t>(raster_clamp(lo_x, 0.0f, static_cast<float>(iw)));
    s.max_x = static_cast<std::int32_t>(raster_clamp(hi_x, -1.0f, static_cast<float>(iw - 1)));
    s.min_y = static_cast<std::int32_t>(raster_clamp(lo_y, 0.0f, static_cast<float>(ih)));
    s.max_y = static_cast<std::int32_t>(raster_clamp(hi_y, -1.0f, static_cast<float>(ih - 1)));
    if (s.min_x > s.max_x || s.min_y > s.max_y) continue;
    setup_gradient(s, s.p[0].u_over_z, s.p[1].u_over_z, s.p[2].u_over_z, s.grad[0], s.grad[1]);
    setup_gradient(s, s.p[0].v_over_z, s.p[1].v_over_z, s.p[2].v_over_z, s.grad[2], s.grad[3]);
    setup_gradient(s, s.p[0].inv_z, s.p[1].inv_z, s.p[2].inv_z, s.grad[4], s.grad[5]);
    setup_fields(c, t, texture, color, s);
    for (int i = 0; i < 3; ++i) {
      for (int ch = 0; ch < 3; ++ch) s.light[i][ch] = corner[i]->light[ch];
      s.alpha[i] = corner[i]->alpha;
      // Scene fog is sampled at the corner's camera depth, including corners made by clipping;
      // without fog the default of 255 stays.
      if (fogged_fixed) s.fog[i] = t.fog_value;
      else if (fogged_scene) s.fog[i] = fog_sample(c.scene, corner[i]->z);
    }
    s.fogged = fogged_fixed || fogged_scene;
    // The cache has to exist before the setup is handed on, since setup_flags and setup_max_alpha
    // read it for filtered setups without a null test.
    if (s.filtered && texture) prepare_filter_cache(*texture, s.punch, s.linear_only, s.clamp_u, s.clamp_v);
    out.push_back(s);
  }
}

// Takes one triangle through all tests and appends zero or more setups. Hidden triangles leave
// before a view matrix is requested, and the flag and normal tests run before any corner is
// transformed.
void setup_one(SetupContext& c, std::size_t index, std::vector<TriangleSetup>& out) {
  const SceneTriangle& t = c.scene.triangles[index];
  if (setup_hidden(c.frame, t)) return;
  const float* view = triangle_view(c.frame, t);
  if (t.normal_cull && setup_normal_culled(view, t)) return;
  NJS_VECTOR corners[3];
  for (int k = 0; k < 3; ++k) njCalcPoint(view, {t.v[k].x, t.v[k].y, t.v[k].z}, corners[k]);
  const ClipChoice choice = setup_clip_choice(c, index, t, corners);
  if (choice == ClipChoice::skip) return;

  ClipPolygon poly;
  poly.count = 3;
  for (int k = 0; k < 3; ++k) {
    ClipVertex& v = poly.v[k];
    v.x = corners[k].x;
    v.y = corners[k].y;
    v.z = corners[k].z;
    v.u = t.v[k].u;
    v.v = t.v[k].v;
    v.light[0] = t.v[k].light_r;
    v.light[1] = t.v[k].light_g;
    v.light[2] = t.v[k].light_b;
    v.alpha = t.v[k].alpha;
  }
  if (choice != ClipChoice::none) {
    const bool screen = choice == ClipChoice::screen_planes;
    const float near_plane = screen ? c.screen.near_clip : c.frame.near_clip;
    const float far_plane = screen ? c.screen.far_clip : c.frame.far_clip;
    setup_clip(poly, near_plane, false);
    // The far pass runs only if the far plane lies beyond the near one, so a far_clip of 0 with a
    // positive near plane means no far limit.
    if (near_plane < far_plane && poly.count >= 3) setup_clip(poly, far_plane, true);
  }
  // Nothing is left when the whole triangle lies outside a plane.
  if (poly.count < 3) return;
  const std::uint32_t color = t.lit ? t.color : setup_flat_color(t);
  setup_fan(c, t, poly, setup_texture(c.scene, t), color, out);
}

// Draw order: opaque and general-water setups first (by class when water is
// among them), then the blended ones far to near; with shadow casters the
// opaque setups drawn after the first shadow composite go behind the others.
// Every sort is stable: equal keys keep the scene order (the index breaks
// ties), and the storage is the list's own, so that no frame allocates.
void setup_order(SetupList& list, bool casters) {
  std::vector<TriangleSetup>& s = list.setups;
  std::vector<std::uint32_t>& order = list.order;
  order.clear();
  // General water is grouped with the opaque setups whatever its blend mode.
  auto opaque = [&](std::uint32_t i) { return s[i].blend == 0 || s[i].general_water; };
  for (std::uint32_t i = 0; i < s.size(); ++i)
    if (opaque(i)) order.push_back(i);
  const std::size_t opaque_count = order.size();
  for (std::uint32_t i = 0; i < s.size(); ++i)
    if (!opaque(i)) order.push_back(i);
  // This iterator stays valid to the end because order is only rearranged from here on, not
  // resized.
  const auto opaque_end = order.begin() + static_cast<std::ptrdiff_t>(opaque_count);
  list.opaque_count = opaque_count;
  if (std::any_of(order.begin(), opaque_end, [&](std::uint32_t i) { return s[i].general_water != 0; })) {
    // Plain setups are class 0, water 1, then the two mirror classes; water decides first if a
    // setup carries several of these flags.
    auto sort_class = [&](std::uint32_t i) {
      const TriangleSetup& a = s[i];
      return a.general_water ? 1 : (a.mirror_class2 ? 2 : (a.mirror_class3 ? 3 : 0));
    };
    std::sort(order.begin(), opaque_end, [&](std::uint32_t a, std::uint32_t b) {
      const int ca = sort_class(a), cb = sort_class(b);
      return ca != cb ? ca < cb : a < b;
    });
  }
  // A sum of 1/z orders by distance without a division: corners all at z 10 sum to 0.3 and at z 2
  // to 1.5, so ascending order draws the farther one first.
  auto depth_sum = [&](std::uint32_t i) { return s[i].p[0].inv_z + s[i].p[1].inv_z + s[i].p[2].inv_z; };
  std::sort(opaque_end, order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const float da = depth_sum(a), db = depth_sum(b);
    return da < db || (!(db < da) && a < b);
  });
  if (casters) {
    // Within the opaque group: the setups before the first shadow composite,
    // then those after it, each in the order they have.
    std::stable_partition(order.begin(), opaque_end, [&](std::uint32_t i) { return !s[i].after_shadow; });
  }
  list.ordered.clear();
  // The setups are copied in draw order and the vectors then swapped, so both keep their capacity
  // for the next frame.
  for (std::uint32_t i : order) list.ordered.push_back(s[i]);
  s.swap(list.ordered);
  if (!casters) {
    list.first_split = list.second_split = s.size();
    return;
  }
  const auto setups_opaque_end = s.begin() + static_cast<std::ptrdiff_t>(opaque_count);
  // After the partition the late setups form the tail of the opaque group, so the first one found
  // is the split; if there are none, the split equals opaque_count.
  list.first_split = static_cast<std::uint64_t>(
      std::find_if(s.begin(), setups_opaque_end, [](const TriangleSetup& a) { return a.after_shadow != 0; }) -
      s.begin());
  // The second split is the first class 3 mirror setup in the opaque group, or opaque_count if
  // there is none.
  const auto mirror3 =
      std::find_if(s.begin(), setups_opaque_end, [](const TriangleSetup& a) { return a.mirror_class3 != 0; });
  list.second_split = static_cast<std::uint64_t>(mirror3 - s.begin());
}

}  // namespace

void setup_triangles(const Scene& scene, const SetupFrame& frame, SetupList& out) {
  out.setups.clear();
  // One setup per triangle is an estimate: clipping can turn one triangle into three, and the
  // vector then grows.
  out.setups.reserve(scene.triangles.size());
  SetupContext c{scene,
                 frame,
                 screen_clip_range(frame),
                 frame.gs_scale_x > 0.0f && frame.gs_scale_y > 0.0f,
                 static_cast<float>(frame.internal_width) * 0.5f,
                 static_cast<float>(frame.internal_height) * 0.5f,
                 static_cast<float>(frame.scale) * frame.scale_x,
                 static_cast<float>(frame.scale) * frame.scale_y,
                 out.frustum_dropped,
                 out.window_dropped};
  // The marks depend on whole groups, so they must be complete before the first triangle is
  // examined.
  if (c.screen_tests) mark_dropped_groups(scene, frame, c.screen, out.frustum_dropped, out.window_dropped);
  for (std::size_t i = 0; i < scene.triangles.size(); ++i) setup_one(c, i, out.setups);
  setup_order(out, frame.shadow_casters);
}

std::uint64_t texture_key_hash(std::uint32_t width, std::uint32_t height, std::uint64_t address,
                               std::uint64_t count, std::uint64_t revision) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = ((std::uint64_t{width} << 32 | height) ^ 0x14650fb0739d0383ull) * kPrime;
  // Each value is mixed in before a multiplication, so the order of the three counts. The products
  // wrap modulo 2^64, which is defined for unsigned types.
  for (std::uint64_t value : {address, count, revision}) h = (h ^ value) * kPrime;
  return h;
}

// The storage address is part of the key: equal pixels at another address get another key, while a
// change made in place shows only through the revision.
std::uint64_t texture_key_hash(const SceneTexture& texture) {
  const TexturePixels& pixels = texture_pixels(texture);
  return texture_key_hash(texture.width, texture.height,
                          static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pixels.data())), pixels.size(),
                          texture.revision);
}

std::uint32_t setup_flags(const TriangleSetup& s) {
  std::uint32_t f = 0;
  const TextureFilterCache* cache = s.texture ? s.texture->filter_cache.get() : nullptr;
  // Guards each use of the cache below; a setup without texture or filtering may have none.
  const bool filtered = s.texture && s.filtered;
  if (s.gouraud) f |= kSetupGouraud;
  if (s.vertex_alpha) f |= kSetupVertexAlpha;
  if (s.texture) f |= kSetupTextured;
  if (filtered) f |= kSetupFiltered;
  if (s.punch) f |= kSetupPunch;
  if (s.fogged) f |= kSetupFogged;
  if (s.fog_color_set) f |= kSetupFogColorSet;
  if (s.clamp_u) f |= kSetupClampU;
  if (s.clamp_v) f |= kSetupClampV;
  if (filtered && cache->cutout) f |= kSetupCutout;
  if (filtered && cache->uniform_alpha) f |= kSetupUniformAlpha;
  if (s.linear_only) f |= kSetupLinearOnly;
  if (s.blend != 0) f |= kSetupNonOpaque;
  if (s.general_water) f |= kSetupGeneralWater;
  // Set when alpha varies between texels and the texture is not punch-through; it excludes the
  // uniform alpha flag.
  if (filtered && !s.punch && !cache->uniform_alpha) f |= kSetupPremultipliedChain;
  if (s.depth_write) f |= kSetupDepthWrite;
  if (s.depth_only) f |= kSetupDepthOnly;
  return f;
}

// Relies on setup_fan having prepared the cache of a filtered texture.
std::uint32_t setup_max_alpha(const TriangleSetup& s) {
  return s.texture && s.filtered ? s.texture->filter_cache->max_alpha : 255u;
}

}  // namespace orvek
