#!/usr/bin/python3
"""Checks the broken parts of the egg-laying flyer through the enemy probe
against numpy float32 references written from their rules, on a flat floor
and on a slope:

- a small part (4 to 11) flies from its joint with gravity 0.1 a tick: each
  tick its fall speed drops by 0.1 and it moves by its velocity, until the
  step would cross the floor, when it stops at the crossing; after that it
  stays where it landed, and within eight ticks (plus the one that notices
  the landing) its joint frame lies flat: the floor's normal taken through
  the joint's rotation is the normal again (a part whose remaining turn is
  below 18 units comes to rest early);
- a big part (0 to 3) tumbles until one of its three collision points meets
  the floor, then pivots about that point for at most ten ticks: the point
  stays where it touched, and at rest the normal of its collision triangle
  is the floor's normal."""
import pathlib
import subprocess
import sys

import numpy as np

F = np.float32
OFFSETS = [
    [(0, 0, 0), (5.0, -0.5, -2.5), (3.5, -0.5, 1.5)],
    [(0, 0, 0), (-5.0, -0.5, -2.5), (-3.5, -0.5, 1.5)],
    [(0, 0, 0), (3.0, -0.5, 2.0), (0.5, -0.3, 5.0)],
    [(0, 0, 0), (-3.0, -0.5, 2.0), (-0.5, -0.3, 5.0)],
]


def bits(v):
    return '%08x' % np.array([v], dtype=F).view(np.uint32)[0]


def from_bits(text):
    return np.array([int(text, 16)], dtype=np.uint32).view(F)[0]


def run(probe, normal, seed, ticks):
    line = 'parts06 %s %s %s %d %d\n' % (bits(normal[0]), bits(normal[1]), bits(normal[2]), seed, ticks)
    out = subprocess.run([probe], input=line, capture_output=True, text=True, check=True).stdout
    rows = {}
    for text in out.split('\n'):
        if not text:
            continue
        w = text.split()
        t, part, mode0, mode3, flight, touch = (int(x) for x in w[:6])
        floats = np.array([from_bits(x) for x in w[6:]], dtype=F)
        rows.setdefault(part, []).append(
            dict(t=t, mode0=mode0, mode3=mode3, flight=flight, touch=touch, p=floats[0:3], v=floats[3:6],
                 m=floats[6:22].reshape(4, 4)))
    return rows


def rotated(m, v):
    return (v[0] * m[0, :3] + v[1] * m[1, :3] + v[2] * m[2, :3]).astype(F)


def through(m, v):
    return (rotated(m, v) + m[3, :3]).astype(F)


def side(p, n):
    return float(np.dot(p.astype(np.float64), n.astype(np.float64)))


def check_small(rows, n, failures, name):
    landed = None
    for k in range(1, len(rows)):
        prev, cur = rows[k - 1], rows[k]
        if prev['flight']:
            v = prev['v'].copy()
            v[1] = F(v[1] - F(0.1))
            pred = (prev['p'] + v).astype(F)
            if side(pred, n) >= 0:
                if not (np.array_equal(cur['p'], pred) and np.array_equal(cur['v'], v) and cur['flight']):
                    failures.append('%s tick %d: flight %s, expected %s' % (name, cur['t'], cur['p'], pred))
                    return
            else:
                a, b = side(prev['p'], n), side(pred, n)
                s = a / (a - b)
                hit = prev['p'].astype(np.float64) + s * (pred.astype(np.float64) - prev['p'])
                if cur['flight'] or np.max(np.abs(cur['p'] - hit)) > 1e-4:
                    failures.append('%s tick %d: landing %s, expected %s' % (name, cur['t'], cur['p'], hit))
                    return
                landed = k
        elif landed is not None and not np.array_equal(cur['p'], rows[landed]['p']):
            failures.append('%s tick %d: moved after landing' % (name, cur['t']))
            return
    if landed is None:
        failures.append('%s never landed' % name)
        return
    # The tick after the landing starts the turn; eight turning ticks later
    # the frame lies flat (a part whose remaining turn drops below 18 units
    # stops there, the others keep lying where they are).
    flat = min(landed + 9, len(rows) - 1)
    rest = next((k for k in range(landed, len(rows)) if rows[k]['mode0'] == 2), None)
    if rest is not None and rest - landed > 9:
        failures.append('%s: at rest %d ticks after landing' % (name, rest - landed))
        return
    v = rotated(rows[flat]['m'], n)
    if v[1] < 0:
        v = -v
    if float(np.dot(v, n)) < 0.9995:
        failures.append('%s: not flat at rest (%f)' % (name, float(np.dot(v, n))))


def check_big(rows, part, n, failures, name):
    landed = next((k for k in range(1, len(rows)) if not rows[k]['flight']), None)
    if landed is None:
        failures.append('%s never landed' % name)
        return
    touch = rows[landed]['touch']
    pivot = through(rows[landed]['m'], np.array(OFFSETS[part][touch], dtype=F))
    if side(pivot, n) < -1e-3:
        failures.append('%s: the touching point %s lies below the floor' % (name, pivot))
    rest = next((k for k in range(landed, len(rows)) if rows[k]['mode0'] == 2), None)
    # The tick after the landing starts the pivot: ten turning ticks, then the
    # part rests.
    if rest is None or rest - landed > 12:
        failures.append('%s: at rest %s ticks after landing' % (name, None if rest is None else rest - landed))
        return
    for k in range(landed, rest + 1):
        at = through(rows[k]['m'], np.array(OFFSETS[part][touch], dtype=F))
        if np.max(np.abs(at - pivot)) > 2e-3:
            failures.append('%s tick %d: pivot moved to %s from %s' % (name, rows[k]['t'], at, pivot))
            return
    c = np.array(OFFSETS[part], dtype=F)
    tri = np.cross(c[1] - c[0], c[2] - c[0]).astype(F)
    v = rotated(rows[rest]['m'], tri)
    if v[1] < 0:
        v = -v
    v = v / np.linalg.norm(v)
    if float(np.dot(v, n)) < 0.999:
        failures.append('%s: triangle not on the floor at rest (%f)' % (name, float(np.dot(v, n))))


def main():
    probe = sys.argv[1]
    failures = []
    slope = np.array([0.2, 1.0, -0.1], dtype=np.float64)
    floors = {'flat': np.array([0, 1, 0], dtype=F), 'slope': (slope / np.linalg.norm(slope)).astype(F)}
    cases = 0
    for floor, n in floors.items():
        for seed in range(1, 21):
            rows = run(probe, n, seed * 7919, 300)
            for part in range(12):
                name = '%s seed %d part %d' % (floor, seed, part)
                if part >= 4:
                    check_small(rows[part], n, failures, name)
                else:
                    check_big(rows[part], part, n, failures, name)
                cases += 1
    for f in failures[:20]:
        print(f)
    print('%d parts, %d failures' % (cases, len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
