#!/usr/bin/python3
"""Checks family 09's tables through the enemy probe against the tables
typed again here from the family's description: hit points, root offset,
sound and vibration events, weapon reactions, the forward slide of the
knock-back, the pulse, the node chains, the grab motions and link offsets,
the leap angles, and the shape of the placeholder tables (the death
reactions and the leap arm curves)."""
import json
import subprocess
import sys

import numpy as np

F = np.float32

HIT_POINTS = [105] * 3 + [120] * 4 + [135] * 5 + [150] * 4 + [75] * 3 + [90] * 4 + [105] * 5 + [120] * 4

# motion: [(kind, first, last), ...]
ROOT = {
    0: [(8, 0, 19), (7, 20, 49), (8, 50, 59)], 1: [(0, 0, 59)], 2: [(1, 0, 59)], 45: [(0, 0, 5), (1, 6, 45)],
    49: [(8, 0, 40)], 57: [(8, 0, 9), (7, 10, 90)], 58: [(0, 0, 33), (8, 34, 59), (0, 60, 75)], 69: [(8, 0, 35)],
    59: [(8, 0, 31)], 29: [(1, 33, 69)], 32: [(1, 0, 11), (0, 12, 20), (1, 13, 35)],
    62: [(1, 0, 11), (0, 12, 20), (1, 13, 35)], 33: [(0, 0, 14), (1, 14, 48)], 63: [(0, 0, 14), (1, 14, 48)],
    34: [(1, 0, 10), (0, 11, 24), (1, 25, 30)], 35: [(0, 0, 21)], 22: [(1, 0, 23), (0, 24, 25)],
    23: [(0, 0, 25)], 61: [(0, 0, 25)], 6: [(0, 0, 18)], 21: [(0, 0, 6)], 9: [(6, 0, 6)], 12: [(6, 0, 4)],
    7: [(1, 0, 18)], 10: [(6, 0, 4)], 14: [(6, 0, 10)], 16: [(1, 0, 52)],
}

SOUND = {
    0: [(19, 0x12300), (49, 0x12300)], 45: [(0, 0x101130C), (10, 0x12304)], 49: [(5, 0x101130C), (13, 0x12304)],
    22: [(29, 0x230D), (33, 0x230D)], 23: [(13, 0x230D), (18, 0x230D)], 16: [(14, 0x12304), (17, 0x12305)],
    6: [(13, 0x12304), (15, 0x12305)], 7: [(14, 0x12304), (17, 0x12305)],
    43: [(12, 0x12304), (19, 0x12305), (27, 0x12301), (75, 0x12302)],
    44: [(12, 0x12304), (16, 0x12306), (25, 0x12301), (47, 0x12302)],
    17: [(12, 0x12304), (15, 0x11309), (51, 0x1130A), (83, 0x1130B)], 48: [(59, 0x230D)], 21: [(0, 0x12306)],
    9: [(0, 0x12301)], 12: [(9, 0x12302)], 19: [(0, 0x12306)], 10: [(0, 0x12301)], 14: [(3, 0x12303)],
    15: [(10, 0x12302)],
    50: [(0, 0x101130C), (10, 0x12304), (15, 0x11309), (40, 0x1130A), (82, 0x1130B)],
    57: [(0, 0x101130C), (10, 0x12304), (15, 0x11309), (27, 0x1130A), (59, 0x1130A)],
    58: [(23, 0x1002310)], 59: [(0, 0x11309)],
}

VIBRATION = {50: [(15, 1), (46, 0), (82, 1)], 57: [(15, 1), (28, 0), (44, 0), (64, 0)], 58: [(23, 1)], 59: [(0, 1)]}


def weapon_reactions():
    rows = {0: (0, 0, 0, 0, 0), 1: (0, 0, 0, 0, 0), 2: (10, 4, 3, 3, 3), 6: (10, 2, 7, 3, 3), 11: (2, 2, 9, 3, 9),
            13: (2, 2, 3, 3, 3), 15: (194, 2, 1, 3, 3), 16: (82, 2, 1, 3, 3), 17: (2, 2, 1, 3, 3),
            21: (10, 2, 1, 3, 3)}
    for n in (3, 4, 5, 7, 8, 9, 10, 12):
        rows[n] = (10, 4, 7, 3, 3)
    for n in (14, 19):
        rows[n] = (18, 2, 1, 3, 3)
    for n in (18, 20):
        rows[n] = (96, 2, 1, 3, 3)
    return [v for n in range(22) for v in rows[n]]


SLIDE = [0, 0.846, 0.9655, 0.8991, 0.749, 0.682, 0.6796, 0.7418, 0.8686, 0.9701, 1.0133, 1.0715, 1.1446, 1.2326,
         1.3356, 0.2317, 0.2073, 0.1867, 0.1699, 0.157, 0.1478, 0.1425, 0.141, 0.1288, 0.1072, 0.0912, 0.0808,
         0.076, 0.0789, 0.0819, 0.0794, 0.0714, 0.0578, 0.0388, 0.0141]

PULSE = [100, 200, 300, 400, 500, 400, 300, 200, 100, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 900,
         800, 700, 600, 500, 400, 300, 200, 100] + [0] * 11

CHAINS = [(0, 1, 21, 22, 23), (0, 1, 18, 19, 20), (0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 13), (0, 1, 2, 3, 4)]

LINKS = {(0, 0, 0): (0.010224, 0, -20.711771), (0, 0, 1): (-0.010226, 0, -20.71357),
         (0, 1, 0): (0.010224, 0, -20.500973), (0, 1, 1): (-0.010226, 0, -20.311037),
         (1, 0, 0): (0.6, 0, 0.4), (1, 0, 1): (0, 0, 0), (1, 1, 0): (0.7, 0, 0), (1, 1, 1): (0, 0, 0)}


def rows_of(table, pairs_of):
    """The probe's rows as {motion: [entries]} without the empty entries, and
    the terminating row's first value."""
    out = {}
    for row in table[:-1]:
        out[row[0]] = pairs_of(row[1:])
    return out, table[-1][0]


def triples(values):
    return [tuple(values[i:i + 3]) for i in range(0, len(values), 3) if values[i] != -1]


def pairs(values):
    return [tuple(values[i:i + 2]) for i in range(0, len(values), 2) if values[i] != -1]


def check(got, failures):
    def same(name, a, b):
        if a != b:
            failures.append('%s: %s, the description %s' % (name, a, b))

    same('hit points', got['hit_points'], HIT_POINTS)
    root, end = rows_of(got['root_events'], triples)
    same('root events', root, ROOT)
    same('root events rows', (len(got['root_events']) - 1, end), (27, -1))
    sound, end = rows_of(got['sound_events'], pairs)
    same('sound events', sound, SOUND)
    same('sound events rows', (len(got['sound_events']) - 1, end), (23, -1))
    vibration, end = rows_of(got['vibration_events'], pairs)
    same('vibration events', vibration, VIBRATION)
    same('weapon reactions', got['weapon_reactions'], weapon_reactions())
    same('en09_mtn23', [F(v) for v in got['slide23']], [F(v) for v in SLIDE])
    same('pulse', got['pulse'], PULSE)
    chains = [tuple(got['node_chains'][16 * c:16 * c + 16]) for c in range(4)]
    same('node chains', [c[:c.index(255)] for c in chains], CHAINS)
    same('grab motions', got['grab_motions'], [100, 110, 120, 110])
    same('attack states', got['attack_state'], [13, 12, 7, 6])
    same('jump_ang', got['jump_ang'], [0, 49152, 32768, 16384])
    links = {(t, c, s): tuple(F(v) for v in got['grab_link'][12 * t + 6 * c + 3 * s:12 * t + 6 * c + 3 * s + 3])
             for t in range(2) for c in range(2) for s in range(2)}
    same('grab links', links, {k: tuple(F(v) for v in v3) for k, v3 in LINKS.items()})
    # The placeholders keep their documented layout: 16 death rows of 23
    # ints and a terminating row, the leap curves frame-numbered pairs.
    deaths = got['death_reactions']
    same('death reaction rows', (len(deaths), deaths[-1][0], all(len(r) == 23 for r in deaths)), (17, -1, True))
    for name, frames in (('jump_up', 92), ('jump_down', 67)):
        curve = got[name]
        same(name + ' frames', curve[0::2], [float(f) for f in range(frames)])
        same(name + ' lengths', all(v >= 0 for v in curve[1::2]), True)
    same('every table filled', got['filled'], True)


def main():
    probe = sys.argv[1]
    out = subprocess.run([probe], input='tables09\n', capture_output=True, text=True, check=True).stdout
    failures = []
    check(json.loads(out), failures)
    for f in failures:
        print(f)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
