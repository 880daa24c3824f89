#!/usr/bin/python3
"""Cross-checks the collision primitives and the wall module against numpy.

Part one recomputes, in float32 and in the same operation order, every
collision primitive (closest points of two lines, capsule pairs with the
contact point, a sphere against a capsule, two spheres, the nearest point of a
capsule, the distance from a point to a line, the packed-box push-out, the
scan quadrilateral) and the wall module's capsule pair test on random inputs,
lines and capsules often nearly parallel, zero lengths and zero radii
included. Inputs within 1e-3 of a console threshold (the 0.975 and 0.995
parallel cosines, the 0.158 touching distance) are left out; elsewhere floats
must agree to 1e-5 relative and booleans must agree except within 1e-4 of
their decision boundary.

Part two judges whole queries against brute force:
- the segment cast over random lists of boxes, round walls, triangles, ramps
  and hanging boxes must report the nearest face crossing, the same for the
  list in its order and reversed (every face of every wall is tested on its
  own; the broad tests are the module's, against the whole segment);
- after the body pass against one box, a circle of points sampled around the
  body must lie outside the box, except a body left in a corner square
  farther than its radius from the corner;
- a body pushed against a round wall ends at R = radius + body radius
  within 1e-3 of the axis;
- the segment test against model meshes of MLB files written here byte by
  byte (struct) agrees with a Moeller-Trumbore test of every triangle that
  faces the segment (front faces only), gated by the bounding sphere.

Usage: wall_module_crosscheck.py <world-probe>
"""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from math_crosscheck import F, U32, Probe, as_floats, inverse_sqrt  # noqa: E402

RNG = np.random.default_rng(0x15C011)
N = 3000
THRESHOLD = 1e-3
BOUNDARY = 1e-4
FLOAT_REL = 1e-5
INF = np.inf


def f32(x):
    return np.asarray(x, dtype=F)


def words(a):
    """Float32 values as their 32-bit words (ints)."""
    return np.ascontiguousarray(np.asarray(a, dtype=F)).view(U32).astype(np.int64)


# --- float32 vectors: arrays of shape (n, 3) --------------------------------------

def vec(x, y, z):
    return np.stack([f32(x), f32(y), f32(z)], axis=1)


def dot(a, b):
    return ((a[:, 0] * b[:, 0] + a[:, 1] * b[:, 1]) + a[:, 2] * b[:, 2]).astype(F)


def length(v):
    return np.sqrt(np.abs(dot(v, v))).astype(F)


def scale(v, s):
    return (v * np.asarray(s, dtype=F)[:, None]).astype(F)


def unit(v):
    return scale(v, inverse_sqrt(dot(v, v)))


def cross(a, b):
    x = a[:, 1] * b[:, 2] - a[:, 2] * b[:, 1]
    y = a[:, 2] * b[:, 0] - b[:, 2] * a[:, 0]
    z = a[:, 0] * b[:, 1] - a[:, 1] * b[:, 0]
    return np.stack([x, y, z], axis=1).astype(F)


def pick(mask, a, b):
    return np.where(np.asarray(mask)[:, None], a, b).astype(F)


class Margins:
    """How close each case came to a console threshold and to a decision."""

    def __init__(self, n):
        self.threshold = np.full(n, INF)
        self.boundary = np.full(n, INF)

    def near_threshold(self, q, t, mask=True):
        q = np.asarray(q, dtype=np.float64)
        self.threshold = np.minimum(self.threshold, np.where(mask & np.isfinite(q), np.abs(q - t), INF))

    def decision(self, q, t, mask=True):
        q, t = np.asarray(q, dtype=np.float64), np.asarray(t, dtype=np.float64)
        rel = np.abs(q - t) / np.maximum(1.0, np.maximum(np.abs(q), np.abs(t)))
        self.boundary = np.minimum(self.boundary, np.where(mask & np.isfinite(rel), rel, INF))

    def floats_ok(self):
        return self.threshold >= THRESHOLD

    def bools_ok(self):
        return self.floats_ok() & (self.boundary >= BOUNDARY)


# --- the primitives ----------------------------------------------------------------

def nearest_on_line(p, o, d):
    """Distance and nearest point of the line o + t d (direction made unit by division)."""
    ln = length(d)
    dn = np.where(ln[:, None] > 0, d / np.where(ln > 0, ln, F(1))[:, None], d).astype(F)
    v = (p - o).astype(F)
    v2 = dot(v, v)
    t = dot(v, dn)
    near = (o + scale(dn, t)).astype(F)
    dist = np.sqrt(np.abs(v2 - t * t)).astype(F)
    zero = v2 == 0
    return np.where(zero, F(0), dist).astype(F), pick(zero, o, near)


def line_line(o1, d1, o2, d2, m_out=None):
    u1, u2 = unit(d1), unit(d2)
    m = dot(u1, u2)
    parallel = np.abs(m) > F(0.975)
    if m_out is not None:
        m_out.near_threshold(np.abs(m), 0.975)
    dist_p, q2_p = nearest_on_line(o1, o2, d2)
    w = (o2 - o1).astype(F)
    a, b = dot(w, u1), dot(w, u2)
    k = (F(1) - m * m).astype(F)
    with np.errstate(all="ignore"):
        q1_n = (o1 + scale(u1, (a - b * m) / k)).astype(F)
        q2_n = (o2 + scale(u2, (a * m - b) / k)).astype(F)
    dist_n = np.abs(dot(unit(cross(u1, u2)), w)).astype(F)
    if m_out is not None:
        m_out.near_threshold(dist_n, 0.158, ~parallel)
    dist_n = np.where(dist_n < F(0.158), F(0), dist_n).astype(F)
    return (np.where(parallel, dist_p, dist_n).astype(F), pick(parallel, o1, q1_n), pick(parallel, q2_p, q2_n))


def clamp_to_segment(q, c0, c1, seg_length):
    from_start = (q - c0).astype(F)
    behind = dot(unit(from_start), unit((c1 - c0).astype(F))) <= 0
    beyond = seg_length < length(from_start)
    return pick(behind, c0, pick(beyond, c1, q))


def within(a, b, reach, m):
    d = (a - b).astype(F)
    d2, r2 = dot(d, d), (reach * reach).astype(F)
    m.decision(d2, r2)
    return d2 <= r2


def capsules_overlap_at(a0, a1, ra, b0, b1, rb, m):
    la, lb = length((a1 - a0).astype(F)), length((b1 - b0).astype(F))
    m.decision(la, lb)
    swap = lb < la
    s0, s1, rs = pick(swap, b0, a0), pick(swap, b1, a1), np.where(swap, rb, ra).astype(F)
    l0, l1, rl = pick(swap, a0, b0), pick(swap, a1, b1), np.where(swap, ra, rb).astype(F)
    ls, ll = np.where(swap, lb, la).astype(F), np.where(swap, la, lb).astype(F)
    reach = (rs + rl).astype(F)
    _, qs, ql = line_line(s0, (s1 - s0).astype(F), l0, (l1 - l0).astype(F), m)
    qs = clamp_to_segment(qs, s0, s1, ls)
    ql = clamp_to_segment(ql, l0, l1, ll)
    hit = within(ql, qs, reach, m)
    for end in (s0, s1):
        _, q = nearest_on_line(end, l0, (l1 - l0).astype(F))
        q = clamp_to_segment(q, l0, l1, ll)
        fresh = ~hit
        hit_here = within(q, end, reach, m)
        qs, ql = pick(fresh, end, qs), pick(fresh, q, ql)
        hit = hit | hit_here
    towards = (ql - qs).astype(F)
    contact = pick(length(towards) > rs, (qs + scale(unit(towards), rs)).astype(F), ql)
    return hit, contact


def sphere_hits_capsule(c, rs, p0, p1, rc, m):
    _, q = nearest_on_line(c, p0, (p1 - p0).astype(F))
    axis, from_start = (p1 - p0).astype(F), (q - p0).astype(F)
    seg, w = length(axis), length(from_start)
    reach = (rc + rs).astype(F)
    ahead = dot(unit(from_start), unit(axis)) > 0
    m.decision(w, seg + reach, ahead)
    m.decision(w, reach, ~ahead)
    early_miss = np.where(ahead, w > seg + reach, w > reach)
    q = pick(ahead, pick(w > seg, p1, q), p0)
    d = (q - c).astype(F)
    m.decision(reach * reach, dot(d, d))
    return ~early_miss & ((reach * reach).astype(F) >= dot(d, d))


def capsule_nearest_point(p, p0, p1, r):
    _, q = nearest_on_line(p, p0, (p1 - p0).astype(F))
    q = clamp_to_segment(q, p0, p1, length((p1 - p0).astype(F)))
    out = (p - q).astype(F)
    return pick(length(out) > r, (q + scale(unit(out), r)).astype(F), p)


def compact_box_push_out(box, default, px, py, pz, a, b, c, m):
    x, y, z, w, h, d = box
    h = np.where(h == 0, default, h).astype(F)
    ox, oz = (px - (x - a)).astype(F), (pz - (z - b)).astype(F)
    for q, t in ((ox, 0), (ox, w + F(2) * a), (oz, 0), (oz, d + F(2) * b), (y, py + c), (py, y + h)):
        m.decision(q, t)
    inside = (F(0) <= ox) & (ox < w + F(2) * a) & (F(0) <= oz) & (oz < d + F(2) * b) & (y <= py + c) & (py <= y + h)
    m.decision(px, x + w / F(2), inside)
    m.decision(pz, z + d / F(2), inside)
    cx = np.where(px < x + w / F(2), x - a, x + w + a).astype(F)
    cz = np.where(pz < z + d / F(2), z - b, z + d + b).astype(F)
    m.decision(np.abs(px - cx), np.abs(pz - cz), inside)
    along_x = np.abs(px - cx) <= np.abs(pz - cz)
    return (inside.astype(np.int64), np.where(inside & along_x, cx, px).astype(F),
            np.where(inside & ~along_x, cz, pz).astype(F))


def point_in_quad_scan(a, b, q, m):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = q

    def slope(fx, fy, tx, ty):
        with np.errstate(all="ignore"):
            return np.where(ty - fy == 0, F(0), (tx - fx) / (ty - fy)).astype(F)

    m.decision(b, y0)
    m.decision(b, y3)
    first = np.where(b < y1, x0 + (b - y0) * slope(x0, y0, x1, y1), x1 + (b - y1) * slope(x1, y1, x3, y3)).astype(F)
    second = np.where(b < y2, x0 + (b - y0) * slope(x0, y0, x2, y2), x2 + (b - y2) * slope(x2, y2, x3, y3)).astype(F)
    lo, hi = np.minimum(first, second), np.maximum(first, second)
    m.decision(a, lo)
    m.decision(a, hi)
    return (y0 <= b) & (b < y3) & (lo <= a) & (a < hi)


def clamp_by_distance(q, c0, c1, seg_length):
    return pick(length((q - c0).astype(F)) > seg_length, c1,
                pick(length((q - c1).astype(F)) > seg_length, c0, q))


def sphere_touches_capsule(s, rs, p0, p1, rc, m):
    reach = (rs + rc).astype(F)
    dist, q = nearest_on_line(s, p0, (p1 - p0).astype(F))
    m.decision(dist, reach)
    q = clamp_by_distance(q, p0, p1, length((p1 - p0).astype(F)))
    d = length((q - s).astype(F))
    m.decision(d, reach)
    return (dist < reach) & (d < reach)


def segment_segment_test(a0, a1, ra, b0, b1, rb, m):
    da, db = (a1 - a0).astype(F), (b1 - b0).astype(F)
    cos = np.abs(dot(unit(da), unit(db)))
    m.near_threshold(cos, 0.995)
    parallel = cos >= F(0.995)
    par = sphere_touches_capsule(a0, ra, b0, b1, rb, m) | sphere_touches_capsule(a1, ra, b0, b1, rb, m)
    reach = (ra + rb).astype(F)
    dist, qa, qb = line_line(a0, da, b0, db, m)
    m.decision(dist, reach, ~parallel)
    qa = clamp_by_distance(qa, a0, a1, length(da))
    qb = clamp_by_distance(qb, b0, b1, length(db))
    d = length((qa - qb).astype(F))
    m.decision(d, reach, ~parallel)
    return np.where(parallel, par, (dist < reach) & (d < reach))


# --- random inputs -------------------------------------------------------------------

def coords(n, spread=20.0):
    halves = RNG.integers(int(-2 * spread), int(2 * spread) + 1, (n, 3)).astype(F) * F(0.5)
    loose = RNG.uniform(-spread, spread, (n, 3)).astype(F)
    return np.where(RNG.random((n, 1)) < 0.4, halves, loose).astype(F)


def directions(n, base=None):
    """Random directions; near-parallel to base for a third of them, zero now and then."""
    d = coords(n, 10.0)
    if base is not None:
        near = (base * F(RNG.choice([1.0, -1.0])) + coords(n, 0.4)).astype(F)
        d = np.where(RNG.random((n, 1)) < 0.35, near, d).astype(F)
    return np.where(RNG.random((n, 1)) < 0.02, F(0), d).astype(F)


def radii(n, hi=4.0):
    r = RNG.uniform(0, hi, n).astype(F)
    return np.where(RNG.random(n) < 0.05, F(0), r).astype(F)


def rows(*columns):
    """Probe rows from vectors (n, 3) and scalars (n,) given in order."""
    parts = []
    for c in columns:
        c = np.asarray(c)
        if c.dtype == F:
            parts.append(words(c).reshape(c.shape[0], -1))
        else:
            parts.append((c.astype(np.int64) & 0xFFFFFFFF).reshape(c.shape[0], -1))
    return np.concatenate(parts, axis=1).tolist()


class Report:
    def __init__(self):
        self.cases = 0
        self.failures = []
        self.notes = []

    def check(self, name, ok, considered, describe):
        self.cases += int(considered.sum())
        bad = np.flatnonzero(considered & ~ok)
        for i in bad[:5]:
            self.failures.append("%s case %d: %s" % (name, i, describe(i)))
        if len(bad) > 5:
            self.failures.append("%s: %d more mismatches" % (name, len(bad) - 5))
        self.notes.append("%s: %d of %d cases judged" % (name, int(considered.sum()), len(considered)))


def close(got, want):
    got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
    both_nan = np.isnan(got) & np.isnan(want)
    with np.errstate(invalid="ignore"):
        ok = np.abs(got - want) <= FLOAT_REL * np.maximum(1.0, np.maximum(np.abs(got), np.abs(want)))
    return ok | both_nan | (got == want)


def close_vec(got, want):
    return close(got[:, 0], want[:, 0]) & close(got[:, 1], want[:, 1]) & close(got[:, 2], want[:, 2])


def answers(probe, handle):
    res = probe.results(handle)
    return res


def fl(res, first, count=1):
    return as_floats(res[:, first:first + count]).reshape(res.shape[0], count).astype(F)


# --- part one ----------------------------------------------------------------------

def primitives(probe, report):
    n = N
    # Lines and capsules: the second direction often nearly parallel to the first.
    # The second line or capsule starts near the first for most cases, so
    # that about half of the pairs touch.
    o1 = coords(n)
    o2 = np.where(RNG.random((n, 1)) < 0.7, o1 + coords(n, 5.0), coords(n)).astype(F)
    d1 = directions(n)
    d2 = directions(n, d1)
    h_lines = probe.add("line_line_closest_points", rows(o1, d1, o2, d2))
    r1, r2 = radii(n), radii(n)
    a1 = (o1 + d1).astype(F)
    b1 = (o2 + d2).astype(F)
    h_caps = probe.add("capsules_overlap_at", rows(o1, a1, r1, o2, b1, r2))
    h_segs = probe.add("segment_segment_test", rows(o1, a1, r1, o2, b1, r2))
    c = np.where(RNG.random((n, 1)) < 0.7, o1 + scale(d1, RNG.uniform(-0.3, 1.3, n)) + coords(n, 4.0),
                 coords(n, 12.0)).astype(F)
    h_sphere = probe.add("sphere_hits_capsule", rows(c, r2, o1, a1, r1))
    h_spheres = probe.add("spheres_overlap", rows(o1, r1, c, r2))
    h_nearest = probe.add("capsule_nearest_point", rows(c, o1, a1, r1))
    h_point_line = probe.add("point_line_distance", rows(c, o1, d1))
    # Packed boxes and bodies, often on half units (ties and edges).
    box = [coords(n)[:, 0], coords(n)[:, 1], coords(n)[:, 2], np.abs(coords(n)[:, 0]), coords(n)[:, 1],
           np.abs(coords(n)[:, 2])]
    box[4] = np.where(RNG.random(n) < 0.2, F(0), np.abs(box[4])).astype(F)
    default = np.abs(coords(n)[:, 0])
    p = (vec(box[0], box[1], box[2]) + coords(n, 15.0)).astype(F)
    ha, hb, hc = radii(n, 6.0), radii(n, 6.0), radii(n, 20.0)
    h_box = probe.add("compact_box_push_out", rows(*[f32(v) for v in box], default, p[:, 0], p[:, 1], p[:, 2],
                                                   ha, hb, hc))
    # Scan quadrilaterals with sorted heights, some edges flat.
    ys = np.concatenate([coords(n), coords(n)[:, :1]], axis=1)
    ys[:, 1] = np.where(RNG.random(n) < 0.15, ys[:, 0], ys[:, 1])
    ys = np.sort(ys, axis=1).astype(F)
    xs = np.concatenate([coords(n), coords(n)[:, :1]], axis=1).astype(F)
    ab = coords(n)[:, :2]
    quad_cols = []
    for k in range(4):
        quad_cols += [xs[:, k], ys[:, k]]
    h_quad = probe.add("point_in_quad_scan", rows(ab[:, 0], ab[:, 1], *quad_cols))
    return dict(o1=o1, o2=o2, d1=d1, d2=d2, a1=a1, b1=b1, r1=r1, r2=r2, c=c, box=box, default=default, p=p,
                ha=ha, hb=hb, hc=hc, xs=xs, ys=ys, ab=ab, h_lines=h_lines, h_caps=h_caps, h_segs=h_segs,
                h_sphere=h_sphere, h_spheres=h_spheres, h_nearest=h_nearest, h_point_line=h_point_line,
                h_box=h_box, h_quad=h_quad)


def judge_primitives(probe, report, v):
    n = N
    o1, o2, d1, d2, a1, b1, r1, r2, c = v["o1"], v["o2"], v["d1"], v["d2"], v["a1"], v["b1"], v["r1"], v["r2"], v["c"]

    res = answers(probe, v["h_lines"])
    m = Margins(n)
    dist, q1, q2 = line_line(o1, d1, o2, d2, m)
    ok = close(fl(res, 0)[:, 0], dist) & close_vec(fl(res, 1, 3), q1) & close_vec(fl(res, 4, 3), q2)
    report.check("line_line_closest_points", ok, m.floats_ok(), lambda i: "got %s want %s %s %s" % (
        fl(res, 0, 7)[i], dist[i], q1[i], q2[i]))

    res = answers(probe, v["h_caps"])
    m = Margins(n)
    hit, contact = capsules_overlap_at(o1, a1, r1, o2, b1, r2, m)
    got_hit = res[:, 0] == 1
    ok = (got_hit == hit) & (res[:, 4] == res[:, 0])
    report.check("capsules_overlap", ok, m.bools_ok(), lambda i: "got %s want %s" % (res[i], hit[i]))
    ok = close_vec(fl(res, 1, 3), contact)
    report.check("capsules_overlap_at contact", ok, m.bools_ok() & hit, lambda i: "got %s want %s" % (
        fl(res, 1, 3)[i], contact[i]))
    report.notes.append("capsules: %d overlap" % int(hit.sum()))

    res = answers(probe, v["h_segs"])
    m = Margins(n)
    hit = segment_segment_test(o1, a1, r1, o2, b1, r2, m)
    report.check("segment_segment_test", (res[:, 0] == 1) == hit, m.bools_ok(),
                 lambda i: "got %s want %s" % (res[i], hit[i]))
    report.notes.append("segment pairs: %d touch" % int(hit.sum()))

    res = answers(probe, v["h_sphere"])
    m = Margins(n)
    hit = sphere_hits_capsule(c, r2, o1, a1, r1, m)
    report.check("sphere_hits_capsule", (res[:, 0] == 1) == hit, m.bools_ok(),
                 lambda i: "got %s want %s" % (res[i], hit[i]))

    res = answers(probe, v["h_spheres"])
    m = Margins(n)
    reach = (r1 + r2).astype(F)
    d = (o1 - c).astype(F)
    m.decision(reach * reach, dot(d, d))
    hit = (reach * reach).astype(F) >= dot(d, d)
    report.check("spheres_overlap", (res[:, 0] == 1) == hit, m.bools_ok(),
                 lambda i: "got %s want %s" % (res[i], hit[i]))

    res = answers(probe, v["h_nearest"])
    want = capsule_nearest_point(c, o1, a1, r1)
    report.check("capsule_nearest_point", close_vec(fl(res, 0, 3), want), np.ones(n, bool),
                 lambda i: "got %s want %s" % (fl(res, 0, 3)[i], want[i]))

    res = answers(probe, v["h_point_line"])
    dist, near = nearest_on_line(c, o1, d1)
    ok = close(fl(res, 0)[:, 0], dist) & close_vec(fl(res, 1, 3), near)
    report.check("point_line_distance", ok, np.ones(n, bool), lambda i: "got %s want %s %s" % (
        fl(res, 0, 4)[i], dist[i], near[i]))

    res = answers(probe, v["h_box"])
    m = Margins(n)
    p = v["p"]
    result, px, pz = compact_box_push_out([f32(b) for b in v["box"]], v["default"], p[:, 0], p[:, 1], p[:, 2],
                                          v["ha"], v["hb"], v["hc"], m)
    ok = (res[:, 0] == result) & close(fl(res, 1)[:, 0], px) & close(fl(res, 2)[:, 0], pz)
    report.check("compact_box_push_out", ok, m.bools_ok(), lambda i: "got %s want %s %s %s" % (
        res[i], result[i], px[i], pz[i]))
    report.notes.append("box push-outs: %d pushed" % int(result.sum()))

    res = answers(probe, v["h_quad"])
    m = Margins(n)
    q = [(v["xs"][:, k], v["ys"][:, k]) for k in range(4)]
    inside = point_in_quad_scan(v["ab"][:, 0], v["ab"][:, 1], q, m)
    report.check("point_in_quad_scan", (res[:, 0] == 1) == inside, m.bools_ok(),
                 lambda i: "got %s want %s" % (res[i], inside[i]))
    report.notes.append("scan quads: %d inside" % int(inside.sum()))


# --- part two: the segment cast --------------------------------------------------------

BOX, BOX_WALL, CYLINDER, CYLINDER_WALL, TRIANGLE, TRIANGLE_WALL, RAMP, SLAB = range(8)


def box_corners(x0, x1, y0, y1, z0, z1):
    return [vec(x0, y1, z1), vec(x0, y1, z0), vec(x1, y1, z0), vec(x1, y1, z1),
            vec(x0, y0, z1), vec(x0, y0, z0), vec(x1, y0, z0), vec(x1, y0, z1)]


EDGES = [(0, 3), (0, 4), (0, 1), (5, 1), (5, 4), (5, 6), (2, 6), (2, 1), (2, 3), (7, 3), (7, 4), (7, 6)]
CROSS_FACES = [((0, 1, 2, 3), (0, 1, 0)), ((4, 7, 6, 5), (0, -1, 0)), ((0, 3, 7, 4), (0, 0, 1)),
               ((2, 1, 5, 6), (0, 0, -1)), ((1, 0, 4, 5), (-1, 0, 0)), ((3, 2, 6, 7), (1, 0, 0))]


def point_in_quad(cs, x, m):
    n = x.shape[0]
    snapped = np.zeros(n, bool)
    us = []
    for c in cs:
        to = (c - x).astype(F)
        d2 = dot(to, to)
        m.decision(d2, 0.001)
        snapped |= d2 < F(0.001)
        us.append(unit(to))
    total = np.zeros(n, F)
    valid = np.ones(n, bool)
    for k in range(4):
        cos = dot(us[k], us[(k + 1) % 4])
        valid &= (cos >= F(-1)) & (cos <= F(1))
        with np.errstate(invalid="ignore"):
            total = (total + np.arccos(np.clip(cos, -1, 1)).astype(F)).astype(F)
    m.near_threshold(total, 6.25, ~snapped & valid)
    return snapped | (valid & (total >= F(6.25)))


def segment_crosses_quad(cs, normal, p0, d, m):
    n = p0.shape[0]
    nrm = np.tile(np.asarray(normal, dtype=F), (n, 1))
    length2 = dot(d, d)
    u = unit(d)
    c = dot(nrm, u)
    m.near_threshold(np.abs(c), 0.025)
    steep = np.abs(c) > F(0.025)
    with np.errstate(all="ignore"):
        t = (-dot(nrm, (p0 - cs[0]).astype(F)) / np.where(steep, c, F(1))).astype(F)
    x = (p0 + scale(u, t)).astype(F)
    a, b = dot((x - p0).astype(F), (x - p0).astype(F)), dot((x - (p0 + d)).astype(F), (x - (p0 + d)).astype(F))
    m.decision(a, length2, steep)
    m.decision(b, length2, steep)
    return steep & (a <= length2) & (b <= length2) & point_in_quad(cs, x, m)


def box_touches_capsule(corners, p0, p1, r, m):
    lo = vec(corners[0][:, 0], corners[6][:, 1], corners[6][:, 2])
    hi = vec(corners[6][:, 0], corners[0][:, 1], corners[0][:, 2])
    rejected = np.zeros(p0.shape[0], bool)
    for j in range(3):
        top = (np.maximum(p0[:, j], p1[:, j]) + r).astype(F)
        bottom = (np.minimum(p0[:, j], p1[:, j]) - r).astype(F)
        m.decision(lo[:, j], top)
        m.decision(hi[:, j], bottom)
        rejected |= (lo[:, j] >= top) | (hi[:, j] <= bottom)
    result = np.zeros(p0.shape[0], bool)
    for p in (p0, p1):
        inside = [(lo[:, j] <= p[:, j]) & (p[:, j] <= hi[:, j]) for j in range(3)]
        grown = [((lo[:, j] - r) < p[:, j]) & (p[:, j] < (hi[:, j] + r)) for j in range(3)]
        for j in range(3):
            m.decision(p[:, j], lo[:, j])
            m.decision(p[:, j], hi[:, j])
            m.decision(p[:, j], lo[:, j] - r)
            m.decision(p[:, j], hi[:, j] + r)
        result |= (grown[0] & inside[1] & inside[2]) | (inside[0] & grown[1] & inside[2]) | (
            inside[0] & inside[1] & grown[2])
    zero = np.zeros(p0.shape[0], F)
    for a, b in EDGES:
        result |= segment_segment_test(p0, p1, np.full(p0.shape[0], r, F), corners[a], corners[b], zero, m)
    d = (p1 - p0).astype(F)
    for face, normal in CROSS_FACES:
        result |= segment_crosses_quad([corners[k] for k in face], normal, p0, d, m)
    return ~rejected & result


def line_plane(o, d, point, normal):
    du, nu = unit(d), unit(normal)
    c = dot(du, nu)
    dist = dot((o - point).astype(F), nu)
    with np.errstate(all="ignore"):
        t = (-dist / c).astype(F)
    return np.abs(c) > F(0.025), (o + scale(du, t)).astype(F), c


def triangle_prism_contains(w, h, x):
    ok = (w["y"] <= x[:, 1]) & (x[:, 1] <= w["y"] + h)
    in_x = np.where(w["w"] > 0, (w["x"] <= x[:, 0]) & (x[:, 0] < w["x"] + w["w"]),
                    (w["x"] + w["w"] <= x[:, 0]) & (x[:, 0] < w["x"]))
    in_z = np.where(w["d"] > 0, (w["z"] <= x[:, 2]) & (x[:, 2] < w["z"] + w["d"]),
                    (w["z"] + w["d"] <= x[:, 2]) & (x[:, 2] < w["z"]))
    with np.errstate(all="ignore"):
        hyp = np.abs(w["d"] * (x[:, 0] - w["x"]) / w["w"]) < np.abs(w["z"] + w["d"] - x[:, 2])
    return ok & in_x & in_z & hyp


def cast_candidates(w, default, p0, d, m, broad=True):
    """Every face crossing the rules accept for one wall slot: list of (distance, point).
    Without the broad tests when broad is False."""
    n = p0.shape[0]
    shape, k = w["shape"], w["direction"]
    h = np.where(w["h"] == 0, default, w["h"]).astype(F)
    x, y, z, wd, dp = w["x"], w["y"], w["z"], w["w"], w["d"]
    p1 = (p0 + d).astype(F)
    r = F(0.01)
    out = []

    def face(mask, point, normal, rule):
        hit, xp, c = line_plane(p0, d, point, normal)
        m.near_threshold(np.abs(c), 0.025, mask)
        accepted = mask & hit & rule(xp)
        dist = length((xp - p0).astype(F))
        out.append((np.where(accepted, dist, INF), xp))

    def box_rule(lo_y, hi_y):
        def rule(p):
            fx, fy, fz = p[:, 0] - x, p[:, 1] - y, p[:, 2] - z
            for q, t in ((fx, 0), (fx, wd), (fy, lo_y), (fy, hi_y), (fz, 0), (fz, dp)):
                m.decision(q, t, mask_now)
            return (0 <= fx) & (fx <= wd) & (lo_y <= fy) & (fy <= hi_y) & (0 <= fz) & (fz <= dp)
        return rule

    # Boxes.
    mask_now = (shape <= BOX_WALL)
    touch = box_touches_capsule(box_corners(x, x + wd, y, y + h, z, z + dp), p0, p1, r, m) | (not broad)
    mask_now = mask_now & touch
    rule = box_rule(F(0), h)
    for pt, nr in ((vec(x, y + h - F(0.1), z), (0, 1, 0)), (vec(x, y + F(0.1), z), (0, -1, 0)),
                   (vec(x + F(0.1), y, z), (-1, 0, 0)), (vec(x + wd - F(0.1), y, z), (1, 0, 0)),
                   (vec(x, y, z + F(0.1)), (0, 0, -1)), (vec(x, y, z + dp - F(0.1)), (0, 0, 1))):
        face(mask_now, pt, np.tile(np.asarray(nr, F), (n, 1)), rule)
    # Hanging boxes.
    mask_now = shape == SLAB
    touch = box_touches_capsule(box_corners(x, x + wd, y + h, y - F(0.1), z, z + dp), p0, p1, r, m) | (not broad)
    mask_now = mask_now & touch
    rule = box_rule(h, F(0))
    for pt, nr in ((vec(x, y - F(0.1), z), (0, 1, 0)), (vec(x, y + h + F(0.1), z), (0, -1, 0)),
                   (vec(x + F(0.1), y, z), (-1, 0, 0)), (vec(x + wd - F(0.1), y, z), (1, 0, 0)),
                   (vec(x, y, z + F(0.1)), (0, 0, -1)), (vec(x, y, z + dp - F(0.1)), (0, 0, 1))):
        face(mask_now, pt, np.tile(np.asarray(nr, F), (n, 1)), rule)
    # Ramps.
    mask_now = shape == RAMP
    touch = box_touches_capsule(box_corners(x, x + wd, y, y + h, z, z + dp), p0, p1, r, m) | (not broad)
    rule = box_rule(F(0), h)
    zero = np.zeros(n, F)
    slopes = [(vec(x, y, z), vec(-h, wd, zero)), (vec(x, y, z + dp), vec(zero, dp, h)),
              (vec(x, y, z), vec(zero, dp, -h)), (vec(x + wd, y, z), vec(h, wd, zero))]
    for j, (pt, nr) in enumerate(slopes):
        mask_now = (shape == RAMP) & touch & (k == j)
        face(mask_now, pt, nr, rule)
    # Triangles.
    minus_x, minus_z = (k & 2) != 0, (k & 1) != 0
    xa, xb, za, zb = x, (x + wd).astype(F), z, (z + dp).astype(F)
    corners = box_corners(np.where(minus_x, xb, xa), np.where(minus_x, xa, xb), y, (y + h).astype(F),
                          np.where(minus_z, zb, za), np.where(minus_z, za, zb))
    tri = ((shape == TRIANGLE) | (shape == TRIANGLE_WALL)) & (k <= 3)
    touch = box_touches_capsule(corners, p0, p1, r, m) | (not broad)
    mask_now = tri & touch
    wall = {"x": x, "y": y, "z": z, "w": wd, "d": dp}
    rule = lambda p: triangle_prism_contains(wall, h, p)  # noqa: E731
    same = (k == 0) | (k == 3)
    nh = unit(np.where(same[:, None], vec(dp, zero, wd), vec(-dp, zero, -wd)).astype(F))
    for pt, nr in ((vec(x, y + h - F(0.1), z), vec(zero, zero + 1, zero)), (vec(x, y + F(0.1), z), vec(zero, zero - 1, zero)),
                   (vec(x, y, np.where(dp < 0, z - F(0.1), z + F(0.1))), vec(zero, zero, zero + 1)),
                   (vec(np.where(wd < 0, x - F(0.1), x + F(0.1)), y, z), vec(zero + 1, zero, zero)),
                   (vec(x + wd - F(0.1) * nh[:, 0], y, z - F(0.1) * nh[:, 2]), nh)):
        face(mask_now, pt, nr, rule)
    # Round walls.
    cyl = (shape == CYLINDER) | (shape == CYLINDER_WALL)
    axis0, axis1 = vec(x, y, z), vec(x, y + h, z)
    touch, _ = capsules_overlap_at(axis0, axis1, wd, p0, p1, np.full(n, r, F), m)
    mask_now = cyl & (touch | (not broad))
    steep = np.abs(unit(d)[:, 1]) > F(0.025)
    m.near_threshold(np.abs(unit(d)[:, 1]), 0.025, mask_now)

    def cap_rule(p):
        hd = np.sqrt((p[:, 0] - x) * (p[:, 0] - x) + (p[:, 2] - z) * (p[:, 2] - z)).astype(F)
        fy = p[:, 1] - y
        m.decision(hd, wd, mask_now)
        return (hd < wd) & (0 <= fy) & (fy <= h)

    face(mask_now & steep, vec(x, y + h - F(0.1), z), vec(zero, zero + 1, zero), cap_rule)
    face(mask_now & steep, vec(x, y + F(0.1), z), vec(zero, zero - 1, zero), cap_rule)
    _, q, _ = line_line(p0, d, axis0, vec(zero, h, zero), m)
    qd = np.sqrt((q[:, 0] - x) * (q[:, 0] - x) + (q[:, 2] - z) * (q[:, 2] - z)).astype(F)
    m.decision(qd, wd, mask_now)
    u = unit(vec(p0[:, 0] - x, zero, p0[:, 2] - z))
    hit, xp, c = line_plane(p0, d, vec(x + u[:, 0] * wd, y, z + u[:, 2] * wd), u)
    m.near_threshold(np.abs(c), 0.025, mask_now & (qd < wd))
    vv = unit(vec(xp[:, 0] - x, zero, xp[:, 2] - z))
    xp = vec(x + vv[:, 0] * wd, xp[:, 1], z + vv[:, 2] * wd)
    fy = xp[:, 1] - y
    accepted = mask_now & (qd < wd) & hit & (0 <= fy) & (fy <= h)
    out.append((np.where(accepted, length((xp - p0).astype(F)), INF), xp, "side", accepted))
    return out


def random_walls(n, count):
    size = (n, count)
    shape = RNG.choice([BOX, BOX_WALL, CYLINDER, CYLINDER_WALL, TRIANGLE, TRIANGLE_WALL, RAMP, SLAB], size)
    direction = RNG.integers(0, 4, size)
    direction = np.where(RNG.random(size) < 0.03, 5, direction)
    grid = lambda lo, hi: np.where(RNG.random(size) < 0.5, RNG.integers(2 * lo, 2 * hi + 1, size) * 0.5,  # noqa: E731
                                   RNG.uniform(lo, hi, size)).astype(F)
    walls = {"shape": shape, "direction": direction, "x": grid(-12, 12), "y": grid(-3, 3), "z": grid(-12, 12),
             "w": grid(1, 6), "h": grid(1, 8), "d": grid(1, 6)}
    tri = (shape == TRIANGLE) | (shape == TRIANGLE_WALL)
    walls["w"] = np.where(tri & ((direction & 2) != 0), -walls["w"], walls["w"]).astype(F)
    walls["d"] = np.where(tri & ((direction & 1) != 0), -walls["d"], walls["d"]).astype(F)
    walls["h"] = np.where(shape == SLAB, -walls["h"], np.where(RNG.random(size) < 0.15, F(0), walls["h"])).astype(F)
    walls["flags"] = np.where(RNG.random(size) < 0.95, 1, 0)
    return walls


def wall_rows(walls, i, order):
    out = [len(order)]
    for k in order:
        out += [int(walls["flags"][i, k]), int(walls["shape"][i, k]), int(walls["direction"][i, k]), 0, 0]
        out += [int(v) for v in words([walls[f][i, k] for f in ("x", "y", "z", "w", "h", "d")])]
        out += [k, 0, 0, 0]
    return out


def cast(probe, report):
    n, count = 2500, 5
    walls = random_walls(n, count)
    default = np.full(n, F(6))
    # Most segments aim at a point of a random wall's box and reach past it.
    p0 = coords(n, 16.0)
    aim = RNG.integers(0, count, n)
    pick_ = lambda f: walls[f][np.arange(n), aim]  # noqa: E731
    target = vec(pick_("x") + pick_("w") * F(0.5), pick_("y") + np.abs(pick_("h")) * F(0.5),
                 pick_("z") + pick_("d") * F(0.5)) + coords(n, 1.5)
    reach = RNG.uniform(0.5, 2.0, n).astype(F)
    d = np.where(RNG.random((n, 1)) < 0.8, scale((target - p0).astype(F), reach), coords(n, 16.0)).astype(F)
    flags = np.where(RNG.random(n) < 0.2, 0x400, 0)
    handles = []
    for order in (list(range(count)), list(range(count))[::-1]):
        lines = []
        for i in range(n):
            lines.append(wall_rows(walls, i, order) + [int(words(default[i:i + 1])[0])] +
                         [int(v) for v in words(p0[i])] + [int(v) for v in words(d[i])] + [int(flags[i])])
        handles.append((order, probe.add("walls_sweep_sphere", lines)))
    return walls, default, p0, d, flags, handles


def judge_cast(probe, report, state):
    walls, default, p0, d, flags, handles = state
    n, count = p0.shape[0], walls["shape"].shape[1]
    m = Margins(n)
    candidates = []  # (distance, point, wall index)
    sides = []
    ruled = []  # crossings the face rules accept whether or not the broad test passes
    for k in range(count):
        w = {f: walls[f][:, k] for f in walls}
        skip = (w["flags"] == 0) | (((flags & 0x400) != 0) & np.isin(w["shape"], [BOX_WALL, CYLINDER_WALL,
                                                                                  TRIANGLE_WALL]))
        for entry in cast_candidates(w, default, p0, d, m):
            dist = np.where(skip, INF, entry[0])
            candidates.append((dist, entry[1], k))
            if len(entry) > 2:
                sides.append((dist, k))
        for entry in cast_candidates(w, default, p0, d, Margins(n), broad=False):
            ruled.append((np.where(skip, INF, entry[0]), k))
    limit = length(d)
    dist_all = np.stack([c[0] for c in candidates], axis=1)
    dist_all = np.where(dist_all < limit[:, None], dist_all, INF)
    best = np.argmin(dist_all, axis=1)
    best_dist = dist_all[np.arange(n), best]
    hit = np.isfinite(best_dist)
    point = np.stack([c[1] for c in candidates], axis=1)[np.arange(n), best]
    index = np.array([c[2] for c in candidates])[best]
    # Ties between two crossings, or a crossing at the segment's length, let the
    # list order decide; both are left out.
    ordered = np.sort(dist_all, axis=1)
    with np.errstate(invalid="ignore"):
        tie = np.isfinite(ordered[:, 1]) & (ordered[:, 1] - ordered[:, 0] <= 1e-4 * np.maximum(1, ordered[:, 0]))
        at_end = np.abs(np.stack([c[0] for c in candidates], axis=1) - limit[:, None]) <= 1e-4 * np.maximum(
            1, limit[:, None])
    # A round wall's side crossing is moved onto the circle, off the line, and
    # may lie nearer than where the segment reaches the wall: once a crossing
    # of another wall has shortened the cast, the round wall may no longer be
    # reached; once it is recorded, the cast's capsule bends towards it and
    # may reach walls the segment does not. The list order decides then.
    # Cases with a side crossing and a crossing of another wall (with or
    # without its broad test) are left out.
    side_dist = np.stack([s[0] for s in sides], axis=1) if sides else np.full((n, 1), INF)
    side_walls = np.array([s[1] for s in sides]) if sides else np.array([-1])
    wall_of = np.array([c[1] for c in ruled])
    ruled_all = np.stack([c[0] for c in ruled], axis=1)
    crossing = np.isfinite(np.where(ruled_all < limit[:, None], ruled_all, INF))
    shared = np.zeros(n, bool)
    for j, k in enumerate(side_walls):
        has_side = np.isfinite(np.where(side_dist[:, j] < limit, side_dist[:, j], INF))
        shared |= has_side & crossing[:, wall_of != k].any(axis=1)
    judged = m.bools_ok() & ~tie & ~at_end.any(axis=1) & ~shared
    for order, handle in handles:
        res = answers(probe, handle)
        got_hit = res[:, 0] == 1
        got_index = res[:, 5].astype(np.int64)
        got_index = np.where(got_index >= 0x80000000, got_index - (1 << 32), got_index)
        want_index = np.where(hit, index, -1)
        # The probe answers positions in the list it was given.
        mapped = np.where(got_index >= 0, np.asarray(order)[np.clip(got_index, 0, count - 1)], -1)
        ok = (got_hit == hit) & (mapped == want_index)
        ok &= close(fl(res, 1)[:, 0], np.where(hit, best_dist, limit))
        want_point = pick(hit, point, (p0 + d).astype(F))
        ok &= close_vec(fl(res, 2, 3), want_point)
        name = "walls_sweep_sphere (%s order)" % ("list" if order[0] == 0 else "reversed")
        report.check(name, ok, judged, lambda i: "got %s want hit %s wall %d at %s %s" % (
            res[i], hit[i], want_index[i], best_dist[i], want_point[i]))
    report.notes.append("casts: %d hit of %d judged" % (int((hit & judged).sum()), int(judged.sum())))


# --- part two: bodies against a box and a round wall ------------------------------------

def box_bodies(probe, report):
    n = 3000
    x, z = coords(n, 10.0)[:, 0], coords(n, 10.0)[:, 2]
    w, d = (np.abs(coords(n, 8.0)[:, 0]) + F(0.5)).astype(F), (np.abs(coords(n, 8.0)[:, 2]) + F(0.5)).astype(F)
    r = (RNG.uniform(0.5, 4, n)).astype(F)
    target = vec(x + RNG.uniform(-5, 1, n).astype(F) * r + RNG.uniform(0, 1, n).astype(F) * (w + 4 * r),
                 np.zeros(n), z + RNG.uniform(-5, 1, n).astype(F) * r + RNG.uniform(0, 1, n).astype(F) * (d + 4 * r))
    start = (target + coords(n, 6.0) * vec(np.ones(n), np.zeros(n), np.ones(n))).astype(F)
    lines = []
    for i in range(n):
        wall = [1, BOX, 0, 0, 0] + [int(v) for v in words([x[i], -1, z[i], w[i], 10, d[i]])] + [0, 0, 0, 0]
        lines.append([1] + wall + [int(words(F(6)))] + [int(v) for v in words(target[i])] +
                     [int(v) for v in words(start[i])] + [int(v) for v in words([r[i], 5])] + [0])
    handle = probe.add("hitchk_move_work", lines)
    return x, z, w, d, r, target, handle


def judge_box_bodies(probe, report, state):
    x, z, w, d, r, target, handle = state
    res = answers(probe, handle)
    px, pz = as_floats(res[:, 1]).astype(np.float64), as_floats(res[:, 3]).astype(np.float64)
    x, z, w, d, r = (a.astype(np.float64) for a in (x, z, w, d, r))
    # A circle of points around the body must not enter the box (1e-3 slack).
    # A body left in a corner square farther than r from the corner passes
    # too: its circle misses the box.
    angles = np.linspace(0, 2 * np.pi, 256, endpoint=False)
    sx = px[:, None] + (r[:, None] - 1e-3) * np.sin(angles)[None, :]
    sz = pz[:, None] + (r[:, None] - 1e-3) * np.cos(angles)[None, :]
    inside = (sx > x[:, None]) & (sx < (x + w)[:, None]) & (sz > z[:, None]) & (sz < (z + d)[:, None])
    ok = ~inside.any(axis=1)
    outside_x, outside_z = (px < x) | (px > x + w), (pz < z) | (pz > z + d)
    cx, cz = np.where(px > x + w, x + w, x), np.where(pz > z + d, z + d, z)
    in_corner = outside_x & outside_z & (np.hypot(px - cx, pz - cz) < 2 * r)
    touched = res[:, 0] == 1
    report.check("hitchk_move_work against a box", ok, np.ones(len(ok), bool),
                 lambda i: "body at %s %s radius %s, box %s %s %s %s" % (px[i], pz[i], r[i], x[i], z[i], w[i], d[i]))
    report.notes.append("box bodies: %d touched, %d near a corner" % (int(touched.sum()), int(in_corner.sum())))


def round_bodies(probe, report):
    n = 2000
    cx, cz = coords(n, 10.0)[:, 0], coords(n, 10.0)[:, 2]
    radius = RNG.uniform(0.5, 6, n).astype(F)
    r = RNG.uniform(0.5, 4, n).astype(F)
    ang = RNG.uniform(0, 2 * np.pi, n)
    reach = (radius + r).astype(np.float64)
    dist = RNG.uniform(0, 0.999, n) * reach
    target = vec(cx + (dist * np.sin(ang)).astype(F), np.zeros(n), cz + (dist * np.cos(ang)).astype(F))
    lines = []
    for i in range(n):
        wall = [1, CYLINDER, 0, 0, 0] + [int(v) for v in words([cx[i], -1, cz[i], radius[i], 10, 0])] + [0, 0, 0, 0]
        lines.append([1] + wall + [int(words(F(6)))] + [int(v) for v in words(target[i])] +
                     [int(v) for v in words(target[i])] + [int(v) for v in words([r[i], 5])] + [0])
    return cx, cz, radius, r, probe.add("hitchk_move_work", lines)


def judge_round_bodies(probe, report, state):
    cx, cz, radius, r, handle = state
    res = answers(probe, handle)
    px, pz = as_floats(res[:, 1]).astype(np.float64), as_floats(res[:, 3]).astype(np.float64)
    ends = np.hypot(px - cx, pz - cz)
    want = radius.astype(np.float64) + r.astype(np.float64)
    ok = (res[:, 0] == 1) & (np.abs(ends - want) <= 1e-3)
    report.check("hitchk_move_work against a round wall", ok, np.ones(len(ok), bool),
                 lambda i: "ends %s from the axis, R %s" % (ends[i], want[i]))


# --- part two: model meshes ---------------------------------------------------------------

def mlb_bytes(nodes, base=32):
    """An MLB file written from the format's table: nodes are (centre, radius, vertices, indices) or None."""
    table = base + 16
    out = bytearray(struct.pack("<3xbHH4xI", -128, base, len(nodes), 16))
    out += bytes(table - len(out))
    out += bytes(52 * len(nodes))
    for i, node in enumerate(nodes):
        if node is None:
            struct.pack_into("<I", out, table + 52 * i + 4, 0xFFFFFFFF)
            continue
        centre, radius, verts, idx = node
        while len(out) % 4:
            out.append(0)
        chunk = len(out)
        struct.pack_into("<I", out, table + 52 * i + 4, chunk - base)
        out += bytes(24)
        vlist = len(out)
        out += struct.pack("<6xh", len(verts))
        for v in verts:
            out += struct.pack("<3f", *v)
        while len(out) % 4:
            out.append(0)
        plist = len(out)
        out += struct.pack("<4xBx", len(idx) // 3)
        out += struct.pack("<%dh" % len(idx), *idx)
        struct.pack_into("<II4f", out, chunk, vlist - base, plist - base, *centre, radius)
    return bytes(out)


def meshes(probe, report):
    n = 1500
    cases = []
    lines = []
    for i in range(n):
        count = int(RNG.integers(3, 9))
        verts = (RNG.uniform(-5, 5, (count, 3))).astype(F)
        tris = int(RNG.integers(1, 7))
        idx = RNG.integers(0, count, tris * 3).astype(np.int64)
        centre = verts.mean(axis=0).astype(F)
        radius = F(np.max(np.linalg.norm(verts - centre, axis=1)) * RNG.choice([1.0, 1.0, 0.4]))
        node = int(RNG.integers(0, 2))
        nodes = [None, None]
        nodes[node] = (centre, radius, verts, idx)
        data = mlb_bytes(nodes)
        m = np.eye(4, dtype=np.float64)
        ang = RNG.uniform(0, 2 * np.pi)
        m[0, 0], m[0, 2], m[2, 0], m[2, 2] = np.cos(ang), -np.sin(ang), np.sin(ang), np.cos(ang)
        m[3, :3] = RNG.uniform(-3, 3, 3)
        m = m.astype(F)
        # Mostly through the placed mesh's middle.
        middle = centre.astype(np.float64) @ m.astype(np.float64)[:3, :3] + m.astype(np.float64)[3, :3]
        through = RNG.random() < 0.8
        start = (middle + RNG.uniform(-8, 8, 3) if through else RNG.uniform(-8, 8, 3)).astype(F)
        end = (middle + (middle - start) * RNG.uniform(0.2, 1.5) + RNG.uniform(-1, 1, 3) if through
               else RNG.uniform(-8, 8, 3)).astype(F)
        padded = data + bytes(-len(data) % 4)
        byte_words = list(struct.unpack("<%dI" % (len(padded) // 4), padded))
        lines.append([len(data)] + byte_words + [node] + [int(v) for v in words(m.reshape(16))] +
                     [int(v) for v in words(start)] + [int(v) for v in words(end)])
        cases.append((centre, radius, verts, idx, m, start, end))
    return cases, probe.add("collision_check_model_segment", lines)


def judge_meshes(probe, report, state):
    cases, handle = state
    res = answers(probe, handle)
    n = len(cases)
    want_result = np.zeros(n, np.int64)
    want_end = np.zeros((n, 3))
    judged = np.ones(n, bool)
    for i, (centre, radius, verts, idx, m, start, end) in enumerate(cases):
        m64 = m.astype(np.float64)
        place = lambda p: np.asarray(p, np.float64) @ m64[:3, :3] + m64[3, :3]  # noqa: E731
        s, e = start.astype(np.float64), end.astype(np.float64)
        d = e - s
        c = place(centre)
        length_d = np.linalg.norm(d)
        dist = np.linalg.norm(np.cross(c - s, d)) / length_d if length_d > 0 else np.linalg.norm(c - s)
        if abs(dist - radius) < 1e-3:
            judged[i] = False
        want_end[i] = e
        if dist > radius:
            continue
        best = 1.0
        for j in range(0, len(idx) - len(idx) % 3, 3):
            v0, v1, v2 = (place(verts[idx[j + q]]) for q in range(3))
            e1, e2 = v1 - v0, v2 - v0
            normal = np.cross(e1, e2)
            scale_ = np.linalg.norm(normal) * length_d
            if scale_ == 0:
                continue
            # Only faces turned towards the segment, and not nearly parallel
            # to it (a cosine of 0.025 or less misses).
            cosine = np.dot(d, normal) / scale_
            if abs(-cosine - 0.025) < 1e-3:
                judged[i] = False
            if not cosine < -0.025:
                continue
            pvec = np.cross(d, e2)
            det = np.dot(e1, pvec)
            tvec = s - v0
            u = np.dot(tvec, pvec) / det
            qvec = np.cross(tvec, e1)
            v = np.dot(d, qvec) / det
            t = np.dot(e2, qvec) / det
            if min(abs(u), abs(v), abs(u + v - 1), abs(t), abs(t - best)) < 1e-4:
                judged[i] = False
            if u < 0 or v < 0 or u + v > 1 or t < 0 or t >= best:
                continue
            best = t
            want_result[i] = 1
        want_end[i] = s + d * best
    got_end = as_floats(res[:, 1:4]).reshape(n, 3).astype(np.float64)
    ok = (res[:, 0] == want_result) & np.all(np.abs(got_end - want_end) <= 1e-4 * np.maximum(1, np.abs(want_end)),
                                             axis=1)
    report.check("collision_check_model_segment", ok, judged,
                 lambda i: "got %s want %d %s" % (res[i], want_result[i], want_end[i]))
    report.notes.append("model segments: %d crossings" % int((want_result == 1).sum()))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    np.seterr(all="ignore")  # NaN and infinite inputs are part of the cases
    probe = Probe(sys.argv[1])
    report = Report()
    part_one = primitives(probe, report)
    cast_state = cast(probe, report)
    box_state = box_bodies(probe, report)
    round_state = round_bodies(probe, report)
    mesh_state = meshes(probe, report)
    probe.run()
    judge_primitives(probe, report, part_one)
    judge_cast(probe, report, cast_state)
    judge_box_bodies(probe, report, box_state)
    judge_round_bodies(probe, report, round_state)
    judge_meshes(probe, report, mesh_state)
    print("%d cases judged, %d mismatches" % (report.cases, len(report.failures)))
    for note in report.notes:
        print("  " + note)
    for line in report.failures:
        print(line)
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
