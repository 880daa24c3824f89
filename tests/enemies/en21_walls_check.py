#!/usr/bin/python3
"""Checks family 21's wall probe through the enemy probe against a Python ray
model written from the family's description: along the walking direction
(bit 0x1), ay - 0x4000 (0x2), ay + 0x4000 (0x4) and ay - 0x8000 (0x8), points
at 1, 3, 5, ... up to the range from the work; a direction's bit is set when
one of its points lies within the wall radius of a box. Cases whose points
fall within a hair of a box's edge are skipped (the runtime's sine table and
Python's sine may part there)."""
import math
import random
import subprocess
import sys

import numpy as np

F = np.float32
TABLE = [F(math.sin(i * 2.0 * math.pi / 65536.0)) for i in range(16384)]


def sine(a):
    a &= 0xFFFF
    i = a & 0x3FFF
    if a & 0x4000:
        i = 0x3FFF - i
    v = TABLE[i]
    return F(-v) if a & 0x8000 else v


def cosine(a):
    return sine(a + 0x4000)


def inside(p, box, r):
    x0, z0, x1, z1 = box
    return x0 - r <= p[0] <= x1 + r and z0 - r <= p[1] <= z1 + r


def near_edge(p, box, r, eps=0.02):
    x0, z0, x1, z1 = box
    return any(abs(p[0] - e) < eps for e in (x0 - r, x1 + r)) or any(abs(p[1] - e) < eps for e in (z0 - r, z1 + r))


def model(x, z, ay, r, rng, boxes):
    bits, doubtful = 0, False
    for off, bit in ((0, 1), (-0x4000, 2), (0x4000, 4), (-0x8000, 8)):
        a = ay + off
        d = 1.0
        while d <= rng:
            p = (float(F(x) - F(d) * sine(a)), float(F(z) - F(d) * cosine(a)))
            if any(near_edge(p, b, r) for b in boxes):
                doubtful = True
            if any(inside(p, b, r) for b in boxes):
                bits |= bit
                break
            d += 2.0
    return bits, doubtful


def main():
    probe = sys.argv[1]
    rnd = random.Random(21)
    checked, seen = 0, set()
    for case in range(400):
        x, z = rnd.uniform(-5, 5), rnd.uniform(-5, 5)
        ay = rnd.randrange(-0x10000, 0x10000)
        r = rnd.choice([0.0, 0.5, 1.0, 4.0])
        rng = rnd.choice([1.0, 2.9, 3.0, 5.0, 8.0])
        boxes = []
        for _ in range(rnd.randrange(0, 4)):
            bx, bz = rnd.uniform(-12, 12), rnd.uniform(-12, 12)
            boxes.append((bx, bz, bx + rnd.uniform(0.2, 6), bz + rnd.uniform(0.2, 6)))
        want, doubtful = model(x, z, ay, r, rng, boxes)
        if doubtful:
            continue
        line = 'walls21 %r %r %d %r %r %d %s\n' % (x, z, ay, r, rng, len(boxes),
                                                  ' '.join('%r %r %r %r' % b for b in boxes))
        out = subprocess.run([probe], input=line, capture_output=True, text=True, check=True).stdout.split()
        got = int(out[0])
        if got != want:
            print('case %d: %s -> %d, model %d' % (case, line.strip(), got, want))
            return 1
        checked += 1
        seen.add(want)
    if checked < 300 or len(seen) < 6:
        print('too few cases: %d checked, bit sets %s' % (checked, sorted(seen)))
        return 1
    print('%d cases, %d bit sets' % (checked, len(seen)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
