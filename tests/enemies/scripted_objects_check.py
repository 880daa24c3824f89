#!/usr/bin/python3
"""Checks two computations of the room's scripted objects through the enemy
probe against models of their rules written here: the lifting machine's
dropped object (falls by a speed that drops by 0.2 a tick while above -1.0,
bumps at the floor with a size of 1.0 that shrinks by 0.8 a tick to rest
below 0.1, one landing sound), in numpy float32 with the generator's
numbers scripted; and the stationary creature's heading towards x 70, z 70
(trunc(atan2(px - 70, pz - 70) x 10430.381)) in every quadrant."""
import random
import struct
import subprocess
import sys

import numpy as np

F = np.float32
BELOW_ONE = F(struct.unpack('<f', struct.pack('<I', 0x3F7FFFFF))[0])


def hexf(value):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(value)))[0]


def fall(y, speed, state, n, numbers):
    y, speed = F(y), F(speed)
    out, sounds, k = [], 0, 0
    for _ in range(n):
        if state == 0:
            y = F(y + speed)
            if speed > F(-1.0):
                speed = F(speed - F(0.2))
            if y <= F(0.0):
                speed, state, sounds = F(1.0), 1, sounds + 1
        elif state == 1:
            number = numbers[k] if k < len(numbers) else 0
            k += 1
            r = min(F(number / 2147483648.0), BELOW_ONE)
            y = F(r * speed)
            speed = F(speed * F(0.8))
            if speed < F(0.1):
                state, y, speed = 2, F(0.0), F(0.0)
        out.append('%s %s %d' % (hexf(y), hexf(speed), state))
    return ' '.join(out), sounds


def heading(px, pz):
    dx = float(F(F(px) - F(70.0)))
    dz = float(F(F(pz) - F(70.0)))
    return int(np.trunc(np.arctan2(np.float64(dx), np.float64(dz)) * 10430.381))


def main():
    probe = sys.argv[1]
    rng = random.Random(56)
    falls = [(3.0, 0.0, 0, 60, [0x40000000] * 40),
             (40.0, 0.0, 0, 80, [rng.randrange(0, 2 ** 31) for _ in range(60)]),
             (0.5, -0.3, 0, 40, [0x7FFFFFFF] * 40),
             (0.0, 1.0, 1, 30, [rng.randrange(0, 2 ** 31) for _ in range(30)]),
             (2.0, 0.0, 2, 5, [])]
    points = [(80, 80), (60, 80), (60, 60), (80, 60), (70, 80), (70, 60), (80, 70), (60, 70), (70, 70),
              (70.5, 69.25), (-120.0, 300.0)]
    points += [(rng.uniform(-500, 500), rng.uniform(-500, 500)) for _ in range(20)]
    lines = []
    for y, speed, state, n, numbers in falls:
        lines.append('fall56 %s %s %d %d %d %s' % (hexf(y), hexf(speed), state, n, len(numbers),
                                                 ' '.join(str(v) for v in numbers)))
    for px, pz in points:
        lines.append('heading20 %s %s' % (hexf(px), hexf(pz)))
    out = subprocess.run([probe], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.splitlines()
    failures = 0
    at = 0
    for y, speed, state, n, numbers in falls:
        ticks, sounds = fall(y, speed, state, n, numbers)
        if out[at] != ticks or int(out[at + 1]) != sounds:
            failures += 1
            print('fall from %r speed %r state %d:\n got  %s %s\n want %s %d' %
                  (y, speed, state, out[at], out[at + 1], ticks, sounds))
        at += 2
    for px, pz in points:
        got, want = int(out[at]), heading(px, pz)
        if got != want:
            failures += 1
            print('heading from (%r, %r): got %d want %d' % (px, pz, got, want))
        at += 1
    print('%d passed, %d failed' % (len(falls) + len(points) - failures, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
