#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb with SDL's disk audio driver: F5
saves a snapshot and answers with its cue from the common table, system
sound 3 when it saved (a 1320 Hz tone on the sample disc) or 1 when it was
refused (330 Hz), over the start room's 400 Hz music; before the key there
is no such tone. Judged with numpy's FFT.

    window_cue_sound_check.py <bin-directory>
"""
import os
import signal
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree, run, start_in_window  # noqa: E402

RATE = 48000
SAVED_HZ = 1320.0
REFUSED_HZ = 330.0
MUSIC_HZ = 400.0


def band(samples, low, high):
    spectrum = np.abs(np.fft.rfft(samples * np.hanning(len(samples)))) ** 2
    freqs = np.fft.rfftfreq(len(samples), 1.0 / RATE)
    return spectrum[(freqs >= low) & (freqs <= high)].sum()


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        audio = os.path.join(tmp, "cue.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        args = ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--snapshots", os.path.join(tmp, "snaps"),
                "--in-game", "--windowed", "--ss", "1"]  # cheap frames: the sound needs its ticks
        proc, window = start_in_window(bin_dir, args, env)
        try:
            run("xdotool", "windowfocus", window)
            # The key once a second of sound has been written, whatever the
            # machine's load: the cue then comes well after the music's start.
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and (not os.path.exists(audio) or os.path.getsize(audio) < 4 * RATE):
                time.sleep(0.05)
            run("xdotool", "key", "--window", window, "F5")
            time.sleep(1.5)
        finally:
            proc.send_signal(signal.SIGTERM)
            _, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)
        # The runtime says which answer it gave.
        cue_hz = REFUSED_HZ if "Snapshot: " in err else SAVED_HZ
        left = np.fromfile(audio, dtype="<i2").reshape(-1, 2)[:, 0].astype(np.float64)
        # Windows of 50 ms: the cue's band against the music's.
        window_frames = RATE // 20
        n = len(left) // window_frames
        cue = np.array([band(left[k * window_frames:(k + 1) * window_frames], cue_hz - 25, cue_hz + 25)
                        for k in range(n)])
        music = np.array([band(left[k * window_frames:(k + 1) * window_frames], MUSIC_HZ - 25, MUSIC_HZ + 25)
                          for k in range(n)])
        # The music's first windows carry its onset's splatter: the cue is
        # looked for after them, where the band holds only the music's floor.
        start = int(np.argmax(music > 0))
        settled = start + 5
        floor = np.median(cue[settled:])
        loud = (cue[settled:] > 1000 * max(floor, 1.0)) & (cue[settled:] > 0.01 * music[settled:])
        heard = settled + np.nonzero(loud)[0]
        assert len(heard) > 0, ("no cue tone after F5", err[-2000:])
        first = int(heard[0])
        # Nothing before the key (pressed a second into the sound).
        assert first >= 15, (first, settled)
        segment = left[first * window_frames:(first + 2) * window_frames]
        spectrum = np.abs(np.fft.rfft(segment * np.hanning(len(segment)), 8 * len(segment)))
        freqs = np.fft.rfftfreq(8 * len(segment), 1.0 / RATE)
        # The strongest tone away from the music's.
        away = (freqs > 200) & (np.abs(freqs - MUSIC_HZ) > 30)
        found = freqs[away][np.argmax(spectrum[away])]
        assert abs(found - cue_hz) <= 0.02 * cue_hz, (found, cue_hz)
    print("window cue: F5 answered by a %.1f Hz tone %.2f s into the sound" % (found, (first - start) / 20.0))


if __name__ == "__main__":
    main()
