"""The shot capsule against capsule-list entries, judged by brute force.

1000 random cases (capsules between two joints and spheres around a joint
with an offset, both radii in tenths as the lists hold them) go to the
probe; numpy samples the shot segment and the entry densely in float64 and
takes the smallest distance. Cases within 2% of touching are not judged, nor
capsule pairs whose nearest points lie at an end of the longer segment and
inside the shorter (the capsule primitive tests only the shorter one's ends).

Then 500 random player and enemy placements go to gkCalcTargetAy: from the
planted foot the probe reports and the enemy's capsule middle, numpy turns
the pivot 3 units aside in float32 and takes the facing (within 2 units).

Then weapon 14's five projectile vectors for 200 random pitches and
facings, from numpy rotation matrices built with the sine table (the aim
matrix about Y then X, a downward pitch lifted by half, each further shot
turned about X on the aim matrix and about Y on a copy).

Last, the nearest-target search and the target list over 500 random crowds:
which enemies the cone keeps, their order and their yaws.
"""
import subprocess
import sys

import numpy as np

probe = sys.argv[1]
rng = np.random.default_rng(20261219)
T = np.linspace(0.0, 1.0, 401)
cases, want = [], []
while len(cases) < 1000:
    kind = int(rng.integers(0, 2))
    a = rng.uniform(-10, 10, 3).astype(np.float32)
    b = rng.uniform(-10, 10, 3).astype(np.float32)
    r10 = int(rng.integers(5, 40))
    off = rng.integers(-30, 30, 3)
    p0 = rng.uniform(-20, 20, 3).astype(np.float32)
    p1 = rng.uniform(-20, 20, 3).astype(np.float32)
    rs = np.float32(rng.uniform(0.1, 3.0))
    shot = p0[None, :] + T[:, None] * (p1 - p0)[None, :]
    if kind == 0:
        body = a[None, :] + T[:, None] * (b - a)[None, :]
        pairs = np.sqrt(((shot[:, None, :] - body[None, :, :]) ** 2).sum(axis=2))
        i, j = np.unravel_index(pairs.argmin(), pairs.shape)
        d = pairs[i, j]
        # The capsule primitive tests the two segments' closest points and the
        # shorter segment's ends against the longer one; a nearest pair at an
        # end of the longer segment and inside the shorter is outside what it
        # promises, so such a case is not judged.
        shot_longer = np.linalg.norm(p1 - p0) > np.linalg.norm(b - a)
        end_of_longer = (i in (0, len(T) - 1)) if shot_longer else (j in (0, len(T) - 1))
        inside_shorter = (0 < j < len(T) - 1) if shot_longer else (0 < i < len(T) - 1)
        if end_of_longer and inside_shorter:
            continue
    else:
        centre = a.astype(np.float64) + off * 0.1
        d = np.sqrt(((shot - centre) ** 2).sum(axis=1)).min()
    reach = r10 * 0.1 + float(rs)
    if abs(d - reach) < 0.02 * reach:
        continue
    cases.append(" ".join(str(v) for v in [kind, *a, *b, r10, *off, *p0, *p1, rs]))
    want.append(0 if d < reach else -1)

out = subprocess.run([probe], input="\n".join(cases) + "\n", check=True, capture_output=True, text=True).stdout
got = [int(v) for v in out.split()]
bad = [(c, g, w) for c, g, w in zip(cases, got, want) if g != w]
if len(got) != len(want) or bad:
    print(len(got), "answers,", len(bad), "wrong; first:", bad[:3])
    sys.exit(1)
hits = sum(1 for w in want if w == 0)

UNIT = np.float32(9.58738019e-5)
TABLE = np.sin(np.arange(16384, dtype=np.float32) * UNIT).astype(np.float32)
TO_ANGLE = np.float32(10430.380859375)


def table_sin(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = TABLE[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v


def table_cos(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = TABLE[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def wrap16(a):
    a &= 0xFFFF
    return a - 0x10000 if a & 0x8000 else a


def angle(y, x):
    return int(np.float32(np.arctan2(np.float32(y), np.float32(x))) * TO_ANGLE)


placements = []
for _ in range(500):
    px, pz = rng.uniform(-50, 50, 2).astype(np.float32)
    ex, ez = rng.uniform(-80, 80, 2).astype(np.float32)
    placements.append((px, pz, int(rng.integers(0, 65536)), ex, ez))
lines = "\n".join(" ".join(str(v) for v in c) for c in placements) + "\n"
out = subprocess.run([probe, "target"], input=lines, check=True, capture_output=True, text=True).stdout
wrong = []
for c, line in zip(placements, out.splitlines()):
    fx, fz, got_ay = np.float32(line.split()[0]), np.float32(line.split()[1]), int(line.split()[2])
    mx, mz = c[3], c[4]
    dx, dz = np.float32(mx - fx), np.float32(mz - fz)
    n = np.float32(np.sqrt(dx * dx + dz * dz))
    a = wrap16(angle(-(dx / n), -(dz / n)) - 0x6000)
    pivot_x = np.float32(fx - np.float32(3) * table_sin(a))
    pivot_z = np.float32(fz - np.float32(3) * table_cos(a))
    want_ay = angle(-(mx - pivot_x), -(mz - pivot_z))
    if abs(wrap16(got_ay - want_ay)) > 2:
        wrong.append((c, got_ay, want_ay))
if len(out.splitlines()) != len(placements) or wrong:
    print(len(wrong), "target facings wrong; first:", wrong[:3])
    sys.exit(1)


def rot_x(a):
    s, c = table_sin(a), table_cos(a)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]], dtype=np.float32)


def rot_y(a):
    s, c = table_sin(a), table_cos(a)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]], dtype=np.float32)


aims = [(int(rng.integers(-8192, 8193)), int(rng.integers(0, 65536))) for _ in range(200)]
out = subprocess.run([probe, "launcher"], input="".join(f"{ax} {ay}\n" for ax, ay in aims), check=True,
                     capture_output=True, text=True).stdout
got = np.array([[float(v) for v in line.split()] for line in out.splitlines()], dtype=np.float32)
want = []
for ax, ay in aims:
    m = rot_x(ax) @ rot_y(wrap16(ay))
    if ax < 0:
        m = rot_x(int(-ax / 2)) @ m
    want.append(np.array([0, 0, -2], dtype=np.float32) @ m)
    for pitch, yaw, length in zip((-3276, -728, -2548, -364), (-2730, 2730, -1092, 1092), (-1.6, -1.6, -1.2, -1.2)):
        m = rot_x(pitch) @ m
        want.append(np.array([0, 0, length], dtype=np.float32) @ (rot_y(yaw) @ m))
want = np.array(want, dtype=np.float32)
if got.shape != want.shape or not np.allclose(got, want, atol=1e-5):
    print("launcher vectors differ:", got.shape, want.shape, got[:5], want[:5])
    sys.exit(1)
# The target searches over 500 random crowds of one to four enemies: numpy
# keeps those inside the cone (dot product with the facing against the
# distance times the cone's cosine; all around for cone 0), orders them by
# distance and takes the yaws, atan2(-dx, -dz) for the nearest search and
# 0x8000 + atan2(dx, dz) for the list (within a unit). Crowds at the cone's
# edge or with near-equal distances are not judged.
crowds = []
while len(crowds) < 500:
    px, pz = rng.uniform(-50, 50, 2).astype(np.float32)
    ay = int(rng.integers(0, 65536))
    cone = int(rng.choice([0, 15473, 0x2000, 0x6000]))
    n = int(rng.integers(1, 5))
    at = rng.uniform(-80, 80, (4, 2)).astype(np.float32)
    face = np.array([-table_sin(ay), 0, -table_cos(ay)], dtype=np.float64)
    inside, edge = [], False
    for k in range(n):
        to = np.array([at[k][0] - px, 8.0, at[k][1] - pz], dtype=np.float64)
        d = np.linalg.norm(to)
        slack = to @ face - (-1.0 if cone == 0 else float(table_cos(cone))) * d
        edge |= cone != 0 and abs(slack) < 1e-3 * d
        if cone == 0 or slack >= 0:
            inside.append((d, k, to))
    inside.sort(key=lambda e: e[0])
    if edge or any(b[0] - a[0] < 1e-3 for a, b in zip(inside, inside[1:])):
        continue
    crowds.append(((px, pz, ay, cone, n, *at.flatten()), inside))
lines = "".join(" ".join(str(v) for v in c) + "\n" for c, _ in crowds)
out = subprocess.run([probe, "search"], input=lines, check=True, capture_output=True, text=True).stdout
wrong = []
for (c, inside), line in zip(crowds, out.splitlines()):
    words = [int(w) for w in line.split()]
    found, index, yaw, listed, pairs = words[0], words[1], words[2], words[3], words[4:]
    want_found = 1 if inside else 0
    ok = found == want_found and listed == len(inside) and len(pairs) == 2 * len(inside)
    if ok and inside:
        to = inside[0][2]
        ok = index == inside[0][1] and abs(wrap16(yaw - int(np.arctan2(-to[0], -to[2]) * TO_ANGLE))) <= 1
        for (d, k, to), (got_k, got_yaw) in zip(inside, zip(pairs[::2], pairs[1::2])):
            want_yaw = 0x8000 + int(np.arctan2(to[0], to[2]) * TO_ANGLE)
            ok &= got_k == k and abs(wrap16(got_yaw - want_yaw)) <= 1
    if not ok:
        wrong.append((c, line))
if len(out.splitlines()) != len(crowds) or wrong:
    print(len(wrong), "target searches wrong; first:", wrong[:3])
    sys.exit(1)

print("ok", hits, "hits of", len(cases), "and", len(placements), "facings and", len(aims), "launcher shots and",
      len(crowds), "target searches")
