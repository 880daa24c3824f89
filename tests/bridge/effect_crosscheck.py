"""Recomputes the item blink (the console game's generator and the blink
rule) and the afterimage angles of rotation matrices (numpy) and compares
them with what the effect probe prints."""
import math
import subprocess
import sys

import numpy as np

PROBE = sys.argv[1]
F = np.float32
UNITS = float(F(10430.381))


def blink_expected(seed, passes):
    state, count, limit, angle, glint = 0, 0, 0, 0, 0
    out = []
    for _ in range(passes):
        if state == 1:
            count += 1
            if count > limit:
                glint, angle, count, state = 1, 0, 0, 2
        elif state == 2:
            angle = (angle + 0x2000) & 0xFFFFFFFF
            count = (count + 1) & 7
            if count == 0:
                glint, state = 0, 3
        else:
            glint, state, count = 0, 1, 0
            seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
            r = seed & 0x7FFFFFFF
            limit = 60 - math.trunc(r * -(2.0 ** -31) * 30.0)
        out.append((glint, angle, state))
    return out


def check_blink():
    for seed in (1, 0x1234, 0xDEADBEEF):
        passes = 400
        got = subprocess.run([PROBE, "blink", str(seed), str(passes)], check=True, capture_output=True,
                             text=True).stdout.split("\n")
        got = [tuple(int(v) for v in line.split()) for line in got if line]
        want = blink_expected(seed, passes)
        assert got == want, f"seed {seed}: first difference at pass " \
            f"{next(i for i, (a, b) in enumerate(zip(got, want)) if a != b)}"
        # The first glint comes 61 to 90 passes after state 0, lasts 8 passes.
        first = next(i for i, p in enumerate(got) if p[0])
        assert 61 <= first <= 90, (seed, first)
        assert all(p[0] for p in got[first:first + 8]) and not got[first + 8][0]
        assert [p[1] for p in got[first:first + 8]] == [0x2000 * k for k in range(8)]


def saturate(v):
    if math.isnan(v):
        return 0
    return max(-2 ** 31, min(2 ** 31 - 1, math.trunc(v)))


def angles(m):
    m = m.astype(np.float64)
    x = saturate(math.atan2(m[1, 2], m[2, 2]) * UNITS)
    s = -m[0, 2]
    y = saturate(math.asin(s) * UNITS) if -1.0 <= s <= 1.0 else 0
    z = saturate(math.atan2(m[0, 1], m[0, 0]) * UNITS)
    return x, y, z


def rotation(ax, ay, az):
    cx, sx, cy, sy, cz, sz = math.cos(ax), math.sin(ax), math.cos(ay), math.sin(ay), math.cos(az), math.sin(az)
    rx = np.array([[1, 0, 0], [0, cx, sx], [0, -sx, cx]])
    ry = np.array([[cy, 0, -sy], [0, 1, 0], [sy, 0, cy]])
    rz = np.array([[cz, sz, 0], [-sz, cz, 0], [0, 0, 1]])
    return rz @ ry @ rx


def check_angles():
    rng = np.random.default_rng(27)
    mats = []
    for _ in range(200):
        m = np.eye(4)
        m[:3, :3] = rotation(*rng.uniform(-3.1, 3.1, 3))
        m[3, :3] = rng.uniform(-50, 50, 3)
        mats.append(m.astype(F))
    sheared = np.eye(4, dtype=F)
    sheared[0, 2] = F(1.5)   # |m[0][2]| > 1: the asin has no answer
    mats.append(sheared)
    sheared = sheared.copy()
    sheared[0, 2] = F(-3.0)
    mats.append(sheared)
    text = "".join(" ".join(f"{w:08x}" for w in m.reshape(16).view(np.uint32)) + "\n" for m in mats)
    got = subprocess.run([PROBE, "angles"], input=text, check=True, capture_output=True, text=True).stdout.split("\n")
    got = [tuple(int(v) for v in line.split()) for line in got if line]
    assert len(got) == len(mats)
    for m, g in zip(mats, got):
        want = angles(m)
        assert all(abs(a - b) <= 1 for a, b in zip(g, want)), (m, g, want)
    assert got[-1][1] == 0 and got[-2][1] == 0


check_blink()
check_angles()
print("effect cross-check ok")
