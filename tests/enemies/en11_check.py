#!/usr/bin/python3
"""Checks the searchlight's aim and the gunman's aim drift through the enemy
probe against numpy float32 models written from the families' description:
the beam's pan and tilt over random orientations, aims and step counts (the
tilt floored at 0, the step divided as integers), the angle routine in all
four quadrants and at the origin, the sweep aims of kinds 1, 4, 5 and 6 per
mounting, and the gunman's recoil, drift and tracking limit by hit points."""
import math
import random
import struct
import subprocess
import sys

import numpy as np

F = np.float32
UNIT = F(9.58738019e-5)
SINES = [F(math.sin(F(F(i) * UNIT))) for i in range(16384)]
TO_ANGLE = F(10430.380859375)


def sin_a(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = SINES[16383 - q if a & 0x4000 else q]
    return F(-v) if a & 0x8000 else v


def cos_a(a):
    a &= 0xFFFF
    q = a & 0x3FFF
    v = SINES[q if a & 0x4000 else 16383 - q]
    return F(-v) if ((a >> 14) ^ (a >> 15)) & 1 else v


def bits(h):
    return F(struct.unpack('<f', struct.pack('<I', int(h, 16)))[0])


def trunc_angle(radians):
    v = F(F(radians) * TO_ANGLE)
    return int(math.trunc(float(v)))


def get_angle(a, b):
    a, b = F(a), F(b)
    rr = F(F(a * a) + F(b * b))
    if rr == 0:
        return 0
    ratio = F(a / F(np.sqrt(rr)))
    ratio = F(min(max(float(ratio), -1.0), 1.0))
    t = trunc_angle(np.arcsin(ratio))
    return 32768 - t if b < 0 else t


def rotate(m, ra, rb, angle, negate):
    s, c = sin_a(angle), cos_a(angle)
    if negate:
        s = F(-s)
    for k in range(3):
        a, b = m[ra][k], m[rb][k]
        m[ra][k] = F(F(b * s) + F(a * c))
        m[rb][k] = F(F(b * c) - F(a * s))


def unit():
    return [[F(1 if i == j else 0) for j in range(4)] for i in range(4)]


def apply(m, v):
    x, y, z = v
    return [F(F(F(x * m[0][k]) + F(y * m[1][k])) + F(z * m[2][k])) for k in range(3)]


def length(v):
    return F(np.sqrt(F(F(F(v[0] * v[0]) + F(v[1] * v[1])) + F(v[2] * v[2]))))


def normalise(v):
    n = length(v)
    if not n > 0:
        return None
    return [F(c / n) for c in v]


def camera(orientation, pan, tilt, v, steps):
    """The beam's new (pan, tilt) for aim v; None keeps the angles."""
    m4 = np.identity(4)
    for r in range(3):
        for c in range(3):
            m4[r][c] = float(orientation[3 * r + c])
    inv = np.linalg.inv(m4).astype(np.float32)
    vb = normalise(apply([list(row) for row in inv], [F(c) for c in v]))
    if vb is None:
        return None
    target = vb
    if steps:
        m = unit()
        rotate(m, 0, 2, pan, True)    # node 2: y
        rotate(m, 1, 2, tilt, False)  # node 3: x
        c = apply(m, [F(0), F(0), F(-1)])
        x = F(F(c[1] * vb[2]) - F(c[2] * vb[1]))
        y = F(F(c[2] * vb[0]) - F(vb[2] * c[0]))
        z = F(F(c[0] * vb[1]) - F(c[1] * vb[0]))
        s = F(np.sqrt(F(F(F(x * x) + F(y * y)) + F(z * z))))
        assert s <= 1 + 1e-6, s
        s = min(s, F(1))
        step = int(trunc_angle(np.arcsin(F(s))) / steps)
        target = c
        if step:
            half = (step & 0xFFFF) >> 1
            sn, w = sin_a(half), cos_a(half)
            g = F(F(1) / F(np.sqrt(F(F(F(x * x) + F(y * y)) + F(z * z)))))
            qx, qy, qz = F(F(g * sn) * x), F(F(g * sn) * y), F(F(g * sn) * z)
            e = F(F(F(F(qx * qx) + F(w * w)) - F(qy * qy)) - F(qz * qz))
            d = F(F(F(qz * w) + F(qy * qx)) * F(2))
            f = F(F(F(qz * qx) - F(qy * w)) * F(2))
            gg = F(F(w * w) - F(qx * qx))
            h = F(F(gg + F(qy * qy)) - F(qz * qz))
            i = F(F(F(qy * qx) - F(qz * w)) * F(2))
            j = F(F(F(qx * w) + F(qz * qy)) * F(2))
            r = F(F(F(qy * w) + F(qz * qx)) * F(2))
            k = F(F(F(qz * qy) - F(qx * w)) * F(2))
            l_ = F(F(gg - F(qy * qy)) + F(qz * qz))
            target = apply([[e, d, f], [i, h, j], [r, k, l_]], c)
    new_pan = get_angle(-target[0], -target[2])
    t = get_angle(target[1], np.sqrt(F(F(target[0] * target[0]) + F(target[2] * target[2]))))
    return new_pan, max(t, 0)


def close(a, b, tol=2):
    d = (a - b) & 0xFFFF
    return min(d, 0x10000 - d) <= tol


def run(probe, text):
    return subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout.split('\n')


def check_camera(probe, rng):
    cases = []
    for _ in range(1000):
        v = [rng.uniform(-30, 30) for _ in range(3)]
        if rng.random() < 0.05:
            v = [0.0, 0.0, 0.0]
        cases.append((rng.randrange(5), rng.randrange(65536), rng.randrange(65536), rng.randrange(16384),
                      v, rng.choice([0, 0, 1, 2, 3, 7, 8, 16, 25])))
    # One line per case; fed as one op each.
    lines = ''.join('camera11 1 %d %d %d %d %.9g %.9g %.9g %d\n' % (t, ay, p, tl, v[0], v[1], v[2], n)
                    for t, ay, p, tl, v, n in cases)
    out = [l for l in run(probe, lines) if l]
    assert len(out) == len(cases), (len(out), len(cases))
    bad = 0
    for (t, ay, p, tl, v, n), line in zip(cases, out):
        f = line.split()
        ok, pan, tilt = int(f[0]), int(f[1]), int(f[2])
        orientation = [bits(h) for h in f[3:12]]
        assert ok == 1, line
        vf = [F(float('%.9g' % c)) for c in v]
        want = camera(orientation, p, tl, vf, n)
        if want is None:
            if (pan, tilt) != (p, tl):
                bad += 1
                print('zero aim moved', t, ay, p, tl, v, n, pan, tilt)
            continue
        if not (close(pan, want[0]) and close(tilt, want[1])):
            bad += 1
            print('camera', t, ay, p, tl, v, n, 'got', pan, tilt, 'want', want)
    assert bad == 0, bad


def check_angles(probe):
    pairs = [(0, 0), (0, 1), (1, 0), (0, -1), (-1, 0), (3, 4), (3, -4), (-3, -4), (-3, 4), (1e-20, -1),
             (-5, 1e-30), (7.5, 0.25), (-0.001, -9)]
    text = 'angle11 %d %s\n' % (len(pairs), ' '.join('%.9g %.9g' % p for p in pairs))
    out = [int(l) for l in run(probe, text) if l]
    for (a, b), got in zip(pairs, out):
        want = get_angle(F(a), F(b))
        assert abs(got - want) <= 1, (a, b, got, want)
    quadrant = {(1, 1): (0, 16384), (1, -1): (16384, 32768), (-1, -1): (32768, 49152), (-1, 1): (-16384, 0)}
    for (a, b), got in zip(pairs[5:9], out[5:9]):
        lo, hi = quadrant[(1 if a > 0 else -1, 1 if b > 0 else -1)]
        assert lo <= got <= hi, (a, b, got)


def sweep_aim(kind, type_, rows, ct2, h, ay):
    a = (ct2 * 655)
    if kind == 1:
        b = a + ay
        return [F(F(8) * cos_a(b)), F(-h), F(F(8) * sin_a(b))]
    if kind in (4, 5):
        r = F(F(F(16) * sin_a(a)) + F(16))
        u = [F(-c) for c in rows[2]] if kind == 4 else rows[1]
        return [F(r * u[0]), F(-h), F(r * u[2])]
    b = int(F(F(F(16384) * cos_a(a)) + F(16384)))
    c, s = F(F(16) * cos_a(b)), F(F(16) * sin_a(b))
    xz = {1: (c, s), 2: (s, c), 3: (c, F(-s)), 4: (F(-s), c)}[type_]
    return [xz[0], F(-h), xz[1]]


def check_sweeps(probe):
    player_y = F(12.5)
    runs = [(0, 1, 0), (0, 4, 2), (0, 5, 0), (1, 4, 1), (2, 5, 0), (3, 6, 0), (4, 6, 0), (1, 6, 0), (2, 4, 3),
            (4, 1, 0)]
    for type_, kind, dir_ in runs:
        out = [l for l in run(probe, 'sweep11 %d %d %d 99 %.9g\n' % (type_, kind, dir_, player_y)) if l]
        orientation = [bits(h) for h in out[0].split()]
        rows = [orientation[0:3], orientation[3:6], orientation[6:9]]
        ay = get_angle(-rows[2][0], -rows[2][2])
        ct2 = dir_ * 25 if kind == 4 else 25 if kind == 6 else 0
        checked = 0
        for line in out[1:]:
            f = line.split()
            py, pan, tilt, ct1 = bits(f[0]), int(f[1]), int(f[2]), int(f[3])
            h = F(abs(F(player_y - py)))
            aim = sweep_aim(kind, type_, rows, ct2, h, ay)
            ct2 += 1
            if ct1 != 0:
                continue
            want = camera(orientation, 0, 0, aim, 0)
            assert want is not None
            assert close(pan, want[0]) and close(tilt, want[1]), (type_, kind, dir_, ct2, pan, tilt, want)
            checked += 1
        assert checked >= 70, (type_, kind, checked)


def check_tracking(probe, rng):
    for hp in (29, 30, 119, 120):
        ticks = 160
        chest = [F(3.0), F(11.0), F(-25.0)]
        randoms = [rng.randrange(0, 2**31) for _ in range(3 * ticks)]
        text = 'track16 %d %d %.9g %.9g %.9g %s\n' % (hp, ticks, chest[0], chest[1], chest[2],
                                                       ' '.join(str(r) for r in randoms))
        out = [l for l in run(probe, text) if l]
        target = [chest[0], F(chest[1] + F(1.5)), chest[2]]
        aim = list(target)
        vel = [F(0)] * 3
        hit = None
        mode3, ct0, ct1, tracking = 4, 0, 7, True
        limit = F(0.6) if hp < 30 else F(0.7) if hp >= 120 else F(0.65)
        draws = iter(randoms)

        def ease(goal):
            s = length(vel)
            if not s > 0:
                return
            eased = F(s + F(F(goal - s) * F(0.1)))
            k = F(eased / s)
            for i in range(3):
                vel[i] = F(vel[i] * k)

        eased_ticks = 0
        for line in out:
            if mode3 == 4:
                ct1 -= 1
                vel[1] = F(vel[1] + F(F(1.5) * F(1)))
                tracking = False
                hit = list(aim)
                ct0 = 0
                mode3 = 5
            elif mode3 == 5:
                t = ct0
                ct0 += 1
                if t <= 1:
                    vel = [F(v * F(0.7)) for v in vel]
                elif t == 2:
                    aim[1] = F(aim[1] + F(F(15) * F(1)))
                elif t <= 28:
                    for i in range(3):
                        vel[i] = F(vel[i] + F(F(0.03125) * F(hit[i] - aim[i])))
                    ease(F(0.6))
                else:
                    tracking = True
                    mode3 = 2
            if tracking:
                for i in range(3):
                    vel[i] = F(vel[i] + F(F(0.03125) * F(target[i] - aim[i])))
                if np.hypot(F(aim[0] - target[0]), F(aim[2] - target[2])) < 30:
                    if length(vel) > limit:
                        ease(limit)
                        eased_ticks += 1
            speeds = list(vel)
            for i in range(3):
                r = F(min(next(draws) / 2147483648.0, float(np.nextafter(F(1), F(0)))))
                aim[i] = F(aim[i] + F(F(F(r * F(0.3)) + speeds[i]) - F(0.15)))
            f = line.split()
            got_aim = [bits(h) for h in f[2:5]]
            got_vel = [bits(h) for h in f[5:8]]
            assert (int(f[0]), int(f[1])) == (mode3, ct0), (hp, line, mode3, ct0)
            for g, w_ in zip(got_aim + got_vel, aim + vel):
                assert abs(float(g) - float(w_)) <= 1e-4 * max(1.0, abs(float(w_))), (hp, line, aim, vel)
        assert mode3 == 2


def main():
    probe = sys.argv[1]
    rng = random.Random(11)
    check_angles(probe)
    check_camera(probe, rng)
    check_sweeps(probe)
    check_tracking(probe, rng)
    print('en11 check ok')


if __name__ == '__main__':
    main()
