#!/usr/bin/env python3
"""The rim colours of the search light's cone, worked out with numpy in
float32 from the light's own rules, as a judge of the effect routine.

Arguments: the lamp's 16 matrix floats (row-major, row 3 the translation),
the camera's angles ax, ay, az, the light's ct0, its cone angle ax, its
flicker value f (sx after the frame) and its spotted word ct2. Prints the
16 rim colours as 0xAARRGGBB words, one a line.

Conventions: a vector is a row, transformed as v . M; rotating a matrix
about x mixes rows 1 and 2 (row1 = c*row1 + s*row2, row2 = c*row2 - s*row1),
about y rows 0 and 2 with the sine negated, about z rows 0 and 1. Sines come
from the quarter-wave table of 16384 entries sin(i * unit), one unit being
the float nearest 2*pi/65536.
"""
import sys

import numpy as np

f32 = np.float32
UNIT = f32(9.58738019e-5)
TABLE = np.sin(np.arange(16384, dtype=np.float32) * UNIT).astype(np.float32)


def sin16(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = TABLE[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v


def cos16(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = TABLE[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def rotate(m, a, i, j, negate):
    s, c = sin16(a), cos16(a)
    if negate:
        s = -s
    ri, rj = m[i, :3].copy(), m[j, :3].copy()
    m[i, :3] = c * ri + s * rj
    m[j, :3] = c * rj - s * ri


def view_matrix(ax, ay, az):
    v = np.eye(4, dtype=np.float32)
    v[1, :3] *= f32(-1)
    v[2, :3] *= f32(-1)
    rotate(v, az, 0, 1, False)
    rotate(v, ax, 1, 2, False)
    rotate(v, ay, 0, 2, True)
    return v


def main():
    args = sys.argv[1:]
    lamp = np.array([f32(x) for x in args[:16]], dtype=np.float32).reshape(4, 4)
    cam_ax, cam_ay, cam_az, ct0, cone, = (int(x) for x in args[16:21])
    f = f32(args[21])
    spotted = int(args[22]) != 0
    view = view_matrix(cam_ax, cam_ay, cam_az)
    t = f32(np.tan(f32(cone) * f32(6.2831855) / f32(65536)))
    if spotted:
        rgb = ((ct0 * 2) & 0xFF) << 16
    else:
        gr = int(f32(ct0) * f32(0.4)) & 0xFF
        rgb = (gr << 16) | (gr << 8) | (ct0 & 0xFF)
    for i in range(16):
        a = int(f32((i * 360) // 16) * f32(182.04445))
        d = np.array([cos16(a) * f32(100) * t, sin16(a) * f32(100) * t, f32(0)], dtype=np.float32)
        d = d / np.sqrt(np.dot(d, d))
        seen = (d @ lamp[:3, :3]) @ view[:3, :3]
        g = seen[2]
        if g > 0:
            b = min(f32(0.5), max(f32(0), g - f32(0.3)))
        else:
            b = min(f32(1), max(f32(0), (-g - f32(0.3)) * f32(1.6)))
        alpha = int((f * f32(15) + f32(30)) * b)
        print("0x%08x" % ((alpha << 24) | rgb))


if __name__ == "__main__":
    main()
