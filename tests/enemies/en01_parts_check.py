#!/usr/bin/python3
"""Checks the enemy-01 grab placement and the flights of the cap and the
severed head through the part probe against numpy float32 references with
the console's sine table, bit for bit:

- the standing grab puts the enemy 6.442887 units from a player who faces it
  (on the enemy's own side) and 6.290813 from one grabbed from behind, the
  finishing grab 8.0 and 8.844476, and the held player takes the grab motion
  of its character and side;
- a cap flying off tumbles until it comes down on its resting rim, bounces
  once flatter and slower, and rests at its second landing; a cap tipping
  backwards turns about the back of its rim until it meets the ground;
- a severed head bounces off the floor twice, slowed by 0.7 horizontally and
  0.6 vertically each time, and is hidden at its third contact; one that
  falls through the floor stops below a height of -10."""
import ctypes
import ctypes.util
import math
import pathlib
import random
import struct
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402
from console_math import F, cos16, rotate_pair, sin16, translate  # noqa: E402

K = F(10430.380859375)
LIBM = ctypes.CDLL(ctypes.util.find_library("m") or "libm.so.6")
for name in ("atan2f", "acosf"):
    getattr(LIBM, name).restype = ctypes.c_float
LIBM.atan2f.argtypes = [ctypes.c_float, ctypes.c_float]
LIBM.acosf.argtypes = [ctypes.c_float]


def hexf(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", float(x)))[0]


def s16(v):
    v = int(v) & 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def to_angle(radians):
    """float32 radians times K, truncated toward zero (NaN gives 0)."""
    v = F(radians) * K
    if math.isnan(v):
        return 0
    return int(v)


def calc_point(m, v):
    x, y, z = (F(c) for c in v)
    return [F(F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k])) + m[12 + k]) for k in range(3)]


def identity(y=0.0):
    m = np.array([1 if i % 5 == 0 else 0 for i in range(16)], dtype=F)
    m[13] = F(y)
    return m


def rotate_x(m, a):
    return rotate_pair(m, 1, 2, a, False)


def probe_lines(probe, lines):
    out = subprocess.run([probe], input="".join(lines), capture_output=True, text=True, check=True).stdout
    return out.split("\n")


# ---- placement ----

BASES = [400, 425, 450, 425]


def placement(grab, px, pz, pay, ex, ez, eay, ply_id):
    px, pz, ex, ez = F(px), F(pz), F(ex), F(ez)
    face = ((pay - eay + 0x4000) & 0x8000) != 0
    ay = eay
    if grab == 0:
        ay = s16(to_angle(LIBM.atan2f(F(ex - px), F(ez - pz))))
        d, a = (F(-6.442887), ay + 0x8000) if face else (F(6.290813), ay)
        motion = BASES[ply_id] + (6 if face else 7)
    else:
        d, a = (F(-8.0), ay + 0x8000) if face else (F(8.844476), ay)
        motion = BASES[ply_id] + (1 if face else 2)
    m = identity()
    m[12], m[14] = px, pz
    m = rotate_pair(m, 0, 2, a, True)
    x, y, z = calc_point(m, (0.0, 0.0, d))
    return [hexf(x), hexf(y), hexf(z), str(ay), "1" if face else "0", str(motion)]


def check_placement(probe):
    cases = [
        # Face to face: the player looks along 0, the enemy back along 0x8000.
        (0, 0.0, 0.0, 0, 0.0, -7.0, 0x8000, 0),
        # From behind: both face 0.
        (0, 0.0, 0.0, 0, 0.0, 7.0, 0, 0),
        (2, 0.0, 0.0, 0, 0.0, -9.0, 0x8000, 1),
        (2, 0.0, 0.0, 0, 0.0, 9.0, 0, 3),
    ]
    rng = random.Random(47)
    for _ in range(400):
        cases.append((rng.choice((0, 2)), rng.uniform(-40, 40), rng.uniform(-40, 40), rng.randrange(-0x8000, 0x8000),
                      rng.uniform(-40, 40), rng.uniform(-40, 40), rng.randrange(-0x8000, 0x8000), rng.randrange(4)))
    lines = ["place %d %s %s %d %s %s %d %d\n" % (g, hexf(F(px)), hexf(F(pz)), pay, hexf(F(ex)), hexf(F(ez)), eay, p)
             for g, px, pz, pay, ex, ez, eay, p in cases]
    failures = 0
    for case, got in zip(cases, probe_lines(probe, lines)):
        want = placement(*case)
        if got.split() != want:
            failures += 1
            print("place", case, "got", got, "want", " ".join(want))
    # The two fixed cases: the enemy stands on its own side, at the distance.
    for case, distance in zip(cases[:2], (6.442887, 6.290813)):
        got = probe_lines(probe, [lines[cases.index(case)]])[0].split()
        z = np.frombuffer(bytes.fromhex(got[2])[::-1], dtype=F)[0]
        if abs(abs(float(z)) - distance) > 1e-5 or (z < 0) != (case[5] < 0):
            failures += 1
            print("distance", case, got)
    print("grab placement: %d cases, %d failures" % (len(cases), failures))
    return failures


# ---- the cap ----

def cap_flight(y, speed, azimuth, elevation, spin, rim, floor, n):
    m = identity(y)
    speed, floor = F(speed), F(floor)
    mode3, ct0, ct1 = 0, 0, 0
    out = []
    for _ in range(n):
        if mode3 == 0:
            mode3, ct0, ct1 = 1, 0, 0
        if mode3 == 1:
            e, az = s16(elevation), s16(azimuth)
            h = F(cos16(e) * speed)
            m = m.copy()
            m[12] = F(m[12] - F(sin16(az) * h))
            m[13] = F(m[13] + F(F(sin16(e) * speed) - F(F(0.08) * F(ct1))))
            m[14] = F(m[14] - F(cos16(az) * h))
            ct1 += 1
            points = [calc_point(m, v) for v in ((0.0, -1.2, -1.35), (0.0, 0.0, 0.0), (0.0, -1.2, 1.0))]
            if any(points[i][1] < points[rim][1] for i in range(3) if i != rim):
                m = rotate_x(m, s16(spin))
            p = [m[12], F(m[13] - F(0.6)), m[14]]
            before = p[1]
            contact = p[1] < floor
            if contact:
                p[1] = floor
            if contact and p[1] != before:
                if ct0 == 0:
                    up = F(F(F(0.6) * sin16(e)) * speed)
                    along = F(F(F(0.4) * cos16(e)) * speed)
                    speed = F(np.sqrt(F(F(up * up) + F(along * along))))
                    elevation = to_angle(LIBM.acosf(F(along / speed))) & 0xFFFF
                    ct0, ct1 = ct0 + 1, 0
                else:
                    mode3 = 2
            m[12], m[13], m[14] = p[0], F(p[1] + F(0.6)), p[2]
        out.append("%d:%s" % (mode3, ",".join(hexf(v) for v in m)))
    return " ".join(out)


def cap_tip(y, ground, n):
    m = identity(y)
    ground = F(ground)
    mode3, ct0, base, py = 0, 0, None, F(0)
    out = []
    for _ in range(n):
        if mode3 == 0:
            base = translate(m, F(0), F(-1.2), F(-1.35))
            mode3 = 1
        if mode3 == 1:
            if m[13] <= base[13]:
                mode3, ct0 = 2, 0
            else:
                base = rotate_x(base, -0x600)
                m = rotate_x(m, -0x600)
                at = calc_point(base, (0.0, 1.2, 1.35))
                py = at[1]
                if py < F(ground + F(0.2)):
                    py = F(ground + F(0.4))
                    mode3 = 2
                m[12], m[13], m[14] = at[0], py, at[2]
        elif mode3 == 2:
            ct0 += 1
            if ct0 > 3:
                mode3, ct0 = 3, 0
            m = rotate_x(m, -0x600)
        out.append("%d:%s:%s" % (mode3, hexf(py), ",".join(hexf(v) for v in m)))
    return " ".join(out)


# ---- the head ----

def head_flight(y, ay, floor, n):
    m = identity(y)
    floor = F(floor)
    mode3 = 0
    speed, ct0, ct1, ct2, spin, elev = F(0), 0, 0, 0, 0, 0
    out = []
    for _ in range(n):
        if mode3 == 0:
            speed, ct0, ct1, ct2, spin, elev, mode3 = F(2.0), 0, 0, 0, 0x1000, 0x1D00, 1
        elif mode3 == 1:
            ct0 += 1
            h = F(cos16(elev) * speed)
            rise = F(F(sin16(elev) * speed) - F(F(0.2) * F(ct1)))
            ct1 += 1
            m = rotate_x(m, spin)
            m[12] = F(m[12] + F(-sin16(ay) * h))
            m[13] = F(m[13] + rise)
            m[14] = F(m[14] + F(-cos16(ay) * h))
            p = [m[12], F(m[13] - F(1.0)), m[14]]
            if p[1] < floor:
                p[1] = floor
                m[12], m[14] = p[0], p[2]
                if ct2 >= 2:
                    m[13] = F(m[13] - F(500.0))
                    mode3 = 2
                else:
                    m[13] = F(p[1] + F(1.0))
                    along = F(F(F(0.7) * cos16(elev)) * speed)
                    up = F(F(F(0.6) * sin16(elev)) * speed)
                    speed = F(np.sqrt(F(F(along * along) + F(up * up))))
                    elev = to_angle(LIBM.acosf(F(along / speed)))
                    ct1 = 0
                    spin = int(spin / 2)
                    ct2 += 1
            if m[13] < F(-10.0):
                mode3 += 1
        out.append("%d:%d:%s" % (mode3, ct2, ",".join(hexf(v) for v in m)))
    return " ".join(out)


def compare(name, probe, line, want):
    got = probe_lines(probe, [line])[0]
    if got == want:
        return 0
    for k, (a, b) in enumerate(zip(got.split(), want.split())):
        if a != b:
            print(name, "frame", k, "got", a, "want", b)
            break
    else:
        print(name, "lengths differ")
    return 1


def main():
    probe = sys.argv[1]
    failures = check_placement(probe)
    flights = 0
    for rim in (0, 1, 2):
        for azimuth, elevation, spin, speed in ((0x8000 + 0x1234, 7168, 2048, 0.5), (0, 4096, -2048, 0.4),
                                               (0x4000, 6144, 2048, 0.6), (0x1000, 0, -2048, 0.1)):
            line = "cap0 %s %s %d %d %d %d %s 60\n" % (hexf(F(16.0)), hexf(F(speed)), azimuth, elevation, spin, rim,
                                                     hexf(F(0.0)))
            want = cap_flight(16.0, speed, azimuth, elevation, spin, rim, 0.0, 60)
            failures += compare("cap0", probe, line, want)
            flights += 1
            # Every one of these caps comes to rest within the 60 frames.
            if not want.split()[-1].startswith("2:"):
                failures += 1
                print("cap0 never rests", rim, azimuth)
    for y, ground in ((16.0, 15.0), (16.0, 10.0), (3.0, 2.9)):
        line = "cap1 %s %s 40\n" % (hexf(F(y)), hexf(F(ground)))
        failures += compare("cap1", probe, line, cap_tip(y, ground, 40))
        flights += 1
    for ay, floor in ((0, 0.0), (0x2345, 5.0), (-0x6000, -3.0)):
        line = "head %s %d %s 80\n" % (hexf(F(10.0)), ay, hexf(F(floor)))
        want = head_flight(10.0, ay, floor, 80)
        failures += compare("head", probe, line, want)
        flights += 1
        last = want.split()[-1].split(":")
        if not (int(last[0]) >= 2 and int(last[1]) == 2):
            failures += 1
            print("head not hidden after two bounces", ay, floor, last[:2])
    line = "head %s 0 %s 60\n" % (hexf(F(10.0)), hexf(F(-1000.0)))
    want = head_flight(10.0, 0, -1000.0, 60)
    failures += compare("head fall", probe, line, want)
    if not want.split()[-1].startswith("2:0:"):
        failures += 1
        print("a head falling through the floor keeps flying")
    print("cap and head flights: %d runs, %d failures in all" % (flights + 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
