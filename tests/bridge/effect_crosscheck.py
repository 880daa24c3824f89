"""Recomputes the item blink (the console game's generator and the blink
rule), the afterimage angles of rotation matrices and the ground mark's size
from its joints (numpy) and compares them with what the effect probe
prints."""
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


UNIT = float(F(2.0 * math.pi / 65536.0))


def table_entry(i):
    return float(F(math.sin(float(F(i * UNIT)))))


def table_sin(a):
    """The console's sine: a quarter-wave table read backwards from entry
    16383 in the second and fourth quarters."""
    a &= 0xFFFF
    q = a & 0x3FFF
    v = table_entry(16383 - q if a & 0x4000 else q)
    return -v if a & 0x8000 else v


def table_cos(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = table_entry(q if a & 0x4000 else 16383 - q)
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def mark_expected(ay, base_w, base_d, x, z, joints):
    """The joints' spread across the mark's own facing: each joint's offset
    from the mark, turned back by the mark's angle, 0.8 of the spread
    clamped to between the base and twice it (at most 15 joints count)."""
    s, c = table_sin(-ay), table_cos(-ay)
    turn = np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    if not joints:
        return base_w, base_d
    offsets = np.array([[jx - x, 0.0, jz - z] for jx, jz in joints[:15]])
    turned = offsets @ turn
    span = lambda v: max(-100.0, v.max()) - min(100.0, v.min())
    size = lambda base, s: min(2.0 * base, max(base, s * 0.8))
    return size(base_w, span(turned[:, 0])), size(base_d, span(turned[:, 2]))


def check_mark():
    rng = np.random.default_rng(5)
    cases = [(0, 10.0, 6.0, 0.0, 0.0, [(-10.0, 0.0), (10.0, 0.0)]),   # 20 across: 16
             (0, 10.0, 6.0, 0.0, 0.0, [(-20.0, 0.0), (20.0, 0.0)]),   # 40 across: 20
             (0, 10.0, 6.0, 0.0, 0.0, [])]
    for _ in range(60):
        n = int(rng.integers(1, 18))
        joints = [tuple(float(F(v)) for v in rng.uniform(-15, 15, 2)) for _ in range(n)]
        cases.append((int(rng.integers(-40000, 40000)), float(F(rng.uniform(2, 12))), float(F(rng.uniform(2, 12))),
                      float(F(rng.uniform(-3, 3))), float(F(rng.uniform(-3, 3))), joints))
    text = "".join(f"{ay} {bw!r} {bd!r} {x!r} {z!r} {len(j)} " + " ".join(f"{a!r} {b!r}" for a, b in j) + "\n"
                   for ay, bw, bd, x, z, j in cases)
    got = subprocess.run([PROBE, "mark"], input=text, check=True, capture_output=True, text=True).stdout.split("\n")
    got = [tuple(float(v) for v in line.split()) for line in got if line]
    assert len(got) == len(cases)
    assert got[0] == (16.0, 6.0) and got[1] == (20.0, 6.0) and got[2] == (10.0, 6.0), got[:3]
    for case, g in zip(cases, got):
        want = mark_expected(*case)
        assert all(abs(a - b) <= 1e-3 for a, b in zip(g, want)), (case, g, want)


check_blink()
check_angles()
check_mark()
print("effect cross-check ok")
