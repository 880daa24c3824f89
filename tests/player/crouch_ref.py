#!/usr/bin/python3
"""Recomputes the partner's collapse end frame with numpy.

The probe prints, per frame of the sample body's motion 45, the keys of the
chain root -> hips -> spine -> 3 -> chest -> head (position and angles in
65536 units per turn). Each node's matrix is its parent's, translated by the
position and rotated about Z, then Y, then X (row vectors, float32); the head
is node 5. The collapse ends on the first frame with the lowest head.

Usage: crouch_ref.py <crouch-probe>
"""
import subprocess
import sys

import numpy as np

F = np.float32


def rotation(axis, units):
    a = F(units) * F(2 * np.pi / 65536)
    c, s = F(np.cos(a)), F(np.sin(a))
    m = np.eye(4, dtype=F)
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, s, -s, c
    return m


def head_height(keys):
    m = np.eye(4, dtype=F)
    for node in range(6):
        x, y, z, ax, ay, az = keys[node * 6:(node + 1) * 6]
        t = np.eye(4, dtype=F)
        t[3, :3] = [x, y, z]
        m = t @ m
        for axis, units in (("z", az), ("y", ay), ("x", ax)):
            if units:
                m = rotation(axis, units) @ m
    return m[3, 1]


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout.splitlines()
    heights = [head_height([float(v) for v in line.split()[2:]]) for line in out if line.startswith("frame ")]
    got = int(out[-1].split()[1])
    want = int(np.argmin(np.array(heights, dtype=F)))
    if got != want:
        print(f"crouch frame {got}, numpy {want}: heights {heights}")
        return 1
    print(f"crouch frame {got} over {len(heights)} frames")
    return 0


if __name__ == "__main__":
    sys.exit(main())
