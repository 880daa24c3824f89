#!/usr/bin/python3
"""Checks the enemy-01 wall slide through the enemy probe against a float32
numpy model with the console's sine table: a wall met 4.5 units straight
behind slides the body 3 units back along its facing's opposite, at its own
height, and turns it by the wall normal's angle; a wall whose attribute has
bit 0x8 is no wall."""
import math
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from geometry_crosscheck import F, K, LIBM, cos_t, hexf, sin_t, unhex  # noqa: E402


def model(px, py, pz, ay, a, d, nx, nz):
    px, py, pz, d = F(px), F(py), F(pz), F(d)
    facing = ay + a
    ex = F(px - F(sin_t(facing) * d))
    ez = F(pz - F(cos_t(facing) * d))
    back = ay - 0x8000
    sx = F(ex - F(px - F(sin_t(back) * F(1.5))))
    sz = F(ez - F(pz - F(cos_t(back) * F(1.5))))
    wall = int(np.trunc(F(LIBM.atan2f(F(nx), F(nz))) * K))
    turn = (wall + a - ay) & 0xFFFF
    if turn > 0x8000:
        turn -= 0x10000
    return [hexf(sx), hexf(py), hexf(sz), turn]


def main():
    probe = sys.argv[1]
    cases = []
    for ay in (0, 0x1000, 0x2000, 0x5555, 0x8000, 0xC000, 0xF123, -0x3000):
        for attribute in (1, 9):
            cases.append((4.0, 1.0, -2.0, ay, 0x8000, 4.5, 0.6, 0.8, attribute))
    lines = ''.join('en01-wall %s %s %s %d %d %s %s %s %d\n' % (hexf(px), hexf(py), hexf(pz), ay, a, hexf(d), hexf(nx),
                                                              hexf(nz), att)
                    for px, py, pz, ay, a, d, nx, nz, att in cases)
    out = subprocess.run([probe], input=lines, capture_output=True, text=True, check=True).stdout.split('\n')
    failures = 0
    for case, line in zip(cases, out):
        px, py, pz, ay, a, d, nx, nz, attribute = case
        got = line.split()
        if attribute & 0x8:
            want_hit = '0'
            ok = got[0] == want_hit
        else:
            want = model(px, py, pz, ay, a, d, nx, nz)
            ok = got[0] == '1' and got[1:4] == want[:3] and int(got[4]) == want[3]
            # 3 units straight back.
            sx, sz = float(unhex(got[1])), float(unhex(got[3]))
            r = ay * math.pi / 32768.0
            ok = ok and abs(sx - 3 * math.sin(r)) < 1e-3 and abs(sz - 3 * math.cos(r)) < 1e-3
        if not ok:
            failures += 1
            print('case', case, 'got', line, 'expected', 'no wall' if attribute & 0x8 else model(*case[:8]))
    print('wall slide: %d cases, %d failures' % (len(cases), failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
