#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb with SDL's disk audio driver, in
RM_3010, the gun range, whose camera stands fixed behind the player's right
shoulder: the player fires one shot from each of three places (the spawn, 200
units to the left, 100 to the right), each heard from the camera's eye. The
shot's tone (the sample handgun's program 5, 1150 Hz) must come out of the
left and the right channel with the loudness the positional law gives for the
hand that fired it, seen from the listener of the dump at that tick: the law's
level taken into the SE slot's volume byte (128 + level) and its pan, halved
onto the slot's pan byte, through the voice pan law (numpy, from the law's and
the voice's tables). Loudness is compared between the shots, so what every
shot shares (the clip, its note pan, the master level) cancels out.

The dumped listener must also be the camera the frame renders from.

    window_shot_falloff_check.py <bin-directory>
"""
import json
import os
import signal
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "sound"))
from window_support import export_sample_tree, start_in_window  # noqa: E402
from position_law_check import law  # noqa: E402
from sound_model import pan_law, tdiv  # noqa: E402

RATE = 48000
TONE_HZ = 700.0 + 90.0 * 5  # the handgun's shot: program 5 of its pack's tone table
HAND = 9  # the player body's right hand
# (place tick, fire tick, x, z): the spawn, 200 units to the left, 100 to the right.
SHOTS = [(20, 30, 490.0, 5.0), (80, 90, 290.0, 5.0), (140, 150, 590.0, 5.0)]
LAST = 200


def control_text():
    """The places and the dumps; the window takes its keys from the replay."""
    lines = ["%d position %g 0 %g 32768" % (place, x, z) for place, _, x, z in SHOTS]
    lines += ["%d dump t%d" % (t, t) for t in range(SHOTS[0][1], LAST)]
    return "\n".join(lines) + "\n"


def replay_text():
    """Each shot: aim, the trigger held three ticks ten ticks later, then let go."""
    lines = []
    for _, fire, _, _ in SHOTS:
        lines += ["%d keys aim" % fire, "%d keys aim attack" % (fire + 10), "%d keys aim" % (fire + 13),
                  "%d keys none" % (fire + 30)]
    return "\n".join(lines) + "\n"


def record(bin_dir, tree, tmp):
    work = os.path.join(tmp, "window")
    os.makedirs(work)
    control = os.path.join(work, "control.txt")
    with open(control, "w") as f:
        f.write(control_text())
    replay = os.path.join(work, "replay.txt")
    with open(replay, "w") as f:
        f.write(replay_text())
    audio = os.path.join(work, "audio.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    args = ["--data", tree, "--user-dir", os.path.join(work, "user"), "--in-game", "--windowed", "--ss", "1",
            "--player-ai", "off", "--control", control, "--replay", replay, "--room", "RM_3010.RDX"]
    proc, _ = start_in_window(bin_dir, args, env)
    last = os.path.join(work, "t%d.json" % (LAST - 1))
    try:
        deadline = time.time() + 180
        while not os.path.exists(last) and time.time() < deadline and proc.poll() is None:
            time.sleep(0.1)
        time.sleep(0.5)
    finally:
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)
    assert os.path.exists(last), "the window run did not reach tick %d" % (LAST - 1)
    dumps = {}
    for t in range(SHOTS[0][1], LAST):
        path = os.path.join(work, "t%d.json" % t)
        if os.path.exists(path):
            with open(path) as f:
                dumps[t] = json.load(f)
    frames = np.fromfile(audio, dtype="<i2").reshape(-1, 2).astype(np.float64)
    return dumps, frames


def shot_states(dumps):
    """The dump of each tick on which a handgun shot was played."""
    out, before = [], None
    for t in sorted(dumps):
        shots = [a for a in dumps[t]["audio_played"] if a.startswith("ARMS/0000/0005/")]
        if before is not None and len(shots) > before:
            out.append(dumps[t])
        before = len(shots)
    assert len(out) == len(SHOTS), ("shots played", len(out))
    return out


def band_bursts(frames):
    """Left and right energy in the tone's band of each burst of it, in order."""
    hop = RATE // 100
    window = np.hanning(2 * hop)
    freqs = np.fft.rfftfreq(2 * hop, 1.0 / RATE)
    band = np.abs(freqs - TONE_HZ) <= 60
    steps = (len(frames) - 2 * hop) // hop
    energy = np.zeros((steps, 2))
    for i in range(steps):
        chunk = frames[i * hop:i * hop + 2 * hop] * window[:, None]
        energy[i] = (np.abs(np.fft.rfft(chunk, axis=0)) ** 2)[band].sum(axis=0)
    total = energy.sum(axis=1)
    loud = total > total.max() * 1e-3
    bursts, start = [], None
    for i, on in enumerate(np.append(loud, False)):
        if on and start is None:
            start = i
        elif not on and start is not None:
            # A burst is the tone with its tail; the gaps are over a second.
            if bursts and start - bursts[-1][1] < 30:
                bursts[-1] = (bursts[-1][0], i)
            else:
                bursts.append((start, i))
            start = None
    assert len(bursts) == len(SHOTS), ("bursts of the shot's tone", bursts)
    return [energy[a:b].sum(axis=0) for a, b in bursts]


def expected(state):
    """The shot's left and right amplitude (up to what every shot shares)."""
    listener = state["sound_listener"]
    hand = np.array([state["player_joints"][HAND][12:15]], dtype=np.float32)
    pan, level = law(hand, listener["eye"], listener["camera_angle"])
    volume = 128 + int(level[0])
    left, right = pan_law(max(0, min(127, 64 + tdiv(int(pan[0]), 2))))
    return volume * left, volume * right, int(pan[0]), int(level[0])


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        dumps, frames = record(bin_dir, tree, tmp)
    states = shot_states(dumps)
    for s in states:
        pose = s["camera_pose"]  # x, y, z, three angles, distance 0 in this room
        assert s["sound_listener"]["eye"] == pose[:3], ("listener is not the camera", s["sound_listener"], pose)
        assert s["sound_listener"]["camera_angle"] == pose[4] & 0xFFFF, (s["sound_listener"], pose)
    heard = [np.sqrt(e) for e in band_bursts(frames)]
    want = [expected(s) for s in states]
    lines = []
    for n, (h, w) in enumerate(zip(heard, want)):
        balance, law_balance = h[1] / h[0], w[1] / w[0]
        loud, law_loud = (h[0] + h[1]) / (heard[0][0] + heard[0][1]), (w[0] + w[1]) / (want[0][0] + want[0][1])
        lines.append("shot %d at %s: pan %d, level %d; right/left %.4f, law %.4f; loudness %.3f of the first, law %.3f" %
                     (n, states[n]["player_joints"][HAND][12:15], w[2], w[3], balance, law_balance, loud, law_loud))
        # One step of the pan byte moves the balance by 1 to 2 %.
        assert abs(balance / law_balance - 1) <= 0.01, lines[-1]
        # The window mixes in real time: under load a late block costs a
        # shot a few per cent of its energy.
        assert abs(loud / law_loud - 1) <= 0.06, lines[-1]
    # The left shot is heard on the left, the right one on the right.
    assert heard[1][0] > heard[1][1] and heard[2][1] > heard[2][0], heard
    print("shot falloff:\n" + "\n".join(lines))


if __name__ == "__main__":
    main()
