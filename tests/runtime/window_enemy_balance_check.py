#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb with SDL's disk audio driver, in
RM_1020 with its enemies moving: at a tick where an enemy's sound has just
started, a control script dumps the state and pauses the game, so that the
enemies stand still and the sounds that play go on from where they are.
The left and right energy of that sound's tone after the pause (the sample
enemy table's program p is a decaying tone of 160 + 55 (p % 8) Hz) must
have the balance the positional law gives for the place of the enemy's
request and the listener in the dump: the law's pan, halved onto the SE
slot's pan byte, added to the bank's pan of the note and put through the
voice pan law (numpy, from the law's and the voice's tables).

The tick is found by a headless run of the same room first, dumping every
tick; the window run must hear the same sound start there.

    window_enemy_balance_check.py <bin-directory>
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "sound"))
from window_support import export_sample_tree, start_in_window  # noqa: E402
from position_law_check import law  # noqa: E402
from sound_model import note_clips, pan_law, tdiv, tq_table, u32  # noqa: E402

RATE = 48000
ROOM_ARGS = ["--room", "RM_1020.RDX", "--enemy-ai", "on", "--enemy-grab", "off", "--player-ai", "off"]
ENEMY_PACK = "archives/MULTSPQ1/0009.bin"  # RM_1020's pack (key 1020)
ENEMY_BANK = 3
FIRST, LAST = 40, 240  # the ticks the headless run looks at


def tone_hz(code):
    return 160.0 + 55.0 * ((code & 0xFF) % 8)


def pack_record(member, kind, record_id):
    for n in range(16):
        offset, size = u32(member, 16 * n), u32(member, 16 * n + 4)
        if offset == 0:
            break
        if u32(member, 16 * n + 8) == kind and u32(member, 16 * n + 12) == record_id:
            return member[offset:offset + size]
    raise AssertionError("no kind %d id %d record" % (kind, record_id))


def dumps_of(directory, ticks):
    out = {}
    for t in ticks:
        path = os.path.join(directory, "t%d.json" % t)
        if os.path.exists(path):
            with open(path) as f:
                out[t] = json.load(f)
    return out


def scout(bin_dir, tree, tmp):
    """The first tick whose dump shows an enemy voice that the dump before did
    not, alone on its tone among the voices that play."""
    work = os.path.join(tmp, "scout")
    os.makedirs(work)
    control = os.path.join(work, "control.txt")
    with open(control, "w") as f:
        f.write("0 run on\n" + "".join("%d dump t%d\n" % (t, t) for t in range(FIRST, LAST)))
    subprocess.run([os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(work, "user"),
                    "--headless", "--in-game", "--frames", str(LAST + 1), "--control", control] + ROOM_ARGS,
                   check=True, capture_output=True)
    dumps = dumps_of(work, range(FIRST, LAST))
    for t in range(FIRST + 1, LAST):
        if t not in dumps or t - 1 not in dumps:
            continue
        before = {(v["voice"], v["code"]) for v in dumps[t - 1]["enemy_voices"]}
        for v in dumps[t]["enemy_voices"]:
            tones = [tone_hz(o["code"]) for o in dumps[t]["enemy_voices"]]
            if (v["voice"], v["code"]) not in before and tones.count(tone_hz(v["code"])) == 1:
                return t, v
    raise AssertionError("no enemy sound starts between ticks %d and %d" % (FIRST, LAST))


def record(bin_dir, tree, tmp, tick):
    """The window run's audio and its dump at `tick`, where it pauses."""
    work = os.path.join(tmp, "window")
    os.makedirs(work)
    control = os.path.join(work, "control.txt")
    with open(control, "w") as f:
        f.write("0 run on\n%d dump t%d\n%d pause\n" % (tick, tick, tick))
    audio = os.path.join(work, "audio.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    args = ["--data", tree, "--user-dir", os.path.join(work, "user"), "--in-game", "--windowed", "--ss", "1",
            "--control", control] + ROOM_ARGS
    proc, _ = start_in_window(bin_dir, args, env)
    dump = os.path.join(work, "t%d.json" % tick)
    try:
        deadline = time.time() + 120
        while not os.path.exists(dump) and time.time() < deadline and proc.poll() is None:
            time.sleep(0.1)
        time.sleep(1.5)  # the paused game mixes the sounds' tails
    finally:
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)
    assert os.path.exists(dump), "the window run did not reach tick %d" % tick
    with open(dump) as f:
        state = json.load(f)
    frames = np.fromfile(audio, dtype="<i2").reshape(-1, 2).astype(np.float64)
    return state, frames


def band_energy(frames, hz):
    """Left and right energy within 20 Hz of hz."""
    window = np.hanning(len(frames))[:, None]
    spectrum = np.abs(np.fft.rfft(frames * window, axis=0)) ** 2
    freqs = np.fft.rfftfreq(len(frames), 1.0 / RATE)
    band = np.abs(freqs - hz) <= 20
    return spectrum[band, 0].sum(), spectrum[band, 1].sum()


def expected_gains(tree, state, voice):
    """The voice's left and right gains (of 128) as the law and the voice
    tables give them for the dumped listener and the request's place."""
    listener = state["sound_listener"]
    pan, _ = law(np.array([voice["place"]], dtype=np.float32), listener["eye"], listener["camera_angle"])
    with open(os.path.join(tree, ENEMY_PACK), "rb") as f:
        bank = pack_record(f.read(), 2, ENEMY_BANK)
    program = voice["code"] & 0xFF
    key = tq_table(bank)[program]["key"]
    clips = note_clips(bank, program, key, 127)
    assert clips, (program, key)
    slot_pan = tdiv(int(pan[0]), 2)  # the SE slot's byte is 64 + pan / 2; the channel takes it less 64
    return int(pan[0]), pan_law(max(0, min(127, slot_pan + clips[0].pan)))


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        tick, voice = scout(bin_dir, tree, tmp)
        state, frames = record(bin_dir, tree, tmp, tick)
        playing = [v for v in state["enemy_voices"] if v["voice"] == voice["voice"] and v["code"] == voice["code"]]
        assert playing, ("the window run plays other enemy sounds at tick %d" % tick, state["enemy_voices"], voice)
        voice = playing[0]
        # After the pause no sound starts: the last 0.18 s before the sounds
        # end are tails of what played at the pause, at rest.
        loud = np.nonzero(np.abs(frames).max(axis=1) > 30)[0]
        assert len(loud), "silent recording"
        end = loud[-1]
        tail = frames[max(0, end - int(0.2 * RATE)):end - int(0.02 * RATE)]
        hz = tone_hz(voice["code"])
        left, right = band_energy(tail, hz)
        assert left + right > 1e9, ("the enemy's tone is not heard", hz, left, right)
        heard = np.sqrt(right / left)
        pan, (gl, gr) = expected_gains(tree, state, voice)
        want = gr / gl
        # One step of the SE slot's pan byte moves the balance by 1 to 2 %.
        assert abs(heard / want - 1) <= 0.01, ("balance", heard, want, pan, voice, state["sound_listener"])
    print("enemy balance: voice %d, code %d (%.0f Hz) at %s, law pan %d: right/left %.4f, law %.4f" %
          (voice["voice"], voice["code"], hz, voice["place"], pan, heard, want))


if __name__ == "__main__":
    main()
