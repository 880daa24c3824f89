"""A numpy float32 model of the enemies' sphere-against-walls rules, written
from the rules themselves: the box with its corner and edge zones, the
cylinder, the right-angled triangle, the slope, the hanging box, the twelve
edge slabs of one wall, the line, plane and polygon routines, and the pass
over a wall list. Every operation rounds to float32 in the order the rules
state it, so that the probe's answers can be compared bit for bit where no
comparison lies on a threshold."""
import numpy as np

F = np.float32
MAX = np.finfo(np.float32).max
THIN = F(0.01)


def sub(a, b):
    return (F(a[0] - b[0]), F(a[1] - b[1]), F(a[2] - b[2]))


def dot(a, b):
    return F(F(F(a[0] * b[0]) + F(a[1] * b[1])) + F(a[2] * b[2]))


def cross(a, b):
    return (F(F(a[1] * b[2]) - F(a[2] * b[1])), F(F(a[2] * b[0]) - F(a[0] * b[2])),
            F(F(a[0] * b[1]) - F(a[1] * b[0])))


def safe_sqrt(x):
    return F(np.sqrt(np.abs(F(x))))


def inverse_sqrt(x):
    x = F(x)
    if x == 0:
        return F(np.copysign(MAX, x))
    return F(F(1) / F(np.sqrt(np.abs(x))))


class Wall:
    def __init__(self, shape, direction, x, y, z, width, height, depth):
        self.shape, self.direction = shape, direction
        self.x, self.y, self.z = F(x), F(y), F(z)
        self.width, self.height, self.depth = F(width), F(height), F(depth)

    def args(self, hexf):
        return f'{self.shape} {self.direction} ' + ' '.join(
            hexf(v) for v in (self.x, self.y, self.z, self.width, self.height, self.depth))


def height_of(w, room_h):
    return F(room_h) if w.height == 0 else w.height


def push_from(p, centre, r, mask):
    d = [F(p[k] - centre[k]) if mask & (1 << k) else F(0) for k in range(3)]
    length = safe_sqrt(dot(d, d))
    if not (length < r) or length == 0:
        return p
    k = F(r / length)
    return tuple(F(centre[i] + F(d[i] * k)) if mask & (1 << i) else p[i] for i in range(3))


def hit_box(w, p, r, room_h):
    h = height_of(w, room_h)
    if not (F(w.x - r) < p[0] < F(F(w.x + w.width) + r) and F(w.y - r) < p[1] < F(F(w.y + h) + r)
            and F(w.z - r) < p[2] < F(F(w.z + w.depth) + r)):
        return 0, p

    def face(v, lo, size):
        if v > F(lo + F(size / F(2))):
            at = F(lo + size)
            limit = F(at + r)
        else:
            at = lo
            limit = F(lo - r)
        return F(np.abs(F(v - limit))), at, limit
    bx, fx, lx = face(p[0], w.x, w.width)
    by, fy, ly = face(p[1], w.y, h)
    bz, fz, lz = face(p[2], w.z, w.depth)
    corner = (fx, fy, fz)
    if r > bx and r > by and r > bz:
        p = push_from(p, corner, r, 7)
    elif r > by and r > bz:
        p = push_from(p, corner, r, 6)
    elif r > bx and r > bz:
        p = push_from(p, corner, r, 5)
    elif r > bx and r > by:
        p = push_from(p, corner, r, 3)
    elif bx < by and bx < bz:
        p = (lx, p[1], p[2])
    elif by < bx and by < bz:
        p = (p[0], ly, p[2])
    elif bz < bx and bz < by:
        p = (p[0], p[1], lz)
    return 1, p


def hit_cylinder(w, p, e, room_h):
    y0 = w.y
    top = F(y0 + height_of(w, room_h))
    g = F(top - p[1])
    dx, dz = F(w.x - p[0]), F(w.z - p[2])
    l = safe_sqrt(F(F(dx * dx) + F(dz * dz)))
    if g >= 0 and p[1] > y0 and l < F(w.width + e):
        m = F(w.width + e)
    elif e > np.abs(g) and l < F(w.width + safe_sqrt(F(F(e * e) - F(g * g)))):
        m = F(w.width + safe_sqrt(F(F(e * e) - F(g * g))))
    else:
        return 0, p
    if l == 0:
        return 1, (F(w.x + m), p[1], p[2])
    return 1, (F(w.x - F(F(m * dx) / l)), p[1], F(w.z - F(F(m * dz) / l)))


def line_distance(p, origin, d):
    inv = inverse_sqrt(dot(d, d))
    u = (F(d[0] * inv), F(d[1] * inv), F(d[2] * inv))
    w = sub(p, origin)
    ww = dot(w, w)
    if ww == 0:
        return F(0), tuple(origin)
    t = dot(w, u)
    foot = (F(origin[0] + F(t * u[0])), F(origin[1] + F(t * u[1])), F(origin[2] + F(t * u[2])))
    return safe_sqrt(F(ww - F(t * t))), foot


def plane_distance(p, on, normal):
    length = F(np.sqrt(dot(normal, normal)))
    if not (length > 0):
        return F(0), tuple(p)
    u = (F(normal[0] / length), F(normal[1] / length), F(normal[2] / length))
    f = dot(sub(p, on), u)
    return F(np.abs(f)), (F(p[0] - F(f * u[0])), F(p[1] - F(f * u[1])), F(p[2] - F(f * u[2])))


def in_polygon(p, vertices, normal):
    if len(vertices) < 3:
        return 0
    n = normal if normal is not None else cross(sub(vertices[1], vertices[0]), sub(vertices[2], vertices[1]))
    for i in range(len(vertices)):
        a, b = vertices[i], vertices[(i + 1) % len(vertices)]
        if dot(cross(sub(b, a), sub(p, a)), n) < 0:
            return 0
    return 1


def hit_slope(w, p, r, room_h):
    h = height_of(w, room_h)
    x0, x1, z0, z1 = w.x, F(w.x + w.width), w.z, F(w.z + w.depth)
    if not (F(x0 - r) < p[0] < F(x1 + r) and F(z0 - r) < p[2] < F(z1 + r) and F(w.y - r) < p[1] < F(F(w.y + h) + r)):
        return 0, p
    k = [[x0, w.y, z0], [x0, w.y, z1], [x1, w.y, z1], [x1, w.y, z0]]
    raised = [(2, 3), (3, 0), (2, 1), (1, 0)]
    if w.direction < 4:
        for c in raised[w.direction]:
            k[c][1] = F(k[c][1] + h)
    k = [tuple(c) for c in k]
    n = cross(sub(k[1], k[0]), sub(k[3], k[0]))
    inv = inverse_sqrt(dot(n, n))
    n = (F(n[0] * inv), F(n[1] * inv), F(n[2] * inv))
    s = dot(n, sub(p, k[0]))
    if not (np.abs(s) < r):
        return 0, p
    f = (F(p[0] - F(s * n[0])), F(p[1] - F(s * n[1])), F(p[2] - F(s * n[2])))
    low_x, low_z, high_x, high_z = f[0] < x0, f[2] < z0, f[0] > x1, f[2] > z1
    outside = int(low_x) + int(low_z) + int(high_x) + int(high_z)
    if outside == 0:
        return 1, (F(f[0] + F(r * n[0])), F(f[1] + F(r * n[1])), F(f[2] + F(r * n[2])))
    if outside == 1:
        a = 0 if low_x else 2 if high_x else 0 if low_z else 1
        b = 1 if low_x else 3 if high_x else 3 if low_z else 2
        d, nearest = line_distance(p, k[a], sub(k[b], k[a]))
        if not (d < r):
            return 0, p
        return 1, push_from(p, nearest, r, 7)
    if outside == 2:
        if (low_x and high_x) or (low_z and high_z):
            return 0, p
        c = (0 if low_z else 1) if low_x else (2 if high_z else 3)
        d = safe_sqrt(dot(sub(p, k[c]), sub(p, k[c])))
        if not (d < r):
            return 0, p
        return 1, push_from(p, k[c], r, 7)
    return 0, p


def hit_triangle(w, p, r, room_h):
    h = height_of(w, room_h)
    if not (w.y <= F(p[1] - r) <= F(w.y + h)):
        return 0, p
    if p[1] > F(w.y + h):
        return 1, p
    x0, z0, lx, lz = w.x, w.z, w.width, w.depth
    if lx == 0 or lz == 0:
        return 0, p
    if not (F(min(x0, F(x0 + lx)) - r) <= p[0] < F(max(x0, F(x0 + lx)) + r)
            and F(min(z0, F(z0 + lz)) - r) <= p[2] < F(max(z0, F(z0 + lz)) + r)):
        return 0, p
    plain = w.direction in (0, 3)
    n = (lz, F(0), lx) if plain else (F(-lz), F(0), F(-lx))
    inv = inverse_sqrt(dot(n, n))
    n = (F(n[0] * inv), F(0), F(n[2] * inv))
    band = [(F(F(x0 + lx) - F(r * n[0])), F(0), F(z0 - F(r * n[2]))),
            (F(x0 - F(r * n[0])), F(0), F(F(z0 + lz) - F(r * n[2]))),
            (F(x0 + F(r * n[0])), F(0), F(F(z0 + lz) + F(r * n[2]))),
            (F(F(x0 + lx) + F(r * n[0])), F(0), F(z0 + F(r * n[2])))]
    flat = (p[0], F(0), p[2])
    if in_polygon(flat, band, None):
        _, foot = line_distance(flat, band[2], (lx, F(0), F(-lz)))
        return 1, (foot[0], p[1], foot[2])
    e = F(lz * F(F(1) - F(F(p[0] - x0) / lx)))
    if w.direction in (1, 3):
        if F(p[2] - z0) < e:
            return 0, p
    elif F(p[2] - z0) > e:
        return 0, p
    box = Wall(0, 0, x0 if w.direction in (0, 1) else F(x0 + lx), w.y, z0 if w.direction in (0, 2) else F(z0 + lz),
               np.abs(lx), w.height, np.abs(lz))
    _, p = hit_box(box, p, r, room_h)
    return 1, p


def hanging_as_box(w):
    if w.height == 0:
        return Wall(0, w.direction, w.x, F(w.y - THIN), w.z, w.width, THIN, w.depth)
    return Wall(0, w.direction, w.x, F(w.y + w.height), w.z, w.width, F(-w.height), w.depth)


def hit_wall(w, p, r, room_h):
    if w.shape in (0, 1):
        return hit_box(w, p, r, room_h)
    if w.shape in (2, 3):
        return hit_cylinder(w, p, r, room_h)
    if w.shape in (4, 5):
        return hit_triangle(w, p, r, room_h)
    if w.shape == 6:
        return hit_slope(w, p, r, room_h)
    if w.shape == 7:
        return hit_box(hanging_as_box(w), p, r, room_h)
    return 0, p


def collide(walls, p, r, room_h, flg=0):
    """The pass over the wall list: (contact, last index, point)."""
    hit = -1
    p = tuple(F(c) for c in p)
    for i, w in enumerate(walls):
        if w.shape > 7:
            continue
        if (flg & 0x400) and (w.shape & 1) and w.shape < 6:
            continue
        touched, p = hit_wall(w, p, F(r), room_h)
        if touched:
            hit = i
    return (1 if hit >= 0 else 0), hit, p


def wall_edges(w, p, r, room_h):
    t = F(F(2) * r)
    top = w.y if w.shape == 7 else F(w.y + height_of(w, room_h))
    bottom = F(w.y + w.height) if w.shape == 7 else w.y
    edges = [(w.x, F(w.z - t), w.width, t), (w.x, F(w.z + w.depth), w.width, t),
             (F(w.x - t), w.z, t, w.depth), (F(w.x + w.width), w.z, t, w.depth)]
    corners = [(F(w.x - t), F(w.z - t), t, t), (F(w.x + w.width), F(w.z - t), t, t),
               (F(w.x - t), F(w.z + w.depth), t, t), (F(w.x + w.width), F(w.z + w.depth), t, t)]
    touched = 0
    p = tuple(F(c) for c in p)
    slabs = [(e, top, t) for e in edges] + [(c, bottom, F(top - bottom)) for c in corners] + \
            [(e, F(bottom - t), t) for e in edges]
    for (x, z, width, depth), y, height in slabs:
        hit, p = hit_box(Wall(0, 0, x, y, z, width, height, depth), p, r, room_h)
        touched |= hit
    return touched, p


def random_wall(rng, shape, direction):
    """A wall of the shape near the origin: sizes 2 to 20 (signed legs for
    triangles), heights 4 to 30, a share of height 0 (the room height)."""
    def f(lo, hi):
        return F(rng.uniform(lo, hi))
    x, y, z = f(-10, 10), f(-5, 5), f(-10, 10)
    width, depth = f(2, 20), f(2, 20)
    height = F(0) if rng.random() < 0.1 else f(4, 30)
    if shape in (4, 5):
        if direction in (2, 3):
            width = F(-width)
        if direction in (1, 3):
            depth = F(-depth)
    if shape in (2, 3):
        width = f(1, 8)
    if shape == 7:
        height = F(0) if rng.random() < 0.3 else F(-height)
    return Wall(shape, direction, x, y, z, width, height, depth)


def random_sphere(rng, w, room_h):
    """A centre in the wall's plan and height padded by the radius and a
    little more, so that most spheres meet the rules' zones."""
    r = F(rng.uniform(0.5, 5))
    lo_x, hi_x = sorted((float(w.x), float(w.x + w.width)))
    lo_z, hi_z = sorted((float(w.z), float(w.z + w.depth)))
    if w.shape in (2, 3):
        lo_x, hi_x = float(w.x - w.width), float(w.x + w.width)
        lo_z, hi_z = float(w.z - w.width), float(w.z + w.width)
    h = float(room_h if w.height == 0 else w.height)
    lo_y, hi_y = sorted((float(w.y), float(w.y) + h))
    pad = float(r) * 1.3
    p = (F(rng.uniform(lo_x - pad, hi_x + pad)), F(rng.uniform(lo_y - pad, hi_y + pad)),
         F(rng.uniform(lo_z - pad, hi_z + pad)))
    return p, r
