"""The two-handed arm pose against numpy rotation matrices.

Rotations are built in float64 from the console's sine table, row vectors, a
turn about an axis applied in front of the matrix it turns (the console's
matrix stack). An arm's angles turn a node about z, then y, then x; the
blend works in the other order, about y, then z, then x.

- The first conversion keeps the rotation: angles turned z, y, x give the
  same matrix as the converted angles turned y, z, x; the second conversion
  is the way back. 1000 random triples each, away from the orders' poles.
- The blend: with hokan_count 0 the stored angles become the pose exactly.
  Otherwise numpy takes both rotations apart in the blend's order itself,
  moves each angle by its wrapped difference times (65536 - hokan_rate) /
  65536, and the probe's result must turn to that matrix. Rates 0 and 65536
  land on the pose's and the stored rotation. (The swap of the stored angles
  to their equivalent triple turns the same, so the first conversion gives
  the same angles either way and the swap cannot show here.)
- The chain aim on the right arm route (1, 2, 6, then 7): with M the turns of
  nodes 1, 2 and 6 and N the node's turn, node 7's new turn must satisfy
  N(7) M = N(target) M Ry(yaw), its override bit set; with node 7 outside the
  model nothing changes.
"""
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

probe = sys.argv[1]
rng = np.random.default_rng(20261219)
U = 65536.0 / (2.0 * np.pi)
TOL = 2e-3


def sc(a):
    return float(console_math.sin16(a)), float(console_math.cos16(a))


def rx(a):
    s, c = sc(a)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])


def ry(a):
    s, c = sc(a)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])


def rz(a):
    s, c = sc(a)
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def turn_zyx(v):
    """Turned about z, then y, then x."""
    return rx(v[0]) @ ry(v[1]) @ rz(v[2])


def turn_yzx(v):
    """Turned about y, then z, then x."""
    return rx(v[0]) @ rz(v[2]) @ ry(v[1])


def exact_yzx(m):
    """Angles (x, y, z) whose y, z, x turns give m, in angle units."""
    return np.array([np.arctan2(-m[2][1], m[1][1]), np.arctan2(-m[0][2], m[0][0]), np.arcsin(m[0][1])]) * U


def wrap(d):
    return (d + 32768.0) % 65536.0 - 32768.0


def run(lines):
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    return [[int(w) for w in line.split()] for line in out.splitlines()]


failures = []


def check(cond, text):
    if not cond:
        failures.append(text)


def pole_free(v, order):
    """Away from the pole of the order the angles are read back in."""
    s_x, c_x = np.sin(v[0] / U), np.cos(v[0] / U)
    s_y, c_y = np.sin(v[1] / U), np.cos(v[1] / U)
    s_z, c_z = np.sin(v[2] / U), np.cos(v[2] / U)
    return abs(s_z * c_y) < 0.95 if order == "A" else abs(c_z * s_y) < 0.95


# The two conversions.
for form, source, target in (("A", turn_zyx, turn_yzx), ("B", turn_yzx, turn_zyx)):
    cases = []
    while len(cases) < 1000:
        v = [int(a) for a in rng.integers(-32768, 32768, 3)]
        if pole_free(v, form):
            cases.append(v)
    got = run([f"{form} {v[0]} {v[1]} {v[2]}" for v in cases])
    for v, g in zip(cases, got):
        err = np.abs(source(v) - target(g)).max()
        check(err < TOL, f"form {form} {v} -> {g}: off by {err:.2e}")

# The blend.
cases, want = [], []
while len(cases) < 1000:
    stored = [int(a) for a in rng.integers(-32768, 32768, 3)]
    pose = [int(a) for a in rng.integers(-32768, 32768, 3)]
    count = int(rng.integers(0, 3))
    rate = int(rng.choice([0, 65536, int(rng.integers(0, 65537))]))
    if count == 0:
        cases.append((count, rate, stored, pose))
        want.append(("exact", pose))
        continue
    a = exact_yzx(turn_zyx(stored))
    b = exact_yzx(turn_zyx(pose))
    diffs = wrap(b - a)
    # Poles of either order and differences at the half turn are not judged.
    if not (pole_free(stored, "A") and pole_free(pose, "A")) or np.abs(diffs).max() > 32000:
        continue
    blended = a + diffs * (65536 - rate) / 65536.0
    if not pole_free(blended, "B"):
        continue
    cases.append((count, rate, stored, pose))
    want.append(("turn", turn_yzx(blended), rate, stored, pose))
got = run([f"blend {c} {r} {s[0]} {s[1]} {s[2]} {p[0]} {p[1]} {p[2]}" for c, r, s, p in cases])
for case, w, g in zip(cases, want, got):
    if w[0] == "exact":
        check(g == w[1], f"blend {case} with hokan_count 0 gave {g}")
        continue
    err = np.abs(turn_zyx(g) - w[1]).max()
    check(err < TOL, f"blend {case} -> {g}: off by {err:.2e}")
    if w[2] == 0:
        check(np.abs(turn_zyx(g) - turn_zyx(w[4])).max() < TOL, f"blend {case} at rate 0 is not the pose")
    if w[2] == 65536:
        check(np.abs(turn_zyx(g) - turn_zyx(w[3])).max() < TOL, f"blend {case} at rate 65536 moved")

# The chain aim.
cases, want = [], []
while len(cases) < 1000:
    nodes = [[int(a) for a in rng.integers(-32768, 32768, 3)] for _ in range(3)]
    target = [int(a) for a in rng.integers(-32768, 32768, 3)]
    yaw = int(rng.integers(-32768, 32768))
    m = turn_zyx(nodes[2]) @ turn_zyx(nodes[1]) @ turn_zyx(nodes[0])
    r = turn_zyx(target) @ m @ ry(yaw) @ np.linalg.inv(m)
    if abs(r[0][2]) > 0.95:
        continue
    cases.append((22, nodes, target, yaw))
    want.append((r, m))
for obj_num in (7, 3):
    cases.append((obj_num, [[100, 200, 300]] * 3, [400, 500, 600], 700))
    want.append(None)
got = run([f"aim {n} " + " ".join(str(a) for v in nodes for a in v) + " " + " ".join(map(str, t)) + f" {y}"
           for n, nodes, t, y in cases])
for case, w, g in zip(cases, want, got):
    if w is None:
        check(g == [1234, 1234, 1234, 0], f"aim with {case[0]} nodes changed node 7: {g}")
        continue
    r, m = w
    n7 = turn_zyx(g[:3])
    err = np.abs(n7 - r).max()
    check(err < TOL and g[3] == 1, f"aim {case} -> {g}: off by {err:.2e}")
    along = np.abs(n7 @ m - turn_zyx(case[2]) @ m @ ry(case[3])).max()
    check(along < TOL, f"aim {case}: the arm misses the turned target by {along:.2e}")

if failures:
    print(f"{len(failures)} failures")
    for f in failures[:20]:
        print(f)
    sys.exit(1)
print("arm pose: conversions, blend and chain aim agree with numpy")
