#!/usr/bin/python3
"""Cross-checks the death scene's mesh against an independent numpy port.

The door probe starts a game-over screen and prints the mesh's texture
coordinates (the warp table of eight rings) and then, for 30 ticks of the death
scene, every vertex's position, ring place and drip, with the swirl, depth and
drip rate. The port below builds the same from the rules: rings walked as
square outlines, step angles in degrees turned into angle units, the swirl
turning each ring by its radius, the columns dripping at their own speeds.
Texture coordinates must be equal; floats agree to 1e-5 relative. The port uses
the probe's sine table, which the math cross-check judges.

Usage: deathref.py <door-probe>
"""
import subprocess
import sys

import numpy as np

np.seterr(all="ignore")
F = np.float32
TICKS = 30
DRIP = np.array([0.005, 0.01, 0.005, 0.008, 0.012, 0.012, 0.01, 0.002, 0.003, 0.005, 0.008, 0.01, 0.002, 0.008,
                 0.005, 0.001], dtype=F)


def to_int(v):
    v = float(v)
    if not (-2147483649.0 < v < 2147483648.0):
        return -(2 ** 31)
    return int(v)


def rings():
    """(q, vertex index, step, steps) for every vertex, ring by ring."""
    out = []
    for q in range(8):
        s = 15 - 2 * q
        walk = [(q, c) for c in range(q, q + s)] + [(r, q + s) for r in range(q, q + s)] + \
               [(q + s, c) for c in range(q + s, q, -1)] + [(r, q) for r in range(q + s, q, -1)]
        for t, (row, column) in enumerate(walk):
            out.append((q, 16 * row + column, t, 4 * s))
    return out


def angle_units(t, steps, extra):
    degrees = F(F(F(F(t) * F(360)) / F(steps)) - F(45))
    degrees = F(degrees + F(extra))
    return to_int(F(degrees * F(182.04445))) & 0xFFFF


def main():
    out = subprocess.run([sys.argv[1]], input=("table\ndeath %x\n" % TICKS).encode(), stdout=subprocess.PIPE,
                         check=True).stdout.decode().splitlines()
    table = np.array([int(x, 16) for x in out[0].split()], dtype=np.uint32).view(F)

    def sin(a):
        q = a & 0x3FFF
        v = table[16383 - q if a & 0x4000 else q]
        return -v if a & 0x8000 else v

    def cos(a):
        q = a & 0x3FFF
        v = table[q if a & 0x4000 else 16383 - q]
        return -v if ((a >> 14) ^ (a >> 15)) & 1 else v

    walk = rings()
    failures = []
    if sorted(k for _, k, _, _ in walk) != list(range(256)):
        failures.append("the rings do not cover the mesh once")
    u = np.zeros(256, dtype=np.int64)
    v = np.zeros(256, dtype=np.int64)
    for q, k, t, steps in walk:
        a = angle_units(t, steps, 0)
        radius = F(112 - 14 * q)
        u[k] = to_int(F(cos(a) * radius)) + 128
        v[k] = 128 - to_int(F(sin(a) * radius))
    got = np.array([int(x, 16) for x in out[1].split()], dtype=np.uint32).view(np.int32).astype(np.int64)
    if not (np.array_equal(got[:256], u) and np.array_equal(got[256:], v)):
        bad = np.flatnonzero(np.concatenate([got[:256] != u, got[256:] != v]))
        failures.append("warp table differs at %d entries, first %d" % (len(bad), bad[0]))
    if u.min() < 16 or u.max() > 240 or v.min() < 16 or v.max() > 240:
        failures.append("texture coordinates outside the picture's rings")

    # The state when the death scene starts.
    row, column = np.divmod(np.arange(256), 16)
    positions = np.stack([column.astype(F) - F(7.5), -(row.astype(F) - F(7.5)), np.zeros(256, dtype=F)], axis=1)
    length = np.sqrt((positions * positions).sum(axis=1, dtype=F)).astype(F)
    ring = (positions / length[:, None]).astype(F)
    drips = np.zeros((256, 3), dtype=F)
    depth, rate, swirl, swirl_step = F(-40), F(0.01), F(50), F(F(-5) / F(3))
    for tick in range(TICKS):
        for q, k, t, steps in walk:
            r = F(8 - q)
            a = angle_units(t, steps, F(r * swirl))
            ring[k, 0] = F(cos(a) * r)
            ring[k, 1] = F(sin(a) * r)
        positions = (drips + ring).astype(F)
        positions[:, 2] = drips[:, 2] + depth
        drips[:, 1] = drips[:, 1] + ((ring[:, 1] - F(9)) * DRIP[column] * rate).astype(F)
        if swirl > 0:
            swirl = F(swirl + swirl_step)
        depth = F(depth + F(F(F(-14) - depth) * F(0.1)))
        rate = F(rate + F(0.005))
        want = np.concatenate([positions.ravel(), ring.ravel(), drips.ravel(), [swirl, depth, rate]]).astype(F)
        got = np.array([int(x, 16) for x in out[2 + tick].split()], dtype=np.uint32).view(F)
        close = np.abs(got.astype(np.float64) - want.astype(np.float64)) <= \
            1e-5 * np.maximum(np.maximum(np.abs(got), np.abs(want)).astype(np.float64), 1e-3)
        if len(got) != len(want) or not close.all():
            first = np.flatnonzero(~close)[0]
            failures.append("tick %d: value %d is %r, want %r" % (tick + 1, first, got[first], want[first]))
            break
    if swirl > 0 or abs(float(depth) + 14.0) > 1.5:
        failures.append("after %d ticks the swirl (%r) and depth (%r) have not settled" % (TICKS, swirl, depth))
    for f in failures:
        print(f)
    print("warp table and %d ticks of the death mesh, %d failures" % (TICKS, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
