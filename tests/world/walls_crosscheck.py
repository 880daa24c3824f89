#!/usr/bin/python3
"""Cross-checks the collision wall queries against an independent float32 model.

Generates random wall lists over all eight shapes (every direction, negative
triangle extents, zero heights, every attribute bit the queries look at,
inactive walls, unknown shapes) and random queries near them, has the world
probe answer them, and recomputes every answer with numpy in single precision
from the rules of the collision walls: the ground search over one list and over
a wall set's two lists, the first wall touched (plain and with the 0x20
filter), reflection, swept movement, the ray distance, the plain and the
filtered segment test, one polygon, the nearest point on a line and the line
and plane intersection. Every case of a query is evaluated at once, wall by
wall in list order.

Heights, ray parameters, points and normals must agree within 1e-4 relative
(an arctangent of the platform may differ in its last place, which moves a
reflected point by a table step); the index of the winning wall, validity and
error texts must agree exactly.

Usage: walls_crosscheck.py <world-probe>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from math_crosscheck import F, U32, Probe, as_floats, inverse_sqrt, lookup_cos, lookup_sin  # noqa: E402

RNG = np.random.default_rng(0x3A11)
N = 10000
WALLS = 6
K_ANGLE = F(10430.381)
INF = F(np.inf)

BOX, BOX_WALL, CYLINDER, CYLINDER_WALL, TRIANGLE, TRIANGLE_WALL, RAMP, SLAB = range(8)


def f32(x):
    return np.asarray(x, dtype=F)


def fwords(a):
    return np.ascontiguousarray(np.asarray(a, dtype=F)).view(U32).astype(np.int64)


def iwords(a):
    return np.asarray(a, dtype=np.int64) & 0xFFFFFFFF


# --- random walls and queries --------------------------------------------------

class Walls:
    """Wall fields as arrays of shape (cases, walls); the first tag is the index."""

    FIELDS = ("flags", "shape", "direction", "floor", "attribute", "x", "y", "z", "w", "h", "d")

    def __init__(self, n, count, shapes=None):
        size = (n, count)
        self.flags = np.where(RNG.random(size) < 0.88, 1, 0) | (RNG.integers(0, 4, size) << 6)
        self.shape = RNG.integers(0, 8, size) if shapes is None else RNG.choice(shapes, size)
        self.shape = np.where(RNG.random(size) < 0.02, 8 + RNG.integers(0, 3, size), self.shape)
        self.direction = np.where(RNG.random(size) < 0.03, RNG.integers(4, 7, size), RNG.integers(0, 4, size))
        self.floor = RNG.integers(-2, 4, size)
        bits = np.array([1, 2, 4, 0x20, 0x2000000, 0x80], dtype=np.int64)
        self.attribute = np.zeros(size, dtype=np.int64)
        for b in bits:
            self.attribute |= np.where(RNG.random(size) < 0.15, b, 0)
        self.x = self.grid(size, -8, 8)
        self.y = self.grid(size, -4, 4)
        self.z = self.grid(size, -8, 8)
        self.w = self.grid(size, 1, 12)
        self.d = self.grid(size, 1, 12)
        self.h = np.where(RNG.random(size) < 0.2, F(0), self.grid(size, 1, 12))
        # Triangles carry their quadrant in the signs of their extents, now and
        # then with a sign the direction does not match.
        tri = (self.shape == TRIANGLE) | (self.shape == TRIANGLE_WALL)
        flip_x = ((self.direction & 2) != 0) ^ (RNG.random(size) < 0.05)
        flip_z = ((self.direction & 1) != 0) ^ (RNG.random(size) < 0.05)
        self.w = np.where(tri & flip_x, -self.w, self.w).astype(F)
        self.d = np.where(tri & flip_z, -self.d, self.d).astype(F)
        # Slabs hang below their surface; some have no thickness or a positive one.
        slab = self.shape == SLAB
        self.h = np.where(slab & (RNG.random(size) < 0.7), -self.h, self.h).astype(F)
        self.w = np.where(RNG.random(size) < 0.02, F(0), self.w).astype(F)

    @staticmethod
    def grid(size, lo, hi):
        """Mostly half units (exact ties and edges), some arbitrary floats."""
        halves = RNG.integers(2 * lo, 2 * hi + 1, size).astype(F) * F(0.5)
        loose = RNG.uniform(lo, hi, size).astype(F)
        return np.where(RNG.random(size) < 0.7, halves, loose).astype(F)

    def count(self):
        return self.shape.shape[1]

    def rows(self):
        """Every case's wall list as probe words: the count, then each wall's
        fields, its index tag and three zero tags."""
        n, count = self.shape.shape
        tag = np.broadcast_to(np.arange(count, dtype=np.int64), (n, count))
        zero = np.zeros((n, count), dtype=np.int64)
        fields = [iwords(self.flags), iwords(self.shape), iwords(self.direction), iwords(self.floor),
                  iwords(self.attribute)] + [fwords(a) for a in (self.x, self.y, self.z, self.w, self.h, self.d)]
        per_wall = np.stack(fields + [tag, zero, zero, zero], axis=2).reshape(n, -1)
        return np.concatenate([np.full((n, 1), count, dtype=np.int64), per_wall], axis=1)

    def wall(self, k):
        return {name: getattr(self, name)[:, k] for name in self.FIELDS}


def points(n, spread=10.0, lo_y=-5.0, hi_y=14.0):
    grid = lambda lo, hi: np.where(RNG.random(n) < 0.5, RNG.integers(int(2 * lo), int(2 * hi) + 1, n) * 0.5,
                                   RNG.uniform(lo, hi, n))
    return f32(grid(-spread, spread)), f32(grid(lo_y, hi_y)), f32(grid(-spread, spread))


def choose(n, values):
    return f32(RNG.choice(np.asarray(values, dtype=F), n))


# --- per-wall rules --------------------------------------------------------------

def height_of(wall, default):
    return np.where(wall["h"] == 0, default, wall["h"]).astype(F)


def band(wall, height, py, step):
    return (wall["y"] <= py + step) & (py <= wall["y"] + height)


def hdist(x, z, px, pz):
    dx, dz = px - x, pz - z
    return np.sqrt(dx * dx + dz * dz)


def ramp_height(wall, px, pz):
    """The ramp surface and whether the direction is valid."""
    x, y, z, w, h, d, k = wall["x"], wall["y"], wall["z"], wall["w"], wall["h"], wall["d"], wall["direction"]
    options = [y + (px - x) * h / w, (y + h) + (z - pz) * h / d, y + (pz - z) * h / d, (y + h) + (x - px) * h / w]
    out = np.full(px.shape, F(0))
    for j, value in enumerate(options):
        out = np.where(k == j, value, out)
    return out.astype(F), k <= 3


def edge_x_at_z(ax, az, bx, bz, z):
    slope = np.where(bz == az, F(0), (bx - ax) / (bz - az))
    return ax + (z - az) * slope


def point_in_band(px, pz, c):
    (x0, z0), (x1, z1), (x2, z2), (x3, z3) = c
    inside = ~(pz < z0) & ~(pz >= z3)
    lower, upper = pz < z1, pz >= z2
    a = np.where(lower, edge_x_at_z(x0, z0, x1, z1, pz),
                 np.where(upper, edge_x_at_z(x1, z1, x3, z3, pz), edge_x_at_z(x0, z0, x2, z2, pz)))
    b = np.where(lower, edge_x_at_z(x0, z0, x2, z2, pz),
                 np.where(upper, edge_x_at_z(x2, z2, x3, z3, pz), edge_x_at_z(x1, z1, x3, z3, pz)))
    return inside & (np.minimum(a, b) <= px) & (px < np.maximum(a, b))


def signs(direction):
    sx = np.where(direction < 2, F(1), F(-1)).astype(F)
    sz = np.where(direction % 2 == 0, F(1), F(-1)).astype(F)
    return sx, sz


def triangle_contains(wall, default, px, py, pz, r, step):
    x, y, z, w, d, k = wall["x"], wall["y"], wall["z"], wall["w"], wall["d"], wall["direction"]
    ok = ~(y > py + step) & ~(py > y + height_of(wall, default))
    ok &= np.where(w > 0, (x <= px) & (px < x + w + r), (x + w - r <= px) & (px < x))
    ok &= np.where(d > 0, (z <= pz) & (pz < z + d + r), (z + d - r <= pz) & (pz < z))
    plain = np.abs(d / (w / (px - x))) < np.abs(z + d - pz)
    sx, sz = signs(k)
    b = sx * r
    even = k % 2 == 0
    corners = [
        (np.where(even, x + w, x + b), np.where(even, z, z + d - r)),
        (np.where(even, x + w + b, x), np.where(even, z + r, z + d)),
        (np.where(even, x, x + w + b), np.where(even, z + d, z - r)),
        (np.where(even, x + b, x + w), np.where(even, z + d + r, z)),
    ]
    in_band = point_in_band(px, pz, corners)
    fail = np.where(sx > 0, px < x + r, px >= x - r) | np.where(sz > 0, pz < z + r, pz >= z - r)
    moved = np.abs(d / (w / (px - (x + sx * r)))) < np.abs(z + sz * r + d - pz)
    radius_free = (r == 0) | (k > 3)
    return ok & np.where(radius_free, plain, in_band | (~fail & moved))


def on_rectangle(wall, px, pz):
    x, z = wall["x"], wall["z"]
    return (x <= px) & (px < x + wall["w"]) & (z <= pz) & (pz < z + wall["d"])


def on_grown_rectangle(wall, px, pz, r):
    ox, oz = px - (wall["x"] - r), pz - (wall["z"] - r)
    return (F(0) <= ox) & (ox < wall["w"] + F(2) * r) & (F(0) <= oz) & (oz < wall["d"] + F(2) * r)


# --- ground search ---------------------------------------------------------------

class Ground:
    def __init__(self, n):
        self.best = np.full(n, F(10000))
        self.ground = np.full(n, F(-1000))
        self.list = np.zeros(n, dtype=np.int64)
        self.index = np.full(n, -1, dtype=np.int64)
        self.error = np.zeros(n, dtype=bool)

    def scan(self, walls, default, px, py, pz, list_id):
        for k in range(walls.count()):
            wall = walls.wall(k)
            shape, y = wall["shape"], wall["y"]
            top = y + height_of(wall, default)
            active = (wall["flags"] & 1) == 1
            rect = on_rectangle(wall, px, pz)
            cylinder = hdist(wall["x"], wall["z"], px, pz) < wall["w"]
            triangle = triangle_contains(wall, default, px, y, pz, F(0), F(0))
            ramp_on = rect & (py - y >= 0)
            ramp_surface, ramp_ok = ramp_height(wall, px, pz)
            slab_distance = py - y
            slab_distance = np.where((slab_distance >= F(-0.0001)) & (slab_distance <= 0), F(0), slab_distance)
            on = np.select([shape == BOX, shape == CYLINDER, shape == TRIANGLE, shape == RAMP, shape == SLAB],
                           [rect, cylinder, triangle, ramp_on, rect], False) & active & ~self.error
            surface = np.select([shape == RAMP, shape == SLAB], [ramp_surface, y], top).astype(F)
            distance = np.select([shape == SLAB], [slab_distance], py - surface).astype(F)
            self.error |= on & (shape == RAMP) & ~ramp_ok
            wins = on & ~self.error & ((distance >= 0) | (shape == RAMP)) & (distance < self.best)
            self.best = np.where(wins, distance, self.best)
            self.ground = np.where(wins, surface, self.ground)
            self.list = np.where(wins, list_id, self.list)
            self.index = np.where(wins, k, self.index)


# --- first wall touched ----------------------------------------------------------

def find_wall_hit(walls, default, px, py, pz, flags, r, step, ex):
    n = px.shape[0]
    found = np.full(n, -1, dtype=np.int64)
    for k in range(walls.count()):
        wall = walls.wall(k)
        shape = wall["shape"]
        height = height_of(wall, default)
        in_band = band(wall, height, py, step)
        skip = (wall["flags"] & 1) == 0
        skip |= ((flags & 0x400) != 0) & np.isin(shape, [BOX_WALL, CYLINDER_WALL, TRIANGLE_WALL])
        if ex:
            skip |= ((flags & 0x200) != 0) & (shape != RAMP) & ((wall["attribute"] & 0x20) != 0)
        box = in_band & on_grown_rectangle(wall, px, pz, r)
        cylinder = in_band & (hdist(wall["x"], wall["z"], px, pz) < r + wall["w"])
        triangle = triangle_contains(wall, default, px, py, pz, r, step)
        ox, oz = px - wall["x"], pz - wall["z"]
        ramp = in_band & (F(0) <= ox) & (ox < wall["w"]) & (F(0) <= oz) & (oz < wall["d"])
        t = wall["y"] + wall["h"]
        slab = on_grown_rectangle(wall, px, pz, r) & np.where(
            (flags & 0x100) != 0, (py < t) & (py + step > t), (t <= py + step) & (wall["y"] > py))
        touches = np.select([shape <= 1, shape <= 3, shape <= 5, shape == RAMP, shape == SLAB],
                            [box, cylinder, triangle, ramp, slab], False)
        found = np.where((found < 0) & ~skip & touches, k, found)
    return found


# --- reflection ------------------------------------------------------------------

def trunc_angle(radians):
    """trunc(angle * 10430.381) as a saturated 32-bit integer (NaN gives 0)."""
    v = (radians * K_ANGLE).astype(np.float64)
    return np.where(np.isnan(v), 0, np.trunc(np.clip(v, -2.0 ** 31, 2.0 ** 31 - 1))).astype(np.int64)


def atan2f(y, x):
    return np.arctan2(y.astype(np.float64), x.astype(np.float64)).astype(F)


def push_out_box(wall, px, py, pz, r, top, heading):
    x, z, w, d = wall["x"], wall["z"], wall["w"], wall["d"]
    cx = np.where(px >= x + w / F(2), x + w + r, x - r)
    cz = np.where(pz >= z + d / F(2), z + d + r, z - r)
    dx, dz, dy = np.abs(px - cx), np.abs(pz - cz), np.abs(py - top)
    along_x = (dx <= dz) & (dx <= dy)
    along_z = ~along_x & (dz <= dy)
    along_y = ~along_x & ~along_z
    return (np.where(along_x, cx, px).astype(F), np.where(along_y, top, py).astype(F),
            np.where(along_z, cz, pz).astype(F),
            np.where(along_x, -heading, np.where(along_z, 0x8000 - heading, heading)) & 0xFFFFFFFF)


def push_out_rounded_box(table, wall, default, px, py, pz, r, step, mask):
    x, z, w, d = wall["x"], wall["z"], wall["w"], wall["d"]
    ok = on_grown_rectangle(wall, px, pz, r) & band(wall, height_of(wall, default), py, step)
    right, far = px >= x + w / F(2), pz >= z + d / F(2)
    cx = np.where(right, x + w + r, x - r)
    cz = np.where(far, z + d + r, z - r)
    dx, dz = np.abs(px - cx), np.abs(pz - cz)
    bit = np.where(right, np.where(far, 8, 4), np.where(far, 2, 1))
    rounded = (dx < r) & (dz < r) & ((mask & bit) == 0)
    corner_x, corner_z = np.where(right, x + w, x), np.where(far, z + d, z)
    ex, ez = corner_x - px, corner_z - pz
    reached = np.sqrt(ex * ex + ez * ez) <= r
    a = trunc_angle(atan2f(ex, ez))
    rx = corner_x - lookup_sin(table, a) * r
    rz = corner_z - lookup_cos(table, a) * r
    side_x = dx <= dz
    new_x = np.where(rounded, rx, np.where(side_x, cx, px))
    new_z = np.where(rounded, rz, np.where(side_x, pz, cz))
    pushed = ok & (~rounded | reached)
    return pushed, np.where(pushed, new_x, px).astype(F), np.where(pushed, new_z, pz).astype(F)


def reflect(table, wall, default, px, py, pz, r, step, heading):
    """New x, y, z, heading (as unsigned words) and the error flag of each case."""
    shape, k = wall["shape"], wall["direction"]
    x, y, z, w, d = wall["x"], wall["y"], wall["z"], wall["w"], wall["d"]
    top = y + height_of(wall, default)
    heading = heading & 0xFFFFFFFF
    out = [px, py, pz, heading]

    def take(mask, values):
        for i in range(4):
            out[i] = np.where(mask, values[i], out[i])

    box = push_out_box(wall, px, py, pz, r, top, heading)
    take(shape <= BOX_WALL, box)

    reach = r + w
    dist = hdist(x, z, px, pz)
    a = trunc_angle(atan2f(x - px, z - pz))
    near_side = np.abs(reach - dist) < np.abs(py - top)
    cyl = (np.where(near_side, x - lookup_sin(table, a) * reach, px),
           np.where(near_side, py, top),
           np.where(near_side, z - lookup_cos(table, a) * reach, pz),
           np.where(near_side, (2 * a + 0x8000 - heading) & 0xFFFFFFFF, heading))
    take((shape == CYLINDER) | (shape == CYLINDER_WALL), cyl)

    triangle = (shape == TRIANGLE) | (shape == TRIANGLE_WALL)
    inside = triangle_contains(wall, default, px, py, pz, r, step)
    sx, sz = signs(k)
    bx, bz = x + sx * r, z + d + sz * r
    kk = F(1) / np.sqrt(w * w + d * d)
    t = (px - bx) * w * kk - (pz - bz) * d * kk
    ox, oz = px - bx, pz - bz
    move = py * py + ox * ox + oz * oz != 0
    bx = np.where(move, bx + t * (w * kk), bx)
    bz = np.where(move, bz + t * (-d * kk), bz)
    fx, fz = px - bx, pz - bz
    onto_side = np.sqrt(fx * fx + fz * fz) <= np.abs(py - top)
    hyp_angle = trunc_angle(atan2f(w, d))
    hyp = (np.where(onto_side, bx, px), np.where(onto_side, py, top), np.where(onto_side, bz, pz),
           np.where(onto_side, (0x8000 + 2 * hyp_angle - heading) & 0xFFFFFFFF, heading))
    take(triangle & inside, hyp)
    odd = (k & 1) == 1
    leg_a = dict(wall, w=np.zeros_like(w), z=np.where(odd, z + d, z).astype(F), d=np.where(odd, -d, d).astype(F))
    pushed_a, ax_, az_ = push_out_rounded_box(table, leg_a, default, px, py, pz, r, step, np.where(k < 2, 12, 3))
    minus_x = k >= 2
    leg_b = dict(wall, d=np.zeros_like(d), x=np.where(minus_x, x + w, x).astype(F),
                 w=np.where(minus_x, -w, w).astype(F))
    pushed_b, bx_, bz_ = push_out_rounded_box(table, leg_b, default, px, py, pz, r, step, np.where(odd, 5, 10))
    legs = (np.where(pushed_a, ax_, np.where(pushed_b, bx_, px)), py,
            np.where(pushed_a, az_, np.where(pushed_b, bz_, pz)),
            np.where(pushed_a | pushed_b, -heading & 0xFFFFFFFF, heading))
    take(triangle & ~inside, legs)

    surface, ramp_ok = ramp_height(wall, px, pz)
    ramp_box = push_out_box(wall, px, py, pz, r, surface, heading)
    take((shape == RAMP) & (surface > py), ramp_box)
    take(shape == SLAB, push_out_box(wall, px, py, pz, r, y, heading))

    error = (triangle & (k > 3)) | ((shape == RAMP) & ~ramp_ok)
    return [f32(out[0]), f32(out[1]), f32(out[2]), out[3] & 0xFFFFFFFF], error


# --- swept movement ----------------------------------------------------------------

def push_circle_out_of_polygon(px, pz, corners, radius):
    count = len(corners)
    area = np.zeros(px.shape, dtype=F)
    for i in range(count):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % count]
        area = area + (ax * bz - az * bx)
    s = np.where(area < 0, F(-1), F(1)).astype(F)
    outside = np.zeros(px.shape, dtype=bool)
    best = np.full(px.shape, INF)
    cx = np.zeros(px.shape, dtype=F)
    cz, nx, nz = cx.copy(), cx.copy(), cx.copy()
    for i in range(count):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % count]
        ex, ez = bx - ax, bz - az
        length2 = ex * ex + ez * ez
        valid = length2 >= F(1e-12)
        u = ((px - ax) * ex + (pz - az) * ez) / length2
        outside |= valid & ((ex * (pz - az) - ez * (px - ax)) * s < 0)
        t = np.clip(u, F(0), F(1))
        qx, qz = ax + ex * t, az + ez * t
        dx, dz = px - qx, pz - qz
        d2 = dx * dx + dz * dz
        better = valid & (d2 < best)
        length = np.sqrt(length2)
        best = np.where(better, d2, best)
        cx, cz = np.where(better, qx, cx), np.where(better, qz, cz)
        nx, nz = np.where(better, ez * s / length, nx), np.where(better, -ex * s / length, nz)
    inside = ~outside & (np.abs(area) >= F(1e-8))
    push = (best < INF) & (inside | (best < radius * radius))
    d = np.sqrt(best)
    sign = np.where(inside, F(-1), F(1))
    dir_x = np.where(d > F(1e-6), (px - cx) / d * sign, nx)
    dir_z = np.where(d > F(1e-6), (pz - cz) / d * sign, nz)
    reach = radius + F(0.001)
    return push, np.where(push, cx + dir_x * reach, px).astype(F), np.where(push, cz + dir_z * reach, pz).astype(F)


def sweep(walls, default, table_heights, start, target, radius, step, flags, flags2):
    sx, sy, sz = start
    tx, ty, tz = target
    dx, dz = tx - sx, tz - sz
    steps = np.ceil(np.hypot(dx, dz) / (radius * F(0.25)))
    error = steps > F(4096)
    n = np.where(steps >= 1, steps, F(1)).astype(F)
    n = np.where(error, F(1), n).astype(F)
    step_x, step_z, rise = dx / n, dz / n, ty - sy
    px, py, pz = sx.copy(), sy.copy(), sz.copy()
    for k in range(1, int(n.max()) + 1):
        live = F(k) <= n
        prev_x, prev_z = px.copy(), pz.copy()
        px = np.where(live, px + step_x, px).astype(F)
        pz = np.where(live, pz + step_z, pz).astype(F)
        py = np.where(live, sy + rise * F(k) / n, py).astype(F)
        # The floor level is the last of the first 31 table heights at or below
        # the sphere (entry 2 counts even when zero), less two; none gives 0.
        h = table_heights[:, :31]
        counts = (np.arange(31) == 2) | (h != 0)
        below = counts & (h <= py[:, None])
        last = 30 - np.argmax(below[:, ::-1], axis=1)
        level = np.where(below.any(axis=1), last - 2, 0).astype(np.int64)
        done = ~live
        for _ in range(8):
            # Only the cases still being pushed take part: the rest are done
            # and keep their position (every operation is per case).
            idx = np.nonzero(~done)[0]
            if idx.size == 0:
                break
            qx, qy, qz, last_x, last_z = px[idx], py[idx], pz[idx], prev_x[idx], prev_z[idx]
            q_radius, q_step, q_default, q_level = radius[idx], step[idx], default[idx], level[idx]
            q_flags, q_flags2 = flags[idx], flags2[idx]
            pushed_any = np.zeros(idx.shape, dtype=bool)
            for kw in range(walls.count()):
                wall = {name: v[idx] for name, v in walls.wall(kw).items()}
                shape = wall["shape"]
                part = ((wall["flags"] & 1) == 1) & (shape <= TRIANGLE_WALL)
                part &= ~(((q_flags & 0x400) != 0) & ((shape & 1) == 1))
                part &= ~(((wall["attribute"] & 1) != 0) & (wall["floor"] != q_level))
                part &= ~(((wall["attribute"] & 2) != 0) & ((q_flags & 0x4000) != 0))
                part &= ~(((wall["attribute"] & 4) != 0) & ((q_flags2 & 0x40000000) != 0))
                part &= band(wall, height_of(wall, q_default), qy, q_step)
                x, z, w, d = wall["x"], wall["z"], wall["w"], wall["d"]
                x0, x1 = np.minimum(x, x + w), np.maximum(x, x + w)
                z0, z1 = np.minimum(z, z + d), np.maximum(z, z + d)
                box = push_circle_out_of_polygon(qx, qz, [(x0, z0), (x1, z0), (x1, z1), (x0, z1)], q_radius)
                tri = push_circle_out_of_polygon(qx, qz, [(x, z), (x + w, z), (x, z + d)], q_radius)
                reach = np.abs(w) + q_radius
                ex, ez = qx - x, qz - z
                dist = np.hypot(ex, ez)
                centre = dist < F(1e-6)
                ex, ez = np.where(centre, last_x - x, ex), np.where(centre, last_z - z, ez)
                dist = np.where(centre, np.hypot(ex, ez), dist)
                fallback = centre & (dist < F(1e-6))
                ex, ez, dist = np.where(fallback, F(1), ex), np.where(fallback, F(0), ez), \
                    np.where(fallback, F(1), dist)
                cyl_push = np.hypot(qx - x, qz - z) < reach
                cyl = (cyl_push, x + ex / dist * (reach + F(0.001)), z + ez / dist * (reach + F(0.001)))
                kind = np.where(shape <= 1, 0, np.where(shape <= 3, 1, 2))
                pushed = part & np.choose(kind, [box[0], cyl[0], tri[0]])
                qx = np.where(pushed, np.choose(kind, [box[1], cyl[1], tri[1]]), qx).astype(F)
                qz = np.where(pushed, np.choose(kind, [box[2], cyl[2], tri[2]]), qz).astype(F)
                pushed_any |= pushed
            px[idx], pz[idx] = qx, qz
            done[idx] |= ~pushed_any
    return (px, py, pz), error


# --- ray distance ----------------------------------------------------------------

def ray_distance(walls, default, origin, direction, maximum, floor, flags):
    ox, oy, oz = origin
    dx, dy, dz = direction
    best = maximum.copy()
    for k in range(walls.count()):
        wall = walls.wall(k)
        shape = wall["shape"]
        x, y, z, w, d = wall["x"], wall["y"], wall["z"], wall["w"], wall["d"]
        part = ((wall["flags"] & 1) == 1) & (shape <= TRIANGLE_WALL)
        part &= ~(((flags & 0x400) != 0) & ((shape & 1) == 1))
        part &= ~(((wall["attribute"] & 0x2000000) != 0) & ((flags & 0x40000000) != 0))
        part &= ~(((wall["attribute"] & 1) != 0) & (floor != -32768) & (floor != wall["floor"]))
        lo, hi = np.zeros(ox.shape, dtype=F), maximum.copy()

        def raise_lo(mask, t):
            return np.where(mask & (t > lo), t, lo).astype(F)

        def lower_hi(mask, t):
            return np.where(mask & (t < hi), t, hi).astype(F)

        sloped = np.abs(dy) >= F(1e-8)
        f = oy - y
        t0 = -f / dy
        hi = lower_hi(sloped & (dy <= 0), t0)
        lo = raise_lo(sloped & (dy > 0), t0)
        part &= ~(~sloped & (f < 0)) & ~(hi < lo)
        f = oy - (y + height_of(wall, default))
        t0 = -f / dy
        hi = lower_hi(sloped & (dy > 0), t0)
        lo = raise_lo(sloped & (dy <= 0), t0)
        part &= ~(~sloped & (f > 0)) & ~(hi < lo)

        cylinder = (shape == CYLINDER) | (shape == CYLINDER_WALL)
        fx, fz = ox - x, oz - z
        a = dx * dx + dz * dz
        c = (fx * fx + fz * fz) - w * w
        vertical = ~(a >= F(1e-8))
        b = dx * fx + dz * fz
        disc = b * b - a * c
        root = np.sqrt(np.maximum(disc, F(0)))
        crossing = ~vertical & (disc >= 0)
        cyl_ok = np.where(vertical, c <= 0, crossing)
        cyl_lo = np.where(crossing & ((-b - root) / a > lo), (-b - root) / a, lo)
        cyl_hi = np.where(crossing & ((root - b) / a < hi), (root - b) / a, hi)

        triangle = (shape == TRIANGLE) | (shape == TRIANGLE_WALL)
        poly_lo, poly_hi, poly_ok = lo.copy(), hi.copy(), np.ones(ox.shape, dtype=bool)
        box_corners = [(x, z), (x + w, z), (x + w, z + d), (x, z + d)]
        tri_corners = [(x, z), (x + w, z), (x, z + d)]
        for corners, mask in ((box_corners, ~triangle & ~cylinder), (tri_corners, triangle)):
            count = len(corners)
            area = np.zeros(ox.shape, dtype=F)
            for i in range(count):
                (ax, az), (bx, bz) = corners[i], corners[(i + 1) % count]
                area = area + (ax * bz - az * bx)
            s = np.where(area < 0, F(-1), F(1)).astype(F)
            plo, phi, pok = lo.copy(), hi.copy(), np.ones(ox.shape, dtype=bool)
            for i in range(count):
                (ax, az), (bx, bz) = corners[i], corners[(i + 1) % count]
                ex, ez = bx - ax, bz - az
                den = (dz * ex - dx * ez) * s
                num = ((oz - az) * ex - (ox - ax) * ez) * s
                t = -num / den
                steep = np.abs(den) >= F(1e-8)
                live = pok
                plo = np.where(live & steep & (den > 0) & (t > plo), t, plo)
                phi = np.where(live & steep & ~(den > 0) & (t < phi), t, phi)
                pok &= ~(~steep & (num < 0))
                pok &= ~(phi < plo)
            poly_lo = np.where(mask, plo, poly_lo)
            poly_hi = np.where(mask, phi, poly_hi)
            poly_ok = np.where(mask, pok, poly_ok)
        lo = np.where(cylinder, cyl_lo, poly_lo).astype(F)
        hi = np.where(cylinder, cyl_hi, poly_hi).astype(F)
        entered = part & np.where(cylinder, cyl_ok, poly_ok)
        entered &= (lo <= hi) & (hi >= 0) & (lo <= best)
        best = np.where(entered, np.where(lo <= 0, F(0), lo), best).astype(F)
    return best


# --- segment tests ---------------------------------------------------------------

def vec(x, y, z):
    return [f32(x), f32(y), f32(z)]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def dot(a, b):
    return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - b[2] * a[0], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return np.sqrt(np.abs(dot(a, a)))


def triangle_normal(p0, p1, p2):
    return [(p1[1] - p0[1]) * (p2[2] - p1[2]) - (p1[2] - p0[2]) * (p2[1] - p1[1]),
            (p1[2] - p0[2]) * (p2[0] - p1[0]) - (p2[2] - p1[2]) * (p1[0] - p0[0]),
            (p2[1] - p1[1]) * (p1[0] - p0[0]) - (p1[1] - p0[1]) * (p2[0] - p1[0])]


def line_plane(origin, direction, point, normal):
    g = inverse_sqrt(dot(direction, direction))
    dn = [direction[i] * g for i in range(3)]
    m = inverse_sqrt(dot(normal, normal))
    nn = [normal[i] * m for i in range(3)]
    c = dot(dn, nn)
    dist = dot(sub(origin, point), nn)
    meets = np.abs(c) > F(0.025)
    t = -dist / c
    out = [np.where(meets, origin[i] + dn[i] * t, origin[i] - nn[i] * dist).astype(F) for i in range(3)]
    return np.where(meets, F(0), np.abs(dist)).astype(F), out


class Segment:
    def __init__(self, start, end):
        self.start = start
        self.end = [e.copy() for e in end]
        self.delta = sub(end, start)
        self.normal = [np.zeros_like(start[0]) for _ in range(3)]
        self.hit = np.zeros(start[0].shape, dtype=bool)

    def accept(self, mask, point, normal):
        for i in range(3):
            self.end[i] = np.where(mask, point[i], self.end[i]).astype(F)
            self.normal[i] = np.where(mask, normal[i], self.normal[i]).astype(F)
        self.hit |= mask

    def polygon(self, mask, pts):
        n = triangle_normal(pts[0], pts[1], pts[2])
        d = sub(self.end, self.start)
        ok = mask & (dot(n, d) < 0)
        result, x = line_plane(self.start, d, pts[0], n)
        ok &= result == 0
        along = sub(x, self.start)
        ok &= (dot(along, d) >= 0) & (length(along) < length(d))
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            ok &= dot(cross(sub(b, a), sub(x, a)), n) >= 0
        self.accept(ok, x, n)
        return ok

    def axis_face(self, mask, axis, plane, outward, lo, hi):
        s, e, moving = self.start[axis], self.end[axis], self.delta[axis]
        if outward > 0:
            crosses = (moving < 0) & (e < plane) & (plane <= s)
        else:
            crosses = (moving > 0) & (s <= plane) & (plane < e)
        u = (plane - s) / (e - s)
        x = [np.where(np.arange(3)[i] == axis, plane, self.start[i] + (self.end[i] - self.start[i]) * u).astype(F)
             for i in range(3)]
        x[axis] = plane
        ok = mask & crosses
        for a in range(3):
            if a != axis:
                ok &= (lo[a] <= x[a]) & (x[a] <= hi[a])
        normal = [np.full(s.shape, F(outward if i == axis else 0)) for i in range(3)]
        self.accept(ok, x, normal)

    def rejects(self, axis, low, high):
        a, b = self.start[axis], self.end[axis]
        return ((a < low) & (b < low)) | ((a > high) & (b > high))

    def sides(self, mask, wall, bottom, top):
        lo = [wall["x"], bottom, wall["z"]]
        hi = [wall["x"] + wall["w"], top, wall["z"] + wall["d"]]
        self.axis_face(mask, 2, wall["z"], -1, lo, hi)
        self.axis_face(mask, 0, wall["x"], -1, lo, hi)
        self.axis_face(mask, 2, wall["z"] + wall["d"], 1, lo, hi)
        self.axis_face(mask, 0, wall["x"] + wall["w"], 1, lo, hi)

    def rectangle_rejects(self, wall):
        return self.rejects(0, wall["x"], wall["x"] + wall["w"]) | self.rejects(2, wall["z"], wall["z"] + wall["d"])

    def box(self, mask, wall, height):
        mask = mask & ~self.rectangle_rejects(wall)
        top = wall["y"] + height
        lo = [wall["x"], wall["y"], wall["z"]]
        hi = [wall["x"] + wall["w"], top, wall["z"] + wall["d"]]
        self.axis_face(mask, 1, top, 1, lo, hi)
        self.sides(mask, wall, wall["y"], top)
        self.axis_face(mask, 1, wall["y"], -1, lo, hi)

    def slab(self, mask, wall):
        mask = mask & ~self.rectangle_rejects(wall)
        underside = wall["y"] + wall["h"]
        lo = [wall["x"], None, wall["z"]]
        hi = [wall["x"] + wall["w"], None, wall["z"] + wall["d"]]
        self.axis_face(mask, 1, underside, -1, lo, hi)
        self.axis_face(mask, 1, wall["y"], 1, lo, hi)
        self.sides(mask & (wall["h"] != 0), wall, underside, wall["y"])

    def cylinder(self, mask, wall, height, table):
        r, x, z, y = wall["w"], wall["x"], wall["z"], wall["y"]
        mask = mask & ~self.rejects(0, x - r, x + r) & ~self.rejects(2, z - r, z + r)
        top = y + height
        ring = []
        for k in range(8):
            a = int(np.trunc(F((k * 360) >> 3) * F(182.04445)))
            ring.append((x + r * lookup_cos(table, np.array([a]))[0], z - r * lookup_sin(table, np.array([a]))[0]))
        for k in range(1, 9):
            c, b = ring[k % 8], ring[k - 1]
            self.polygon(mask, [vec(c[0], y, c[1]), vec(c[0], top, c[1]), vec(b[0], top, b[1]), vec(b[0], y, b[1])])
        hit = self.polygon(mask & (self.delta[1] < 0), [vec(px, top, pz) for px, pz in ring])
        self.end[1] = np.where(hit, top, self.end[1]).astype(F)

    def triangle(self, mask, wall, height):
        k = wall["direction"]
        x0, z0 = wall["x"], wall["z"]
        x1, z1 = x0 + wall["w"], z0 + wall["d"]
        minus_x, minus_z = (k & 2) != 0, (k & 1) != 0
        mask = mask & ~self.rejects(0, np.where(minus_x, x1, x0), np.where(minus_x, x0, x1))
        mask &= ~self.rejects(2, np.where(minus_z, z1, z0), np.where(minus_z, z0, z1))
        y, top = wall["y"], wall["y"] + height
        turned = minus_x != minus_z

        def face(plain, other):
            return [[np.where(turned, o[i], p[i]).astype(F) for i in range(3)] for p, o in zip(plain, other)]

        hit = self.polygon(mask & (self.delta[1] < 0),
                           face([vec(x0, top, z0), vec(x0, top, z1), vec(x1, top, z0)],
                                [vec(x0, top, z0), vec(x1, top, z0), vec(x0, top, z1)]))
        self.end[1] = np.where(hit, top, self.end[1]).astype(F)
        hit = self.polygon(mask, face([vec(x0, y, z0), vec(x0, y, z1), vec(x0, top, z1), vec(x0, top, z0)],
                                      [vec(x0, y, z0), vec(x0, top, z0), vec(x0, top, z1), vec(x0, y, z1)]))
        self.end[0] = np.where(hit, x0, self.end[0]).astype(F)
        hit = self.polygon(mask, face([vec(x0, y, z0), vec(x0, top, z0), vec(x1, top, z0), vec(x1, y, z0)],
                                      [vec(x0, y, z0), vec(x1, y, z0), vec(x1, top, z0), vec(x0, top, z0)]))
        self.end[2] = np.where(hit, z0, self.end[2]).astype(F)
        self.polygon(mask, face([vec(x1, y, z0), vec(x1, top, z0), vec(x0, top, z1), vec(x0, y, z1)],
                                [vec(x1, y, z0), vec(x0, y, z1), vec(x0, top, z1), vec(x1, top, z0)]))

    def ramp(self, mask, wall, height):
        mask = mask & ~self.rectangle_rejects(wall)
        x0, z0, y, k = wall["x"], wall["z"], wall["y"], wall["direction"]
        x1, z1 = x0 + wall["w"], z0 + wall["d"]
        lifted = y + height
        raised = {0: (2, 3), 1: (0, 3), 2: (1, 2), 3: (0, 1)}
        corners = [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]
        quad = []
        for i, (cx, cz) in enumerate(corners):
            up = np.zeros(k.shape, dtype=bool)
            for j, sides in raised.items():
                if i in sides:
                    up |= k == j
            quad.append(vec(cx, np.where(up, lifted, y), cz))
        self.polygon(mask, quad)


def check_line(walls, default, start, end, table, filtered, flags=None, floor=None, skip=None):
    probe = Segment(start, end)
    found = np.full(start[0].shape, -1, dtype=np.int64)
    caller_floor = None if floor is None else ((floor & 0xFF) ^ 0x80) - 0x80
    for k in range(walls.count()):
        wall = walls.wall(k)
        shape = wall["shape"]
        part = (wall["flags"] & 1) == 1
        if filtered:
            part &= ~(((wall["attribute"] & 4) != 0) & (skip != 0))
            not_slab = shape != SLAB
            part &= ~(not_slab & ((flags & 0x400) != 0) & ((shape & 1) == 1))
            part &= ~(not_slab & ((wall["attribute"] & 1) != 0) & (wall["floor"] != caller_floor))
            part &= ~(not_slab & ((wall["attribute"] & 2) != 0) & ((flags & 0x4000) != 0))
        probe.hit = np.zeros(part.shape, dtype=bool)
        height = height_of(wall, default)
        probe.box(part & (shape <= BOX_WALL), wall, height)
        probe.cylinder(part & ((shape == CYLINDER) | (shape == CYLINDER_WALL)), wall, height, table)
        probe.triangle(part & ((shape == TRIANGLE) | (shape == TRIANGLE_WALL)), wall, height)
        probe.ramp(part & (shape == RAMP), wall, height)
        probe.slab(part & (shape == SLAB), wall)
        found = np.where(probe.hit, k, found)
    valid = found >= 0
    end_out = [np.where(valid, probe.end[i], end[i]).astype(F) for i in range(3)]
    normal_out = [np.where(valid, probe.normal[i], F(0)).astype(F) for i in range(3)]
    return found, end_out, normal_out


# --- driving the probe -------------------------------------------------------------

def random_flags(n, bits, p=0.3):
    out = np.zeros(n, dtype=np.int64)
    for b in bits:
        out |= np.where(RNG.random(n) < p, b, 0)
    return out


def columns(*blocks):
    """One row of probe words a case from word columns (n,) and word blocks (n, k)."""
    return np.concatenate([np.asarray(b, dtype=np.int64).reshape(len(b), -1) for b in blocks], axis=1)


def fcolumns(*arrays):
    """float32 columns (n,) as their bit patterns, side by side."""
    return np.stack([fwords(a) for a in arrays], axis=1)


def queue(probe, op, rows):
    """Queues one request a row; rows is a word matrix (formatted in one pass)
    or, for rows of different lengths, a list of word lists."""
    start = len(probe.requests)
    if isinstance(rows, np.ndarray):
        words = (rows.astype(np.int64) & 0xFFFFFFFF).astype(">u4")
        n, width = words.shape
        # Eight hex digits a word, a space between words: row i is one slice.
        # Words below 16 (counts, tags, shapes) lose their leading zeros, which
        # saves the probe reading them.
        text = words.tobytes().hex(" ", 4)
        step = 9 * width
        probe.requests += [(op + " " + text[i * step:(i + 1) * step - 1]).replace(" 0000000", " ")
                           for i in range(n)]
    else:
        for row in rows:
            probe.requests.append(op + " " + " ".join("%x" % (int(v) & 0xFFFFFFFF) for v in row))
    return start, len(rows)


def answers(probe, handle):
    start, count = handle
    return probe.lines[start:start + count]


def parse(lines, width):
    """Rows of result words; errors become None with the text kept aside."""
    rows, errors = [], []
    for line in lines:
        if line == "?":
            raise SystemExit("probe does not know an operation")
        if line.startswith("!"):
            rows.append([0] * width)
            errors.append(line[2:])
        else:
            words = [int(w, 16) for w in line.split()]
            rows.append(words)
            errors.append(None)
    return np.array(rows, dtype=np.int64), errors


def as_f(words):
    return as_floats(np.asarray(words, dtype=np.int64).astype(U32))


def close(got, want, tol=1e-4):
    got = np.asarray(got, dtype=np.float64)
    want = np.asarray(want, dtype=np.float64)
    with np.errstate(invalid="ignore"):
        return (got == want) | (np.isnan(got) & np.isnan(want)) | (np.abs(got - want) <= tol * np.maximum(1, np.abs(want)))


class Report:
    def __init__(self):
        self.cases = 0
        self.failures = []
        self.notes = []

    def check(self, name, ok, describe):
        ok = np.asarray(ok, dtype=bool)
        self.cases += ok.size
        bad = np.nonzero(~ok)[0]
        for i in bad[:5]:
            self.failures.append("%s: case %d: %s" % (name, i, describe(i)))
        if len(bad) > 5:
            self.failures.append("%s: %d more mismatches" % (name, len(bad) - 5))


def main():
    probe = Probe(sys.argv[1])
    report = Report()
    with np.errstate(all="ignore"):
        h_table = queue(probe, "sine_table", [[]])

        # Ground search over one list and over the two lists of a wall set.
        g_walls = Walls(N, WALLS)
        g_default = choose(N, [0, 4, 6.5])
        gx, gy, gz = points(N)
        g_point = fcolumns(g_default, gx, gy, gz)
        h_ground = queue(probe, "wall_ground_height", columns(g_point, g_walls.rows()))
        s_room, s_other = Walls(N, 3), Walls(N, 3)
        h_set = queue(probe, "ground_position", columns(g_point, s_room.rows(), s_other.rows()))

        # First wall touched.
        t_walls = Walls(N, WALLS)
        t_flags = random_flags(N, [0x100, 0x200, 0x400])
        t_radius = np.where(RNG.random(N) < 0.5, choose(N, [0, 0.5, 1, 2.5]), f32(RNG.uniform(0, 3, N)))
        t_step = choose(N, [0, 0.5, 2, 16.5])
        tx, ty, tz = points(N)
        t_rows = columns(fcolumns(g_default, tx, ty, tz), iwords(t_flags), fcolumns(t_radius, t_step),
                         t_walls.rows())
        h_hit = queue(probe, "find_wall_hit", t_rows)
        h_hit_ex = queue(probe, "find_wall_hit_ex", t_rows)

        # Reflection off one wall.
        r_walls = Walls(N, 1)
        r_walls.flags[:] = 1
        rx, ry, rz = points(N, 9.0, -4.0, 12.0)
        r_radius = np.where(RNG.random(N) < 0.3, choose(N, [0, 1, 2]), f32(RNG.uniform(0, 3, N)))
        r_step = choose(N, [0, 1, 3])
        r_heading = np.where(RNG.random(N) < 0.1, RNG.choice([0, 0x4000, -0x4000, 2 ** 31 - 1, -2 ** 31], N),
                             RNG.integers(-2 ** 31, 2 ** 31, N))
        h_reflect = queue(probe, "reflect", columns(fcolumns(g_default, rx, ry, rz, r_radius, r_step),
                                                    iwords(r_heading), r_walls.rows()[:, 1:]))

        # Swept movement.
        ns = 3000
        m_walls = Walls(ns, WALLS, shapes=[0, 1, 2, 3, 4, 5, 0, 2, 4, 6, 7])
        m_default = choose(ns, [0, 4, 6.5])
        m_table = np.zeros((ns, 32), dtype=F)
        for j in range(32):
            m_table[:, j] = np.where(RNG.random(ns) < 0.4, f32(RNG.integers(-4, 12, ns) * 0.5), F(0))
        m_start = points(ns, 9.0, -2.0, 8.0)
        m_target = [m_start[i] + f32(RNG.uniform(-8, 8, ns)) for i in range(3)]
        m_target[1] = np.where(RNG.random(ns) < 0.5, m_start[1], m_target[1]).astype(F)
        m_radius = f32(RNG.uniform(0.4, 3, ns))
        m_step = choose(ns, [0.5, 2, 16.5])
        # A few refusals: a long move, a bad radius, a non-finite input.
        odd = RNG.random(ns)
        m_target[0] = np.where(odd < 0.01, m_start[0] + F(1025) * m_radius, m_target[0]).astype(F)
        m_radius = np.where((odd >= 0.01) & (odd < 0.02), F(0), m_radius).astype(F)
        m_step = np.where((odd >= 0.02) & (odd < 0.03), F(np.nan), m_step).astype(F)
        m_flags = random_flags(ns, [0x400, 0x4000])
        m_flags2 = random_flags(ns, [0x40000000])
        h_sweep = queue(probe, "collision_sweep_move",
                        columns(fwords(m_default), fwords(m_table),
                                fcolumns(*m_start, *m_target, m_radius, m_step),
                                iwords(m_flags), iwords(m_flags2), m_walls.rows()))

        # Ray distance.
        y_walls = Walls(N, WALLS)
        y_origin = points(N, 12.0)
        y_dir = [f32(RNG.uniform(-2, 2, N)) for _ in range(3)]
        y_dir[1] = np.where(RNG.random(N) < 0.3, F(0), y_dir[1]).astype(F)
        vertical = RNG.random(N) < 0.05
        along_x, along_z = RNG.random(N) < 0.15, RNG.random(N) < 0.15  # parallel to box sides
        y_dir[0] = np.where(vertical | along_z, F(0), y_dir[0]).astype(F)
        y_dir[2] = np.where(vertical | along_x, F(0), y_dir[2]).astype(F)
        y_max = choose(N, [1, 5, 20, 1000])
        y_floor = RNG.choice([-32768, -1, 0, 1, 2], N)
        y_flags = random_flags(N, [0x400, 0x40000000])
        h_ray = queue(probe, "collision_ray_distance",
                      columns(fcolumns(g_default, *y_origin, *y_dir, y_max), iwords(y_floor), iwords(y_flags),
                              y_walls.rows()))

        # Segment tests, plain and filtered.
        l_walls = Walls(N, WALLS)
        l_start = points(N, 12.0)
        l_end = [l_start[i] + f32(RNG.uniform(-15, 15, N)) for i in range(3)]
        # Half of the segments aim through the middle of the first wall.
        aim = RNG.random(N) < 0.5
        middle = [l_walls.x[:, 0] + l_walls.w[:, 0] * F(0.5), l_walls.y[:, 0] + F(1),
                  l_walls.z[:, 0] + l_walls.d[:, 0] * F(0.5)]
        reach = f32(RNG.uniform(1, 2.5, N))
        l_end = [np.where(aim, l_start[i] + (middle[i] - l_start[i]) * reach, l_end[i]).astype(F) for i in range(3)]
        straight = RNG.random(N) < 0.15  # vertical segments
        l_end[0] = np.where(straight, l_start[0], l_end[0]).astype(F)
        l_end[2] = np.where(straight, l_start[2], l_end[2]).astype(F)
        l_flags = random_flags(N, [0x400, 0x4000])
        l_floor = RNG.choice([-1, 0, 1, 2, 3, 0x101, 255], N)
        l_skip = RNG.integers(0, 2, N)
        base = fcolumns(g_default, *l_start, *l_end)
        l_rows = l_walls.rows()
        h_line = queue(probe, "collision_check_line", columns(base, l_rows))
        h_line2 = queue(probe, "collision_check_line2",
                        columns(base, iwords(l_flags), iwords(l_floor), iwords(l_skip), l_rows))

        # One polygon: planar parallelograms and triangles in either winding.
        npoly = 2000
        p0 = [f32(RNG.uniform(-5, 5, npoly)) for _ in range(3)]
        ea = [f32(RNG.uniform(-6, 6, npoly)) for _ in range(3)]
        eb = [f32(RNG.uniform(-6, 6, npoly)) for _ in range(3)]
        quad = RNG.random(npoly) < 0.5
        poly_pts = []
        for i in range(npoly):
            a = [p0[j][i] for j in range(3)]
            b = [p0[j][i] + ea[j][i] for j in range(3)]
            c = [p0[j][i] + ea[j][i] + eb[j][i] for j in range(3)] if quad[i] else [p0[j][i] + eb[j][i] for j in range(3)]
            pts = [a, b, c] + ([[p0[j][i] + eb[j][i] for j in range(3)]] if quad[i] else [])
            poly_pts.append([list(map(F, p)) for p in pts])
        q_start = [f32(RNG.uniform(-10, 10, npoly)) for _ in range(3)]
        q_end = [f32(RNG.uniform(-10, 10, npoly)) for _ in range(3)]
        # Most segments aim through a point of the polygon's plane near it.
        u, v = f32(RNG.uniform(-0.2, 1.0, npoly)), f32(RNG.uniform(-0.2, 1.0, npoly))
        v = np.where(quad, v, np.minimum(v, F(1) - u)).astype(F)
        through = [p0[j] + ea[j] * u + eb[j] * v for j in range(3)]
        reach = f32(RNG.uniform(0.8, 2.0, npoly))
        aim = RNG.random(npoly) < 0.8
        q_end = [np.where(aim, q_start[j] + (through[j] - q_start[j]) * reach, q_end[j]).astype(F) for j in range(3)]
        h_poly = queue(probe, "segment_polygon_hit",
                       [list(fwords([q_start[0][i], q_start[1][i], q_start[2][i], q_end[0][i], q_end[1][i],
                                     q_end[2][i]])) + [len(poly_pts[i])]
                        + list(fwords(np.array(poly_pts[i], dtype=F).reshape(-1))) for i in range(npoly)])

        nl = 2000
        n_vecs = [f32(np.where(RNG.random(nl) < 0.05, 0, RNG.uniform(-10, 10, nl))) for _ in range(9)]
        h_nearest = queue(probe, "nearest_point_on_line", fcolumns(*n_vecs))
        lp = [f32(np.where(RNG.random(nl) < 0.05, 0, RNG.uniform(-10, 10, nl))) for _ in range(12)]
        h_plane = queue(probe, "line_plane_intersect", fcolumns(*lp))

        probe.run()
        table = as_f(np.array([int(w, 16) for w in answers(probe, h_table)[0].split()]))

        # --- ground
        got, errors = parse(answers(probe, h_ground), 2)
        g = Ground(N)
        g.scan(g_walls, g_default, gx, gy, gz, 0)
        want_err = g.error
        got_err = np.array([e is not None for e in errors])
        report.check("wall_ground_height errors",
                     (got_err == want_err) & np.array([e in (None, "ATR ramp direction outside 0..3") for e in errors]),
                     lambda i: "got %s want error %s" % (errors[i], want_err[i]))
        ok = want_err | (close(as_f(got[:, 0]), g.ground) & ((got[:, 1] ^ 0x80000000) - 0x80000000 == g.index))
        report.check("wall_ground_height", ok,
                     lambda i: "got %s %d want %s %d" % (as_f(got[i, 0]), got[i, 1], g.ground[i], g.index[i]))
        report.notes.append("ground: %d found, %d refused" % (int((g.index >= 0).sum()), int(want_err.sum())))

        got, errors = parse(answers(probe, h_set), 4)
        g = Ground(N)
        g.scan(s_room, g_default, gx, gy, gz, 0)
        g.scan(s_other, g_default, gx, gy, gz, 1)
        got_err = np.array([e is not None for e in errors])
        report.check("ground_position errors", got_err == g.error, lambda i: "got %s" % errors[i])
        ok = g.error | (close(as_f(got[:, 0]), g.ground) & (got[:, 1] == (g.index >= 0))
                        & np.where(g.index >= 0, (got[:, 2] == g.list) & (got[:, 3] == g.index), True))
        report.check("ground_position", ok, lambda i: "got %s want %s %d %d" % (
            got[i], g.ground[i], g.list[i], g.index[i]))

        # --- first wall touched
        for name, handle, ex in (("find_wall_hit", h_hit, False), ("find_wall_hit_ex", h_hit_ex, True)):
            got, errors = parse(answers(probe, handle), 2)
            want = find_wall_hit(t_walls, g_default, tx, ty, tz, t_flags, t_radius, t_step, ex)
            ok = (got[:, 0] == (want >= 0)) & np.where(want >= 0, got[:, 1] == want, True)
            report.check(name, ok, lambda i: "got %s want %d" % (got[i], want[i]))
            report.notes.append("%s: %d touched" % (name, int((want >= 0).sum())))

        # --- reflection
        got, errors = parse(answers(probe, h_reflect), 4)
        want, want_err = reflect(table, r_walls.wall(0), g_default, rx, ry, rz, r_radius, r_step, r_heading)
        got_err = np.array([e is not None for e in errors])
        texts = np.array([e in (None, "ATR ramp direction outside 0..3", "ATR triangle direction outside 0..3")
                          for e in errors])
        report.check("reflect errors", (got_err == want_err) & texts, lambda i: "got %s" % errors[i])
        exact = close(as_f(got[:, 0]), want[0]) & close(as_f(got[:, 1]), want[1]) & close(as_f(got[:, 2]), want[2])
        exact &= got[:, 3] == want[3]
        # An arctangent one place off moves the angle by one unit: the heading by
        # up to 2 and the point by a table step of the reach.
        turn = ((got[:, 3] - want[3] + 2) & 0xFFFFFFFF) <= 4
        near = (close(as_f(got[:, 0]), want[0], 2e-3) & close(as_f(got[:, 1]), want[1], 2e-3)
                & close(as_f(got[:, 2]), want[2], 2e-3))
        last_place = ~exact & turn & near & ~want_err
        report.check("reflect", want_err | exact | last_place,
                     lambda i: "got %s %s %s %d want %s %s %s %d" % (
                         as_f(got[i, 0]), as_f(got[i, 1]), as_f(got[i, 2]), got[i, 3],
                         want[0][i], want[1][i], want[2][i], want[3][i]))
        report.notes.append("reflect: %d cases within an arctangent's last place" % int(last_place.sum()))

        # --- swept movement
        got, errors = parse(answers(probe, h_sweep), 3)
        finite = np.isfinite(m_step) & np.isfinite(m_radius)
        valid_dims = finite & (m_radius > 0) & (m_step > 0)
        want, too_far = sweep(m_walls, m_default, m_table, m_start, m_target, np.where(valid_dims, m_radius, F(1)),
                              np.where(valid_dims, m_step, F(1)), m_flags, m_flags2)
        want_text = np.where(~finite, "nonfinite collision input",
                             np.where(~valid_dims, "invalid collision dimensions",
                                      np.where(too_far, "movement too large", "")))
        got_text = np.array([e or "" for e in errors])
        report.check("collision_sweep_move errors", got_text == want_text,
                     lambda i: "got '%s' want '%s'" % (got_text[i], want_text[i]))
        ok = (want_text != "") | (close(as_f(got[:, 0]), want[0]) & (as_f(got[:, 1]) == want[1])
                                  & close(as_f(got[:, 2]), want[2]))
        report.check("collision_sweep_move", ok, lambda i: "got %s %s %s want %s %s %s" % (
            as_f(got[i, 0]), as_f(got[i, 1]), as_f(got[i, 2]), want[0][i], want[1][i], want[2][i]))
        report.notes.append("sweeps: %d refused" % int((want_text != "").sum()))

        # --- ray distance
        got, errors = parse(answers(probe, h_ray), 1)
        want = ray_distance(y_walls, g_default, y_origin, y_dir, y_max, y_floor, y_flags)
        report.check("collision_ray_distance", close(as_f(got[:, 0]), want),
                     lambda i: "got %s want %s" % (as_f(got[i, 0]), want[i]))
        report.notes.append("rays: %d entered a wall" % int((want < y_max).sum()))

        # --- segment tests
        for name, handle, filtered in (("collision_check_line", h_line, False),
                                       ("collision_check_line2", h_line2, True)):
            got, errors = parse(answers(probe, handle), 8)
            found, end, normal = check_line(l_walls, g_default, l_start, l_end, table, filtered,
                                            l_flags, l_floor, l_skip)
            ok = (got[:, 0] == (found >= 0)) & np.where(found >= 0, got[:, 1] == found, True)
            for j in range(3):
                ok &= close(as_f(got[:, 2 + j]), end[j])
                ok &= close(as_f(got[:, 5 + j]), normal[j])
            report.check(name, ok, lambda i: "got %s want %d %s %s" % (
                got[i], found[i], [e[i] for e in end], [n[i] for n in normal]))
            report.notes.append("%s: %d hits" % (name, int((found >= 0).sum())))

        got, errors = parse(answers(probe, h_poly), 4)
        hits, ends = [], []
        for i in range(npoly):
            seg = Segment([f32([q_start[j][i]]) for j in range(3)], [f32([q_end[j][i]]) for j in range(3)])
            pts = [[f32([c]) for c in p] for p in poly_pts[i]]
            hits.append(bool(seg.polygon(np.array([True]), pts)[0]))
            ends.append([seg.end[j][0] for j in range(3)])
        hits, ends = np.array(hits), np.array(ends, dtype=F)
        ok = got[:, 0] == hits
        for j in range(3):
            ok &= close(as_f(got[:, 1 + j]), ends[:, j])
        report.check("segment_polygon_hit", ok, lambda i: "got %s want %s %s" % (got[i], hits[i], ends[i]))
        report.notes.append("polygons: %d hit" % int(hits.sum()))

        got, errors = parse(answers(probe, h_nearest), 4)
        point, origin, direction = [n_vecs[0:3], n_vecs[3:6], n_vecs[6:9]]
        length_ = np.sqrt(np.abs(dot(direction, direction)))
        unit = [np.where(length_ > 0, direction[j] / length_, direction[j]).astype(F) for j in range(3)]
        v = sub(point, origin)
        v2 = dot(v, v)
        t = dot(v, unit)
        nearest = [np.where(v2 == 0, origin[j], origin[j] + unit[j] * t).astype(F) for j in range(3)]
        distance = np.where(v2 == 0, F(0), np.sqrt(np.abs(v2 - t * t))).astype(F)
        ok = close(as_f(got[:, 0]), distance)
        for j in range(3):
            ok &= close(as_f(got[:, 1 + j]), nearest[j])
        report.check("nearest_point_on_line", ok, lambda i: "got %s" % got[i])

        got, errors = parse(answers(probe, h_plane), 4)
        result, point = line_plane(lp[0:3], lp[3:6], lp[6:9], lp[9:12])
        ok = close(as_f(got[:, 0]), result)
        for j in range(3):
            ok &= close(as_f(got[:, 1 + j]), point[j])
        report.check("line_plane_intersect", ok, lambda i: "got %s want %s %s" % (
            got[i], result[i], [p[i] for p in point]))

    print("%d cases, %d mismatches" % (report.cases, len(report.failures)))
    for note in report.notes:
        print("  " + note)
    for line in report.failures:
        print(line)
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
