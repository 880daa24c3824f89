#!/usr/bin/python3
"""Cross-checks the door procedures against an independent port.

Writes parameter sections ("PMB" records) and door model nodes for many door
sequences (every procedure type, both sides, mirrored and double doors,
camera chains, odd values), has the door probe run each one tick by tick, runs
the same bytes through the port below and compares the whole work after every
tick: integers and angles exactly, floats to 1e-5 relative. The orbit step
uses numpy matrices in the console convention (row vectors, translation in
row 3, each operation multiplied in on the left). The port takes the probe's
sine table; the math cross-check judges that table.

It also lights random door scenes (zero and tiny normals, degenerate
triangles, lights out of range, near at or beyond far, NaN colours) and
compares every vertex light colour with a float32 numpy evaluation of the
door's lighting rule.

Usage: doorref.py <door-probe>
"""
import math
import struct
import subprocess
import sys

import numpy as np

np.seterr(all="ignore")
F = np.float32
RNG = np.random.default_rng(0xD0025)
K_ATAN = F(10430.381)
K_ANGLE = np.array([0x38C90FDB], dtype=np.uint32).view(F)[0]
NODES = 64


def w32(x):
    x = int(x) & 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def to_int(v):
    """The console's float-to-integer conversion: truncation; NaN or out of range gives -2**31."""
    v = float(v)
    if not (-2147483649.0 < v < 2147483648.0):
        return -(2 ** 31)
    return int(v)


def f32_bits(v):
    return int(np.array([v], dtype=F).view(np.uint32)[0])


def bits_f32(w):
    return np.array([w], dtype=np.uint32).view(F)[0]


class Angles:
    def __init__(self, table):
        self.table = table

    def sin(self, a):
        a = int(a) & 0xFFFFFFFF
        q = a & 0x3FFF
        v = self.table[16383 - q if a & 0x4000 else q]
        return -v if a & 0x8000 else v

    def cos(self, a):
        a = int(a) & 0xFFFFFFFF
        q = a & 0x3FFF
        v = self.table[q if a & 0x4000 else 16383 - q]
        return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


ANG = None


def orbit(p, a, b, d):
    """One orbit step of point p: numpy 4x4 matrices, row vectors, translation in row 3."""
    m = np.eye(4, dtype=F)
    m[3, :3] = p
    s, c = ANG.sin(a), ANG.cos(a)
    ry = np.eye(4, dtype=F)
    ry[0, 0], ry[0, 2], ry[2, 0], ry[2, 2] = c, -s, s, c
    m = ry @ m
    s, c = ANG.sin(b), ANG.cos(b)
    rx = np.eye(4, dtype=F)
    rx[1, 1], rx[1, 2], rx[2, 1], rx[2, 2] = c, s, -s, c
    m = rx @ m
    t = np.eye(4, dtype=F)
    t[3, 2] = -F(d)
    m = t @ m
    return [F(m[3, 0]), F(m[3, 1]), F(m[3, 2])]


def compare(v, mode, target):
    if mode == 0:
        return v == target
    if mode == 1:
        return v <= target
    if mode in (2, -2):
        return not (v == target)
    if mode == -1:
        return v >= target
    return False


class Record:
    """32-bit little-endian words of a parameter record at an offset of the section."""

    def __init__(self, section, offset):
        self.s = section
        self.o = offset

    def i(self, k):
        return struct.unpack_from("<i", self.s, self.o + 4 * k)[0]

    def f(self, k):
        return F(struct.unpack_from("<f", self.s, self.o + 4 * k)[0])

    def put(self, k, v):
        struct.pack_into("<i", self.s, self.o + 4 * k, w32(v))


class Node:
    def __init__(self, words=None):
        w = words or [0] * 8
        self.eval, self.model = w[0], w[1]
        self.pos = [bits_f32(w[2]), bits_f32(w[3]), bits_f32(w[4])]
        self.ang = [w32(w[5]), w32(w[6]), w32(w[7])]


class Work:
    def __init__(self):
        self.flags = 0
        self.status = 0
        self.time = 0
        self.fade_state = self.fade_timer = 0
        self.fade_color = 0
        self.fade_rate = F(0)
        self.fade = None
        self.cam_state = self.cam_timer = self.cam_timer2 = 0
        self.cam_type = 0
        self.cam = None
        self.pos = [F(0)] * 3
        self.saved = [F(0)] * 3
        self.ang = [0, 0, 0]
        self.cam_speed = 0
        self.orbit_a = self.orbit_b = 0
        self.orbit_d = F(0)
        self.t1 = self.t2 = self.r1 = self.r2 = F(0)
        self.m_state = self.m_timer = self.count_a = self.count_b = 0
        self.m_a = self.m_b = self.m_speed = 0
        self.radius = F(0)
        self.m_dist = F(0)
        self.motion_type = 0
        self.motion = None
        self.nodes = [Node() for _ in range(NODES)]
        self.light_type = 0
        self.light = None
        self.light_state = self.flicker_state = self.light_on = 0
        self.amb_off = [F(0)] * 3
        self.rate = [F(1)] * 3
        self.amb = [F(0)] * 3
        self.points = [[0, [F(0)] * 3, [F(0)] * 3, [F(0)] * 2] for _ in range(3)]
        self.shake = None
        self.sh_state = self.sh_timer = self.sh_rep = 0
        self.sh_sounds = self.sh_sound = self.sh_vib = self.vib_kind = self.vib_pattern = 0

    def side_b(self):
        return bool(self.status & 0x4000)


def timer_out(w, name):
    before = getattr(w, name)
    setattr(w, name, w32(before - 1))
    return before <= 0


def count_fires(w, name):
    before = getattr(w, name)
    setattr(w, name, w32(before - 1))
    return before == 0


# --- fade, light, shake ---------------------------------------------------------------

def fade(w):
    p = w.fade
    if w.fade_state == 0:
        w.fade_timer = p.i(0)
        w.fade_state = 1
    if w.fade_state == 1:
        if not timer_out(w, "fade_timer"):
            return
        w.fade_color = p.i(1) & 0xFFFFFFFF
        w.fade_rate = p.f(2)
        w.status |= 0x300
        w.fade_state = 2
    if w.fade_state == 2:
        w.fade_rate = F(w.fade_rate + p.f(3))
        if compare(w.fade_rate, p.i(5), p.f(4)):
            w.status &= ~0x100
            w.fade_timer = p.i(6)
            w.fade_state = 3
        return
    if w.fade_state == 3:
        if not timer_out(w, "fade_timer"):
            return
        w.fade_color = p.i(7) & 0xFFFFFFFF
        w.fade_rate = p.f(8)
        w.status |= 0x100
        w.fade_state = 4
    if w.fade_state == 4:
        w.fade_rate = F(w.fade_rate + p.f(9))
        if compare(w.fade_rate, p.i(11), p.f(10)):
            w.status &= ~0x300
            w.status |= 0x20
            w.fade_timer = p.i(12)
            w.fade_state = 5
        return
    if w.fade_state == 5:
        if timer_out(w, "fade_timer"):
            w.status |= 0x40
            w.fade_state = 6


def light_update(w, s):
    if w.light_state == 0:
        for c in range(3):
            a = F(s.f(c) + w.amb_off[c])
            w.amb[c] = F(0.4) if a > F(0.4) else a
        w.light_on = 1
        w.light_state = 1
    if w.light_state != 1:
        return
    n = min(max(s.i(3), 0), 3)
    for i in range(n):
        base = 4 + 9 * i
        pt = w.points[i]
        pt[1] = [F(s.f(base + 1 + c) * w.rate[c]) for c in range(3)]
        pos = [s.f(base + 4 + c) for c in range(3)]
        if s.i(base) != 0:
            pos = [F(pos[c] + w.pos[c]) for c in range(3)]
        pt[2] = pos
        pt[3] = [s.f(base + 7), s.f(base + 8)]
        pt[0] = 1


def light(w):
    if w.light is None:
        return
    if w.light_type == 2 and w.side_b():
        light_update(w, Record(w.light.s, w.light.o + 124))
    else:
        light_update(w, w.light)


def shake(w):
    p = w.shake
    if p is None:
        return
    if w.sh_state == 0:
        w.sh_timer = p.i(0)
        w.sh_rep = p.i(1)
        w.sh_state = 1
    if w.sh_state == 1:
        if w.sh_timer != 0:
            w.sh_timer = w32(w.sh_timer - 1)
            return
        w.sh_state = 2
    if w.sh_state == 2:
        if w.sh_rep == 0:
            return
        w.sh_rep = w32(w.sh_rep - 1)
        if w.sh_timer == 0:
            w.sh_timer = p.i(4)
            w.sh_sounds += 1
            w.sh_sound = 10 if p.i(2) == 0 else -1
            w.sh_vib += 1
            w.vib_kind = 2
            w.vib_pattern = p.i(3)
        else:
            w.sh_timer = w32(w.sh_timer - 1)
        if w.sh_timer == p.i(4):
            w.sh_vib += 1
            w.vib_kind = 2
            w.vib_pattern = p.i(3)


# --- cameras ----------------------------------------------------------------------------

def vec(p, k):
    return [p.f(k), p.f(k + 1), p.f(k + 2)]


def cam_orbit(w):
    w.pos = orbit(w.pos, w.orbit_a, w.orbit_b, w.orbit_d)


def hand_over(w, size, nxt):
    w.cam_state = 0
    w.cam = Record(w.cam.s, w.cam.o + size)
    w.cam_type = nxt if 1 <= nxt <= 7 else 0


def cam_track(w, delayed):
    p = w.cam
    n = -1 if w.status & 0x8000 else 1
    if w.cam_state == 0:
        w.cam_timer = p.i(4 if w.side_b() else 0)
        w.orbit_a = 0 if w.status & 0x1000 else w32(n * p.i(11))
        w.orbit_b = p.i(12)
        w.orbit_d = p.f(13)
        w.cam_state = 1
        if delayed:
            return
        w.pos = vec(p, 5 if w.side_b() else 1)
        w.ang = [p.i(8), p.i(9), p.i(10)]
    if w.cam_state == 1:
        if not timer_out(w, "cam_timer"):
            return
        w.status |= 0x8000000
        w.cam_state = 2
    if w.cam_state == 2:
        if not compare(w.pos[2], p.i(16), p.f(15)):
            w.cam_state = 3
            return
        cam_orbit(w)
        w.orbit_d = F(w.orbit_d + p.f(14))
        if compare(w.orbit_a, w32(n * p.i(19)), w32(n * p.i(17))):
            w.orbit_a = w32(w.orbit_a + n * p.i(18))


def aim_angles(w, target):
    dx = F(target[0] - w.pos[0])
    dy = F(target[1] - w.pos[1])
    dz = F(target[2] - w.pos[2])
    horizontal = np.sqrt(F(F(dx * dx) + F(dz * dz)))
    w.ang[0] = to_int(F(F(math.atan2(float(dy), float(horizontal))) * K_ATAN))
    w.ang[1] = to_int(F(F(math.atan2(float(-dx), float(-dz))) * K_ATAN))


def cam_aim(w):
    p = w.cam
    s = 11 if w.side_b() else 0
    if w.cam_state == 0:
        w.cam_timer = p.i(22)
        w.pos = vec(p, s)
        w.orbit_a, w.orbit_b, w.orbit_d = p.i(s + 7), p.i(s + 8), p.f(s + 9)
        w.ang[2] = p.i(s + 6)
        w.cam_state = 1
    if w.cam_state == 1 and timer_out(w, "cam_timer"):
        w.status |= 0x8210000
        w.cam_state = 2
    if w.cam_state == 2:
        cam_orbit(w)
        w.orbit_d = F(w.orbit_d + p.f(s + 10))
    aim_angles(w, vec(p, s + 3))


def cam_drift(w):
    p = w.cam
    s = 17 if w.side_b() else 0
    if w.cam_state == 0:
        w.cam_timer = p.i(34)
        w.cam_timer2 = p.i(35)
        w.pos = vec(p, s)
        w.ang = [p.i(s + 3), p.i(s + 4), p.i(s + 5)]
        w.orbit_a, w.orbit_b = p.i(s + 10), p.i(s + 11)
        w.cam_state = 1
    if w.cam_state == 1 and timer_out(w, "cam_timer"):
        w.orbit_d = p.f(s + 12)
        w.cam_speed = p.i(s + 14)
        w.cam_timer = p.i(s + 16)
        w.saved = list(w.pos)
        w.cam_state = 2
        w.status |= 0x8000000
    elif w.cam_state == 1:
        pass
    if w.cam_state == 2 and w.cam_timer is not None:
        before = w.cam_timer
        w.cam_timer = w32(before - 1)
        if before < 1:
            cam_orbit(w)
            w.orbit_d = F(w.orbit_d + p.f(s + 13))
            w.cam_speed = w32(w.cam_speed + p.i(s + 15))
            w.orbit_b = w32(w.orbit_b + w.cam_speed)
            slope = F(math.tan(float(F(F(p.i(36)) * K_ANGLE))))
            rise = F(w.pos[1] - w.saved[1])
            run = F(w.pos[2] - w.saved[2])
            if rise <= F(-slope * run):
                w.orbit_d = p.f(s + 12)
                w.cam_speed = p.i(s + 14)
                w.orbit_b = p.i(s + 11)
                w.status |= 0x10000
                w.cam_timer = p.i(s + 16)
                w.saved = list(w.pos)
    if w.cam_timer2 > 0:
        w.cam_timer2 -= 1
        return
    rate = p.f(s + 9)
    for k in range(3):
        a = w.ang[k]
        d = F(w32(p.i(s + 6 + k) - a))
        w.ang[k] = to_int(F(F(d * rate) + F(a)))


def cam_hold(w):
    p = w.cam
    if w.cam_state == 0:
        s = 6 if w.side_b() else 0
        w.cam_timer = p.i(12)
        w.pos = vec(p, s)
        w.ang = [p.i(s + 3), p.i(s + 4), p.i(s + 5)]
        w.cam_state = 1
    if w.cam_state == 1 and timer_out(w, "cam_timer"):
        hand_over(w, 56, p.i(13))


def cam_fade_link(w):
    p = w.cam
    if w.cam_state == 0:
        w.cam_timer = p.i(12)
        w.cam_state = 1
    if w.cam_state == 1:
        if w.cam_timer > 0:
            w.cam_timer -= 1
            if w.cam_timer == 0:
                w.status |= 0x100
                w.fade_rate = p.f(13)
            return
        w.fade_rate = F(w.fade_rate + p.f(14))
        if compare(w.fade_rate, p.i(16), p.f(15)):
            w.fade_rate = p.f(18)
            w.cam_timer = p.i(17)
            w.cam_state = 2
            s = 6 if w.side_b() else 0
            w.pos = vec(p, s)
            w.ang = [p.i(s + 3), p.i(s + 4), p.i(s + 5)]
            if w.flags & 2:
                w.pos[0] = -w.pos[0]
        return
    if w.cam_state == 2:
        if w.cam_timer >= 1:
            w.cam_timer -= 1
            return
        w.fade_rate = F(w.fade_rate + p.f(19))
        if compare(w.fade_rate, p.i(21), p.f(20)):
            w.status &= ~0x100
            hand_over(w, 92, p.i(22))


def cam_ease(w):
    p = w.cam
    if w.cam_state == 0:
        w.cam_timer, w.cam_timer2 = p.i(12), p.i(13)
        w.t1 = w.t2 = F(0)
        w.r1 = F(F(F(1) / F(w32(p.i(20) - p.i(12)))) * F(0.6))
        w.r2 = F(F(F(1) / F(w32(p.i(20) - p.i(13)))) * F(0.6))
        w.cam_state = 1
    if w.cam_state != 1:
        return
    s = 6 if w.side_b() else 0
    mirror = bool(w.flags & 2)
    if w.cam_timer > 0:
        w.cam_timer -= 1
    else:
        w.t1 = F(w.t1 + w.r1)
        target = vec(p, s)
        if mirror:
            target[0] = -target[0]
        for k in range(3):
            w.pos[k] = F(F(F(F(target[k] - w.pos[k]) * p.f(14 + k)) * w.t1) + w.pos[k])
    if w.cam_timer2 > 0:
        w.cam_timer2 -= 1
    else:
        w.t2 = F(w.t2 + w.r2)
        for k in range(3):
            goal = p.i(s + 3 + k)
            if k == 1 and mirror:
                goal = w32(-goal)
            d = ((goal - w.ang[k]) & 0xFFFF)
            d = d - 0x10000 if d & 0x8000 else d
            w.ang[k] = w32(w.ang[k] + to_int(F(F(F(d) * p.f(17 + k)) * w.t2)))
    duration = p.i(20)
    p.put(20, duration - 1)
    if duration <= 0:
        hand_over(w, 88, p.i(21))


CAMERAS = {1: lambda w: cam_track(w, False), 2: cam_aim, 3: cam_drift, 4: cam_hold, 5: cam_fade_link,
           6: cam_ease, 7: lambda w: cam_track(w, True)}


# --- door motions ----------------------------------------------------------------------

def test_int(v, mode, target):
    return compare(v, mode, target)


class Ref:
    """A reference to one angle or position slot of a node."""

    def __init__(self, node, kind, k):
        self.node, self.kind, self.k = node, kind, k

    def get(self):
        return getattr(self.node, self.kind)[self.k]

    def set(self, v):
        getattr(self.node, self.kind)[self.k] = v


def swing(w, handle, leaf, h, s):
    p = w.motion
    hw = lambda k: w32(h * p.i(k))
    sw = lambda k: w32(s * p.i(k))
    st = w.m_state
    if st == 0:
        w.m_timer = p.i(17)
        st = w.m_state = 1
    if st == 1:
        if not timer_out(w, "m_timer"):
            return
        handle.set(hw(0))
        w.m_speed = hw(1)
        w.count_a = p.i(18)
        w.m_timer = p.i(5)
        w.count_b = p.i(19)
        w.status |= 0x200000
        st = w.m_state = 2
    if st == 2:
        if test_int(handle.get(), hw(4), hw(3)):
            handle.set(w32(handle.get() + w.m_speed))
            w.m_speed = w32(w.m_speed + hw(2))
            if count_fires(w, "count_a"):
                w.status |= 0x10000
            return
        st = w.m_state = 3
    if st == 3:
        if not timer_out(w, "m_timer"):
            return
        leaf.set(sw(6))
        w.m_speed = sw(7)
        w.m_timer = p.i(11)
        st = w.m_state = 4
    if st == 4:
        if test_int(w.m_speed, sw(10), sw(9)):
            leaf.set(w32(leaf.get() + w.m_speed))
            w.m_speed = w32(w.m_speed + sw(8))
            if count_fires(w, "count_b"):
                w.status |= 0x40000
            if count_fires(w, "count_a"):
                w.status |= 0x10000
            w.status |= 0x1000000
            return
        st = w.m_state = 5
    if st == 5:
        if not timer_out(w, "m_timer"):
            return
        w.m_speed = sw(12)
        st = w.m_state = 6
    if st == 6:
        if test_int(leaf.get(), sw(15), sw(14)):
            leaf.set(w32(leaf.get() + w.m_speed))
            w.m_speed = w32(w.m_speed + sw(13))
        else:
            w.m_speed = w32(w.m_speed + sw(16))
            leaf.set(w32(leaf.get() + w.m_speed))
        if test_int(w.m_speed, sw(15), 0):
            w.status |= 0x2000000
            w.m_state = 7


def motion_swing(w):
    n = w.nodes
    second = bool(w.status & 0x2000)
    handle = Ref(n[4 if second else 2], "ang", 2)
    leaf = Ref(n[3 if second else 1], "ang", 1)
    s = -1 if bool(w.status & 0x800) != second else 1
    swing(w, handle, leaf, -1 if second else 1, s)
    if w.status & 0x1000:
        if not second:
            n[3].ang[1] = w32(-n[1].ang[1])
            n[4].ang[2] = w32(-n[2].ang[2])
        else:
            n[1].ang[1] = w32(-n[3].ang[1])
            n[2].ang[2] = w32(-n[4].ang[2])


def motion_swing_alt(w):
    n = w.nodes
    second = bool(w.status & 0x2000)
    turned = bool(w.status & 0x400)
    hn = (3 if turned else 2) + (2 if second else 0)
    leaf = Ref(n[3 if second else 1], "ang", 1)
    swing(w, Ref(n[hn], "ang", 0), leaf, 1 if turned else -1, -1 if w.status & 0x800 else 1)
    if w.status & 0x1000:
        if not second:
            n[3].ang[1] = w32(-n[1].ang[1])
            n[hn + 2].ang[0] = w32(-n[hn].ang[0])
        else:
            n[1].ang[1] = w32(-n[3].ang[1])
            n[hn - 2].ang[0] = w32(-n[hn].ang[0])


def motion_slide(w):
    p = w.motion
    n = w.nodes
    if w.m_state == 0:
        w.m_timer = p.i(0)
        w.m_a, w.m_b = p.i(2), p.i(3)
        w.m_dist = F(0)
        w.radius = F(n[2].pos[0] / ANG.cos(n[8].ang[2]))
        w.status |= 0x200000
        for k in list(range(4, 9)) + [k for g in range(1, 7) for k in range(3 + 7 * g, 9 + 7 * g)]:
            n[k].model = n[3].model
        w.m_state = 1
    if w.m_state == 1 and timer_out(w, "m_timer"):
        w.m_dist = p.f(4)
        w.status |= 0x1010000
        w.m_state = 2
    if w.m_state == 2:
        if p.f(6) < n[2].pos[0]:
            w.m_dist = F(w.m_dist + p.f(5))
        else:
            w.status |= 0x2000000
            w.m_state = 3
            w.m_dist = F(0)
    for g in range(7):
        h = 2 + 7 * g
        n[h].pos = orbit(n[h].pos, w.m_a, w.m_b, w.m_dist)
        x = n[h].pos[0]
        ratio = F(x / w.radius)
        asin = F(math.asin(float(ratio))) if -1.0 <= float(ratio) <= 1.0 else F(np.nan)
        angle = to_int(F(asin * K_ATAN))
        for k in range(1, 7):
            n[h + k].pos[0] = F(-x * F(0.5))
            n[h + k].ang[2] = angle if k % 2 == 1 else w32(-angle)


def motion_swing_pair(w):
    p = w.motion
    n = w.nodes
    second = bool(w.status & 0x2000)
    g = -1 if second else 1
    gw = lambda k: w32(g * p.i(k))
    handle = Ref(n[4 if second else 2], "ang", 2)
    first, other = (n[3], n[4]) if second else (n[1], n[2])
    st = w.m_state
    done = False
    if st == 0:
        w.m_timer = p.i(13)
        w.count_a = p.i(14)
        st = w.m_state = 1
    if st == 1:
        if not timer_out(w, "m_timer"):
            done = True
        else:
            handle.set(gw(1))
            w.m_speed = gw(2)
            w.m_timer = p.i(0)
            w.count_a = p.i(14)
            w.status |= 0x200000
            st = w.m_state = 2
    if not done and st == 2:
        if test_int(handle.get(), gw(5), gw(4)):
            handle.set(w32(handle.get() + w.m_speed))
            w.m_speed = w32(w.m_speed + gw(3))
            if count_fires(w, "count_a"):
                w.status |= 0x10000
            done = True
        else:
            st = w.m_state = 3
            w.m_timer = p.i(6)
    if not done and st == 3:
        if not timer_out(w, "m_timer"):
            done = True
        else:
            w.m_a, w.m_b, w.m_dist = gw(7), p.i(8), p.f(9)
            st = w.m_state = 4
    if not done and st == 4:
        if count_fires(w, "count_a"):
            w.status |= 0x1010000
        if compare(w.m_dist, p.i(11), p.f(12)):
            first.pos = orbit(first.pos, w.m_a, w.m_b, w.m_dist)
            w.m_dist = F(w.m_dist + p.f(10))
            if p.i(15) == 1:
                other.pos = orbit(other.pos, w.m_a, w.m_b, w.m_dist)
        else:
            w.status |= 0x2000000
            w.m_state = 5
    if w.status & 0x1000:
        src_a, src_b, dst_a, dst_b = (n[3], n[4], n[1], n[2]) if second else (n[1], n[2], n[3], n[4])
        dst_a.pos[0], dst_a.pos[1] = F(-src_a.pos[0]), src_a.pos[1]
        dst_b.pos[0], dst_b.pos[1] = F(-src_b.pos[0]), src_b.pos[1]
        dst_b.ang[2] = w32(-src_b.ang[2])


def motion_lift(w):
    p = w.motion
    n = w.nodes
    if w.m_state == 0:
        s = 3 if w.side_b() else 0
        w.m_timer, w.count_a, w.m_dist = p.i(6), p.i(7), p.f(8)
        w.m_a, w.m_b = p.i(s + 1), p.i(s + 2)
        n[2].pos[1] = p.f(s)
        w.status |= 0x200000
        n[3].eval |= 0x08
        w.m_state = 1
    if w.m_state == 1:
        c = w.m_timer
        w.m_timer = w32(c - 1)
        if c < 1:
            w.m_timer = 6
            w.m_state = 2
        elif c <= 3:
            n[2].pos[1] = F(n[2].pos[1] + F(ANG.sin(c * 16384 - 16384) * F(0.2)))
            if w.m_timer == 1:
                w.status |= 0x10000
        return
    if w.m_state == 2:
        if not timer_out(w, "m_timer"):
            return
        w.m_state = 3
    if w.m_state == 3 and compare(w.m_dist, p.i(11), p.f(10)):
        n[2].pos = orbit(n[2].pos, w.m_a, w.m_b, w.m_dist)
        w.orbit_d = F(w.orbit_d + p.f(9))


def motion_spin(w):
    p = w.motion
    node = w.nodes[1]
    st = w.m_state
    if st == 0:
        w.m_timer, w.count_a = p.i(0), p.i(12)
        st = w.m_state = 1
    if st == 1:
        if not timer_out(w, "m_timer"):
            return
        node.ang[0] = 0
        w.m_speed = p.i(2)
        w.status |= 0x400000
        w.m_timer = p.i(6)
        st = w.m_state = 2
    if st == 2:
        if test_int(w.m_speed, p.i(5), p.i(4)):
            node.ang[0] = w32(node.ang[0] + w.m_speed)
            w.m_speed = w32(w.m_speed + p.i(3))
            if count_fires(w, "count_a"):
                w.status |= 0x80000
            w.status |= 0x1000000
            return
        st = w.m_state = 3
    if st == 3:
        if not timer_out(w, "m_timer"):
            return
        w.status |= 0x20000
        w.m_speed = p.i(7)
        st = w.m_state = 4
    if st == 4:
        if test_int(node.ang[0], p.i(10), p.i(9)):
            node.ang[0] = w32(node.ang[0] + w.m_speed)
            w.m_speed = w32(w.m_speed + p.i(8))
        else:
            w.m_speed = w32(w.m_speed + p.i(11))
            node.ang[0] = w32(node.ang[0] + w.m_speed)
        if test_int(w.m_speed, p.i(10), 0):
            w.m_state = 5
            w.status |= 0x2040000


def motion_hide(w):
    if w.m_state == 0:
        w.nodes[3 if w.side_b() else 2].eval |= 0x08
        w.m_state = 1


MOTIONS = {1: motion_swing, 2: motion_slide, 3: motion_swing_pair, 4: motion_lift, 5: motion_spin, 6: motion_hide,
           7: motion_swing_alt}


# --- set-up and tick -------------------------------------------------------------------

def start(section, flags, node_count, node_words):
    """The work for a valid section, as the transition sets it up."""
    w = Work()
    count = section[3]
    v = (flags >> 7) & 3
    if v >= count:
        v = 0
    rec = 4 + 20 * v
    types = [struct.unpack_from("<H", section, rec + 4 * k)[0] for k in range(5)]
    offsets = [struct.unpack_from("<H", section, rec + 4 * k + 2)[0] for k in range(5)]
    w.flags = flags
    w.fade = Record(section, offsets[0])
    w.cam = Record(section, offsets[1])
    w.cam_type = types[1]
    w.motion = Record(section, offsets[2])
    w.motion_type = types[2]
    w.light_type = types[3]
    w.light = Record(section, offsets[3]) if types[3] else None
    w.shake = Record(section, offsets[4]) if types[4] else None
    for k in range(len(node_words) // 8):
        w.nodes[k] = Node(node_words[8 * k:8 * k + 8])
    st = 0
    if flags & 0x01:
        st |= 0x4000
    if flags & 0x04:
        st |= 0x4800
    if flags & 0x10:
        st |= 0xA000
    if flags & 0x08:
        st |= 0x1000
    if node_count < 5:
        st &= ~0x3000
    if flags & 0x02:
        if node_count < 5:
            st ^= 0xC00
            st &= ~0x2000
        else:
            st ^= 0x2C00
    if flags & 0x20:
        st |= 0x40000000
    if flags & 0x40:
        st |= 0x20000000
    st |= 0x1000001F
    w.status = st
    if st & 0x20000000:
        w.shake = Record(bytearray(struct.pack("<5i", 0, 768, 0, 13, 20)), 0)
        w.sh_state = 0
    return w


def tick(w):
    if w.status & 0xC0:
        return
    if w.status & 0x40000000 and w.flicker_state in (0, 1):
        w.flicker_state = 1
        w.amb_off = [F(0.5)] * 3
        a = w32(w.time * 1024)
        if a & 0x8000:
            a = w32(-a)
        w.rate = [F(ANG.cos(a) + F(0.5)), F(0.5), F(0.5)]
    if w.status & 1:
        fade(w)
    if w.status & 2 and w.cam_type:
        CAMERAS[w.cam_type](w)
    if w.status & 4 and w.motion_type:
        MOTIONS[w.motion_type](w)
    if w.status & 8 and w.light_type:
        light(w)
    if w.status & 0x10000000 and w.shake is not None:
        shake(w)
    w.time = w32(w.time + 1)


# Words of the probe's state line: (name, kind, value), kind "i" integer, "f" float.
def state(w, shown_nodes):
    out = []
    i = lambda name, v: out.append((name, "i", w32(v)))
    f = lambda name, v: out.append((name, "f", F(v)))
    i("status", w.status)
    i("time", w.time)
    i("fade_state", w.fade_state)
    i("fade_timer", w.fade_timer)
    i("fade_color", w.fade_color)
    f("fade_rate", w.fade_rate)
    i("camera_state", w.cam_state)
    i("camera_timer", w.cam_timer)
    i("camera_timer2", w.cam_timer2)
    i("camera_type", w.cam_type)
    i("camera_params", w.cam.o)
    for k in range(3):
        f("camera_position%d" % k, w.pos[k])
    for k in range(3):
        f("camera_saved%d" % k, w.saved[k])
    for k in range(3):
        i("camera_angle%d" % k, w.ang[k])
    i("camera_speed", w.cam_speed)
    i("orbit_a", w.orbit_a)
    i("orbit_b", w.orbit_b)
    f("orbit_distance", w.orbit_d)
    for name, v in (("ease_t1", w.t1), ("ease_t2", w.t2), ("ease_rate1", w.r1), ("ease_rate2", w.r2)):
        f(name, v)
    for name, v in (("motion_state", w.m_state), ("motion_timer", w.m_timer), ("motion_count_a", w.count_a),
                    ("motion_count_b", w.count_b), ("motion_a", w.m_a), ("motion_b", w.m_b),
                    ("motion_speed", w.m_speed)):
        i(name, v)
    f("motion_radius", w.radius)
    f("motion_distance", w.m_dist)
    i("light_state", w.light_state)
    i("flicker_state", w.flicker_state)
    i("light_on", w.light_on)
    for name, vs in (("ambient_offset", w.amb_off), ("light_rate", w.rate), ("ambient", w.amb)):
        for k in range(3):
            f("%s%d" % (name, k), vs[k])
    for j, pt in enumerate(w.points):
        i("point%d.enabled" % j, pt[0])
        for k in range(3):
            f("point%d.color%d" % (j, k), pt[1][k])
        for k in range(3):
            f("point%d.position%d" % (j, k), pt[2][k])
        for k in range(2):
            f("point%d.range%d" % (j, k), pt[3][k])
    for name, v in (("shake_state", w.sh_state), ("shake_timer", w.sh_timer), ("shake_repeats", w.sh_rep),
                    ("shake_sounds", w.sh_sounds), ("shake_sound", w.sh_sound), ("shake_vibrations", w.sh_vib),
                    ("vibration_kind", w.vib_kind), ("vibration_pattern", w.vib_pattern)):
        i(name, v)
    for j, n in enumerate(w.nodes[:shown_nodes]):
        i("node%d.eval" % j, n.eval)
        i("node%d.model" % j, n.model)
        for k in range(3):
            f("node%d.position%d" % (j, k), n.pos[k])
        for k in range(3):
            i("node%d.angle%d" % (j, k), n.ang[k])
    return out


# --- sections ------------------------------------------------------------------------------

SIZES = {"fade": [0, 52], "camera": [0, 80, 92, 148, 56, 92, 88, 80], "motion": [0, 80, 28, 64, 48, 52, 0, 80],
         "light": [0, 124, 248], "shake": [0, 20]}


def words(*values):
    """Record bytes of 32-bit words: Python floats as f32, ints as i32."""
    out = bytearray()
    for v in values:
        out += struct.pack("<f", v) if isinstance(v, float) else struct.pack("<I", int(v) & 0xFFFFFFFF)
    return out


def section(variants, records):
    """'PMB', the variant count, the variant records and then the records at 4-byte offsets.
    variants: per variant five (type, record index or None); records: list of bytes."""
    head = 4 + 20 * len(variants)
    offsets = []
    at = head
    for r in records:
        offsets.append(at)
        at += len(r)
        at += (-at) % 4
    out = bytearray(b"PMB" + bytes([len(variants)]))
    for v in variants:
        for t, idx in v:
            out += struct.pack("<HH", t, offsets[idx] if idx is not None else 0)
    for r, o in zip(records, offsets):
        out += bytes(o - len(out)) + r
    return out


def rnd_angle(span=0x2000):
    return int(RNG.integers(-span, span))


def rnd_f(lo, hi):
    return float(F(RNG.uniform(lo, hi)))


def fade_record(delay=None, odd=None):
    delay = int(RNG.integers(0, 4)) if delay is None else delay
    up, down = rnd_f(0.05, 0.3), rnd_f(0.05, 0.3)
    r = words(delay, 0xFF000000 | int(RNG.integers(0, 0xFFFFFF)), 0.0, up, 1.0, -1, int(RNG.integers(0, 30)),
              0xFF102030, 1.0, -down, 0.0, 1, int(RNG.integers(0, 5)))
    if odd == "never":
        struct.pack_into("<i", r, 20, 3)  # a mode that never holds
    if odd == "nan":
        struct.pack_into("<I", r, 8, 0x7FC00000)
        struct.pack_into("<i", r, 20, 2)
    return r


def camera_record(t, next_type=0):
    a = rnd_angle
    if t in (1, 7):
        return words(int(RNG.integers(0, 5)), rnd_f(-50, 50), rnd_f(0, 30), rnd_f(-80, -20),
                     int(RNG.integers(0, 5)), rnd_f(-50, 50), rnd_f(0, 30), rnd_f(20, 80), a(), a(), a(), a(), a(),
                     rnd_f(0.1, 1.5), rnd_f(-0.02, 0.02), rnd_f(-200, 200), int(RNG.choice([-1, 1, 2, 0, 5])),
                     a(0x1000), int(RNG.integers(-60, 60)), int(RNG.choice([-1, 1, 2, 7])))
    if t == 2:
        side = lambda: [rnd_f(-40, 40), rnd_f(0, 20), rnd_f(-60, 60), rnd_f(-5, 5), rnd_f(0, 10), rnd_f(-5, 5),
                        a(), a(), a(), rnd_f(0.1, 1.0), rnd_f(-0.01, 0.01)]
        return words(*(side() + side() + [int(RNG.integers(0, 10))]))
    if t == 3:
        side = lambda: ([rnd_f(-40, 40), rnd_f(0, 20), rnd_f(-60, 60), a(), a(), a(), a(), a(), a(),
                         rnd_f(0.02, 0.3), a(), a(), rnd_f(0.1, 1.0), rnd_f(-0.05, 0.05), int(RNG.integers(-40, 40)),
                         int(RNG.integers(-10, 10)), int(RNG.integers(0, 4))])
        return words(*(side() + side() + [int(RNG.integers(0, 5)), int(RNG.integers(0, 12)), a(0x3000)]))
    if t == 4:
        return words(*([rnd_f(-40, 40), rnd_f(0, 20), rnd_f(-60, 60), a(), a(), a()] * 2 +
                       [int(RNG.integers(0, 8)), next_type]))
    if t == 5:
        return words(*([rnd_f(-40, 40), rnd_f(0, 20), rnd_f(-60, 60), a(), a(), a()] * 2 +
                       [int(RNG.integers(0, 5)), 0.0, rnd_f(0.1, 0.4), 1.0, -1, int(RNG.integers(0, 5)), 1.0,
                        -rnd_f(0.1, 0.4), 0.0, 1, next_type]))
    if t == 6:
        duration = int(RNG.integers(4, 20))
        return words(*([rnd_f(-40, 40), rnd_f(0, 20), rnd_f(-60, 60), a(), a(), a()] * 2 +
                       [int(RNG.integers(0, 4)), int(RNG.integers(0, 4))] +
                       [rnd_f(0, 1) for _ in range(6)] + [duration, next_type]))
    raise ValueError(t)


def motion_record(t):
    a = rnd_angle
    if t in (1, 7):
        return words(0, int(RNG.integers(100, 400)), int(RNG.integers(-20, 20)), int(RNG.integers(1500, 3000)), 1,
                     int(RNG.integers(0, 4)), 0, int(RNG.integers(50, 300)), int(RNG.integers(5, 40)),
                     int(RNG.integers(600, 1200)), 1, int(RNG.integers(0, 4)), int(RNG.integers(300, 700)),
                     int(RNG.integers(-40, -5)), int(RNG.integers(8000, 14000)), 1, int(RNG.integers(-80, -20)),
                     int(RNG.integers(0, 4)), int(RNG.integers(-1, 4)), int(RNG.integers(0, 6)))
    if t == 2:
        return words(int(RNG.integers(0, 4)), 0, 0x4000 + a(0x800), a(0x400), rnd_f(0.05, 0.3),
                     rnd_f(0.0, 0.05), rnd_f(-2, 2))
    if t == 3:
        return words(0, 0, int(RNG.integers(100, 400)), int(RNG.integers(-10, 10)), int(RNG.integers(1500, 3000)), 1,
                     int(RNG.integers(0, 4)), 0x4000 + a(0x800), a(0x400), rnd_f(0.05, 0.3), rnd_f(0.05, 0.2), 1,
                     rnd_f(3, 8), int(RNG.integers(0, 4)), int(RNG.integers(-1, 5)), int(RNG.choice([0, 1])))
    if t == 4:
        return words(rnd_f(0, 3), a(), a(), rnd_f(0, 3), a(), a(), int(RNG.integers(0, 4)), 3,
                     rnd_f(0.1, 0.5), rnd_f(0.01, 0.1), rnd_f(0.5, 3), int(RNG.choice([1, -1, 0])))
    if t == 5:
        return words(int(RNG.integers(0, 4)), 0, int(RNG.integers(50, 200)), int(RNG.integers(5, 30)),
                     int(RNG.integers(600, 1200)), 1, int(RNG.integers(0, 4)), int(RNG.integers(300, 700)),
                     int(RNG.integers(-40, -5)), int(RNG.integers(8000, 14000)), 1, int(RNG.integers(-80, -20)),
                     int(RNG.integers(-1, 5)))
    if t == 6:
        return bytearray()
    raise ValueError(t)


def light_record(sets):
    out = bytearray()
    for _ in range(sets):
        count = int(RNG.integers(-1, 4))
        s = words(rnd_f(0, 0.5), rnd_f(0, 0.5), rnd_f(0, 0.5), count)
        for _ in range(max(count, 0)):
            s += words(int(RNG.integers(0, 2)), rnd_f(0, 1), rnd_f(0, 1), rnd_f(0, 1), rnd_f(-20, 20),
                       rnd_f(0, 20), rnd_f(-20, 20), rnd_f(1, 5), rnd_f(10, 60))
        out += s + bytes(124 - len(s)) if sets == 2 and len(out) == 0 else s
    return out


def shake_record():
    return words(int(RNG.integers(0, 5)), int(RNG.integers(0, 60)), int(RNG.integers(0, 2)),
                 int(RNG.integers(0, 32)), int(RNG.integers(0, 8)))


def nodes_for(count, grille=False):
    out = []
    for k in range(count):
        if grille:
            x = 6.0 if k == 2 else float(F(RNG.uniform(0.5, 3)))
            az = 0x800 if k == 8 else rnd_angle(0x400)
        else:
            x = rnd_f(-3, 3)
            az = rnd_angle()
        out += [int(RNG.integers(0, 4)) & ~0x08, 0x100 + 0x34 * k, f32_bits(F(x)), f32_bits(F(rnd_f(0, 3))),
                f32_bits(F(rnd_f(-1, 1))), w32(rnd_angle()), w32(rnd_angle()), w32(az)]
    return out


def case(camera_chain, motion, light_sets=0, shake=0, fade_odd=None, flags=0, node_count=5, variants=1):
    """One door sequence: records for the fade, the camera chain, the motion, light and shake."""
    records = [fade_record(odd=fade_odd)]
    chain = bytearray()
    for k, t in enumerate(camera_chain):
        nxt = camera_chain[k + 1] if k + 1 < len(camera_chain) else 0
        chain += camera_record(t, nxt)
    records.append(chain)
    records.append(motion_record(motion) if motion else bytearray())
    records.append(light_record(light_sets) if light_sets else bytearray())
    records.append(shake_record() if shake else bytearray())
    slots = [(1, 0), (camera_chain[0], 1), (motion, 2), (light_sets, 3), (shake, 4)]
    variant_list = [slots] * variants
    if variants > 1:  # a second variant: another fade and a door that only hides
        records.append(fade_record(delay=0))
        variant_list = [slots, [(1, 5), (camera_chain[0], 1), (6, 2), (0, None), (0, None)]]
    sec = section(variant_list, records)
    nodes = nodes_for(node_count, grille=(motion == 2))
    return flags, node_count, sec, nodes


def cases():
    out = []
    flag_sets = [0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x1B, 0x0D, 0x0F | 0x20]
    for cam in (1, 2, 3, 7):
        for flags in flag_sets[:6]:
            out.append(case([cam], 1, flags=flags, light_sets=1, shake=1))
    for chain in ([4, 5, 6, 2], [4, 4, 2], [6, 1], [5, 3], [6, 6, 7], [4, 5, 6, 2]):
        for flags in (0, 0x01, 0x02, 0x03):
            out.append(case(chain, 5, flags=flags, light_sets=2))
    for motion in (1, 3, 4, 5, 6, 7):
        for flags in flag_sets:
            out.append(case([int(RNG.choice([1, 2, 3]))], motion, flags=flags, light_sets=int(RNG.integers(0, 3)),
                            shake=int(RNG.integers(0, 2)), node_count=int(RNG.choice([5, 9, 4]))))
    for flags in (0, 0x01, 0x08, 0x12):
        out.append(case([2], 2, flags=flags, node_count=51))
    out.append(case([1], 2, node_count=64))
    out.append(case([1], 1, fade_odd="never", flags=0x40))
    out.append(case([2], 4, fade_odd="nan", flags=0x20))
    for flags in (0x080, 0x100, 0x180):
        out.append(case([6, 2], 6, flags=flags, variants=2))
    return out


# --- lighting of the door scene ----------------------------------------------------

def v_len(v):
    return np.sqrt(F(F(F(v[0] * v[0]) + F(v[1] * v[1])) + F(v[2] * v[2])))


def v_norm(v):
    n = v_len(v)
    return [F(c / n) for c in v] if n > 0 else list(v)


def v_dot(a, b):
    return F(F(F(a[0] * b[0]) + F(a[1] * b[1])) + F(a[2] * b[2]))


def light_vertices(ambient, points, tri):
    """Light colours of a triangle's vertices: tri is three (position, normal) pairs."""
    p = [t[0] for t in tri]
    e1 = [F(p[1][k] - p[0][k]) for k in range(3)]
    e2 = [F(p[2][k] - p[0][k]) for k in range(3)]
    face = v_norm([F(F(e1[1] * e2[2]) - F(e1[2] * e2[1])), F(F(e1[2] * e2[0]) - F(e2[2] * e1[0])),
                   F(F(e1[0] * e2[1]) - F(e1[1] * e2[0]))])
    out = []
    for pos, normal in tri:
        n = face if v_dot(normal, normal) < F(0.0001) else v_norm(normal)
        color = list(ambient)
        for enabled, lc, lp, near, far in points:
            if not enabled:
                continue
            d = [F(lp[k] - pos[k]) for k in range(3)]
            dist = v_len(d)
            falloff = F(0)
            if near < far:
                falloff = F(F(far - dist) / F(far - near))
                falloff = F(0) if falloff < 0 else F(1) if falloff > 1 else falloff
            k = F(max(F(0), v_dot(v_norm(d), n)) * falloff)
            color = [F(color[c] + F(lc[c] * k)) for c in range(3)]
        out.append([F(c) if c > 0 and c < 1 else F(1) if c >= 1 else F(0) for c in color])
    return out


def light_case():
    """Ambient, three points and random triangles, some with odd normals and odd lights."""
    ambient = [F(RNG.uniform(-0.1, 0.5)) for _ in range(3)]
    points = []
    for j in range(3):
        near, far = F(RNG.uniform(0, 10)), F(RNG.uniform(5, 60))
        if RNG.random() < 0.2:
            far = near
        color = [F(RNG.uniform(0, 1.2)) for _ in range(3)]
        if RNG.random() < 0.05:
            color[0] = F(np.nan)
        points.append((int(RNG.integers(0, 2)) if j else 1, color, [F(RNG.uniform(-20, 20)) for _ in range(3)],
                       near, far))
    tris = []
    for _ in range(40):
        tri = []
        base = [F(RNG.uniform(-15, 15)) for _ in range(3)]
        for v in range(3):
            pos = [F(base[k] + F(RNG.uniform(-2, 2))) for k in range(3)]
            kind = RNG.random()
            if kind < 0.2:
                normal = [F(0)] * 3
            elif kind < 0.3:
                normal = [F(0.005), F(0), F(0.005)]
            else:
                normal = [F(RNG.uniform(-1, 1)) for _ in range(3)]
            tri.append((pos, normal))
        if RNG.random() < 0.1:
            tri = [(tri[0][0], tri[k][1]) for k in range(3)]  # degenerate: no face normal
        tris.append(tri)
    return ambient, points, tris


def light_request(ambient, points, tris):
    words = [f32_bits(a) for a in ambient]
    for enabled, lc, lp, near, far in points:
        words += [enabled] + [f32_bits(c) for c in lc] + [f32_bits(c) for c in lp] + [f32_bits(near), f32_bits(far)]
    words.append(len(tris))
    for tri in tris:
        for pos, normal in tri:
            words += [f32_bits(c) for c in pos] + [f32_bits(c) for c in normal]
    return "light " + " ".join("%x" % (w & 0xFFFFFFFF) for w in words)


def check_lighting(line, ambient, points, tris):
    got = [int(x, 16) for x in line.split()]
    bad = []
    for t, tri in enumerate(tris):
        want = light_vertices(ambient, points, tri)
        row = got[10 * t:10 * t + 10]
        if row[9] != 0x101:
            bad.append("triangle %d not marked lit (%#x)" % (t, row[9]))
        for v in range(3):
            for c in range(3):
                g = float(bits_f32(row[3 * v + c]))
                w = float(want[v][c])
                if not (abs(g - w) <= 1e-5 * max(abs(g), abs(w), 1e-3)):
                    bad.append("triangle %d vertex %d channel %d: %r, want %r" % (t, v, c, g, w))
    return bad


def compare_tick(want, got):
    """Names of the values that differ: integers exactly, floats to 1e-5 relative."""
    if len(got) != len(want):
        return ["%d words, want %d" % (len(got), len(want))]
    kinds = np.array([k == "f" for _, k, _ in want])
    got_words = np.array(got, dtype=np.uint32)
    ints = np.array([v & 0xFFFFFFFF if k == "i" else 0 for _, k, v in want], dtype=np.uint32)
    floats = np.array([v if k == "f" else 0 for _, k, v in want], dtype=F)
    got_f = got_words.view(F).astype(np.float64)
    want_f = floats.astype(np.float64)
    with np.errstate(invalid="ignore"):
        close = (got_f == want_f) | (np.isnan(got_f) & np.isnan(want_f)) | (
            np.abs(got_f - want_f) <= 1e-5 * np.maximum(np.maximum(np.abs(got_f), np.abs(want_f)), 1e-3))
    bad = np.where(kinds, ~close, got_words != ints)
    out = []
    for k in np.flatnonzero(bad)[:6]:
        name, kind, value = want[k]
        g = float(got_f[k]) if kind == "f" else w32(int(got_words[k]))
        out.append("%s %r (want %r)" % (name, g, float(value) if kind == "f" else value))
    return out


def main():
    probe = sys.argv[1]
    all_cases = cases()
    ticks = 100
    lights = [light_case() for _ in range(30)]
    lines = ["table"] + [light_request(*c) for c in lights]
    for flags, count, sec, nodes in all_cases:
        padded = bytes(sec) + bytes((-len(sec)) % 4)
        sec_words = struct.unpack("<%dI" % (len(padded) // 4), padded)
        row = [flags, count, ticks, len(nodes)] + nodes + [len(sec)] + list(sec_words)
        lines.append("run " + " ".join("%x" % (w & 0xFFFFFFFF) for w in row))
    done = subprocess.run([probe], input=("\n".join(lines) + "\n").encode(), stdout=subprocess.PIPE, check=True)
    out = done.stdout.decode().splitlines()
    table = np.array([int(x, 16) for x in out[0].split()], dtype=np.uint32).view(F)
    global ANG
    ANG = Angles(table)
    failures = []
    for n, c in enumerate(lights):
        failures += ["light scene %d: %s" % (n, b) for b in check_lighting(out[1 + n], *c)[:3]]
    at = 1 + len(lights)
    compared = 0
    finished = camera_switches = 0
    motions = set()
    for number, (flags, count, sec, nodes) in enumerate(all_cases):
        if out[at].startswith("error"):
            failures.append("case %d: the probe refused the section: %s" % (number, out[at]))
            at += 1
            continue
        w = start(bytearray(sec), flags, count, nodes)
        first_camera = w.cam_type
        for t in range(ticks):
            tick(w)
            shown = NODES if t + 1 == ticks else min(NODES, max(count, 4) + 2)
            want = state(w, shown)
            got = [int(x, 16) for x in out[at].split()]
            at += 1
            bad = compare_tick(want, got)
            compared += len(want)
            w.sh_sounds = 0
            w.sh_vib = 0
            if bad:
                failures.append("case %d (flags %#x) tick %d: %s" % (number, flags, t + 1, "; ".join(bad)))
                at += ticks - t - 1
                break
        finished += bool(w.status & 0x40)
        camera_switches += w.cam_type != first_camera
        if w.m_state >= (1 if w.motion_type == 6 else 2):
            motions.add(w.motion_type)
    for f in failures[:20]:
        print(f)
    print("%d lit door scenes; %d door sequences of %d ticks (%d finished, %d changed camera procedure, "
          "motions %s), %d values compared, %d failures" %
          (len(lights), len(all_cases), ticks, finished, camera_switches, sorted(motions), compared, len(failures)))
    # The sequences must exercise what they compare.
    if finished < len(all_cases) // 2 or camera_switches < 10 or len(motions) < 7:
        print("the sequences do not exercise the procedures")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
