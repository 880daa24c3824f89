"""The shot capsule against capsule-list entries, judged by brute force.

1000 random cases (capsules between two joints and spheres around a joint
with an offset, both radii in tenths as the lists hold them) go to the
probe; numpy samples the shot segment and the entry densely in float64 and
takes the smallest distance. Cases within 2% of touching are not judged.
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
        d = np.sqrt(((shot[:, None, :] - body[None, :, :]) ** 2).sum(axis=2)).min()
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
print("ok", sum(1 for w in want if w == 0), "hits of", len(want))
