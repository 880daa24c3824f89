#!/usr/bin/python3
"""Cross-checks the console math against an independent float32 evaluation.

Generates random inputs (with zeros of both signs, infinities, NaNs and angles
beyond 16 bits mixed in), has the math probe evaluate them, recomputes every
result with numpy in single precision in the operand order of the console
library, and compares the bits. Two NaNs count as equal whatever their payload.
Results that go through the platform's sine, tangent, arcsine, arctangent or
power function may differ in the last place; the check accepts a neighbouring
float there and counts such cases separately.

Usage: math_crosscheck.py <math-probe>
"""
import subprocess
import sys

import numpy as np

F = np.float32
U32 = np.uint32
K_ANGLE = np.array([0x38C90FDB], dtype=U32).view(F)[0]
FLT_MAX = np.finfo(F).max
RNG = np.random.default_rng(0x0E5EED)

ODD_FLOATS = np.array([0.0, -0.0, 1.0, -1.0, 0.5, np.inf, -np.inf, np.nan, 1e-40, -3e38, 3e38, 1e-20],
                          dtype=F)
ODD_ANGLES = np.array([0, 1, 0x3FFF, 0x4000, 0x4001, 0x7FFF, 0x8000, 0x8001, 0xC000, 0xFFFF, 0x10000,
                           0x14000, -1, -0x4000, -0x8000, -2**31, 2**31 - 1], dtype=np.int64)


def random_floats(shape, scale=100.0, odd=0.02):
    """float32 values: mostly uniform in [-scale, scale], some of wide magnitude, a few odd ones."""
    n = int(np.prod(shape))
    values = RNG.uniform(-scale, scale, n).astype(F)
    wide = RNG.random(n) < 0.15
    mantissa = RNG.uniform(-1.0, 1.0, n)
    exponent = RNG.integers(-30, 30, n)
    values[wide] = (mantissa * 2.0 ** exponent).astype(F)[wide]
    small_int = RNG.random(n) < 0.1
    values[small_int] = RNG.integers(-4, 5, n).astype(F)[small_int]
    odd_ones = RNG.random(n) < odd
    values[odd_ones] = RNG.choice(ODD_FLOATS, n)[odd_ones]
    return values.reshape(shape)


def random_angles(n):
    values = RNG.integers(-2**31, 2**31, n, dtype=np.int64)
    odd_ones = RNG.random(n) < 0.05
    values[odd_ones] = RNG.choice(ODD_ANGLES, n)[odd_ones]
    return values


def words_of_floats(a):
    return np.ascontiguousarray(a, dtype=F).view(U32)


def words_of_ints(a):
    return (np.asarray(a, dtype=np.int64) & 0xFFFFFFFF).astype(U32)


def bits(a):
    return np.ascontiguousarray(np.asarray(a, dtype=F)).view(U32)


class Probe:
    def __init__(self, path):
        self.path = path
        self.requests = []

    def add(self, op, rows):
        """Queues one line per row of 32-bit words; returns a handle to the results."""
        start = len(self.requests)
        for row in rows:
            self.requests.append(op + " " + " ".join("%x" % int(w) for w in row))
        return (start, len(rows))

    def run(self):
        text = "\n".join(self.requests) + "\n"
        done = subprocess.run([self.path], input=text.encode(), stdout=subprocess.PIPE, check=True)
        self.lines = done.stdout.decode().splitlines()
        if len(self.lines) != len(self.requests):
            raise SystemExit("probe answered %d of %d lines" % (len(self.lines), len(self.requests)))

    def results(self, handle):
        start, count = handle
        rows = []
        for line in self.lines[start:start + count]:
            if line == "?":
                raise SystemExit("probe does not know: " + self.requests[start].split()[0])
            rows.append([int(w, 16) for w in line.split()])
        return np.array(rows, dtype=np.uint64).astype(U32)


class Tally:
    def __init__(self):
        self.cases = 0
        self.last_place = 0
        self.last_place_by_name = {}
        self.failures = []

    def compare(self, name, got, want, inputs, alternatives=()):
        """got, want: (n, k) uint32 float bits; alternatives: further accepted (n, k) arrays."""
        got = np.asarray(got, dtype=U32).reshape(len(inputs), -1)
        want = np.asarray(want, dtype=U32).reshape(got.shape)
        self.cases += got.shape[0]
        ok = same_floats(got, want).all(axis=1)
        for alt in alternatives:
            alt = np.asarray(alt, dtype=U32).reshape(got.shape)
            alt_ok = same_floats(got, alt).all(axis=1) & ~ok
            self.last_place += int(alt_ok.sum())
            if alt_ok.any():
                self.last_place_by_name[name] = self.last_place_by_name.get(name, 0) + int(alt_ok.sum())
            ok |= alt_ok
        for i in np.nonzero(~ok)[0][:5]:
            self.failures.append("%s: input %s got %s want %s" % (
                name, " ".join("%08x" % int(w) for w in inputs[i]),
                " ".join("%08x" % int(w) for w in got[i]), " ".join("%08x" % int(w) for w in want[i])))
        if (~ok).sum() > 5:
            self.failures.append("%s: %d more mismatches" % (name, int((~ok).sum()) - 5))


def same_floats(a, b):
    """Equal bits, or both NaN (payloads may differ)."""
    nan_a = ((a & 0x7F800000) == 0x7F800000) & ((a & 0x007FFFFF) != 0)
    nan_b = ((b & 0x7F800000) == 0x7F800000) & ((b & 0x007FFFFF) != 0)
    return (a == b) | (nan_a & nan_b)


def neighbours(x):
    """The floats one place below and above x."""
    x = np.asarray(x, dtype=F)
    return np.nextafter(x, F(-np.inf)), np.nextafter(x, F(np.inf))


def as_floats(words):
    return np.ascontiguousarray(words, dtype=U32).view(F)


def lib(fn, *args):
    """A library function in double precision rounded to float: the reference for
    the platform's single-precision function."""
    return fn(*[np.asarray(a, dtype=np.float64) for a in args]).astype(F)


# --- angles -----------------------------------------------------------------

def lookup_sin(table, angles):
    a = words_of_ints(angles)
    q = a & 0x3FFF
    v = table[np.where(a & 0x4000, 16383 - q, q)]
    return np.where(a & 0x8000, -v, v)


def lookup_cos(table, angles):
    a = words_of_ints(angles)
    q = a & 0x3FFF
    v = table[np.where(a & 0x4000, q, 16383 - q)]
    return np.where(((a >> 14) ^ (a >> 15)) & 1, -v, v)


def trunc_int32(x):
    """Truncation toward zero that saturates and maps NaN to 0, as words."""
    x = np.asarray(x, dtype=np.float64)
    r = np.where(np.isnan(x), 0.0, np.trunc(np.clip(x, -2.0**31, 2.0**31 - 1)))
    return words_of_ints(r.astype(np.int64))


def inverse_sqrt(x):
    return np.where(x == 0, np.copysign(FLT_MAX, x), F(1) / np.sqrt(np.abs(x))).astype(F)


# --- matrices (arrays of shape (n, 16)) ----------------------------------------

def rotate_pair(m, ra, rb, s, c):
    m = m.copy()
    a = m[:, 4 * ra:4 * ra + 3].copy()
    b = m[:, 4 * rb:4 * rb + 3].copy()
    s = s[:, None]
    c = c[:, None]
    m[:, 4 * ra:4 * ra + 3] = b * s + a * c
    m[:, 4 * rb:4 * rb + 3] = b * c - a * s
    return m


def rotate(table, m, axis, angles):
    s = lookup_sin(table, angles)
    c = lookup_cos(table, angles)
    if axis == "x":
        return rotate_pair(m, 1, 2, s, c)
    if axis == "y":
        return rotate_pair(m, 0, 2, -s, c)
    return rotate_pair(m, 0, 1, s, c)


def multiply(dst, src):
    """dst = src * dst, with the + 0 after the first product."""
    r = np.empty_like(dst)
    for i in range(4):
        for j in range(4):
            r[:, 4 * i + j] = (((src[:, 4 * i] * dst[:, j] + F(0)) + src[:, 4 * i + 1] * dst[:, 4 + j])
                               + src[:, 4 * i + 2] * dst[:, 8 + j]) + src[:, 4 * i + 3] * dst[:, 12 + j]
    return r


def calc_point(m, p, w=F(1)):
    x, y, z = p[:, 0:1], p[:, 1:2], p[:, 2:3]
    return ((x * m[:, 0:3] + y * m[:, 4:7]) + z * m[:, 8:11]) + m[:, 12:15] * w


def translate(m, x, y, z):
    """Vectorised translation applied before m; x, y, z are (n,) arrays."""
    r = m.copy()
    x, y, z = x[:, None], y[:, None], z[:, None]
    r[:, 12:15] = ((x * m[:, 0:3] + y * m[:, 4:7]) + z * m[:, 8:11]) + m[:, 12:15]
    return r


def camera_view(table, cam, angles):
    """cam: (n, 4) floats x, y, z, distance; angles: (n, 3) ints."""
    n = cam.shape[0]
    m = np.tile(np.eye(4, dtype=F).reshape(16), (n, 1))
    m[:, 4:7] *= F(-1)
    m[:, 8:11] *= F(-1)
    zero = np.zeros(n, dtype=F)
    m = translate(m, zero, zero, -cam[:, 3])
    m = rotate(table, m, "z", angles[:, 2])
    m = rotate(table, m, "x", angles[:, 0])
    m = rotate(table, m, "y", angles[:, 1])
    return translate(m, -cam[:, 0], -cam[:, 1], -cam[:, 2])


def camera_eye(table, cam, angles):
    n = cam.shape[0]
    m = np.tile(np.eye(4, dtype=F).reshape(16), (n, 1))
    m = translate(m, cam[:, 0], cam[:, 1], cam[:, 2])
    m = rotate(table, m, "y", angles[:, 1])
    m = rotate(table, m, "x", angles[:, 0])
    m = rotate(table, m, "z", angles[:, 2])
    p = np.zeros((n, 3), dtype=F)
    p[:, 2] = -cam[:, 3]
    return calc_point(m, p)


def to_i16(v):
    return ((int(v) + 0x8000) & 0xFFFF) - 0x8000


def blend_angle(diff, start, rate):
    deg = F(0.005493164)
    value = (F(diff) * deg * rate + F(start) * deg) * F(182.04445)
    return to_i16(int(trunc_int32([value])[0].view(np.int32)))


def blend_step(row):
    """One camera blend step; row as the probe's blendstep words."""
    fl = as_floats(np.array(row, dtype=U32))
    ints = np.array(row, dtype=U32).view(np.int32)
    sx, sy, sz, sd = fl[0:4]
    sax, say, saz, sfov = (int(v) for v in ints[4:8])
    blending, step = int(row[8]), int(ints[9])
    cx, cy, cz, cd = fl[10:14]
    cax, cay, caz, cfov, frames, turn_percent = (int(v) for v in ints[14:20])
    follow, flags = fl[20], int(row[21])
    k = F(1) / F(frames + 1)
    turn = F(turn_percent) * F(0.01)
    if blending:
        rate = F(0) if step == 0 else F(step) * k
        angle_rate = turn if flags & 4 else rate
    else:
        rate, angle_rate = follow, turn
    out = [sx + (cx - sx) * rate, sy + (cy - sy) * rate, sz + (cz - sz) * rate, sd + (cd - sd) * rate]
    words = list(bits(np.array(out, dtype=F)))
    words.append(blend_angle(to_i16(cax - sax), to_i16(sax), angle_rate))
    words.append(blend_angle(to_i16(cay - say), to_i16(say), angle_rate))
    words.append(blend_angle(to_i16(caz) - to_i16(saz), to_i16(saz), angle_rate))
    words.append(blend_angle(to_i16(cfov) - to_i16(sfov), to_i16(sfov), rate if blending else turn))
    if blending:
        step += 1
        if step >= frames + 1:
            blending = 0
    words += [blending, step]
    return [int(w) & 0xFFFFFFFF for w in words]


def invert(m):
    a = np.zeros((4, 8))
    for i in range(4):
        for j in range(4):
            a[i, j] = float(m[4 * j + i])
        a[i, 4 + i] = 1.0
    for i in range(4):
        p = i
        for r in range(i + 1, 4):
            if abs(a[r, i]) > abs(a[p, i]):
                p = r
        pivot = a[p, i]
        if not np.isfinite(pivot) or abs(pivot) < 2.2250738585072014e-308:
            return 0, m
        a[[i, p]] = a[[p, i]]
        a[i] = a[i] / pivot
        for r in range(4):
            if r != i:
                a[r] = a[r] - a[r, i] * a[i]
    result = a[:, 4:]
    if not np.isfinite(result).all() or (np.abs(result) > 3.4028234663852886e38).any():
        return 0, m
    return 1, result.T.reshape(16).astype(F)


def mirror(table, m, plane):
    px, py, pz, nx, ny, nz = plane
    b = inverse_sqrt(np.array([(nx * nx + ny * ny) + nz * nz], dtype=F))[0]
    c = ((F(0) - (b * nx) * px) - (b * ny) * py) - (b * nz) * pz

    def positive_zero(v):
        return np.array([v], dtype=F).view(U32)[0] == 0

    if positive_zero(c) or (positive_zero((ny + F(0)) + nz) and positive_zero(F(0) - c * (b * ny))):
        return 0, m

    def units(radians):
        return int(trunc_int32([(F(radians) * F(32768)) / F(3.141592)])[0].view(np.int32))

    e = units(np.arctan2(np.float64(nz), np.float64(ny)))
    h = units(np.arctan2(np.float64(nx), np.float64(np.sqrt(np.abs(ny + nz)))))
    sc = lambda a: (lookup_sin(table, [a])[0], lookup_cos(table, [a])[0])
    s1, c1 = sc(e)
    s2, c2 = sc(-h)
    s3, c3 = sc(h)
    s4, c4 = sc(-e)
    r = np.zeros(16, dtype=F)
    r[0] = s2 * s3 + c2 * c3
    r[1] = -(c1 * c2) * s3 + (c1 * s2) * c3
    r[2] = -(s1 * c2) * s3 + (s1 * s2) * c3
    k = s2 * c3 - c2 * s3
    r[4] = k * c4
    r[8] = -(k * s4)
    p = -(c1 * c2) * c3 - (c1 * s2) * s3
    r[5] = -s1 * s4 + p * c4
    r[9] = -s1 * c4 - p * s4
    q = -(s1 * c2) * c3 - (s1 * s2) * s3
    r[6] = c1 * s4 + q * c4
    r[10] = c1 * c4 - q * s4
    r[12] = F(0) - (c + c) * nx
    r[13] = F(0) - (c + c) * ny
    r[14] = F(0) - (c + c) * nz
    r[15] = F(1)
    return 1, multiply(m[None, :], r[None, :])[0]


def factorial32(k):
    product = 1
    for i in range(2, k + 1):
        product = (product * i) & 0xFFFFFFFF
    return product


def bezier(points, n, t):
    """The point, and how far a last-place difference of each power can move it."""
    f = factorial32(n - 1)
    out = np.zeros(3, dtype=F)
    slack = np.zeros(3)
    for k in range(n):
        ab = (factorial32(k) * factorial32(n - 1 - k)) & 0xFFFFFFFF
        weight = lib(np.power, F(1) - t, F(n - 1 - k)) * (lib(np.power, t, F(k)) * (F(f) / F(ab)))
        out = weight * points[k] + out
        slack += np.abs(np.float64(weight) * points[k].astype(np.float64)) * 2.0**-22
    return out, slack + np.abs(out.astype(np.float64)) * 2.0**-22


def main():
    probe = Probe(sys.argv[1])
    tally = Tally()
    n = 4000
    nm = 1500

    with np.errstate(all="ignore"):
        h_table = probe.add("table", [[]])
        angles = np.concatenate([np.arange(-2, 65538), random_angles(n)])
        h_sin = probe.add("sin", words_of_ints(angles)[:, None])
        h_cos = probe.add("cos", words_of_ints(angles)[:, None])
        xs = np.concatenate([random_floats(n, 1.0), random_floats(n // 4, 2.0),
                             np.array([0.5, 1, -1, 0, -0.0, np.nan, 1.0000001], dtype=F)])
        scalars = random_floats(n)
        h_asin = probe.add("asin", words_of_floats(xs)[:, None])
        h_fract = probe.add("fract", words_of_floats(scalars)[:, None])
        h_isqrt = probe.add("isqrt", words_of_floats(scalars)[:, None])
        h_ssqrt = probe.add("ssqrt", words_of_floats(scalars)[:, None])

        va, vb = random_floats((n, 3)), random_floats((n, 3))
        vab = words_of_floats(np.hstack([va, vb]))
        h_dot = probe.add("dot", vab)
        h_cross = probe.add("cross", vab)
        h_length = probe.add("length", words_of_floats(va))
        h_norm = probe.add("normalize", words_of_floats(va))
        tri = random_floats((n, 9))
        h_tri = probe.add("tri", words_of_floats(tri))
        lerp = random_floats((n, 7))
        h_lerp = probe.add("lerp", words_of_floats(lerp))
        catmull = np.hstack([random_floats((n, 12)), RNG.uniform(-0.5, 1.5, (n, 1)).astype(F)])
        h_catmull = probe.add("catmull", words_of_floats(catmull))
        bez_rows = []
        for _ in range(600):
            count = int(RNG.integers(1, 16))
            pts = random_floats((count, 3), odd=0.0)
            t = F(RNG.uniform(0, 1))
            bez_rows.append([count] + list(words_of_floats(pts.reshape(-1))) + [int(words_of_floats([t])[0])])
        h_bez = probe.add("bezier", bez_rows)
        seeds = np.concatenate([[1, 0, 0xFFFFFFFF], RNG.integers(0, 2**32, 500)])
        h_rand = probe.add("rand", [[int(s), 10] for s in seeds])

        mats = random_floats((nm, 16), 10.0, odd=0.01)
        vecs = random_floats((nm, 3), 100.0, odd=0.01)
        ang3 = random_angles(nm * 3).reshape(nm, 3)
        h_translate = probe.add("translate", np.hstack([words_of_floats(mats), words_of_floats(vecs)]))
        h_scale = probe.add("scale", np.hstack([words_of_floats(mats), words_of_floats(vecs)]))
        h_transpose = probe.add("transpose", words_of_floats(mats))
        h_unit3 = probe.add("unit3", words_of_floats(mats))
        h_rot = {op: probe.add(op, np.hstack([words_of_floats(mats), words_of_ints(ang3[:, :1])]))
                 for op in ("rotx", "roty", "rotz")}
        h_rot3 = {op: probe.add(op, np.hstack([words_of_floats(mats), words_of_ints(ang3)]))
                  for op in ("rotxyz", "rotzyx", "rotzxy")}
        h_rotaxis = probe.add("rotaxis", np.hstack([words_of_floats(mats), words_of_floats(vecs),
                                                    words_of_ints(ang3[:, :1])]))
        mats2 = random_floats((nm, 16), 10.0, odd=0.01)
        h_mul = probe.add("mul", np.hstack([words_of_floats(mats), words_of_floats(mats2)]))
        h_calc = probe.add("calc", np.hstack([words_of_floats(mats), words_of_floats(vecs)]))
        h_tvec = probe.add("tvec", np.hstack([words_of_floats(mats), words_of_floats(vecs)]))

        inv = random_floats((nm, 16), 10.0, odd=0.005)
        inv[::7, 4:8] = 0                      # a zero row
        inv[3::11, 8:12] = inv[3::11, 0:4]     # two equal rows
        inv[5::13] = np.diag(RNG.choice([1e-39, 1e30, 1e-30, 3e38, 1e-20], 4)).reshape(-1).astype(F)
        h_inv = probe.add("invert", words_of_floats(inv))

        planes = random_floats((nm, 6), 10.0, odd=0.0)
        axis = RNG.integers(0, 4, nm)
        for k in range(3):
            on_axis = axis == k
            planes[on_axis, 3:6] = 0
            planes[on_axis, 3 + k] = RNG.choice([1.0, -1.0, 2.5], int(on_axis.sum()))
        planes[::17, 0:3] = 0
        h_mirror = probe.add("mirror", np.hstack([words_of_floats(mats), words_of_floats(planes)]))

        fov_angles = np.concatenate([[0x2000, 0x4000, 1, 2, -0x2000, 0x8000, 0], RNG.integers(-0x10000, 0x10000, 500)])
        h_fov = probe.add("fov", words_of_ints(fov_angles)[:, None])
        wide = RNG.integers(0, 2, nm)
        dists = RNG.uniform(100, 1000, nm).astype(F)
        h_project = probe.add("project", np.hstack([words_of_ints(wide)[:, None], words_of_floats(dists)[:, None],
                                                    words_of_floats(mats), words_of_floats(vecs)]))

        cams = random_floats((nm, 4), 100.0, odd=0.01)
        cam_angles = random_angles(nm * 3).reshape(nm, 3)
        cam_rows = np.hstack([words_of_floats(cams[:, 0:3]), words_of_ints(cam_angles), words_of_floats(cams[:, 3:4])])
        h_view = probe.add("view", cam_rows)
        h_eye = probe.add("eye", cam_rows)
        blend_rows = []
        for _ in range(nm):
            state = random_floats(4, 100.0, odd=0.0)
            target = random_floats(4, 100.0, odd=0.0)
            frames = int(RNG.integers(-3, 20))
            blending = int(RNG.integers(0, 2))
            row = list(words_of_floats(state)) + list(words_of_ints(random_angles(3))) + \
                list(words_of_ints([RNG.integers(0, 0x8000), blending, RNG.integers(0, max(frames + 2, 1))])) + \
                list(words_of_floats(target)) + list(words_of_ints(random_angles(3))) + \
                list(words_of_ints([RNG.integers(0, 0x8000), frames, RNG.integers(-128, 128)])) + \
                list(words_of_floats([F(RNG.uniform(0, 1))])) + [int(RNG.choice([0, 2, 4, 6]))]
            blend_rows.append(row)
        h_blend = probe.add("blendstep", blend_rows)

        probe.run()

        # Sine table: the platform's sinf of the float product, up to the last place.
        table = as_floats(probe.results(h_table)[0])
        i = np.arange(16384)
        product = i.astype(F) * K_ANGLE
        want = lib(np.sin, product)
        tally.compare("sine table", bits(table)[:, None], bits(want)[:, None], i[:, None],
                      [bits(x)[:, None] for x in neighbours(want)])
        if table[16383] != F(1) or table[8192] != F(0.70710677):
            tally.failures.append("sine table: entries 8192/16383 are %r/%r" % (table[8192], table[16383]))

        # Lookups are exact against the table the probe uses.
        tally.compare("angle_sin", probe.results(h_sin), bits(lookup_sin(table, angles)), angles[:, None])
        tally.compare("angle_cos", probe.results(h_cos), bits(lookup_cos(table, angles)), angles[:, None])

        asin = lib(np.arcsin, xs)
        scale = F(10430.380859375)
        tally.compare("angle_asin", probe.results(h_asin), trunc_int32(asin * scale), xs[:, None],
                      [trunc_int32(x * scale) for x in neighbours(asin)])
        tally.compare("float_fract", probe.results(h_fract), bits(scalars - np.floor(scalars)), scalars[:, None])
        tally.compare("inverse_sqrt", probe.results(h_isqrt), bits(inverse_sqrt(scalars)), scalars[:, None])
        tally.compare("safe_sqrt", probe.results(h_ssqrt), bits(np.sqrt(np.abs(scalars))), scalars[:, None])

        ax, ay, az = va[:, 0], va[:, 1], va[:, 2]
        bx, by, bz = vb[:, 0], vb[:, 1], vb[:, 2]
        tally.compare("vector_dot", probe.results(h_dot), bits((ax * bx + ay * by) + az * bz), vab)
        cx, cy, cz = ay * bz - az * by, az * bx - bz * ax, ax * by - ay * bx
        clen = np.sqrt(np.abs((cx * cx + cy * cy) + cz * cz))
        tally.compare("vector_cross", probe.results(h_cross), bits(np.stack([cx, cy, cz, clen], 1)), vab)
        sq = (ax * ax + ay * ay) + az * az
        length = np.sqrt(np.abs(sq))
        tally.compare("vector_length", probe.results(h_length), bits(np.stack([length, sq], 1)), va)
        pos = length > 0
        normed = np.stack([length] + [np.where(pos, c / length, c) for c in (ax, ay, az)], 1)
        tally.compare("vector_normalize", probe.results(h_norm), bits(normed), va)

        x0, y0, z0, x1, y1, z1, x2, y2, z2 = tri.T
        normal = np.stack([(y1 - y0) * (z2 - z1) - (z1 - z0) * (y2 - y1),
                           (z1 - z0) * (x2 - x1) - (z2 - z1) * (x1 - x0),
                           (y2 - y1) * (x1 - x0) - (y1 - y0) * (x2 - x1)], 1)
        tally.compare("triangle_normal", probe.results(h_tri), bits(normal), tri)
        t = lerp[:, 6:7]
        tally.compare("lerp_point", probe.results(h_lerp), bits((lerp[:, 3:6] - lerp[:, 0:3]) * t + lerp[:, 0:3]), lerp)
        t = catmull[:, 12:13]
        s = t * t
        c = s * t
        w0, w1 = (s * F(2) - c) - t, (c * F(3) - s * F(5)) + F(2)
        w2, w3 = (s * F(4) - c * F(3)) + t, c - s
        p = catmull
        cm = (((w0 * p[:, 0:3] + w1 * p[:, 3:6]) + w2 * p[:, 6:9]) + w3 * p[:, 9:12]) * F(0.5)
        tally.compare("catmull_rom_point", probe.results(h_catmull), bits(cm), catmull)

        want = []
        near = []
        got = probe.results(h_bez)
        for row, result in zip(bez_rows, got):
            count = row[0]
            pts = as_floats(np.array(row[1:1 + 3 * count], dtype=U32)).reshape(count, 3)
            point, slack = bezier(pts, count, as_floats(np.array(row[-1:], dtype=U32))[0])
            want.append(point)
            # Within reach of the powers' last places: accept the probe's own value.
            close = np.abs(as_floats(result).astype(np.float64) - point.astype(np.float64)) <= slack
            near.append(np.where(close, as_floats(result), point))
        tally.compare("bezier_point", got, bits(np.array(want, dtype=F)), [r[:1] + r[-1:] for r in bez_rows],
                      [bits(np.array(near, dtype=F))])

        seq = []
        for s0 in seeds:
            state = int(s0)
            row = []
            for _ in range(10):
                state = (state * 1103515245 + 12345) & 0xFFFFFFFF
                row.append(state & 0x7FFFFFFF)
            seq.append(row)
        tally.compare("console_rand", probe.results(h_rand), np.array(seq, dtype=U32), seeds[:, None])
        if [int(v) for v in seq[0][:3]] != [1103527590, 377401575, 662824084]:
            tally.failures.append("console_rand: the sequence from seed 1 is " + str(seq[0][:3]))

        m = mats
        vx, vy, vz = vecs[:, 0:1], vecs[:, 1:2], vecs[:, 2:3]
        tr = m.copy()
        tr[:, 12:15] = ((vx * m[:, 0:3] + vy * m[:, 4:7]) + vz * m[:, 8:11]) + m[:, 12:15]
        tally.compare("matrix_translate", probe.results(h_translate), bits(tr), m)
        sc = m.copy()
        sc[:, 0:3] *= vx
        sc[:, 4:7] *= vy
        sc[:, 8:11] *= vz
        tally.compare("matrix_scale", probe.results(h_scale), bits(sc), m)
        tally.compare("matrix_transpose", probe.results(h_transpose),
                      bits(m.reshape(-1, 4, 4).transpose(0, 2, 1).reshape(-1, 16)), m)
        u3 = m.copy()
        u3[:, 0:12] = np.eye(4, dtype=F)[0:3].reshape(-1)
        tally.compare("matrix_unit3", probe.results(h_unit3), bits(u3), m)
        for op, axis_name in (("rotx", "x"), ("roty", "y"), ("rotz", "z")):
            tally.compare("matrix_rotate_" + axis_name, probe.results(h_rot[op]),
                          bits(rotate(table, m, axis_name, ang3[:, 0])), m)
        orders = {"rotxyz": (("x", 0), ("y", 1), ("z", 2)), "rotzyx": (("z", 2), ("y", 1), ("x", 0)),
                  "rotzxy": (("z", 2), ("x", 0), ("y", 1))}
        for op, steps in orders.items():
            r = m
            for axis_name, k in steps:
                r = rotate(table, r, axis_name, ang3[:, k])
            tally.compare("matrix_" + op, probe.results(h_rot3[op]), bits(r), m)

        half = (words_of_ints(ang3[:, 0]) & 0xFFFF) >> 1
        s = lookup_sin(table, half)
        w = lookup_cos(table, half)
        g = inverse_sqrt((vx[:, 0] * vx[:, 0] + vy[:, 0] * vy[:, 0]) + vz[:, 0] * vz[:, 0])
        qx, qy, qz = (g * s) * vx[:, 0], (g * s) * vy[:, 0], (g * s) * vz[:, 0]
        E = ((qx * qx + w * w) - qy * qy) - qz * qz
        D = (qz * w + qy * qx) * F(2)
        Fc = (qz * qx - qy * w) * F(2)
        G = w * w - qx * qx
        H = (G + qy * qy) - qz * qz
        I = (qy * qx - qz * w) * F(2)
        J = (qx * w + qz * qy) * F(2)
        R = (qy * w + qz * qx) * F(2)
        Kc = (qz * qy - qx * w) * F(2)
        L = (G - qy * qy) + qz * qz
        ra = m.copy()
        r0, r1, r2 = m[:, 0:3], m[:, 4:7], m[:, 8:11]
        col = lambda a: a[:, None]
        ra[:, 0:3] = (col(E) * r0 + col(D) * r1) + col(Fc) * r2
        ra[:, 4:7] = (col(I) * r0 + col(H) * r1) + col(J) * r2
        ra[:, 8:11] = (col(R) * r0 + col(Kc) * r1) + col(L) * r2
        tally.compare("matrix_rotate_axis", probe.results(h_rotaxis), bits(ra), m)

        tally.compare("matrix_multiply", probe.results(h_mul), bits(multiply(m, mats2)), m)
        tally.compare("njCalcPoint", probe.results(h_calc), bits(calc_point(m, vecs)), m)
        tally.compare("transform_vector", probe.results(h_tvec), bits(calc_point(m, vecs, F(0))), m)

        want = []
        for row in inv:
            ok, r = invert(row)
            want.append(np.concatenate([[ok], bits(r)]).astype(U32))
        got = probe.results(h_inv)
        tally.compare("matrix_invert", got, np.array(want), inv)
        refused = int((got[:, 0] == 0).sum())

        want = []
        for mat, plane in zip(mats, planes):
            ok, r = mirror(table, mat, plane)
            want.append(np.concatenate([[ok], bits(r)]).astype(U32))
        got = probe.results(h_mirror)
        tally.compare("njMirror", got, np.array(want), planes)
        mirrored = int((got[:, 0] == 1).sum())

        got = probe.results(h_fov)
        tan = lib(np.tan, np.fix(fov_angles / 2).astype(F) * K_ANGLE)
        options = [tan] + list(neighbours(tan))
        tally.compare("set_field_of_view", got,
                      np.stack([bits(tan), bits((F(640) * F(0.5)) / tan)], 1), fov_angles[:, None],
                      [np.stack([bits(x), bits((F(640) * F(0.5)) / x)], 1) for x in options[1:]])

        proj = np.zeros((nm, 16), dtype=F)
        proj[:, 0] = F(1.174) * np.where(wide != 0, F(0.75), F(1))
        proj[:, 5] = F(1)
        proj[:, 10] = F(1)
        proj[:, 15] = dists
        P = multiply(proj, m)
        x, y, z = vx[:, 0], vy[:, 0], vz[:, 0]
        depth = ((x * P[:, 2] + y * P[:, 6]) + z * P[:, 10]) + P[:, 14]
        f = dists / depth
        sx = f * (((x * P[:, 0] + y * P[:, 4]) + z * P[:, 8]) + P[:, 12]) + F(2048)
        sy = f * (((x * P[:, 1] + y * P[:, 5]) + z * P[:, 9]) + P[:, 13]) + F(2048)
        tally.compare("project_screen_point", probe.results(h_project),
                      np.hstack([bits(proj), bits(sx)[:, None], bits(sy)[:, None]]), m)

        tally.compare("scene_camera_view_matrix", probe.results(h_view), bits(camera_view(table, cams, cam_angles)),
                      cam_rows)
        tally.compare("scene_camera_eye", probe.results(h_eye), bits(camera_eye(table, cams, cam_angles)), cam_rows)
        tally.compare("step_camera_blend", probe.results(h_blend), np.array([blend_step(r) for r in blend_rows],
                                                                            dtype=np.uint64).astype(U32),
                      blend_rows)

    print("%d cases, %d mismatches, %d within the last place of a library function "
          "(%d inversions refused, %d mirrors applied)"
          % (tally.cases, len(tally.failures), tally.last_place, refused, mirrored))
    for name, count in sorted(tally.last_place_by_name.items()):
        print("  last place: %s %d" % (name, count))
    for line in tally.failures:
        print(line)
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
