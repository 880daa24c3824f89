#!/usr/bin/python3
"""Checks family 02 through the enemy probe against models written from the
family's description, in numpy float32 with the console's quarter-wave sine
table:

- the sand emitter, kinds 0 to 10, on draws of the console generator and on
  slot answers that fail now and then: every spray and particle request
  (id, colour set, sprite, position, mirrored scale) and every extra-field
  write, in order, and the number of draws it took;
- the side a sweep strikes the player from: the reference point of the dive
  back (the point nearest to the player on the creature's forward line,
  30 ahead when that lies further, the creature itself when the player is
  behind it), the hit direction written for the player, the side and the
  heading the player is knocked along."""
import json
import math
import random
import subprocess
import sys

import numpy as np

F = np.float32
K = 10430.381
TABLE = [F(math.sin(i * 2.0 * math.pi / 65536.0)) for i in range(16384)]
BELOW_ONE = np.nextafter(F(1), F(0))

PARTICLE_TYPE = [0, 1, 2, 0, 1, 2]
PARTICLE_RISE = [F(2.0), F(2.0), F(1.0), F(1.0), F(1.0), F(0.5)]


def sin_t(a):
    a &= 0xFFFF
    i = a & 0x3FFF
    if a & 0x4000:
        i = 0x3FFF - i
    v = TABLE[i]
    return F(-v) if a & 0x8000 else v


def cos_t(a):
    return sin_t(a + 0x4000)


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


class Console:
    """The console generator: state x 1103515245 + 12345, 31 bits out."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return self.state & 0x7FFFFFFF


def sand_model(colour, kind, point, slots, draws):
    """The requests and field writes of one emitter run, and the draws used."""
    draws = list(draws)
    slots = list(slots)
    effects, fields = [], []
    used = [0]

    def u():
        v = draws[used[0]] if used[0] < len(draws) else 0
        used[0] += 1
        return min(F(v / 2147483648.0), BELOW_ONE)

    def answer():
        return slots.pop(0) if slots else 5

    px, py, pz = (F(c) for c in point)

    def spray(at, sprite, mirror, scale, angle):
        s = F(scale)
        effects.append([0x3F, 253, colour, 1, sprite, at[0], at[1], at[2],
                        -s if mirror & 1 else s, s, -s if mirror & 2 else s])
        slot = answer()
        if slot >= 0:  # any negative answer is a start that failed
            v = u()
            fields.append([slot, 0x1, F(F(-0.5) * sin_t(angle)), F(F(0.3) + F(F(0.6) * v)),
                           F(F(-0.5) * cos_t(angle))])

    def particle(at, i):
        effects.append([0xF, 254, PARTICLE_TYPE[i], 1, 0, at[0], at[1], at[2], F(0), F(0), F(0)])
        slot = answer()
        if slot >= 0:
            v = PARTICLE_RISE[i]
            fields.append([slot, 0x7, F(0), v, F(0), F(8), F(8), F(8), F(1), F(F(0.6) * v), F(1)])

    def ring(radius, y_base, y_span, fixed=None):
        a = s16(int(F(u() * F(65536))))
        r = F(F(fixed) + F(F(4) * u())) if fixed is not None else F(F(radius) * u())
        y = F(F(py + F(y_base)) + F(F(y_span) * u()))
        return (F(px - F(r * sin_t(a))), y, F(pz - F(r * cos_t(a)))), a

    def small(n, radius, y_span):
        for i in range(n):
            at, a = ring(radius, 0, y_span)
            scale = F(F(0.7) + F(F(0.3) * u()))
            spray(at, 2, i % 4, scale, a)

    def high(particles, fixed=None):
        for _ in range(2):
            at, a = ring(8, 6, 8, fixed)
            spray(at, 0, 0, 1.0, a)
            if particles:
                for i in range(3):
                    particle(at, i)

    if kind in (0, 1):
        for _ in range(6):
            at, a = ring(8, 0, 8)
            spray(at, kind, 0, 1.0, a)
        particle(at, 0)
        particle(at, 1)
    elif kind == 2:
        small(3, 6, 6)
        high(True)
    elif kind == 3:
        small(3, 6, 1)
        high(True)
    elif kind in (4, 5):
        for _ in range(6 if kind == 4 else 8):
            at, a = ring(8, -8, 16)
            spray(at, 0 if kind == 4 else 1, 0, 1.0, a)
    elif kind == 6:
        small(3, 6, 1)
        high(False)
    elif kind == 7:
        for _ in range(3):
            at, a = ring(2, 0, 5)
            spray(at, 1, 0, 1.0, a)
        for _ in range(4):
            at, a = ring(3, 0, 5)
            spray(at, 0, 0, 1.0, a)
    elif kind == 8:
        for i in range(3):
            x = F(F(px + F(F(12) * u())) - F(6))
            y = F(py + u())
            z = F(F(pz + F(F(12) * u())) - F(6))
            scale = F(F(0.7) + F(F(0.3) * u()))
            spray((x, y, z), 2, i % 2, scale, 0)
        for _ in range(2):
            x = F(F(px + F(F(16) * u())) - F(8))
            y = F(F(py + F(F(8) * u())) + F(2))
            z = F(F(pz + F(F(16) * u())) - F(8))
            spray((x, y, z), 0, 0, 1.0, 0)
            spray((x, y, z), 0, 1, 1.0, 0)
            for i in range(3):
                particle((x, y, z), i)
    elif kind == 9:
        small(4, 7, 1)
        high(True, fixed=10)
    return effects, fields, used[0]


def close(a, b):
    return all(abs(float(x) - float(y)) <= 1e-4 + 1e-5 * abs(float(y)) for x, y in zip(a, b)) and len(a) == len(b)


def check_sand(probe, rng):
    cases = []
    for n in range(600):
        kind = n % 12 - 1  # -1 and 10 raise nothing
        colour = rng.randrange(2)
        point = [round(rng.uniform(-300, 300), 3), round(rng.uniform(-20, 40), 3), round(rng.uniform(-300, 300), 3)]
        # Mostly slots that start; now and then -1 or another negative.
        slots = [rng.choice([-1, -2, -7]) if rng.random() < 0.15 else rng.randrange(0, 512) for _ in range(40)]
        gen = Console(rng.getrandbits(32))
        draws = [gen.next() for _ in range(80)]
        cases.append((colour, kind, point, slots, draws))
    text = ""
    for colour, kind, point, slots, draws in cases:
        text += "sand02 %d %d %r %r %r %d %s %d %s\n" % (colour, kind, point[0], point[1], point[2], len(slots),
                                                  " ".join(map(str, slots)), len(draws), " ".join(map(str, draws)))
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    if len(out) != len(cases):
        return ["sand02: %d answers for %d cases" % (len(out), len(cases))]
    bad = []
    counts = {}
    for (colour, kind, point, slots, draws), line in zip(cases, out):
        got = json.loads(line)
        effects, fields, used = sand_model(colour, kind, point, slots, draws)
        sprays = sum(1 for e in effects if e[1] == 253)
        counts.setdefault(kind, set()).add((sprays, len(effects) - sprays))
        ok = (len(got["effects"]) == len(effects) and len(got["fields"]) == len(fields) and
              all(g[:5] == [int(x) for x in e[:5]] and close(g[5:], e[5:]) for g, e in zip(got["effects"], effects)) and
              all(g[:2] == [int(x) for x in f[:2]] and close(g[2:], f[2:]) for g, f in zip(got["fields"], fields)) and
              got["left"] == len(draws) - used)
        if not ok and len(bad) < 5:
            bad.append("sand02 kind %d colour %d at %r:\n got %s\n want %s %s used %d" %
                       (kind, colour, point, line, effects, fields, used))
    # The table's counts of sprays and particles per kind (all slots good
    # or not, a run raises the same requests).
    want = {-1: (0, 0), 0: (6, 2), 1: (6, 2), 2: (5, 6), 3: (5, 6), 4: (6, 0), 5: (8, 0), 6: (5, 0), 7: (7, 0),
            8: (7, 6), 9: (6, 6), 10: (0, 0)}
    for kind, seen in sorted(counts.items()):
        if seen != {want[kind]}:
            bad.append("sand02 kind %d raised %s, want %s" % (kind, seen, want[kind]))
    return bad


def vector_angle(dx, dz):
    length = math.sqrt(float(dx) * float(dx) + float(dz) * float(dz))
    if length == 0:
        return 0
    a = int(math.asin(float(dx) / length) * K)
    return 0x8000 - a if dz < 0 else a


def facing(a):
    return np.array([-sin_t(a), F(0), -cos_t(a)], dtype=np.float32)


def along(v, a):
    """How far v points along the facing of angle a."""
    return float(np.dot(np.asarray(v, dtype=np.float32), facing(a)))


def check_side(probe, rng):
    cases = []
    while len(cases) < 2000:
        ay = rng.randrange(-32768, 32768)
        r = rng.uniform(2.0, 28.0)
        t = rng.uniform(0, 2 * math.pi)
        px, pz = round(r * math.sin(t), 3), round(r * math.cos(t), 3)
        pay = rng.randrange(-32768, 32768)
        f = facing(ay)
        player = np.array([px, -10, pz], dtype=np.float32)
        # The point on the creature's forward line nearest to the player
        # (the line's direction made a unit first: the table's sine and
        # cosine of one angle are not quite a unit pair).
        u = (f / F(math.sqrt(float(np.dot(f, f))))).astype(np.float32)
        n = F(np.dot(np.array([px, 0, pz], dtype=np.float32), u)) * u
        behind = along(-player * np.array([1, 0, 1], dtype=np.float32), ay)
        far = float(np.linalg.norm(n))
        if abs(far - 30) < 1e-2 or abs(behind) < 1e-2:
            continue  # too near a boundary for float32 to settle
        if far > 30:
            ref = F(30) * f
        elif behind > 0:
            ref = np.zeros(3, dtype=np.float32)
        else:
            ref = n
        v = (ref - player).astype(np.float32)
        side_along = along(v, pay)
        if abs(side_along) < 1e-2:
            continue
        side = 1 if side_along > 0 else 0
        way = vector_angle(v[0], v[2]) if side == 0 else vector_angle(-v[0], -v[2])
        cases.append(((ay, px, pz, pay), v, side, way))
    text = "".join("side02 %d %r %r %d\n" % c[0] for c in cases)
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    if len(out) != len(cases):
        return ["side02: %d answers for %d cases" % (len(out), len(cases))]
    bad = []
    sides = set()
    for (args, v, side, way), line in zip(cases, out):
        got = json.loads(line)
        sides.add(side)
        d = (got["way"] - way) & 0xFFFF
        ok = (got["mode0"] == 4 and got["hp"] == 90 and got["mode2"] == side and min(d, 0x10000 - d) <= 1 and
              close(got["hit"], v))
        if not ok and len(bad) < 5:
            bad.append("side02 %r: got %s, want side %d way %d hit %s" % (args, line, side, way, v.tolist()))
    if sides != {0, 1}:
        bad.append("side02: only sides %s met" % sorted(sides))
    return bad


def main():
    probe = sys.argv[1]
    rng = random.Random(2024)
    bad = check_sand(probe, rng) + check_side(probe, rng)
    for b in bad:
        print(b)
    print("en02 check: %s" % ("FAILED" if bad else "ok"))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
