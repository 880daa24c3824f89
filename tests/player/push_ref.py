#!/usr/bin/python3
"""Judges the push blocks' wall hit test and move resolver.

Writes thousands of random cases (every wall shape, attribute bit, level and
height 0 for the default height; blocks with and without every flag), runs
the probe on them and recomputes each answer with an implementation of its
own in numpy float32: the first wall hit, the resolved position (within
1e-3: the corner placement on a circle goes through a table sine of a
truncated angle), the state flags, the level, the result and the wall
attributes after the resolver's marks.

Usage: push_ref.py <push-probe>
"""
import math
import pathlib
import random
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import F, cos16, sin16  # noqa: E402

LEVELS = [F(0) if i < 2 else F(10 * (i - 2)) for i in range(32)]


class Wall:
    def __init__(self, t):
        self.flags, self.shape, self.direction, self.level, self.attr = (int(v) for v in t[:5])
        self.x, self.y, self.z, self.w, self.h, self.d = (F(v) for v in t[5:11])
        self.owner = int(t[11])


def height(w, dh):
    if w.shape == 7:
        return w.h
    return dh if w.h == 0 else w.h


def rng(v, span):
    return F(0) <= v < span


def foot(w, x, z, hw, hd):
    return rng(F(x - F(w.x - hw)), F(F(2) * hw + w.w)) and rng(F(z - F(w.z - hd)), F(F(2) * hd + w.d))


def vert(w, dh, y, h):
    return F(y + h) >= w.y and y <= F(w.y + height(w, dh))


def box7(w, x, y, z, hw, hd, h, snap):
    if not foot(w, x, z, hw, hd):
        return False
    top, t = F(y + h), F(w.y + w.h)
    return (y < t and top > t) if snap else (top >= t and y < w.y)


def seg_dist(px, pz, ax, az, bx, bz):
    dx, dz = F(bx - ax), F(bz - az)
    l2 = F(dx * dx + dz * dz)
    t = F(F(F(px - ax) * dx + F(pz - az) * dz) / l2) if l2 > 0 else F(0)
    t = min(max(t, F(0)), F(1))
    return F(math.hypot(F(px - F(ax + t * dx)), F(pz - F(az + t * dz))))


def circle_touch(w, x, z, hw, hd):
    if abs(F(w.x - x)) <= hw and abs(F(w.z - z)) <= hd:
        return True
    x0, x1, z0, z1 = F(x - hw), F(x + hw), F(z - hd), F(z + hd)
    r = w.w
    return any(seg_dist(w.x, w.z, *e) < r for e in
               ((x0, z0, x1, z0), (x1, z0, x1, z1), (x1, z1, x0, z1), (x0, z1, x0, z0)))


def circle(w, x, z, hw, hd):
    r = w.w
    return rng(F(x - F(F(w.x - hw) - r)), F(F(F(2) * hw) + F(F(2) * r))) and \
        rng(F(z - F(F(w.z - hd) - r)), F(F(F(2) * hd) + F(F(2) * r)))


def signs(direction):
    if direction > 3:
        return None
    return (F(-1) if direction & 2 else F(1), F(-1) if direction & 1 else F(1))


def point_rule(x, z, cx, cz, w, d):
    return abs(F(F(d * F(x - cx)) / w)) < abs(F(F(cz + d) - z))


def in_quad(c, x, z):
    # Corners within 0.001 squared, or corner angles adding to 6.25 radians;
    # a cosine outside [-1, 1] (rounding) counts as outside, as in float32.
    u = []
    for cx, cz in c:
        ax, az = F(F(cx) - F(x)), F(F(cz) - F(z))
        l2 = F(ax * ax + az * az)
        if l2 < F(0.001):
            return True
        n = F(np.sqrt(l2, dtype=F))
        u.append((F(ax / n), F(az / n)))
    total = F(0)
    for i in range(4):
        cosv = F(u[i][0] * u[(i + 1) % 4][0] + u[i][1] * u[(i + 1) % 4][1])
        if not (F(-1) <= cosv <= F(1)):
            return False
        total = F(total + F(np.arccos(cosv, dtype=F)))
    return total >= F(6.25)


def tri(w, dh, x, y, z, hw, hd, h):
    x0, z0, ww, d = w.x, w.z, w.w, w.d
    if w.y > F(y + h) or y > F(w.y + height(w, dh)):
        return False
    if ww > 0:
        if not (x >= x0 and x < F(F(x0 + ww) + hw)):
            return False
    elif not (x >= F(F(x0 + ww) - hw) and x < x0):
        return False
    if d > 0:
        if not (z >= z0 and z < F(F(z0 + d) + hd)):
            return False
    elif not (z >= F(F(z0 + d) - hd) and z < z0):
        return False
    if hw == 0 and hd == 0:
        return point_rule(x, z, x0, z0, ww, d)
    s = signs(w.direction)
    if s is None:
        return point_rule(x, z, x0, z0, ww, d)
    cx, cz = F(x0 + s[0] * hw), F(z0 + s[1] * hd)
    tx = -hw if ww > 0 else hw
    tz = -hd if d > 0 else hd
    a = (float(F(x0 + ww)), float(z0))
    b = (float(x0), float(F(z0 + d)))
    quad = [a, b, (float(F(b[0] + tx)), float(F(b[1] + tz))), (float(F(a[0] + tx)), float(F(a[1] + tz)))]
    if in_quad(quad, float(x), float(z)):
        return True
    if (x > cx if s[0] > 0 else x < cx) or (z > cz if s[1] > 0 else z < cz):
        return False
    return point_rule(x, z, cx, cz, ww, d)


def hit_test(walls, dh, x, y, z, flags, hw, hd, h, obj):
    for i, w in enumerate(walls):
        if not (w.flags & 1) or w.shape > 7:
            continue
        if flags & 0x400 and w.shape in (1, 3, 5):
            continue
        if flags & 0x2000 and w.attr & 0x40:
            continue
        if flags & 0x2000 and w.attr & 0x10000 and w.owner == obj and w.shape <= 1:
            continue
        s = w.shape
        if s <= 1:
            hit = foot(w, x, z, hw, hd) and vert(w, dh, y, h)
        elif s <= 3:
            hit = circle(w, x, z, hw, hd) and vert(w, dh, y, h) and circle_touch(w, x, z, hw, hd)
        elif s <= 5:
            hit = tri(w, dh, x, y, z, hw, hd, h)
        elif s == 6:
            hit = rng(F(x - w.x), w.w) and rng(F(z - w.z), w.d) and vert(w, dh, y, h)
        else:
            hit = box7(w, x, y, z, hw, hd, h, bool(flags & 0x100))
        if hit:
            return i
    return -1


def box_out(w, x, z, hw, hd):
    cx = F(w.x - hw) if x < F(w.x + F(w.w / F(2))) else F(F(w.x + w.w) + hw)
    cz = F(w.z - hd) if z < F(w.z + F(w.d / F(2))) else F(F(w.z + w.d) + hd)
    if abs(F(x - cx)) <= abs(F(z - cz)):
        return cx, z
    return x, cz


def compact_push(w, dh, x, y, z, a, b, c):
    hh = dh if w.h == 0 else w.h
    if not (rng(F(x - F(w.x - a)), F(F(w.w + F(F(2) * a)))) and rng(F(z - F(w.z - b)), F(w.d + F(F(2) * b)))
            and w.y <= F(y + c) and y <= F(w.y + hh)):
        return None
    return box_out(w, x, z, a, b)


def level_at(y):
    best = 2
    for i in range(32):
        if (i == 2 or LEVELS[i] != 0) and LEVELS[i] <= y:
            best = i
    return best - 2


def level_height(level):
    return LEVELS[min(max(level + 2, 0), 31)]


def resolve(walls, dh, b):
    x, y, z = b['x'], b['y'], b['z']
    hw, hd, h = b['hw'], b['hd'], b['h']
    flags, state, level, obj = b['flags'], b['state'], b['level'], b['object']
    snap = bool(flags & 0x100)
    pushed = False
    for w in walls:
        s = w.shape
        if not (w.flags & 1) or s > 7:
            continue
        if flags & 0x400 and s in (1, 3, 5):
            continue
        if w.attr & 1 and w.level != level and s != 6:
            continue
        if s <= 5 and ((w.attr & 2 and flags & 0x4000) or (w.attr & 4 and state & 0x40000000)):
            continue
        if s in (2, 3) and w.attr & 0x40 and flags & 0x2000:
            continue
        if s <= 1 and w.attr & 0x10000 and flags & 0x2000 and w.owner == obj:
            continue
        if s <= 1:
            if foot(w, x, z, hw, hd) and vert(w, dh, y, h):
                if not w.attr & 0x20000 and state & 0x80:
                    w.attr |= 0x20000
                x, z = box_out(w, x, z, hw, hd)
                pushed = True
        elif s <= 3:
            if not (circle(w, x, z, hw, hd) and vert(w, dh, y, h)):
                continue
            r = w.w
            tx = F(F(w.x + r) + hw) if w.x < x else F(F(w.x - r) - hw)
            tz = F(F(w.z + r) + hd) if w.z < z else F(F(w.z - r) - hd)
            if abs(F(tx - x)) < abs(F(tz - z)):
                if abs(F(w.z - z)) <= hd:
                    x, pushed = tx, True
            elif abs(F(w.x - x)) <= hw:
                z, pushed = tz, True
            for cx, cz in ((-hw, -hd), (hw, -hd), (-hw, hd), (hw, hd)):
                px, pz = F(x + cx), F(z + cz)
                if F(math.hypot(F(w.x - px), F(w.z - pz))) >= r:
                    continue
                ang = F(np.arctan2(F(w.x - px), F(w.z - pz), dtype=F) * F(10430.381))
                a = int(np.trunc(ang))
                x = F(F(w.x - F(r * sin16(a))) - cx)
                z = F(F(w.z - F(r * cos16(a))) - cz)
                pushed = True
                break
        elif s <= 5:
            if tri(w, dh, x, y, z, hw, hd, h):
                sg = signs(w.direction)
                cx, cz = w.x, w.z
                if sg is not None:
                    cx, cz = F(cx + sg[0] * hw), F(cz + sg[1] * hd)
                ox, oz, dx, dz = cx, F(cz + w.d), w.w, -w.d
                l2 = F(dx * dx + dz * dz)
                t = F(F(F(x - ox) * dx + F(z - oz) * dz) / l2) if l2 > 0 else F(0)
                x, z = F(ox + t * dx), F(oz + t * dz)
                pushed = True
                continue
            for leg in range(2):
                lw = Wall([w.flags, 0, w.direction, w.level, w.attr, w.x, w.y, w.z, w.w, w.h, w.d, w.owner])
                if leg == 0:
                    lw.x, lw.w, lw.d = min(w.x, F(w.x + w.w)), abs(w.w), F(0)
                else:
                    lw.z, lw.d, lw.w = min(w.z, F(w.z + w.d)), abs(w.d), F(0)
                moved = compact_push(lw, dh, x, y, z, hw, hd, h)
                if moved is not None:
                    x, z = moved
                    pushed = True
        elif s == 6:
            if not snap or w.direction > 3:
                continue
            if not (rng(F(x - w.x), w.w) and rng(F(z - w.z), w.d) and vert(w, dh, y, h)):
                continue
            o, d = {0: ((w.x, w.y, z), (w.w, w.h, F(0))),
                    1: ((x, w.y, F(w.z + w.d)), (F(0), w.h, -w.d)),
                    2: ((x, w.y, w.z), (F(0), w.h, w.d)),
                    3: ((F(w.x + w.w), w.y, z), (-w.w, w.h, F(0)))}[w.direction]
            l2 = F(F(d[0] * d[0] + d[1] * d[1]) + d[2] * d[2])
            dot = F(F(F(x - o[0]) * d[0] + F(y - o[1]) * d[1]) + F(z - o[2]) * d[2])
            t = F(dot / l2) if l2 > 0 else F(0)
            p = (F(o[0] + t * d[0]), F(o[1] + t * d[1]), F(o[2] + t * d[2]))
            level = level_at(p[1])
            ground = level_height(level)
            if level == w.level:
                x, z, y = p[0], p[2], max(p[1], ground)
            elif p[1] < ground:
                x, y, z = p
            else:
                y = ground
            pushed = True
        else:
            if box7(w, x, y, z, hw, hd, h, snap):
                x, z = box_out(w, x, z, hw, hd)
                pushed = True
    if pushed:
        state |= 1
    elif snap:
        y = level_height(level)
    return x, y, z, state, level, pushed


def rand_wall(r, owner):
    shape = r.randrange(8)
    flags = 0x81 if r.random() < 0.9 else 0x80
    attr = 0
    for bit in (0x1, 0x2, 0x4, 0x40, 0x10000, 0x20000):
        if r.random() < 0.2:
            attr |= bit
    w = r.choice([-8, -4, -2, 2, 4, 8]) * r.uniform(0.5, 1.5) if shape in (4, 5) else r.uniform(0.5, 10)
    d = r.choice([-8, -4, -2, 2, 4, 8]) * r.uniform(0.5, 1.5) if shape in (4, 5) else r.uniform(0.5, 10)
    if shape in (2, 3):
        w = r.uniform(0.5, 4)
    h = 0.0 if r.random() < 0.2 else (r.choice([-1.0, 5.0, 8.0]) if shape == 7 else r.uniform(1, 20))
    return [flags, shape, r.randrange(6), r.randrange(-1, 3), attr, r.uniform(-12, 8), r.uniform(-3, 6),
            r.uniform(-12, 8), w, h, d, owner if r.random() < 0.5 else r.randrange(8)]


def main():
    r = random.Random(4142)
    cases, lines = [], []
    for _ in range(4000):
        dh = r.choice([10.0, 25.0])
        nroom, nblock = r.randrange(0, 6), r.randrange(0, 4)
        obj = r.randrange(8)
        walls = [rand_wall(r, obj) for _ in range(nroom + nblock)]
        flags = 1
        for bit in (0x100, 0x400, 0x2000, 0x4000):
            if r.random() < 0.35:
                flags |= bit
        state = 0
        for bit in (0x80, 0x40000000):
            if r.random() < 0.4:
                state |= bit
        block = [flags, state, r.randrange(-1, 3), obj, r.uniform(-6, 6), r.uniform(-2, 8), r.uniform(-6, 6),
                 r.choice([0.0, r.uniform(0.5, 5)]), r.choice([0.0, r.uniform(0.5, 5)]), r.uniform(0.5, 20)]
        # float32 values as text, so both sides start from the same numbers.
        walls = [[*w[:5], *[float(F(v)) for v in w[5:11]], w[11]] for w in walls]
        block = [*block[:4], *[float(F(v)) for v in block[4:]]]
        cases.append((dh, nroom, nblock, walls, block))
        lines.append(' '.join(repr(v) for v in [dh, nroom, nblock] + [v for w in walls for v in w] + block))
    out = subprocess.run([sys.argv[1]], input='\n'.join(lines) + '\n', check=True, capture_output=True,
                         text=True).stdout.splitlines()
    assert len(out) == len(cases), (len(out), len(cases))
    bad = 0
    hits = set()
    pushes = 0
    for (dh, nroom, nblock, walls, block), got in zip(cases, out):
        ws = [Wall(w) for w in walls]
        b = dict(zip(['flags', 'state', 'level', 'object'], block[:4]))
        b.update(zip(['x', 'y', 'z', 'hw', 'hd', 'h'], (F(v) for v in block[4:])))
        hit = hit_test(ws, F(dh), b['x'], b['y'], b['z'], b['flags'], b['hw'], b['hd'], b['h'], b['object'])
        x, y, z, state, level, pushed = resolve(ws, F(dh), b)
        g = got.split()
        want = [hit, state, level, int(pushed)] + [w.attr for w in ws]
        have = [int(g[0]), int(g[4]), int(g[5]), int(g[6])] + [int(v) for v in g[7:]]
        close = all(abs(float(a) - float(c)) <= 1e-3 for a, c in zip((x, y, z), g[1:4]))
        if hit >= 0:
            hits.add(ws[hit].shape)
        pushes += int(pushed)
        if want != have or not close:
            bad += 1
            if bad <= 5:
                print('case', walls, block, '\n want', want, (x, y, z), '\n got ', got)
    if len(hits) < 8:
        print('shapes never hit:', sorted(set(range(8)) - hits))
        bad += 1
    if pushes < len(cases) // 10:
        print('too few pushes to judge the resolver:', pushes)
        bad += 1
    print('%d cases, %d pushed, %d bad' % (len(cases), pushes, bad))
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
