"""The console graphics library's matrix operations in numpy float32, for the
World's cross-checks: row vectors, translation in row 3, every operation
multiplied in on the left, angles in 65536 units per turn read from a
quarter-wave sine table."""
import numpy as np

F = np.float32
U32 = np.uint32
UNIT = F(9.58738019e-5)
SINE = np.sin(np.arange(16384, dtype=F) * UNIT).astype(F)


def fbits(x):
    return int(np.array([x], dtype=F).view(U32)[0])


def ffrom(w):
    return np.array([w], dtype=U32).view(F)[0]


def angle_sin(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v


def angle_cos(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def unit():
    return [F(1) if i % 5 == 0 else F(0) for i in range(16)]


def translate(m, x, y, z):
    x, y, z = F(x), F(y), F(z)
    for k in range(3):
        m[12 + k] = ((x * m[k] + y * m[4 + k]) + z * m[8 + k]) + m[12 + k]


def scale(m, sx, sy, sz):
    for k in range(3):
        m[k] = m[k] * F(sx)
        m[4 + k] = m[4 + k] * F(sy)
        m[8 + k] = m[8 + k] * F(sz)


def _rotate(m, ra, rb, angle, negate):
    s, c = angle_sin(angle), angle_cos(angle)
    if negate:
        s = -s
    for k in range(3):
        a, b = m[4 * ra + k], m[4 * rb + k]
        m[4 * ra + k] = b * s + a * c
        m[4 * rb + k] = b * c - a * s


def rotate_x(m, a):
    _rotate(m, 1, 2, a, False)


def rotate_y(m, a):
    _rotate(m, 0, 2, a, True)


def rotate_z(m, a):
    _rotate(m, 0, 1, a, False)


def rotate_zxy(m, ax, ay, az):
    rotate_z(m, az)
    rotate_x(m, ax)
    rotate_y(m, ay)


def rotate_zyx(m, ax, ay, az):
    rotate_z(m, az)
    rotate_y(m, ay)
    rotate_x(m, ax)


def point(m, p):
    x, y, z = F(p[0]), F(p[1]), F(p[2])
    return [((x * m[k] + y * m[4 + k]) + z * m[8 + k]) + m[12 + k] for k in range(3)]


def close(got, want, tolerance=1e-4):
    """Every pair agrees to the tolerance (relative above 1); two NaNs agree."""
    def agree(g, w):
        g, w = float(g), float(w)
        if np.isnan(g) or np.isnan(w):
            return np.isnan(g) and np.isnan(w)
        return abs(g - w) <= tolerance * max(1.0, abs(w))
    return all(agree(g, w) for g, w in zip(got, want))
