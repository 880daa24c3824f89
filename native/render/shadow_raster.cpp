#include "render/shadow_raster.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"

namespace orvek {

namespace {

// Fractions between two table entries: one mantissa step of 1/16 at each
// binary exponent of q.
constexpr float kFogStepScale[8] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f};
constexpr std::uint32_t kFogLargestQ = 0x437ffff9u;  // 255.9999, just below 256

// The 640 x 480 window around the GS centre 2048.
constexpr float kShadowWindowLeft = 1728.0f, kShadowWindowTop = 1808.0f;
constexpr float kShadowWindowRight = 2368.0f, kShadowWindowBottom = 2288.0f;
constexpr float kShadowBoxLow = 1536.0f, kShadowBoxHigh = 2560.0f;
constexpr std::int32_t kShadowMaskStep = 32;

bool shadow_box_inside(float v) { return std::isfinite(v) && v >= kShadowBoxLow && v < kShadowBoxHigh; }

// A GS coordinate snapped to the console's 1/16 pixel.
float shadow_snap(float g) { return std::trunc(g * 16.0f) * 0.0625f; }

// A point with a coordinate the console's drawing area could not hold.
bool shadow_outside_guard_band(const ShadowPoint& p) {
  if (!std::isfinite(p.gx) || !std::isfinite(p.gy)) throw std::runtime_error("shadow transport: nonfinite vertex");
  const float depth_word = p.z * std::bit_cast<float>(0x3d800100u) + (p.z - 2048.0625f);
  return std::fabs(p.gx - 2048.0f) > 2047.0f || std::fabs(p.gy - 2048.0f) > 2047.0f || std::fabs(depth_word) > 2047.0f;
}

// A face in window space with its transported depths: the corners of a
// positive area, points 1 and 2 swapped when the face came wound the other
// way. False for a face outside the guard band or without area.
struct ShadowWindowFace {
  float x[3], y[3];
  std::uint32_t depth[3];
  float area;
};

bool shadow_window_face(const ShadowFace& face, DepthTransport transport, ShadowWindowFace& out) {
  for (int i = 0; i < 3; ++i)
    if (shadow_outside_guard_band(face.p[i])) return false;
  for (int i = 0; i < 3; ++i) {
    out.x[i] = shadow_snap(face.p[i].gx) - kShadowWindowLeft;
    out.y[i] = shadow_snap(face.p[i].gy) - kShadowWindowTop;
    out.depth[i] = shadow_depth(transport.p, transport.q, face.p[i].inv_z);
  }
  float a = (out.x[1] - out.x[0]) * (out.y[2] - out.y[0]) - (out.x[2] - out.x[0]) * (out.y[1] - out.y[0]);
  if (a == 0.0f || !std::isfinite(a)) return false;
  if (a < 0.0f) {
    std::swap(out.x[1], out.x[2]);
    std::swap(out.y[1], out.y[2]);
    std::swap(out.depth[1], out.depth[2]);
    a = -a;
  }
  out.area = a;
  return true;
}

// The front faces, then the back faces (their decrement set); faces of no
// signed area belong to neither pass.
template <typename Visit>
void shadow_each_face(const TransformedCaster& caster, Visit visit) {
  for (const int pass : {0, 1})
    for (const ShadowFace& face : caster.faces)
      if (pass == 0 ? face.s > 0.0f : face.s < 0.0f) visit(face, pass == 1);
}

// An edge whose zero-weight pixels a face owns: the console's top-left rule.
bool shadow_inclusive(float from_x, float from_y, float to_x, float to_y) {
  return to_y < from_y || (to_y == from_y && to_x > from_x);
}

}  // namespace

ShadowCaster make_shadow_caster(std::shared_ptr<const ShadowGeometry> geometry, const float* matrix,
                                std::uint8_t mirror) {
  ShadowCaster caster;
  caster.geometry = std::move(geometry);
  std::copy(matrix, matrix + 16, caster.matrix.begin());
  caster.mirror = mirror;
  return caster;
}

TransformedCaster shadow_transform(const ShadowCaster& caster, const float* view, float focal, float gs_scale_x,
                                   float gs_scale_y) {
  const ShadowGeometry* geometry = caster.geometry.get();
  if (!geometry) throw std::runtime_error("shadow: missing modifier geometry");
  // 2.
  float m[16];
  matrix_copy(m, view);
  matrix_multiply(m, caster.matrix.data());
  // 3.
  TransformedCaster out;
  out.points.reserve(geometry->vertices.size());
  bool near_point = false;
  for (const NJS_VECTOR& point : geometry->vertices) {
    NJS_VECTOR p;
    njCalcPoint(m, point, p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      throw std::runtime_error("shadow: nonfinite transformed vertex");
    ShadowPoint t;
    t.z = p.z;
    if (p.z != 0.0f) {
      const float k = focal / p.z;
      t.cx = gs_scale_x * k * p.x;
      t.cy = gs_scale_y * k * p.y;
      t.gx = t.cx + 2048.0f;
      t.gy = t.cy + 2048.0f;
      t.inv_z = 1.0f / p.z;
    }
    near_point = near_point || p.z < 1.0f;
    out.points.push_back(t);
  }
  if (near_point) {
    out.points.clear();
    return out;
  }
  // 4.
  out.faces.reserve(geometry->triangles.size());
  for (const std::array<std::uint32_t, 3>& triangle : geometry->triangles) {
    ShadowFace face;
    for (int i = 0; i < 3; ++i) {
      if (triangle[i] >= out.points.size()) throw std::runtime_error("shadow: unloaded modifier vertex");
      face.p[i] = out.points[triangle[i]];
      out.min_x = std::fmin(out.min_x, face.p[i].gx), out.max_x = std::fmax(out.max_x, face.p[i].gx);
      out.min_y = std::fmin(out.min_y, face.p[i].gy), out.max_y = std::fmax(out.max_y, face.p[i].gy);
    }
    const ShadowPoint &a = face.p[0], &b = face.p[1], &c = face.p[2];
    face.s = (b.cx - c.cx) * (a.cy - c.cy) - (b.cy - c.cy) * (a.cx - c.cx);
    out.depth = c.z;
    out.faces.push_back(face);
  }
  // 5.
  if (!out.faces.empty() && shadow_box_inside(out.min_x) && shadow_box_inside(out.min_y) &&
      shadow_box_inside(out.max_x) && shadow_box_inside(out.max_y)) {
    out.min_x = std::clamp(out.min_x, kShadowWindowLeft, kShadowWindowRight);
    out.max_x = std::clamp(out.max_x, kShadowWindowLeft, kShadowWindowRight);
    out.min_y = std::clamp(out.min_y, kShadowWindowTop, kShadowWindowBottom);
    out.max_y = std::clamp(out.max_y, kShadowWindowTop, kShadowWindowBottom);
    out.valid = true;
  }
  return out;
}

namespace {

// A face ready for the mask: its window corners and depths, which of its
// edges own their zero-weight cells, the pass it belongs to and the cells
// of its box.
struct ShadowMaskFace {
  ShadowWindowFace f;
  float depth[3];  // the transported depths as the interpolation reads them
  bool inclusive[3];
  bool subtract;
  std::int32_t first_i, last_i, first_j, last_j;
};

// A caster's faces for the mask at scale k, front faces first, and the
// cells all of them reach (none while first > last).
struct ShadowMaskFaces {
  std::vector<ShadowMaskFace> faces;
  std::int32_t scale = 1;
  std::int32_t first_i = INT32_MAX, last_i = -1, first_j = INT32_MAX, last_j = -1;
  bool empty() const { return faces.empty(); }
};

// Where along a row of cells a face can cover any: an edge weight
// ey - (x - xe) ex changes sign once along the row, at x = xe + ey / ex, so
// the weights that can all be at least 0 lie between the edges' crossings.
// The cells visited reach two cells past them (at least half a pixel; the
// crossing computed here is off by far less than that from where the
// weights' own rounding changes their sign): the weights decide every cell
// as before, the span only leaves out cells no face can cover.
constexpr float kShadowSpanMargin = 2.0f;

struct ShadowRowSpan {
  float low = -INFINITY, high = INFINITY;
  bool empty = false;

  void edge(float ey, float xe, float ex) {
    if (ex == 0.0f) {
      empty = empty || ey < 0.0f;  // the weight is ey all along the row
      return;
    }
    const float crossing = xe + ey / ex;
    if (ex > 0.0f) high = std::fmin(high, crossing);
    else low = std::fmax(low, crossing);
  }
};

// A face's constants in four lanes each.
struct ShadowFaceLanes {
  __m128 x0, x1, x2, ex0, ex1, ex2, d0, d1, d2, area;
  __m128 inclusive0, inclusive1, inclusive2;
  __m128 live[5];  // the first n lanes set: the cells of a row's last four that are in it

  ShadowFaceLanes(const ShadowMaskFace& m, float e0, float e1, float e2)
      : x0(_mm_set1_ps(m.f.x[0])), x1(_mm_set1_ps(m.f.x[1])), x2(_mm_set1_ps(m.f.x[2])), ex0(_mm_set1_ps(e0)),
        ex1(_mm_set1_ps(e1)), ex2(_mm_set1_ps(e2)), d0(_mm_set1_ps(m.depth[0])), d1(_mm_set1_ps(m.depth[1])),
        d2(_mm_set1_ps(m.depth[2])), area(_mm_set1_ps(m.f.area)), inclusive0(all_or_none(m.inclusive[0])),
        inclusive1(all_or_none(m.inclusive[1])), inclusive2(all_or_none(m.inclusive[2])) {
    for (int n = 0; n <= 4; ++n)
      live[n] = _mm_castsi128_ps(_mm_setr_epi32(n > 0 ? -1 : 0, n > 1 ? -1 : 0, n > 2 ? -1 : 0, n > 3 ? -1 : 0));
  }
  static __m128 all_or_none(bool set) { return _mm_castsi128_ps(_mm_set1_epi32(set ? -1 : 0)); }
};

// Cells of a mask from cell (first_i, first_j) on, `stride` cells a row.
struct ShadowMaskCells {
  std::uint8_t* cells;
  std::int32_t first_i, first_j, stride;
};

ShadowMaskFaces shadow_mask_faces(const TransformedCaster& caster, DepthTransport transport, std::int32_t k) {
  // 1.
  if (k < 1 || k > 4) throw std::runtime_error("shadow: mask scale outside 1..4");
  ShadowMaskFaces out;
  out.scale = k;
  if (!caster.valid) return out;
  const std::int32_t mw = 640 * k, mh = 480 * k;
  const float kf = static_cast<float>(k);
  // 2.
  shadow_each_face(caster, [&](const ShadowFace& face, bool subtract) {
    // 3.
    ShadowMaskFace m;
    ShadowWindowFace& f = m.f;
    if (!shadow_window_face(face, transport, f)) return;
    m.inclusive[0] = shadow_inclusive(f.x[1], f.y[1], f.x[2], f.y[2]);
    m.inclusive[1] = shadow_inclusive(f.x[2], f.y[2], f.x[0], f.y[0]);
    m.inclusive[2] = shadow_inclusive(f.x[0], f.y[0], f.x[1], f.y[1]);
    for (int i = 0; i < 3; ++i) m.depth[i] = float(f.depth[i]);
    m.subtract = subtract;
    // 4.
    const float lo_x = std::min({f.x[0], f.x[1], f.x[2]}), hi_x = std::max({f.x[0], f.x[1], f.x[2]});
    const float lo_y = std::min({f.y[0], f.y[1], f.y[2]}), hi_y = std::max({f.y[0], f.y[1], f.y[2]});
    m.first_i = static_cast<std::int32_t>(std::fmax(0.0f, std::floor(kf * lo_x)));
    m.last_i = static_cast<std::int32_t>(std::fmin(float(mw - 1), std::ceil(kf * hi_x)));
    m.first_j = static_cast<std::int32_t>(std::fmax(0.0f, std::floor(kf * lo_y)));
    m.last_j = static_cast<std::int32_t>(std::fmin(float(mh - 1), std::ceil(kf * hi_y)));
    if (m.first_i > m.last_i || m.first_j > m.last_j) return;  // no cell of the mask
    out.first_i = std::min(out.first_i, m.first_i), out.last_i = std::max(out.last_i, m.last_i);
    out.first_j = std::min(out.first_j, m.first_j), out.last_j = std::max(out.last_j, m.last_j);
    out.faces.push_back(m);
  });
  return out;
}

void shadow_mask_fill(const ShadowMaskFaces& faces, const TransportedDepths& receiver, const ShadowMaskCells& cells) {
  if (faces.empty()) return;
  const std::int32_t k = faces.scale, mw = 640 * k, mh = 480 * k;
  const float kf = static_cast<float>(k);
  // The sample points and receiver columns of the cells' columns, once for
  // every face.
  // The tables reach three columns past the last so that the last four
  // cells of a row read them whole.
  const std::int32_t columns = faces.last_i - faces.first_i + 1;
  std::vector<float> sample_x(std::size_t(columns) + 3, 0.0f);
  std::vector<std::int32_t> receiver_column(std::size_t(columns) + 3, 0);
  for (std::int32_t i = faces.first_i; i <= faces.last_i + 3; ++i) {
    sample_x[std::size_t(i - faces.first_i)] = (static_cast<float>(i) + 0.5f) / kf;
    receiver_column[std::size_t(i - faces.first_i)] = std::min(
        receiver.width - 1, static_cast<std::int32_t>((static_cast<float>(i) + 0.5f) * float(receiver.width) / float(mw)));
  }
  for (const ShadowMaskFace& m : faces.faces) {
    const ShadowWindowFace& f = m.f;
    const std::int32_t step = m.subtract ? -kShadowMaskStep : kShadowMaskStep;
    // The x parts of the three edge weights.
    const float ex0 = f.y[2] - f.y[1], ex1 = f.y[0] - f.y[2], ex2 = f.y[1] - f.y[0];
    const ShadowFaceLanes lanes(m, ex0, ex1, ex2);
    for (std::int32_t j = m.first_j; j <= m.last_j; ++j) {
      const float y = (static_cast<float>(j) + 0.5f) / kf;
      const auto row = std::min(receiver.height - 1,
                                static_cast<std::int32_t>((static_cast<float>(j) + 0.5f) * float(receiver.height) / float(mh)));
      const float* below_row = receiver.depth + std::size_t(row) * std::size_t(receiver.width);
      std::uint8_t* line = cells.cells + std::size_t(j - cells.first_j) * std::size_t(cells.stride);
      // 5. The y parts of the edge weights, the same for the whole row.
      const float ey0 = (y - f.y[1]) * (f.x[2] - f.x[1]);
      const float ey1 = (y - f.y[2]) * (f.x[0] - f.x[2]);
      const float ey2 = (y - f.y[0]) * (f.x[1] - f.x[0]);
      ShadowRowSpan span;
      span.edge(ey0, f.x[1], ex0);
      span.edge(ey1, f.x[2], ex1);
      span.edge(ey2, f.x[0], ex2);
      if (span.empty) continue;
      const float wide_first = std::floor(span.low * kf - 0.5f) - kShadowSpanMargin;
      const float wide_last = std::ceil(span.high * kf - 0.5f) + kShadowSpanMargin;
      const std::int32_t first_i = wide_first > float(m.first_i) ? static_cast<std::int32_t>(wide_first) : m.first_i;
      const std::int32_t last_i = wide_last < float(m.last_i) ? static_cast<std::int32_t>(wide_last) : m.last_i;
      // Four cells at a time: each lane does the float operations of the
      // rule in the same order, so it decides each cell as one at a time would.
      const __m128 y0 = _mm_set1_ps(ey0), y1 = _mm_set1_ps(ey1), y2 = _mm_set1_ps(ey2);
      for (std::int32_t i = first_i; i <= last_i; i += 4) {
        const std::size_t at = std::size_t(i - faces.first_i);
        const __m128 x = _mm_loadu_ps(&sample_x[at]);
        const __m128 w0 = _mm_sub_ps(y0, _mm_mul_ps(_mm_sub_ps(x, lanes.x1), lanes.ex0));
        const __m128 w1 = _mm_sub_ps(y1, _mm_mul_ps(_mm_sub_ps(x, lanes.x2), lanes.ex1));
        const __m128 w2 = _mm_sub_ps(y2, _mm_mul_ps(_mm_sub_ps(x, lanes.x0), lanes.ex2));
        // 5. A weight of 0 counts only on an inclusive edge.
        const __m128 zero = _mm_setzero_ps();
        __m128 covered = _mm_and_ps(lanes.live[std::min(4, last_i - i + 1)], _mm_cmpge_ps(w0, zero));
        covered = _mm_and_ps(covered, _mm_cmpge_ps(w1, zero));
        covered = _mm_and_ps(covered, _mm_cmpge_ps(w2, zero));
        const __m128 on_edge = _mm_or_ps(_mm_andnot_ps(lanes.inclusive0, _mm_cmpeq_ps(w0, zero)),
                                         _mm_or_ps(_mm_andnot_ps(lanes.inclusive1, _mm_cmpeq_ps(w1, zero)),
                                                   _mm_andnot_ps(lanes.inclusive2, _mm_cmpeq_ps(w2, zero))));
        covered = _mm_andnot_ps(on_edge, covered);
        if (_mm_movemask_ps(covered) == 0) continue;
        // 6. Both depths are at least 0 and below 2^31 here, where truncating
        // to a signed or an unsigned integer gives the same number.
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(lanes.d1, w1), _mm_mul_ps(lanes.d0, w0)),
                                      _mm_mul_ps(lanes.d2, w2));
        const __m128i depth = _mm_cvttps_epi32(_mm_div_ps(sum, lanes.area));
        const __m128i below = _mm_cvttps_epi32(_mm_setr_ps(
            below_row[receiver_column[at]], below_row[receiver_column[at + 1]], below_row[receiver_column[at + 2]],
            below_row[receiver_column[at + 3]]));
        const __m128i nearer = _mm_andnot_si128(_mm_cmplt_epi32(depth, below), _mm_castps_si128(covered));
        const int update = _mm_movemask_ps(_mm_castsi128_ps(nearer));
        // 7.
        for (int lane = 0; lane < 4; ++lane) {
          if (!(update & (1 << lane))) continue;
          std::uint8_t& cell = line[i + lane - cells.first_i];
          cell = static_cast<std::uint8_t>(std::clamp(cell + step, 0, 255) & 0xf8);
        }
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> raster_shadow_mask(const TransformedCaster& caster, DepthTransport transport,
                                             const TransportedDepths& receiver, std::int32_t k) {
  const ShadowMaskFaces faces = shadow_mask_faces(caster, transport, k);
  const std::int32_t mw = 640 * k, mh = 480 * k;
  std::vector<std::uint8_t> mask(std::size_t(mw) * std::size_t(mh), 0);
  shadow_mask_fill(faces, receiver, {mask.data(), 0, 0, mw});
  return mask;
}

namespace {

// The casters of one pass, each projected through the pass's view.
template <typename Each>
void shadow_pass_casters(const ShadowFrame& frame, bool mirror_pass, Each each) {
  const Scene& scene = *frame.scene;
  for (const ShadowCaster& caster : scene.shadow_casters) {
    if ((caster.mirror != 0) != mirror_pass) continue;
    if (mirror_pass && !frame.mirror_view) throw std::runtime_error("mirror pass modifier without njMirror matrix");
    const TransformedCaster t = shadow_transform(caster, mirror_pass ? frame.mirror_view : frame.view, 1.0f,
                                                 frame.gs_scale_x, frame.gs_scale_y);
    if (t.valid) each(t);
  }
}

// The caster's receiver rectangle and fog channel.
void shadow_rect_and_fog(const ShadowFrame& frame, const TransformedCaster& t, float (&rect)[4], std::uint32_t& fog) {
  rect[0] = shadow_snap(t.min_x) - kShadowWindowLeft;
  rect[1] = shadow_snap(t.min_y) - kShadowWindowTop;
  rect[2] = shadow_snap(t.max_x) - kShadowWindowLeft;
  rect[3] = shadow_snap(t.max_y) - kShadowWindowTop;
  fog = static_cast<std::uint32_t>(std::clamp(fog_sample(*frame.scene, t.depth), 0.0f, 255.0f));
}

}  // namespace

std::vector<raster::ShadowWork> shadow_work_list(const ShadowFrame& frame, bool mirror_pass) {
  std::vector<raster::ShadowWork> works;
  shadow_pass_casters(frame, mirror_pass, [&](const TransformedCaster& t) {
    raster::ShadowWork work;
    shadow_each_face(t, [&](const ShadowFace& face, bool subtract) {
      ShadowWindowFace f;
      if (!shadow_window_face(face, frame.transport, f)) return;
      raster::ShadowTriangle s;
      for (int i = 0; i < 3; ++i) s.x[i] = f.x[i], s.y[i] = f.y[i], s.depth[i] = f.depth[i];
      s.area = f.area;
      s.min_x = static_cast<std::int32_t>(std::fmax(0.0f, std::floor(std::min({f.x[0], f.x[1], f.x[2]}))));
      s.min_y = static_cast<std::int32_t>(std::fmax(0.0f, std::floor(std::min({f.y[0], f.y[1], f.y[2]}))));
      s.max_x = static_cast<std::int32_t>(std::fmin(639.0f, std::ceil(std::max({f.x[0], f.x[1], f.x[2]}))));
      s.max_y = static_cast<std::int32_t>(std::fmin(479.0f, std::ceil(std::max({f.y[0], f.y[1], f.y[2]}))));
      s.subtract = subtract ? 1 : 0;
      work.triangles.push_back(s);
    });
    shadow_rect_and_fog(frame, t, work.rect, work.fog);
    works.push_back(std::move(work));
  });
  return works;
}

std::vector<raster::ShadowComposite> shadow_composite_list(const ShadowFrame& frame, bool mirror_pass,
                                                           const TransportedDepths& receiver) {
  std::vector<raster::ShadowComposite> composites;
  shadow_pass_casters(frame, mirror_pass, [&](const TransformedCaster& t) {
    raster::ShadowComposite c;
    c.mask = raster_shadow_mask(t, frame.transport, receiver, frame.mask_scale);
    c.scale = frame.mask_scale;
    shadow_rect_and_fog(frame, t, c.rect, c.fog);
    composites.push_back(std::move(c));
  });
  return composites;
}

void shadow_each_composite(const ShadowFrame& frame, bool mirror_pass, const TransportedDepths& receiver,
                           const std::function<void(const raster::ShadowMaskWindow&)>& each) {
  // Every caster is projected, its faces placed and its fog sampled first:
  // all that can throw does so before the first mask is handed on.
  struct Prepared {
    ShadowMaskFaces faces;
    float rect[4];
    std::uint32_t fog;
  };
  std::vector<Prepared> prepared;
  shadow_pass_casters(frame, mirror_pass, [&](const TransformedCaster& t) {
    Prepared& p = prepared.emplace_back();
    p.faces = shadow_mask_faces(t, frame.transport, frame.mask_scale);
    shadow_rect_and_fog(frame, t, p.rect, p.fog);
  });
  // One window of cells for them all, cleared for each caster over the cells
  // its faces reach.
  raster::ShadowMaskWindow window;
  window.scale = frame.mask_scale;
  for (const Prepared& p : prepared) {
    const ShadowMaskFaces& faces = p.faces;
    window.first_i = faces.empty() ? 0 : faces.first_i;
    window.first_j = faces.empty() ? 0 : faces.first_j;
    window.width = faces.empty() ? 0 : faces.last_i - faces.first_i + 1;
    window.height = faces.empty() ? 0 : faces.last_j - faces.first_j + 1;
    window.cells.assign(std::size_t(window.width) * std::size_t(window.height), 0);
    shadow_mask_fill(faces, receiver, {window.cells.data(), window.first_i, window.first_j, window.width});
    std::copy(p.rect, p.rect + 4, window.rect);
    window.fog = p.fog;
    each(window);
  }
}

DepthTransport depth_transport(float near_clip, float far_clip) {
  if (!(near_clip < far_clip)) throw std::runtime_error("shadow: finite njClipZ range required for transported depth");
  if (!std::isfinite(-near_clip) || !std::isfinite(-far_clip))
    throw std::runtime_error("shadow depth: nonfinite clip input");
  const float a = std::fmin(-1.0f, -near_clip);
  const float b = std::fmax(-65535.0f, -far_clip);
  if (!(a > b)) throw std::runtime_error("shadow depth: invalid clip ordering");
  return {a * 65536.0f / (b - a), -(a * 65536.0f * b / (b - a))};
}

std::uint32_t shadow_depth(float p, float q, float inv_z) {
  if (!std::isfinite(inv_z) || !(inv_z > 0.0f)) throw std::runtime_error("shadow depth: invalid reciprocal Z");
  float d = p + inv_z * q;
  if (!std::isfinite(d)) throw std::runtime_error("shadow depth: nonfinite vertex value");
  d = d < 0.0f ? 0.0f : (d > 65534.0f ? 65534.0f : d);
  const auto fixed = static_cast<std::uint32_t>(d * 16.0f);
  return (fixed >> 4) & 0xFFFFFFu;
}

float fog_sample(const Scene& scene, float depth) {
  if (!scene.fog_enabled) return 255.0f;
  const float density = scene.fog_scale;
  if (!std::isfinite(depth) || !std::isfinite(density) || !(density > 0.0f))
    throw std::runtime_error("fog sample: invalid depth or uninstalled density");
  const float largest = std::bit_cast<float>(kFogLargestQ);
  float q = depth < 0.0f ? largest : density / depth;  // +0 gives +inf, -0 gives -inf
  q = q < 1.0f ? 1.0f : (q > largest ? largest : q);
  if (q >= 248.0f) return scene.fog_table[127];
  const std::uint32_t i = (std::bit_cast<std::uint32_t>(q) >> 19) - 2032u;
  const float base = std::bit_cast<float>(i * 0x80000u + 0x3f800000u);
  const float e = (q - base) * kFogStepScale[i / 16];
  return (1.0f - e) * scene.fog_table[i] + e * scene.fog_table[i + 1];
}

}  // namespace orvek
