#!/usr/bin/python3
"""Checks the enemy-01 damage check's accumulation and threshold through the
enemy probe: random hit sequences (weapons inside and past the family's
combat table, objects, damage, distance bands, with and without the keep bit
dmflg 0x2) run frame by frame through the check and the frame's end, and an
integer model of its own, fed with the combat rows of the golden file
tests/fixtures/en01_tables.json, must give the same dmflg, dm_acc, dm_sum
and dm_time on every frame."""
import json
import os
import random
import subprocess
import sys

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures', 'en01_tables.json')
SEQUENCES = 300
FRAMES = 120


def combat_rows():
    t = json.load(open(GOLDEN))['damage_tables']
    rows = [[0] * 6 for _ in range(t['comb_wep_rows'])]
    for weapons, *words in t['comb_wep']:
        for w in weapons.split():
            rows[int(w)] = words
    return rows


def trunc_div(a, b):
    q = abs(a) // b
    return -q if a < 0 else q


def model(rows, keep, frames):
    flags = wpn = acc = time = total = 0
    out = []
    for weapon, node, damage, bands in frames:
        flags = (flags & ~0x2) | keep | (bands << 4)
        if damage:
            row = rows[weapon] if 0 <= weapon < len(rows) else [0] * 6
            flags &= ~0xD
            if wpn != weapon or time == 0:
                wpn, acc = weapon, 0
            time = row[4]
            for band in range(3):
                if flags & (0x10 << band):
                    acc += row[1 + band]
            extra = 0  # no object of the family's model adds a percentage
            if row[0] != 0 and acc >= row[0]:
                flags |= 1
                if not flags & 2:
                    acc = 0
                extra = damage * row[5]
            total = damage + trunc_div(extra, 100)
            flags |= 0x8  # the blows come from behind
        out.append(f'{flags},{acc},{total},{time}')
        if time:
            time -= 1
        flags &= ~0x70
    return out


def main():
    probe = sys.argv[1]
    rows = combat_rows()
    rng = random.Random(46)
    lines, wants = [], []
    for s in range(SEQUENCES):
        keep = 2 if s % 2 else 0
        weapons = rng.sample(range(0, 23), 3)
        frames = []
        for _ in range(FRAMES):
            if rng.random() < 0.6:
                frames.append((rng.choice(weapons), rng.randrange(1, 18), rng.randrange(1, 40), rng.randrange(8)))
            else:
                frames.append((0, 0, 0, rng.randrange(8)))
        lines.append(f'accumulate {keep} {len(frames)} ' + ' '.join(' '.join(map(str, f)) for f in frames))
        wants.append(model(rows, keep, frames))
    got = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.split('\n')
    bad = []
    thresholds = 0
    for s, want in enumerate(wants):
        have = got[s].split()
        thresholds += sum(1 for w in want if int(w.split(',')[0]) & 1)
        for frame, (h, w) in enumerate(zip(have, want)):
            if h != w:
                bad.append(f'sequence {s} frame {frame}: got {h}, expected {w}')
                break
        if len(have) != len(want):
            bad.append(f'sequence {s}: {len(have)} frames')
    print(f'{SEQUENCES} sequences of {FRAMES} frames, {thresholds} thresholds reached, {len(bad)} differences')
    for b in bad[:20]:
        print('  ' + b)
    return 1 if bad or thresholds == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
