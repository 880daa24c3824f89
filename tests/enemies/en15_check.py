#!/usr/bin/python3
"""Checks family 15 through the enemy probe.

Strikes: 1,000 random poses of the three strike rows, each shape laid out
again here from the strike table (the swept box's corner order per row, its
half height, the capsule between the joints or to the tip point) and its
knock vector and contact point computed with numpy; whether the shape
touches the player's capsule is judged by a brute force: the capsule's axis
sampled densely against the exact distance to the box (a right prism over a
convex quadrilateral) or to the other segment. Poses within 0.02 of touching
are left out.

The held player: a float32 model of the flight (gravity 1.3, drag 0.9), the
bounce's damped formula, the landing below 0.3 with the speed signed by the
motion, the slide (0.94 a tick, its end within 0.33 of the stored
position), the open safe rectangle and the fall death's three ticks, run
tick by tick beside the probe."""
import json
import math
import random
import subprocess
import sys

import numpy as np

F = np.float32
ROWS = {
    0: dict(joints=[7, 8, 9, 10], width=4.3, lift=8192, speed=6.05),
    1: dict(joints=[8, 9, 10], width=3.3, lift=5461, speed=4.0),
    2: dict(joints=[6, 7, 8, 9, 10], width=5.0, lift=7281, speed=4.5),
}


def rot_y(phi, t):
    c, s = math.cos(phi), math.sin(phi)
    # Row vectors: x' = x*m0 + y*m4 + z*m8 + m12.
    return [c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, t[0], t[1], t[2], 1]


def fmt(v):
    return " ".join(repr(float(x)) for x in v)


def point_segment(p, a, b):
    ab = b - a
    length = float(ab @ ab)
    t = np.clip(((p - a) @ ab) / length, 0, 1) if length > 0 else np.zeros(len(p))
    q = a + np.outer(t, ab)
    return np.linalg.norm(p - q, axis=1)


def prism_distance(points, quad, y, h):
    """The distance of each point to the right prism over the convex
    quadrilateral quad (x, z, in order) between y - h and y + h."""
    xz = points[:, [0, 2]]
    inside = np.ones(len(points), dtype=bool)
    sign = None
    best = np.full(len(points), np.inf)
    for k in range(4):
        a, b = quad[k], quad[(k + 1) % 4]
        e = b - a
        cross = e[0] * (xz[:, 1] - a[1]) - e[1] * (xz[:, 0] - a[0])
        if sign is None:
            c = quad[(k + 2) % 4]
            sign = 1.0 if e[0] * (c[1] - a[1]) - e[1] * (c[0] - a[0]) > 0 else -1.0
        inside &= cross * sign >= 0
        best = np.minimum(best, point_segment(xz, a, b))
    d_xz = np.where(inside, 0.0, best)
    d_y = np.maximum(0.0, np.abs(points[:, 1] - y) - h)
    return np.sqrt(d_xz ** 2 + d_y ** 2)


def clamped_pair_distance(a0, a1, b0, b1):
    """The wall module's segment rule: the two lines' closest points, each
    clamped to its segment by distance alone (beyond the length from one end
    it becomes the other end)."""
    da, db, r = a1 - a0, b1 - b0, a0 - b0
    aa, bb, ab = da @ da, db @ db, da @ db
    denom = aa * bb - ab * ab
    s = (ab * (db @ r) - bb * (da @ r)) / denom
    t = (aa * (db @ r) - ab * (da @ r)) / denom
    qa, qb = a0 + s * da, b0 + t * db

    def clamp(q, p0, p1):
        length = np.linalg.norm(p1 - p0)
        if np.linalg.norm(q - p0) > length:
            return p1
        if np.linalg.norm(q - p1) > length:
            return p0
        return q

    return np.linalg.norm(clamp(qa, a0, a1) - clamp(qb, b0, b1))


def on_prism_edge(point, quad, y, h):
    """Whether the prism's point nearest to `point` (outside it) lies on an
    edge or a corner rather than inside a face."""
    xz = point[[0, 2]]
    inside = prism_distance(np.array([[point[0], y, point[2]]]), quad, y, h)[0] == 0
    if inside:
        return False  # above or below the top or bottom face's inside
    best, at_vertex = np.inf, False
    for k in range(4):
        a, b = quad[k], quad[(k + 1) % 4]
        e = b - a
        t = float(np.clip((xz - a) @ e / (e @ e), 0, 1))
        d = np.linalg.norm(xz - (a + t * e))
        if d < best:
            best, at_vertex = d, t in (0.0, 1.0)
    return at_vertex or abs(point[1] - y) > h


def axis_points(p0, p1, n=4001):
    t = np.linspace(0, 1, n)
    return p0 + np.outer(t, p1 - p0)


def strikes(probe, rnd):
    poses, expected = [], []
    clamp_misses = [0]
    while len(poses) < 1000:
        row = rnd.choice([0, 1, 2])
        joints = ROWS[row]["joints"]
        k = rnd.randrange(len(joints))
        j = joints[k]
        n = joints[k + 1] if k + 1 < len(joints) else -1
        ay = rnd.randrange(-65536, 65536)
        width = ROWS[row]["width"]
        radius = rnd.uniform(0.5, 4.0)
        centre = np.array([rnd.uniform(-5, 5), 0, rnd.uniform(-5, 5)])
        c0 = centre + np.array([rnd.uniform(-8, 8), rnd.uniform(-6, 14), rnd.uniform(-8, 8)])
        c1 = c0 + np.array([rnd.uniform(-10, 10), rnd.uniform(-10, 10), rnd.uniform(-10, 10)])
        phi_j, phi_n = rnd.uniform(-math.pi, math.pi), rnd.uniform(-math.pi, math.pi)
        tip = n < 0  # joint 10 and its own tip point: one matrix
        if row == 1:
            tj = np.array([rnd.uniform(-8, 8), rnd.uniform(0, 10), rnd.uniform(-8, 8)])
            tn = tj if tip else np.array([rnd.uniform(-8, 8), rnd.uniform(0, 10), rnd.uniform(-8, 8)])
            mj = rot_y(phi_j, tj)
            mn = mj if tip else rot_y(phi_n, tn)
            a = tj
            b = tn + np.array([0, 8.0, 0]) if n < 0 else tn
            d = b - a
            e = c1 - c0
            cosine = abs(d @ e) / (np.linalg.norm(d) * np.linalg.norm(e))
            if cosine > 0.97:  # the wall module's parallel rules
                continue
            s = axis_points(c0, c1)
            dist = point_segment(s, a, b).min() if np.linalg.norm(d) > 0 else np.linalg.norm(s - a, axis=1).min()
            reach = width + radius
            if abs(dist - reach) < 0.02:
                continue
            facing = np.array([-math.sin(ay * 2 * math.pi / 65536), 0, -math.cos(ay * 2 * math.pi / 65536)])
            # Where the exact distance touches but the clamped closest points
            # of the wall module's rule do not, that rule's answer stands.
            clamped = clamped_pair_distance(a, b, c0, c1)
            if dist < reach <= clamped and abs(clamped - reach) > 0.02:
                clamp_misses[0] += 1
                dist = clamped
            exp = dict(row=row, hit=dist < reach, p0=a, p1=b, direction=facing, contact=(a + b) / 2)
            last_j = last_n = np.zeros(3)
        elif tip:
            # The tip's current point stands 9.8 over the joint's: the box
            # stands on its edge and its knock is straight up.
            u = 2.0 if row == 0 else -2.0
            h = width / 2
            tj = np.array([rnd.uniform(-8, 8), rnd.uniform(0, 10), rnd.uniform(-8, 8)])
            mj = mn = rot_y(phi_j, tj)
            cur_j = tj + u * np.array([math.cos(phi_j), 0, -math.sin(phi_j)])
            cur_n = cur_j + np.array([0, 9.8, 0])
            last_j = cur_j + np.array([rnd.uniform(-3, 3), 0, rnd.uniform(-3, 3)])
            last_n = last_j + np.array([0, 9.8, 0])
            face = [last_j, cur_j, cur_n, last_n] if row == 0 else [last_n, cur_n, cur_j, last_j]
            corners = [f + np.array([0, h, 0]) for f in face] + [f - np.array([0, h, 0]) for f in face]
            direction = np.cross([0, 1, 0], corners[2] - corners[1])
            contact = (corners[1] + corners[2] + corners[5] + corners[6]) / 4
            exp = dict(row=row, hit=None, corners=corners, direction=direction, contact=contact)
        else:
            u = 2.0 if row == 0 else -2.0
            h = width / 2
            y = rnd.uniform(0, 10)
            mid = np.array([rnd.uniform(-4, 4), rnd.uniform(-4, 4)])
            radii = [rnd.uniform(2, 8) for _ in range(4)]
            angles = sorted(rnd.uniform(0, 2 * math.pi) for _ in range(4))
            quad = np.array([mid + r * np.array([math.cos(t), math.sin(t)]) for r, t in zip(radii, angles)])
            # Convex only: every corner on the same side of each edge.
            signs = [np.sign(np.cross(quad[(i + 1) % 4] - quad[i], quad[(i + 2) % 4] - quad[i])) for i in range(4)]
            if len(set(signs)) != 1:
                continue
            face = [np.array([q[0], y, q[1]]) for q in quad]
            if row == 0:
                last_j, cur_j, cur_n, last_n = face
            else:
                last_n, cur_n, cur_j, last_j = face
            r0j = np.array([math.cos(phi_j), 0, -math.sin(phi_j)])
            r0n = np.array([math.cos(phi_n), 0, -math.sin(phi_n)])
            mj = rot_y(phi_j, cur_j - u * r0j)
            tip_lift = np.array([0, 9.8, 0]) if n < 0 else np.zeros(3)
            mn = rot_y(phi_n, cur_n - u * r0n - tip_lift)
            s = axis_points(c0, c1)
            dist = prism_distance(s, quad, y, h).min()
            if abs(dist - radius) < 0.02:
                continue
            corners = [f + np.array([0, h, 0]) for f in face] + [f - np.array([0, h, 0]) for f in face]
            # The box test meets a capsule that neither crosses the box nor
            # ends near it only at its edges, through the wall module's
            # clamped segment rule: where that rule misses, its answer stands.
            if dist < radius:
                ends = prism_distance(np.array([c0, c1]), quad, y, h)
                edges = [(0, 3), (0, 4), (0, 1), (5, 1), (5, 4), (5, 6), (2, 6), (2, 1), (2, 3), (7, 3), (7, 4), (7, 6)]
                clamped = min(clamped_pair_distance(c0, c1, corners[a], corners[b]) for a, b in edges)
                d_all = prism_distance(s, quad, y, h)
                nearest = s[int(np.argmin(d_all))]
                if d_all.max() == 0:
                    continue  # wholly inside the box: no edge, face or end cap meets it
                if abs(clamped - radius) < 0.02:
                    continue  # too near touching for the edges' rule
                if dist > 0.02 and clamped > radius and on_prism_edge(nearest, quad, y, h):
                    clamp_misses[0] += 1
                    dist = radius + 1
            edge = corners[2] - corners[1]
            direction = np.cross([0, 1, 0], edge)
            contact = (corners[1] + corners[2] + corners[5] + corners[6]) / 4
            exp = dict(row=row, hit=dist < radius, corners=corners, direction=direction, contact=contact)
        poses.append(f"{row} {j} {n} {fmt(mj)} {fmt(mn)} {fmt(last_j)} {fmt(last_n)} {ay} {fmt(c0)} {fmt(c1)} "
                     f"{radius!r}")
        expected.append(exp)
    out = subprocess.run([probe], input=f"strike15 {len(poses)} " + " ".join(poses) + "\n", capture_output=True,
                         text=True, check=True).stdout
    got = json.loads(out)
    failures = 0
    for i, (g, e) in enumerate(zip(got, expected)):
        problems = []
        if g["ok"] != 1:
            problems.append("no shape")
        if e["hit"] is not None and bool(g["hit"]) != bool(e["hit"]):
            problems.append(f"hit {g['hit']} expected {e['hit']}")
        if "corners" in e and not np.allclose(np.array(g["corners"]), np.array(e["corners"]), atol=2e-4):
            problems.append("corners")
        if "p0" in e and not (np.allclose(g["p0"], e["p0"], atol=2e-4) and np.allclose(g["p1"], e["p1"], atol=2e-4)):
            problems.append("segment")
        if not np.allclose(g["contact"], e["contact"], atol=2e-4):
            problems.append("contact")
        row = ROWS[e["row"]]
        d = e["direction"]
        length = np.linalg.norm(d)
        d = d / length if length > 0 else d
        theta = row["lift"] * 2 * math.pi / 65536
        knock = row["speed"] * (math.cos(theta) * d + math.sin(theta) * np.array([0, 1, 0]))
        if not np.allclose(g["knock"], knock, atol=2e-3):
            problems.append(f"knock {g['knock']} expected {knock.tolist()}")
        if problems:
            failures += 1
            if failures <= 10:
                print(f"pose {i} (row {e['row']}):", "; ".join(problems))
    hits = sum(1 for e in expected if e["hit"] is not None and bool(e["hit"]))
    print(f"strikes: {len(expected)} poses, {hits} touching ({clamp_misses[0]} the clamped segment rule misses), "
          f"{failures} differences")
    return failures == 0 and 100 < hits < 900


# ---- The held player ----

def step_turn(angle, goal, step):
    a = (step + goal - angle) & 0xFFFF
    if a < 2 * step:
        return goal
    return angle + step if a <= 32768 else angle - step


class Held:
    def __init__(self, pos, rise, ay, motion, hp, mode3, vel, day, spd, stored, rect):
        self.p = [F(v) for v in pos]
        self.rise = F(rise)
        self.ay, self.motion, self.hp, self.mode3 = ay, motion, hp, mode3
        self.v = [F(x) for x in vel]
        self.day, self.spd = day, F(spd)
        self.pxb = [F(x) for x in stored]
        self.rect = [F(x) for x in rect]
        self.ctl, self.dead, self.mode0, self.mode1, self.word3 = 1, 0, 5, 0, 0
        self.stored = list(self.p)  # the player record the services read joint 1 from

    def joint(self):
        s = self.stored
        return [s[0], F(s[1] + self.rise * F(1)), s[2]]

    def may_fall(self):
        t = self.joint()
        x1, z2, z3, x4 = self.rect
        return not (x1 < t[0] < x4 and z2 < t[2] < z3)

    def set_motion(self, m):
        self.motion = m
        if m == 26:
            self.p[1] = F(self.p[1] - F(10.6722))
        if m == 25:
            self.p[1] = F(self.p[1] - F(10.7582))

    def seq(self, state, speed, motion, mode0):
        self.ctl, self.mode3, self.spd = 1, state, F(speed)
        self.set_motion(motion)
        self.mode0, self.mode1 = mode0, 0

    def fly(self):
        t = self.joint()
        h = F(t[1] - self.stored[1])
        self.p = [F(a + b) for a, b in zip(self.p, self.v)]
        if F(self.p[1] + h) < 0:
            result = 3
            if self.may_fall():
                result = 2
            else:
                self.p[1] = F(F(-F(self.p[1] + h)) - h)
                g = F(math.hypot(self.pxb[0], self.pxb[2]))
                l = F(math.hypot(self.p[0], self.p[2]))
                total = F(l + g)
                sg = F(g / total) if total > 0 else F(0.5)
                sl = F(l / total) if total > 0 else F(0.5)
                self.v[1] = F(F(F(self.v[1] - F(F(1.3) * sg)) * F(-0.15)) - F(F(1.3) * sl))
            if abs(self.v[1]) < F(0.3):
                self.p[1] = F(0)
                self.v[1] = F(0)
                speed = F(math.sqrt(F(F(self.v[0] * self.v[0]) + F(self.v[1] * self.v[1])) + F(self.v[2] * self.v[2])))
                self.spd = -speed if self.motion == 15 or 19 <= self.motion <= 22 else speed
                result = 1
        else:
            result = 0
            self.v[1] = F(self.v[1] - F(1.3))
        self.v = [F(x * F(0.9)) for x in self.v]
        return result

    def tick(self):
        if self.mode3 == 0:
            self.ay = step_turn(self.ay, self.day, 16384)
            r = self.fly()
            pinned = self.motion in (19, 21)
            if r == 1:
                if pinned:
                    self.set_motion(20 if self.motion == 19 else 22)
                    self.hp -= 80
                self.mode3 = 1
            elif r == 2:
                if pinned:
                    self.mode3, self.spd = 3, F(0)
                else:
                    self.seq(3, self.spd, 25 if self.motion in (14, 20) else 26, 5)
        elif self.mode3 == 1:
            if self.may_fall():
                self.seq(3, self.spd, 25 if self.motion in (14, 20) else 26, 5)
            else:
                self.ay = step_turn(self.ay, self.day, 16384)
                sin = {0: 0, 16384: 1, 32768: 0, -16384: -1, 49152: -1}[self.ay]
                cos = {0: 1, 16384: 0, 32768: -1, -16384: 0, 49152: 0}[self.ay]
                self.p[0] = F(self.p[0] - F(F(sin) * self.spd))
                self.p[2] = F(self.p[2] - F(F(cos) * self.spd))
                self.spd = F(self.spd * F(0.94))
                d = F(math.sqrt(sum(float(a - b) ** 2 for a, b in zip(self.p, self.pxb))))
                if d < F(0.33):
                    self.spd = F(0)
                    if self.hp < 0:
                        self.seq(7, 0, 28 if self.motion in (14, 20) else 27, 6)
                    else:
                        self.mode3 = 2
                        self.set_motion({14: 16, 15: 17, 20: 24, 22: 23}[self.motion])
        elif self.mode3 == 3:
            self.ay = step_turn(self.ay, self.day, 16384)
            self.p = [F(a + b) for a, b in zip(self.p, self.v)]
            self.v[0] = F(self.v[0] * F(0.9))
            self.v[2] = F(self.v[2] * F(0.9))
            self.v[1] = F(F(self.v[1] - F(1.3)) * F(0.9))
            if self.p[1] < F(-90):
                self.hp, self.mode3 = -1, 4
                self.set_motion(self.motion)
                self.mode0, self.mode1 = 6, 0
        elif self.mode3 == 4:
            if self.mode1 == 0:
                self.spd = F(0)
                self.mode1 = 1
            elif self.mode1 == 1:
                self.mode1 = 2
            elif self.mode1 == 2:
                self.ctl, self.dead = 0, 1
                self.word3 |= 0x4000
        self.stored = list(self.p)


def held(probe, name, pos, rise, ay, motion, hp, mode3, vel, day, spd, stored, rect, ticks):
    line = (f"held15 {fmt(pos)} {rise!r} {ay} {motion} {hp} {mode3} {fmt(vel)} {day} {spd!r} {fmt(stored)} "
            f"{fmt(rect)} {ticks}")
    got = json.loads(subprocess.run([probe], input=line + "\n", capture_output=True, text=True, check=True).stdout)
    model = Held(pos, rise, ay, motion, hp, mode3, vel, day, spd, stored, rect)
    states = []
    for t, g in enumerate(got):
        model.tick()
        states.append(model.mode3)
        want = dict(mode3=model.mode3, ctl=model.ctl, motion=model.motion, hp=model.hp, dead=model.dead,
                    mode0=model.mode0, word3=model.word3)
        have = {k: g[k] for k in want}
        close = (np.allclose(g["pos"], model.p, rtol=0, atol=1e-4) and np.allclose(g["vel"], model.v, atol=1e-5)
                 and abs(g["spd"] - model.spd) < 1e-5)
        if have != want or not close:
            print(f"{name}, tick {t}: probe {g}, model pos {model.p} vel {model.v} spd {model.spd} {want}")
            return False, states
    return True, states


def main():
    probe = sys.argv[1]
    rnd = random.Random(1503)
    ok = strikes(probe, rnd)
    wide = [-1000, -1000, 1000, 1000]
    narrow = [-20, -20, 20, 20]
    cases = [
        # Knocked away inside a wide floor: flight, bounces, landing, slide
        # toward the stored position, up.
        ("flight and slide", [0, 0, 0], 5.0, 0, 14, 100, 0, [0, 3.0, -4.0], 0, 0.0, [0, 0, -30.0], wide, 120,
         [0, 1, 2]),
        # The same from motion 15: the landing speed is negative.
        ("backward landing", [3, 2, 1], 5.0, 0, 15, 100, 0, [0, 2.0, 2.5], 0, 0.0, [3, 0, 20.0], wide, 80, [0, 1]),
        # A bounce away from the origin with the stored position elsewhere.
        ("bounce", [40, 30, 10], 0.0, 0, 14, 100, 0, [1.0, -2.0, 0], 0, 0.0, [20, 0, 5], wide, 40, [0, 1]),
        # Coming down outside the rectangle: slide off, fall, die three ticks on.
        ("fall death", [25, 5, 0], 5.0, 0, 14, 100, 0, [1.0, 0, 0], 0, 0.0, [0, 0, 0], narrow, 60, [0, 3, 4]),
        # A joint exactly on the border is outside.
        ("border", [20, 0, 0], 5.0, 0, 14, 100, 1, [0, 0, 0], 0, 1.0, [0, 0, -100], narrow, 3, [3]),
        # A negative hp at the end of the slide: the death motion.
        ("death slide", [0, 0, 0], 5.0, 0, 20, -5, 1, [0, 0, 0], 0, 1.0, [0, 0, -16.0], wide, 60, [1, 7]),
    ]
    for name, pos, rise, ay, motion, hp, mode3, vel, day, spd, stored, rect, ticks, must in cases:
        good, states = held(probe, name, pos, rise, ay, motion, hp, mode3, vel, day, spd, stored, rect, ticks)
        missing = [s for s in must if s not in states]
        if missing:
            print(f"{name}: never reached states {missing} ({sorted(set(states))})")
            good = False
        ok = ok and good
    print("held player: all cases" if ok else "held player: differences")
    sys.exit(0 if ok else 1)


main()
