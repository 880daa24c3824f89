#!/usr/bin/python3
"""Checks two geometric steps of the flyers and the wanderers through the
enemy probe against numpy float32 references written from their rules:

- the body grab's hold: the work turns an eighth of the way to the player's
  heading plus the attack angle, and moves an eighth of the way to the
  attack offset taken through the player joint's matrix (row vectors,
  translation in row 3), moved by (2 sin, -1, 2 cos) of its new heading;
- the wanderers' sphere test: every other live solid work whose sphere
  overlaps sets the position anew from the same centre, so the last one in
  table order decides; coincident centres push nothing; a work flagged
  to skip is never moved."""
import pathlib
import random
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import F, cos16, sin16  # noqa: E402

ATK_POS = [13, 7, 11, 8, 5]
ATK_OFFSET = [(-0.5, 0.5, 0.0), (1.0, 0.5, -0.5), (-1.0, 0.5, -0.5), (0.5, 0.5, 0.0), (0.0, 3.0, 0.0)]
ATK_ANGLE = [32768, 3640, -3640, 16384, 0]


def bits(v):
    return '%08x' % np.array([v], dtype=F).view(np.uint32)[0]


def from_bits(text):
    return np.array([int(text, 16)], dtype=np.uint32).view(F)[0]


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def attach_case(rng):
    i = rng.randrange(5)
    player_ay = rng.randrange(-32768, 32768)
    ay = rng.randrange(-32768, 32768)
    pos = [F(rng.uniform(-50, 50)) for _ in range(3)]
    # A joint matrix: a turn, a lean and a translation, in float32.
    a, b = rng.uniform(0, 6.3), rng.uniform(-0.5, 0.5)
    ca, sa, cb, sb = np.cos(a), np.sin(a), np.cos(b), np.sin(b)
    m = np.array([[ca, 0, -sa, 0], [sa * sb, cb, ca * sb, 0], [sa * cb, -sb, ca * cb, 0],
                  [rng.uniform(-40, 40), rng.uniform(0, 120), rng.uniform(-40, 40), 1]], dtype=F).reshape(16)
    return i, player_ay, ay, pos, m


def attach_expected(i, player_ay, ay, pos, m):
    ay1 = ay + tdiv(s16(player_ay + ATK_ANGLE[i] - ay), 8)
    x, y, z = (F(v) for v in ATK_OFFSET[i])
    attach = [((x * m[k] + y * m[4 + k]) + z * m[8 + k]) + m[12 + k] for k in range(3)]
    goal = [attach[0] + F(2.0) * sin16(ay1), attach[1] - F(1.0), attach[2] + F(2.0) * cos16(ay1)]
    out = [pos[k] + (goal[k] - pos[k]) / F(8.0) for k in range(3)]
    return [bits(v) for v in out] + [str(ay1)]


def ball_case(rng):
    n = rng.randrange(2, 7)
    rows = []
    for k in range(n):
        flg = rng.choice([0x9, 0x9, 0x9, 0x1, 0x8])
        flg2 = 1 if k == 0 and rng.random() < 0.15 else 0
        car = F(rng.uniform(1, 5))
        p = [F(rng.uniform(-6, 6)) for _ in range(3)]
        ao = [F(rng.uniform(-1, 1)) for _ in range(3)]
        if k > 0 and rng.random() < 0.1:  # a centre on the tested work's own
            p = [rows[0][3 + j] + rows[0][6 + j] - ao[j] for j in range(3)]
        rows.append([flg, flg2, car] + p + ao)
    return rows


def ball_expected(rows):
    w = rows[0]
    pos = list(w[3:6])
    marks = [0] * (len(rows) - 1)
    if w[1] & 1:
        return [bits(v) for v in pos] + [str(v) for v in marks]
    c = [w[3 + j] + w[6 + j] for j in range(3)]
    for k, o in enumerate(rows[1:]):
        if o[0] & 0x9 != 0x9:
            continue
        q = [o[3 + j] + o[6 + j] for j in range(3)]
        d = [c[j] - q[j] for j in range(3)]
        dist = np.sqrt(max(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], F(0)))
        r = o[2] + w[2]
        if not (r > dist) or not (dist > 0):
            continue
        kk = r / dist
        pos = [q[j] - (q[j] - c[j]) * kk - w[6 + j] for j in range(3)]
        marks[k] = 1
    return [bits(v) for v in pos] + [str(v) for v in marks]


def main():
    probe = sys.argv[1]
    rng = random.Random(7)
    attach = [attach_case(rng) for _ in range(200)]
    balls = [ball_case(rng) for _ in range(300)]
    lines = []
    for i, pay, ay, pos, m in attach:
        lines.append('attach07 %d %d %d %s %s' % (i, pay, ay, ' '.join(bits(v) for v in pos),
                                                   ' '.join(bits(v) for v in m)))
    for rows in balls:
        words = []
        for r in rows:
            words += [str(r[0]), str(r[1])] + [bits(v) for v in r[2:]]
        lines.append('ball08 %d %s' % (len(rows), ' '.join(words)))
    out = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.splitlines()
    failures = []
    for n, case in enumerate(attach):
        want = attach_expected(*case)
        if out[n].split() != want:
            failures.append('attach %d: %s != %s' % (n, out[n], ' '.join(want)))
    for n, rows in enumerate(balls):
        got = out[len(attach) + n].split()
        want = ball_expected(rows)
        if got != want:
            failures.append('ball %d: %s != %s' % (n, ' '.join(got), ' '.join(want)))
    for f in failures[:20]:
        print(f)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
