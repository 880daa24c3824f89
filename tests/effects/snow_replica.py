#!/usr/bin/python3
"""Recomputes the snow record's steps in single precision from the state the
test wrote: the count fade, the wind drift, the fall and the wrap into the
box, and checks every shown count and every listed point bit for bit."""
import sys

import numpy as np

f32 = np.float32


def c_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def frac(v):
    return f32(v - f32(np.floor(v)))


def wrap(v, lo, hi, size):
    if v < lo:
        return f32(hi - f32(frac(f32(f32(lo - v) / size)) * size))
    if v > hi:
        return f32(lo + f32(frac(f32(f32(v - hi) / size)) * size))
    return v


def main():
    lines = open(sys.argv[1]).read().split('\n')
    wind = [f32(float(v)) for v in lines[0].split()[1:]]
    strength, sin_d, cos_d = wind
    box_values = [f32(float(v)) for v in lines[1].split()[1:]]
    box, size = box_values[:6], box_values[6:]
    from_count, shown, target = (int(v) for v in lines[2].split()[1:])
    drift, points, rest = [], [], []
    for line in lines[3:]:
        if not line:
            continue
        kind, *values = line.split()
        if kind == 'd':
            drift.append([f32(float(v)) for v in values])
        elif kind == 'p':
            points.append([f32(float(v)) for v in values])
        else:
            rest.append((kind, values))
    assert len(drift) == 100, len(drift)
    dx = f32(f32(-strength * sin_d) / f32(10))
    dz = f32(f32(-strength * cos_d) / f32(10))
    timer, timer_max = 0, 150
    at = 0
    ticks = 0
    while at < len(rest):
        kind, values = rest[at]
        assert kind == 't', kind
        at += 1
        if target != shown:
            timer += 1
            shown = target if timer == timer_max else from_count + c_div(timer * (target - from_count), timer_max)
        n = shown
        for g in range(0, len(points), 100):
            if n <= 0:
                break
            group = points[g:g + 100]
            used = min(len(group), n)
            for j in range(used):
                p, d = group[j], drift[j]
                p[0] = wrap(f32(p[0] + f32(dx + d[0])), box[0], box[1], size[0])
                p[1] = wrap(f32(p[1] + f32(d[1] - f32(0.33))), box[2], box[3], size[1])
                p[2] = wrap(f32(p[2] + f32(dz + d[2])), box[4], box[5], size[2])
            n -= used
        ticks += 1
        if int(values[1]) != shown:
            sys.exit('tick %s: shown %s, replica %d' % (values[0], values[1], shown))
        k = 0
        while at < len(rest) and rest[at][0] == 'q':
            got = [f32(float(v)) for v in rest[at][1]]
            if got != points[k]:
                sys.exit('tick %d point %d: %s, replica %s' % (ticks, k, got, points[k]))
            for a in range(3):
                if not (box[2 * a] <= points[k][a] <= box[2 * a + 1]):
                    sys.exit('tick %d point %d outside its box' % (ticks, k))
            k += 1
            at += 1
    print('ticks %d' % ticks)


main()
