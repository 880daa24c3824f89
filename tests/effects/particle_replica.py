#!/usr/bin/python3
"""Recomputes the spark streaks and particle emitters a test wrote out.

Written from the effect tables: the console generator (seed * 1103515245 +
12345), float32 arithmetic in the routines' order, the console sine table
and integer colour steps. Floats are compared to a few float32 steps (the
sine table's entries may round differently here), integers exactly.
"""
import math
import sys

import numpy as np

F = np.float32
UNIT = F(9.58738019e-5)
SINE = [F(math.sin(float(F(i) * UNIT))) for i in range(16384)]
SEED = [1]


def rand():
    SEED[0] = (SEED[0] * 1103515245 + 12345) & 0xFFFFFFFF
    return SEED[0] & 0x7FFFFFFF


def rand_unit():
    return F(F(rand()) * F(1.0 / 2147483648.0))


def asin(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[16383 - q if a & 0x4000 else q]
    return F(-v) if a & 0x8000 else v


def acos(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[q if a & 0x4000 else 16383 - q]
    return F(-v) if ((a >> 14) ^ (a >> 15)) & 1 else v


def trunc(x):
    return int(math.trunc(float(x)))


def unit():
    return [[F(1) if i == j else F(0) for j in range(4)] for i in range(4)]


def rotate(m, ra, rb, angle, negate):
    s, c = asin(angle), acos(angle)
    if negate:
        s = F(-s)
    for k in range(3):
        a, b = m[ra][k], m[rb][k]
        m[ra][k] = F(F(b * s) + F(a * c))
        m[rb][k] = F(F(b * c) - F(a * s))


def rot_x(m, a): rotate(m, 1, 2, a, False)
def rot_y(m, a): rotate(m, 0, 2, a, True)
def rot_z(m, a): rotate(m, 0, 1, a, False)


def transform(m, v):
    return [F(F(F(F(v[0] * m[0][i]) + F(v[1] * m[1][i])) + F(v[2] * m[2][i])) + F(m[3][i] * F(0))) for i in range(3)]


def normalised(v):
    n = F(np.sqrt(F(F(F(v[0] * v[0]) + F(v[1] * v[1])) + F(v[2] * v[2]))))
    return v if n == 0 else [F(x / n) for x in v]


def deg(d):
    return trunc(F(F(d) * F(182.04445)))


def u32(x):
    return x & 0xFFFFFFFF


def ramp(s, e, frames):
    add = sub = 0
    for mask in (0xFF, 0xFF00, 0xFF0000):
        q = int(((e & mask) - (s & mask)) / frames)
        if q < 0:
            sub |= (~q) & mask
        else:
            add |= q & mask
    q = int((((e >> 24) - (s >> 24)) * 256) / frames)
    if q < 0:
        sub |= (((~q) & 0xFFFFFFFF) >> 8 & 0xFF) << 24
    else:
        add |= ((q >> 8) & 0xFF) << 24
    return add, sub


GUN_ROWS = [
    (8, 0.5, 0.98, 5, 55, 0.8, 4, -0.0326667),
    (10, 0.6, 0.98, 7, 50, 0.8, 4, -0.0326667),
    (12, 0.7, 0.98, 9, 45, 0.8, 4, -0.0326667),
    (12, 1.0, 0.98, 12, 20, 0.8, 4, -0.0326667),
]

# ptcl_no: speed, accel, spread, pos_jitter, speed_jitter, size, life, delays, gravity y
PROGRAMS = [
    (1.0, -0.08, 20, 0.5, 0.5, 0.025, 16, (0, 2, 4, 6, 8, 10), -0.0326667),
    (0.4, 0, 45, 1, 1, 0.025, 20, (0, 1, 8, 9, 16, 17), -0.0653333),
    (1.2, -0.08, 10, 0.5, 0.5, 0.025, 16, (0, 0, 0, 0, 0, 0), -0.0326667),
    (1.0, -0.05, 60, 0.5, 0.5, 0.025, 24, (0, 0, 0, 0, 0, 0), -0.0326667),
    (0.4, 0, 45, 1, 1, 0.025, 20, (-1, -1, 0, 0, 1, 1), -0.0653333),
    (0.5, -0.05, 55, 0.1, 0.8, 0.01, 5, (-1, -1, -1, -1, -1, 0), -0.0326667),
    (0.6, -0.05, 50, 0.1, 0.8, 0.02, 7, (-1, -1, -1, -1, -1, 0), -0.0326667),
    (0.7, -0.05, 45, 0.1, 0.8, 0.03, 9, (-1, -1, -1, -1, -1, 0), -0.0326667),
    (1.0, -0.01, 20, 0.1, 0.8, 0.03, 12, (-1, -1, -1, -1, 0, 1), -0.0326667),
    (0.8, -0.05, 20, 0.5, 0.5, 0.025, 12, (-1, -1, -1, -1, 0, 0), -0.0326667),
    (0.3, 0, 360, 1, 1, 0.025, 16, (0, 0, 0, 0, 0, 0), -0.0326667),
    (0.3, 0, 45, 0, 1, 0.025, 7, (-1, -1, -1, -1, -1, 0), -0.0326667),
    (0.2, 0, 360, 1, 1, 0.025, 12, (0, 0, 0, 0, 0, 0), -0.0326667),
    (0.3, 0, 180, 0.5, 0.5, 0.025, 16, (0, 2, 4, 6, 8, 10), -0.0326667),
    (1.0, -0.08, 360, 1, 1, 0.035, 9, (0, 0, 2, 2, 5, 5), -0.0326667),
    (0.4, 0, 150, 1, 1, 0.04, 16, (0, 0, 2, 2, 5, 5), -0.0326667),
    (0.4, -0.02, 60, 1, 1, 0.04, 10, (-1, 0, 0, 0, 1, 1), -0.0163333),
    (0.5, -0.04, 45, 1, 1, 0.045, 10, (0, 0, 1, 2, 3, 5), -0.0653333),
    (0.8, -0.05, 60, 0.5, 1, 0.05, 12, (0, 0, 1, 1, 2, 3), -0.098),
    (0.4, 0, 60, 0.5, 0.5, 0.0055, 40, (-1, -1, 0, 0, 1, 1), -0.02),
]

# typ_no: emitters (ptcl_no, brightness, draw kind)
TYPES = [
    [(0, 255, 1), (0, 224, 1)], [(1, 255, 1), (1, 224, 1)], [(2, 255, 1), (3, 224, 1)], [(4, 255, 1)],
    [(5, 255, 2), (11, 128, 1)], [(6, 255, 2), (11, 128, 1)], [(7, 255, 2), (11, 128, 1)],
    [(8, 255, 2), (11, 128, 1)], [(9, 255, 1)], [(10, 255, 1), (10, 224, 1)], [(12, 255, 1)], [(13, 255, 1)],
    [(14, 255, 1), (14, 160, 1)], [(15, 255, 1), (15, 160, 1)], [(16, 255, 1)], [(17, 255, 1), (17, 160, 1)],
    [(18, 255, 1), (18, 160, 1)], [(0, 255, 1)], [(19, 255, 1)],
]


def close(a, b):
    return abs(float(a) - float(b)) <= 1e-5 * max(1.0, abs(float(a)), abs(float(b)))


class Mismatch(Exception):
    pass


def expect(cond, what):
    if not cond:
        raise Mismatch(what)


def spark(seed, typ, wind_strength, wind_dir, frames):
    SEED[0] = seed
    vtx, speed, damping, life_base, spread, speed_range, life_range, gravity = GUN_ROWS[typ]
    origin = [F(1.5), F(2.0), F(-3.0)]
    direction = normalised([F(0.3), F(0.2), F(-1.0)])
    start, end = 0xFFF8F8A0, 0x4CE04010
    vel = []
    for _ in range(vtx):
        r1, r2, r3 = rand_unit(), rand_unit(), rand_unit()
        m = unit()
        rot_y(m, deg(F(F(r2 - F(0.5)) * F(spread))))
        rot_x(m, deg(F(F(r1 - F(0.5)) * F(spread))))
        v = transform(m, direction)
        s = F(F(F(r3 - F(0.5)) * F(speed_range)) + F(speed))
        vel.append([F(x * s) for x in v])
    pos = [list(origin) for _ in range(vtx)]
    head = [start] * vtx
    tail = [end & 0xFFFFFF] * vtx
    life, add, sub = [], [], []
    for i in range(vtx):
        life.append(trunc(F(F(life_range) * rand_unit())) + life_base)
        a, s_ = ramp(start, end, life[i])
        add.append(a)
        sub.append(s_)
    drift = F(0)
    drift_step = F(F(wind_strength) * F(0.01))
    floor = F(origin[1] - F(100))
    s, c = asin(wind_dir), acos(wind_dir)
    for frame, shown, live_seen, lines in frames:
        live = 0
        a = drift
        drift = F(drift + drift_step)
        out = []
        for i in range(vtx):
            if life[i] <= 0:
                continue
            life[i] -= 1
            live += 1
            prev = list(pos[i])
            p, v = pos[i], vel[i]
            for k in range(3):
                p[k] = F(p[k] + v[k])
            p[0] = F(p[0] - F(a * s))
            p[2] = F(p[2] - F(a * c))
            for k in range(3):
                v[k] = F(v[k] * F(damping))
            v[1] = F(v[1] + F(gravity))
            head[i] = u32(u32(head[i] + add[i]) - sub[i])
            if floor > p[1]:
                v[1] = F(v[1] * F(-0.5))
                p[1] = floor
            if life[i] > 0:
                out.append((p[0], p[1], p[2], prev[0], prev[1], prev[2], head[i], tail[i]))
        expect(live == live_seen, f"spark {seed} frame {frame}: live {live} against {live_seen}")
        expect((live > 0) == (shown == 1), f"spark {seed} frame {frame}: shown")
        expect(len(out) == len(lines), f"spark {seed} frame {frame}: {len(out)} lines against {len(lines)}")
        for mine, theirs in zip(out, lines):
            for k in range(6):
                expect(close(mine[k], theirs[k]), f"spark {seed} frame {frame}: {mine} against {theirs}")
            expect(mine[6] == theirs[6] and mine[7] == theirs[7], f"spark {seed} frame {frame}: colours")


def particle_steps(s, t, life):
    add = sub = 0
    for to, frm, u, shift in ((t & 0xFF, s & 0xFF, 1, 0), (t & 0xFF00, s & 0xFF00, 0x100, 0),
                              (t & 0xFF0000, s & 0xFF0000, 0x10000, 0),
                              ((t >> 16) & 0xFF00, (s >> 16) & 0xFF00, 0x100, 16)):
        d = int((to - frm) / life)
        if d > 0:
            add += ((d // u) * u) << shift
        elif d < 0:
            sub += (((-d) + u - 1) // u * u) << shift
    return u32(add), u32(sub)


class Emitter:
    def __init__(self, program, position, direction, cs, ce):
        p = PROGRAMS[program]
        self.program = program
        self.p = p
        self.position = position
        self.direction = normalised(direction)
        self.cs, self.ce = cs, ce
        self.started = False
        self.live = True

    def tick(self):
        speed, accel, spread, pj, sj, size, life, delays, gy = self.p
        self.visible = 0
        if not self.started:
            self.cursor = self.live_stages = self.live_points = 0
            self.timer = [-d for d in delays]
            for k in range(6):
                if self.timer[k] > 0:
                    self.cursor = k + 1
            self.dir = []
            for _ in range(16):
                angles = [trunc(F(F(F(rand_unit() - F(0.5)) * F(spread)) * F(182.04445))) for _ in range(3)]
                m = unit()
                rot_x(m, angles[0])
                rot_y(m, angles[1])
                rot_z(m, angles[2])
                self.dir.append(transform(m, self.direction))
            self.add, self.sub = particle_steps(self.cs, self.ce, life)
            self.colour = [0] * 6
            self.size = [F(0)] * 6
            self.drift = [[F(0)] * 3 for _ in range(6)]
            self.pos = [[None] * 16 for _ in range(6)]
            self.speed = [[F(0)] * 16 for _ in range(6)]
            self.started = True
            return
        grow, shrink = F(size), F(F(-0.5) * F(size))
        for k in range(self.cursor, 6):
            a = self.timer[k]
            if a == 0:
                for j in range(16):
                    self.pos[k][j] = [F(self.position[i] + F(F(rand_unit() - F(0.5)) * F(pj))) for i in range(3)]
                    self.speed[k][j] = F(F(speed) - F(F(F(rand_unit() - F(0.5)) * F(speed)) * F(sj)))
                self.live_stages += 1
                self.live_points += 16
                self.colour[k] = self.cs
                self.size[k] = F(size)
            elif 0 < a < life:
                self.drift[k][1] = F(self.drift[k][1] + F(gy))
                self.colour[k] = u32(u32(self.colour[k] + self.add) - self.sub)
                self.size[k] = F(self.size[k] + (grow if a < int(life / 2) else shrink))
            elif a == life:
                self.live_stages -= 1
                self.live_points -= 16
                self.cursor = k + 1
            self.timer[k] = a + 1
        if self.live_stages <= 0:
            self.live = False
            return
        if self.live_points == 0:
            return
        self.visible = 1
        n = self.live_points - 1
        for i in range(self.live_stages):
            k = self.cursor + i
            for j in range(16):
                if n < 0:
                    break
                d = self.dir[n & 15]
                p = self.pos[k][j]
                v = self.speed[k][j]
                for q in range(3):
                    p[q] = F(p[q] + F(v * d[q]))
                for q in range(3):
                    p[q] = F(p[q] + self.drift[k][q])
                self.speed[k][j] = F(v + F(accel))
                n -= 1


def particles(seed, ptype, frames, programs_seen):
    SEED[0] = seed
    emitters = {}
    for n, (program, _, _) in enumerate(TYPES[ptype]):
        # Each emitter takes three indices: itself and two companions.
        emitters[3 * n] = Emitter(program, [F(4), F(1), F(-2)], [F(0), F(0.5), F(-1)], 0xFF8040C0, 0x10204080)
        programs_seen.add(program)
    for frame, seen in frames:
        for index in sorted(emitters):
            emitters[index].tick()
        for index in [i for i, e in emitters.items() if not e.live]:
            del emitters[index]
        expect(sorted(emitters) == sorted(seen), f"ptcl {ptype} frame {frame}: emitters {sorted(emitters)} against {sorted(seen)}")
        for index, e in emitters.items():
            head, stages = seen[index]
            expect(head[0] == e.program, f"ptcl {ptype} frame {frame}: program")
            mine = (e.cursor, e.live_stages, e.live_points, e.visible, e.add, e.sub)
            expect(tuple(head[1:]) == mine, f"ptcl {ptype} frame {frame} emitter {index}: {mine} against {head[1:]}")
            for (k, timer, colour, size, points) in stages:
                expect(timer == e.timer[k] and colour == e.colour[k], f"ptcl {ptype} frame {frame} stage {k}: timer/colour")
                expect(close(size, e.size[k]), f"ptcl {ptype} frame {frame} stage {k}: size {size} against {e.size[k]}")
                for j, (x, y, z, v) in enumerate(points):
                    p = e.pos[k][j]
                    expect(close(x, p[0]) and close(y, p[1]) and close(z, p[2]) and close(v, e.speed[k][j]),
                           f"ptcl {ptype} frame {frame} stage {k} point {j}: {(x, y, z, v)} against {p}")


def main():
    lines = open(sys.argv[1]).read().split("\n")
    at = 0
    sparks = 0
    programs_seen = set()
    while at < len(lines):
        words = lines[at].split()
        at += 1
        if not words:
            continue
        if words[0] == "spark":
            seed, typ, strength, wind = int(words[1]), int(words[2]), float(words[3]), int(words[4])
            frames = []
            while at < len(lines) and lines[at].startswith(("f ", "l ")):
                w = lines[at].split()
                at += 1
                if w[0] == "f":
                    frames.append((int(w[1]), int(w[2]), int(w[3]), []))
                else:
                    frames[-1][3].append(tuple(float(x) for x in w[1:7]) + (int(w[7]), int(w[8])))
            spark(seed, typ, F(strength), wind, frames)
            sparks += 1
        elif words[0] == "ptcl":
            seed, ptype = int(words[1]), int(words[2])
            frames = []
            while at < len(lines) and lines[at][:2] in ("f ", "e ", "s ", "p "):
                w = lines[at].split()
                at += 1
                if w[0] == "f":
                    frames.append((int(w[1]), {}))
                elif w[0] == "e":
                    current = [tuple(int(x) for x in w[2:]), []]
                    frames[-1][1][int(w[1])] = current
                elif w[0] == "s":
                    current[1].append((int(w[1]), int(w[2]), int(w[3]), float(w[4]), []))
                else:
                    current[1][-1][4].append(tuple(float(x) for x in w[1:5]))
            particles(seed, ptype, frames, programs_seen)
    print(f"sparks {sparks} programs {len(programs_seen)}")


if __name__ == "__main__":
    try:
        main()
    except Mismatch as e:
        print("mismatch:", e)
        sys.exit(1)
