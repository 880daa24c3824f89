#!/usr/bin/python3
"""Sound effects rendered by sound-run against the reference model of
sound_model.py, written from the tables: every sample within one least
significant bit, from the same frame (a start made before a tick sounds
from frame 800 of its block). The bank, its waveforms and the pack are
written here from the formats' tables.

    se_render_check.py <bin-directory>
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_data  # noqa: E402
import sound_model  # noqa: E402

RATE = 22050


def test_bank():
    """Programs 0..4: 60 ms decaying tones of 1000 + 250 p Hz (one split,
    bend range 1536 up and down); 5: a looping 700 Hz tone; 6: two splits of
    two samples each (four clips a note), long tones on core 0 only."""
    waves, samples, sets, programs = [], [], [], []

    def add(pcm, loop=False, **sample):
        waves.append(dict(adpcm=sound_data.adpcm_encode(pcm, loop), rate=RATE, loop=1 if loop else 0))
        samples.append(dict(wave=len(waves) - 1, **sample))
        return len(samples) - 1

    for p in range(5):
        n = add(sound_data.tone(1000 + 250 * p, RATE, 1323, 16000, 0.015), priority=16)
        sets.append([n])
        programs.append(dict(splits=[dict(set=len(sets) - 1, bend_up=1536, bend_down=1536)]))
    n = add(sound_data.tone(700, RATE, 28 * 63, 9000), loop=True, priority=8)
    sets.append([n])
    programs.append(dict(splits=[dict(set=len(sets) - 1)]))
    first = []
    for k in range(4):
        first.append(add(sound_data.tone(300 + 170 * k, RATE, 8000, 3000, 0.2), priority=10, attribute=0x13,
                         pan=40 + 16 * k))
    sets.append(first[:2])
    sets.append(first[2:])
    programs.append(dict(splits=[dict(set=len(sets) - 2), dict(set=len(sets) - 1)]))
    # The TQ table reads the first split's sample set as sample and waveform
    # number: program 6's is set 6 (samples 6, 7), sample 6, waveform 6.
    return sound_data.bank(programs, sets, samples, waves)


SCENARIOS = {
    # Each program once, on five SE voices, two ticks apart.
    "programs": (12, [(2 * p, "play_se", (p, v)) for p, v in enumerate([15, 14, 17, 16, 5])]),
    # Pitch words 8192, 8960 and 16383 (3 p + 8192, limited).
    "pitch": (12, [(0, "set_voice_pitch", (15, 0)), (0, "play_se", (2, 15)),
                   (3, "set_voice_pitch", (14, 256)), (3, "play_se", (2, 14)),
                   (6, "set_voice_pitch", (17, 2731)), (6, "play_se", (2, 17))]),
    # Pan bytes 0, 64 and 127, and a level.
    "pan": (12, [(0, "set_voice_pan", (15, -128)), (0, "play_se", (1, 15)),
                 (3, "set_voice_pan", (14, 0)), (3, "set_voice_level", (14, -20)), (3, "play_se", (1, 14)),
                 (6, "set_voice_pan", (17, 126)), (6, "play_se", (1, 17))]),
    # A looping program until the voice is stopped, then its release.
    "loop": (16, [(1, "play_se", (5, 15)), (12, "stop", (15,))]),
    # Seven notes of four clips on one core of 24 voices: the seventh steals.
    "steal": (10, [(0, "play_se", (6, v)) for v in (15, 14, 17, 16, 5, 4)] + [(3, "play_se", (6, 7))]),
}

CALL_NAMES = {"play_se": "play_se 2", "set_voice_pitch": "set_voice_pitch", "set_voice_pan": "set_voice_pan",
              "set_voice_level": "set_voice_level", "stop": "host_fade"}


def sound_run(bin_dir, tree, tmp, name, ticks, calls):
    lines = ["0 load_room_pack 0 0 0"]
    for tick, call, args in calls:
        extra = ["0"] if call == "stop" else []
        lines.append(" ".join([str(tick), CALL_NAMES[call]] + [str(a) for a in args] + extra))
    wav = os.path.join(tmp, name + ".wav")
    run = subprocess.run([os.path.join(bin_dir, "sound-run"), "--data", tree, "--ticks", str(ticks), "--wav", wav],
                         input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    with open(wav, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", name
    frames = np.frombuffer(data[44:], dtype="<i2").reshape(-1, 2).astype(np.int32)
    return frames, run.stdout


def main():
    bin_dir = sys.argv[1]
    table = test_bank()
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        os.makedirs(os.path.join(tree, "files"))
        os.makedirs(os.path.join(tree, "archives", "MULTSPQ1"))
        with open(os.path.join(tree, "files", "MULTSPQ1.IDX"), "wb") as f:
            f.write(sound_data.pack_index([0]))
        with open(os.path.join(tree, "archives", "MULTSPQ1", "0000.bin"), "wb") as f:
            f.write(sound_data.pack_member([(2, 2, table)]))
        for name, (ticks, calls) in SCENARIOS.items():
            ours, out = sound_run(bin_dir, tree, tmp, name, ticks, calls)
            by_tick = {}
            for tick, call, args in calls:
                by_tick.setdefault(tick, []).append((call, args))
            frames, model = sound_model.render(table, ticks, by_tick)
            ref = np.array(frames, dtype=np.int32)
            assert ours.shape == ref.shape, (name, ours.shape, ref.shape)
            diff = np.abs(ours - ref)
            worst = int(diff.max())
            assert worst <= 1, (name, worst, int(np.argmax(diff.max(axis=1))))
            first = int(np.argmax(np.abs(ref).max(axis=1) > 0))
            assert np.abs(ref).max() > 1000, name
            assert np.abs(ours[:first]).max(initial=0) == 0, name
            played = [line for line in out.splitlines() if line.startswith("played ")]
            assert len(played) == model.played, (name, played)
            print("%s: %d frames within %d LSB, sound from frame %d" % (name, len(ref), worst, first))
            if name == "programs":
                # The start flushed at frame 800 keys on for frame 800, whose
                # sample is the tone's first, 0: frame 801 sounds.
                assert first == 801, first
                assert played[0] == "played MULTSPQ1/0000/2/0000", played
            if name == "steal":
                assert model.steals == 4, model.steals  # the seventh note's four clips
                assert not [line for line in out.splitlines() if "unavailable" in line], out
            if name == "loop":
                # Stopped at tick 12: its release has ended long before the last tick.
                assert not ours[-1600:].any() and ours[11 * 1600:12 * 1600].any(), name
    print("se render reference: ok")


if __name__ == "__main__":
    main()
