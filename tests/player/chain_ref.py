#!/usr/bin/python3
"""Judges the linked object's chain against a float32 step of its own.

Drives the probe with 400 ticks of random attachment motion (turns, hang
straight and restarts mixed in) and recomputes every tick in numpy float32
with the table sine: the drop and the segment ends within 1e-4, the angles
within one unit (atan2 may round differently by one float step).

Usage: chain_ref.py <chain-probe>
"""
import pathlib
import random
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import F, cos16, sin16  # noqa: E402

OFFSET = (F(0), F(1.5869), F(0.7747))


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def unit():
    return [F(1) if i % 5 == 0 else F(0) for i in range(16)]


def translate(m, x, y, z):
    for k in range(3):
        m[12 + k] = F(F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k])) + m[12 + k])


def rotate(m, ra, rb, angle, negate):
    s, c = sin16(angle), cos16(angle)
    if negate:
        s = -s
    for k in range(3):
        a, b = m[4 * ra + k], m[4 * rb + k]
        m[4 * ra + k] = F(F(b * s) + F(a * c))
        m[4 * rb + k] = F(F(b * c) - F(a * s))


def point(m, v):
    return tuple(F(F(F(F(v[0] * m[k]) + F(v[1] * m[4 + k])) + F(v[2] * m[8 + k])) + m[12 + k]) for k in range(3))


def vector(m, v):
    return tuple(F(F(F(F(v[0] * m[k]) + F(v[1] * m[4 + k])) + F(v[2] * m[8 + k])) + F(m[12 + k] * F(0)))
                 for k in range(3))


def clear(p, centre, r):
    dx, dz = F(p[0] - centre[0]), F(p[2] - centre[2])
    d = F(np.sqrt(F(F(dx * dx) + F(dz * dz)), dtype=F))
    if d >= r or d == 0:
        return p
    return (F(centre[0] + F(F(dx * r) / d)), p[1], F(centre[2] + F(F(dz * r) / d)))


def cut(end, frm):
    d = tuple(F(end[k] - frm[k]) for k in range(3))
    l = F(np.sqrt(F(F(F(d[0] * d[0]) + F(d[1] * d[1])) + F(d[2] * d[2])), dtype=F))
    if l <= F(0.5):
        return end
    return tuple(F(frm[k] + F(F(d[k] * F(0.5)) / l)) for k in range(3))


class Chain:
    def __init__(self):
        self.state = 0
        self.index = 0
        self.sway = [F(0)] * 3
        self.drop = F(0)
        self.anchor = [F(0)] * 3
        self.angles = [0, 0, 0]
        self.history = [(F(0), F(0), F(0))] * 128
        self.segments = [(F(0), F(0), F(0))] * 4

    def step(self, x, y, z, ay, hang, restart):
        m = unit()
        translate(m, x, y, z)
        rotate(m, 0, 2, ay, True)
        p = point(m, OFFSET)
        out = [(0, 0)] * 4
        if self.state == 0:
            self.history = [(F(0), F(0), F(0))] * 128
            self.segments = [(F(0), F(0), F(0))] * 4
            self.sway, self.drop, self.index, self.state = [F(0)] * 3, F(0), 0, 1
            return 0, out
        if restart:
            self.anchor, self.angles = [F(0)] * 3, [0, 0, 0]
            self.history = [(F(0), F(0), F(0))] * 128
            self.segments = [(F(0), F(0), F(0))] * 4
            self.sway, self.drop = [F(0)] * 3, F(0)
        old = self.anchor
        self.angles = [0, s16(ay), 0]
        self.anchor = list(p)
        r = unit()
        rotate(r, 0, 2, -self.angles[1], True)
        rotate(r, 1, 2, -self.angles[0], False)
        rotate(r, 0, 1, -self.angles[2], False)
        mv = list(vector(r, (F(p[0] - old[0]), F(0), F(p[2] - old[2]))))
        mv[1] = F(p[1] - old[1])
        mv = [min(max(v, F(-1)), F(1)) for v in mv]
        self.sway = [F(s + F(F(0.333) * F(F(F(-0.25) * v) - s))) for s, v in zip(self.sway, mv)]
        self.history[self.index] = tuple(self.sway)
        axis = point(m, (F(0), F(1), F(0)))
        body = point(m, (F(0), F(1.8), F(-0.3)))
        turn = unit()
        rotate(turn, 0, 2, self.angles[1], True)
        e = p
        yaw_sum = pitch_sum = 0
        for i in range(4):
            h = self.history[(self.index - 3 * i) % 128]
            if hang:
                target = (e[0], F(e[1] - F(1)), e[2])
            else:
                ht = vector(turn, h)
                self.drop = min(max(F(F(self.drop + h[1]) - F(0.333)), F(-0.5)), F(0.5))
                target = (F(e[0] + ht[0]), F(F(e[1] + ht[1]) + self.drop), F(e[2] + ht[2]))
            target = clear(target, axis, F(1.0))
            s = self.segments[i]
            end = tuple(F(s[k] + F(F(target[k] - s[k]) / F(3))) for k in range(3))
            end = cut(end, e)
            end = clear(end, body, F(1.3))
            end = cut(end, e)
            rr = unit()
            rotate(rr, 1, 2, pitch_sum, False)
            rotate(rr, 0, 2, yaw_sum, True)
            d = vector(rr, tuple(F(end[k] - e[k]) for k in range(3)))
            yaw = s16(int(np.trunc(F(np.arctan2(d[0], F(d[2] + F(0.1)), dtype=F) * F(10430.381)))))
            pitch = s16(int(np.trunc(F(F(-d[1] * F(150)) * F(182.04445)))))
            out[i] = (pitch, yaw)
            yaw_sum, pitch_sum = s16(yaw_sum - yaw), s16(pitch_sum - pitch)
            self.segments[i] = end
            e = end
        self.index = (self.index + 1) % 128
        return 1, out


def main():
    r = random.Random(7144)
    ticks, x, y, z, ay = [], 0.0, 10.0, 0.0, 0
    for t in range(400):
        x += r.uniform(-1.2, 1.2)
        y += r.uniform(-0.3, 0.3)
        z += r.uniform(-1.2, 1.2)
        ay = (ay + r.randrange(-3000, 3000)) & 0xFFFF
        hang = 1 if 150 <= t < 190 else 0
        restart = 1 if t in (250, 251, 300) else 0
        ticks.append((float(F(x)), float(F(y)), float(F(z)), ay, hang, restart))
    text = '\n'.join('%r %r %r %d %d %d' % tk for tk in ticks) + '\n'
    out = subprocess.run([sys.argv[1]], input=text, check=True, capture_output=True, text=True).stdout.splitlines()
    chain, bad = Chain(), 0
    for t, (tk, line) in enumerate(zip(ticks, out)):
        moved, angles = chain.step(F(tk[0]), F(tk[1]), F(tk[2]), tk[3], tk[4], tk[5])
        g = line.split()
        floats = [float(v) for v in g[1:14]]
        ints = [int(v) for v in g[14:]]
        want_f = [float(chain.drop)] + [float(c) for s in chain.segments for c in s]
        want_i = [v for a in angles for v in a]
        ok = int(g[0]) == moved and all(abs(a - b) <= 1e-4 for a, b in zip(floats, want_f)) and \
            all(abs(a - b) <= 1 for a, b in zip(ints, want_i))
        if not ok:
            bad += 1
            if bad <= 5:
                print('tick', t, '\n want', moved, want_f, want_i, '\n got ', line)
    print('%d ticks, %d bad' % (len(ticks), bad))
    sys.exit(1 if bad or len(out) != len(ticks) else 0)


if __name__ == '__main__':
    main()
