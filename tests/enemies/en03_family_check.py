"""Family 03's init draws, sight test and acid spit through the enemy probe,
judged by references written from the family's rules: a replica of the
console generator (seed * 1103515245 + 12345, low 31 bits), the hit-point
table by game mode, the player's bearing in the body frame from numpy's
atan2, and the acid velocities from numpy rotation matrices about y and x.
Floats travel as the hex of their bits."""
import struct
import subprocess
import sys

import numpy as np

F = np.float32
TURN = 65536.0

# (hp, lower hp) by the draw's low nibble: game mode 2, and every other mode.
HIT_POINTS = {
    2: [(90, 30)] * 5 + [(110, 50)] * 3 + [(130, 60)] * 5 + [(150, 70)] * 3,
    0: [(130, 50)] * 5 + [(150, 70)] * 6 + [(180, 90)] * 5,
}


def draws(seed, n):
    out = []
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(seed & 0x7FFFFFFF)
    return out


def hexf(value):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(value)))[0]


def unhex(text):
    return struct.unpack('<f', struct.pack('<I', int(text, 16)))[0]


def run(probe, lines):
    out = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True).stdout
    return out.strip('\n').split('\n')


def wrap16(a):
    return ((int(a) + 0x8000) & 0xFFFF) - 0x8000


def check_init(probe, failures):
    seeds = [1, 2, 7, 99, 12345, 0xDEADBEEF, 31337, 2 ** 31, 4242, 65535]
    for mode in (0, 1, 2):
        answers = run(probe, ['family-init %d %d' % (mode, s) for s in seeds])
        for seed, line in zip(seeds, answers):
            # The init draws the attack timer first, then the hit points.
            hp, lower = HIT_POINTS[2 if mode == 2 else 0][draws(seed, 2)[1] & 15]
            if line != '%d %d' % (hp, lower):
                failures.append('init mode %d seed %d: %s != %d %d' % (mode, seed, line, hp, lower))


def check_sight(probe, failures):
    cases = []
    for ay in (0, 8192, -16384, 30000):
        for bearing in (0, 4096, -12000, 20000, -30000):
            a = bearing * 2 * np.pi / TURN
            cases.append((ay, F(-30 * np.sin(a)), F(-30 * np.cos(a))))
    answers = run(probe, ['family-sight %d %s %s' % (ay, hexf(px), hexf(pz)) for ay, px, pz in cases])
    for (ay, px, pz), line in zip(cases, answers):
        angle, seen = (int(v) for v in line.split())
        # The work at the origin, upright, facing -z turned by ay: the
        # player's direction taken into the body frame by the inverse turn.
        t = ay * 2 * np.pi / TURN
        turn = np.array([[np.cos(t), 0, np.sin(t)], [0, 1, 0], [-np.sin(t), 0, np.cos(t)]])
        local = turn.T @ np.array([float(px), 0.0, float(pz)])
        want = wrap16(np.round(np.arctan2(-local[0], -local[2]) * TURN / (2 * np.pi)))
        if abs(wrap16(angle - want)) > 4 or seen != (1 if abs(want) <= 21845 else 0):
            failures.append('sight ay %d at (%g, %g): %s, want about %d' % (ay, px, pz, line, want))


def rotation_y(a):
    return np.array([[np.cos(a), 0, -np.sin(a)], [0, 1, 0], [np.sin(a), 0, np.cos(a)]])


def rotation_x(a):
    return np.array([[1, 0, 0], [0, np.cos(a), np.sin(a)], [0, -np.sin(a), np.cos(a)]])


def check_acid(probe, failures):
    mouth = [(1.0, 4.0, -6.0), (3.0, 6.0, -8.0)]
    cases = [(kind, seed) for kind in (0, 1) for seed in (1, 7, 99, 31337)]
    lines = ['family-acid %d %d %s %s' % (kind, seed, ' '.join(hexf(v) for v in mouth[0]),
                                          ' '.join(hexf(v) for v in mouth[1])) for kind, seed in cases]
    for (kind, seed), line in zip(cases, run(probe, lines)):
        words = line.split()
        r2x, r2z = unhex(words[0]), unhex(words[1])
        drops = [words[2 + 4 * k: 6 + 4 * k] for k in range(8)]
        if len(words) != 2 + 32 + 3:
            failures.append('acid kind %d seed %d: %d words' % (kind, seed, len(words)))
            continue
        # The rig's work stands on the floor.
        base = np.array([-0.5 * r2x, 2.5, -0.5 * r2z]) if kind == 1 else np.array([-2.5 * r2x, 0.5, -2.5 * r2z])
        centre = (np.array(mouth[0]) + np.array(mouth[1])) / 2
        r = draws(seed, 32)
        for k, drop in enumerate(drops):
            u = [v / 2.0 ** 31 for v in r[4 * k:4 * k + 4]]
            scale = unhex(drop[0])
            v = np.array([unhex(x) for x in drop[1:]])
            ay = int(u[1] * 1820 - 910) * 2 * np.pi / TURN
            ax = int(u[2] * 1820) * 2 * np.pi / TURN
            # A row vector through the matrix turned about y, then about x in
            # its own frame.
            want = base @ rotation_x(ax) @ rotation_y(ay)
            # The turns' sines come from the quarter-wave table, whose cosine
            # lies up to one angle unit off the exact one: 2.5 x 1e-4.
            if abs(scale - (u[0] + 0.5)) > 1e-5 or np.max(np.abs(v - want)) > 5e-4:
                failures.append('acid kind %d seed %d drop %d: scale %g v %s, want %g %s' %
                                (kind, seed, k, scale, v, u[0] + 0.5, want))
            if k == 7:
                at = np.array([unhex(x) for x in words[-3:]])
                on = centre + u[3] * v
                if np.max(np.abs(at - on)) > 1e-4:
                    failures.append('acid kind %d seed %d: last drop at %s, want %s' % (kind, seed, at, on))


def main():
    probe = sys.argv[1]
    failures = []
    check_init(probe, failures)
    check_sight(probe, failures)
    check_acid(probe, failures)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
