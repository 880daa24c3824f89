#!/usr/bin/python3
"""Cross-checks the enemy damage sum and the body push through the enemy
probe: 10,000 random damage cases (weapon and object rows, distance bands,
running accumulations, weapon numbers and models past their tables) against
an integer reference written from the combat rules, and 10,000 random push
cases against numpy float32 arithmetic, bit for bit."""
import math
import random
import struct
import subprocess
import sys

import numpy as np

F = np.float32
CASES = 10000


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(x)))[0]


def run(probe, lines):
    out = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True)
    return out.stdout.split('\n')


def trunc_div(a, b):
    q = abs(a) // b
    return -q if a < 0 else q


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def damage_reference(c):
    """The combat rules on one case; returns dmflg dm_wpn dm_acc dm_time dm_sum."""
    flags, wpn, acc, time = c['dmflg'], c['dm_wpn'], c['dm_acc'], c['dm_time']
    rows, objects = c['rows'], c['objects']
    w = c['wpnr']
    row = rows[w] if 0 <= w < len(rows) else (0, 0, 0, 0, 0, 0)
    flags &= ~0xD
    total = 0
    n = min(c['n'], 64)
    for i in range(1, n):
        d = c['dam'][i]
        if d == 0:
            continue
        obj = objects[i] if i < len(objects) else (0, 0)
        if not obj[0] & 1:
            if wpn != w or time == 0:
                wpn, acc = w, 0
            time = row[4]
            for band in range(3):
                if flags & (0x10 << band):
                    acc += row[1 + band]
        if row[0] != 0 and acc >= row[0]:
            flags |= 1
            if not flags & 2:
                acc = 0
            extra = d * (obj[1] + row[5])
        else:
            extra = d * obj[1]
        total += d + trunc_div(extra, 100)
    # The blow's direction turned into the work's frame: behind when z < 0.
    a = c['ay'] * 2 * math.pi / 65536
    z = c['dv'][0] * math.sin(a) + c['dv'][2] * math.cos(a)
    flags |= 0x8 if z < 0 else 0x4
    return (flags, wpn, acc, time, s32(total))


def damage_case(rng):
    while True:
        ay = rng.randrange(-0x20000, 0x20000)
        dv = [F(rng.uniform(-1, 1)) for _ in range(3)]
        a = ay * 2 * math.pi / 65536
        if abs(float(dv[0]) * math.sin(a) + float(dv[2]) * math.cos(a)) > 1e-3:
            break
    n = rng.choice([0, 1, 2, rng.randrange(3, 19), rng.randrange(19, 64), rng.randrange(64, 70)])
    rows = []
    for _ in range(rng.randrange(1, 24)):
        rows.append((rng.choice([0, rng.randrange(1, 120)]), rng.randrange(0, 30), rng.randrange(0, 30),
                     rng.randrange(0, 30), rng.randrange(0, 90), rng.randrange(-50, 120)))
    objects = [(rng.choice([0, 0, 1, 2, 3]), rng.randrange(-100, 250)) for _ in range(rng.randrange(1, 24))]
    return {
        'n': n, 'wpnr': rng.randrange(-2, 26), 'ay': ay, 'dv': dv,
        'dmflg': rng.randrange(0, 0x80), 'dm_wpn': rng.randrange(-1, 26), 'dm_acc': rng.randrange(0, 200),
        'dm_time': rng.choice([0, rng.randrange(1, 60)]), 'rows': rows, 'objects': objects,
        'dam': [rng.choice([0, 0, rng.randrange(-60, 61)]) for _ in range(min(n, 64))],
    }


def damage_line(c):
    words = [c['n'], c['wpnr'], c['ay']] + [hexf(v) for v in c['dv']]
    words += [c['dmflg'], c['dm_wpn'], c['dm_acc'], c['dm_time'], len(c['rows'])]
    for r in c['rows']:
        words += list(r)
    words.append(len(c['objects']))
    for o in c['objects']:
        words += list(o)
    words += c['dam']
    return 'damage ' + ' '.join(str(w) for w in words)


def check_damage(probe, rng):
    cases = [damage_case(rng) for _ in range(CASES)]
    bad = []
    for c, line in zip(cases, run(probe, [damage_line(c) for c in cases])):
        got = tuple(int(v) for v in line.split())
        want = damage_reference(c)
        if got != want:
            bad.append(f'damage {c}: got {got}, expected {want}')
    return bad


def push_reference(work, others):
    px, py, pz, ox, oy, oz, car = work
    c = (F(px + ox), F(py + oy), F(pz + oz))
    pos = [px, py, pz]
    stflg = []
    for (qx, qy, qz, ax, ay, az, radius, flg) in others:
        mark = 0
        if flg & 9 == 9:
            o = (F(qx + ax), F(qy + ay), F(qz + az))
            d = [F(c[k] - o[k]) for k in range(3)]
            sq = F(F(F(d[0] * d[0]) + F(d[1] * d[1])) + F(d[2] * d[2]))
            dist = F(np.sqrt(np.abs(sq)))
            reach = F(radius + car)
            if dist < reach and dist != 0:
                k = F(reach / dist)
                offsets = (ox, oy, oz)
                pos = [F(F(o[i] - F(F(o[i] - c[i]) * k)) - offsets[i]) for i in range(3)]
                mark = 2
        stflg.append(mark)
    return tuple(hexf(v) for v in pos) + tuple(str(s) for s in stflg)


def body(rng):
    return [F(rng.uniform(-3, 3)) for _ in range(3)] + [F(rng.uniform(-1, 1)) for _ in range(3)] + \
        [F(rng.uniform(0.5, 3))]


def check_push(probe, rng):
    cases, lines = [], []
    for i in range(CASES):
        work = body(rng)
        others = []
        for _ in range(rng.randrange(0, 6)):
            other = body(rng) + [rng.choice([0x9, 0x9, 0x9, 0xB, 0x1, 0x8, 0x0])]
            if i % 50 == 0:
                # The same centre as the work: no direction, no push.
                other[0:6] = work[0:6]
            others.append(other)
        cases.append((work, others))
        words = [hexf(v) for v in work] + [str(len(others))]
        for o in others:
            words += [hexf(v) for v in o[:7]] + [str(o[7])]
        lines.append('push ' + ' '.join(words))
    bad = []
    for (work, others), line in zip(cases, run(probe, lines)):
        got = tuple(line.split())
        want = push_reference(work, others)
        if got != want:
            bad.append(f'push {work} {others}: got {got}, expected {want}')
    return bad


def main():
    probe = sys.argv[1]
    rng = random.Random(20261218)
    failed = False
    for name, bad in (('CalcDamage', check_damage(probe, rng)), ('PushCheck', check_push(probe, rng))):
        print(f'{name}: {CASES - len(bad)} of {CASES} match')
        for b in bad[:5]:
            print('  ' + b)
        failed |= bool(bad)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
