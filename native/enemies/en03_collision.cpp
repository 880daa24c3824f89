// The enemies' sphere-against-walls collision: the body sphere of a work is
// pushed out of every active room wall in list order, each wall seeing the
// point the walls before it moved, with one push-out rule per wall shape;
// and the distance and polygon routines the rules and the families share.
#include <cmath>

#include "assets/angles.h"
#include "enemies/en03.h"
#include "enemies/zonzon_report.h"

namespace {

using orvek::CompactWall;
using orvek::NJS_VECTOR;

constexpr std::uint32_t kSkipOddShapes = 0x400;  // flg: shapes 1, 3 and 5 are passed over
constexpr float kThinSlab = 0.01f;                // a hanging wall of height 0

NJS_VECTOR en03_sub(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float en03_dot(const NJS_VECTOR& a, const NJS_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
NJS_VECTOR en03_cross(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The room height for walls of height 0, from the shared table.
float en03_room_height() {
  const auto height = orvek_shared_service(&ORVEK_ZONZON_SERVICES::default_wall_height);
  if (!height) {
    orvek_zonzon_report("en03:5418 rom->h (Raumhoehe)");
    return 0.0f;
  }
  return height();
}

float en03_height(const CompactWall& w) { return w.height == 0.0f ? en03_room_height() : w.height; }

// Moves p away from `centre` to distance r when it lies nearer; the axes
// not in `mask` (x 1, y 2, z 4) keep their value.
void en03_push_from(NJS_VECTOR& p, const NJS_VECTOR& centre, float r, int mask) {
  NJS_VECTOR d{(mask & 1) ? p.x - centre.x : 0.0f, (mask & 2) ? p.y - centre.y : 0.0f,
               (mask & 4) ? p.z - centre.z : 0.0f};
  const float length = orvek::safe_sqrt(en03_dot(d, d));
  // The negated test also turns away a length that is not a number, and a length of 0 gives no
  // direction to push along, so p stays. Otherwise d is stretched to r: with the centre at x 0,
  // p.x 3, r 6 and mask 1, k is 2 and p.x becomes 6.
  if (!(length < r) || length == 0.0f) return;
  const float k = r / length;
  if (mask & 1) p.x = centre.x + d.x * k;
  if (mask & 2) p.y = centre.y + d.y * k;
  if (mask & 4) p.z = centre.z + d.z * k;
}

// Shapes 2 and 3: a vertical cylinder of radius `width` around (x, z).
std::int32_t en03_hit_cylinder(const CompactWall& w, NJS_VECTOR& p, float e) {
  const float big_r = w.width, y0 = w.y, top = y0 + en03_height(w);
  const float g = top - p.y;
  const float dx = w.x - p.x, dz = w.z - p.z;
  const float l = orvek::safe_sqrt(dx * dx + dz * dz);
  float m = 0.0f;
  // With the centre between base and top the full radius e counts. With the centre within e of the
  // top, the circle that the sphere cuts at the height of the top counts instead: for e 5 and a
  // centre 3 above the top, g is -3 and the reach is width + sqrt(25 - 9), so width + 4.
  if (g >= 0.0f && p.y > y0 && l < big_r + e) {
    m = big_r + e;
  } else if (e > std::fabs(g) && l < big_r + orvek::safe_sqrt(e * e - g * g)) {
    m = big_r + orvek::safe_sqrt(e * e - g * g);
  } else {
    return 0;
  }
  if (l == 0.0f) {
    // A centre on the axis has no direction of its own: it goes out along +x.
    p.x = w.x + m;
    return 1;
  }
  p.x = w.x - m * dx / l;
  p.z = w.z - m * dz / l;
  return 1;
}

// Shape 7: the box hanging from y, as a box standing on its bottom.
CompactWall en03_hanging_as_box(const CompactWall& w) {
  CompactWall box = w;
  box.shape = 0;
  // A hanging wall keeps its top in y and reaches down by a negative height: y 20 with height -5
  // becomes a box from 15 to 20. Height 0 becomes a slab of 0.01 below y, because gkEne03_HitBox
  // reads a height of 0 as the room height.
  if (w.height == 0.0f) {
    box.y = w.y - kThinSlab;
    box.height = kThinSlab;
  } else {
    box.y = w.y + w.height;
    box.height = -w.height;
  }
  return box;
}

std::int32_t en03_hit_wall(const CompactWall& w, NJS_VECTOR& p, float r) {
  switch (w.shape) {
    case 0: case 1: return gkEne03_HitBox(&w, &p, r);
    case 2: case 3: return en03_hit_cylinder(w, p, r);
    case 4: case 5: return gkEne03_HitTriangle(&w, &p, r);
    case 6: return gkEne03_HitSlope(&w, &p, r);
    case 7: {
      const CompactWall box = en03_hanging_as_box(w);
      return gkEne03_HitBox(&box, &p, r);
    }
    default: return 0;
  }
}

}  // namespace

// The pushes work on a copy of the position that is written back once after the loop, so an early
// return for a missing service leaves the work where it was. The index given in out is that of the
// last wall touched in list order, not of the nearest one.
std::int32_t gkEne03_CollisionExcept(ORVEK_ENEMY_WORK* work, std::int32_t excluded, std::int32_t* out) {
  if (out) *out = -1;
  if (!work) return 0;
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_read);
  if (!count || !read) {
    orvek_enemy_report(work, "en03:5222 rom->walp/sys->mwalp");
    return 0;
  }
  NJS_VECTOR p{work->px, work->py, work->pz};
  const std::int32_t n = count();
  std::int32_t hit = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    CompactWall w{};
    if (!read(i, &w)) break;
    if (!w.active() || i == excluded || w.shape > 7) continue;
    // Shape 7 is odd too, but the limit of 6 keeps hanging walls in the test when the flag is set.
    if ((work->flg & kSkipOddShapes) && (w.shape & 1) && w.shape < 6) continue;
    if (en03_hit_wall(w, p, work->wall_r)) hit = i;
  }
  work->px = p.x;
  work->py = p.y;
  work->pz = p.z;
  if (out) *out = hit;
  return hit >= 0 ? 1 : 0;
}

std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK* work, std::int32_t* out) {
  return gkEne03_CollisionExcept(work, -1, out);
}

std::int32_t gkEne03_HitBox(const CompactWall* wall, NJS_VECTOR* point, float r) {
  const CompactWall& w = *wall;
  NJS_VECTOR& p = *point;
  const float h = en03_height(w);
  if (!(w.x - r < p.x && p.x < w.x + w.width + r && w.y - r < p.y && p.y < w.y + h + r && w.z - r < p.z &&
        p.z < w.z + w.depth + r))
    return 0;
  // The nearer face on each axis, and the place the sphere's centre may reach.
  const auto face = [r](float v, float lo, float size, float& at, float& limit) {
    // Within the grown box the result is below r just when the centre lies outside the real face:
    // for lo 0, size 10 and r 2, v 11 gives limit 12 and distance 1, while v 9 gives limit 12 and
    // distance 3.
    if (v > lo + size / 2) {
      at = lo + size;
      limit = at + r;
    } else {
      at = lo;
      limit = lo - r;
    }
    return std::fabs(v - limit);
  };
  float fx = 0, lx = 0, fy = 0, ly = 0, fz = 0, lz = 0;
  const float bx = face(p.x, w.x, w.width, fx, lx);
  const float by = face(p.y, w.y, h, fy, ly);
  const float bz = face(p.z, w.z, w.depth, fz, lz);
  const NJS_VECTOR corner{fx, fy, fz};
  // Distances below r on three axes mean that a corner is nearest, on two an edge. The push is
  // then round, and the mask leaves out the axis along the edge because the nearest point shares
  // that coordinate. The corner test must come first, as a corner also passes the edge tests. With
  // one axis or none, the nearest face takes the centre straight out.
  if (r > bx && r > by && r > bz) {
    en03_push_from(p, corner, r, 7);
  } else if (r > by && r > bz) {
    en03_push_from(p, corner, r, 6);
  } else if (r > bx && r > bz) {
    en03_push_from(p, corner, r, 5);
  } else if (r > bx && r > by) {
    en03_push_from(p, corner, r, 3);
  } else if (bx < by && bx < bz) {
    p.x = lx;
  } else if (by < bx && by < bz) {
    p.y = ly;
  } else if (bz < bx && bz < by) {
    p.z = lz;
  }
  return 1;
}

std::int32_t gkEne03_HitSlope(const CompactWall* wall, NJS_VECTOR* point, float r) {
  const CompactWall& w = *wall;
  NJS_VECTOR& p = *point;
  const float h = en03_height(w);
  const float x0 = w.x, x1 = w.x + w.width, z0 = w.z, z1 = w.z + w.depth;
  if (!(x0 - r < p.x && p.x < x1 + r && z0 - r < p.z && p.z < z1 + r && w.y - r < p.y && p.y < w.y + h + r))
    return 0;
  NJS_VECTOR k[4] = {{x0, w.y, z0}, {x0, w.y, z1}, {x1, w.y, z1}, {x1, w.y, z0}};
  // Corners 0 to 3 run (x0, z0), (x0, z1), (x1, z1), (x1, z0), and each direction raises the two
  // that share a side: 0 the x1 side, 1 the z0 side, 2 the z1 side, 3 the x0 side. A direction of
  // 4 or more leaves the plane level at y.
  static constexpr int kRaised[4][2] = {{2, 3}, {3, 0}, {2, 1}, {1, 0}};
  if (w.direction < 4) {
    k[kRaised[w.direction][0]].y += h;
    k[kRaised[w.direction][1]].y += h;
  }
  // With positive width and depth this order of factors gives a normal that points up, so a centre
  // within r below the plane is lifted to the upper side as well. For a rise of 10 over 10 along x
  // the normal is about (-0.71, 0.71, 0).
  NJS_VECTOR n = en03_cross(en03_sub(k[1], k[0]), en03_sub(k[3], k[0]));
  const float inv = orvek::inverse_sqrt(en03_dot(n, n));
  n = {n.x * inv, n.y * inv, n.z * inv};
  const float s = en03_dot(n, en03_sub(p, k[0]));
  if (!(std::fabs(s) < r)) return 0;
  const NJS_VECTOR f{p.x - s * n.x, p.y - s * n.y, p.z - s * n.z};
  const bool low_x = f.x < x0, low_z = f.z < z0, high_x = f.x > x1, high_z = f.z > z1;
  const int outside = int(low_x) + int(low_z) + int(high_x) + int(high_z);
  if (outside == 0) {
    p = {f.x + r * n.x, f.y + r * n.y, f.z + r * n.z};
    return 1;
  }
  if (outside == 1) {
    // The two corners of the edge that the foot has passed. A line without ends is enough for the
    // distance, since on the other axis the foot lies between the ends of the edge.
    const int a = low_x ? 0 : high_x ? 2 : low_z ? 0 : 1;
    const int b = low_x ? 1 : high_x ? 3 : low_z ? 3 : 2;
    const NJS_VECTOR line[2] = {k[a], en03_sub(k[b], k[a])};
    NJS_VECTOR nearest{};
    if (!(gkEne03_LineDistance(&p, line, &nearest) < r)) return 0;
    en03_push_from(p, nearest, r, 7);
    return 1;
  }
  if (outside == 2) {
    if ((low_x && high_x) || (low_z && high_z)) {
      orvek_zonzon_report("en03:5739 Eckindex der Schraege ungesetzt");
      return 0;
    }
    const int c = low_x ? (low_z ? 0 : 1) : (high_z ? 2 : 3);
    if (!(gkEne03_Distance(&p, &k[c]) < r)) return 0;
    en03_push_from(p, k[c], r, 7);
    return 1;
  }
  return 0;
}

std::int32_t gkEne03_HitTriangle(const CompactWall* wall, NJS_VECTOR* point, float r) {
  const CompactWall& w = *wall;
  NJS_VECTOR& p = *point;
  const float h = en03_height(w);
  if (!(w.y <= p.y - r && p.y - r <= w.y + h)) return 0;
  if (p.y > w.y + h) return 1;
  const float x0 = w.x, z0 = w.z, legx = w.width, legz = w.depth;
  // A triangle without area has no hypotenuse to push from.
  if (legx == 0.0f || legz == 0.0f) return 0;
  if (!(std::fmin(x0, x0 + legx) - r <= p.x && p.x < std::fmax(x0, x0 + legx) + r &&
        std::fmin(z0, z0 + legz) - r <= p.z && p.z < std::fmax(z0, z0 + legz) + r))
    return 0;
  const bool plain = w.direction == 0 || w.direction == 3;
  // (legz, legx) is at right angles to the hypotenuse (legx, -legz). The sign per direction makes
  // it point away from the corner (x0, z0), given that legx is negative in directions 2 and 3 and
  // legz in 1 and 3, as the box built further down also assumes.
  NJS_VECTOR n = plain ? NJS_VECTOR{legz, 0.0f, legx} : NJS_VECTOR{-legz, 0.0f, -legx};
  const float inv = orvek::inverse_sqrt(en03_dot(n, n));
  n = {n.x * inv, 0.0f, n.z * inv};
  const NJS_VECTOR band[4] = {{x0 + legx - r * n.x, 0.0f, z0 - r * n.z},
                              {x0 - r * n.x, 0.0f, z0 + legz - r * n.z},
                              {x0 + r * n.x, 0.0f, z0 + legz + r * n.z},
                              {x0 + legx + r * n.x, 0.0f, z0 + r * n.z}};
  const NJS_VECTOR flat{p.x, 0.0f, p.z};
  if (gkEne03_InPolygon(&flat, band, nullptr, 4)) {
    const NJS_VECTOR line[2] = {{x0 + r * n.x, 0.0f, z0 + legz + r * n.z}, {legx, 0.0f, -legz}};
    NJS_VECTOR foot{};
    gkEne03_LineDistance(&flat, line, &foot);
    p.x = foot.x;
    p.z = foot.z;
    return 1;
  }
  // The z offset of the hypotenuse at p.x: with both legs 10 and p.x 3 past x0 it is 7. Points
  // beyond it are outside, and a negative legz turns the comparison round. What is left lies on
  // the side of the two legs and is pushed out as from the box around the triangle.
  const float e = legz * (1.0f - (p.x - x0) / legx);
  if (w.direction == 1 || w.direction == 3) {
    if (p.z - z0 < e) return 0;
  } else if (p.z - z0 > e) {
    return 0;
  }
  CompactWall box = w;
  box.shape = 0;
  box.x = (w.direction == 0 || w.direction == 1) ? x0 : x0 + legx;
  box.z = (w.direction == 0 || w.direction == 2) ? z0 : z0 + legz;
  box.width = std::fabs(legx);
  box.depth = std::fabs(legz);
  gkEne03_HitBox(&box, &p, r);
  return 1;
}

// line[0] is a point of the line and line[1] its direction, not a second point. The direction may
// have a length other than 1. From the origin along x, the point (3, 4, 0) gives t 3, the foot (3,
// 0, 0) and the distance sqrt(25 - 9) = 4.
float gkEne03_LineDistance(const NJS_VECTOR* point, const NJS_VECTOR* line, NJS_VECTOR* nearest) {
  const NJS_VECTOR& origin = line[0];
  const NJS_VECTOR& d = line[1];
  const float inv = orvek::inverse_sqrt(en03_dot(d, d));
  const NJS_VECTOR u{d.x * inv, d.y * inv, d.z * inv};
  const NJS_VECTOR w = en03_sub(*point, origin);
  const float ww = en03_dot(w, w);
  if (ww == 0.0f) {
    if (nearest) *nearest = origin;
    return 0.0f;
  }
  const float t = en03_dot(w, u);
  if (nearest) *nearest = {origin.x + t * u.x, origin.y + t * u.y, origin.z + t * u.z};
  return orvek::safe_sqrt(ww - t * t);
}

float gkEne03_Distance(const NJS_VECTOR* a, const NJS_VECTOR* b) {
  const NJS_VECTOR d = en03_sub(*a, *b);
  return orvek::safe_sqrt(en03_dot(d, d));
}

std::int32_t gkEne03_InPolygon(const NJS_VECTOR* point, const NJS_VECTOR* vertices, const NJS_VECTOR* normal,
                               std::int32_t count) {
  if (count < 3) return 0;
  // Meant for convex polygons. Without a given normal the first three vertices supply one that
  // follows their winding, so both windings work; a given normal must match the winding. A point
  // on an edge counts as inside, and its height off the plane is not tested.
  const NJS_VECTOR n = normal ? *normal
                              : en03_cross(en03_sub(vertices[1], vertices[0]), en03_sub(vertices[2], vertices[1]));
  for (std::int32_t i = 0; i < count; ++i) {
    const NJS_VECTOR& a = vertices[i];
    const NJS_VECTOR& b = vertices[(i + 1) % count];
    if (en03_dot(en03_cross(en03_sub(b, a), en03_sub(*point, a)), n) < 0.0f) return 0;
  }
  return 1;
}

// Fences in the edges of the wall's box with slabs 2r thick: beside the top rim, at the four
// upright edges and beside the bottom rim. The space before the faces between them stays open.
// Each slab sees the point as the slabs before it left it, so the order matters.
std::int32_t gkEne03_CheckWallHeight(const CompactWall* wall, NJS_VECTOR* point, float r) {
  const CompactWall& w = *wall;
  const float t = 2 * r;
  const float top = w.shape == 7 ? w.y : w.y + en03_height(w);
  const float bottom = w.shape == 7 ? w.y + w.height : w.y;
  // The plan of the four horizontal edges: along x before and behind the
  // box, along z left and right of it.
  struct Plan {
    float x, z, width, depth;
  };
  const Plan edges[4] = {{w.x, w.z - t, w.width, t},
                         {w.x, w.z + w.depth, w.width, t},
                         {w.x - t, w.z, t, w.depth},
                         {w.x + w.width, w.z, t, w.depth}};
  const Plan corners[4] = {{w.x - t, w.z - t, t, t},
                           {w.x + w.width, w.z - t, t, t},
                           {w.x - t, w.z + w.depth, t, t},
                           {w.x + w.width, w.z + w.depth, t, t}};
  std::int32_t touched = 0;
  const auto slab = [&](const Plan& plan, float y, float height) {
    CompactWall box{};
    box.flags = 1;
    box.x = plan.x, box.y = y, box.z = plan.z;
    box.width = plan.width, box.height = height, box.depth = plan.depth;
    touched |= gkEne03_HitBox(&box, point, r);
  };
  for (const Plan& plan : edges) slab(plan, top, t);
  for (const Plan& plan : corners) slab(plan, bottom, top - bottom);
  for (const Plan& plan : edges) slab(plan, bottom - t, t);
  return touched;
}
