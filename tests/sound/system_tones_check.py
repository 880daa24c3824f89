#!/usr/bin/python3
"""The sample disc's system sounds as sound-run plays them: each program of
COMMON.MLT (0 cancel, 1 refused, 2 cursor, 3 confirm) is heard at its own
tone on voice 2 or 3, and with the sample mods the mods directory's table
plays instead, at its other tones. The tones are judged by numpy's FFT of
the mix; the expected frequencies are the fixture's table, typed here.

    system_tones_check.py <bin-directory>
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_mods, sample_tree  # noqa: E402

DISC_HZ = [440.0, 330.0, 880.0, 1320.0]
MODS_HZ = [550.0, 275.0, 990.0, 1650.0]
RATE = 48000
TICKS = 8


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def dominant_hz(samples):
    window = samples * np.hanning(len(samples))
    spectrum = np.abs(np.fft.rfft(window))
    spectrum[:5] = 0  # no DC
    return np.argmax(spectrum) * RATE / len(samples)


def check(bin_dir, tree, mods, table, tmp):
    for program, hz in enumerate(table):
        wav = os.path.join(tmp, "system-%s-%d.wav" % ("mods" if mods else "disc", program))
        args = [os.path.join(bin_dir, "sound-run"), "--data", tree, "--ticks", str(TICKS), "--wav", wav]
        if mods:
            args += ["--mods", mods]
        calls = "0 play_system_se %d\n2 play_system_se %d\n" % (program, program)
        out = run(*args, input=calls.encode()).stdout.decode()
        assert out.count("played COMMON/%04d\n" % program) == 2, out
        assert "unavailable" not in out, out
        with open(wav, "rb") as f:
            mix = np.frombuffer(f.read()[44:], dtype="<i2").reshape(-1, 2).astype(np.float64)
        # The first sound starts at the first ramp step (frame 800); the
        # second, on the other voice, two ticks later.
        assert not mix[:800].any(), "sound before the first ramp step"
        first = mix[1000:1000 + 4096, 0]
        assert np.abs(first).max() > 2000, (program, np.abs(first).max())
        found = dominant_hz(first)
        assert abs(found - hz) <= 0.02 * hz, (program, found, hz)
        second = mix[3200 + 200:3200 + 200 + 4096, 1]
        assert abs(dominant_hz(second) - hz) <= 0.02 * hz, (program, dominant_hz(second), hz)
    print("%s: %s" % ("mods" if mods else "disc", ", ".join("%g Hz" % h for h in table)))


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree, mods = sample_tree(bin_dir, tmp), sample_mods(bin_dir, tmp)
        check(bin_dir, tree, None, DISC_HZ, tmp)
        check(bin_dir, tree, mods, MODS_HZ, tmp)


if __name__ == "__main__":
    main()
