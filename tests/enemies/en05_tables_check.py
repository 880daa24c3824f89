#!/usr/bin/python3
"""Checks family 05's constant tables and its init's draws through the
family-05 probe. The golden file tests/fixtures/en05_tables.json keeps the
tables in the shorthand of their description (joint ranges such as "3 to 7,
9, 13", variant B noted beside A, "keep" for a kept frame); this check
expands it and compares with what the probe prints. The hit points and the
brain wait of an init are replayed with a Python copy of the console
generator for a few seeds in both game-mode rows."""
import json
import os
import re
import subprocess
import sys

import numpy as np

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures', 'en05_tables.json')


def numbers(text):
    return [float(v) if '.' in v else int(v, 0) for v in re.findall(r'-?0x[0-9a-f]+|-?\d+(?:\.\d+)?', text)]


def triples(text):
    return [numbers(t) for t in re.findall(r'\(([^)]*)\)', text)]


def joints(text):
    out = []
    for part in text.split(','):
        m = re.match(r'\s*(\d+) to (\d+)\s*$', part)
        out += list(range(int(m.group(1)), int(m.group(2)) + 1)) if m else [int(part)]
    return out


def close(a, b):
    return np.allclose(np.array(a, dtype=np.float64), np.array(b, dtype=np.float64), atol=1e-4)


def check_tables(got, gold, failures):
    def same(name, a, b):
        if a != b:
            failures.append('%s: %r != %r' % (name, a, b))

    same('chains', got['chains'], [numbers(gold['chains'][str(i)]) for i in range(11)])
    same('hit_points', got['hit_points'], [numbers(gold['hit_points']['other']), numbers(gold['hit_points']['mode 2'])])
    same('splash_motions', got['splash_motions'], triples(gold['splash_motions']) + [[-1, 0, 0]])
    same('splash_rows', got['splash_rows'], [r for line in gold['splash_rows'] for r in triples(line)])
    if not close(got['splash_sizes'], [numbers(s) for s in gold['splash_sizes']]):
        failures.append('splash_sizes')
    steps = []
    for motions, frames, sound in gold['footsteps']:
        dry, _, wet = sound.partition('/')
        grounded = 'grounded' in frames
        for m in numbers(motions):
            for f in numbers(frames):
                steps.append((m, f, int(dry), int(wet or dry), 1 if grounded else 0))
    same('footsteps', sorted(tuple(r) for r in got['footsteps']), sorted(steps))
    react = {}
    for rows, blood, effects in gold['dmg_react']:
        for r in joints(rows):
            react[r] = numbers(blood) + [effects]
    same('dmg_react', got['dmg_react'], [react[i] for i in range(21)])
    a_rows, b_rows = {}, {}
    for rows, no_fire, base, spread in gold['blood']:
        base_a, _, base_b = base.partition('; B ')
        spread_a, _, spread_b = spread.partition('; B ')
        for j in joints(rows):
            a_rows[j] = [no_fire, numbers(base_a), numbers(spread_a)]
            b_rows[j] = [no_fire, numbers(base_b or base_a), numbers(spread_b or spread_a)]
    for name, rows in (('blood_a', a_rows), ('blood_b', b_rows)):
        for j in range(28):
            g = got[name][j]
            w = rows[j]
            if g[0] != w[0] or not close(g[1], w[1]) or not close(g[2], w[2]):
                failures.append('%s[%d]: %r != %r' % (name, j, g, w))
    for name in ('damage_motions', 'death_motions'):
        want = []
        for line in gold[name]:
            motion, frames, new, blend, modes, ct0 = [p.strip() for p in line.split('|')]
            first, last = numbers(frames.replace('-', ' '))
            new_motion = numbers(new)[0]
            new_frame = -1 if 'keep' in new else numbers(new)[1]
            rate, count = numbers(blend)
            want.append([int(motion), first, last, new_motion, new_frame, rate, count] + numbers(modes) + [int(ct0)])
        same(name, got[name], want + [[-1]])
    for name, (frames, motion, total) in gold['root_tables'].items():
        g = got['root_tables'][str(motion)]
        if g[0] != frames or not close(g[1:4], numbers(total)) or (motion != 0 and g[4] != 1):
            failures.append('%s: %r' % (name, g))
    same('capsules', got['capsules'], triples(gold['capsules']))
    # The sphere row's offsets (none), then the end of the list.
    same('capsule_tail', got['capsule_tail'], [0] * 6)
    for name in ('joint_bytes', 'joint_order', 'shadow_joints'):
        same(name, got[name], numbers(gold[name]))


def console_draws(seed, n):
    out = []
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(seed & 0x7FFFFFFF)
    return out


def fraction(value):
    """value / 2^31 as a single float, kept below 1."""
    f = np.float32(value / 2.0 ** 31)
    return min(f, np.nextafter(np.float32(1.0), np.float32(0.0)))


def check_init(probe, gold, failures):
    seeds = [1, 2, 7, 99, 12345, 0xDEADBEEF, 31337, 2 ** 31]
    rows = {0: numbers(gold['hit_points']['other']), 2: numbers(gold['hit_points']['mode 2']),
            1: numbers(gold['hit_points']['other'])}
    for mode in (0, 1, 2):
        out = subprocess.run([probe, 'init', str(mode)] + [str(s) for s in seeds], capture_output=True, text=True,
                             check=True).stdout.split('\n')
        for seed, line in zip(seeds, out):
            r, r2 = console_draws(seed, 2)
            # trunc(r x 16 / 2^31) in single precision, at most 15; 25 + trunc(r2 x 10 / 2^31).
            index = min(int(np.float32(fraction(r) * np.float32(16.0))), 15)
            wait = 25 + int(np.float32(fraction(r2) * np.float32(10.0)))
            want = '%d %d' % (rows[mode][index], wait)
            if line != want:
                failures.append('init mode %d seed %d: %s != %s' % (mode, seed, line, want))


def main():
    probe = sys.argv[1]
    gold = json.load(open(GOLDEN))
    got = json.loads(subprocess.run([probe, 'tables'], capture_output=True, text=True, check=True).stdout)
    failures = []
    check_tables(got, gold, failures)
    check_init(probe, gold, failures)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
