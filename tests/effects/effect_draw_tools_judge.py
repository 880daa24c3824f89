#!/usr/bin/python3
"""Judges the screen ray test and the facing brightness of the effect draw
tools over the cases a test wrote out, in numpy float32.

Written from the rules: the camera applied to the point (translation
included) and to the ray (as a direction), y and z negated; no hit unless
the ray runs into the screen (z below 0); past a grazing bound of 0.025 on
the unit ray's z the hit is where it crosses z 0, else only a point already
on the plane counts; the hit must lie strictly inside the half extents and
becomes screen coordinates and a distance. The brightness: (0, 0, -1) turned
by the work's x and y angles, the absolute dot product c with the view
direction, base + int(128 cos(c x 360 degrees)) from the console's table.
"""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32


def f32(bits):
    return np.array([bits], dtype=np.uint32).view(F)[0]


def bits(v):
    return int(np.array([v], dtype=F).view(np.uint32)[0])


def point_through(m, v):
    x, y, z = v
    return [F(F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k])) + m[12 + k]) for k in range(3)]


def direction_through(m, v):
    x, y, z = v
    return [F(F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k])) + F(m[12 + k] * F(0))) for k in range(3)]


def ray_hit(m, point, ray, half_w=F(40), half_h=F(30)):
    p = point_through(m, point)
    d = direction_through(m, ray)
    p[1], p[2] = -p[1], -p[2]
    d[1], d[2] = -d[1], -d[2]
    if not d[2] < 0:
        return None
    length = F(np.sqrt(F(F(F(d[0] * d[0]) + F(d[1] * d[1])) + F(d[2] * d[2]))))
    if length > 0:
        d = [F(c / length) for c in d]
    if abs(d[2]) > F(0.025):
        t = F(-p[2] / d[2])
        hit = [F(p[k] + F(d[k] * t)) for k in range(3)]
    elif p[2] == 0:
        hit = list(p)
    else:
        return None
    if not (-half_w < hit[0] < half_w and -half_h < hit[1] < half_h):
        return None
    dx, dy, dz = (F(hit[k] - p[k]) for k in range(3))
    distance = F(np.sqrt(F(F(F(dx * dx) + F(dy * dy)) + F(dz * dz))))
    return [F(F(F(hit[0] / half_w) * F(320)) + F(320)), F(F(F(hit[1] / half_h) * F(240)) + F(240)), distance]


def brightness(ax, ay, toward, base=100):
    m = np.array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], dtype=F)
    m = console_math.rotate_pair(m, 1, 2, ax, False)
    m = console_math.rotate_pair(m, 0, 2, ay, True)
    m = console_math.rotate_pair(m, 0, 1, 0, False)
    d = direction_through(m, (F(0), F(0), F(-1)))
    c = F(abs(F(F(F(d[0] * toward[0]) + F(d[1] * toward[1])) + F(d[2] * toward[2]))))
    units = int(F(F(c * F(360)) * F(182.04445)))
    return base + int(F(F(128) * console_math.cos16(units)))


def main():
    failures = []
    cases = 0
    for line in pathlib.Path(sys.argv[1]).read_text().splitlines():
        v = [int(w) for w in line.split()]
        m = np.array([f32(b) for b in v[:16]], dtype=F)
        point = [f32(b) for b in v[16:19]]
        ray = [f32(b) for b in v[19:22]]
        found, hx, hy, hz = v[22], v[23], v[24], v[25]
        ax, ay = v[26], v[27]
        toward = [f32(b) for b in v[28:31]]
        bright = v[31]
        cases += 1
        want = ray_hit(m, point, ray)
        if (want is None) != (found == 0):
            failures.append(f"case {cases}: hit {found} but the judge says {want}")
        elif want is not None and [bits(c) for c in want] != [hx, hy, hz]:
            failures.append(f"case {cases}: hit {[hx, hy, hz]} != {[bits(c) for c in want]}")
        if brightness(ax, ay, toward) != bright:
            failures.append(f"case {cases}: brightness {bright} != {brightness(ax, ay, toward)}")
    for f in failures[:10]:
        print(f)
    print(f"cases {cases}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
