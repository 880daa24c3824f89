#!/usr/bin/python3
"""Judges the creature effects' hits on the player over the cases a test
wrote out, in numpy float64.

Written from the rules: an acid drop's path (from its place before the
frame to its place after it, swept by radius 2) hurts the player when it
touches the player's body capsule; a scale cloud hurts when the sphere of
radius 5 around the mean of its scales' new places touches that capsule.
Cases that lie within 1e-3 of touching are left out as undecidable in
float32.
"""
import sys

import numpy as np


def point_segment(p, a, b):
    ab = b - a
    t = 0.0 if not ab.any() else np.clip(np.dot(p - a, ab) / np.dot(ab, ab), 0.0, 1.0)
    return np.linalg.norm(p - (a + t * ab))


def segment_segment(p0, p1, q0, q1):
    # The least distance over a fine parameter grid, refined about its best
    # point: independent of the closed-form solution under test.
    ts = np.linspace(0.0, 1.0, 201)
    a = p0[None, :] + ts[:, None] * (p1 - p0)[None, :]
    best = min(point_segment(x, q0, q1) for x in a)
    for x in (p0, p1):
        best = min(best, point_segment(x, q0, q1))
    for y in (q0, q1):
        best = min(best, point_segment(y, p0, p1))
    return best


def main(path):
    cases = judged = 0
    bad = []
    for line in open(path):
        f = line.split()
        kind, v = f[0], [float(x) for x in f[1:]]
        cases += 1
        if kind == "acid":
            old, new, c0, c1 = (np.array(v[k:k + 3]) for k in (0, 3, 6, 9))
            r, hit = v[12], int(v[13])
            gap = segment_segment(old, new, c0, c1) - (2.0 + r)
        else:
            n = int(v[0])
            pts = np.array(v[1:1 + 3 * n]).reshape(n, 3)
            c0, c1 = np.array(v[1 + 3 * n:4 + 3 * n]), np.array(v[4 + 3 * n:7 + 3 * n])
            r, hit = v[7 + 3 * n], int(v[8 + 3 * n])
            gap = point_segment(pts.mean(axis=0), c0, c1) - (5.0 + r)
        if abs(gap) < 1e-3:
            continue
        judged += 1
        if (gap <= 0) != bool(hit):
            bad.append(f"{kind} case {cases}: gap {gap:.5f}, hit {hit}")
    print(f"cases {cases} judged {judged}")
    for b in bad[:20]:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
