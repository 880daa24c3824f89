#!/usr/bin/python3
"""The key blends of the world commands against numpy, in float32.

Writes seeded command lines for command-probe: position and angle keys of
a room-object owner (codes 105/26 and 105/27) blended along the owner's
Catmull-Rom curves and lines (selectors 28 to 33, 43 to 45, every mask of
43, 44 and 45), the five-value key frames (115, 168) blended into the fill
colour (169), and the two wall vectors (186) blended into a wall's ground
position (187). The task progress runs over 1, 0.5, 0, seeded values and a
loop total of 0 (the largest float). numpy recomputes every line; the
positions must be equal bit for bit, the angles and the colour exactly.

Usage: commandref.py <command-probe> [--rounds N] [--seed S]
"""
import argparse
import random
import struct
import subprocess
import sys

import numpy as np

F = np.float32
INT_MIN = -2147483648
LARGEST = F(np.finfo(np.float32).max)


def bits(value):
    return struct.unpack("<I", struct.pack("<f", float(value)))[0]


def progress(left, total):
    """loop_left / loop_total as the executor takes it: a zero total gives
    loop_left times the largest float, clamped to the finite range."""
    with np.errstate(over="ignore"):
        q = LARGEST if total == 0 else F(1) / F(total)
        r = F(left) * q
    if np.isinf(r):
        r = LARGEST if r > 0 else -LARGEST
    return r


def to_int(value):
    """The console's float-to-integer conversion: NaN and values outside the
    32-bit range give -2147483648."""
    v = float(value)
    if not (v > -2147483649.0 and v < 2147483648.0):
        return INT_MIN
    return int(v)


def catmull_rom(p0, p1, p2, p3, t):
    with np.errstate(over="ignore", invalid="ignore"):
        t2 = t * t
        t3 = t2 * t
        return F(0.5) * ((F(2) * t2 - t3 - t) * p0 + (F(3) * t3 - F(5) * t2 + F(2)) * p1 +
                         (F(4) * t2 - F(3) * t3 + t) * p2 + (t3 - t2) * p3)


def line(k1, k0, t):
    with np.errstate(over="ignore", invalid="ignore"):
        return k1 + (k0 - k1) * t


def curve(keys, four, straight, t):
    if four:
        return catmull_rom(keys[3], keys[2], keys[1], keys[0], t)
    if straight:
        return line(keys[1], keys[0], t)
    return catmull_rom(keys[1], keys[1], keys[0], keys[0], t)


def centi(value, negate):
    v = F(value) / F(100)
    return -v if negate else v


class Model:
    def __init__(self):
        self.pos_keys = [np.zeros(3, F) for _ in range(4)]
        self.ang_keys = [np.zeros(3, F) for _ in range(4)]
        self.position = np.zeros(3, F)
        self.angle = [0, 0, 0]
        self.key_a = [F(0)] * 5
        self.key_b = [F(0)] * 5
        self.fill = 0
        self.vec_a = np.zeros(3, F)
        self.vec_b = np.zeros(3, F)
        self.wall = np.zeros(3, F)

    def state(self):
        return "1 %08x %08x %08x %d %d %d %08x %08x %08x %08x" % (
            bits(self.position[0]), bits(self.position[1]), bits(self.position[2]), self.angle[0],
            self.angle[1], self.angle[2], self.fill, bits(self.wall[0]), bits(self.wall[1]), bits(self.wall[2]))


def u16(v):
    return [v & 0xFF, v >> 8]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    m = Model()
    lines, expected = [], []

    def emit(left, total, code, *operands):
        lines.append(" ".join(str(v) for v in [left, total, code, *operands]))
        expected.append(m.state())

    # Task 0 acts for room object 1.
    emit(0, 0, 101, 2, 1, 0)
    progresses = [(4, 4), (2, 4), (0, 4), (3, 0)]
    for _ in range(args.rounds):
        for k in range(4):
            signs = rng.randrange(8)
            values = [rng.randrange(65536) for _ in range(3)]
            m.pos_keys[k] = np.array([centi(values[i], signs & (1 << i)) for i in range(3)], F)
            emit(0, 0, 105, 26, k, signs, *u16(values[0]), *u16(values[1]), *u16(values[2]))
            signs = rng.randrange(8)
            degrees = [rng.randrange(256) for _ in range(3)]
            m.ang_keys[k] = np.array([-F(d) if signs & (1 << i) else F(d) for i, d in enumerate(degrees)], F)
            emit(0, 0, 105, 27, k, signs, *degrees)
        total = rng.randrange(1, 60)
        for left, total in progresses + [(rng.randrange(total + 1), total)]:
            t = progress(left, total)
            for selector in (28, 29, 30, 31, 32, 33, 43, 44, 45):
                b2, b3, b4 = rng.randrange(2), rng.randrange(8), rng.randrange(8)
                four = selector in (29, 32, 33)
                straight = not four and b2 != 0
                if selector in (28, 29, 30, 32, 43, 44):
                    mask = b3 if selector in (43, 44) else 7
                    point = curve(m.pos_keys, four, straight, t)
                    for i in range(3):
                        if mask & (1 << i):
                            m.position[i] = point[i]
                if selector in (28, 29, 31, 33, 43, 45):
                    mask = b4 if selector == 43 else b3 if selector == 45 else 7
                    degrees = curve(m.ang_keys, four, straight, t)
                    with np.errstate(over="ignore", invalid="ignore"):
                        units = [to_int(F(d) * F(182.04445)) for d in degrees]
                    for i in range(3):
                        if mask & (1 << i):
                            m.angle[i] = units[i]
                emit(left, total, 105, selector, b2, b3, b4)

        # Key frames from hundredths or bytes, blended into the fill colour.
        if rng.randrange(2):
            values = [rng.randrange(65536) for _ in range(10)]
            m.key_a = [F(v) / F(100) for v in values[:5]]
            m.key_b = [F(v) / F(100) for v in values[5:]]
            emit(0, 0, 115, 0, *[b for v in values for b in u16(v)])
        else:
            values = [rng.randrange(256) for _ in range(8)]
            m.key_a = [F(v) for v in values[:4]] + m.key_a[4:]
            m.key_b = [F(v) for v in values[4:]] + m.key_b[4:]
            emit(0, 0, 168, *values)
        for left, total in progresses + [(rng.randrange(total + 1), total)]:
            r = progress(left, total)
            colour = 0
            for i in range(4):
                with np.errstate(over="ignore", invalid="ignore"):
                    blend = m.key_b[i] + (m.key_a[i] - m.key_b[i]) * r
                colour = ((colour << 8) | (to_int(blend) & 0xFFFFFFFF)) & 0xFFFFFFFF
            m.fill = colour
            emit(left, total, 169)

        # The wall vectors and the blended ground position of wall 0.
        sa, sb = rng.randrange(8), rng.randrange(8)
        va = [rng.randrange(65536) for _ in range(3)]
        vb = [rng.randrange(65536) for _ in range(3)]
        m.vec_a = np.array([centi(va[i], sa & (1 << i)) for i in range(3)], F)
        m.vec_b = np.array([centi(vb[i], sb & (1 << i)) for i in range(3)], F)
        emit(0, 0, 186, sa, *u16(va[0]), *u16(va[1]), *u16(va[2]), 0, sb, *u16(vb[0]), *u16(vb[1]),
             *u16(vb[2]))
        for left, total in progresses[:3] + [(rng.randrange(total + 1), total)]:
            m.wall = catmull_rom(m.vec_b, m.vec_b, m.vec_a, m.vec_a, progress(left, total))
            emit(left, total, 187, 0)

    run = subprocess.run([args.probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    got = run.stdout.splitlines()
    if len(got) != len(expected):
        print("command-probe printed %d lines for %d commands" % (len(got), len(expected)))
        return 1
    failures = 0
    for command, want, have in zip(lines, expected, got):
        if want != have:
            failures += 1
            if failures <= 10:
                print("command %s\n  numpy %s\n  probe %s" % (command, want, have))
    print("%d commands, %d differences" % (len(lines), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
