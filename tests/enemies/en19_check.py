#!/usr/bin/python3
"""Checks family 19's geometry through the enemy probe against float32
models written from the family's description with numpy: the capsule test
of the claws' reach, the body's push-out ellipse (a point on the joint's
axis pushed along the local z), the reach ellipses that latch the target,
and the fall of a thrown player by the rows of its fall table."""
import struct
import subprocess
import sys

import numpy as np

F = np.float32


def f(word):
    return F(struct.unpack("<f", struct.pack("<I", int(word, 16)))[0])


def run(probe, lines):
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def capsule(p, margin, p0, p1, r):
    p, p0, p1 = (np.array(v, dtype=F) for v in (p, p0, p1))
    reach = F(F(margin) + F(r))
    d = p1 - p0
    q = p - p0
    l2 = F(np.dot(d, d))
    t = F(np.dot(q, d) / l2) if l2 > 0 else F(0)
    foot = q - t * d
    if not F(np.sqrt(np.dot(foot, foot))) < reach:
        return 0
    u = F(min(max(t, F(0)), F(1)))
    near = q - u * d
    return 1 if F(np.sqrt(np.dot(near, near))) < reach else 0


def pushout(s, k, tx, tz, a, b, c, x, z):
    a, b, c, tx, tz = F(a), F(b), F(c), F(tx), F(tz)
    rx, rz = F(F(x) - tx), F(F(z) - tz)
    g = F(rx * rx + rz * rz)
    qx, qz = F(rx * k + rz * -s), F(rx * s + rz * k)
    qx, qz = F(qx / a), F(qz / b)
    n = F(np.sqrt(F(qx * qx + qz * qz)))
    if not n > 0:
        qx, qz, n = F(0), F(1), F(1)
    qx, qz = F(F(qx / n) * a), F(F(qz / n) * b)
    o = F(F(qx * qx + qz * qz) + c * c)
    inside = g < o
    if inside:
        q = F(np.sqrt(F(qx * qx + qz * qz)))
        m = F(np.sqrt(o) / q)
        qx, qz = F(qx * m), F(qz * m)
    return int(inside), F(F(qx * k + qz * s) + tx), F(F(qx * -s + qz * k) + tz)


def reach(enter, stay, points):
    latched, out = False, []
    for x, z in points:
        x, z = F(x), F(z)
        inside = lambda a, b: F(F(x * x) / F(F(a) * F(a)) + F(z * z) / F(F(b) * F(b))) <= 1
        now = False
        if latched:
            now = inside(*stay)
            latched = now
        elif inside(*enter):
            now = latched = True
        out.append((0x1000 if now else 0) | (0x2 if latched else 0))
    return out


FALL = {0: ((0, -1.0453334, 0), (0, -0.0653333, 0), 0.98),
        1: ((0, -1.0453334, 0), (0.3, 0.0653333, 0), 0.75),
        2: ((0, -1.0453334, 0), (0, -0.0653333, 0), 0.98)}


def fall(kind, s, k, n):
    v0, acc, decay = FALL[kind]
    pos = np.array([0, 50, 0], dtype=F)
    vel = np.array(v0, dtype=F)
    acc = np.array(acc, dtype=F)
    spd = F(2.0)
    out = []
    for _ in range(n):
        pos[0] = F(pos[0] - F(s * spd))
        pos[2] = F(pos[2] - F(k * spd))
        pos = pos + vel
        spd = F(spd * F(decay))
        vel = vel + acc
        out.append(pos.copy())
    return out


def main():
    probe = sys.argv[1]
    failures = []
    cases = [((0, 5, 0), 4.0, (3, 0, 0), (3, 20, 0), 2.5),   # beside the middle: in
             ((0, 5, 0), 0.4, (3, 0, 0), (3, 20, 0), 2.5),   # just out of reach
             ((3, 24, 0), 4.0, (3, 0, 0), (3, 20, 0), 2.5),  # past the top end: the end point decides
             ((3, 27, 0), 4.0, (3, 0, 0), (3, 20, 0), 2.5),
             ((1, -3, 1), 2.0, (0, 0, 0), (0, 0, 0), 1.0),   # a point capsule
             ((6.4, 10, 0), 4.0, (0, 0, 0), (0, 20, 0), 2.5),
             ((6.6, 10, 0), 4.0, (0, 0, 0), (0, 20, 0), 2.5)]
    answers = run(probe, ["capsule19 %g %g %g %g %g %g %g %g %g %g %g" % (*p, m, *a, *b, r) for p, m, a, b, r in cases])
    for case, got in zip(cases, answers):
        if int(got) != capsule(*case):
            failures.append(("capsule", case, got))

    pushes = [(0, 0, 0, 16.25, 6.5, 2.5, 0, 0),        # on the axis: along the local z
              (0, 0, 0, 16.25, 6.5, 2.5, 3, 1),
              (8192, 5, -2, 16.25, 6.5, 2.5, 6, 1),
              (-20000, 1, 1, 9.75, 6.5, 2.5, 1, 3),
              (12345, -4, 7, 16.25, 6.5, 2.5, 40, 40)]
    answers = run(probe, ["pushout19 %d %g %g %g %g %g %g %g" % p for p in pushes])
    for case, got in zip(pushes, answers):
        inside, x, z, s, k = got.split()
        want = pushout(f(s), f(k), *case[1:])
        if int(inside) != want[0] or (want[0] and not (np.isclose(f(x), want[1], rtol=1e-6, atol=1e-5) and
                                                       np.isclose(f(z), want[2], rtol=1e-6, atol=1e-5))):
            failures.append(("pushout", case, got, want))
        if not (np.isfinite(f(x)) and np.isfinite(f(z))):
            failures.append(("pushout not finite", case, got))

    ellipses = {0: ((13, 11), (15, 13)), 1: ((11, 15), (13, 17)), 2: ((12, 13), (14, 15))}
    path = [(0, -12), (0, -10.5), (0, -12.5), (12.9, 0), (13.5, -2), (14.9, 0), (0, -16), (11, -1), (-3, 14.9),
            (-3, 15.1), (0, -14.5)]
    for kind, (enter, stay) in ellipses.items():
        got = run(probe, ["reach19 %d %d %s" % (kind, len(path), " ".join("%g %g" % p for p in path))])[0]
        if [int(v) for v in got.split()] != reach(enter, stay, path):
            failures.append(("reach", kind, got, reach(enter, stay, path)))

    for kind in (0, 1, 2):
        for angle in (0, 16384):
            words = run(probe, ["fall19 %d 0 %d 12" % (kind, angle)])[0].split()
            s, k = f(words[0]), f(words[1])
            got = [np.array([f(w) for w in words[2 + 3 * i:5 + 3 * i]]) for i in range(12)]
            want = fall(kind, s, k, 12)
            for i, (g, w) in enumerate(zip(got, want)):
                if not np.allclose(g, w, rtol=1e-6, atol=1e-5):
                    failures.append(("fall", kind, angle, i, list(g), list(w)))
                    break

    if failures:
        for item in failures:
            print(item)
        sys.exit(1)
    print("en19 checks pass")


if __name__ == "__main__":
    main()
