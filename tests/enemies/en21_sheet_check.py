#!/usr/bin/python3
"""Checks the quads of family 21's mark and spark steps through the enemy
probe against a Python reading of the sprite sheets, written from the
family's description: the mark sheet's eleven 55 x 55 cells in rows of four,
kind 1's seven 80 x 80 cells in rows of three, the other kinds' eight 40 x 40
cells in rows of four from (80, 160), each sheet ending with the empty
rectangle (-1, 0, 0, 0); a cell (x, y, w, h) gives the corners u = x/256 and
(x + w - 1)/256 across, v = y/256 and (y + h - 1)/256 down (top-left,
top-right, bottom-left, bottom-right) and the size (w, h) x the base size /
32, all in float32.

The mark lives 33 ticks on a timer from 33, its cell advancing on every
timer value divisible by 3; a spark lives 10, 3, 2 or 3 ticks by kind on
cell r mod its cell count, r the console generator's next value (state x
1103515245 + 12345, masked with 0x7FFFFFFF); a kind above 3 is never drawn
and draws nothing from the generator."""
import subprocess
import sys

import numpy as np

F = np.float32
EMPTY = (-1, 0, 0, 0)


def cells(x0, y0, size, per_row, count):
    return [(x0 + k % per_row * size, y0 + k // per_row * size, size, size) for k in range(count)] + [EMPTY]


MARK = cells(0, 0, 55, 4, 11)
SPARK = {1: cells(0, 0, 80, 3, 7)}
SPARK.update({k: cells(80, 160, 40, 4, 8) for k in (0, 2, 3)})
LIFE = {0: 10, 1: 3, 2: 2, 3: 3}
BASE = (F(2), F(3))  # the probe's record is started 2 x 3


def quad(cell):
    x, y, w, h = cell
    u0, u1 = F(x) / F(256), F(x + w - 1) / F(256)
    v0, v1 = F(y) / F(256), F(y + h - 1) / F(256)
    size = (F(w) * BASE[0] / F(32), F(h) * BASE[1] / F(32))
    return [float(u0), float(v0), float(u1), float(v0), float(u0), float(v1), float(u1), float(v1)] + list(map(float, size))


def probe_lines(probe, line):
    out = subprocess.run([probe], input=line + '\n', capture_output=True, text=True, check=True).stdout
    return [l.split() for l in out.splitlines()]


def floats(fields):
    return [float.fromhex(f) for f in fields]


def check_mark(probe):
    rows = probe_lines(probe, 'mark21 36')
    timer, frame, shown = 33, 0, []
    for tick, row in enumerate(rows):
        timer -= 1
        if timer < 0:
            if row[0] != '0':
                return 'mark tick %d: drawn after its life: %s' % (tick, row)
            continue
        if timer % 3 == 0:
            frame += 1
        want = quad(MARK[frame])
        got = [int(row[0]), int(row[1]), int(row[2])] + floats(row[3:13])
        if got != [1, timer, frame] + want:
            return 'mark tick %d: %s, model %s' % (tick, got, [1, timer, frame] + want)
        if frame != (33 - timer) // 3:
            return 'mark tick %d: frame %d at timer %d' % (tick, frame, timer)
        shown.append(frame)
    if len(shown) != 33 or shown[-1] != 11 or sorted(set(shown)) != list(range(12)):
        return 'mark frames %s' % shown
    return None


def check_spark(probe, kind, seed):
    rows = probe_lines(probe, 'spark21 %d %d 14' % (kind, seed))
    state = seed
    for tick, row in enumerate(rows):
        if kind > 3 or tick >= LIFE[kind]:
            if row[0] != '0' or int(row[-1]) != state:
                return 'spark %d tick %d: drawn or drew past its life: %s' % (kind, tick, row)
            continue
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        count = len(SPARK[kind]) - 1
        want = [1, count] + quad(SPARK[kind][(state & 0x7FFFFFFF) % count]) + [state]
        got = [int(row[0]), int(row[2])] + floats(row[3:13]) + [int(row[13])]
        if got != want:
            return 'spark %d seed %d tick %d: %s, model %s' % (kind, seed, tick, got, want)
    return None


def main():
    probe = sys.argv[1]
    failure = check_mark(probe)
    sparks = 0
    for kind in (0, 1, 2, 3, 4):
        for seed in (1, 12345, 0x7FFFFFFF, 0xDEADBEEF, 99):
            failure = failure or check_spark(probe, kind, seed)
            sparks += 1
    if failure:
        print(failure)
        return 1
    print('mark and %d sparks ok' % sparks)
    return 0


if __name__ == '__main__':
    sys.exit(main())
