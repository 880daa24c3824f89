#!/usr/bin/python3
"""Cross-checks the request logs of the blood routines that draw random
numbers (joint blood, drips, meat chunks, flesh pieces and hit-joint blood)
through the enemy probe against a model written here from the blood rules,
with its own copy of the console generator and the fixed draw order: every
request's id, type, colour, flags, scale, angles, point, owner and joint,
every extra-field record and particle request, the hit joint afterwards and
the generator's state (so the number of draws) must match bit for bit."""
import random
import struct
import subprocess
import sys

import numpy as np

from geometry_crosscheck import F, cos_t, hexf, sin_t

TWO_M31 = F(2.0 ** -31)

# The hit-joint blood rows: joint, x, y, z, x range, y range, scale, shape.
ROWS = [(0, 0, 0, 0, 0, 0, 0, 0)] + [None] * 17
for hits, joint, y, z, xr, yr in [
        ([1], 9, 2.0, 1.8, 2.0, 2.0), ([2], 2, 0, 1.8, 2.0, 2.0), ([3, 4], None, 2.0, 1.0, 1.0, 2.0),
        ([5], 5, 0, 1.8, 2.0, 2.0), ([6, 7], None, 2.0, 1.0, 1.0, 2.0), ([8], 9, 2.0, 1.8, 2.0, 2.0),
        ([9], 9, 3.0, 1.8, 2.0, 2.0), ([10, 11], 9, 3.5, 1.8, 2.0, 1.0), ([12, 15], None, 0, 0.5, 0.2, 0.5),
        ([13, 14, 16, 17], None, 1.0, 0.3, 0.2, 1.0)]:
    for h in hits:
        ROWS[h] = (h if joint is None else joint, 0, y, z, xr, yr, 5.0, 1.5)
ROWS = [tuple([r[0]] + [F(v) for v in r[1:]]) for r in ROWS]

# Colour index, chunk model and chunk variant by id.
BLOOD_TYPE = {2: (1, 0, 5), 3: (1, 1, 0), 6: (1, 1, 0), 5: (0, 0, 1), 7: (0, 0, 1), 12: (3, 2, 1), 13: (2, 3, 0),
              14: (3, 0, 1), 15: (3, 0, 8), 18: (2, 0, 0), 23: (1, 6, 0), 24: (1, 0, 0), 27: (1, 0, 0),
              30: (2, 0, 2)}


class Model:
    def __init__(self, seed, dv, flg, ident, joints):
        self.seed = seed
        self.dv = dv
        self.flg = flg
        self.id = ident
        self.joints = joints
        self.effects, self.fields, self.particles = [], [], []
        self.slots = 0  # the double numbers every started effect and particle set

    def draw(self):
        self.seed = (self.seed * 1103515245 + 12345) & 0xFFFFFFFF
        return self.seed & 0x7FFFFFFF

    def unit(self):
        return F(F(self.draw()) * TWO_M31)

    def effect(self, eid, etype, param, flags, scale, point, owner, joint, ax=0, ay=0):
        self.effects.append(f'E {eid} {etype} {param} {flags} ' + ' '.join(hexf(v) for v in scale) +
                            f' {ax} {ay} ' + ' '.join(hexf(v) for v in point) + f' {owner} {joint}')
        slot = self.slots
        self.slots += 1
        return slot

    def field(self, slot, mask, flags=0, texture=0, variant=0, direction=(0, 0, 0), counters=(0, 0), ct3=0,
              water=0.0, shp=0.0, mode1=0):
        self.fields.append(f'F {slot} {mask} {flags} {texture} {variant} ' + ' '.join(hexf(v) for v in direction) +
                           f' {counters[0]} {counters[1]} {ct3} {hexf(water)} {hexf(shp)} {mode1}')

    def particle(self, table_slot, value, ptype):
        self.particles.append(f'P {table_slot} {value} {ptype}')
        self.slots += 1

    def front(self):
        """The blow lands on the joint's front half (its -z axis side)."""
        return self.dv[2] <= 0

    def spread(self, row):
        rx = self.unit()
        x = F(F(row[1] + row[4]) - F(F(F(2.0) * row[4]) * rx))
        ry = self.unit()
        y = F(F(row[2] + row[5]) - F(F(F(2.0) * row[5]) * ry))
        z = row[3] if self.front() else F(-row[3])
        return (x, y, z)

    def ranking(self, joint):
        centre = self.joints[joint]
        keys, items = [], []
        for i, p in enumerate(self.joints):
            items.append(i)
            if i in (0, joint):
                keys.append(10000)
                continue
            d = [F(p[k] - centre[k]) for k in range(3)]
            keys.append(int(F(F(F(d[0] * d[0]) + F(d[1] * d[1])) + F(d[2] * d[2]))))
        quicksort(keys, items, 0, len(keys) - 1)
        return items

    def joint_blood(self, joint):
        if not 0 <= joint < 18:
            return
        row = ROWS[joint]
        etype = 12 + self.draw() % 8
        s = F(F(0.5) + F(F(0.5) * self.unit()))
        at = self.spread(row)
        self.effect(298, etype, 0, 1, (s, s, F(0)), at, 1, row[0])

    def drip(self, joint, kind, water):
        if not 0 <= joint < 18:
            return
        row = ROWS[joint]
        ct3 = self.draw() % 10
        s = F(row[6] + F(F(0.5) * self.unit()))
        at = self.spread(row)
        for k in range(2):
            slot = self.effect(352, 2 * kind + k, 0, 1, (s, s, F(0)), at, 1, row[0])
            self.field(slot, 224, ct3=ct3, water=water, shp=row[7])


def quicksort(keys, items, lo, hi):
    i, j = lo, hi
    pivot = keys[(lo + hi) // 2]
    while True:
        while keys[i] < pivot:
            i += 1
        while keys[j] > pivot:
            j -= 1
        if i <= j:
            keys[i], keys[j] = keys[j], keys[i]
            items[i], items[j] = items[j], items[i]
            i += 1
            j -= 1
        if i > j:
            break
    if lo < j:
        quicksort(keys, items, lo, j)
    if i < hi:
        quicksort(keys, items, i, hi)


def rotate_pair(m, a, b, angle, negate):
    s, c = sin_t(angle), cos_t(angle)
    if negate:
        s = F(-s)
    for k in range(3):
        old_a, old_b = m[a][k], m[b][k]
        m[a][k] = F(F(old_b * s) + F(old_a * c))
        m[b][k] = F(F(old_b * c) - F(old_a * s))


def model_run(routine, seed, dv, flg, ident, a, b, c, joints):
    m = Model(seed, dv, flg, ident, joints)
    djnt = 0
    if routine == 'san':
        order = m.ranking(a)
        m.joint_blood(a)
        for j in order[:3]:
            m.joint_blood(j)
    elif routine == 'drip':
        order = m.ranking(a)
        nearest, kind = (5, 1) if b == 2 else (2, b)
        water = F(4.5) if flg & 0x100000 else F(-500)
        m.drip(a, kind, water)
        for j in order[:nearest]:
            m.drip(j, kind, water)
    elif routine == 'mince':
        colour, _, variant = BLOOD_TYPE.get(ident, (0, 0, 0))
        toward = -32768  # the player straight behind along -z
        if b > 0:
            s = F(F(0.2) + F(F(0.1) * m.unit()))
            for _ in range(b):
                ay = toward + int(F(F(m.unit() * F(21845.33)) - F(10922.66)))
                slot = m.effect(250, a, colour, 1, (s, s, s), (F(1), F(2), F(3)), 0, 0, ay=ay)
                m.field(slot, 7, flags=32, texture=1, variant=variant)
    elif routine == 'niku2':
        away = [F(-v) for v in dv]
        length = F(np.sqrt(np.abs(F(F(F(away[0] * away[0]) + F(away[1] * away[1])) + F(away[2] * away[2])))))
        if length > 0:
            away = [F(v / length) for v in away]
        for _ in range(b):
            z = m.draw() % 7281 - 3641
            y = m.draw() % 7281 - 3641
            mat = [[F(1), F(0), F(0)], [F(0), F(1), F(0)], [F(0), F(0), F(1)]]
            rotate_pair(mat, 0, 1, z, False)
            rotate_pair(mat, 1, 2, 0, False)
            rotate_pair(mat, 0, 2, y, True)
            direction = tuple(F(F(F(F(away[0] * mat[0][k]) + F(away[1] * mat[1][k])) + F(away[2] * mat[2][k])) +
                                F(F(0) * F(0))) for k in range(3))
            r = m.unit()
            slot = m.effect(362, a, 0, 1, (F(2 + r), F(2 + r), F(0)), (F(1), F(2), F(3)), 1, 0)
            m.field(slot, 15, flags=32, texture=1, variant=c, direction=direction)
    elif routine == 'body':
        djnt = a
        row = ROWS[a] if b not in (10, 13) and 0 <= a < 18 else None
        if row:
            at = m.spread(row)
            djnt = row[0]
        else:
            t = joints[a]
            at = (F(F(1) - t[0]), F(F(2) - t[1]), F(F(3) - t[2]))
        param = 3 if ident == 17 else 0
        scale = {0: 1.5, 1: 1.5, 2: 3.0, 3: 1.5, 5: 3.0, 6: 1.5, 7: 1.5}
        splash_type = {0: 0, 1: 1, 2: 2, 3: 0, 5: 2, 6: 1, 7: 0}
        if c in scale:
            m.effect(5, splash_type[c], param, 1, (F(scale[c]), F(scale[c]), F(0)), at, 1, djnt)
        ptype = {3: 0, 4: 1, 6: 3, 7: 8, 8: 13}
        if c in ptype:
            m.particle(6, djnt, ptype[c])
    else:
        raise ValueError(routine)
    return ';'.join(m.effects + m.fields + m.particles + [f'djnt {djnt}', f'seed {m.seed}'])


def main():
    probe = sys.argv[1]
    rng = random.Random(20261218)
    cases, lines = [], []
    for i in range(3000):
        routine = ['san', 'drip', 'mince', 'niku2', 'body'][i % 5]
        k = rng.randrange(4, 19)
        joints = [tuple(F(rng.uniform(-8, 8)) for _ in range(3)) for _ in range(k)]
        # A share of ties in the ranking: joints at the same place.
        if i % 7 == 0:
            joints[rng.randrange(1, k)] = joints[rng.randrange(1, k)]
        dv = tuple(F(rng.uniform(-1, 1)) for _ in range(3))
        seed = rng.randrange(0, 1 << 32)
        flg = rng.choice([0, 0x100000])
        ident = rng.choice([0, 1, 2, 12, 13, 17, 30])
        if routine in ('san', 'drip'):
            a, b, c = rng.randrange(0, k), rng.randrange(0, 3), 0
        elif routine == 'mince':
            a, b, c = rng.randrange(0, 6), rng.randrange(-1, 6), 0
        elif routine == 'niku2':
            a, b, c = rng.randrange(0, 6), rng.randrange(0, 5), rng.randrange(0, 9)
        else:
            a, b, c = rng.randrange(0, k), rng.choice([0, 3, 10, 13]), rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 9])
        cases.append((routine, seed, dv, flg, ident, a, b, c, joints))
        words = [routine, str(seed)] + [hexf(v) for v in dv] + [str(flg), str(ident), str(a), str(b), str(c), str(k)]
        for p in joints:
            words += [hexf(v) for v in p]
        lines.append('blood ' + ' '.join(words))
    out = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.split('\n')
    bad = []
    for case, line in zip(cases, out):
        want = model_run(*case)
        # The probe lists effects, then fields, then particles, like the model.
        if line != want:
            bad.append(f'{case[:8]}:\n    got  {line[:600]}\n    want {want[:600]}')
    print(f'blood request logs: {len(cases) - len(bad)} of {len(cases)} match')
    for b in bad[:5]:
        print('  ' + b)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
