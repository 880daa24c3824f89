#!/usr/bin/python3
"""The sample disc's sequences as sound-run plays them, judged with numpy:

- RM_0040's background drone (room pack 0/4/0, slot 0, program 0): the held
  key 48 (220.5 Hz) sounds throughout, and the melody above it (keys 60, 64,
  67, 64) starts a note every 480 ticks of the tick clock, typed here from
  the timing rule: 533376 units an update, ((tempo * 128) // ppqn * 256) //
  speed units a tick, 240 updates a second. The loop marks bring the melody
  back every 1920 ticks.
- The door sounds: with the stage pack of sound set 0 loaded, door 0 plays
  its sequence from the common table ("played DOOR/0000/0000") and is heard;
  before the stage pack it is refused.
- Reverb: a footstep of RM_0040 (samples sent to reverb, reverb depth 64)
  leaves a tail 100 ms after its end at least 10 dB above the same step of
  the start room's pack.

    sequence_music_check.py <bin-directory>
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_tree  # noqa: E402

RATE = 48000
UPDATE = 200  # frames an update
UNITS = 533376
MELODY = [60, 64, 67, 64]
DRONE_KEY = 48
QUARTER = 480


def hz(key):
    return 441.0 * 2 ** ((key - 60) / 12)


def tick_length(tempo=500000, ppqn=480, speed=256):
    return ((tempo * 128) // ppqn * 256) // speed


def update_of_tick(tick):
    # The update (from the player's first) in which the clock reaches `tick`.
    return -(-tick * tick_length() // UNITS)


def run(bin_dir, tree, calls, ticks, wav):
    args = [os.path.join(bin_dir, "sound-run"), "--data", tree, "--ticks", str(ticks), "--wav", wav]
    out = subprocess.run(args, check=True, capture_output=True, input=calls.encode()).stdout.decode()
    with open(wav, "rb") as f:
        mix = np.frombuffer(f.read()[44:], dtype="<i2").reshape(-1, 2).astype(np.float64)
    return out, mix


def band_envelope(signal, freq, hop=100, size=2048):
    """Energy at `freq` in windows of `size` frames every `hop` frames (by
    window start)."""
    window = np.hanning(size)
    k = np.arange(size)
    probe = np.exp(-2j * np.pi * freq * k / RATE) * window
    starts = np.arange(0, len(signal) - size, hop)
    return starts, np.array([abs(np.dot(signal[s:s + size], probe)) for s in starts])


def onsets(signal, freq, hop=50, size=1024):
    """Frames at which the band's energy rises through half its peak."""
    starts, env = band_envelope(signal, freq, hop, size)
    level = env > env.max() / 2
    rises = np.flatnonzero(level[1:] & ~level[:-1]) + 1
    return starts[rises] + size // 2


def check_drone(bin_dir, tree, tmp):
    calls = "0 load_room_pack 0 4 0\n0 background_play 0 0 0\n"
    out, mix = run(bin_dir, tree, calls, 300, os.path.join(tmp, "drone.wav"))
    assert "played MULTSPQ1/0008/3/seq0/prog0" in out, out
    assert "unavailable" not in out, out
    mono = mix.mean(axis=1)
    start = np.flatnonzero(np.abs(mono) > 200)[0]
    # The drone holds: every half second after the start carries 220.5 Hz.
    for t in range(start + 4800, len(mono) - 4800, RATE // 2):
        spectrum = np.abs(np.fft.rfft(mono[t:t + 4800] * np.hanning(4800)))
        freqs = np.fft.rfftfreq(4800, 1 / RATE)
        drone = spectrum[np.abs(freqs - hz(DRONE_KEY)) < 8].max()
        assert drone > 20 * np.median(spectrum), (t, drone, np.median(spectrum))
    # Each melody note starts on the tick clock, within one update, and the
    # loop brings the melody back.
    firsts = {}
    for key in sorted(set(MELODY)):
        firsts[key] = onsets(mono, hz(key))
    seen = []
    for cycle in range(2):
        for i, key in enumerate(MELODY):
            tick = cycle * 4 * QUARTER + i * QUARTER
            seen.append((tick, key))
    base = firsts[MELODY[0]][0]
    for tick, key in seen:
        expected = base + update_of_tick(tick) * UPDATE
        near = [f for f in firsts[key] if abs(f - expected) <= UPDATE + 100]
        assert near, (tick, key, expected, list(firsts[key]))
    print("drone: 220.5 Hz held, %d melody onsets on the tick clock" % len(seen))


def check_door(bin_dir, tree, tmp):
    refused, _ = run(bin_dir, tree, "0 prepare_door 0\n", 4, os.path.join(tmp, "door0.wav"))
    assert "unavailable DOOR/0000/0000" in refused, refused
    calls = "0 load_common_packs 0\n1 prepare_door 0\n"
    out, mix = run(bin_dir, tree, calls, 40, os.path.join(tmp, "door.wav"))
    assert "played DOOR/0000/0000" in out, out
    assert "unavailable DOOR" not in out, out
    assert np.abs(mix).max() > 1000, np.abs(mix).max()
    print("door: DOOR/0000/0000 heard, peak %d" % np.abs(mix).max())


def check_reverb(bin_dir, tree, tmp):
    tails = {}
    for room in (0, 4):
        calls = "0 load_room_pack 0 %d 0\n20 play_se 2 0 7\n" % room
        _, mix = run(bin_dir, tree, calls, 60, os.path.join(tmp, "step%d.wav" % room))
        mono = mix.mean(axis=1)
        loud = np.flatnonzero(np.abs(mono) > 500)
        assert len(loud), room
        end = loud[0] + int(0.060 * RATE)
        tail = mono[end + int(0.100 * RATE):end + int(0.100 * RATE) + 2400]
        tails[room] = max(np.sqrt(np.mean(tail ** 2)), 1.0)  # one step of the 16-bit scale at least
    gain = 20 * np.log10(tails[4] / tails[0])
    assert gain >= 10, tails
    print("reverb: the tail 100 ms after a step is %.1f dB above the dry room's" % gain)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = sample_tree(bin_dir, tmp)
        check_drone(bin_dir, tree, tmp)
        check_door(bin_dir, tree, tmp)
        check_reverb(bin_dir, tree, tmp)


if __name__ == "__main__":
    main()
