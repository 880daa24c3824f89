#!/usr/bin/python3
"""Checks the enemy-01 body capsule through the enemy probe against numpy:
joint matrices are built from the sample body's rest pose (0 hips, 1 waist,
2-4 and 5-7 legs, 8 upper-body root, 9 chest, 10 neck, 11 head, 12-14 and
15-17 arms), turned at every node by random angles, and for the whole body,
a body with a lost leg and a torn-loose upper body the capsule's end points
and radius must equal numpy's float32 transforms bit for bit."""
import random
import struct
import subprocess
import sys

import numpy as np

f = np.float32

# Parent and position in the parent's space of each node.
REST = [
    (0, 0, 9.0, 0), (0, 0, 0.6, 0), (1, -0.9, -0.6, 0), (2, 0, -4.2, 0), (3, 0, -4.2, 0.3),
    (1, 0.9, -0.6, 0), (5, 0, -4.2, 0), (6, 0, -4.2, 0.3), (1, 0, 1.0, 0), (8, 0, 3.0, 0),
    (9, 0, 1.8, 0), (10, 0, 0.8, 0), (9, -1.5, 1.6, 0), (12, 0, -2.6, 0), (13, 0, -2.4, 0),
    (9, 1.5, 1.6, 0), (15, 0, -2.6, 0), (16, 0, -2.4, 0),
]


def bits(value):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(value)))[0]


def local_matrix(rng, x, y, z):
    """Row-vector matrix: turn about x, then y, then move (translation in row 3)."""
    a, b = rng.uniform(-1.2, 1.2), rng.uniform(-3.1, 3.1)
    ca, sa, cb, sb = np.cos(a), np.sin(a), np.cos(b), np.sin(b)
    rx = np.array([[1, 0, 0, 0], [0, ca, sa, 0], [0, -sa, ca, 0], [0, 0, 0, 1]])
    ry = np.array([[cb, 0, -sb, 0], [0, 1, 0, 0], [sb, 0, cb, 0], [0, 0, 0, 1]])
    m = (rx @ ry).astype(f)
    m[3, :3] = f(x), f(y), f(z)
    return m


def joint_matrices(rng, body_at):
    world = []
    for n, (parent, x, y, z) in enumerate(REST):
        m = local_matrix(rng, x, y, z)
        parent_m = body_at if n == 0 else world[parent]
        world.append((m @ parent_m).astype(f))
    return world


def through(m, p):
    """njCalcPoint: ((x m0 + y m4) + z m8) + m12, in float32, row-vector."""
    x, y, z = (f(v) for v in p)
    return tuple(f(f(f(x * m[0, k]) + f(y * m[1, k])) + f(z * m[2, k])) + m[3, k] for k in range(3))


def expected(shape, joints):
    if shape == 0:
        a, b = joints[4][3, :3], joints[7][3, :3]
        p1 = tuple(f(f(a[k] + b[k]) * f(0.5)) for k in range(3))
        return tuple(joints[10][3, :3]), p1, f(2.0)
    if shape == 1:
        return through(joints[9], (0, 3.5, 0)), through(joints[9], (0, -6.0, 0)), f(2.0)
    return through(joints[10], (0, 3.0, 0)), tuple(joints[9][3, :3]), f(2.5)


def main():
    probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    rng = random.Random(1)
    failures = 0
    for case in range(60):
        shape = case % 3
        body_at = np.eye(4, dtype=f)
        body_at[3, :3] = f(rng.uniform(-300, 300)), f(rng.uniform(-20, 20)), f(rng.uniform(-300, 300))
        joints = joint_matrices(rng, body_at)
        words = ' '.join(bits(v) for m in joints for v in m.flatten())
        probe.stdin.write('capsule %d %s\n' % (shape, words))
        probe.stdin.flush()
        got = probe.stdout.readline().split()
        p0, p1, r = expected(shape, joints)
        want = [bits(v) for v in (*p0, *p1, r)]
        if got != want:
            failures += 1
            print('case %d shape %d: probe %s, numpy %s' % (case, shape, got, want))
    probe.stdin.close()
    probe.wait()
    if failures:
        sys.exit(1)
    print('60 capsules agree')


if __name__ == '__main__':
    main()
