#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb with SDL's disk audio driver: the
start room's music is a 400 Hz sine at the level of BGM code 21 (-45, a
fade in to -25: gain 143/256 of a half-scale sine, RMS 0.198), and holding
the I key for two seconds adds a footstep (a 1 to 2.2 kHz tone) at each step
of the walk, 18 ticks apart (the walk's steps fall on frames 10 and 28 of its
36-frame cycle, a frame a tick, 30 ticks a second). Without the key there
is no step.

    window_sound_check.py <bin-directory>
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree, run_in_window  # noqa: E402

RATE = 48000
TICK = RATE // 30
STEP_TICKS = 28 - 10  # = 36 - 28 + 10


def record(bin_dir, tree, tmp, name, hold_key):
    """The run's audio; drawn without supersampling, since the walk needs its
    ticks and a busy machine running the sanitised build would spend them on
    four times the pixels, which this check does not look at."""
    audio = os.path.join(tmp, name + ".raw")
    run_in_window(bin_dir, tree, os.path.join(tmp, "user-" + name), ["--ss", "1"],
                  {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio}, hold_key)
    frames = np.fromfile(audio, dtype="<i2").reshape(-1, 2).astype(np.float64)
    return audio, frames


def without_gaps(left):
    """The music from its start with the device's underruns (runs of exact
    silence, which a 400 Hz sine never has) taken out, so that the samples
    keep the game's own timeline."""
    start = int(np.argmax(np.abs(left) > 0))
    music = left[start:]
    zero = music == 0
    keep = np.ones(len(music), dtype=bool)
    i = 0
    while i < len(music):
        if zero[i]:
            j = i
            while j < len(music) and zero[j]:
                j += 1
            if j - i >= 4:
                keep[i:j] = False
            i = j
        else:
            i += 1
    return music[keep]


def band_energy(signal_, low, high, window):
    """Energy in [low, high] Hz of each window of the signal."""
    n = len(signal_) // window
    blocks = signal_[:n * window].reshape(n, window) * np.hanning(window)
    spectrum = np.abs(np.fft.rfft(blocks, axis=1)) ** 2
    freqs = np.fft.rfftfreq(window, 1.0 / RATE)
    band = (freqs >= low) & (freqs <= high)
    return spectrum[:, band].sum(axis=1)


def onsets(music):
    """Starts of the footsteps, in frames of the music: windows whose 1 to
    2.2 kHz energy jumps far above the music's."""
    window = 240  # 5 ms
    energy = band_energy(music, 1000, 2200, window)
    quiet = np.median(energy)
    loud = energy > max(quiet * 1000, 1e3)
    found = []
    for k in range(1, len(loud)):
        # A step's tone lasts 60 ms: a dip inside it starts no new step.
        if loud[k] and not loud[k - 1] and (not found or k * window - found[-1] > RATE // 5):
            found.append(k * window)
    return found


def tone_frequency(segment):
    """The strongest frequency, interpolated between FFT bins."""
    n = len(segment)
    spectrum = np.abs(np.fft.rfft(segment * np.hanning(n), n * 8))
    k = int(np.argmax(spectrum[1:])) + 1
    a, b, c = np.log(spectrum[k - 1:k + 2])
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    return (k + offset) * RATE / (n * 8)


def sox_stat(path, samples):
    """sox's RMS amplitude and rough frequency of mono samples, written as raw
    16-bit to path (the device's underruns already taken out, so that a busy
    machine's gaps do not lower the level)."""
    samples.astype("<i2").tofile(path)
    out = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", path, "-n",
                          "stat"], capture_output=True, text=True, check=True).stderr
    rms = float(re.search(r"RMS\s+amplitude:\s+([0-9.]+)", out).group(1))
    rough = float(re.search(r"Rough\s+frequency:\s+([0-9.]+)", out).group(1))
    return rms, rough


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)

        _, walked = record(bin_dir, tree, tmp, "walked", True)
        music = without_gaps(walked[:, 0])
        steps = onsets(music)
        assert len(steps) >= 2, steps
        # The music alone, between its first block and the first step.
        lead = 2 * TICK
        segment = music[lead:steps[0] - TICK // 2]
        assert len(segment) >= RATE // 4, (len(segment), steps)
        hz = tone_frequency(segment)
        rms = np.sqrt(np.mean(segment ** 2)) / 32768
        assert abs(hz - 400.0) <= 1.0, hz
        assert abs(rms - 0.198) <= 0.198 * 0.03, rms
        sox_rms, sox_hz = sox_stat(os.path.join(tmp, "music.raw"), segment)
        assert abs(sox_rms - 0.198) <= 0.198 * 0.03, sox_rms
        assert abs(sox_hz - 400.0) <= 1.0, sox_hz
        gaps = np.diff(steps) / TICK
        assert all(abs(g - STEP_TICKS) <= 1.0 for g in gaps), gaps

        _, still = record(bin_dir, tree, tmp, "still", False)
        quiet = without_gaps(still[:, 0])
        assert not onsets(quiet), onsets(quiet)
        assert abs(tone_frequency(quiet[lead:lead + RATE // 2]) - 400.0) <= 1.0
    print("window sound: music %.2f Hz at RMS %.4f, %d steps %s ticks apart" % (hz, rms, len(steps), list(gaps)))


if __name__ == "__main__":
    main()
