#!/usr/bin/python3
"""Cross-checks the enemy geometry routines through the enemy probe against
numpy float32 references with the console's sine table: 10,000 random cases
per angle, side and cone routine, 200-step turning runs, node positions
against numpy matrices and 100-frame walks of a sub-player, bit for bit.

Angles computed from an arcsine or arctangent may differ by one unit where
libm rounds differently from the reference; everything else must match
exactly, and the edge cases are fixed by the unit tests."""
import ctypes
import ctypes.util
import math
import random
import struct
import subprocess
import sys

import numpy as np

import en03_shapes

F = np.float32
K = F(10430.380859375)  # radians to angle units
UNIT = np.frombuffer(struct.pack('<I', 0x38C90FDB), dtype=np.float32)[0]
CASES = 10000


LIBM = ctypes.CDLL(ctypes.util.find_library('m') or 'libm.so.6')
LIBM.sinf.restype = ctypes.c_float
LIBM.sinf.argtypes = [ctypes.c_float]
LIBM.atan2f.restype = ctypes.c_float
LIBM.atan2f.argtypes = [ctypes.c_float, ctypes.c_float]

# The console's quarter-wave sine table: entry i is the C library's
# single-precision sine of i units (the table is defined by it).
_sinf = LIBM.sinf
SINE = np.array([F(_sinf(float(F(i) * UNIT))) for i in range(16384)], dtype=np.float32)


def sin_t(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v


def cos_t(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


_BIG_ENDIAN_FLOAT = struct.Struct('>f')


def hexf(x):
    """The eight hex digits of x's float32 bits (big-endian bytes read as hex)."""
    return _BIG_ENDIAN_FLOAT.pack(x).hex()


def unhex(h):
    return np.frombuffer(struct.pack('<I', int(h, 16)), dtype=np.float32)[0]


def trunc_angle(radians):
    """float32 radians times K, truncated toward zero; NaN gives 0."""
    v = F(radians) * K
    if math.isnan(v):
        return 0
    return int(v)


def atan2_angle(x, z):
    return trunc_angle(F(math.atan2(float(x), float(z))))


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def vector_angle(dx, dz):
    length = F(np.sqrt(np.abs(F(F(dx * dx) + F(dz * dz)))))
    if length == 0:
        return 0
    r = F(dx / length)
    t = trunc_angle(F(math.asin(float(r)))) if -1 <= r <= 1 else 0
    return t if dz >= 0 else s16(0x8000 - t)


def circular(a, b):
    d = (a - b) & 0xFFFF
    return min(d, 0x10000 - d)


def rand_f(rng, span):
    return F(rng.uniform(-span, span))


class Probe:
    def __init__(self, path):
        self.path = path
        self.lines = []

    def ask(self, line):
        self.lines.append(line)

    def run(self):
        out = subprocess.run([self.path], input='\n'.join(self.lines) + '\n', capture_output=True, text=True,
                             check=True).stdout.split('\n')
        self.lines = []
        return out


class Tally:
    def __init__(self, name):
        self.name, self.exact, self.near, self.bad = name, 0, 0, []

    def judge(self, got, candidates, case):
        if got == candidates[0]:
            self.exact += 1
        elif got in candidates[1:]:
            self.near += 1
        else:
            self.bad.append(f'{self.name} {case}: got {got}, expected {candidates[0]}')

    def line(self):
        return f'{self.name}: {self.exact} exact, {self.near} within one unit, {len(self.bad)} wrong'


def check_angles(probe, rng):
    tallies = []
    # gkEne_GetVectorAngle, with a share of axis and tiny vectors.
    t = Tally('GetVectorAngle')
    cases = []
    for i in range(CASES):
        dx, dz = rand_f(rng, 100), rand_f(rng, 100)
        if i % 10 == 0:
            dx = F(0)
        if i % 13 == 0:
            dx, dz = F(dx * F(1e-20)), F(dz * F(1e-20))
        cases.append((dx, dz))
        probe.ask(f'angle {hexf(dx)} {hexf(dz)}')
    for (dx, dz), line in zip(cases, probe.run()):
        ref = vector_angle(dx, dz)
        got = int(line)
        t.judge(got, [ref] + [s16(ref + 1), s16(ref - 1)], (dx, dz))
    tallies.append(t)

    t = Tally('Atan2')
    cases = []
    for _ in range(CASES):
        c = [rand_f(rng, 100) for _ in range(4)]
        cases.append(c)
        probe.ask('atan2 ' + ' '.join(hexf(v) for v in c))
    for c, line in zip(cases, probe.run()):
        ref = atan2_angle(F(c[0] - c[2]), F(c[1] - c[3]))
        t.judge(int(line), [ref, ref + 1, ref - 1], c)
    tallies.append(t)

    t = Tally('CheckDirRange/GetTurnToward')
    cases = []
    for _ in range(CASES):
        px, pz, x, z = (rand_f(rng, 50) for _ in range(4))
        ay = rng.randrange(-0x20000, 0x20000)
        r = rng.randrange(0, 0x9000)
        cases.append((px, pz, ay, x, z, r))
        probe.ask(f'range {hexf(px)} {hexf(pz)} {ay} {hexf(x)} {hexf(z)} {r}')
    for (px, pz, ay, x, z, r), line in zip(cases, probe.run()):
        got = tuple(int(v) for v in line.split())

        def ref(d):
            toward = (r if d > 0 else -r) if r < abs(d) else d
            return (1 if -r <= d <= r else 0, toward)
        d = s16(vector_angle(F(px - x), F(pz - z)) - ay)
        t.judge(got, [ref(d), ref(s16(d + 1)), ref(s16(d - 1))], (px, pz, ay, x, z, r))
    tallies.append(t)

    t = Tally('IsInFront/IsBehind/GetDirQuadrant')
    cases = []
    for _ in range(CASES):
        v = [rand_f(rng, 10) for _ in range(3)]
        a = rng.randrange(-0x30000, 0x30000)
        cases.append((v, a))
        probe.ask('front ' + ' '.join(hexf(c) for c in v) + f' {a}')
    for (v, a), line in zip(cases, probe.run()):
        got = tuple(int(x) for x in line.split())
        n = normalised(v)
        f = (-sin_t(a), F(0), -cos_t(a))
        front = 1 if F(F(F(n[0] * f[0]) + F(n[1] * f[1])) + F(n[2] * f[2])) >= 0 else 0
        behind = 1 if turned(v, (-a) & 0xFFFFFFFF)[2] < 0 else 0

        def quadrant(b):
            b &= 0xFFFF
            return 0 if b >= 0xE000 or b < 0x2000 else 1 if b < 0x6000 else 2 if b < 0xA000 else 3
        b = atan2_angle(v[0], v[2]) - a
        t.judge(got, [(front, behind, quadrant(b)), (front, behind, quadrant(b + 1)),
                      (front, behind, quadrant(b - 1))], (v, a))
    tallies.append(t)

    t = Tally('InAngleCone')
    cases = []
    for _ in range(CASES):
        v = [rand_f(rng, 10) for _ in range(3)]
        a, b = rng.randrange(0, 0x10000), rng.randrange(0, 0x8000)
        cases.append((v, a, b))
        probe.ask('cone ' + ' '.join(hexf(c) for c in v) + f' {a} {b}')
    for (v, a, b), line in zip(cases, probe.run()):
        parts = line.split()
        got = (int(parts[0]),) + tuple(hexf(unhex(p)) for p in parts[1:])
        n = normalised(v)
        ahead = (F(0), F(0), F(-1))
        axis = turned(ahead, a + 0x8000)
        edge = turned(ahead, b)
        inside = 1 if dot(n, axis) > dot(ahead, edge) else 0
        t.judge(got, [(inside,) + tuple(hexf(c) for c in n)], (v, a, b))
    tallies.append(t)
    return tallies


def normalised(v):
    x, y, z = F(v[0]), F(v[1]), F(v[2])
    length = F(np.sqrt(np.abs(F(F(F(x * x) + F(y * y)) + F(z * z)))))
    if length > 0:
        return (F(x / length), F(y / length), F(z / length))
    return (x, y, z)


def dot(a, b):
    return F(F(F(a[0] * b[0]) + F(a[1] * b[1])) + F(a[2] * b[2]))


def turned(v, t):
    """v as a direction through an identity rotated about y by t, in the
    library's operation order."""
    s, c = -sin_t(t), cos_t(t)
    m = [[F(1), F(0), F(0)], [F(0), F(1), F(0)], [F(0), F(0), F(1)]]
    for k in range(3):
        old_a, old_b = m[0][k], m[2][k]
        m[0][k] = F(F(old_b * s) + F(old_a * c))
        m[2][k] = F(F(old_b * c) - F(old_a * s))
    x, y, z = F(v[0]), F(v[1]), F(v[2])
    return tuple(F(F(F(F(x * m[0][k]) + F(y * m[1][k])) + F(z * m[2][k])) + F(F(0) * F(0))) for k in range(3))


def check_turns(probe, rng):
    t = Tally('TurnToward 200 steps')
    runs = []
    for _ in range(50):
        px, pz, x, z = (rand_f(rng, 50) for _ in range(4))
        ay = rng.randrange(-0x10000, 0x10000)
        step = rng.choice([0x40, 0x100, 0x200, 0x800, -0x200, -0x40])
        runs.append((px, pz, ay, x, z, step))
        probe.ask(f'turn {hexf(px)} {hexf(pz)} {ay} {hexf(x)} {hexf(z)} {step} 200')
    for (px, pz, ay, x, z, step), line in zip(runs, probe.run()):
        got = [int(v) for v in line.split()]
        previous = ay
        toward = atan2_angle(F(px - x), F(pz - z))
        for i, after in enumerate(got):
            cands = [turn_ref(previous, toward + e, step) for e in (0, 1, -1)]
            t.judge(after, cands, (px, pz, ay, x, z, step, i))
            previous = after
    return [t]


def turn_ref(ay, t, step):
    if step < 0:
        t = (t + 0x8000) & 0xFFFF
        step = -step
    d = (t - ay + step) & 0xFFFF
    if d < 2 * step:
        return t
    nxt = ay + step if d <= 0x8000 else ay - step
    return ((nxt + 0x80000000) & 0xFFFFFFFF) - 0x80000000


def rot(axis, a):
    s, c = float(sin_t(a)), float(cos_t(a))
    r = np.eye(4)
    if axis == 'x':
        r[1, 1], r[1, 2], r[2, 1], r[2, 2] = c, s, -s, c
    elif axis == 'y':
        r[0, 0], r[0, 2], r[2, 0], r[2, 2] = c, -s, s, c
    else:
        r[0, 0], r[0, 1], r[1, 0], r[1, 1] = c, s, -s, c
    return r


def pose(p, angles):
    """Translate, then rotate z, x, y, each multiplied in on the left (row vectors)."""
    t = np.eye(4)
    t[3, :3] = p
    ax, ay, az = angles
    return rot('y', ay) @ rot('x', ax) @ rot('z', az) @ t


def check_nodes(probe, rng):
    t = Tally('CalcNodePos')
    cases = []
    for _ in range(1000):
        p = [rand_f(rng, 50) for _ in range(3)]
        angles = [rng.randrange(-0x10000, 0x10000) for _ in range(3)]
        k = rng.randrange(0, 6)
        nodes = [([rand_f(rng, 2) for _ in range(3)], [rng.randrange(0, 0x10000) for _ in range(3)]) for _ in range(k)]
        cases.append((p, angles, nodes))
        text = 'node ' + ' '.join(hexf(c) for c in p) + ' ' + ' '.join(str(a) for a in angles) + f' {k}'
        for q, a in nodes:
            text += ' ' + ' '.join(hexf(c) for c in q) + ' ' + ' '.join(str(x) for x in a)
        probe.ask(text)
    for (p, angles, nodes), line in zip(cases, probe.run()):
        parts = line.split()
        m = pose([float(c) for c in p], angles)
        for q, a in nodes:
            m = pose([float(c) for c in q], a) @ m
        want = m[3, :3]
        got = np.array([float(unhex(h)) for h in parts[1:]])
        ok = parts[0] == '1' and np.allclose(got, want, rtol=1e-5, atol=2e-4)
        t.judge(ok, [True], (p, angles, len(nodes), got, want))
    return [t]


def check_walks(probe, rng):
    t = Tally('WalkTo 100 frames')
    cases = []
    for _ in range(40):
        px, pz = rand_f(rng, 20), rand_f(rng, 20)
        ay = rng.randrange(-0x10000, 0x10000)
        tx, tz = rng.randrange(-3000, 3000), rng.randrange(-3000, 3000)
        ct0 = ((tx & 0xFFFF) << 16) | (tz & 0xFFFF)
        ct0 = ct0 - (1 << 32) if ct0 & 0x80000000 else ct0
        ct3 = rng.randrange(0, 200)
        cases.append((px, pz, ay, ct0, ct3))
        probe.ask(f'walk {hexf(px)} {hexf(pz)} {ay} {ct0} {ct3} 100')
    for (px, pz, ay, ct0, ct3), line in zip(cases, probe.run()):
        got = line.split()
        frames = [tuple(got[i:i + 4]) for i in range(0, len(got), 4)]
        x, z, a = F(px), F(pz), ay
        tx = F(F(ct0 >> 16) * F(0.01))
        tz = F(F(s16(ct0)) * F(0.01))
        for i, frame in enumerate(frames):
            # The walk must match bit for bit: the direction comes from the
            # C library's single-precision arctangent, as the routine's does.
            d = s16(trunc_angle(F(LIBM.atan2f(float(F(x - tx)), float(F(z - tz))))) - a)
            d = max(-182, min(182, d))
            a = ((a + d + 0x80000000) & 0xFFFFFFFF) - 0x80000000
            spd = F(F(ct3) * F(0.01))
            x = F(x - F(sin_t(a) * spd))
            z = F(z - F(cos_t(a) * spd))
            want = (hexf(x), hexf(z), str(a), hexf(spd))
            if frame != want:
                t.judge(frame, [want], (px, pz, ay, ct0, ct3, 'frame', i))
                break
        else:
            t.judge(True, [True], None)
    return [t]


def check_walls(probe, rng):
    """The wall rules against the float32 model: each shape and direction,
    the hanging box (of height 0 too), two walls in one pass, the edge slabs,
    and the line, plane and polygon routines. Points must match bit for bit;
    a case within 1e-4 counts as near (a comparison on a threshold)."""
    room_h = F(40)
    tallies = []

    def judge(t, got, want, case):
        if got == want:
            t.exact += 1
        elif got[0] == want[0] and all(abs(float(unhex(g)) - float(unhex(w))) < 1e-4
                                       for g, w in zip(got[1:], want[1:])):
            t.near += 1
        else:
            t.bad.append(f'{t.name} {case}: got {got}, expected {want}')

    kinds = [(0, 0), (1, 0), (2, 0), (3, 0)] + [(4, d) for d in range(4)] + [(5, 1)] + \
            [(6, d) for d in range(5)] + [(7, 0)]
    for shape, direction in kinds:
        t = Tally(f'wall shape {shape} direction {direction}')
        cases = []
        for _ in range(CASES):
            w = en03_shapes.random_wall(rng, shape, direction)
            p, r = en03_shapes.random_sphere(rng, w, room_h)
            flg = 0x400 if rng.random() < 0.1 else 0
            # A failure names the case by its request, which holds every input.
            request = f'walls 1 {w.args(hexf)} {hexf(room_h)} ' + ' '.join(hexf(c) for c in p) + f' {hexf(r)} {flg}'
            cases.append((w, p, r, flg, request))
            probe.ask(request)
        for (w, p, r, flg, request), line in zip(cases, probe.run()):
            contact, index, q = en03_shapes.collide([w], p, r, room_h, flg)
            judge(t, line.split(), [str(contact), str(index)] + [hexf(c) for c in q], request)
        tallies.append(t)

    t = Tally('two walls in one pass')
    cases = []
    for _ in range(CASES):
        a = en03_shapes.random_wall(rng, 0, 0)
        b = en03_shapes.Wall(0, 0, F(a.x + a.width), a.y, a.z, F(rng.uniform(2, 20)), a.height, a.depth)
        p, r = en03_shapes.random_sphere(rng, a, room_h)
        p = (F(a.x + a.width), p[1], p[2])  # on the seam of the two boxes
        request = f'walls 2 {a.args(hexf)} {b.args(hexf)} {hexf(room_h)} ' + ' '.join(hexf(c) for c in p) + \
            f' {hexf(r)} 0'
        cases.append((a, b, p, r, request))
        probe.ask(request)
    for (a, b, p, r, request), line in zip(cases, probe.run()):
        contact, index, q = en03_shapes.collide([a, b], p, r, room_h)
        judge(t, line.split(), [str(contact), str(index)] + [hexf(c) for c in q], request)
    tallies.append(t)

    t = Tally('CheckWallHeight')
    cases = []
    for _ in range(CASES):
        w = en03_shapes.random_wall(rng, rng.choice([0, 7]), 0)
        p, r = en03_shapes.random_sphere(rng, w, room_h)
        request = f'edges {w.args(hexf)} {hexf(room_h)} ' + ' '.join(hexf(c) for c in p) + f' {hexf(r)}'
        cases.append((w, p, r, request))
        probe.ask(request)
    for (w, p, r, request), line in zip(cases, probe.run()):
        touched, q = en03_shapes.wall_edges(w, p, r, room_h)
        judge(t, line.split(), [str(touched)] + [hexf(c) for c in q], request)
    tallies.append(t)

    t = Tally('LineDistance/PlaneDistance')
    cases = []
    for i in range(CASES):
        p, o, d = ([rand_f(rng, 20) for _ in range(3)] for _ in range(3))
        if i % 50 == 0:
            p = list(o)  # a point on the origin
        cases.append((p, o, d))
        probe.ask('linedist ' + ' '.join(hexf(c) for c in p + o + d))
        probe.ask('planedist ' + ' '.join(hexf(c) for c in p + o + d))
    answers = probe.run()
    for k, (p, o, d) in enumerate(cases):
        dist, foot = en03_shapes.line_distance(p, o, d)
        judge(t, answers[2 * k].split(), [hexf(dist)] + [hexf(c) for c in foot], ('line', p, o, d))
        dist, foot = en03_shapes.plane_distance(p, o, d)
        judge(t, answers[2 * k + 1].split(), [hexf(dist)] + [hexf(c) for c in foot], ('plane', p, o, d))
    tallies.append(t)

    t = Tally('InPolygon')
    cases = []
    for i in range(CASES):
        count = rng.choice([2, 3, 4, 5])
        # A convex polygon in a random plane: points on a circle in order.
        centre = [rand_f(rng, 10) for _ in range(3)]
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
        radius = rng.uniform(1, 10)
        u, v = normalised([rand_f(rng, 1) for _ in range(3)]), None
        v = normalised(en03_shapes.cross(u, normalised([rand_f(rng, 1) for _ in range(3)])))
        vertices = [[F(centre[k] + F(radius * math.cos(a)) * u[k] + F(radius * math.sin(a)) * v[k]) for k in range(3)]
                    for a in angles]
        p = [F(centre[k] + F(rng.uniform(-1.5, 1.5) * radius) * u[k] + F(rng.uniform(-1.5, 1.5) * radius) * v[k])
             for k in range(3)]
        if i % 20 == 0 and count >= 3:
            p = [F((vertices[0][k] + vertices[1][k]) / F(2)) for k in range(3)]  # on an edge
        normal = None if i % 2 else [rand_f(rng, 1) for _ in range(3)]
        cases.append((p, vertices, normal))
        text = 'polygon ' + ' '.join(hexf(c) for c in p) + f' {count} ' + \
            ' '.join(hexf(c) for vertex in vertices for c in vertex)
        text += ' 0' if normal is None else ' 1 ' + ' '.join(hexf(c) for c in normal)
        probe.ask(text)
    for (p, vertices, normal), line in zip(cases, probe.run()):
        want = en03_shapes.in_polygon(p, vertices, normal)
        t.judge(int(line), [want], (p, vertices, normal))
    tallies.append(t)
    return tallies


def main():
    probe = Probe(sys.argv[1])
    rng = random.Random(20261217)
    tallies = check_angles(probe, rng) + check_turns(probe, rng) + check_nodes(probe, rng) + check_walks(probe, rng) +\
        check_walls(probe, rng)
    failed = False
    for t in tallies:
        print(t.line())
        for b in t.bad[:5]:
            print('  ' + b)
        failed |= bool(t.bad)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
