#!/usr/bin/python3
"""Checks family 12 through the enemy probe: its constant tables against the
tables typed again here from the family's description, and the effect
requests of its blood drops, acid spray, burning puddle, lit hand and hand
spray against a Python model of their rules fed the same generator numbers
(numpy float32 where the family computes in floats)."""
import json
import math
import subprocess
import sys

import numpy as np

F = np.float32


def weapons():
    rows = {}
    rows[0] = [0, 1, 0, 0, 0, 0, 0]
    rows[1] = [0, 1, 0, 1, 1, 0, 0]
    rows[2] = [0, 0, 0, 1, 1, 0, 0]
    for n in (3, 4, 7):
        rows[n] = [1, 1, 0, 3, 2, 0, 0]
    rows[5] = [1, 1, 0, 0, 0, 0, 0]
    for n in (6, 13):
        rows[n] = [1, 1, 0, 4, 3, 3, 0]
    for n in (8, 10, 12):
        rows[n] = [0, 0, 0, 0, 0, 0, 0]
    rows[9] = [1, 1, 0, 1, 1, 0, 0]
    rows[11] = [2, 1, 0, 4, 3, 3, 0]
    rows[14] = [2, 1, 0, 4, 3, 3, 1]
    rows[15] = [-1, -1, -1, 4, 3, 3, 2]
    rows[16] = [-1, -1, -1, 4, 3, 3, 1]
    rows[17] = [-1, -1, -1, 4, 3, 3, 0]
    rows[18] = [2, 2, 2, 4, 3, 3, 0]
    rows[19] = [2, 2, 2, 0, 0, 0, 1]
    rows[20] = [2, 2, 2, 4, 3, 3, 1]
    return [rows[n] for n in range(21)]


def combos():
    rows = {n: [0] * 6 for n in range(21)}
    rows[2] = [4, 1, 0, 0, 5, 20]
    rows[3] = rows[4] = [10, 4, 3, 1, 20, 10]
    rows[5] = [10, 4, 3, 1, 10, 0]
    for n in (6, 7, 9):
        rows[n] = [0, 0, 0, 0, 25, 0]
    rows[8] = [25, 5, 3, 1, 5, 0]
    rows[10] = [0, 0, 0, 0, 10, 0]
    rows[11] = [0, 0, 0, 0, 30, 0]
    rows[12] = [25, 5, 4, 2, 10, 0]
    rows[13] = [0, 0, 0, 0, 60, 0]
    rows[16] = [15, 1, 1, 1, 0, 0]
    return [rows[n] for n in range(21)]


def hit_points():
    rows = {}
    for n in (0, 4, 5, 13):
        rows[n] = [1, 0, 0, 0, 0, 0, 0]
    rows[1] = [0, 0, 3, -1, 2, 3, 0]
    rows[2] = rows[3] = [0, 0, 3, -1.5, 3, 2, 0]
    rows[6] = rows[10] = [0, 0, 1, 0, 1, 0, 1]
    rows[9] = [1, 0, 1, 0, 1, 0, 1]
    rows[7] = rows[8] = [0, 1.5, 0.5, 0, 1.5, 0, 1]
    rows[11] = rows[12] = [0, -1.5, 0.5, 0, 1.5, 0, 1]
    for n in (14, 15, 18, 19):
        rows[n] = [0, 0, -2, -1, 1, 2, 0]
    rows[16] = rows[20] = [1, 0, 1, -1, 1, 0, 0]
    rows[17] = rows[21] = [1, 0, 0, -1, 1, 0, 0]
    return [rows[n] for n in range(22)]


def shape_weights():
    keys = [(0, 0), (26, 0), (30, 1000), (40, 1000), (50, 0)]
    out = []
    for f in range(61):
        w = 0.0
        for (a, wa), (b, wb) in zip(keys, keys[1:]):
            if a <= f <= b:
                w = wa + (wb - wa) * (f - a) / (b - a)
                break
        out.append(w)
    return out


FLAME_OFFSETS = [(0.3, 0.2, 0.2), (0.5, 0.2, 0.1), (0.6, 0.2, -0.3), (0.8, 0.1, -0.2), (1.0, 0.2, 0.1),
                 (1.3, 0.3, 0.2), (1.6, -0.1, -0.4), (1.7, 0.2, 0.1), (1.9, -0.2, 0.5), (1.2, 0.1, 0.1),
                 (1.0, 0.2, 0.0), (0.8, 0.1, -0.3), (0.7, 0.0, 0.2), (0.5, 0.1, 0.0), (0.3, 0.0, 0.3),
                 (0.1, 0.2, 0.1)]
FLAME_SIZES = [0.1, 0.1, 0.2, 0.3, 0.2, 0.3, 0.4, 0.3, 0.4, 0.5, 0.4, 0.5, 0.4, 0.3, 0.4, 0.5]
FLAME_STAGES = [5, 5, 5, 5, 4, 4, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1]


def flames():
    return [[8 if i < 9 else 9, *FLAME_OFFSETS[i], FLAME_SIZES[i], 300, FLAME_STAGES[i]] for i in range(16)]


BURNS = """2 (-1, 1, 1) 1.3 50 1; 3 (1, 2, 1) 1.4 55 2; 4 (0, 0, 1) 1.5 52 0; 5 (0, 0, 1) 3.3 10 0;
2 (1, 2, -1) 1.3 20 1; 3 (-1, 1, -1) 1.2 57 2; 4 (0, 0, -1) 1.5 26 0; 5 (0, 0, -1) 1.3 81 1;
1 (-0.4, 2, 1) 1.5 36 2; 2 (0.5, 2, 1) 1.3 46 3; 3 (0.8, 1, 1) 1.6 32 3; 4 (-0.1, 0, 1) 1.8 37 2;
5 (0.3, 0, 1) 1.7 34 2; 6 (-0.4, 1, 1) 1.3 38 3; 10 (0.3, 1, 1) 1.6 41 3; 1 (-0.3, 3, -2) 1.7 54 2;
2 (0.5, 2, -2) 1.4 24 2; 3 (0.2, 1, -2) 1.6 52 2; 4 (-0.3, 0, -1) 1.5 74 3; 5 (-0.1, 0, -1) 1.3 47 2;
6 (-0.3, 1, -2) 1.2 44 3; 10 (0.6, 0, -2) 1.1 22 2; 1 (-0.3, 1, 1) 2 31 3; 2 (0.5, 2, 1) 2 36 4;
3 (0.2, 1, 1) 2.8 38 4; 4 (-0.3, 0, 1) 2.1 34 3; 5 (-0.1, 0, 1) 1.8 36 4; 6 (-0.3, 2, 1) 2.8 39 3;
7 (0.6, 0, 1) 1.8 35 5; 10 (-0.3, 1, 1) 1.7 32 3; 11 (0.5, 0, 1) 1.9 34 5; 14 (0.2, -2, 1) 1.5 35 5;
15 (-0.3, -1, 1) 1.3 32 6; 18 (-0.1, -2, 1) 1.5 31 5; 19 (-0.3, -1, 1) 1.2 37 5; 1 (0.5, 0, -1) 2.5 33 3;
2 (0.8, 0, -1) 2.7 32 4; 3 (-0.1, 0, -1) 2.6 31 3; 4 (0.3, 0, -1) 2.8 36 4; 5 (0.6, 0, -1) 2.7 37 3;
6 (-0.3, 0, -1) 2.5 33 3; 7 (0.5, 0, -1) 2.3 34 6; 10 (0.2, 0, -1) 2.2 31 3; 11 (-0.3, 0, -1) 2.3 30 5;
14 (0.8, -1, -1) 1.7 35 5; 15 (-0.1, -1, -1) 1.4 37 6; 18 (0.3, -2, -1) 1.6 31 6; 19 (0.6, -1, -1) 1.3 33 5"""


def burns():
    rows = []
    for part in BURNS.replace('\n', ' ').split(';'):
        joint, rest = part.strip().split(' (')
        offset, rest = rest.split(') ')
        size, life, key = rest.split()
        rows.append([int(joint), *[float(v) for v in offset.split(',')], float(size), int(life), int(key)])
    return rows


def close(a, b, tol=1e-5):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and bool(np.all(np.abs(a - b) <= tol * np.maximum(1.0, np.abs(b))))


def check_tables(t, failures):
    expected = {
        'brain_front': [1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3],
        'brain_side': [2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0],
        'cooldown': [0, 60, 10, 30],
        'weapons': weapons(), 'combos': combos(), 'hit_points': hit_points(),
        'shape_weights': shape_weights(), 'flames': flames(),
        'spray': [[0.8, 0.6, 0.5], [0.4, 0.6, 0.7]],
        'grab_offsets': [[-1.1e-05, -0.00069, -9.8], [-1e-05, 0.108913, -9.8]],
        'burns': burns(),
        'swap': [0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 6, 7, 8, 9, 18, 19, 20, 21, 14, 15, 16, 17],
        'joints': [5, 1, 7, 11, 13, 13, 17, 21],
        'parts': [1, 2, 12, 2, 3, 8, 3, 4, 6, 3, 3, 12, 0, 12, 0, 4, 5, 5, 5, 5, 10, 0, 8, 0],
        'foot_a': [0, 1, 18, 19, 20, 21, 255], 'foot_b': [0, 1, 14, 15, 16, 17, 255],
        'shadow': [1, 2, 5, 13, 9, 21, 17, 255],
    }
    for name, want in expected.items():
        if not close(t[name], np.asarray(want, dtype=np.float32).astype(np.float64)):
            failures.append('table %s: %s' % (name, t[name]))
    if len(t['burns']) != 48 or any(row[0] == 0 for row in t['burns']):
        failures.append('table burns: 48 rows, none with joint 0')


def sin_u(a):
    return F(math.sin(a * 2 * math.pi / 65536))


def cos_u(a):
    return F(math.cos(a * 2 * math.pi / 65536))


def vector_angle(dx, dz):
    length = math.hypot(dx, dz)
    if length == 0:
        return 0
    t = int(round(math.asin(dx / length) * 65536 / (2 * math.pi)))
    if dz >= 0:
        return t
    return ((0x8000 - t + 0x8000) & 0xFFFF) - 0x8000


class Generator:
    def __init__(self, numbers):
        self.numbers = list(numbers)

    def u(self):
        return F(min(self.numbers.pop(0) / 2147483648.0, float.fromhex('0x1.fffffep-1')))


def model(numbers):
    g = Generator(numbers)
    out = {}
    pos = (F(3), F(0), F(-2))
    ay = 0x1234
    # Blood: three drops around the angle to the player, on the floor.
    b = vector_angle(3 - 10, -2 + 30)
    drops = []
    for _ in range(3):
        r = F(2) + F(5) * g.u()
        d = b - 10922 + int(F(21845) * g.u())
        m = F(0.2) + F(0.8) * g.u()
        at = [pos[0] - r * sin_u(d), pos[1] + F(0.01), pos[2] - r * cos_u(d)]
        drops.append({'id': 265, 'count': 1, 'mask': 0xF7, 'pos': at, 'size': [m, 1, m], 'dir': [0, 1, 0],
                      'timer': 60, 'link': 10})
    out['blood'] = drops
    # Acid: four drops out of the mouth, pitched by up to 910.
    mouth = [F(3), F(12), F(-2)]
    acid = []
    for _ in range(4):
        s = F(1) - g.u()
        a = int(F(910) * g.u())
        v0 = [F(-3.5) * sin_u(ay), F(0.15), F(-3.5) * cos_u(ay)]
        v = [v0[0], v0[1] * cos_u(a) - v0[2] * sin_u(a), v0[1] * sin_u(a) + v0[2] * cos_u(a)]
        k = g.u()
        acid.append({'id': 256, 'count': 3, 'mask': 0xF7, 'pos': mouth, 'size': [s, s, s], 'spd': v,
                     'view_pos': [mouth[i] + k * v[i] for i in range(3)], 'flg2': 0x20, 'param': 0.4})
    out['acid'] = acid
    # The puddle where the line from the hand hit: lifted off the surface.
    n = np.array([0, 2, 1], dtype=np.float64) / math.sqrt(5)
    m = F(0.2) + F(0.8) * g.u()
    at = [5 + 0.2 * n[0], 0.5 + 0.2 * n[1], -15 + 0.2 * n[2]]
    out['puddle'] = [{'id': 265, 'count': 1, 'mask': 0xF7, 'pos': at, 'size': [m, 1, m], 'dir': list(n),
                      'link': 10, 'timer': 41, 'ax': int(math.acos(n[1]) * 10430.381), 'ay': 0}]
    # The lit hand: sixteen owned flames on joints 8 and 9.
    out['hand'] = [{'id': 274, 'count': 1, 'mask': 0x17F, 'owned': 1, 'joint': row[0], 'size': [row[4], row[4], 0],
                    'timer': 300, 'timer2': row[6]} for row in flames()]
    # The spray: three puffs from the hand back along its last move.
    h = [4, 10.5, -3]
    step = [(8 - 4) / 4, (14 - 10.5) / 4, (-7 + 3) / 4]
    length = math.sqrt(sum(c * c for c in step))
    d = [c / length for c in step]
    spray = []
    for j in range(3):
        size = F([0.8, 0.6, 0.5][j]) + F([0.4, 0.6, 0.7][j]) * g.u()
        spray.append({'id': 275, 'count': 1, 'mask': 0x17F, 'owned': 0, 'pos': [h[i] + j * step[i] for i in range(3)],
                      'size': [size, size, 0], 'spd': [0.3 * c for c in d]})
    out['spray'] = spray
    return out, len(g.numbers)


def check_effects(got, numbers, failures):
    want, left = model(numbers)
    if got['left'] != left:
        failures.append('effects: %d numbers left, the model %d' % (got['left'], left))
    for name, rows in want.items():
        if len(got[name]) != len(rows):
            failures.append('effects %s: %d requests, the model %d' % (name, len(got[name]), len(rows)))
            continue
        for i, (g, w) in enumerate(zip(got[name], rows)):
            for key, value in w.items():
                ok = close(g[key], value, 1e-4) if isinstance(value, (list, float, np.floating)) else g[key] == value
                if key in ('ax', 'ay'):
                    ok = abs(g[key] - value) <= 2
                if not ok:
                    failures.append('effects %s %d %s: %s, the model %s' % (name, i, key, g[key], value))


def main():
    probe = sys.argv[1]
    state = 12345
    numbers = []
    for _ in range(64):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        numbers.append(state)
    text = 'tables12\neffects12 ' + ' '.join(str(n) for n in numbers) + '\n'
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout
    tables, _, rest = out.partition('}\n')
    failures = []
    check_tables(json.loads(tables + '}'), failures)
    check_effects(json.loads(rest), numbers, failures)
    for f in failures:
        print(f)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
