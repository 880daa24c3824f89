#!/usr/bin/python3
"""Checks the enemy-01 death in water through the enemy probe: a float32
simulation of its own (numpy) of the wait, the rise to 1.7 below the surface
and the endless bob must give the probe's py bit for bit on every one of 600
frames, and the bob velocity after each bounce must stay at or below -0.04."""
import struct
import subprocess
import sys

import numpy as np

f = np.float32


def bits(value):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(value)))[0]


def simulate(py, water, wait, frames):
    py = f(py)
    floating = f(f(water) - f(1.7))
    start = py
    mode3, ct0, v = 4, 60 + wait % 30, f(0)
    out, velocities = [], []
    out.append((mode3, bits(py)))  # the entry frame
    for _ in range(frames - 1):
        if mode3 == 4:
            ct0 -= 1
            if ct0 < 0:
                v, ct0, mode3 = f(0), 0, 5
        elif mode3 == 5:
            c = ct0
            ct0 += 1
            py = f(start + f(c * c) * f(0.0004))
            if py > floating:
                v = f(f(-0.0004) * f(ct0))
                py, ct0, mode3 = floating, 0, 6
        else:
            k = ct0
            ct0 += 1
            py = f(f(floating + f(k) * v) + f(k * k) * f(0.0004))
            if py > floating:
                v = f(min(f(f(-(f(v + f(k + 1) * f(0.0008)))) * f(0.5)), f(-0.04)))
                velocities.append(v)
                py, ct0 = floating, 0
        out.append((mode3, bits(py)))
    return out, velocities


def main():
    probe = sys.argv[1]
    cases = [(-5.0, 10.0, 0), (-5.0, 10.0, 29), (0.25, 3.5, 17), (-12.75, -1.0, 5), (7.0, 30.0, 1000)]
    bad = []
    bounces = 0
    for py, water, wait in cases:
        line = f'float 0 {bits(py)} {bits(water)} {wait} 600\n'
        got = subprocess.run([probe], input=line, capture_output=True, text=True, check=True).stdout.split()
        got = [(int(m), h) for m, h in (item.split(':') for item in got)]
        want, velocities = simulate(py, water, wait, 600)
        bounces += len(velocities)
        for frame, (g, w) in enumerate(zip(got, want)):
            if g != w:
                bad.append(f'py {py} water {water} wait {wait}: frame {frame} got {g}, expected {w}')
                break
        if len(got) != len(want):
            bad.append(f'py {py}: {len(got)} frames')
        if any(v > f(-0.04) for v in velocities):
            bad.append(f'py {py}: a bounce left the velocity above -0.04')
    print(f'{len(cases)} water deaths of 600 frames, {bounces} bounces, {len(bad)} differences')
    for b in bad:
        print('  ' + b)
    return 1 if bad or bounces == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
