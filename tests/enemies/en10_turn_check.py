#!/usr/bin/python3
"""Checks family 10's turn toward a point through the enemy probe against a
numpy model written from the family's description: dx and dz from the
point to the work, d their float32 length (0 for a point at the work),
t = trunc(asin(dx / d) x 10430.381) with the ratio held to [-1, 1], the goal
t or the 16-bit 0x8000 - t when dz < 0, and the 16-bit signed difference
from the heading clamped to the limit. Over 1,000 random points (every
fourth behind the work, dz < 0), the four quadrants, a point at the work
and one whose squares underflow.

asin is taken both in float32 and in double and the factor both as written
and as the nearest float32: where the readings part (within a hair of an
integer angle) any of them is accepted; everywhere else the answer must be
exact."""
import random
import subprocess
import sys

import numpy as np

F = np.float32


def s16(v):
    return ((int(v) + 0x8000) & 0xFFFF) - 0x8000


def models(px, pz, ay, x, z, limit):
    """Every reading of the turn, as a set."""
    dx, dz = F(F(px) - F(x)), F(F(pz) - F(z))
    with np.errstate(under='ignore'):
        d = np.sqrt(max(F(dx * dx + dz * dz), F(0)))
    answers = set()
    for asin in (lambda r: float(np.arcsin(F(r))), lambda r: float(np.arcsin(float(r)))):
        for factor in (10430.381, float(F(10430.381))):
            if d == 0:
                goal = 0
            else:
                ratio = min(max(float(F(dx / d)), -1.0), 1.0)
                t = int(asin(ratio) * factor)  # int() truncates toward zero
                goal = s16(0x8000 - t) if dz < 0 else t
            diff = s16(goal - ay)
            answers.add(diff if abs(diff) <= limit else (limit if diff > 0 else -limit))
    return answers


def main():
    probe = sys.argv[1]
    rnd = random.Random(10)
    cases = []
    for k in range(1000):
        px, pz = rnd.uniform(-50, 50), rnd.uniform(-50, 50)
        x = rnd.uniform(-50, 50)
        z = pz + rnd.uniform(0.01, 40) if k % 4 == 0 else rnd.uniform(-50, 50)  # every fourth: dz < 0
        cases.append((px, pz, rnd.randrange(-40000, 40000), x, z, rnd.randrange(0, 5000)))
    # The four quadrants around the work, with no limit to speak of.
    for sx, sz in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        cases.append((0.0, 0.0, 0, -3.0 * sx, -4.0 * sz, 0x7FFF))
    cases.append((2.5, -1.0, 0, 2.5, -1.0, 100))      # at the point: the goal is 0
    cases.append((1e-20, 0.0, 0, 0.0, 0.0, 0x7FFF))   # squares underflow: still a quarter turn
    cases.append((0.0, 0.0, 0, 0.0, 5.0, 0x7FFF))     # straight behind: half a turn, past the limit
    cases.append((0.0, 0.0, 0x8000, 10.0, 0.0, 910))  # beyond the limit: clamped

    line = 'turn10 %d %s\n' % (len(cases), ' '.join('%r %r %d %r %r %d' % c for c in cases))
    out = subprocess.run([probe], input=line, capture_output=True, text=True, check=True).stdout.split()
    if len(out) != len(cases):
        print('probe answered %d of %d cases: %s' % (len(out), len(cases), ' '.join(out[:5])))
        return 1
    exact = 0
    for case, got in zip(cases, map(int, out)):
        want = models(*case)
        if got not in want:
            print('turn10 %r -> %d, model %s' % (case, got, sorted(want)))
            return 1
        exact += len(want) == 1
    named = [int(v) for v in out[1000:]]
    if named != [6711, 26057, -6711, -26057, 0, 16384, -32767, 910]:
        print('named cases: %s' % named)
        return 1
    if exact < 950:
        print('too few cases judged exactly: %d' % exact)
        return 1
    print('%d turns, %d exact' % (len(cases), exact))
    return 0


if __name__ == '__main__':
    sys.exit(main())
