#!/usr/bin/python3
"""Recomputes the room lights' animation channels and random offsets a test
wrote out, bit for bit.

Written from the channel rules: the console generator (seed * 1103515245 +
12345, the random unit its value times 2^-31 in float32, the largest float
below 1 where that rounds to 1), the console sine table, the console's
matrix turns and direction transform, float32 arithmetic in the rules'
order.
"""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32
BASE = (F(0.9), F(0.6), F(0.3))
SEED = [1]
BELOW_ONE = np.array([0x3F7FFFFF], dtype=np.uint32).view(F)[0]


def rand():
    SEED[0] = (SEED[0] * 1103515245 + 12345) & 0xFFFFFFFF
    return SEED[0] & 0x7FFFFFFF


def rand_unit():
    r = F(F(rand()) * F(1.0 / 2147483648.0))
    return r if r < F(1) else BELOW_ONE


def degrees(d):
    return int(F(F(d) * F(182.04445)))


def bits(v):
    return int(np.array([v], dtype=F).view(np.uint32)[0])


def scaled(v, f):
    return tuple(F(c * f) for c in v)


def direction(ax, ay, az):
    m = np.array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], dtype=F)
    m = console_math.rotate_pair(m, 0, 1, az, False)
    m = console_math.rotate_pair(m, 0, 2, ay, True)
    m = console_math.rotate_pair(m, 1, 2, ax, False)
    x, y, z = F(0), F(0), F(-1)
    return tuple(F(F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k])) + F(m[12 + k] * F(0))) for k in range(3))


class Channel:
    def __init__(self):
        self.state = 0
        self.counter = 0
        self.value = (F(0), F(0), F(0))
        self.ax, self.ay, self.az = 0x1000, 0, 0x0800


def dim(s):
    s.value = tuple(F(v + F(F(F(b * F(0.333)) - v) * F(0.5))) for v, b in zip(s.value, BASE))


def pause():
    return 3 + int(F(rand_unit() * F(6)))


def flicker(c, n, s):
    if s.state == 0:
        s.value = BASE
        s.state = 1
    elif s.state == 1:
        if c == 10:
            s.value = BASE
        else:
            dim(s)
        if F(F(n) * F(0.01)) >= rand_unit():
            if c == 11:
                s.value = BASE
            s.counter = pause()
            s.state = 2
    elif s.state == 2 or (s.state == 3 and c == 10):
        dim(s)
        s.counter -= 1
        if s.counter < 1:
            s.value = BASE
            if c == 10 and s.state == 2:
                s.counter = pause()
                s.state = 3
            else:
                s.state = 1


def channel_frame(c, n, flash, s, out, d):
    if c == 7:
        v = F(abs(console_math.sin16(flash * 64)))
        return (v, v, v), d
    if c in (8, 9):
        t = degrees(F(n) * F(0.5))
        s.ay = (s.ay - t if c == 8 else s.ay + t) & 0xFFFF
        return BASE, direction(s.ax, s.ay, s.az)
    if c in (10, 11):
        flicker(c, n, s)
        return s.value, d
    out = scaled(BASE, F(0.5)) if s.state == 1 else BASE
    if s.state in (0, 1):
        s.counter -= 1
        if s.counter < 1:
            s.counter = int(F(rand_unit() * F(n))) + 1
            s.state = 1 - s.state
    return out, d


def offset_frame(mode, step, cursor):
    if mode < 1 or mode > 6:
        return BASE, cursor
    t = console_math.sin16(cursor)
    k = (mode - 1) % 3
    f = F(F(0.75) + F(F(0.25) * t)) if k == 0 else F(F(0.5) + F(F(0.5) * t)) if k == 1 else t
    out = scaled(BASE, f)
    advance = step * 256 if mode <= 3 else int(F(F(rand_unit() * F(step)) * F(256)))
    return out, (cursor + advance) & 0x7FFF


def main():
    lines = pathlib.Path(sys.argv[1]).read_text().splitlines()
    i = 0
    cases = 0
    failures = []
    while i < len(lines):
        head = lines[i].split()
        i += 1
        cases += 1
        if head[0] == "channel":
            c, n, flash, seed = (int(v) for v in head[1:])
            SEED[0] = seed
            s = Channel()
            out, d = (F(0), F(0), F(0)), (F(0), F(0), F(0))
            for frame in range(300):
                out, d = channel_frame(c, n, flash, s, out, d)
                want = [bits(v) for v in out + d] + [s.state, s.counter, s.ay]
                got = [int(v) for v in lines[i].split()]
                i += 1
                if got != want and len(failures) < 10:
                    failures.append(f"{' '.join(head)} frame {frame}: {got} != {want}")
        else:
            mode, step, cursor, seed = (int(v) for v in head[1:])
            SEED[0] = seed
            for frame in range(300):
                out, cursor = offset_frame(mode, step, cursor)
                want = [bits(v) for v in out] + [cursor]
                got = [int(v) for v in lines[i].split()]
                i += 1
                if got != want and len(failures) < 10:
                    failures.append(f"{' '.join(head)} frame {frame}: {got} != {want}")
    for f in failures:
        print(f)
    print(f"cases {cases}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
