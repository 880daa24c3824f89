#!/usr/bin/python3
"""Checks the enemy-01 stairs walk through the enemy probe against a model of
its own: every motion wraps after a given number of frames and joint 0 stands
a given height above the body; frame by frame the step, the stair counter
(a byte) and the body's height (float32) must agree, for stairs of 4 to 7
steps up and down, and every walk must end on the floor the stair leads to
after the cycles its step count asks for (4 steps none, then one more cycle
for every two steps, an odd count taking its last step early)."""
import struct
import subprocess
import sys

import numpy as np

f = np.float32


def bits(value):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(value)))[0]


FLOOR = {0: f(0.0), 1: f(8.0)}  # floor level -> height


def model(steps, down, py, lift, wrap, frames):
    py, lift = f(py), f(lift)
    lift_step = f(0.880405) if down else f(1.493898)
    sign = -1 if down else 1
    mode3, step, ct1, target = 0, 0, 0, f(0)
    motion, frm, wrapped, blend = 0, 0, False, 0
    out, cycles = [], 0

    def start(m, frame, k):
        nonlocal motion, frm, blend
        if motion != m:
            motion, frm, blend = m, frame * 65536, k

    for _ in range(frames):
        if mode3 == 0:
            start(2, 0, 10)
            if down:
                step, target = steps, f(py - f(2 * steps))
            else:
                step, target = 0, f(py + f(2 * steps))
            ct1, mode3 = steps - 2, 1
        if mode3 == 1:
            # The turn onto the stair waits for the blend into motion 2.
            if blend == 0:
                start(59 if down else 58, 0, 10)
                mode3 = 2
        elif mode3 == 2:
            if wrapped:
                py = f(f(py + lift) + lift_step)
                step = (step + sign) & 0xFF
                start(57 if down else 56, 1, 0)
                mode3 = 3
        elif mode3 == 3:
            if frm // 65536 == 40:
                step = (step + sign) & 0xFF
            if wrapped:
                py = f(f(py + lift) + lift_step)
                step = (step + sign) & 0xFF
                left, ct1 = ct1, ct1 - 2
                if left <= 2:
                    start(61 if down else 60, 1, 0)
                    mode3 = 4
                else:
                    frm = 65536
                    cycles += 1
        elif mode3 == 4:
            if wrapped:
                step = (step + sign) & 0xFF
                level = 1 if target > 4.0 else 0
                py = FLOOR[level]
                out.append('%d:%d:%s' % (0, step, bits(py)))  # back to the wander's step 0
                return out, cycles, level
        out.append('%d:%d:%s' % (mode3, step, bits(py)))
        blend = 0
        frm += 65536
        wrapped = frm >= wrap * 65536
        if wrapped:
            frm = 0
    return out, cycles, None


def main():
    probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    failures = 0
    for steps in (4, 5, 6, 7):
        for down in (0, 1):
            for wrap, lift in ((30, -7.5), (50, -9.25)):
                py = 8.0 if down else 0.0
                probe.stdin.write('stairs %d %d %s %s %d 2000\n' % (steps, down, bits(py), bits(lift), wrap))
                probe.stdin.flush()
                got = probe.stdout.readline().split()
                want, cycles, level = model(steps, down, py, lift, wrap, 2000)
                name = '%d steps %s, wrap %d' % (steps, 'down' if down else 'up', wrap)
                if got != want:
                    failures += 1
                    print('%s: probe %s, model %s' % (name, got[:12], want[:12]))
                if level != (0 if down else 1) or cycles != (steps - 3) // 2:
                    failures += 1
                    print('%s: ends on floor %s after %d cycles' % (name, level, cycles))
    probe.stdin.close()
    probe.wait()
    if failures:
        sys.exit(1)
    print('16 stairs walks agree')


if __name__ == '__main__':
    main()
