#!/usr/bin/python3
"""Checks family 22's room light through the enemy probe: the words of light
2's record frame by frame through a short pulse and a long flash, against a
Python model of the light's phases written from the family's description
(numpy float32 for the light's colours and ranges, the console's quarter-wave
sine table for its sine)."""
import math
import struct
import subprocess
import sys

import numpy as np

F = np.float32
TABLE = [F(math.sin(i * 2.0 * math.pi / 65536.0)) for i in range(16384)]


def sine(a):
    i = a & 0x3FFF
    if a & 0x4000:
        i = 0x3FFF - i
    v = TABLE[i]
    return F(-v) if a & 0x8000 else v


def model(long_flash, frames):
    w = dict(flags=3, step=4, word2=4, word3=0, colour=[F(0)] * 3, inner=F(20), outer=F(40),
             phase=2 if long_flash else 0, angle=0, counter=0)
    held = True
    out = []
    for _ in range(frames):
        if held and (w['flags'] & 3) == 3:
            def sine_step():
                s = sine(w['angle'])
                w['colour'] = [s, s, F(F(6.375) * s)]
                w['angle'] = (w['angle'] + 256 * w['step']) & 0x7FFF
                w['counter'] -= 1

            def growth(nxt):
                w['counter'] -= 1
                w['inner'] = F(w['inner'] + F(0.8))
                w['outer'] = F(w['outer'] + F(4.0))
                if w['counter'] < 0:
                    w['phase'] = nxt + 1
                    w['counter'] = 15

            p = w['phase']
            if p == 0:
                w.update(counter=16, angle=0, step=8, phase=1)
                p = 1
            if p in (1, 6):
                sine_step()
                if w['counter'] < 0:
                    w['flags'] &= ~3
                    held = False
            elif p in (2, 3):
                if p == 2:
                    w.update(step=4, angle=0, counter=16, phase=3)
                sine_step()
                if w['counter'] < 0:
                    w.update(phase=4, counter=4)
            elif p == 4:
                nxt = 4
                w['counter'] -= 1
                if w['counter'] < 0:
                    w.update(phase=5, counter=22)
                    nxt = 5
                growth(nxt)
            elif p == 5:
                growth(5)
        out.append((dict(w, colour=list(w['colour'])), held))
    return out


def words_of(line):
    parts = line.split()
    words = [int(x, 16) for x in parts[:21]]
    floats = [struct.unpack('<f', struct.pack('<I', x))[0] for x in words]
    return words, floats, parts[21] == '1'


def judge(lines, long_flash, failures):
    """Judges the probe's or a world's lines of one light, from the frame it was switched on."""
    expected = model(long_flash, len(lines))
    lit = 0
    for f, (line, (w, held)) in enumerate(zip(lines, expected)):
        words, floats, got_held = words_of(line)
        ints = [words[0] & 3, words[1], words[2], words[3], words[9], words[10], words[11], words[18], words[19],
                words[20] - (1 << 32) if words[20] >= 1 << 31 else words[20]]
        want = [w['flags'] & 3, w['step'], 4, 0, 2, words[10], 3, w['phase'], w['angle'], w['counter']]
        if ints != want:
            failures.append('kind %d frame %d: words %s, the model %s' % (long_flash, f, ints, want))
        for k, (g, m) in enumerate(zip(floats[4:9], w['colour'] + [w['inner'], w['outer']])):
            if abs(g - float(m)) > 1e-6:
                failures.append('kind %d frame %d: float word %d %r, the model %r' % (long_flash, f, 4 + k, g, m))
        if got_held != held:
            failures.append('kind %d frame %d: held %s, the model %s' % (long_flash, f, got_held, held))
        lit += 1 if (words[0] & 3) == 3 else 0
    return lit


def main():
    failures = []
    if sys.argv[1] == '--lines':
        # A world's lines of a long flash, written by the bridge's arena check.
        lines = open(sys.argv[2]).read().splitlines()
        lit = judge(lines, 1, failures)
        if lit != 57:
            failures.append('lit after %d frames, the model 57' % lit)
    else:
        probe = sys.argv[1]
        for long_flash, frames in ((0, 20), (1, 62)):
            out = subprocess.run([probe], input='light22 %d %d\n' % (long_flash, frames), capture_output=True,
                                 text=True, check=True).stdout.splitlines()
            lit = judge(out, long_flash, failures)
            want_lit = 16 if not long_flash else 57  # lit after every frame but the last of the 17 / 58
            if lit != want_lit:
                failures.append('kind %d: lit after %d frames, the model %d' % (long_flash, lit, want_lit))
    for f in failures:
        print(f)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
